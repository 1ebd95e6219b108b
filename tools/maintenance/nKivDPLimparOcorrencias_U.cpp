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

const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDPLimparOcorrencias>(QStringLiteral("TnKivDPLimparOcorrencias")),
     Nutilform::DefinirClasse<TnKivDPTemplate>(QStringLiteral("TnKivDPTemplate"))});

using Nutiltexto::Latin1;

constexpr qint64 kMaiorCodigo = 99999999999999LL;  // ids of 14 digits

}  // namespace

TnKivDPLimparOcorrencias::TnKivDPLimparOcorrencias() {
  SetCaption(QStringLiteral("Agenda Tributária"));
  using T = TnTipoParametro;
  AddParam({.Nome = Latin1("pDataInicial"),
            .Caption = QStringLiteral("Data Inicial"),
            .Dicionario = Latin1("DICDATA"),
            .Obrigatorio = true});
  AddParam({.Nome = Latin1("pDataFinal"),
            .Caption = QStringLiteral("Data Final"),
            .Dicionario = Latin1("DICDATA"),
            .Obrigatorio = true});
  AddParam({.Nome = Latin1("pCodigoEmpresaMulti"),
            .Tipo = T::LinkMulti,
            .Dicionario = Latin1("CODIGOEMPRESA"),
            .Obrigatorio = true});
  AddParam({.Nome = Latin1("pCodigoEstabMulti"),
            .Tipo = T::LinkMulti,
            .Dicionario = Latin1("CODIGOESTAB"),
            .Obrigatorio = true});
  AddParam({.Nome = Latin1("pCodigoConfiguracaoMulti"),
            .Caption = QStringLiteral("Configurações de empresas"),
            .Tipo = T::LinkMulti,
            .Dicionario = Latin1("CODKCONFIGURACAO"),
            .LookUp = Latin1("TnKivDCKIVOCONFIGURACAO")});
  AddParam({.Nome = Latin1("pCodigoFluxoMulti"),
            .Caption = QStringLiteral("Fluxos"),
            .Tipo = T::LinkMulti,
            .Dicionario = Latin1("CODKFLUXO"),
            .LookUp = Latin1("TnKivDCKIVOFLUXOS")});
  AddParam({.Nome = Latin1("pCodigoAtividadeMulti"),
            .Caption = QStringLiteral("Atividade"),
            .Tipo = T::LinkMulti,
            .Dicionario = Latin1("CODKATIVIDADE"),
            .LookUp = Latin1("TnKivDCKIVOATIVIDADES")});
  AddParam({.Nome = Latin1("pCodigoOcorrenciaInicial"),
            .Caption = QStringLiteral("Ocorrência Inicial"),
            .Tipo = T::Inteiro,
            .Dicionario = Latin1("CODKATIVIDADEOCORRENCIA"),
            .Minimo = 1,
            .Maximo = kMaiorCodigo});
  AddParam({.Nome = Latin1("pCodigoOcorrenciaFinal"),
            .Caption = QStringLiteral("Ocorrência Final"),
            .Tipo = T::Inteiro,
            .Dicionario = Latin1("CODKATIVIDADEOCORRENCIA"),
            .Minimo = 1,
            .Maximo = kMaiorCodigo});
  AddParam({.Nome = Latin1("pSomenteSemMovimento"),
            .Caption = QStringLiteral("Somente Sem Movimento"),
            .Dicionario = Latin1("DICSIMNAO"),
            .Padrao = QStringLiteral("1"),
            .Obrigatorio = true});
}

void TnKivDPLimparOcorrencias::DataModuleCreate() {
  TnDMPowerParam::DataModuleCreate();
  SetMsgExibir(true);
}

std::unique_ptr<InProgresso> TnKivDPLimparOcorrencias::CriarProgresso() const { return CriarProgressoForm(); }

