/*
 * Runs the dialog that moves one occurrence and supplies the checks on occurrence codes typed by
 * the user. The data comes from the caller or from a code asked for in FormMenu; DepoisConfigurar
 * then binds a view model to it, and that view model fills the header, parameters and attachment
 * list through the view methods here. Parameter changes and the final run travel back to it
 * through FVinculo. Attachments live in FCdsArquivos, whose current record decides which buttons
 * are enabled. The binding, the window and the grid links must be undone before the data sets they
 * show are destroyed.
 */
#include "occurrences/nKivDPMovimentarOcorrencia_U.h"

#include "agenda/nKivUtilitariosMovimentacaoAtividades_U.h"
#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "model/nKivOcorrenciasDAO_U.h"
#include "app/nGerenteGrid_U.h"
#include "app/nProgresso_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivMappers_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilitarios_U.h"
#include "occurrences/nKivMovimentacaoHistoricos_U.h"
#include "occurrences/nKivMovimentarOcorrenciaHeader_U.h"
#include "report/Nutilrelatorio_U.h"

#include <QColor>
#include <algorithm>

using namespace NkivMovimentarOcorrencia;

namespace {

// A namespace-scope object, so the class is registered under its text name while the program's
// static objects are built, with no call needed from elsewhere.
const Nutilform::TnUnidadeClasses gClasses(NkivPkPb::ClassesDaBiblioteca(),
                                           {Nutilform::DefinirClasse<TnKivDPMovimentarOcorrencia>(
                                               QStringLiteral("TnKivDPMovimentarOcorrencia"))});

using Nutiltexto::Utf8;

// Fields of the attachment list.
const QString cObject = QStringLiteral("Object");
// Key of the list: each method that looks for one attachment goes through Locate on this field.
const QString cOrdem = QStringLiteral("Ordem");
const QString cNome = QStringLiteral("Nome");
const QString cTamanho = QStringLiteral("Tamanho");
const QString cDescricao = QStringLiteral("Descricao");
// Novo and Removido choose the row colour; Removido and PermitirRemover choose which attachment
// buttons are enabled. All three are hidden columns, read only by code.
const QString cNovo = QStringLiteral("Novo");
const QString cRemovido = QStringLiteral("Removido");
const QString cPermitirRemover = QStringLiteral("PermitirRemover");
const QString cIdAarquivoVexta = QStringLiteral("IdAarquivoVexta");

// An invalid date becomes empty text, so a header field without a date stays blank. With "MM/yyyy"
// a day in March gives text starting "03/", the day being dropped.
QString Data(const QDateTime& AValor, const QString& AFormato) {
  return AValor.isValid() ? AValor.toString(AFormato) : QString();
}

}  // namespace

// Builds one option per row, the user's full name as the text shown and the user code as the
// value. The code as second index field keeps users with the same name in a steady order. The data
// set gets its former index back on both ways out, but its cursor is not put back, so a caller
// must not count on the current record afterwards.
QList<TnOpcaoParametro> NkivMovimentarOcorrencia::OpcoesResponsaveis(TnClientDataSet& ACds) {
  const QString indice = ACds.IndexFieldNames();
  QList<TnOpcaoParametro> r;
  ACds.SetIndexFieldNames(QStringLiteral("NOMEUSUARIOCOMPL;CODIGOUSUARIO"));
  try {
    for (ACds.First(); !ACds.Eof(); ACds.Next())
      r << TnOpcaoParametro{ACds.FieldByName(QStringLiteral("NOMEUSUARIOCOMPL")).AsString(),
                            ACds.FieldByName(QStringLiteral("CODIGOUSUARIO")).AsString()};
  } catch (...) {
    // The index belongs to the caller's data set, so it is restored before the exception goes on.
    ACds.SetIndexFieldNames(indice);
    throw;
  }
  ACds.SetIndexFieldNames(indice);
  return r;
}

