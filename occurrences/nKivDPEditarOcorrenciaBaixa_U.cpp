/*
 * Lets the user change the conclusion, note and checklist marks of one or more occurrences, and
 * holds the answers for the caller to read. Two linked datasets carry the checklists: a master row
 * per occurrence and a detail row per item, of which only the current occurrence's are seen. The
 * caller loads the checklists and picks the single or batch mode, which sets the two switches that
 * decide whether conclusion and note are enabled. OK copies the parameters into plain fields and
 * closes, and each checklist is then rebuilt as JSON from its detail rows.
 */
#include "occurrences/nKivDPEditarOcorrenciaBaixa_U.h"

#include "app/Nutilform_U.h"
#include "app/nGerenteGrid_U.h"
#include "core/nException_U.h"
#include "core/nJson_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivDMClientDataSetHelper_U.h"
#include "model/nKivPkPb_U.h"

#include <QStringList>
#include <nlohmann/json.hpp>

namespace {

const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDPEditarOcorrenciaBaixa>(QStringLiteral("TnKivDPEditarOcorrenciaBaixa"))});

}  // namespace

TnKivDPEditarOcorrenciaBaixa::TnKivDPEditarOcorrenciaBaixa()
    : FMaster(std::make_unique<TnClientDataSet>()), FDetail(std::make_unique<TnClientDataSet>()) {
  SetCaption(QStringLiteral("Editar detalhes da ocorrência"));
  // The three yes/no parameters start at "0", so an OK with the switches untouched reports neither
  // a status change nor a note change.
  AddParam({.Nome = pAlterarConcluir, .Caption = QStringLiteral("Alterar Status"), .Tipo = TnTipoParametro::SimNao,
            .Dicionario = QStringLiteral("DICSIMNAO"), .Padrao = QStringLiteral("0"), .Obrigatorio = true});
  AddParam({.Nome = pConcluirOcorrencia, .Caption = QStringLiteral("Concluir Atividade"),
            .Tipo = TnTipoParametro::SimNao, .Dicionario = QStringLiteral("DICSIMNAO"), .Padrao = QStringLiteral("0"),
            .Obrigatorio = true});
  AddParam({.Nome = pAlterarNota, .Caption = QStringLiteral("Alterar Nota"), .Tipo = TnTipoParametro::SimNao,
            .Dicionario = QStringLiteral("DICSIMNAO"), .Padrao = QStringLiteral("0"), .Obrigatorio = true});
  AddParam({.Nome = pNota, .Caption = QStringLiteral("Nota"), .Tipo = TnTipoParametro::Memo});
  AddParam({.Nome = pItens, .Caption = QStringLiteral("Itens do checklist"), .Tipo = TnTipoParametro::Grid});

  using F = TnFieldType;
  FMaster->Definir({{.Nome = "ID", .Tipo = F::ftLargeint},
                    {.Nome = "DESCRICAO", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Checklist"}},
                   QStringLiteral("ID"));
  // IDCHECKLIST is the item's position and restarts at 0 for each occurrence, so only the pair
  // ID;IDCHECKLIST identifies a row.
  FDetail->Definir({{.Nome = "ID", .Tipo = F::ftLargeint},
                    {.Nome = "CHECKED", .Tipo = F::ftBoolean, .Titulo = "    "},
                    {.Nome = "NOME", .Tipo = F::ftString, .Tamanho = 150, .Titulo = "Nome"},
                    // the item as received, whole (an item's text is never cut)
                    {.Nome = "CHECKLIST", .Tipo = F::ftMemo},
                    {.Nome = "IDCHECKLIST", .Tipo = F::ftInteger}},
                   QStringLiteral("ID;IDCHECKLIST"));
  // Both the item grid and GetChecklist depend on this link: moving FMaster to an occurrence is
  // what selects its items.
  FDetail->SetMasterSource(FMaster.get(), QStringLiteral("ID"), QStringLiteral("ID"));

  FGradeItens = std::make_unique<TnGerentecxGrid>(FDetail.get(), nullptr, QStringLiteral("ConfigDet"));
  FGradeItens->SetGravarCfgGrid(false);
  FGradeItens->SetMostrarOcultarAgrupamento(false);
  // GetChecklist writes the items in the dataset's row order, so a sort by the user could change
  // the order of the list handed back.
  FGradeItens->SetPodeOrdenarCampos(false);
  FGradeItens->SetVisibleColumns(QStringLiteral("CHECKED;NOME"));
  if (TnGerenteColuna* c = FGradeItens->GetColuna(QStringLiteral("NOME"))) {
    c->SetReadOnly(true);
    c->SetLargura(360);
  }
  FGerenciadorSelecionador = std::make_unique<TnKivGerenciadorSelecionador>();
  FGerenciadorSelecionador->Configurar(FGradeItens.get(), FDetail.get(), QStringLiteral("CHECKED"), FMaster.get(),
                                       QStringLiteral("ID"));
  Param(pItens).SetGerenteGrid(FGradeItens.get());
  // The main grid lists the occurrences, while the items grid sits inside the window as the pItens
  // parameter.
  SetDataSetGrid(FMaster.get());
  SetFecharAposExecutar(true);
  // what the user switches and types here goes back to the confirmation on OK, to be written: closing without OK
  // asks before dropping it (the base's default)
}

TnKivDPEditarOcorrenciaBaixa::~TnKivDPEditarOcorrenciaBaixa() {
  // the window goes before the datasets it shows
  DestruirForm();
}

// Only the caption changes: the same parameter is read on OK, so in this mode a true FConcluirOk
// means reopen.
void TnKivDPEditarOcorrenciaBaixa::SetModoLimpar() {
  FModoLimpar = true;
  Param(pConcluirOcorrencia).SetCaption(QStringLiteral("Reabrir"));
}

void TnKivDPEditarOcorrenciaBaixa::DepoisConfigurar() {
  TnDMPowerParamcxGrid::DepoisConfigurar();
  // Clears the answer of an earlier run, so that FOk is true only after Executar has completed.
  FOk = false;
  EdEnabledField(pConcluirOcorrencia, true);
  EdRequiredField(pConcluirOcorrencia, true);
  EdEnabledField(pNota, true);
  EdRequiredField(pNota, false);
}

void TnKivDPEditarOcorrenciaBaixa::ConfigurarCxGrid() {
  TnGerentecxGrid& g = *GetGerenteGrid();
  g.SetGravarCfgGrid(false);
  g.SetMostrarOcultarAgrupamento(false);
  g.SetExibirNavigator(true);
  g.SetVisibleColumns(QStringLiteral("DESCRICAO"));
  if (TnGerenteColuna* c = g.GetColuna(QStringLiteral("DESCRICAO"))) {
    c->SetReadOnly(true);
    c->SetLargura(480);
  }
}

// The master row is posted before the list is looked at, so an occurrence with a blank checklist
// is still listed, with no items. For example, [{"Nome":"A","Checked":true},{"Nome":"B"}] gives
// item 0 ticked and item 1 unticked.
void TnKivDPEditarOcorrenciaBaixa::AddChecklist(qint64 AId, const QString& ANome, const QString& AChecklist) {
  FMaster->Append();
  FMaster->FieldByName(QStringLiteral("ID")).SetAsLargeInt(AId);
  FMaster->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QString::number(AId) + QStringLiteral("    ") + ANome);
  FMaster->Post();
  if (AChecklist.trimmed().isEmpty()) return;
  const Njson::TnJson itens = Njson::Parse(AChecklist);
  if (!itens.is_array()) throw Exception(QStringLiteral("Checklist inválido: era esperada uma lista JSON."));
  int posicao = 0;
  for (const Njson::TnJson& item : itens) {
    FDetail->Append();
    FDetail->FieldByName(QStringLiteral("ID")).SetAsLargeInt(AId);
    FDetail->FieldByName(QStringLiteral("IDCHECKLIST")).SetAsInteger(posicao++);
    // The whole item is kept, not just the two keys shown, so that GetChecklist can give back its
    // other keys unchanged.
    FDetail->FieldByName(QStringLiteral("CHECKLIST")).SetAsString(Njson::Escrever(item, true));
    FDetail->FieldByName(QStringLiteral("NOME")).SetAsString(Njson::LerCaminho(item, QStringLiteral("Nome")));
    const auto marcado = item.find("Checked");
    // Compared as text without regard to case, so both the JSON value true and the string "True"
    // tick the item; a missing key leaves it unticked.
    FDetail->FieldByName(QStringLiteral("CHECKED"))
        .SetAsBoolean(marcado != item.end() && Njson::ValorParaTexto(*marcado).toUpper() == QStringLiteral("TRUE"));
    FDetail->Post();
  }
  FMaster->First();
}

// Both switches are forced on and hidden, so OK hands back the conclusion and the note even if the
// user changed neither.
void TnKivDPEditarOcorrenciaBaixa::SetModoIndividual(bool AConcluir, const QString& ANota) {
  Param(pAlterarConcluir).SetAsBoolean(true);
  Param(pConcluirOcorrencia).SetAsBoolean(AConcluir);
  EdVisibleField(pAlterarConcluir, false);
  EdVisibleField(pAlterarNota, false);
  Param(pAlterarNota).SetAsBoolean(true);
  Param(pNota).SetAsString(ANota);
  AplicarRegra(pAlterarConcluir);
  AplicarRegra(pAlterarNota);
  // the note's switch is hidden here: an empty note is the row's own, not a field left unfilled
  EdRequiredField(pNota, false);
}

void TnKivDPEditarOcorrenciaBaixa::SetModoLote() {
  EdVisibleField(pAlterarConcluir, true);
  EdVisibleField(pAlterarNota, true);
  // Set with TnNotificacao::Nunca, so the rule is applied by hand instead of being left to the
  // change event.
  Param(pAlterarConcluir).SetAsBoolean(false, TnNotificacao::Nunca);
  AplicarRegra(pAlterarConcluir);
  Param(pConcluirOcorrencia).SetAsBoolean(false, TnNotificacao::Nunca);
  Param(pAlterarNota).SetAsBoolean(false, TnNotificacao::Nunca);
  AplicarRegra(pAlterarNota);
  Param(pNota).Clear(TnNotificacao::Nunca);
}

void TnKivDPEditarOcorrenciaBaixa::npqPowerParamParamChange(TnParam& AParam) {
  TnDMPowerParamcxGrid::npqPowerParamParamChange(AParam);
  AplicarRegra(AParam.Nome());
}

// Switching off disables the field and drops the requirement but leaves its value in place, so a
// reader must check the switch before using the value. Other parameter names have no effect.
void TnKivDPEditarOcorrenciaBaixa::AplicarRegra(const QString& AParam) {
  // the conclusion and the note count only when their switch is on
  if (AParam.compare(pAlterarConcluir, Qt::CaseInsensitive) == 0) {
    const bool ligado = Param(pAlterarConcluir).GetAsBoolean();
    EdEnabledField(pConcluirOcorrencia, ligado);
    EdRequiredField(pConcluirOcorrencia, ligado);
  } else if (AParam.compare(pAlterarNota, Qt::CaseInsensitive) == 0) {
    const bool ligado = Param(pAlterarNota).GetAsBoolean();
    EdEnabledField(pNota, ligado);
    EdRequiredField(pNota, ligado);
  }
}

// Moves the cursors of both datasets. An unknown id or an occurrence without items gives "[]", so
// a checklist that came in blank does not come back as blank text.
QString TnKivDPEditarOcorrenciaBaixa::GetChecklist(qint64 AId) {
  FDetail->CheckBrowseMode();
  QStringList itens;
  if (FMaster->Locate(QStringLiteral("ID"), {AId})) {
    // the master link leaves the occurrence's items, in their order
    for (FDetail->First(); !FDetail->Eof(); FDetail->Next()) {
      Njson::TnJson item = Njson::Parse(FDetail->FieldByName(QStringLiteral("CHECKLIST")).AsString());
      // Adds the key when the item had none and turns a textual "True" into a JSON boolean, so the
      // text can differ from what was received even when no mark changed.
      item["Checked"] = FDetail->FieldByName(QStringLiteral("CHECKED")).AsBoolean();
      itens << Njson::Escrever(item, true);
    }
  }
  return u'[' + itens.join(u',') + u']';
}

void TnKivDPEditarOcorrenciaBaixa::Executar() {
  TnDMPowerParamcxGrid::Executar();
  FDetail->CheckBrowseMode();
  // FNotaLigada and FStatus hold the switches, FNotaTexto and FConcluirOk the values they govern.
  FNotaLigada = Param(pAlterarNota).GetAsBoolean();
  FNotaTexto = Param(pNota).GetAsString();
  FStatus = Param(pAlterarConcluir).GetAsBoolean();
  FConcluirOk = Param(pConcluirOcorrencia).GetAsBoolean();
  // Set after everything has been read, so an exception in any step above leaves FOk as it was and
  // the window open.
  FOk = true;
  Fechar();
}