void TnKivDPLimparOcorrencias::DepoisConfigurar() {
  TnDMPowerParam::DepoisConfigurar();
  Param(Latin1("pCodigoConfiguracaoMulti")).OnDepoisCriarFiltro = [this](TnParam&, QString& AFiltro) {
    FiltrarConfiguracoes(AFiltro);
  };
  Param(Latin1("pCodigoAtividadeMulti")).OnDepoisCriarFiltro = [this](TnParam&, QString& AFiltro) {
    FiltrarAtividades(AFiltro);
  };
}

void TnKivDPLimparOcorrencias::FiltrarConfiguracoes(QString& AFiltro) const {
  const QString empresas = Param(Latin1("pCodigoEmpresaMulti")).GetAsString();
  if (!empresas.trimmed().isEmpty())
    AFiltro = Nutil::Add(AFiltro, Nutilinclusao::FilterInterval(Latin1("CODIGOEMPRESA"), empresas), Latin1(" and "));
  const QString estabs = Param(Latin1("pCodigoEstabMulti")).GetAsString();
  if (!estabs.trimmed().isEmpty())
    AFiltro = Nutil::Add(AFiltro, Nutilinclusao::FilterInterval(Latin1("CODIGOESTAB"), estabs), Latin1(" and "));
}

void TnKivDPLimparOcorrencias::FiltrarAtividades(QString& AFiltro) const {
  const QString fluxos = Param(Latin1("pCodigoFluxoMulti")).GetAsString();
  if (fluxos.trimmed().isEmpty()) return;
  const QList<qint64> atividades = FluxosDAO().GetAtividadesDosFluxos(fluxos);
  // flows without activities offer none, rather than every activity
  AFiltro = atividades.isEmpty() ? Latin1("(1=0)")
                                 : Nutilinclusao::FilterInterval(
                                       Latin1("ID"), TnKivUtilitarios::Join(Latin1(";"), atividades, Latin1("%d")));
}

void TnKivDPLimparOcorrencias::ValidarDado() {
  TnDMPowerParam::ValidarDado();
  const TnParam& inicial = Param(Latin1("pCodigoOcorrenciaInicial"));
  const TnParam& final = Param(Latin1("pCodigoOcorrenciaFinal"));
  if (!inicial.IsNull() && !final.IsNull() && final.GetAsLargeInt() < inicial.GetAsLargeInt())
    throw EnParam(inicial.Nome(),
                  QStringLiteral("Código de ocorrência inicial deve ser inferior ao código de ocorrência final"));
}

QString TnKivDPLimparOcorrencias::CondicaoOcorrencia() const {
  // never an occurrence of a help-desk ticket
  QStringList partes{Latin1("OC.IDCHAMADO is null")};
  const TnParam& dataInicial = Param(Latin1("pDataInicial"));
  const TnParam& dataFinal = Param(Latin1("pDataFinal"));
  if (!dataInicial.IsNull())
    partes << Latin1("OC.DATAVENCIMENTOLEGAL >= ") + Nutil::ValorParaSQL(dataInicial.GetAsDate(), TnFieldType::ftDate);
  if (!dataFinal.IsNull())
    partes << Latin1("OC.DATAVENCIMENTOLEGAL <= ") + Nutil::ValorParaSQL(dataFinal.GetAsDate(), TnFieldType::ftDate);
  const TnParam& inicial = Param(Latin1("pCodigoOcorrenciaInicial"));
  const TnParam& final = Param(Latin1("pCodigoOcorrenciaFinal"));
  if (!inicial.IsNull())
    partes << Latin1("OC.ID >= ") + Nutil::ValorParaSQL(inicial.GetAsLargeInt(), TnFieldType::ftLargeint);
  if (!final.IsNull())
    partes << Latin1("OC.ID <= ") + Nutil::ValorParaSQL(final.GetAsLargeInt(), TnFieldType::ftLargeint);
  if (Param(Latin1("pSomenteSemMovimento")).GetAsInteger() == 1) partes << Latin1("OC.EDITADA=0");
  return partes.join(Latin1(" AND "));
}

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
  partes.removeIf([](const QString& p) { return p.trimmed().isEmpty(); });
  return partes.join(Latin1(" AND "));
}

