#include "tools/maintenance/nKivDPLimparOcorrencias_U.h"

#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/Nutiltabelas_U.h"
#include "app/nProgresso_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivArquivosDAO_U.h"
#include "model/nKivFluxosDAO_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilitarios_U.h"

namespace {

const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDPLimparOcorrencias>(QStringLiteral("TnKivDPLimparOcorrencias")),
     Nutilform::DefinirClasse<TnKivDPTemplate>(QStringLiteral("TnKivDPTemplate"))});

QString N(const char* ANome) { return QString::fromLatin1(ANome); }

constexpr qint64 kMaiorCodigo = 99999999999999LL;  // ids of 14 digits

}  // namespace

TnKivDPLimparOcorrencias::TnKivDPLimparOcorrencias() {
  SetCaption(QStringLiteral("Agenda Tributária"));
  using T = TnTipoParametro;
  AddParam({.Nome = N("pDataInicial"), .Caption = QStringLiteral("Data Inicial"), .Dicionario = N("DICDATA"),
            .Obrigatorio = true});
  AddParam({.Nome = N("pDataFinal"), .Caption = QStringLiteral("Data Final"), .Dicionario = N("DICDATA"),
            .Obrigatorio = true});
  AddParam({.Nome = N("pCodigoEmpresaMulti"), .Tipo = T::LinkMulti, .Dicionario = N("CODIGOEMPRESA"),
            .Obrigatorio = true});
  AddParam({.Nome = N("pCodigoEstabMulti"), .Tipo = T::LinkMulti, .Dicionario = N("CODIGOESTAB"),
            .Obrigatorio = true});
  AddParam({.Nome = N("pCodigoConfiguracaoMulti"), .Caption = QStringLiteral("Configurações de empresas"),
            .Tipo = T::LinkMulti, .Dicionario = N("CODKCONFIGURACAO"), .LookUp = N("TnKivDCKIVOCONFIGURACAO")});
  AddParam({.Nome = N("pCodigoFluxoMulti"), .Caption = QStringLiteral("Fluxos"), .Tipo = T::LinkMulti,
            .Dicionario = N("CODKFLUXO"), .LookUp = N("TnKivDCKIVOFLUXOS")});
  AddParam({.Nome = N("pCodigoAtividadeMulti"), .Caption = QStringLiteral("Atividade"), .Tipo = T::LinkMulti,
            .Dicionario = N("CODKATIVIDADE"), .LookUp = N("TnKivDCKIVOATIVIDADES")});
  AddParam({.Nome = N("pCodigoOcorrenciaInicial"), .Caption = QStringLiteral("Ocorrência Inicial"), .Tipo = T::Inteiro,
            .Dicionario = N("CODKATIVIDADEOCORRENCIA"), .Minimo = 1, .Maximo = kMaiorCodigo});
  AddParam({.Nome = N("pCodigoOcorrenciaFinal"), .Caption = QStringLiteral("Ocorrência Final"), .Tipo = T::Inteiro,
            .Dicionario = N("CODKATIVIDADEOCORRENCIA"), .Minimo = 1, .Maximo = kMaiorCodigo});
  AddParam({.Nome = N("pSomenteSemMovimento"), .Caption = QStringLiteral("Somente Sem Movimento"),
            .Dicionario = N("DICSIMNAO"), .Padrao = QStringLiteral("1"), .Obrigatorio = true});
}

void TnKivDPLimparOcorrencias::DataModuleCreate() {
  TnDMPowerParam::DataModuleCreate();
  SetMsgExibir(true);
}

void TnKivDPLimparOcorrencias::DepoisConfigurar() {
  TnDMPowerParam::DepoisConfigurar();
  Param(N("pCodigoConfiguracaoMulti")).OnDepoisCriarFiltro = [this](TnParam&, QString& AFiltro) {
    FiltrarConfiguracoes(AFiltro);
  };
  Param(N("pCodigoAtividadeMulti")).OnDepoisCriarFiltro = [this](TnParam&, QString& AFiltro) {
    FiltrarAtividades(AFiltro);
  };
}

void TnKivDPLimparOcorrencias::FiltrarConfiguracoes(QString& AFiltro) const {
  const QString empresas = Param(N("pCodigoEmpresaMulti")).GetAsString();
  if (!empresas.trimmed().isEmpty())
    AFiltro = Nutil::Add(AFiltro, Nutilinclusao::FilterInterval(N("CODIGOEMPRESA"), empresas), N(" and "));
  const QString estabs = Param(N("pCodigoEstabMulti")).GetAsString();
  if (!estabs.trimmed().isEmpty())
    AFiltro = Nutil::Add(AFiltro, Nutilinclusao::FilterInterval(N("CODIGOESTAB"), estabs), N(" and "));
}

