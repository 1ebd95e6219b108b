#include "agenda/nKivAgendaParametros_U.h"

#include "agenda/nKivGridView_U.h"
#include "agenda/nKivUtilitariosAgenda_U.h"
#include "db/nClientDataSet_U.h"

#include <limits>
#include "app/nDMPowerParam_U.h"

namespace NkivAgendaParametros {

void DeclararParametros(TnDMPowerParam& ADP) {
  using T = TnTipoParametro;
  const QString simNao = QStringLiteral("DICSIMNAO");
  ADP.AddParam({.Nome = N(pVencimento),
                .Caption = QStringLiteral("Vencimento"),
                .Tipo = T::Combo,
                .Opcoes = QStringLiteral("Legal=0;Interno=1"),
                .Padrao = QStringLiteral("0"),
                .Obrigatorio = true});
  ADP.AddParam({.Nome = N(pOpcaoFiltroDatas),
                .Caption = QStringLiteral("Opção de filtro de Datas"),
                .Tipo = T::Combo,
                .Opcoes = QStringLiteral("Entre duas datas=0;Quantidade de dias=1;Competência=2"),
                .Padrao = QStringLiteral("0"),
                .Obrigatorio = true});
  ADP.AddParam({.Nome = N(pDataInicial), .Caption = QStringLiteral("Data Inicial"), .Dicionario = QStringLiteral("DICDATACX")});
  ADP.AddParam({.Nome = N(pDataFinal), .Caption = QStringLiteral("Data Final"), .Dicionario = QStringLiteral("DICDATACX")});
  ADP.AddParam({.Nome = N(pQuantidadeDias),
                .Caption = QStringLiteral("Listar Atividades com vencimento nos próximos (dias)"),
                .Dicionario = QStringLiteral("DICINTEIRO4")});
  ADP.AddParam({.Nome = N(pCompetenciaInicial),
                .Caption = QStringLiteral("Competência inicial"),
                .Dicionario = QStringLiteral("DICDATAMESANO")});
  ADP.AddParam({.Nome = N(pCompetenciaFinal),
                .Caption = QStringLiteral("Competência Final"),
                .Dicionario = QStringLiteral("DICDATAMESANO")});
  ADP.AddParam({.Nome = N(pOcorrencia), .Caption = QStringLiteral("Código de Ocorrência"), .Tipo = T::Texto});
  // Only template procedures are offered; the window sets the look-up's condition.
  ADP.AddParam({.Nome = N(pProcedimento),
                .Caption = QStringLiteral("Procedimentos"),
                .Tipo = T::Link,
                .Dicionario = QStringLiteral("KIVOCODIGOPROCEDIMENTO"),
                .LookUp = QStringLiteral("TnKivDCProcedimento")});
  ADP.AddParam({.Nome = N(pDepartamento),
                .Caption = QStringLiteral("Departamentos"),
                .Tipo = T::Link,
                .Dicionario = QStringLiteral("KIVOCODIGODEPARTAMENTO"),
                .LookUp = QStringLiteral("TnKivDCDepartamento")});
  ADP.AddParam({.Nome = N(pCodigoEmpresa), .Dicionario = QStringLiteral("CODIGOEMPRESA")});
  ADP.AddParam({.Nome = N(pCodigoEstab), .Dicionario = QStringLiteral("CODIGOESTAB")});
  ADP.AddParam({.Nome = N(pFluxos),
                .Caption = QStringLiteral("Fluxos"),
                .Tipo = T::LinkMulti,
                .Dicionario = QStringLiteral("KIVOCODIGOFLUXO"),
                .LookUp = QStringLiteral("TnKivDCFluxo")});
  ADP.AddParam({.Nome = N(pAtividades),
                .Caption = QStringLiteral("Atividades"),
                .Tipo = T::LinkMulti,
                .Dicionario = QStringLiteral("KIVOCODIGOATIVIDADE"),
                .LookUp = QStringLiteral("TnKivDCAtividade")});
  ADP.AddParam({.Nome = N(pCodigoUsuario),
                .Caption = QStringLiteral("Responsáveis"),
                .Tipo = T::CheckList,
                .Dicionario = QStringLiteral("CODIGOUSUARIO")});
  ADP.AddParam({.Nome = N(pSituacao),
                .Caption = QStringLiteral("Status"),
                .Tipo = T::CheckList,
                .Opcoes = QStringLiteral("Pendente=0;Em Atraso=1;Concluída no Prazo=2;Concluída Fora do Prazo=3"),
                .Padrao = QStringLiteral("0;1")});
  ADP.AddParam({.Nome = N(pSomenteAtividadesReabertas),
                .Caption = QStringLiteral("Somente Atividades Reabertas"),
                .Dicionario = simNao,
                .Padrao = QStringLiteral("0"),
                .Obrigatorio = true});
  ADP.AddParam({.Nome = N(pStatusAtendimento),
                .Caption = QStringLiteral("Situação Atendimento"),
                .Tipo = T::CheckList,
                .Dicionario = QStringLiteral("KIVOSTATUSATEND"),
                .Opcoes = TnKivUtilitariosAgenda::GetOpcoesVextaStatusAtend(),
                .Separador = QStringLiteral("Vexta")});
  ADP.AddParam({.Nome = N(pSomenteChamadosNaoLidos),
                .Caption = QStringLiteral("Somente Chamados Não Lidos"),
                .Dicionario = simNao,
                .Padrao = QStringLiteral("0"),
                .Obrigatorio = true,
                .Visivel = false});
}

std::unique_ptr<TnClientDataSet> CriarDataSetGrid() {
  using F = TnFieldType;
  struct TnCampo {
    const char* Nome;
    F Tipo;
    int Tamanho;
    const char* Rotulo;  // empty: the field name
    bool Visivel;
  };
  static const TnCampo campos[] = {
      {"Selecionado", F::ftBoolean, 0, " ", true},
      {"Id", F::ftLargeint, 0, "", true},
      {"Atividade", F::ftString, 100, "", true},
      {"Fluxo", F::ftString, 100, "", true},
      {"CodigoEmpresa", F::ftInteger, 0, "Empresa", true},
      {"CodigoEstab", F::ftInteger, 0, "Filial", true},
      {"RazaoSocial", F::ftString, 100, "Razão Social", true},
      {"Colaboradores", F::ftString, 4000, "", true},
      {"VencInterno", F::ftDate, 0, "Venc. Interno", true},
      {"VencLegal", F::ftDate, 0, "Venc. Legal", true},
      {"Competencia", F::ftDate, 0, "Competência", true},
      {"Status", F::ftString, 20, "", true},
      {"VenceEm", F::ftString, 50, "Vence Em (dias)", true},
      {"TempoEstimado", F::ftString, 20, "Tempo Estimado/Hora Conclusão", false},
      {"ClassifOcorrencia", F::ftString, 30, "Classificação", true},
      {"ConcluidoPor", F::ftString, 50, "Concluído Por", true},
      {"ASSUNTO", F::ftString, 250, "Assunto", true},
      {"Informacoes", F::ftString, 4000, "Informações", true},
      {"Movimentar", F::ftLargeint, 0, "Ações", true},
      {"Quantidade", F::ftInteger, 0, "", true},
      {"Procedimento", F::ftString, 50, "", true},
      {"Departamento", F::ftString, 100, "", true},
      {"MinutosEstimados", F::ftInteger, 0, "", false},
      {"Ambito", F::ftString, 100, "", true},
      {"PeriodoConclusaoNoPrazo", F::ftString, 20, "", true},
      {"StatusAtend", F::ftInteger, 0, "Situação Atendimento", true},
      {"NroChamado", F::ftString, 255, "Número Atendimento", false},
      {"BaixaAutomatica", F::ftString, 20, "Tipo de Conclusão", true},
      {"StatusDocumentos", F::ftLargeint, 0, "Documento Plom", true},
      {"AutorAbertura", F::ftString, 50, "Autor Abertura", true},
      {"DataAbertura", F::ftDateTime, 0, "Data Abertura", true},
      {"Origem", F::ftString, 20, "", true},
      {"UsuarioVexta", F::ftString, 150, "Usuário", true},
  };
  auto ds = std::make_unique<TnClientDataSet>();
  for (const TnCampo& c : campos) {
    TnField& f = ds->AddField(QString::fromLatin1(c.Nome), c.Tipo, c.Tamanho);
    f.DisplayLabel = QString::fromUtf8(c.Rotulo);
    f.Visible = c.Visivel;
  }
  ds->FieldByName(QStringLiteral("Selecionado")).DisplayWidth = 5;
  ds->FieldByName(QStringLiteral("Competencia")).DisplayFormat = QStringLiteral("MM/yyyy");
  ds->FieldByName(QStringLiteral("Competencia")).DisplayWidth = 10;
  ds->FieldByName(QStringLiteral("Movimentar")).DisplayWidth = 10;
  // "Vence Em" sorts by its days: overdue ones first (most late first), today, then the days ahead; concluded
  // occurrences (no text) last.
  ds->FieldByName(QStringLiteral("VenceEm")).ChaveOrdenacao = [](const QVariant& AValor) -> QVariant {
    const QString t = AValor.toString().trimmed();
    if (t.isEmpty()) return std::numeric_limits<int>::max();
    if (t.compare(QLatin1String("Hoje"), Qt::CaseInsensitive) == 0) return 0;
    const int dias = t.section(u' ', 0, 0).toInt();
    return t.contains(QLatin1String("atrasado")) ? -dias : dias;
  };
  ds->CreateDataSet();
  ds->SetIndexFieldNames(QStringLiteral("ID"));
  return ds;
}

void DefinirColunasDefault(InKivViewGridPadrao& AView) {
  AView.SetVisibleAllColumns(false);
  const QStringList colunas = QString::fromLatin1(kColunasPadrao).split(u';');
  for (int i = 0; i < colunas.size(); ++i) {
    AView.SetVisibleColumn(colunas[i], true);
    AView.SetColumnPosition(colunas[i], i);
  }
}

}  // namespace NkivAgendaParametros
