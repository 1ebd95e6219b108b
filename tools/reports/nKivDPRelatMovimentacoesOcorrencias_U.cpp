#include "tools/reports/nKivDPRelatMovimentacoesOcorrencias_U.h"

#include "agenda/nKivGeradorSqlMovimentacao_U.h"
#include "agenda/nKivUtilitariosAgenda_U.h"
#include "agenda/nKivUtilitariosMovimentacaoAtividades_U.h"
#include "app/Nutilform_U.h"
#include "app/nProgresso_U.h"
#include "core/Nutiltexto_U.h"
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

using Nutiltexto::Latin1;

}  // namespace

TnKivDPRelatMovimentacoesOcorrencias::TnKivDPRelatMovimentacoesOcorrencias() {
  SetCaption(QStringLiteral("Histórico de movimentações das ocorrências"));
  using T = TnTipoParametro;
  AddParam({.Nome = Latin1("pDataInicial"), .Caption = QStringLiteral("Data Inicial"), .Dicionario = Latin1("DICDATA"),
            .Obrigatorio = true});
  AddParam({.Nome = Latin1("pDataFinal"), .Caption = QStringLiteral("Data Final"), .Dicionario = Latin1("DICDATA"),
            .Obrigatorio = true});
  AddParam({.Nome = Latin1("pCodigoEmpresa"), .Tipo = T::LinkMulti, .Dicionario = Latin1("CODIGOEMPRESA")});
  AddParam({.Nome = Latin1("pCodigoEstab"), .Tipo = T::LinkMulti, .Dicionario = Latin1("CODIGOESTAB")});
  AddParam({.Nome = Latin1("pProcedimento"), .Caption = QStringLiteral("Procedimentos"), .Tipo = T::LinkMulti,
            .Dicionario = Latin1("CODKPROCEDIMENTO"), .LookUp = Latin1("TnKivDCKivoProcedimentos")});
  AddParam({.Nome = Latin1("pFluxo"), .Caption = QStringLiteral("Fluxos"), .Tipo = T::LinkMulti,
            .Dicionario = Latin1("CODKFLUXO"), .LookUp = Latin1("TnKivDCKIVOFLUXOS")});
  AddParam({.Nome = Latin1("pAtividade"), .Caption = QStringLiteral("Atividades"), .Tipo = T::LinkMulti,
            .Dicionario = Latin1("CODKATIVIDADE"), .LookUp = Latin1("TnKivDCKIVOATIVIDADES")});
  AddParam({.Nome = Latin1("pCodigoOcorrencia"), .Caption = QStringLiteral("Código Ocorrência"), .Tipo = T::Texto});
  AddParam({.Nome = Latin1("pPesquisar"), .Tipo = T::Texto, .Visivel = false});
  AddParam({.Nome = Latin1("pStatus"), .Caption = QStringLiteral("Situação Atendimento"), .Tipo = T::Texto,
            .Dicionario = Latin1("KIVOSTATUSATEND"), .Visivel = false});
  AddParam({.Nome = Latin1("pChamado"), .Tipo = T::Texto, .Visivel = false});
  AddParam({.Nome = Latin1("pResponsavel"), .Caption = QStringLiteral("Responsáveis"), .Tipo = T::LinkMulti,
            .Dicionario = Latin1("CODIGOUSUARIO"), .Visivel = false});
  AddParam({.Nome = Latin1("pVexta"), .Caption = QStringLiteral("Atendimentos Vexta"), .Dicionario = Latin1("DICSIMNAO"),
            .Padrao = QStringLiteral("0")});
  // The office's own movements are notes of the office: shown unless the report goes to a client (a hidden
  // parameter left empty would hide every movement that did not come from the help desk).
  AddParam({.Nome = Latin1("pNotaPrivada"), .Caption = QStringLiteral("Exibir notas privadas"), .Dicionario = Latin1("DICSIMNAO"),
            .Padrao = QStringLiteral("1")});

  FOcorrencias = TnClientDataSet::Novo(
      {{.Nome = "TITULO", .Tipo = F::ftString, .Tamanho = 255, .Titulo = "Título"},
       {.Nome = "Nome_Atividade", .Tipo = F::ftString, .Tamanho = 255, .Titulo = "Atividade"},
       {.Nome = "ATIVIDADEID", .Tipo = F::ftLargeint, .Titulo = "Código Atividade"},
       {.Nome = "DATAVENCIMENTOLEGAL", .Tipo = F::ftDate, .Titulo = "Vencimento Legal"},
       {.Nome = "DATAVENCIMENTOINTERNO", .Tipo = F::ftDate, .Titulo = "Vencimento Interno"},
       {.Nome = "EDITADA", .Tipo = F::ftSmallint, .Titulo = "Editada"},
       {.Nome = "REABERTA", .Tipo = F::ftSmallint, .Titulo = "Reaberta"},
       {.Nome = "INFORMACOES", .Tipo = F::ftString, .Tamanho = 4000, .Titulo = "Informações"},
       {.Nome = "DATAFINALIZACAO", .Tipo = F::ftDate, .Titulo = "Finalização"},
       {.Nome = "STATUSBANCO", .Tipo = F::ftInteger, .Titulo = "Situação"},
       {.Nome = "RESPONSAVEIS", .Tipo = F::ftString, .Tamanho = 4000, .Titulo = "Responsáveis"},
       {.Nome = "COMPETENCIA", .Tipo = F::ftDateTime, .Titulo = "Competência", .Formato = "MM/yyyy"},
       {.Nome = "ID", .Tipo = F::ftLargeint, .Titulo = "Ocorrência"},
       {.Nome = "NOMEEMPRESA", .Tipo = F::ftString, .Tamanho = 100, .Titulo = "Empresa"},
       {.Nome = "Nome_fluxo", .Tipo = F::ftString, .Tamanho = 255, .Titulo = "Fluxo"},
       {.Nome = "STATUS", .Tipo = F::ftInteger, .Titulo = "Status"},
       {.Nome = "DESCRSTATUS", .Tipo = F::ftString, .Tamanho = 30, .Titulo = "Situação"},
       {.Nome = "ASSUNTO", .Tipo = F::ftString, .Tamanho = 255, .Titulo = "Assunto"},
       {.Nome = "DATAABERTURA", .Tipo = F::ftDate, .Titulo = "Abertura"},
       {.Nome = "EMAIL", .Tipo = F::ftString, .Tamanho = 150, .Titulo = "E-mail"},
       {.Nome = "NROCHAMADO", .Tipo = F::ftString, .Tamanho = 50, .Titulo = "Chamado", .Visivel = false},
       {.Nome = "STATUSATEND", .Tipo = F::ftSmallint, .Titulo = "Situação Atendimento"},
       {.Nome = "USUARIOABERTURAVEXTA", .Tipo = F::ftString, .Tamanho = 100, .Titulo = "Aberto por"},
       {.Nome = "CONCLUIDOPOR", .Tipo = F::ftString, .Tamanho = 20, .Titulo = "Concluído por"},
       {.Nome = "DESCRDPTOESCRIT", .Tipo = F::ftString, .Tamanho = 4000, .Titulo = "Departamento"},
       {.Nome = "HORACONCLUSAO", .Tipo = F::ftDateTime, .Titulo = "Hora Conclusão"},
       {.Nome = "DescricaoVextaStatusAtend", .Tipo = F::ftString, .Tamanho = 100, .Titulo = "Situação Atendimento"},
       {.Nome = "COMPLEMENTOSTATUS", .Tipo = F::ftString, .Tamanho = 100, .Titulo = "Complemento Situação"}},
      QStringLiteral("ID"));
  FHistoricos = TnClientDataSet::Novo(
      {{.Nome = "ID", .Tipo = F::ftLargeint, .Titulo = "Histórico"},
       {.Nome = "ATIVIDADEOCORRENCIAID", .Tipo = F::ftLargeint, .Titulo = "Ocorrência"},
       {.Nome = "MOVIMENTACAOTIPO", .Tipo = F::ftInteger, .Titulo = "Movimentação"},
       {.Nome = "NOTA", .Tipo = F::ftString, .Tamanho = 4000, .Titulo = "Nota"},
       {.Nome = "ATUALIZACAOCHECKLIST", .Tipo = F::ftString, .Tamanho = 3000, .Titulo = "Checklist"},
       {.Nome = "USUARIOID", .Tipo = F::ftSmallint, .Titulo = "Usuário"},
       {.Nome = "RESPONSAVEISMARCADOS", .Tipo = F::ftString, .Tamanho = 4000, .Titulo = "Responsáveis incluídos"},
       {.Nome = "RESPONSAVEISDESMARCADOS", .Tipo = F::ftString, .Tamanho = 4000, .Titulo = "Responsáveis removidos"},
       {.Nome = "ARQUIVOSINCLUIDOS", .Tipo = F::ftString, .Tamanho = 4000, .Titulo = "Arquivos incluídos"},
       {.Nome = "ARQUIVOSEXCLUIDOS", .Tipo = F::ftString, .Tamanho = 4000, .Titulo = "Arquivos excluídos"},
       {.Nome = "STATUSDIFERENTE", .Tipo = F::ftInteger, .Titulo = "Status"},
       {.Nome = "NOMEUSUARIO", .Tipo = F::ftString, .Tamanho = 20, .Titulo = "Usuário"},
       {.Nome = "STATUSATEND", .Tipo = F::ftLargeint, .Titulo = "Situação Atendimento"},
       {.Nome = "COMPLEMENTOSTATUS", .Tipo = F::ftString, .Tamanho = 100, .Titulo = "Complemento Situação"},
       {.Nome = "NOMEUSUARIOCLIENTE", .Tipo = F::ftString, .Tamanho = 100, .Titulo = "Cliente"},
       {.Nome = "EHCOMENTARIOVEXTA", .Tipo = F::ftInteger, .Titulo = "Comentário Vexta"},
       {.Nome = "DATAATUALIZACAO", .Tipo = F::ftDateTime, .Titulo = "Data", .Formato = "dd/MM/yyyy HH:mm"},
       {.Nome = "USUARIOMOV", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Movimentado por"},
       {.Nome = "ORDEM", .Tipo = F::ftInteger, .Titulo = "Nº"},
       {.Nome = "DATAVENCTOLEGAL", .Tipo = F::ftString, .Tamanho = 30, .Titulo = "Vencimento Legal"},
       {.Nome = "DATAVENCTOINTERNO", .Tipo = F::ftString, .Tamanho = 30, .Titulo = "Vencimento Interno"}},
      QStringLiteral("ORDEM"));
  FItens = TnClientDataSet::Novo({{.Nome = "IDMASTER", .Tipo = F::ftLargeint, .Titulo = "Histórico"},
                                  {.Nome = "Item", .Tipo = F::ftString, .Tamanho = 50, .Titulo = "Item"},
                                  {.Nome = "ACAO", .Tipo = F::ftString, .Tamanho = 250, .Titulo = "Ação"}},
                                 QStringLiteral("IDMASTER"));
}

TnKivDPRelatMovimentacoesOcorrencias::~TnKivDPRelatMovimentacoesOcorrencias() = default;

void TnKivDPRelatMovimentacoesOcorrencias::CriarAgendaFiltro(TnKivAgendaFiltroServiceModel& AFiltro) {
  try {
    AFiltro.OcorrenciaIds = TnKivUtilitariosAgenda::ValidarCodigoOcorrencia(Param(Latin1("pCodigoOcorrencia")).GetAsString());
  } catch (const EnParam&) {
    throw;
  } catch (const Exception& e) {
    throw EnParam(Latin1("pCodigoOcorrencia"), e.Message());
  }
  AFiltro.TipoFiltroData = TnKivAgendaFiltroDataTipo::agendaFiltroDataVencimento;
  AFiltro.DataInicial = Param(Latin1("pDataInicial")).GetAsDate();
  AFiltro.DataFinal = Param(Latin1("pDataFinal")).GetAsDate();
  AFiltro.CodigoEmpresaIncl = Param(Latin1("pCodigoEmpresa")).GetAsString();
  AFiltro.CodigoEstabIncl = Param(Latin1("pCodigoEstab")).GetAsString();
  AFiltro.ProcedimentoIncl = Param(Latin1("pProcedimento")).GetAsString();
  AFiltro.Fluxos = Param(Latin1("pFluxo")).GetAsString();
  AFiltro.Atividades = Param(Latin1("pAtividade")).GetAsString();
  AFiltro.ExibirNotaPrivada = Param(Latin1("pNotaPrivada")).GetAsString().trimmed() == u'1';
  AFiltro.FiltrarVencimentoInterno = false;
  if (Param(Latin1("pVexta")).GetAsString().trimmed() == u'1') {
    bool ok = false;
    const int tipo = Param(Latin1("pPesquisar")).GetAsString().trimmed().toInt(&ok);
    AFiltro.TipoFiltroData = static_cast<TnKivAgendaFiltroDataTipo>(ok && tipo >= 0 && tipo <= 6 ? tipo : 0);
    AFiltro.StatusAtendimento = Param(Latin1("pStatus")).GetAsString();
  }
}

void TnKivDPRelatMovimentacoesOcorrencias::GerarDados() {
  InProgresso& p = Progresso();
  p.TextoTotal(QStringLiteral("Carregando dados ..."));
  p.IniciarTotal(6);
  for (TnClientDataSet* cds : {FOcorrencias.get(), FHistoricos.get(), FItens.get()}) cds->Esvaziar();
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
