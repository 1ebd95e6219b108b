#include "tools/reports/nKivDPRelatMovimentacoesOcorrencias_U.h"

#include "agenda/nKivGeradorSqlMovimentacao_U.h"
#include "agenda/nKivUtilitariosAgenda_U.h"
#include "agenda/nKivUtilitariosMovimentacaoAtividades_U.h"
#include "app/Nutilform_U.h"
#include "app/nProgresso_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivMappers_U.h"
#include "model/nKivModels_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilitarios_U.h"
#include "tools/reports/nKivRelatoriosRegistro_U.h"

#include <QHash>

namespace {

const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDPRelatMovimentacoesOcorrencias>(
        QStringLiteral("TnKivDPRelatMovimentacoesOcorrencias"))});
// "Movimentar Ocorrência" opens it by the suite's report name
const NkivRelatorios::TnUnidadeRelatorios gRelatorios({QStringLiteral("TnKivDPRelatMovimentacoesOcorrencias")},
                                                      {QStringLiteral("nKivRRMovimentacoesOcorrencias")});

using F = TnFieldType;
using NkivRelatorios::Esvaziar;
using NkivRelatorios::NovoDataSet;

QString N(const char* ANome) { return QString::fromLatin1(ANome); }

}  // namespace

TnKivDPRelatMovimentacoesOcorrencias::TnKivDPRelatMovimentacoesOcorrencias() {
  SetCaption(QStringLiteral("Histórico de movimentações das ocorrências"));
  using T = TnTipoParametro;
  AddParam({.Nome = N("pDataInicial"), .Caption = QStringLiteral("Data Inicial"), .Dicionario = N("DICDATA"),
            .Obrigatorio = true});
  AddParam({.Nome = N("pDataFinal"), .Caption = QStringLiteral("Data Final"), .Dicionario = N("DICDATA"),
            .Obrigatorio = true});
  AddParam({.Nome = N("pCodigoEmpresa"), .Tipo = T::LinkMulti, .Dicionario = N("CODIGOEMPRESA")});
  AddParam({.Nome = N("pCodigoEstab"), .Tipo = T::LinkMulti, .Dicionario = N("CODIGOESTAB")});
  AddParam({.Nome = N("pProcedimento"), .Caption = QStringLiteral("Procedimentos"), .Tipo = T::LinkMulti,
            .Dicionario = N("CODKPROCEDIMENTO"), .LookUp = N("TnKivDCKivoProcedimentos")});
  AddParam({.Nome = N("pFluxo"), .Caption = QStringLiteral("Fluxos"), .Tipo = T::LinkMulti,
            .Dicionario = N("CODKFLUXO"), .LookUp = N("TnKivDCKIVOFLUXOS")});
  AddParam({.Nome = N("pAtividade"), .Caption = QStringLiteral("Atividades"), .Tipo = T::LinkMulti,
            .Dicionario = N("CODKATIVIDADE"), .LookUp = N("TnKivDCKIVOATIVIDADES")});
  AddParam({.Nome = N("pCodigoOcorrencia"), .Caption = QStringLiteral("Código Ocorrência"), .Tipo = T::Texto});
  AddParam({.Nome = N("pPesquisar"), .Tipo = T::Texto, .Visivel = false});
  AddParam({.Nome = N("pStatus"), .Caption = QStringLiteral("Situação Atendimento"), .Tipo = T::Texto,
            .Dicionario = N("KIVOSTATUSATEND"), .Visivel = false});
  AddParam({.Nome = N("pChamado"), .Tipo = T::Texto, .Visivel = false});
  AddParam({.Nome = N("pResponsavel"), .Caption = QStringLiteral("Responsáveis"), .Tipo = T::LinkMulti,
            .Dicionario = N("CODIGOUSUARIO"), .Visivel = false});
  AddParam({.Nome = N("pVexta"), .Caption = QStringLiteral("Atendimentos Vexta"), .Dicionario = N("DICSIMNAO"),
            .Padrao = QStringLiteral("0")});
  // The office's own movements are notes of the office: shown unless the report goes to a client (a hidden
  // parameter left empty would hide every movement that did not come from the help desk).
  AddParam({.Nome = N("pNotaPrivada"), .Caption = QStringLiteral("Exibir notas privadas"), .Dicionario = N("DICSIMNAO"),
            .Padrao = QStringLiteral("1")});

  FOcorrencias = NovoDataSet({{"TITULO", F::ftString, 255, "Título"},
                              {"Nome_Atividade", F::ftString, 255, "Atividade"},
                              {"ATIVIDADEID", F::ftLargeint, 0, "Código Atividade"},
                              {"DATAVENCIMENTOLEGAL", F::ftDate, 0, "Vencimento Legal"},
                              {"DATAVENCIMENTOINTERNO", F::ftDate, 0, "Vencimento Interno"},
                              {"EDITADA", F::ftSmallint, 0, "Editada"},
                              {"REABERTA", F::ftSmallint, 0, "Reaberta"},
                              {"INFORMACOES", F::ftString, 4000, "Informações"},
                              {"DATAFINALIZACAO", F::ftDate, 0, "Finalização"},
                              {"STATUSBANCO", F::ftInteger, 0, "Situação"},
                              {"RESPONSAVEIS", F::ftString, 4000, "Responsáveis"},
                              {"COMPETENCIA", F::ftDateTime, 0, "Competência"},
                              {"ID", F::ftLargeint, 0, "Ocorrência"},
                              {"NOMEEMPRESA", F::ftString, 100, "Empresa"},
                              {"Nome_fluxo", F::ftString, 255, "Fluxo"},
                              {"STATUS", F::ftInteger, 0, "Status"},
                              {"DESCRSTATUS", F::ftString, 30, "Situação"},
                              {"ASSUNTO", F::ftString, 255, "Assunto"},
                              {"DATAABERTURA", F::ftDate, 0, "Abertura"},
                              {"EMAIL", F::ftString, 150, "E-mail"},
                              {"NROCHAMADO", F::ftString, 50, "Chamado"},
                              {"STATUSATEND", F::ftSmallint, 0, "Situação Atendimento"},
                              {"USUARIOABERTURAVEXTA", F::ftString, 100, "Aberto por"},
                              {"CONCLUIDOPOR", F::ftString, 20, "Concluído por"},
                              {"DESCRDPTOESCRIT", F::ftString, 4000, "Departamento"},
                              {"HORACONCLUSAO", F::ftDateTime, 0, "Hora Conclusão"},
                              {"DescricaoVextaStatusAtend", F::ftString, 100, "Situação Atendimento"},
                              {"COMPLEMENTOSTATUS", F::ftString, 100, "Complemento Situação"}},
                             QStringLiteral("ID"));
  FOcorrencias->FieldByName(QStringLiteral("NROCHAMADO")).Visible = false;
  FOcorrencias->FieldByName(QStringLiteral("COMPETENCIA")).DisplayFormat = QStringLiteral("MM/yyyy");
  FHistoricos = NovoDataSet({{"ID", F::ftLargeint, 0, "Histórico"},
                             {"ATIVIDADEOCORRENCIAID", F::ftLargeint, 0, "Ocorrência"},
                             {"MOVIMENTACAOTIPO", F::ftInteger, 0, "Movimentação"},
                             {"NOTA", F::ftString, 4000, "Nota"},
                             {"ATUALIZACAOCHECKLIST", F::ftString, 3000, "Checklist"},
                             {"USUARIOID", F::ftSmallint, 0, "Usuário"},
                             {"RESPONSAVEISMARCADOS", F::ftString, 4000, "Responsáveis incluídos"},
                             {"RESPONSAVEISDESMARCADOS", F::ftString, 4000, "Responsáveis removidos"},
                             {"ARQUIVOSINCLUIDOS", F::ftString, 4000, "Arquivos incluídos"},
                             {"ARQUIVOSEXCLUIDOS", F::ftString, 4000, "Arquivos excluídos"},
                             {"STATUSDIFERENTE", F::ftInteger, 0, "Status"},
                             {"NOMEUSUARIO", F::ftString, 20, "Usuário"},
                             {"STATUSATEND", F::ftLargeint, 0, "Situação Atendimento"},
                             {"COMPLEMENTOSTATUS", F::ftString, 100, "Complemento Situação"},
                             {"NOMEUSUARIOCLIENTE", F::ftString, 100, "Cliente"},
                             {"EHCOMENTARIOVEXTA", F::ftInteger, 0, "Comentário Vexta"},
                             {"DATAATUALIZACAO", F::ftDateTime, 0, "Data"},
                             {"USUARIOMOV", F::ftString, 200, "Movimentado por"},
                             {"ORDEM", F::ftInteger, 0, "Nº"},
                             {"DATAVENCTOLEGAL", F::ftString, 30, "Vencimento Legal"},
                             {"DATAVENCTOINTERNO", F::ftString, 30, "Vencimento Interno"}},
                            QStringLiteral("ORDEM"));
  FHistoricos->FieldByName(QStringLiteral("DATAATUALIZACAO")).DisplayFormat = QStringLiteral("dd/MM/yyyy HH:mm");
  FItens = NovoDataSet({{"IDMASTER", F::ftLargeint, 0, "Histórico"},
                        {"Item", F::ftString, 50, "Item"},
                        {"ACAO", F::ftString, 250, "Ação"}},
                       QStringLiteral("IDMASTER"));
}

