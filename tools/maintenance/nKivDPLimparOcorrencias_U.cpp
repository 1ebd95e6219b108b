/*
 * Deletes the occurrences that match the filters the user fills in, after showing how many there
 * are and asking for confirmation. Executar drives it: SelecionarOcorrencias turns the parameters
 * into one query and returns the ids, and Excluir removes them in a transaction. The condition on
 * the occurrences goes to the deletion along with the ids, and those that come back as changed
 * since the count are reported and not deleted. A cancel travels as EAbort up to Executar. A
 * second, small class only declares its parameters and runs the base's steps.
 */
#include "tools/maintenance/nKivDPLimparOcorrencias_U.h"

#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/Nutiltabelas_U.h"
#include "app/nProgresso_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nTabelaIds_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivFluxosDAO_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilitarios_U.h"

#include <memory>

namespace {

// A static object, so both classes are registered while the program loads. The names are typed by
// hand: renaming a C++ class does not change the name it is registered under.
const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDPLimparOcorrencias>(QStringLiteral("TnKivDPLimparOcorrencias")),
     Nutilform::DefinirClasse<TnKivDPTemplate>(QStringLiteral("TnKivDPTemplate"))});

using Nutiltexto::Latin1;

constexpr qint64 kMaiorCodigo = 99999999999999LL;  // ids of 14 digits

}  // namespace

TnKivDPLimparOcorrencias::TnKivDPLimparOcorrencias() {
  // The names given to AddParam are the keys by which the filters, the validation and the SQL
  // conditions look values up with Param, so a name changed here must change there too.
  SetCaption(QStringLiteral("Agenda Tributária"));
  using T = TnTipoParametro;
  AddParam({.Nome = QStringLiteral("pDataInicial"),
            .Caption = QStringLiteral("Data Inicial"),
            .Dicionario = QStringLiteral("DICDATA"),
            .Obrigatorio = true});
  AddParam({.Nome = QStringLiteral("pDataFinal"),
            .Caption = QStringLiteral("Data Final"),
            .Dicionario = QStringLiteral("DICDATA"),
            .Obrigatorio = true});
  AddParam({.Nome = QStringLiteral("pCodigoEmpresaMulti"),
            .Tipo = T::LinkMulti,
            .Dicionario = QStringLiteral("CODIGOEMPRESA"),
            .Obrigatorio = true});
  AddParam({.Nome = QStringLiteral("pCodigoEstabMulti"),
            .Tipo = T::LinkMulti,
            .Dicionario = QStringLiteral("CODIGOESTAB"),
            .Obrigatorio = true});
  // This and the next two lists are optional, and so are the two occurrence codes; one left blank
  // puts no condition in the query.
  AddParam({.Nome = QStringLiteral("pCodigoConfiguracaoMulti"),
            .Caption = QStringLiteral("Configurações de empresas"),
            .Tipo = T::LinkMulti,
            .Dicionario = QStringLiteral("CODKCONFIGURACAO"),
            .LookUp = QStringLiteral("TnKivDCKIVOCONFIGURACAO")});
  AddParam({.Nome = QStringLiteral("pCodigoFluxoMulti"),
            .Caption = QStringLiteral("Fluxos"),
            .Tipo = T::LinkMulti,
            .Dicionario = QStringLiteral("CODKFLUXO"),
            .LookUp = QStringLiteral("TnKivDCKIVOFLUXOS")});
  AddParam({.Nome = QStringLiteral("pCodigoAtividadeMulti"),
            .Caption = QStringLiteral("Atividade"),
            .Tipo = T::LinkMulti,
            .Dicionario = QStringLiteral("CODKATIVIDADE"),
            .LookUp = QStringLiteral("TnKivDCKIVOATIVIDADES")});
  AddParam({.Nome = QStringLiteral("pCodigoOcorrenciaInicial"),
            .Caption = QStringLiteral("Ocorrência Inicial"),
            .Tipo = T::Inteiro,
            .Dicionario = QStringLiteral("CODKATIVIDADEOCORRENCIA"),
            .Minimo = 1,
            .Maximo = kMaiorCodigo});
  AddParam({.Nome = QStringLiteral("pCodigoOcorrenciaFinal"),
            .Caption = QStringLiteral("Ocorrência Final"),
            .Tipo = T::Inteiro,
            .Dicionario = QStringLiteral("CODKATIVIDADEOCORRENCIA"),
            .Minimo = 1,
            .Maximo = kMaiorCodigo});
  // Starts at 1, so unless the user changes it only occurrences with EDITADA=0 are selected.
  AddParam({.Nome = QStringLiteral("pSomenteSemMovimento"),
            .Caption = QStringLiteral("Somente Sem Movimento"),
            .Dicionario = QStringLiteral("DICSIMNAO"),
            .Padrao = QStringLiteral("1"),
            .Obrigatorio = true});
}

