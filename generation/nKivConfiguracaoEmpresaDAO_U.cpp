#include "generation/nKivConfiguracaoEmpresaDAO_U.h"

#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "app/Nutiltabelas_U.h"
#include "app/nProgresso_U.h"
#include "db/nDMConexao_U.h"
#include "db/nTabelaIds_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivExclusaoOcorrencias_U.h"
#include "model/nKivArquivosDAO_U.h"
#include "model/nKivAtividadesDAO_U.h"
#include "model/nKivOcorrenciasDAO_U.h"
#include "model/nKivTravas_U.h"
#include "model/nKivUtilitarios_U.h"

#include <utility>

namespace {

using Nutiltexto::Numero;

// Null deactivation dates first on both databases (PostgreSQL would put them last): the active configuration of
// an establishment comes before its history.
QString OrdemDesativacao(const QString& AColuna) {
  return QStringLiteral("CASE WHEN %1 IS NULL THEN 0 ELSE 1 END, %1").arg(AColuna);
}

// Read from the active configurations of the companies asked (their index), down to their flows and activities.
// The procedure copy is joined last, and each flow copy's name is looked up by key for its rows: the server weighs
// few join orders and reads the configurations asked, not every procedure and configuration of the office.
QString SqlResumoConfiguracoesAtivas(const QString& AEmpresas, const QString& AEstabs, const QString& AProcedimentos,
                                     const QString& AFluxos, const QString& AAtividades, bool AComOcorrencias) {
  QStringList condicoes{QStringLiteral("c.datadesativacao is null")};
  for (const auto& [coluna, texto] : {std::pair{QStringLiteral("c.codigoempresa"), &AEmpresas},
                                      std::pair{QStringLiteral("c.codigoestab"), &AEstabs},
                                      std::pair{QStringLiteral("p.ownerid"), &AProcedimentos},
                                      std::pair{QStringLiteral("a.ownerid"), &AAtividades}})
    if (!texto->trimmed().isEmpty()) condicoes << Nutilinclusao::FilterInterval(coluna, *texto);
  if (!AFluxos.trimmed().isEmpty())
    condicoes << QStringLiteral("pf.fluxoid in (select m.id from KIVOFLUXOS m where %1)")
                     .arg(Nutilinclusao::FilterInterval(QStringLiteral("m.ownerid"), AFluxos));
  // A template activity named: only its copies. Otherwise a flow without activities keeps its row.
  const QString juncao = AAtividades.trimmed().isEmpty() ? QStringLiteral("left join") : QStringLiteral("join");
  // Whether an activity has occurrences, asked of the rows shown: an index lookup each, however many occurrences
  // the office keeps.
  const QString ocorrencias =
      AComOcorrencias ? QStringLiteral("case when exists (select 1 from kivoatividadeocorrencias oc where "
                                       "oc.atividadeid = a.id) then 1 else 0 end")
                      : QStringLiteral("0");
  return QStringLiteral(
             "select c.id c_id , c.dataativacao c_dataativacao , c.procedimentoid p_id , p.ownerid p_ownerid , "
             "p.nome p_nome , pf.fluxoid f_id , "
             "(select f.ownerid from KIVOFLUXOS f where f.id = pf.fluxoid) f_ownerid , "
             "(select f.NOME from KIVOFLUXOS f where f.id = pf.fluxoid) f_nome , a.id a_id , a.ownerid a_ownerid , "
             "a.nome a_nome , es.CODIGOEMPRESA es_CODIGOEMPRESA , es.CODIGOESTAB es_CODIGOESTAB , "
             "es.nomeestab es_nomeestab , es.APELIDOESTAB es_APELIDOESTAB , es.NOMEFANTASIA es_NOMEFANTASIA , ") +
         ocorrencias +
         QStringLiteral(" temocorrencias from kivoconfiguracao c "
                        "join estab es on es.codigoempresa=c.CODIGOEMPRESA and es.codigoestab=c.codigoestab "
                        "join kivoprocedimentofluxos pf on pf.procedimentoid=c.procedimentoid ") +
         juncao + QStringLiteral(" KIVOFLUXOATIVIDADES fa on fa.fluxoid=pf.fluxoid ") + juncao +
         QStringLiteral(" kivoatividades a on a.id=fa.atividadeid "
                        "left join kivoprocedimentos p on p.id=c.procedimentoid where ") +
         condicoes.join(QStringLiteral(" and ")) + QStringLiteral(" order by c.id, c.procedimentoid, pf.fluxoid, a.id");
}

// A configuration whose procedure copy, or a flow of it, lost its row has nothing to show or change there: its rows
// are left out (the names, never null in a row that exists, tell).
void SemCopiasOrfas(TnClientDataSet& AResumo) {
  const TnField& procedimento = AResumo.FieldByName(QStringLiteral("p_nome"));
  const TnField& fluxo = AResumo.FieldByName(QStringLiteral("f_nome"));
  bool excluiu = false;
  for (AResumo.First(); !AResumo.Eof();) {
    if (!procedimento.IsNull() && !fluxo.IsNull()) {
      AResumo.Next();
      continue;
    }
    AResumo.Delete();
    excluiu = true;
  }
  if (excluiu) AResumo.MergeChangeLog();
  AResumo.First();
}

}  // namespace