TnKivDPRelatMovimentacoesOcorrencias::~TnKivDPRelatMovimentacoesOcorrencias() = default;

void TnKivDPRelatMovimentacoesOcorrencias::CriarAgendaFiltro(TnKivAgendaFiltroServiceModel& AFiltro) {
  try {
    AFiltro.OcorrenciaIds = TnKivUtilitariosAgenda::ValidarCodigoOcorrencia(Param(N("pCodigoOcorrencia")).GetAsString());
  } catch (const EnParam&) {
    throw;
  } catch (const Exception& e) {
    throw EnParam(N("pCodigoOcorrencia"), e.Message());
  }
  AFiltro.TipoFiltroData = TnKivAgendaFiltroDataTipo::agendaFiltroDataVencimento;
  AFiltro.DataInicial = Param(N("pDataInicial")).GetAsDate();
  AFiltro.DataFinal = Param(N("pDataFinal")).GetAsDate();
  AFiltro.CodigoEmpresaIncl = Param(N("pCodigoEmpresa")).GetAsString();
  AFiltro.CodigoEstabIncl = Param(N("pCodigoEstab")).GetAsString();
  AFiltro.ProcedimentoIncl = Param(N("pProcedimento")).GetAsString();
  AFiltro.Fluxos = Param(N("pFluxo")).GetAsString();
  AFiltro.Atividades = Param(N("pAtividade")).GetAsString();
  AFiltro.ExibirNotaPrivada = Param(N("pNotaPrivada")).GetAsString().trimmed() == u'1';
  AFiltro.FiltrarVencimentoInterno = false;
  if (Param(N("pVexta")).GetAsString().trimmed() == u'1') {
    bool ok = false;
    const int tipo = Param(N("pPesquisar")).GetAsString().trimmed().toInt(&ok);
    AFiltro.TipoFiltroData = static_cast<TnKivAgendaFiltroDataTipo>(ok && tipo >= 0 && tipo <= 6 ? tipo : 0);
    AFiltro.StatusAtendimento = Param(N("pStatus")).GetAsString();
  }
}