void TnKivDPLimparOcorrencias::FiltrarAtividades(QString& AFiltro) const {
  const QString fluxos = Param(N("pCodigoFluxoMulti")).GetAsString();
  if (fluxos.trimmed().isEmpty()) return;
  const QList<qint64> atividades = FluxosDAO().GetAtividadesDosFluxos(fluxos);
  // flows without activities offer none, rather than every activity
  AFiltro = atividades.isEmpty()
                ? N("(1=0)")
                : Nutilinclusao::FilterInterval(N("ID"), TnKivUtilitarios::Join(N(";"), atividades, N("%d")));
}

void TnKivDPLimparOcorrencias::ValidarDado() {
  TnDMPowerParam::ValidarDado();
  const TnParam& inicial = Param(N("pCodigoOcorrenciaInicial"));
  const TnParam& final = Param(N("pCodigoOcorrenciaFinal"));
  if (!inicial.IsNull() && !final.IsNull() && final.GetAsLargeInt() < inicial.GetAsLargeInt())
    throw EnParam(inicial.Nome(),
                  QStringLiteral("Código de ocorrência inicial deve ser inferior ao código de ocorrência final"));
}

QString TnKivDPLimparOcorrencias::SelecaoOcorrencias() const {
  // never an occurrence of a help-desk ticket
  QString condicao = N("OC.IDCHAMADO is null");
  const auto e = [&condicao](const QString& APeca) {
    if (!APeca.trimmed().isEmpty()) condicao = Nutil::Add(condicao, APeca, N(" AND "));
  };
  const TnParam& dataInicial = Param(N("pDataInicial"));
  const TnParam& dataFinal = Param(N("pDataFinal"));
  if (!dataInicial.IsNull())
    e(N("OC.DATAVENCIMENTOLEGAL >= ") + Nutil::ValorParaSQL(dataInicial.GetAsDate(), TnFieldType::ftDate));
  if (!dataFinal.IsNull())
    e(N("OC.DATAVENCIMENTOLEGAL <= ") + Nutil::ValorParaSQL(dataFinal.GetAsDate(), TnFieldType::ftDate));
  const auto intervalo = [&](const char* AParam, const char* AColuna) {
    const QString texto = Param(N(AParam)).GetAsString();
    if (!texto.trimmed().isEmpty()) e(Nutilinclusao::FilterInterval(N(AColuna), texto));
  };
  intervalo("pCodigoEmpresaMulti", "C.CODIGOEMPRESA");
  intervalo("pCodigoEstabMulti", "C.CODIGOESTAB");
  intervalo("pCodigoConfiguracaoMulti", "C.ID");
  // flows and activities are chosen as templates: their company copies carry them as owner
  intervalo("pCodigoFluxoMulti", "F.OWNERID");
  intervalo("pCodigoAtividadeMulti", "A.OWNERID");
  const TnParam& inicial = Param(N("pCodigoOcorrenciaInicial"));
  const TnParam& final = Param(N("pCodigoOcorrenciaFinal"));
  if (!inicial.IsNull()) e(N("OC.ID >= ") + Nutil::ValorParaSQL(inicial.GetAsLargeInt(), TnFieldType::ftLargeint));
  if (!final.IsNull()) e(N("OC.ID <= ") + Nutil::ValorParaSQL(final.GetAsLargeInt(), TnFieldType::ftLargeint));
  if (Param(N("pSomenteSemMovimento")).GetAsInteger() == 1) e(N("OC.EDITADA=0"));
  const QString comando =
      N(" SELECT C.CODIGOEMPRESA, C.CODIGOESTAB, OC.ID "
        " FROM KIVOATIVIDADEOCORRENCIAS OC "
        " JOIN KIVOATIVIDADES A ON A.ID=OC.ATIVIDADEID "
        " JOIN KIVOFLUXOATIVIDADES FA ON FA.ATIVIDADEID=A.ID "
        " JOIN KIVOFLUXOS F ON F.ID=FA.FLUXOID "
        " JOIN KIVOPROCEDIMENTOFLUXOS PF ON PF.FLUXOID=F.ID "
        " JOIN KIVOCONFIGURACAO C ON C.PROCEDIMENTOID=PF.PROCEDIMENTOID "
        " WHERE ") +
      condicao;
  // a derived table needs its alias on PostgreSQL
  return N("select ID FROM (") + comando + N(") OCSEL");
}