void TnKivDPLimparOcorrencias::DataModuleCreate() {
  // The base runs first, so the message setting made below is the one that stands.
  TnDMPowerParam::DataModuleCreate();
  SetMsgExibir(true);
}

// Called twice in a run, once for the selection and once for the deletion. Both users accept a
// null result and then work without a window.
std::unique_ptr<InProgresso> TnKivDPLimparOcorrencias::CriarProgresso() const { return CriarProgressoForm(); }

void TnKivDPLimparOcorrencias::DepoisConfigurar() {
  TnDMPowerParam::DepoisConfigurar();
  // The callbacks read the other parameters when a filter is built, not now, so they follow what
  // the user has chosen by then. They capture this and are valid only while this object lives.
  Param(QStringLiteral("pCodigoConfiguracaoMulti")).OnDepoisCriarFiltro = [this](TnParam&, QString& AFiltro) {
    FiltrarConfiguracoes(AFiltro);
  };
  Param(QStringLiteral("pCodigoAtividadeMulti")).OnDepoisCriarFiltro = [this](TnParam&, QString& AFiltro) {
    FiltrarAtividades(AFiltro);
  };
}

// Adds to the filter it receives: companies and establishments each bring one more condition
// joined by "and", and a blank parameter brings none. That way the list offers only configurations
// of what was already chosen.
void TnKivDPLimparOcorrencias::FiltrarConfiguracoes(QString& AFiltro) const {
  const QString empresas = Param(QStringLiteral("pCodigoEmpresaMulti")).GetAsString();
  if (!empresas.trimmed().isEmpty())
    AFiltro = Nutil::Add(AFiltro, Nutilinclusao::FilterInterval(QStringLiteral("CODIGOEMPRESA"), empresas),
                         QStringLiteral(" and "));
  const QString estabs = Param(QStringLiteral("pCodigoEstabMulti")).GetAsString();
  if (!estabs.trimmed().isEmpty())
    AFiltro = Nutil::Add(AFiltro, Nutilinclusao::FilterInterval(QStringLiteral("CODIGOESTAB"), estabs),
                         QStringLiteral(" and "));
}

// Unlike FiltrarConfiguracoes, this replaces the filter instead of adding to it once flows are
// chosen; with no flow chosen the filter stays as it came.
void TnKivDPLimparOcorrencias::FiltrarAtividades(QString& AFiltro) const {
  const QString fluxos = Param(QStringLiteral("pCodigoFluxoMulti")).GetAsString();
  if (fluxos.trimmed().isEmpty()) return;
  // The chosen flows are turned into the ids of their activities, which are then joined for the
  // interval filter: activities 4 and 9 become "4;9".
  const QList<qint64> atividades = FluxosDAO().GetAtividadesDosFluxos(fluxos);
  // flows without activities offer none, rather than every activity
  AFiltro = atividades.isEmpty() ? QStringLiteral("(1=0)")
                                 : Nutilinclusao::FilterInterval(
                                       QStringLiteral("ID"),
                                       TnKivUtilitarios::Join(QStringLiteral(";"), atividades, QStringLiteral("%d")));
}

void TnKivDPLimparOcorrencias::ValidarDado() {
  TnDMPowerParam::ValidarDado();
  const TnParam& inicial = Param(QStringLiteral("pCodigoOcorrenciaInicial"));
  const TnParam& final = Param(QStringLiteral("pCodigoOcorrenciaFinal"));
  // Compared only when both codes are given, since either may be used alone. Equal codes pass and
  // select a single occurrence: 10 to 10 is accepted, 10 to 9 raises.
  if (!inicial.IsNull() && !final.IsNull() && final.GetAsLargeInt() < inicial.GetAsLargeInt())
    throw EnParam(inicial.Nome(),
                  QStringLiteral("Código de ocorrência inicial deve ser inferior ao código de ocorrência final"));
}