void TnKivDPRelatMovimentacoesOcorrencias::GerarDados() {
  InProgresso& p = Progresso();
  p.TextoTotal(QStringLiteral("Carregando dados ..."));
  p.IniciarTotal(6);
  for (TnClientDataSet* cds : {FOcorrencias.get(), FHistoricos.get(), FItens.get()}) Esvaziar(*cds);
  p.Texto(QStringLiteral("Carregando Ocorrencias de Atividade ..."));
  CarregarOcorrencias();
  p.AvancarTotal(2);
  p.Texto(QStringLiteral("Carregando itens de CheckList ..."));
  std::unique_ptr<TnClientDataSet> checklists = CarregarChecklists();
  p.AvancarTotal(2);
  p.Texto(QStringLiteral("Carregando Itens de Histórico de Ocorrencias ..."));
  CarregarItens(std::move(checklists), p);
  p.AvancarTotal(2);
}

void TnKivDPRelatMovimentacoesOcorrencias::CarregarOcorrencias() {
  TnKivAgendaFiltroServiceModel filtro;
  TnKivUtilitariosAgenda::CriarFiltroVazio(filtro);
  CriarAgendaFiltro(filtro);
  std::unique_ptr<TnClientDataSet> consulta;
  {
    TnKivGeradorSqlMovimentacoesOcorrencias gerador(filtro, false);
    consulta = Nutildb::ExecutarSQL(gerador.BuildSqlOcorrencias());
  }
  TnClientDataSet& q = *consulta;
  // the query's columns that the occurrence dataset has, by name
  std::vector<std::pair<const TnField*, TnField*>> copiados;
  for (int i = 0; i < q.FieldCount(); ++i)
    if (TnField* destino = FOcorrencias->FindField(q.Fields(i).FieldName())) copiados.push_back({&q.Fields(i), destino});
  const TnField& id = q.FieldByName(QStringLiteral("ID"));
  const TnField& ohId = q.FieldByName(QStringLiteral("OH_ID"));
  const auto oh = [&q](const char* ACampo) -> const TnField& {
    return q.FieldByName(QStringLiteral("OH_") + QLatin1String(ACampo));
  };
  static const char* const historicos[] = {"MOVIMENTACAOTIPO",  "NOTA",
                                           "ATUALIZACAOCHECKLIST", "DATAATUALIZACAO",
                                           "USUARIOID",         "RESPONSAVEISMARCADOS",
                                           "RESPONSAVEISDESMARCADOS", "ARQUIVOSINCLUIDOS",
                                           "ARQUIVOSEXCLUIDOS", "STATUSDIFERENTE",
                                           "STATUSATEND",       "COMPLEMENTOSTATUS",
                                           "NOMEUSUARIOCLIENTE", "EHCOMENTARIOVEXTA",
                                           "DATAVENCTOLEGAL",   "DATAVENCTOINTERNO"};
  QVariant anterior;
  int ordem = 1;
  for (q.First(); !q.Eof(); q.Next()) {
    if (!anterior.isValid() || id.Value() != anterior) {
      anterior = id.Value();
      FOcorrencias->Append();
      for (const auto& [origem, destino] : copiados) destino->SetValue(origem->Value());
      FOcorrencias->FieldByName(QStringLiteral("DescricaoVextaStatusAtend"))
          .SetAsString(TnKivUtilitariosAgenda::GetDescricaoVextaStatusAtend(q.FieldByName(QStringLiteral("STATUSATEND")).AsString()));
      FOcorrencias->Post();
      ordem = 1;
    }
    if (ohId.IsNull()) continue;
    FHistoricos->Append();
    FHistoricos->FieldByName(QStringLiteral("ORDEM")).SetAsInteger(ordem++);
    FHistoricos->FieldByName(QStringLiteral("ID")).SetValue(ohId.Value());
    FHistoricos->FieldByName(QStringLiteral("ATIVIDADEOCORRENCIAID")).SetValue(oh("ATIVIDADEOCORRENCIAID").Value());
    for (const char* c : historicos) FHistoricos->FieldByName(QLatin1String(c)).SetValue(oh(c).Value());
    const TnField& nome = q.FieldByName(QStringLiteral("U_NOMEUSUARIO"));
    FHistoricos->FieldByName(QStringLiteral("NOMEUSUARIO")).SetValue(nome.Value());
    const TnField& cliente = oh("NOMEUSUARIOCLIENTE");
    FHistoricos->FieldByName(QStringLiteral("USUARIOMOV"))
        .SetAsString(cliente.IsNull() ? oh("USUARIOID").AsString() + QStringLiteral(" - ") + nome.AsString()
                                      : cliente.AsString());
    FHistoricos->Post();
  }
  Nutildb::DestruirSQL(consulta);

  TnKivUtilitarios::ExecCds(*FOcorrencias, [](TnClientDataSet& ACds) {
    const TnField& status = ACds.FieldByName(QStringLiteral("STATUSBANCO"));
    ACds.Edit();
    ACds.FieldByName(QStringLiteral("DESCRSTATUS"))
        .SetAsString(status.IsNull() ? QString() : TnKivUtilitariosAgenda::GetDescricaoStatus(status.AsInteger()));
    ACds.Post();
  });
  if (!FOcorrencias->IsEmpty()) TrocarCodigosResponsaveis();
}