// ---- queries -----------------------------------------------------------------------------------------------------

bool TnKivConfiguracaoEmpresaDAO::GetCodigoProcedimentoConfiguracao(int AEmpresa, int AEstab, const QDate& AData,
                                                                    qint64& AConfiguracaoId,
                                                                    qint64& AProcedimentoId) {
  auto d = Nutildb::ExecutarSQL(
      QStringLiteral("select ID, DATAATIVACAO, DATADESATIVACAO, PROCEDIMENTOID from KIVOCONFIGURACAO WHERE "
                     "CODIGOEMPRESA=%1 AND CODIGOESTAB=%2 ORDER BY %3, ID")
          .arg(AEmpresa)
          .arg(AEstab)
          .arg(OrdemDesativacao(QStringLiteral("DATADESATIVACAO"))));
  for (d->First(); !d->Eof(); d->Next()) {
    const TnField& desativacao = d->FieldByName(QStringLiteral("DATADESATIVACAO"));
    if (d->FieldByName(QStringLiteral("DATAATIVACAO")).AsDate() > AData) continue;
    if (!desativacao.IsNull() && desativacao.AsDate() < AData) continue;
    AConfiguracaoId = d->FieldByName(QStringLiteral("ID")).AsLargeInt();
    AProcedimentoId = d->FieldByName(QStringLiteral("PROCEDIMENTOID")).AsLargeInt();
    return true;
  }
  return false;
}

qint64 TnKivConfiguracaoEmpresaDAO::GetCodigoConfiguracao(int AEmpresa, int AEstab) {
  auto d = Nutildb::ExecutarSQL(QStringLiteral("select ID from KIVOCONFIGURACAO WHERE CODIGOEMPRESA=%1 AND "
                                               "CODIGOESTAB=%2 ORDER BY %3, ID")
                                    .arg(AEmpresa)
                                    .arg(AEstab)
                                    .arg(OrdemDesativacao(QStringLiteral("DATADESATIVACAO"))));
  if (d->IsEmpty()) return -1;
  d->First();
  return d->FieldByName(QStringLiteral("ID")).AsLargeInt();
}

std::unique_ptr<TnClientDataSet> TnKivConfiguracaoEmpresaDAO::GetResumoConfiguracoesAtivas(const QString& AEmpresas,
                                                                                         const QString& AEstabs,
                                                                                         const QString& AProcedimentos,
                                                                                         const QString& AFluxos,
                                                                                         const QString& AAtividades,
                                                                                         bool AComOcorrencias) {
  std::unique_ptr<TnClientDataSet> r = Nutildb::ExecutarSQL(
      SqlResumoConfiguracoesAtivas(AEmpresas, AEstabs, AProcedimentos, AFluxos, AAtividades, AComOcorrencias));
  SemCopiasOrfas(*r);
  return r;
}