// Turns typed text into ids that exist and that the logged user may move, or raises an exception
// with a message for the user. The checks run in order: the text itself, existence, reach through
// permission groups, then the right over other people's occurrences. One refused id refuses the
// whole request; no partial list is returned. The result is in ascending order without repeats,
// and in single mode it holds exactly one id.
QList<qint64> NkivMovimentarOcorrencia::OcorrenciasInformadas(const QString& ATexto, bool AVarias) {
  const QString texto = ATexto.trimmed();
  QList<qint64> ids;
  if (!AVarias) {
    bool numero = false;
    // The whole text must be one number: "7" passes, while "7, 9", "7a", empty text, "0" and "-7"
    // are refused.
    const qint64 id = texto.toLongLong(&numero);
    if (!numero || id <= 0)
      throw Exception(
          QStringLiteral("Código de ocorrência inválido: \"%1\". Informe o número da ocorrência.").arg(texto));
    ids << id;
  } else {
    if (texto.isEmpty()) throw Exception(QStringLiteral("Informe os códigos das ocorrências."));
    try {
      (void)Nutilinclusao::FilterInterval(QStringLiteral("ID"), texto);
      ids = Nutilinclusao::StrToIntArray(texto);
    } catch (const Exception& e) {
      throw Exception(QStringLiteral("Códigos de ocorrência inválidos: \"%1\". %2").arg(texto, e.Message()));
    }
    // Sorting first is what lets unique drop repeats, since it only compares neighbours: 9, 7, 7
    // becomes 7, 7, 9 and then 7, 9. Without this, a code typed twice would be named twice in the
    // messages below.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  }
  // "Ocorrência 7" / "Ocorrências 7, 9"
  const auto codigos = [](const QList<qint64>& AIds) {
    QStringList r;
    for (const qint64 id : AIds) r << QString::number(id);
    return r.join(QStringLiteral(", "));
  };
  // Returns the ids of the first list that the second lacks, in the order of the first: {7, 9, 12}
  // against {7, 12} gives {9}. The second list is searched by halves, so it must be in ascending
  // order or ids that are present would be reported as absent; the first may be in any order.
  const auto fora = [](const QList<qint64>& ATodos, const QList<qint64>& AAlguns) {
    QList<qint64> r;
    for (const qint64 id : ATodos)
      if (!std::binary_search(AAlguns.cbegin(), AAlguns.cend(), id)) r << id;
    return r;
  };
  // Upper size of each "in" list sent to the database. The same size serves the existence query
  // and the query of responsible users.
  constexpr int kLote = 500;
  QList<qint64> existentes;
  for (const QList<qint64>& lote : TnKivUtilitarios::DividirEmLotes(ids, kLote)) {
    auto ds = Nutildb::ExecutarSQL(QStringLiteral("select ID from KIVOATIVIDADEOCORRENCIAS where ") +
                                   TnKivUtilitarios::SqlIn(QStringLiteral("ID"), lote));
    for (ds->First(); !ds->Eof(); ds->Next()) existentes << ds->Fields(0).AsLargeInt();
  }
  // The query has no "order by" and the lots are joined one after another, so the order is set
  // here before the binary search relies on it.
  std::sort(existentes.begin(), existentes.end());
  if (const QList<qint64> faltam = fora(ids, existentes); !faltam.isEmpty())
    throw Exception(faltam.size() == 1 ? QStringLiteral("Ocorrência %1 não encontrada.").arg(faltam.first())
                                       : QStringLiteral("Ocorrências não encontradas: %1.").arg(codigos(faltam)));
  // the agenda's query only reaches the occurrences of the user's permission groups
  if (const QList<qint64> semAcesso = fora(ids, OcorrenciasDAO().GetIdsAlcancados(ids)); !semAcesso.isEmpty())
    throw Exception(semAcesso.size() == 1
                        ? QStringLiteral("Você não tem acesso à ocorrência %1.").arg(semAcesso.first())
                        : QStringLiteral("Você não tem acesso às ocorrências %1.").arg(codigos(semAcesso)));
  // the agenda's rule: others' occurrences only with the right to move them
  const TnConfiguracaoUsuario& u = ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado();
  // Users with all rights, or with the right to edit others' occurrences, skip this block and its
  // queries.
  if (!u.TodosDireitos && !u.TemDireito(TnDireitoMovimentacao::EditarOcorrenciasDeTerceiros)) {
    // Two lists are gathered from the same rows: occurrences that have somebody responsible, and
    // those where the logged user is one of them. Suppose the user is 3, occurrence 7 has users 3
    // and 5, 9 has only 5, and 12 has nobody. The lists become {7, 9} and {7}, so 9 is refused.
    // Occurrence 12 is in neither list and passes: one without a responsible user is not treated
    // as someone else's.
    QList<qint64> comResponsaveis, minhas;
    for (const QList<qint64>& lote : TnKivUtilitarios::DividirEmLotes(ids, kLote)) {
      auto ds = Nutildb::ExecutarSQL(
          QStringLiteral("select OCORRENCIAID, CODIGOUSUARIO from KIVOOCORRENCIARESP where ") +
          TnKivUtilitarios::SqlIn(QStringLiteral("OCORRENCIAID"), lote));
      for (ds->First(); !ds->Eof(); ds->Next()) {
        comResponsaveis << ds->Fields(0).AsLargeInt();
        if (ds->Fields(1).AsInteger() == u.Codigo) minhas << ds->Fields(0).AsLargeInt();
      }
    }
    std::sort(minhas.begin(), minhas.end());
    std::sort(comResponsaveis.begin(), comResponsaveis.end());
    // An occurrence has one row per responsible user, so without this the message could name the
    // same code several times. The user's own list needs only the sorting, because it is just
    // searched.
    comResponsaveis.erase(std::unique(comResponsaveis.begin(), comResponsaveis.end()), comResponsaveis.end());
    if (const QList<qint64> deOutros = fora(comResponsaveis, minhas); !deOutros.isEmpty())
      throw Exception(
          AVarias ? QStringLiteral("Você não tem permissão para editar atividades de terceiros (ocorrências %1).")
                        .arg(codigos(deOutros))
                  : QStringLiteral("Você não tem permissão para editar atividades de terceiros."));
  }
  return ids;
}

// Opens the dialog from a menu. Data already set by the caller is used as it is and nothing is
// asked. Otherwise the code is asked for, and cancelling returns null without opening anything; a
// bad, unknown or forbidden code raises before any window exists.
QWidget* TnKivDPMovimentarOcorrencia::FormMenu(QWidget* AParent) {
  if (!FDados) {
    QString texto;
    if (!Ndialogs::nInputQuery(QStringLiteral("Movimentar Ocorrência"), QStringLiteral("Código da ocorrência:"), texto))
      return nullptr;
    const qint64 id = NkivMovimentarOcorrencia::OcorrenciasInformadas(texto, false).first();
    auto dados = OcorrenciasDAO().GetMovimentacaoOcorrenciaDados(id);
    if (!dados || !dados->CdsOcorrencia || dados->CdsOcorrencia->IsEmpty())
      throw Exception(QStringLiteral("Ocorrência %1 não encontrada.").arg(id));
    // FDadosMenu owns the data loaded here and FDados only points into it, so the owner must stay
    // alive while the view model works. FDados is set last, after the checks, so a failed attempt
    // leaves it null and the next call asks again.
    FDadosMenu = std::move(dados);
    FDados = FDadosMenu.get();
  }
  return TnDMPowerParamTab::FormMenu(AParent);
}

// Declares the parameters, the two data sets and their grids, but loads no occurrence data. That
// waits for DepoisConfigurar, because FDados may still be set after construction.
TnKivDPMovimentarOcorrencia::TnKivDPMovimentarOcorrencia()
    : FCdsArquivos(std::make_unique<TnClientDataSet>()),
      FCdsPesquisas(std::make_unique<TnClientDataSet>()),
      FHistoricos(std::make_unique<TnKivMovimentacaoHistoricos>()) {
  SetCaption(QStringLiteral("Movimentar Ocorrência"));
  SetCaptionTabParametros(Utf8(TabMovimentar));
  CriarTab(Utf8(TabHistorico));

  // Options written as "text=value" pairs separated by semicolons: choosing "Concluído no Prazo"
  // gives the value 1.
  const QString statusForcado = QStringLiteral("Padrão=0;Concluído no Prazo=1;Concluído Fora do Prazo=2");
  AddParam({.Nome = pReabrirAtividade,
            .Caption = QStringLiteral("Reabrir Atividade"),
            .Tipo = TnTipoParametro::SimNao,
            .Padrao = QStringLiteral("0")});
  AddParam({.Nome = pConcluirAtividade,
            .Caption = QStringLiteral("Concluir Atividade"),
            .Tipo = TnTipoParametro::SimNao,
            .Padrao = QStringLiteral("0"),
            .Obrigatorio = true});
  // The ticket's parameters show only for a ticket.
  AddParam({.Nome = pStatusAtendimento,
            .Caption = QStringLiteral("Situação do Atendimento"),
            .Tipo = TnTipoParametro::Combo,
            .Visivel = false});
  AddParam({.Nome = pComplementoStatus,
            .Caption = QStringLiteral("Complemento Status"),
            .Tipo = TnTipoParametro::Texto,
            .Visivel = false});
  AddParam({.Nome = pManutencaoStatus,
            .Caption = QStringLiteral("Manutenção Status"),
            .Tipo = TnTipoParametro::Combo,
            .Opcoes = statusForcado});
  // No options yet: CarregarResponsaveis fills them and MarcarResponsaveis ticks the current ones.
  AddParam({.Nome = pResponsaveis, .Caption = QStringLiteral("Responsáveis"), .Tipo = TnTipoParametro::CheckList});
  AddParam({.Nome = pDataVenctoLegal,
            .Caption = QStringLiteral("Data vencimento legal"),
            .Dicionario = QStringLiteral("DICDATA")});
  AddParam({.Nome = pDataVenctoInterno,
            .Caption = QStringLiteral("Data vencimento interno"),
            .Dicionario = QStringLiteral("DICDATA")});
  AddParam({.Nome = pCheckList, .Caption = QStringLiteral("Checklist"), .Tipo = TnTipoParametro::CheckList});
  AddParam({.Nome = pNotaPrivada,
            .Caption = QStringLiteral("Nota Privada"),
            .Tipo = TnTipoParametro::SimNao,
            .Padrao = QStringLiteral("0"),
            .Visivel = false});
  AddParam({.Nome = pNotas, .Caption = QStringLiteral("Notas"), .Tipo = TnTipoParametro::Memo});
  AddParam({.Nome = pArquivos, .Caption = QStringLiteral("Arquivos"), .Tipo = TnTipoParametro::Grid});

  using F = TnFieldType;
  // Only the name, size and description are shown. The hidden fields carry the row's key and
  // state, so colours and buttons can be worked out from the record alone.
  FCdsArquivos->Definir({{.Nome = cObject, .Tipo = F::ftInteger, .Visivel = false},
                         {.Nome = cOrdem, .Tipo = F::ftInteger, .Visivel = false},
                         {.Nome = cNome, .Tipo = F::ftString, .Tamanho = 255, .Largura = 35},
                         {.Nome = cTamanho, .Tipo = F::ftString, .Tamanho = 20},
                         {.Nome = cDescricao, .Tipo = F::ftString, .Tamanho = 150, .Titulo = "Descrição"},
                         {.Nome = cNovo, .Tipo = F::ftBoolean, .Visivel = false},
                         {.Nome = cRemovido, .Tipo = F::ftBoolean, .Visivel = false},
                         {.Nome = cPermitirRemover, .Tipo = F::ftBoolean, .Visivel = false},
                         {.Nome = cIdAarquivoVexta, .Tipo = F::ftString, .Tamanho = 50, .Visivel = false}},
                        cOrdem);
  FCdsPesquisas->Definir({{.Nome = "CodigoPesquisa", .Tipo = F::ftInteger, .Visivel = false},
                          {.Nome = "Nome", .Tipo = F::ftString, .Tamanho = 100, .Titulo = "Pesquisa"},
                          {.Nome = "Concluido", .Tipo = F::ftString, .Tamanho = 15, .Titulo = "Concluído?"}});

  FGradeArquivos = std::make_unique<TnGerentecxGrid>(FCdsArquivos.get());
  TnGerentecxGrid& g = *FGradeArquivos;
  g.SetGridReadOnly(true);
  g.SetPodeOrdenarCampos(false);
  g.SetMostrarOcultarAgrupamento(false);
  // The positions are looked up once, here, because the colour function runs for each painted row.
  // That function reads by bookmark and position, as the row being painted is often not the
  // current record.
  const int novo = FCdsArquivos->FieldByName(cNovo).Index();
  const int removido = FCdsArquivos->FieldByName(cRemovido).Index();
  g.SetCoresLinha({}, [this, novo, removido](TnBookmark ALinha) {
    // Removal is tested first, so an attachment that is both new and marked as removed shows red,
    // not blue. A row with neither mark gets an invalid colour, which leaves the grid's own.
    if (FCdsArquivos->ValorLinha(ALinha, removido).toBool()) return QColor(Qt::red);
    if (FCdsArquivos->ValorLinha(ALinha, novo).toBool()) return QColor(Qt::blue);
    return QColor();
  });
  for (const auto& [campo, largura] : {std::pair{cNome, 250}, std::pair{cTamanho, 100}, std::pair{cDescricao, 330}})
    if (TnGerenteColuna* c = g.GetColuna(campo)) c->SetLargura(largura);
  Param(pArquivos).SetGerenteGrid(FGradeArquivos.get());
  // a row chosen in the grid (or reached by code) sets what the attachment buttons offer
  QObject::connect(FCdsArquivos.get(), &TnClientDataSet::CursorMovido, FCdsArquivos.get(),
                   [this] { AtualizarBotoesArquivos(); });

  FGradePesquisas = std::make_unique<TnGerentecxGrid>(FCdsPesquisas.get());
  FGradePesquisas->SetGridReadOnly(true);
  FGradePesquisas->SetMostrarOcultarAgrupamento(false);
  if (TnGerenteColuna* c = FGradePesquisas->GetColuna(QStringLiteral("Nome"))) c->SetLargura(450);
}

TnKivDPMovimentarOcorrencia::~TnKivDPMovimentarOcorrencia() {
  // The window and the grid parameter show the attachment list: they go before it.
  FVinculo.Desvincular();
  // The members are destroyed as soon as this body ends, before the base class. Anything in the
  // base that still pointed to the list or its grid would then point to freed memory, which is why
  // the window goes now and the parameter's two links are cleared by hand.
  DestruirForm();
  if (TnParam* grade = EdFindFieldControl(pArquivos)) {
    grade->SetModelo(nullptr);
    grade->SetGerenteGrid(nullptr);
  }
}

// The cast holds because DepoisConfigurar binds no other kind of view model. The result can be
// null while nothing is bound, so callers test it.
TnKivMovimentarOcorrenciaViewModel* TnKivDPMovimentarOcorrencia::ViewModel() const {
  return static_cast<TnKivMovimentarOcorrenciaViewModel*>(FVinculo.ViewModel());
}

// Without a bound view model the answer is false, the same as for a window that was not confirmed.
bool TnKivDPMovimentarOcorrencia::FOk() const { return ViewModel() && ViewModel()->FOk(); }

// Runs once the parameters are ready: it links the list to its parameter, creates the buttons and
// then binds the view model, handing it FDados in the callback. The model and buttons come first
// so that attachments added during the binding already have somewhere to show.
void TnKivDPMovimentarOcorrencia::DepoisConfigurar() {
  TnDMPowerParamTab::DepoisConfigurar();
  Param(pArquivos).SetModelo(FCdsArquivos->ItemModel());
  CriarBotoesArquivos();
  FVinculo.Vincular(*this, std::make_unique<TnKivMovimentarOcorrenciaViewModel>(*this),
                    [this](TnKivViewModelPadrao& AViewModel) {
                      static_cast<TnKivMovimentarOcorrenciaViewModel&>(AViewModel).SetDados(FDados);
                    });
  // AddArquivoNaLista leaves the cursor on the record it has just added. Going back to the first
  // makes the buttons match the row the user sees first.
  if (!FCdsArquivos->IsEmpty()) FCdsArquivos->First();
  AtualizarBotoesArquivos();
}

// The base class handles the change before the view model hears of it.
void TnKivDPMovimentarOcorrencia::npqPowerParamParamChange(TnParam& AParam) {
  TnDMPowerParamTab::npqPowerParamParamChange(AParam);
  FVinculo.NotifChange(AParam);
}

// The view model is notified after the base class has run. If the base raises, that notification
// does not happen.
void TnKivDPMovimentarOcorrencia::Executar() {
  // run without a window too: the view model must be in place
  Configurar();
  TnDMPowerParamTab::Executar();
  FVinculo.NotifExecutar();
}

// ---- attachment buttons ------------------------------------------------------------------------------------------

void TnKivDPMovimentarOcorrencia::CriarBotoesArquivos() {
  // The four buttons are created together, so the first one being set is enough to know they all
  // exist; a second configuration does not duplicate them.
  if (FToolButtonAddArquivo) return;
  // Creates one button tied to a view model method. The view model is fetched at each click
  // instead of being kept, so a click with nothing bound does no action and no old pointer is
  // used. The buttons are refreshed after the action, since it may have changed the current record
  // without moving the cursor.
  const auto botao = [this](const char* ACaption, const char* AImagem, const char* AAtalho,
                            void (TnKivMovimentarOcorrenciaViewModel::*AAcao)()) {
    TnToolButton& b = CriarToolButton(Utf8(ACaption), Utf8(ACaption), Utf8(AImagem), Utf8(AAtalho), [this, AAcao] {
      if (TnKivMovimentarOcorrenciaViewModel* vm = ViewModel()) (vm->*AAcao)();
      AtualizarBotoesArquivos();
    });
    // Starts disabled; AtualizarBotoesArquivos enables what applies once there is a list to look
    // at.
    b.SetHabilitado(false);
    return &b;
  };
  FToolButtonAddArquivo =
      botao(BotaoAnexar, "235", "Ctrl+Alt+A", &TnKivMovimentarOcorrenciaViewModel::NotifAddArquivo);
  FToolButtonRemoverArquivo =
      botao(BotaoRemover, "6", "Ctrl+Alt+R", &TnKivMovimentarOcorrenciaViewModel::NotifRemoverArquivo);
  FToolButtonReverterRemocaoArquivo =
      botao(BotaoDesfazer, "63", "Ctrl+Alt+D", &TnKivMovimentarOcorrenciaViewModel::NotifReverterExclusaoArquivo);
  FToolButtonSalvarArquivo =
      botao(BotaoSalvar, "131", "Ctrl+Alt+L", &TnKivMovimentarOcorrenciaViewModel::NotifSalvarArquivo);
}

// Works from the current record, so it must be called after each change to the list or the cursor.
// Adding is always offered; saving needs a row; removing needs PermitirRemover, and undoing needs
// Removido. The test for an empty list comes first in each condition so that no field is read
// without a record. Before the buttons exist it does nothing, which lets the list be filled early.
void TnKivDPMovimentarOcorrencia::AtualizarBotoesArquivos() {
  if (!FToolButtonAddArquivo) return;
  TnClientDataSet& a = *FCdsArquivos;
  const bool vazio = a.IsEmpty();
  FToolButtonAddArquivo->SetHabilitado(true);
  FToolButtonSalvarArquivo->SetHabilitado(!vazio);
  FToolButtonRemoverArquivo->SetHabilitado(!vazio && a.FieldByName(cPermitirRemover).AsBoolean());
  FToolButtonReverterRemocaoArquivo->SetHabilitado(!vazio && a.FieldByName(cRemovido).AsBoolean());
}

// Makes the attachment with this order number current, so that the button actions apply to it;
// false means no row has that number.
bool TnKivDPMovimentarOcorrencia::SelecionarArquivo(int AOrdem) {
  const bool achou = FCdsArquivos->Locate(cOrdem, {AOrdem});
  AtualizarBotoesArquivos();
  return achou;
}

// ---- InKivArquivosView -------------------------------------------------------------------------------------------

void TnKivDPMovimentarOcorrencia::AddArquivoNaLista(const TnKivArquivo& AArq, bool AEhNovo) {
  TnClientDataSet& a = *FCdsArquivos;
  a.Append();
  // the order number finds the record again: it is unique and never reused
  a.FieldByName(cObject).SetAsInteger(AArq.Ordem);
  a.FieldByName(cNome).SetAsString(AArq.Nome);
  a.FieldByName(cTamanho).SetAsString(AArq.Tamanho);
  a.FieldByName(cDescricao).SetAsString(AArq.Descricao);
  a.FieldByName(cNovo).SetAsBoolean(AEhNovo);
  a.FieldByName(cRemovido).SetAsBoolean(false);
  a.FieldByName(cPermitirRemover).SetAsBoolean(AArq.PermitirRemover);
  a.FieldByName(cOrdem).SetAsInteger(AArq.Ordem);
  a.FieldByName(cIdAarquivoVexta).SetAsString(AArq.IdAarquivoVexta);
  a.Post();
  AtualizarBotoesArquivos();
}

// Takes the row out of the list altogether. Marking for removal is different: AtualizarArquivo
// sets Removido and the row stays, in red, where it can still be undone. An unknown number is
// ignored.
void TnKivDPMovimentarOcorrencia::RemoverArquivoPorOrdem(int AOrdem) {
  if (FCdsArquivos->Locate(cOrdem, {AOrdem})) FCdsArquivos->Delete();
  AtualizarBotoesArquivos();
}

// Copies the attachment's present state to its row, or does nothing if the row is gone. Name, size
// and Novo are left alone, so a new attachment whose removal is undone turns from red back to
// blue.
void TnKivDPMovimentarOcorrencia::AtualizarArquivo(const TnKivArquivo& AArquivo) {
  TnClientDataSet& a = *FCdsArquivos;
  if (!a.Locate(cOrdem, {AArquivo.Ordem})) return;
  a.Edit();
  a.FieldByName(cRemovido).SetAsBoolean(AArquivo.Remover);
  a.FieldByName(cDescricao).SetAsString(AArquivo.Descricao);
  a.FieldByName(cOrdem).SetAsInteger(AArquivo.Ordem);
  a.FieldByName(cPermitirRemover).SetAsBoolean(AArquivo.PermitirRemover);
  a.Post();
  AtualizarBotoesArquivos();
}

// Gives the order number stored in the current record, or -1 for an empty list, where there is no
// record to read.
int TnKivDPMovimentarOcorrencia::GetObjectArquivoSelecionado() {
  if (FCdsArquivos->IsEmpty()) return -1;
  return FCdsArquivos->FieldByName(cObject).AsInteger();
}

// ---- InKivMovimentarOcorrenciaView -------------------------------------------------------------------------------

TnAcaoProgresso TnKivDPMovimentarOcorrencia::GetAcaoProgresso() {
  // The function returned keeps a pointer to this object and must not be called after it is
  // destroyed. The job runs at once, on the caller's thread, and its exceptions reach the caller.
  return [this](const QString& ADescricao, const std::function<void()>& AProc) {
    // The frame goes away with the job, also when it raises; without a window the job just runs.
    const std::unique_ptr<InProgresso> progresso = CriarProgressoForm();
    if (progresso) progresso->Texto(ADescricao);
    AProc();
  };
}

// The argument decides only whether the header shows the notice; the tab and its list are set up
// in both cases. Checking for the tab allows repeated calls, each of which just reloads the list.
void TnKivDPMovimentarOcorrencia::AtivarBaixaAutomatica(bool AExibirAviso) {
  if (AExibirAviso) Header().SetBaixaAutomatica(true);
  if (!Tabs().contains(Utf8(TabBaixasAutomaticas))) CriarTab(Utf8(TabBaixasAutomaticas));
  CarregarPesquisas();
}

void TnKivDPMovimentarOcorrencia::CarregarPesquisas() {
  TnClientDataSet& p = *FCdsPesquisas;
  // Emptied before the early return, so that without an occurrence id no surveys from an earlier
  // load remain, and a reload does not repeat rows.
  p.Esvaziar();
  if (!FDados || !FDados->MapOcorrencias || !FDados->MapOcorrencias->Id) return;
  const qint64 id = FDados->MapOcorrencias->Id->AsLargeInt();
  TnKivUtilitarios::ExecSql(
      QStringLiteral("select p.codigopesquisa, p.nome, op.concluido from kivoocorrenciapesquisa op "
                     "join pesquisa p on p.codigopesquisa=op.codigopesquisa where op.codkatividadeocorrencia=") +
          Nutil::ValorParaSQL(id, TnFieldType::ftLargeint),
      [&p](TnClientDataSet& ACds) {
        p.Append();
        p.FieldByName(QStringLiteral("CodigoPesquisa")).SetAsInteger(ACds.FieldByName(QStringLiteral("codigopesquisa")).AsInteger());
        p.FieldByName(QStringLiteral("Nome")).SetAsString(ACds.FieldByName(QStringLiteral("nome")).AsString());
        const TnField& concluido = ACds.FieldByName(QStringLiteral("concluido"));
        // Only "1", ignoring spaces around it, counts as concluded. Null, "0" or any other text
        // shows "Não".
        p.FieldByName(QStringLiteral("Concluido"))
            .SetAsString(!concluido.IsNull() && concluido.AsString().trimmed() == QStringLiteral("1")
                             ? QStringLiteral("Sim")
                             : QStringLiteral("Não"));
        p.Post();
      });
  if (!p.IsEmpty()) p.First();
}

// Fills the checklist with the item's name as text and its id as value. An item 12 named "A=B" and
// already checked gives the option "A=B" with value "12", and "12" among the ticked ones. An empty
// checklist hides the parameter.
void TnKivDPMovimentarOcorrencia::CarregarChecklist(const std::vector<TnKivCheckListItem>& AItens) {
  TnParam& p = Param(pCheckList);
  if (AItens.empty()) {
    p.SetVisivel(false);
    return;
  }
  // Options built whole: a name holding "=" or ";" keeps its own id.
  QList<TnOpcaoParametro> opcoes;
  QStringList marcados;
  for (const TnKivCheckListItem& i : AItens) {
    opcoes << TnOpcaoParametro{i.Nome.trimmed(), QString::number(i.Id)};
    if (i.Checked) marcados << QString::number(i.Id);
  }
  p.SetOpcoes(opcoes);
  // The ticks refer to option values, so the options are set first. Nothing is notified, as
  // loading is not a change made by the user.
  p.SetValoresMarcados(marcados, TnNotificacao::Nunca);
}

void TnKivDPMovimentarOcorrencia::CarregarHistoricos(TnKivMovimentacaoOcorrenciaDados& ADados) {
  // Both the data set and its mapper are needed to build the records; lacking either, the history
  // is left as it was.
  if (!ADados.CdsHistorico || !ADados.MapHistoricos) return;
  FHistoricos->AddHistoricos(TnKivUtilitariosMovimentacaoAtividades::CriarRecHistoricos(ADados));
}

// Replaces the options and clears the ticks without notifying. MarcarResponsaveis therefore has to
// come after it, or its ticks would be lost.
void TnKivDPMovimentarOcorrencia::CarregarResponsaveis(TnClientDataSet& ACds) {
  TnParam& p = Param(pResponsaveis);
  p.SetOpcoes(OpcoesResponsaveis(ACds));
  p.Clear(TnNotificacao::Nunca);
}

void TnKivDPMovimentarOcorrencia::ConfigStatusAtendimento(const QStringList& ANomesValores) {
  QList<TnOpcaoParametro> opcoes;
  for (const QString& o : ANomesValores) {
    // Splits at the last "=", so a name may contain that sign: "A=B=3" gives the name "A=B" and
    // the value "3". Text without "=" serves as both name and value.
    const qsizetype igual = o.lastIndexOf(u'=');
    opcoes << (igual < 0 ? TnOpcaoParametro{o, o} : TnOpcaoParametro{o.left(igual), o.mid(igual + 1)});
  }
  Param(pStatusAtendimento).SetOpcoes(opcoes);
}

// Ticks by user code, the same field OpcoesResponsaveis uses as the option value; that match is
// what makes the ticks land on the right names.
void TnKivDPMovimentarOcorrencia::MarcarResponsaveis(TnClientDataSet& ACds) {
  QStringList codigos;
  for (ACds.First(); !ACds.Eof(); ACds.Next()) codigos << ACds.FieldByName(QStringLiteral("CODIGOUSUARIO")).AsString();
  Param(pResponsaveis).SetValoresMarcados(codigos, TnNotificacao::Nunca);
}

// The header is created on first use, so the setters below work in any order and before a window
// exists.
TnKivMovimentarOcorrenciaHeader& TnKivDPMovimentarOcorrencia::Header() {
  if (!FCabecalho) FCabecalho = std::make_unique<TnKivMovimentarOcorrenciaHeader>();
  return *FCabecalho;
}

void TnKivDPMovimentarOcorrencia::InitHeader() { Header().InitHeader(); }
void TnKivDPMovimentarOcorrencia::SetHeaderAssunto(const QString& AValor) { Header().SetAssunto(AValor); }
void TnKivDPMovimentarOcorrencia::SetHeaderAtividade(const QString& AValor) { Header().SetAtividade(AValor); }
void TnKivDPMovimentarOcorrencia::SetHeaderColaboradores(const QString& AValor) { Header().SetColaboradores(AValor); }
void TnKivDPMovimentarOcorrencia::SetHeaderCompetencia(const QDateTime& AValor) {
  Header().SetCompetencia(Data(AValor, QStringLiteral("MM/yyyy")));
}
void TnKivDPMovimentarOcorrencia::SetHeaderConcluidoPor(const QString& AValor) { Header().SetConcluidoPor(AValor); }
void TnKivDPMovimentarOcorrencia::SetHeaderDataAbertura(const QString& AValor) { Header().SetDataAbertura(AValor); }
void TnKivDPMovimentarOcorrencia::SetHeaderFluxo(const QString& AValor) { Header().SetFluxo(AValor); }
void TnKivDPMovimentarOcorrencia::SetHeaderHoraConclusao(const QString& AValor) { Header().SetHoraConclusao(AValor); }
void TnKivDPMovimentarOcorrencia::SetHeaderInformacoes(const QString& AValor) { Header().SetInformacoes(AValor); }
void TnKivDPMovimentarOcorrencia::SetHeaderNumeroChamado(const QString& AValor) { Header().SetNumeroChamado(AValor); }
void TnKivDPMovimentarOcorrencia::SetHeaderRazaoSocial(const QString& AValor) { Header().SetRazaoSocial(AValor); }
void TnKivDPMovimentarOcorrencia::SetHeaderStatus(const QString& AValor) { Header().SetStatus(AValor); }
void TnKivDPMovimentarOcorrencia::SetHeaderStatusAtend(const QString& AValor) { Header().SetStatusAtend(AValor); }
void TnKivDPMovimentarOcorrencia::SetHeaderTempoEstimado(const QString& AValor) { Header().SetTempoEstimado(AValor); }
void TnKivDPMovimentarOcorrencia::SetHeaderUsuarioAbertura(const QString& AValor) {
  Header().SetUsuarioAbertura(AValor);
}
void TnKivDPMovimentarOcorrencia::SetHeaderVencimentoInterno(const QDateTime& AValor) {
  Header().SetVencimentoInterno(Data(AValor, QStringLiteral("dd/MM/yyyy")));
}
void TnKivDPMovimentarOcorrencia::SetHeaderVencimentoLegal(const QDateTime& AValor) {
  Header().SetVencimentoLegal(Data(AValor, QStringLiteral("dd/MM/yyyy")));
}

// ---- reports -----------------------------------------------------------------------------------------------------

QStringList TnKivDPMovimentarOcorrencia::PegarRelatorios() const {
  return {Utf8(RelatorioMovimentacoes), Utf8(RelatorioAtendimentos)};
}

// Builds the "name=value" list that fills in the report's own parameters, or an empty list for a
// report not offered here. For occurrence 7, both pCodigoOcorrencia and pChamado receive 7, and
// the legal due date goes to both ends of the period. Without data or without that date the
// entries are still present, with nothing after "=".
QStringList TnKivDPMovimentarOcorrencia::PegarParamRelatorios(const QString& ARelatorio) const {
  if (!PegarRelatorios().contains(ARelatorio, Qt::CaseInsensitive)) return {};
  QString id, data;
  // The mapped fields read the current record, so the data set must have one before they are used.
  if (FDados && FDados->CdsOcorrencia && !FDados->CdsOcorrencia->IsEmpty() && FDados->MapOcorrencias) {
    const TnMapperOcorrencias& m = *FDados->MapOcorrencias;
    if (m.Id) id = m.Id->AsString();
    if (m.DATAVENCIMENTOLEGAL && !m.DATAVENCIMENTOLEGAL->IsNull())
      data = m.DATAVENCIMENTOLEGAL->AsDate().toString(QStringLiteral("dd/MM/yyyy"));
  }
  return {QStringLiteral("pCodigoOcorrencia=") + id, QStringLiteral("pDataInicial=") + data,
          QStringLiteral("pCodigoEmpresa="),         QStringLiteral("pCodigoEstab="),
          QStringLiteral("pChamado=") + id,          QStringLiteral("pPesquisar=5"),
          QStringLiteral("pProcedimento="),          QStringLiteral("pFluxo="),
          QStringLiteral("pAtividade="),             QStringLiteral("pDataFinal=") + data};
}

// Returns null when the report is not offered here or is not registered, so the caller must test
// the result, which it then owns. Names match regardless of upper or lower case in the list of
// offered reports.
std::unique_ptr<TnDataModule> TnKivDPMovimentarOcorrencia::AbrirRelatorio(const QString& ARelatorio) const {
  if (!PegarRelatorios().contains(ARelatorio, Qt::CaseInsensitive) || !Nutilrelatorio::Existe(ARelatorio))
    return nullptr;
  return Nutilrelatorio::CriarRelatorio(ARelatorio, PegarParamRelatorios(ARelatorio));
}