void TnKivDPRelatMovimentacoesOcorrencias::TrocarCodigosResponsaveis() {
  QHash<qint64, QString> nomes;
  TnKivUtilitarios::ExecSql(QStringLiteral("select codigousuario, NOMEUSUARIOCOMPL from usuario"),
                            [&nomes](TnClientDataSet& ACds) {
                              nomes.insert(ACds.Fields(0).AsLargeInt(), ACds.Fields(1).AsString());
                            });
  // a code of no user is left out; a part that is no number stops the report with its message
  TnKivUtilitarios::ExecCds(*FOcorrencias, [&nomes](TnClientDataSet& ACds) {
    TnField& responsaveis = ACds.FieldByName(QStringLiteral("RESPONSAVEIS"));
    QStringList lista;
    for (const QString& parte : responsaveis.AsString().split(u',')) {
      if (parte.trimmed().isEmpty()) continue;
      bool ok = false;
      const qint64 codigo = parte.trimmed().toLongLong(&ok);
      if (!ok)
        throw Exception(QStringLiteral("'%1' não é um código de usuário válido (ocorrência %2).")
                            .arg(parte.trimmed(), ACds.FieldByName(QStringLiteral("ID")).AsString()));
      if (nomes.contains(codigo)) lista << nomes.value(codigo);
    }
    ACds.Edit();
    responsaveis.SetAsString(lista.join(QStringLiteral(", ")));
    ACds.Post();
  });
}

