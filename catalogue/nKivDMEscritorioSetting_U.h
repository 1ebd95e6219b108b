#pragma once
// The office's settings (the one row of KIVOESCRITORIOSETTING, menu Configurações / "Opções e Definições Gerais
// Kivo") and, below it while the help-desk integration is on, the mapping of each help-desk category to the flow and
// to the responsible group of the occurrences made from its tickets (KIVOSETTINGSCATEGFLUXO, KIVOSETTINGSCATEGGRUPO);
// the categories themselves (KIVOVEXTACATEGORIA), fetched from the client portal.
//
// The row is made once, while the table is empty ("Novo" is off afterwards, "Excluir" always); the table holds one
// row, so that of two desktops creating the settings at once the second is refused, told so and shown the row the
// first saved. Switching the
// integration on makes its scope, activity type and notice interval required; a category can be mapped only to a
// flow that has a reviewer, whom the ticket's occurrence needs. The rest of the program keeps the settings in memory
// (TnKivConfiguracaoEscritorioDAO): a save tells it to read them again.
#include "app/nDMClientDataSet_U.h"

class TnKivDMKIVOESCRITORIOSETTING : public TnDMClientDataSet {
public:
  static inline const QString MsgCriadaPorOutroUsuario = QStringLiteral(
      "As opções do escritório foram gravadas por outro usuário enquanto você as preenchia, e o escritório tem uma "
      "só linha de opções: nada do que você digitou foi gravado. A tela mostra agora as opções gravadas; altere-as, "
      "se for o caso.");

  TnKivDMKIVOESCRITORIOSETTING();
  void DepoisConfigurar() override;
  void nClientDataSetNewRecord(TnClientDataSet& ADataSet) override;
  void nClientDataSetAfterOpen(TnClientDataSet& ADataSet) override;
  void nClientDataSetAfterScroll(TnClientDataSet& ADataSet) override;
  void nClientDataSetAfterPost(TnClientDataSet& ADataSet) override;
  void nClientDataSetAfterRefresh(TnClientDataSet& ADataSet) override;
  void nClientDataSetBeforeCancel(TnClientDataSet& ADataSet) override;
  void nDataSetProviderAfterApplyUpdates(TnClientDataSet& ADataSet) override;
  // Whether the row switches the help-desk integration on.
  bool Integrando() const;

private:
  void AplicarRegrasIntegracao();
  void AtualizarBotoes();
  bool FSemLinha = false;  // no row stored: a new one may be started
};

class TnKivDCKIVOESCRITORIOSETTING : public TnDMClientDataSet {
public:
  TnKivDCKIVOESCRITORIOSETTING();
  int PegarTipoObjeto() const override { return 2; }
};

// Category to flow.
class TnKivDMKIVOSETTINGSCATEGFLUXO : public TnDMClientDataSet {
public:
  TnKivDMKIVOSETTINGSCATEGFLUXO();
  QString ChavePrimaria() const override { return QStringLiteral("ESCRITORIOSETTINGID;CODKVEXTACATEGORIA"); }
  QString GetDetailKeys() const override { return QStringLiteral("ESCRITORIOSETTINGID"); }
  // The flow must have a reviewer: "Fluxo <id> não possui revisor/gerente associado" on the flow's field.
  void ValidarDado() override;
};

class TnKivDCKIVOSETTINGSCATEGFLUXO : public TnDMClientDataSet {
public:
  TnKivDCKIVOSETTINGSCATEGFLUXO();
  int PegarTipoObjeto() const override { return 2; }
  QString ChavePrimaria() const override { return QStringLiteral("ESCRITORIOSETTINGID;CODKVEXTACATEGORIA"); }
};

// Category to responsible group.
class TnKivDMKIVOSETTINGSCATEGGRUPO : public TnDMClientDataSet {
public:
  TnKivDMKIVOSETTINGSCATEGGRUPO();
  QString ChavePrimaria() const override { return QStringLiteral("ESCRITORIOSETTINGID;CODKVEXTACATEGORIA"); }
  QString GetDetailKeys() const override { return QStringLiteral("ESCRITORIOSETTINGID"); }
};

class TnKivDCKIVOSETTINGSCATEGGRUPO : public TnDMClientDataSet {
public:
  TnKivDCKIVOSETTINGSCATEGGRUPO();
  int PegarTipoObjeto() const override { return 2; }
  QString ChavePrimaria() const override { return QStringLiteral("ESCRITORIOSETTINGID;CODKVEXTACATEGORIA"); }
};

// The help-desk categories.
class TnKivDMKIVOVEXTACATEGORIA : public TnDMClientDataSet {
public:
  TnKivDMKIVOVEXTACATEGORIA();
  QString ChavePrimaria() const override { return QStringLiteral("CODKVEXTACATEGORIA"); }
};

// Their consultation, with "Obter Categorias do Korvane Ozi" (Ctrl+O): the portal's categories merged into the table
// (a known code takes the new description, none is deleted); shown again only after a fetch that worked.
class TnKivDCKIVOVEXTACATEGORIA : public TnDMClientDataSet {
public:
  static inline const QString CaptionObter = QStringLiteral("Obter Categorias do Korvane Ozi");

  TnKivDCKIVOVEXTACATEGORIA();
  int PegarTipoObjeto() const override { return 2; }
  QString ChavePrimaria() const override { return QStringLiteral("CODKVEXTACATEGORIA"); }
  void DepoisConfigurar() override;
  void ObterCategoriasClick();
};
