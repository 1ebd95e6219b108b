/*
 * Describes the agenda window as data: the filter parameters given to a dialog, the fields of the
 * grid dataset, and the columns a view shows at first. The three functions keep no state and do
 * not call each other; what ties them together are names. The column names in kColunasPadrao have
 * to match fields of the dataset, and the parameter names come from the shared constants so that
 * other code can reach them.
 */
#include "agenda/nKivAgendaParametros_U.h"

#include "agenda/nKivGridView_U.h"
#include "agenda/nKivUtilitariosAgenda_U.h"
#include "db/nClientDataSet_U.h"

#include <limits>
#include "app/nDMPowerParam_U.h"

namespace NkivAgendaParametros {

// Options are written as caption=value pairs parted by semicolons, and Padrao names the value, not
// the caption. Changing a number therefore means changing the default too, along with whatever
// code reads the parameter.
void DeclararParametros(TnDMPowerParam& ADP) {
  using T = TnTipoParametro;
  const QString simNao = QStringLiteral("DICSIMNAO");
  ADP.AddParam({.Nome = Latin1(pVencimento),
                .Caption = QStringLiteral("Vencimento"),
                .Tipo = T::Combo,
                .Opcoes = QStringLiteral("Legal=0;Interno=1"),
                .Padrao = QStringLiteral("0"),
                .Obrigatorio = true});
  // The choice made here tells which of the next five parameters matter: the two dates for 0, the
  // number of days for 1, the two months for 2. None of those five is marked required or given a
  // default.
  ADP.AddParam({.Nome = Latin1(pOpcaoFiltroDatas),
                .Caption = QStringLiteral("Opção de filtro de Datas"),
                .Tipo = T::Combo,
                .Opcoes = QStringLiteral("Entre duas datas=0;Quantidade de dias=1;Competência=2"),
                .Padrao = QStringLiteral("0"),
                .Obrigatorio = true});
  ADP.AddParam({.Nome = Latin1(pDataInicial), .Caption = QStringLiteral("Data Inicial"), .Dicionario = QStringLiteral("DICDATACX")});
  ADP.AddParam({.Nome = Latin1(pDataFinal), .Caption = QStringLiteral("Data Final"), .Dicionario = QStringLiteral("DICDATACX")});
  ADP.AddParam({.Nome = Latin1(pQuantidadeDias),
                .Caption = QStringLiteral("Listar Atividades com vencimento nos próximos (dias)"),
                .Dicionario = QStringLiteral("DICINTEIRO4")});
  ADP.AddParam({.Nome = Latin1(pCompetenciaInicial),
                .Caption = QStringLiteral("Competência inicial"),
                .Dicionario = QStringLiteral("DICDATAMESANO")});
  ADP.AddParam({.Nome = Latin1(pCompetenciaFinal),
                .Caption = QStringLiteral("Competência Final"),
                .Dicionario = QStringLiteral("DICDATAMESANO")});
  ADP.AddParam({.Nome = Latin1(pOcorrencia), .Caption = QStringLiteral("Código de Ocorrência"), .Tipo = T::Texto});
  // Only template procedures are offered; the window sets the look-up's condition.
  ADP.AddParam({.Nome = Latin1(pProcedimento),
                .Caption = QStringLiteral("Procedimentos"),
                .Tipo = T::Link,
                .Dicionario = QStringLiteral("KIVOCODIGOPROCEDIMENTO"),
                .LookUp = QStringLiteral("TnKivDCProcedimento")});
  ADP.AddParam({.Nome = Latin1(pDepartamento),
                .Caption = QStringLiteral("Departamentos"),
                .Tipo = T::Link,
                .Dicionario = QStringLiteral("KIVOCODIGODEPARTAMENTO"),
                .LookUp = QStringLiteral("TnKivDCDepartamento")});
  ADP.AddParam({.Nome = Latin1(pCodigoEmpresa), .Dicionario = QStringLiteral("CODIGOEMPRESA")});
  ADP.AddParam({.Nome = Latin1(pCodigoEstab), .Dicionario = QStringLiteral("CODIGOESTAB")});
  // Flows and activities accept several entries, while procedure and department above accept one.
  // This matches the saved configuration, which keeps lists for the former and a single ID for
  // each of the latter.
  ADP.AddParam({.Nome = Latin1(pFluxos),
                .Caption = QStringLiteral("Fluxos"),
                .Tipo = T::LinkMulti,
                .Dicionario = QStringLiteral("KIVOCODIGOFLUXO"),
                .LookUp = QStringLiteral("TnKivDCFluxo")});
  ADP.AddParam({.Nome = Latin1(pAtividades),
                .Caption = QStringLiteral("Atividades"),
                .Tipo = T::LinkMulti,
                .Dicionario = QStringLiteral("KIVOCODIGOATIVIDADE"),
                .LookUp = QStringLiteral("TnKivDCAtividade")});
  ADP.AddParam({.Nome = Latin1(pCodigoUsuario),
                .Caption = QStringLiteral("Responsáveis"),
                .Tipo = T::CheckList,
                .Dicionario = QStringLiteral("CODIGOUSUARIO")});
  // The default "0;1" ticks Pendente and Em Atraso, so concluded activities are left out until the
  // user asks for them.
  ADP.AddParam({.Nome = Latin1(pSituacao),
                .Caption = QStringLiteral("Status"),
                .Tipo = T::CheckList,
                .Opcoes = QStringLiteral("Pendente=0;Em Atraso=1;Concluída no Prazo=2;Concluída Fora do Prazo=3"),
                .Padrao = QStringLiteral("0;1")});
  ADP.AddParam({.Nome = Latin1(pSomenteAtividadesReabertas),
                .Caption = QStringLiteral("Somente Atividades Reabertas"),
                .Dicionario = simNao,
                .Padrao = QStringLiteral("0"),
                .Obrigatorio = true});
  // The options are built by TnKivUtilitariosAgenda, so a new status is added there and not here.
  // No default is given, unlike for pSituacao.
  ADP.AddParam({.Nome = Latin1(pStatusAtendimento),
                .Caption = QStringLiteral("Situação Atendimento"),
                .Tipo = T::CheckList,
                .Dicionario = QStringLiteral("KIVOSTATUSATEND"),
                .Opcoes = TnKivUtilitariosAgenda::GetOpcoesVextaStatusAtend(),
                .Separador = QStringLiteral("Vexta")});
  // Hidden from the user and 0 by default, so the restriction applies only when code sets the
  // parameter by its name.
  ADP.AddParam({.Nome = Latin1(pSomenteChamadosNaoLidos),
                .Caption = QStringLiteral("Somente Chamados Não Lidos"),
                .Dicionario = simNao,
                .Padrao = QStringLiteral("0"),
                .Obrigatorio = true,
                .Visivel = false});
}

// Field names are in mixed case here and in upper case in kColunasPadrao; they agree only when
// letter case is disregarded. Competencia holds a full date of which the format shows just month
// and year. VenceEm is text, so it needs the sort key set below.
std::unique_ptr<TnClientDataSet> CriarDataSetGrid() {
  using F = TnFieldType;
  auto ds = TnClientDataSet::Novo(
      {{.Nome = "Selecionado", .Tipo = F::ftBoolean, .Titulo = " ", .Largura = 5},
       {.Nome = "Id", .Tipo = F::ftLargeint},
       {.Nome = "Atividade", .Tipo = F::ftString, .Tamanho = 100},
       {.Nome = "Fluxo", .Tipo = F::ftString, .Tamanho = 100},
       {.Nome = "CodigoEmpresa", .Tipo = F::ftInteger, .Titulo = "Empresa"},
       {.Nome = "CodigoEstab", .Tipo = F::ftInteger, .Titulo = "Filial"},
       {.Nome = "RazaoSocial", .Tipo = F::ftString, .Tamanho = 100, .Titulo = "Razão Social"},
       {.Nome = "Colaboradores", .Tipo = F::ftString, .Tamanho = 4000},
       {.Nome = "VencInterno", .Tipo = F::ftDate, .Titulo = "Venc. Interno"},
       {.Nome = "VencLegal", .Tipo = F::ftDate, .Titulo = "Venc. Legal"},
       {.Nome = "Competencia", .Tipo = F::ftDate, .Titulo = "Competência", .Largura = 10, .Formato = "MM/yyyy"},
       {.Nome = "Status", .Tipo = F::ftString, .Tamanho = 20},
       {.Nome = "VenceEm", .Tipo = F::ftString, .Tamanho = 50, .Titulo = "Vence Em (dias)"},
       {.Nome = "TempoEstimado", .Tipo = F::ftString, .Tamanho = 20, .Titulo = "Tempo Estimado/Hora Conclusão", .Visivel = false},
       {.Nome = "ClassifOcorrencia", .Tipo = F::ftString, .Tamanho = 30, .Titulo = "Classificação"},
       {.Nome = "ConcluidoPor", .Tipo = F::ftString, .Tamanho = 50, .Titulo = "Concluído Por"},
       {.Nome = "ASSUNTO", .Tipo = F::ftString, .Tamanho = 250, .Titulo = "Assunto"},
       {.Nome = "Informacoes", .Tipo = F::ftString, .Tamanho = 4000, .Titulo = "Informações"},
       {.Nome = "Movimentar", .Tipo = F::ftLargeint, .Titulo = "Ações", .Largura = 10},
       {.Nome = "Quantidade", .Tipo = F::ftInteger},
       {.Nome = "Procedimento", .Tipo = F::ftString, .Tamanho = 50},
       {.Nome = "Departamento", .Tipo = F::ftString, .Tamanho = 100},
       {.Nome = "MinutosEstimados", .Tipo = F::ftInteger, .Visivel = false},
       {.Nome = "Ambito", .Tipo = F::ftString, .Tamanho = 100},
       {.Nome = "PeriodoConclusaoNoPrazo", .Tipo = F::ftString, .Tamanho = 20},
       {.Nome = "StatusAtend", .Tipo = F::ftInteger, .Titulo = "Situação Atendimento"},
       {.Nome = "NroChamado", .Tipo = F::ftString, .Tamanho = 255, .Titulo = "Número Atendimento", .Visivel = false},
       {.Nome = "BaixaAutomatica", .Tipo = F::ftString, .Tamanho = 20, .Titulo = "Tipo de Conclusão"},
       {.Nome = "StatusDocumentos", .Tipo = F::ftLargeint, .Titulo = "Documento Plom"},
       {.Nome = "AutorAbertura", .Tipo = F::ftString, .Tamanho = 50, .Titulo = "Autor Abertura"},
       {.Nome = "DataAbertura", .Tipo = F::ftDateTime, .Titulo = "Data Abertura"},
       {.Nome = "Origem", .Tipo = F::ftString, .Tamanho = 20},
       {.Nome = "UsuarioVexta", .Tipo = F::ftString, .Tamanho = 150, .Titulo = "Usuário"}},
      QStringLiteral("ID"));
  // "Vence Em" sorts by its days: overdue ones first (most late first), today, then the days ahead; concluded
  // occurrences (no text) last.
  ds->FieldByName(QStringLiteral("VenceEm")).ChaveOrdenacao = [](const QVariant& AValor) -> QVariant {
    // Sorted as plain text, "12" would come before "5". The key reads the leading number instead:
    // a text starting with 5 and containing "atrasado" gives -5, "Hoje" gives 0, one starting with
    // 12 gives 12, and an empty text gives the largest int, behind any day count.
    const QString t = AValor.toString().trimmed();
    if (t.isEmpty()) return std::numeric_limits<int>::max();
    if (t.compare(QStringLiteral("Hoje"), Qt::CaseInsensitive) == 0) return 0;
    // The number has to be the first word, followed by a space. If that word is not a number,
    // toInt gives 0 and the row sorts together with today's.
    const int dias = t.section(u' ', 0, 0).toInt();
    // This test is case-sensitive, unlike the one for "Hoje": the text must carry "atrasado" in
    // lower case, or a late item would sort among the future ones.
    return t.contains(QStringLiteral("atrasado")) ? -dias : dias;
  };
  return ds;
}

// Hiding everything first makes the result independent of the view's earlier state, so the same
// call also resets a layout the user has changed.
void DefinirColunasDefault(InKivViewGridPadrao& AView) {
  AView.SetVisibleAllColumns(false);
  const QStringList colunas = QString::fromLatin1(kColunasPadrao).split(u';');
  // The index in kColunasPadrao is also the position in the grid: SELECIONADO goes to 0, ID to 1
  // and MOVIMENTAR, the last, to 10. Inserting a name in the constant shifts the ones after it.
  for (int i = 0; i < colunas.size(); ++i) {
    AView.SetVisibleColumn(colunas[i], true);
    AView.SetColumnPosition(colunas[i], i);
  }
}

}  // namespace NkivAgendaParametros