// Builds the part of the condition that concerns the occurrence row alone. The text is used twice,
// in the selection and again by the deletion, so it must name only columns of OC and not the
// tables joined in the selection's subquery.
QString TnKivDPLimparOcorrencias::CondicaoOcorrencia() const {
  // never an occurrence of a help-desk ticket
  QStringList partes{QStringLiteral("OC.IDCHAMADO is null")};
  const TnParam& dataInicial = Param(QStringLiteral("pDataInicial"));
  const TnParam& dataFinal = Param(QStringLiteral("pDataFinal"));
  // Both ends of the period are included: an occurrence due on the initial or on the final date is
  // selected.
  if (!dataInicial.IsNull())
    partes << QStringLiteral("OC.DATAVENCIMENTOLEGAL >= ") +
                  Nutil::ValorParaSQL(dataInicial.GetAsDate(), TnFieldType::ftDate);
  if (!dataFinal.IsNull())
    partes << QStringLiteral("OC.DATAVENCIMENTOLEGAL <= ") +
                  Nutil::ValorParaSQL(dataFinal.GetAsDate(), TnFieldType::ftDate);
  const TnParam& inicial = Param(QStringLiteral("pCodigoOcorrenciaInicial"));
  const TnParam& final = Param(QStringLiteral("pCodigoOcorrenciaFinal"));
  if (!inicial.IsNull())
    partes << QStringLiteral("OC.ID >= ") + Nutil::ValorParaSQL(inicial.GetAsLargeInt(), TnFieldType::ftLargeint);
  if (!final.IsNull())
    partes << QStringLiteral("OC.ID <= ") + Nutil::ValorParaSQL(final.GetAsLargeInt(), TnFieldType::ftLargeint);
  // With another value no condition is added, and occurrences already edited are selected for
  // deletion as well.
  if (Param(QStringLiteral("pSomenteSemMovimento")).GetAsInteger() == 1) partes << QStringLiteral("OC.EDITADA=0");
  return partes.join(QStringLiteral(" AND "));
}

// Builds the conditions on companies, configurations, flows and activities. The prefixes C, F and
// A are the aliases of the subquery in SelecionarOcorrencias, so the two must change together.
QString TnKivDPLimparOcorrencias::CondicaoCatalogo() const {
  QStringList partes;
  const auto intervalo = [&](const char* AParam, const char* AColuna) {
    const QString texto = Param(Latin1(AParam)).GetAsString();
    if (!texto.trimmed().isEmpty()) partes << Nutilinclusao::FilterInterval(Latin1(AColuna), texto);
  };
  intervalo("pCodigoEmpresaMulti", "C.CODIGOEMPRESA");
  intervalo("pCodigoEstabMulti", "C.CODIGOESTAB");
  intervalo("pCodigoConfiguracaoMulti", "C.ID");
  // flows and activities are chosen as templates: their company copies carry them as owner
  intervalo("pCodigoFluxoMulti", "F.OWNERID");
  intervalo("pCodigoAtividadeMulti", "A.OWNERID");
  // A blank part would leave two ANDs side by side in the joined text and break the query.
  partes.removeIf([](const QString& p) { return p.trimmed().isEmpty(); });
  // Empty when no list was filled in; the caller must then leave out the word "where".
  return partes.join(QStringLiteral(" AND "));
}

QList<qint64> TnKivDPLimparOcorrencias::SelecionarOcorrencias(InProgresso* AProgresso) const {
  // The activities first, once (an activity reached through two flows or configurations is one activity), then
  // their occurrences: each occurrence comes once, and the work grows with what is selected.
  const QString catalogo = CondicaoCatalogo();
  // The joins are inner ones, so even without catalogue filters an occurrence is found only if its
  // activity belongs to a flow, that flow to a procedure, and that procedure to a configuration.
  const QString sql = QStringLiteral("select OC.ID from KIVOATIVIDADEOCORRENCIAS OC where ") + CondicaoOcorrencia() +
                      QStringLiteral(
                          " AND OC.ATIVIDADEID in (select FA.ATIVIDADEID from KIVOFLUXOATIVIDADES FA "
                          "join KIVOATIVIDADES A on A.ID = FA.ATIVIDADEID "
                          "join KIVOFLUXOS F on F.ID = FA.FLUXOID "
                          "join KIVOPROCEDIMENTOFLUXOS PF on PF.FLUXOID = F.ID "
                          "join KIVOCONFIGURACAO C on C.PROCEDIMENTOID = PF.PROCEDIMENTOID") +
                      (catalogo.isEmpty() ? QString() : QStringLiteral(" where ") + catalogo) +
                      QStringLiteral(") order by OC.ID");
  // The callback raises EAbort to break off the selection from inside when the user cancels.
  const QList<qint64> r = TnTabelaIds::Selecionar(sql, [AProgresso] {
    if (AProgresso && AProgresso->Cancelado()) throw EAbort();
  });
  // Catches a cancel asked for after the callback last ran, so a cancelled selection does not go
  // on to the confirmation.
  if (AProgresso && AProgresso->Cancelado()) throw EAbort();
  return r;
}