int TnKivDPLimparOcorrencias::ContarOcorrencias() const {
  // an occurrence reached through two flows or configurations is still one occurrence
  int r = 0;
  TnKivUtilitarios::ExecSqlSimples(N("select count(distinct ID) from (") + SelecaoOcorrencias() + N(") OCCONT"),
                                   [&r](TnClientDataSet& ACds) {
                                     if (!ACds.IsEmpty()) r = Nutil::VarToIntDef(ACds.Fields(0).Value(), 0);
                                   });
  return r;
}

void TnKivDPLimparOcorrencias::Executar() {
  TnDMPowerParam::Executar();
  const int quantidade = ContarOcorrencias();
  if (quantidade == 0) {
    Msg(TnTipoMensagem::tmAlerta, QStringLiteral("Não constam ocorrências para os filtros informados"));
    return;
  }
  const QString aviso =
      QStringLiteral("Atenção! Ao executar essa rotina, serão excluídas %1 ocorrências de acordo com os parâmetros "
                     "informados, independente das permissões de atividades do funcionário que esteja executando essa "
                     "rotina. \r\nApós a exclusão, somente será possivel restaurar os registros mediante a backup do "
                     "banco de dados.\r\nDeseja continuar ?")
          .arg(quantidade);
  const QStringList botoes{QStringLiteral("Sim"), QStringLiteral("Não")};
  if (Ndialogs::nMessageDlg(aviso, TnMsgDlgType::mtWarning, botoes, 1) != 0) return;

  std::unique_ptr<InProgresso> progresso = CriarProgressoForm();
  if (progresso) progresso->TextoTotal(QStringLiteral("Removendo ocorrências..."));
  const int removidas = Excluir();
  Msg(TnTipoMensagem::tmSucesso, QString::number(removidas) + QStringLiteral(" ocorrência(s) removida(s) com sucesso"));
}

int TnKivDPLimparOcorrencias::Excluir() const {
  const QString emSelecao = N(" in (") + SelecaoOcorrencias() + N(")");
  int removidas = 0;
  nDMConexao().EmTransacao([&] {
    // the stored files the occurrences used, to drop once nothing else refers to them
    QList<qint64> usados;
    TnKivUtilitarios::ExecSql(N("select distinct ARQUIVOID from KIVOOCORRENCIAARQ where OCORRENCIAID") + emSelecao,
                              [&usados](TnClientDataSet& ACds) { usados << ACds.Fields(0).AsLargeInt(); });
    Nutildb::ExecutarSQLDireto(N("delete from KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID") + emSelecao);
    Nutildb::ExecutarSQLDireto(N("delete from KIVOOCORRENCIACHECKLIST where OCORRENCIAID") + emSelecao);
    Nutildb::ExecutarSQLDireto(N("delete from KIVOOCORRENCIARESP where OCORRENCIAID") + emSelecao);
    Nutildb::ExecutarSQLDireto(N("delete from KIVOOCORRENCIAPESQUISA where CODKATIVIDADEOCORRENCIA") + emSelecao);
    Nutildb::ExecutarSQLDireto(N("delete from KIVOOCORRENCIAARQ where OCORRENCIAID") + emSelecao);
    removidas = Nutildb::ExecutarSQLDireto(N("delete from KIVOATIVIDADEOCORRENCIAS where ID") + emSelecao);
    ArquivosDAO().RemoverArquivosSeNaoReferenciados(usados);
  });
  // the open windows over the occurrences read them again
  Nutiltabelas::AvisarAlteracao({N("KIVOATIVIDADEOCORRENCIAS"), N("KIVOOCORRENCIAHISTORICOS"), N("KIVOOCORRENCIACHECKLIST"),
                                 N("KIVOOCORRENCIARESP"), N("KIVOOCORRENCIAPESQUISA"), N("KIVOOCORRENCIAARQ"),
                                 N("KIVOARQUIVOS")});
  return removidas;
}

// ---- TnKivDPTemplate -------------------------------------------------------------------------------------------------

TnKivDPTemplate::TnKivDPTemplate() {
  SetCaption(QStringLiteral("Agenda Tributária"));
  AddParam({.Nome = N("pArquivo"), .Caption = QStringLiteral("Arquivo de testes"), .Dicionario = N("DICARQUIVOABRIR"),
            .Obrigatorio = true});
  AddParam({.Nome = N("class"), .Caption = QStringLiteral("class"), .Tipo = TnTipoParametro::Texto});
  AddParam({.Nome = N("janela"), .Caption = QStringLiteral("janela"), .Tipo = TnTipoParametro::Texto});
}

void TnKivDPTemplate::Executar() { TnDMPowerParam::Executar(); }
