#pragma once
// "Editar detalhes da ocorrência": the small dialog the write-off confirmation opens (F11) for the rows selected in
// its grid. For one occurrence it shows that row's choice and note, the two switches hidden and on; for several it
// starts with both switches off, the conclusion and the note disabled until switched on, so that only what the user
// switches on is applied. The checklist items of each occurrence are ticked in a second grid linked to the grid of
// occurrences. It writes nothing: the caller reads the choices back (FOK, FAlterarStatus, FConcluir, FAlterarNota,
// FNota, GetChecklist) after the window closes.
#include "app/nDMPowerParam_U.h"

#include <QString>
#include <memory>

class TnClientDataSet;
class TnGerentecxGrid;
class TnKivGerenciadorSelecionador;

class TnKivDPEditarOcorrenciaBaixa : public TnDMPowerParamcxGrid {
public:
  static inline const QString pAlterarConcluir = QStringLiteral("pAlterarConcluir");
  static inline const QString pConcluirOcorrencia = QStringLiteral("pConcluirOcorrencia");
  static inline const QString pAlterarNota = QStringLiteral("pAlterarNota");
  static inline const QString pNota = QStringLiteral("pNota");
  static inline const QString pItens = QStringLiteral("pItens");

  TnKivDPEditarOcorrenciaBaixa();
  ~TnKivDPEditarOcorrenciaBaixa() override;

  // Reopen mode: the conclusion reads "Reabrir". Before the window is made.
  void SetModoLimpar();
  // One occurrence and its checklist array (empty: no items).
  void AddChecklist(qint64 AId, const QString& ANome, const QString& AChecklist);
  void SetModoIndividual(bool AConcluir, const QString& ANota);
  void SetModoLote();
  // The occurrence's checklist as the user left it: its items with "Checked" true or false, "[]" without items.
  QString GetChecklist(qint64 AId);

  void Executar() override;

  bool FOK() const { return FOk; }
  bool FAlterarStatus() const { return FStatus; }
  bool FConcluir() const { return FConcluirOk; }
  bool FAlterarNota() const { return FNotaLigada; }
  QString FNota() const { return FNotaTexto; }

  TnClientDataSet& CdsChecklistMaster() const { return *FMaster; }
  TnClientDataSet& CdsChecklistDetail() const { return *FDetail; }
  TnGerentecxGrid& GradeItens() const { return *FGradeItens; }

protected:
  void DepoisConfigurar() override;
  void ConfigurarCxGrid() override;
  void npqPowerParamParamChange(TnParam& AParam) override;

private:
  void AplicarRegra(const QString& AParam);

  std::unique_ptr<TnClientDataSet> FMaster;
  std::unique_ptr<TnClientDataSet> FDetail;
  std::unique_ptr<TnGerentecxGrid> FGradeItens;
  std::unique_ptr<TnKivGerenciadorSelecionador> FGerenciadorSelecionador;
  bool FModoLimpar = false;
  bool FOk = false;
  bool FStatus = false;
  bool FConcluirOk = false;
  bool FNotaLigada = false;
  QString FNotaTexto;
};