std::unique_ptr<TnClientDataSet> TnKivDPRelatMovimentacoesOcorrencias::CarregarChecklists() {
  TnKivAgendaFiltroServiceModel filtro;
  TnKivUtilitariosAgenda::CriarFiltroVazio(filtro);
  CriarAgendaFiltro(filtro);
  TnKivGeradorSqlChecklists gerador(filtro, false);
  std::unique_ptr<TnClientDataSet> r = Nutildb::ExecutarSQL(gerador.BuildSqlOcorrencias());
  r->SetIndexFieldNames(QStringLiteral("OCORRENCIAID;SEQ"));
  return r;
}

void TnKivDPRelatMovimentacoesOcorrencias::CarregarItens(std::unique_ptr<TnClientDataSet> AChecklists,
                                                        InProgresso& AProgresso) {
  FOcorrencia = std::make_unique<TnKivMovimentacaoOcorrenciaDados>();
  FOcorrencia->CdsHistorico = std::move(FHistoricos);
  FOcorrencia->CdsChecklist = std::move(AChecklists);
  // the history rows go back to the report, and the checklist is released, whatever happens
  struct TnDevolver {
    TnKivDPRelatMovimentacoesOcorrencias& R;
    ~TnDevolver() {
      R.FHistoricos = std::move(R.FOcorrencia->CdsHistorico);
      R.FOcorrencia->MapHistoricos = nullptr;
      R.FOcorrencia->CdsChecklist.reset();
      R.FOcorrencia->MapChecklist = nullptr;
    }
  } devolver{*this};
  FOcorrencia->MapearDataSets();
  TnClientDataSet& historicos = *FOcorrencia->CdsHistorico;
  AProgresso.IniciarParcial(historicos.RecordCount());
  TnKivUtilitarios::ExecCds(historicos, [&](TnClientDataSet& ACds) {
    AProgresso.Texto(QStringLiteral("Carregando informação de ") +
                     ACds.FieldByName(QStringLiteral("NOMEUSUARIO")).AsString());
    AProgresso.AvancarParcial();
    if (AProgresso.Cancelado()) throw EAbort();
    TnKivUtilitariosMovimentacaoAtividades::AddHistoricoItemAcao(*FOcorrencia, *FItens);
  });
}