QDate TnKivConfiguracaoEmpresaDAO::PegarDataAtivacao(qint64 AConfiguracaoId) {
  const QVariant v = Nutildb::PegarValorCampo(QStringLiteral("KIVOCONFIGURACAO"), QStringLiteral("DATAATIVACAO"),
                                              QStringLiteral("ID = ") + Numero(AConfiguracaoId));
  if (v.isNull()) return {};
  // SQLite hands the stored text back; both forms carry the day first.
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
  if (v.typeId() == QMetaType::QDate) return v.toDate();
  return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

// ---- changes -----------------------------------------------------------------------------------------------------

TnKivResultadoDesativacao TnKivConfiguracaoEmpresaDAO::DesativarConfiguracao(qint64 AConfiguracaoId,
                                                                             const QDate& ADataDesativacao) {
  return TnKivDesativadorConfiguracaoEmpresa().Desativar(AConfiguracaoId, ADataDesativacao);
}

bool TnKivConfiguracaoEmpresaDAO::PodeReativar(qint64 AConfiguracaoId) {
  return TnKivDesativadorConfiguracaoEmpresa().PodeReativar(AConfiguracaoId);
}

QStringList TnKivConfiguracaoEmpresaDAO::TabelasDaConfiguracao() {
  return {QStringLiteral("KIVOCONFIGURACAO"),       QStringLiteral("KIVOPROCEDIMENTOS"),
          QStringLiteral("KIVOPROCEDIMENTOFLUXOS"), QStringLiteral("KIVOFLUXOS"),
          QStringLiteral("KIVOFLUXORESP"),          QStringLiteral("KIVOFLUXOATIVIDADES"),
          QStringLiteral("KIVOATIVIDADES"),         QStringLiteral("KIVOATIVIDADEPERIOD"),
          QStringLiteral("KIVOATIVIDADECHECKLIST"), QStringLiteral("KIVOATIVIDADEIMPOSTOS"),
          QStringLiteral("KIVOATIVIDADEARQ"),       QStringLiteral("KIVOATIVIDADERESP"),
          QStringLiteral("KIVOATIVIDADEGRUPO")};
}

void TnKivConfiguracaoEmpresaDAO::ReativarConfiguracao(qint64 AConfiguracaoId, std::optional<bool> APodiaAntes) {
  TnKivDesativadorConfiguracaoEmpresa().Reativar(AConfiguracaoId, APodiaAntes);
}

void TnKivConfiguracaoEmpresaDAO::ExcluirConfiguracao(qint64 AConfiguracaoId, std::optional<bool> AExistiaAntes) {
  // What the user saw as he asked for it, only to word the end: one that was there is another desktop's deletion.
  const bool existia = AExistiaAntes ? *AExistiaAntes
                                     : Nutildb::PegarValorCampo(QStringLiteral("KIVOCONFIGURACAO"), QStringLiteral("ID"),
                                                                QStringLiteral("ID = ") + Numero(AConfiguracaoId))
                                           .isValid();
  NkivEscritores::ExclusaoConfiguracao.EmTransacao([&] {
    // Its row first, as "Gerar Agenda" locks it: a generation under way is waited for, and the occurrences it wrote
    // keep the configuration; the copies are read under the lock, those another desktop added included.
    TnTravasEscrita travas;
    if (!existia && NkivTravas::TravarConfiguracoes(travas, {AConfiguracaoId}).isEmpty()) return;
    NkivTravas::TravarConfiguracao(travas, AConfiguracaoId, NkivTravas::MsgConfiguracaoExcluida(AConfiguracaoId, QStringLiteral("Nada foi excluído.")));
    if (OcorrenciasDAO().ConfiguracaoTemOcorrencias(AConfiguracaoId)) throw Exception(MsgConfiguracaoComOcorrencias);
    auto d = Nutildb::ExecutarSQL(
        QStringLiteral("select c.id, c.procedimentoid, pf.fluxoid, fa.atividadeid  from kivoconfiguracao c "
                       " left join kivoprocedimentofluxos pf on pf.procedimentoid=c.procedimentoid "
                       " left join kivofluxoatividades fa on fa.fluxoid=pf.fluxoid "
                       " where c.id=%1 order by 1,2,3,4")
            .arg(Numero(AConfiguracaoId)));
    d->First();
    Nutildb::ExecutarSQLDireto(QStringLiteral("delete from kivoconfiguracao where id=") + Numero(AConfiguracaoId));
    const TnField& procedimento = d->FieldByName(QStringLiteral("procedimentoid"));
    if (!procedimento.IsNull()) {
      const QString p = Numero(procedimento.AsLargeInt());
      Nutildb::ExecutarSQLDireto(QStringLiteral("delete from kivofluxoatividades where fluxoid in (select fluxoid "
                                                "from kivoprocedimentofluxos where procedimentoid=") +
                                 p + QStringLiteral(") "));
      Nutildb::ExecutarSQLDireto(QStringLiteral("delete from kivoprocedimentofluxos where procedimentoid=") + p);
      Nutildb::ExecutarSQLDireto(QStringLiteral("delete from kivoprocedimentos where id=") + p);
    }

    QList<qint64> fluxos, atividades;
    for (d->First(); !d->Eof(); d->Next()) {
      const TnField& fluxo = d->FieldByName(QStringLiteral("fluxoid"));
      if (fluxo.IsNull()) continue;
      if (fluxos.isEmpty() || fluxos.last() != fluxo.AsLargeInt()) fluxos << fluxo.AsLargeInt();
      const TnField& atividade = d->FieldByName(QStringLiteral("atividadeid"));
      if (!atividade.IsNull()) atividades << atividade.AsLargeInt();
    }
    for (const QList<qint64>& lote : TnKivUtilitarios::DividirEmLotes(fluxos, TamanhoLoteExclusao)) {
      Nutildb::ExecutarSQLDireto(QStringLiteral("delete from kivofluxos where ") +
                                 TnKivUtilitarios::SqlIn(QStringLiteral("id"), lote));
      Nutildb::ExecutarSQLDireto(QStringLiteral("delete from kivofluxoresp where ") +
                                 TnKivUtilitarios::SqlIn(QStringLiteral("fluxoid"), lote));
    }
    for (const QList<qint64>& lote : TnKivUtilitarios::DividirEmLotes(atividades, TamanhoLoteExclusao)) {
      Nutildb::ExecutarSQLDireto(QStringLiteral("delete from kivoatividades where ") +
                                 TnKivUtilitarios::SqlIn(QStringLiteral("id"), lote));
      // The copies' own rows go with them; their occurrences stay, as history of the office's work.
      for (const QString& sql : NkivCatalogoDAO::SqlsExclusaoDependentesAtividades(lote))
        Nutildb::ExecutarSQLDireto(sql);
    }
    ArquivosDAO().ExcluirArquivosNaoUsados(false);
  });
}

TnKivConfiguracaoEmpresaDAO& ConfiguracaoEmpresaDAO() { return Nutil::CriarUtilitarios<TnKivConfiguracaoEmpresaDAO>(); }

// ---- TnKivDesativadorConfiguracaoEmpresa -------------------------------------------------------------------------

TnKivResultadoDesativacao TnKivDesativadorConfiguracaoEmpresa::Desativar(qint64 AConfiguracaoEmpresaId,
                                                                         const QDate& ADataDesativacao) {
  FConfiguracaoEmpresaId = AConfiguracaoEmpresaId;
  FDataDesativacao = ADataDesativacao;
  ValidarDataDesativacao();
  return GravarDesativacao();
}

void TnKivDesativadorConfiguracaoEmpresa::ValidarDataDesativacao() {
  if (!FDataDesativacao.isValid()) throw Exception(QStringLiteral("Informe a data de desativação."));
  const QDate ativacao = ConfiguracaoEmpresaDAO().PegarDataAtivacao(FConfiguracaoEmpresaId);
  // The activation day itself is accepted.
  if (ativacao.isValid() && ativacao > FDataDesativacao)
    throw Exception(QStringLiteral("Data deve ser posterior a ") + ativacao.toString(QStringLiteral("dd/MM/yyyy")));
}

QString TnKivDesativadorConfiguracaoEmpresa::CondicaoOcorrencia() const {
  // The last day a date holds (31/12/9999) has no day after it to write, and no occurrence is due after it.
  if (FDataDesativacao >= QDate(9999, 12, 31)) return QStringLiteral("1=0");
  return QStringLiteral("OC.DATAFINALIZACAO is null AND OC.EDITADA=0 AND OC.DATAVENCIMENTOLEGAL >= ") +
         Nutil::ValorParaSQL(FDataDesativacao.addDays(1));
}

QList<qint64> TnKivDesativadorConfiguracaoEmpresa::SelecionarOcorrencias() const {
  return TnTabelaIds::Selecionar(
      QStringLiteral("select OC.ID from KIVOATIVIDADEOCORRENCIAS OC where ") + CondicaoOcorrencia() +
      QStringLiteral(" AND OC.ATIVIDADEID in (select FA.ATIVIDADEID from KIVOFLUXOATIVIDADES FA join "
                     "KIVOPROCEDIMENTOFLUXOS PF on PF.FLUXOID = FA.FLUXOID join KIVOCONFIGURACAO C on "
                     "C.PROCEDIMENTOID = PF.PROCEDIMENTOID where C.ID = ") +
      Numero(FConfiguracaoEmpresaId) + QStringLiteral(") order by OC.ID"));
}

TnKivResultadoDesativacao TnKivDesativadorConfiguracaoEmpresa::GravarDesativacao() {
  // What the deactivation deletes as the user asked for it: one another desktop moves meanwhile is left and named.
  const QList<qint64> escolhidas = SelecionarOcorrencias();
  // As the screen saw it: only to word a refusal.
  const bool estavaAtiva = Nutildb::PegarValorCampo(QStringLiteral("KIVOCONFIGURACAO"), QStringLiteral("ID"),
                                                    QStringLiteral("ID = ") + Numero(FConfiguracaoEmpresaId) +
                                                        QStringLiteral(" and DATADESATIVACAO is null"))
                               .isValid();
  TnKivResultadoDesativacao r;
  TnDMConexao& con = nDMConexao();
  const TnEscritorEscopo escritor(NkivEscritores::Desativacao, &con);
  con.RepetirEmConflito([&](int) {
    con.EmTransacao([&] {
      // The configuration first, as the calendar's generation locks it before its occurrences: a generation under
      // way is waited for, and the occurrences it wrote are chosen too. Whether it may be deactivated is read
      // under the lock.
      TnTravasEscrita travas;
      const NkivTravas::TnConfiguracaoTravada conf = NkivTravas::TravarConfiguracao(
          travas, FConfiguracaoEmpresaId,
          NkivTravas::MsgConfiguracaoExcluida(FConfiguracaoEmpresaId, QStringLiteral("Nada foi alterado.")));
      if (!conf.Ativa())
        throw Exception((estavaAtiva ? QStringLiteral("A configuração %1 foi desativada por outro usuário em %2. Nada "
                                                      "foi alterado.")
                                     : QStringLiteral("A configuração %1 já está desativada desde %2. Nada foi "
                                                      "alterado."))
                            .arg(FConfiguracaoEmpresaId)
                            .arg(conf.Desativacao.toString(QStringLiteral("dd/MM/yyyy"))));
      if (conf.Ativacao.isValid() && conf.Ativacao > FDataDesativacao)
        throw Exception(QStringLiteral("Data deve ser posterior a ") + conf.Ativacao.toString(QStringLiteral("dd/MM/yyyy")));
      Nutildb::ExecutarSQLDireto(QStringLiteral("update kivoconfiguracao set datadesativacao=") +
                                 Nutil::ValorParaSQL(FDataDesativacao) + QStringLiteral(" where id=") +
                                 Numero(FConfiguracaoEmpresaId));
      TnProgressoNulo semJanela;
      const TnKivExclusaoOcorrencias::TnResultado e =
          TnKivExclusaoOcorrencias(escolhidas + SelecionarOcorrencias(), CondicaoOcorrencia(), semJanela).Executar();
      r = {e.Removidas, e.Alteradas};
    });
  });
  if (r.Removidas > 0) Nutiltabelas::AvisarAlteracao(TnKivExclusaoOcorrencias::TabelasAlteradas());
  return r;
}

QString TnKivResultadoDesativacao::Aviso() const {
  if (Mantidas.isEmpty()) return {};
  if (Mantidas.size() == 1)
    return QStringLiteral("Atenção: a ocorrência %1 foi movimentada por outro usuário durante a desativação e não foi "
                          "excluída.")
        .arg(Mantidas[0]);
  constexpr int kNomeadas = 20;
  QString lista = TnKivUtilitarios::Join(QStringLiteral(", "), Mantidas.mid(0, kNomeadas), QStringLiteral("%d"));
  if (Mantidas.size() > kNomeadas) lista += QStringLiteral(" e mais %1").arg(Mantidas.size() - kNomeadas);
  return QStringLiteral("Atenção: %1 ocorrências foram movimentadas por outro usuário durante a desativação e não "
                        "foram excluídas: %2.")
      .arg(Mantidas.size())
      .arg(lista);
}

bool TnKivDesativadorConfiguracaoEmpresa::PodeReativar(qint64 AConfiguracaoEmpresaId) {
  auto d = Nutildb::ExecutarSQL(QStringLiteral("select c.id , c.DATADESATIVACAO from kivoconfiguracao c "
                                               " join kivoconfiguracao a  on a.id=:pId "
                                               " and a.codigoempresa=c.codigoempresa "
                                               " and a.codigoestab=c.codigoestab "
                                               " order by c.DATAATIVACAO desc, c.id desc"),
                                {{QStringLiteral(":pId"), AConfiguracaoEmpresaId}});
  if (d->IsEmpty()) return false;
  d->First();
  return d->FieldByName(QStringLiteral("id")).AsLargeInt() == AConfiguracaoEmpresaId &&
         !d->FieldByName(QStringLiteral("DATADESATIVACAO")).IsNull();
}

namespace {

const QString MsgReativacaoNaoPermitida = QStringLiteral("Não é permitido reativar configurações antigas");

// The active configuration of the establishment of AConfiguracaoEmpresaId (0: none) and why it stands in the way of
// the reactivation: itself, which another desktop reactivated, or another one, which another desktop created.
struct TnConfiguracaoAtiva {
  qint64 Id = 0;
  QString Motivo;
};
TnConfiguracaoAtiva ConfiguracaoAtivaNoCaminho(qint64 AConfiguracaoEmpresaId) {
  auto d = Nutildb::ExecutarSQL(QStringLiteral("select c.id, c.codigoempresa, c.codigoestab, e.nomeestab from "
                                               "kivoconfiguracao c join kivoconfiguracao a on a.id = :pId and "
                                               "a.codigoempresa = c.codigoempresa and a.codigoestab = c.codigoestab "
                                               "left join estab e on e.codigoempresa = c.codigoempresa and "
                                               "e.codigoestab = c.codigoestab where c.datadesativacao is null"),
                                {{QStringLiteral(":pId"), AConfiguracaoEmpresaId}});
  if (d->IsEmpty()) return {};
  d->First();
  const qint64 ativa = d->FieldByName(QStringLiteral("id")).AsLargeInt();
  if (ativa == AConfiguracaoEmpresaId)
    return {ativa,
            QStringLiteral("A configuração %1 já está ativa: outro usuário a reativou. Nada foi alterado.").arg(ativa)};
  const QString nome = d->FieldByName(QStringLiteral("nomeestab")).AsString();
  return {ativa, QStringLiteral("A configuração %1 não pode ser reativada: a empresa %2, filial %3%4 já tem uma "
                                "configuração ativa, a %5, criada por outro usuário. Nada foi alterado.")
                     .arg(AConfiguracaoEmpresaId)
                     .arg(d->FieldByName(QStringLiteral("codigoempresa")).AsInteger())
                     .arg(d->FieldByName(QStringLiteral("codigoestab")).AsInteger())
                     .arg(nome.isEmpty() ? QString() : QStringLiteral(" (") + nome + u')')
                     .arg(ativa)};
}

}  // namespace

void TnKivDesativadorConfiguracaoEmpresa::Reativar(qint64 AConfiguracaoEmpresaId, std::optional<bool> APodiaAntes) {
  // What the user saw as he asked for it, only to word a refusal: what stood in the way then is the rule's, what
  // came since is another desktop's and named. Whether it may be reactivated is decided under the lock.
  const bool podia = APodiaAntes ? *APodiaAntes : PodeReativar(AConfiguracaoEmpresaId);
  try {
    const TnEscritorEscopo escritor(NkivEscritores::Reativacao);
    TnKivUtilitarios::EmTransacaoRepetindoNaChave([&] {
      // one another desktop deleted since the screen offered its reactivation is named as deleted
      TnTravasEscrita travas;
      NkivTravas::TravarConfiguracao(
          travas, AConfiguracaoEmpresaId,
          podia ? NkivTravas::MsgConfiguracaoExcluida(AConfiguracaoEmpresaId, QStringLiteral("Nada foi alterado."))
                : MsgReativacaoNaoPermitida);
      if (!PodeReativar(AConfiguracaoEmpresaId)) {
        // this desktop's own earlier reactivation, or a configuration that never could be, blames nobody
        const TnConfiguracaoAtiva ativa = podia ? ConfiguracaoAtivaNoCaminho(AConfiguracaoEmpresaId) : TnConfiguracaoAtiva{};
        throw Exception(ativa.Id != 0 ? ativa.Motivo : MsgReativacaoNaoPermitida);
      }
      Nutildb::ExecutarSQLDireto(QStringLiteral("update kivoconfiguracao set datadesativacao=null where id=") +
                                 Numero(AConfiguracaoEmpresaId));
    });
  } catch (const EnDatabaseError& e) {
    // the establishment configured again and again while this ran: the other desktop's configuration is named
    if (!e.EhViolacaoChave()) throw;
    const QString motivo = ConfiguracaoAtivaNoCaminho(AConfiguracaoEmpresaId).Motivo;
    if (motivo.isEmpty()) throw;
    throw Exception(motivo);
  }
}