QList<qint64> TnKivDPLimparOcorrencias::SelecionarOcorrencias(InProgresso* AProgresso) const {
  // The activities first, once (an activity reached through two flows or configurations is one activity), then
  // their occurrences: each occurrence comes once, and the work grows with what is selected.
  const QString catalogo = CondicaoCatalogo();
  const QString sql = Latin1("select OC.ID from KIVOATIVIDADEOCORRENCIAS OC where ") + CondicaoOcorrencia() +
                      Latin1(
                          " AND OC.ATIVIDADEID in (select FA.ATIVIDADEID from KIVOFLUXOATIVIDADES FA "
                          "join KIVOATIVIDADES A on A.ID = FA.ATIVIDADEID "
                          "join KIVOFLUXOS F on F.ID = FA.FLUXOID "
                          "join KIVOPROCEDIMENTOFLUXOS PF on PF.FLUXOID = F.ID "
                          "join KIVOCONFIGURACAO C on C.PROCEDIMENTOID = PF.PROCEDIMENTOID") +
                      (catalogo.isEmpty() ? QString() : Latin1(" where ") + catalogo) + Latin1(") order by OC.ID");
  const QList<qint64> r = TnTabelaIds::Selecionar(sql, [AProgresso] {
    if (AProgresso && AProgresso->Cancelado()) throw EAbort();
  });
  if (AProgresso && AProgresso->Cancelado()) throw EAbort();
  return r;
}

void TnKivDPLimparOcorrencias::Executar() {
  TnDMPowerParam::Executar();
  try {
    QList<qint64> ids;
    {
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
    if (Ndialogs::nMessageDlg(aviso, TnMsgDlgType::mtWarning, botoes, 1) != 0) return;

    TnResultado r;
    {
      const std::unique_ptr<InProgresso> progresso = CriarProgresso();
      r = Excluir(ids, progresso.get());
    }
    Msg(TnTipoMensagem::tmSucesso,
        QString::number(r.Removidas) + QStringLiteral(" ocorrência(s) removida(s) com sucesso"));
    if (!r.Alteradas.isEmpty()) {
      constexpr int kNomeadas = 100;
      QString lista = TnKivUtilitarios::Join(Latin1(", "), r.Alteradas.mid(0, kNomeadas), Latin1("%d"));
      if (r.Alteradas.size() > kNomeadas) lista += QStringLiteral(" e mais %1").arg(r.Alteradas.size() - kNomeadas);
      Msg(TnTipoMensagem::tmAlerta,
          QStringLiteral("Atenção: %1 ocorrência(s) foram movimentadas ou alteradas por outro usuário depois da "
                         "contagem e não foram excluídas: %2.")
              .arg(r.Alteradas.size())
              .arg(lista));
    }
  } catch (const EAbort&) {
    Msg(TnTipoMensagem::tmAlerta, MsgCancelada);
  }
}

TnKivDPLimparOcorrencias::TnResultado TnKivDPLimparOcorrencias::Excluir(const QList<qint64>& AIds,
                                                                       InProgresso* AProgresso) const {
  TnProgressoNulo semJanela;
  InProgresso& progresso = AProgresso ? *AProgresso : semJanela;
  const QString condicao = CondicaoOcorrencia();
  TnDMConexao& con = nDMConexao();
  TnResultado r;
  const TnEscritorEscopo escritor(NkivEscritores::LimpezaOcorrencias, &con);
  // Run again whole when the database undoes it for a clash with another desktop.
  con.RepetirEmConflito([&](int) {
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
  AddParam({.Nome = Latin1("pArquivo"),
            .Caption = QStringLiteral("Arquivo de testes"),
            .Dicionario = Latin1("DICARQUIVOABRIR"),
            .Obrigatorio = true});
  AddParam({.Nome = Latin1("class"), .Caption = QStringLiteral("class"), .Tipo = TnTipoParametro::Texto});
  AddParam({.Nome = Latin1("janela"), .Caption = QStringLiteral("janela"), .Tipo = TnTipoParametro::Texto});
}

void TnKivDPTemplate::Executar() { TnDMPowerParam::Executar(); }