// Select, confirm, delete, report. Only a cancel is caught here; any other error passes to the
// caller.
void TnKivDPLimparOcorrencias::Executar() {
  TnDMPowerParam::Executar();
  try {
    QList<qint64> ids;
    {
      // The inner block destroys the progress window before a message or the confirmation appears;
      // the ids are declared outside so that they outlive it.
      const std::unique_ptr<InProgresso> progresso = CriarProgresso();
      if (progresso) progresso->Texto(QStringLiteral("Selecionando ocorrências..."));
      ids = SelecionarOcorrencias(progresso.get());
    }
    if (ids.isEmpty()) {
      Msg(TnTipoMensagem::tmAlerta, QStringLiteral("Não constam ocorrências para os filtros informados"));
      return;
    }
    const QString aviso =
        QStringLiteral("Atenção! Ao executar essa rotina, serão excluídas %1 ocorrências de acordo com os parâmetros "
                       "informados, independente das permissões de atividades do funcionário que esteja executando "
                       "essa rotina. \r\nApós a exclusão, somente será possivel restaurar os registros mediante a "
                       "backup do banco de dados.\r\nDeseja continuar ?")
            .arg(ids.size());
    const QStringList botoes{QStringLiteral("Sim"), QStringLiteral("Não")};
    // The answer is the index into botoes: 0 is "Sim", and any other value leaves without deleting
    // anything.
    if (Ndialogs::nMessageDlg(aviso, TnMsgDlgType::mtWarning, botoes, 1) != 0) return;

    TnResultado r;
    {
      const std::unique_ptr<InProgresso> progresso = CriarProgresso();
      r = Excluir(ids, progresso.get());
    }
    // Shows the number the deletion reports, which can be lower than the one in the warning when
    // occurrences changed in between.
    Msg(TnTipoMensagem::tmSucesso,
        QString::number(r.Removidas) + QStringLiteral(" ocorrência(s) removida(s) com sucesso"));
    if (!r.Alteradas.isEmpty()) {
      // Limits the ids named in the message. With 130 changed occurrences it lists the first 100
      // and ends with " e mais 30".
      constexpr int kNomeadas = 100;
      QString lista = TnKivUtilitarios::Join(QStringLiteral(", "), r.Alteradas.mid(0, kNomeadas), QStringLiteral("%d"));
      if (r.Alteradas.size() > kNomeadas) lista += QStringLiteral(" e mais %1").arg(r.Alteradas.size() - kNomeadas);
      Msg(TnTipoMensagem::tmAlerta,
          QStringLiteral("Atenção: %1 ocorrência(s) foram movimentadas ou alteradas por outro usuário depois da "
                         "contagem e não foram excluídas: %2.")
              .arg(r.Alteradas.size())
              .arg(lista));
    }
  } catch (const EAbort&) {
    // Reached by a cancel during the selection as well as during the deletion.
    Msg(TnTipoMensagem::tmAlerta, MsgCancelada);
  }
}

TnKivDPLimparOcorrencias::TnResultado TnKivDPLimparOcorrencias::Excluir(const QList<qint64>& AIds,
                                                                       InProgresso* AProgresso) const {
  // Stands in for a missing progress window, so the deletion can take a reference and needs no
  // null checks.
  TnProgressoNulo semJanela;
  InProgresso& progresso = AProgresso ? *AProgresso : semJanela;
  // Built again from the same parameters as the selection. It goes with the ids because time
  // passes while the user reads the warning, and an occurrence selected earlier may no longer meet
  // it.
  const QString condicao = CondicaoOcorrencia();
  TnDMConexao& con = nDMConexao();
  TnResultado r;
  // Lives until the function returns, so it covers each repetition of the transaction and not just
  // the first attempt.
  const TnEscritorEscopo escritor(NkivEscritores::LimpezaOcorrencias, &con);
  // Run again whole when the database undoes it for a clash with another desktop.
  con.RepetirEmConflito([&](int) {
    // Each attempt builds a new TnKivExclusaoOcorrencias and assigns r as a whole, so the counts
    // of an undone attempt are replaced and not added to. An error that leaves this call also
    // skips the notice to the open windows below.
    con.EmTransacao(
        [&] { r = TnKivExclusaoOcorrencias(AIds, condicao, progresso, TamanhoLote, LotesPorFaixa).Executar(); });
  });
  // the open windows over the occurrences read them again
  Nutiltabelas::AvisarAlteracao(TnKivExclusaoOcorrencias::TabelasAlteradas());
  return r;
}

// ---- TnKivDPTemplate -------------------------------------------------------------------------------------------------

TnKivDPTemplate::TnKivDPTemplate() {
  SetCaption(QStringLiteral("Agenda Tributária"));
  // The file is required; the two text parameters after it may stay empty.
  AddParam({.Nome = QStringLiteral("pArquivo"),
            .Caption = QStringLiteral("Arquivo de testes"),
            .Dicionario = QStringLiteral("DICARQUIVOABRIR"),
            .Obrigatorio = true});
  AddParam({.Nome = QStringLiteral("class"), .Caption = QStringLiteral("class"), .Tipo = TnTipoParametro::Texto});
  AddParam({.Nome = QStringLiteral("janela"), .Caption = QStringLiteral("janela"), .Tipo = TnTipoParametro::Texto});
}

void TnKivDPTemplate::Executar() { TnDMPowerParam::Executar(); }