void TnKivDPRelatMovimentacoesOcorrencias::MontarLayout(TnDocumentoRelatorio& ADocumento) {
  const auto texto = [](const char* ACampo) { return TnColunaRelatorio{.Campo = QString::fromLatin1(ACampo)}; };
  TnBandaRelatorio ocorrencias;
  ocorrencias.DataSet = FOcorrencias.get();
  ocorrencias.Ficha = true;
  ocorrencias.TextoVazio = QStringLiteral("Nenhuma ocorrência encontrada para os filtros informados.");
  ocorrencias.Colunas = {texto("ID"),
                         texto("Nome_Atividade"),
                         texto("Nome_fluxo"),
                         texto("NOMEEMPRESA"),
                         texto("DESCRDPTOESCRIT"),
                         texto("COMPETENCIA"),
                         texto("DATAVENCIMENTOLEGAL"),
                         texto("DATAVENCIMENTOINTERNO"),
                         texto("DESCRSTATUS"),
                         texto("DATAFINALIZACAO"),
                         texto("CONCLUIDOPOR"),
                         texto("RESPONSAVEIS"),
                         texto("ASSUNTO"),
                         texto("DescricaoVextaStatusAtend"),
                         texto("COMPLEMENTOSTATUS"),
                         texto("INFORMACOES")};
  ocorrencias.CampoMestre = QStringLiteral("ID");

  TnBandaRelatorio historicos;
  historicos.DataSet = FHistoricos.get();
  historicos.CampoDetalhe = QStringLiteral("ATIVIDADEOCORRENCIAID");
  historicos.CampoMestre = QStringLiteral("ID");
  historicos.TextoVazio = QStringLiteral("Sem movimentações.");
  historicos.Colunas = {{.Campo = QStringLiteral("ORDEM"), .Largura = 6, .Alinhamento = TnAlinhamentoRelatorio::Esquerda},
                        {.Campo = QStringLiteral("DATAATUALIZACAO"), .Largura = 20},
                        {.Campo = QStringLiteral("USUARIOMOV"), .Largura = 30},
                        {.Campo = QStringLiteral("MOVIMENTACAOTIPO"), .Largura = 44, .Alinhamento = TnAlinhamentoRelatorio::Esquerda,
                         .Texto = [](TnClientDataSet& ACds) {
                           const TnField& f = ACds.FieldByName(QStringLiteral("MOVIMENTACAOTIPO"));
                           return f.IsNull() ? QString()
                                             : TnKivUtilitariosMovimentacaoAtividades::DescrMovimentacaoTipo(f.AsInteger());
                         }}};
  TnBandaRelatorio itens;
  itens.DataSet = FItens.get();
  itens.CampoDetalhe = QStringLiteral("IDMASTER");
  itens.Colunas = {{.Campo = QStringLiteral("Item"), .Largura = 30}, {.Campo = QStringLiteral("ACAO"), .Largura = 70}};
  historicos.Detalhes.push_back(std::move(itens));
  ocorrencias.Detalhes.push_back(std::move(historicos));
  ADocumento.Bandas.push_back(std::move(ocorrencias));
}
