#pragma once
// "KIVO - Gerador Arquivos Para Comparação" (internal installations only): writes the nine comparison files of the
// structure the database has into the folder the user picks, "_antes" files on the old structure and "_depois"
// files on the new one, replacing files of the same names.
#include "app/nDMPowerParam_U.h"
#include "tools/comparison/nKivGeradorArqComp_U.h"

#include <memory>

class TnKivDPGerarArqsComp : public TnDMPowerParam {
public:
  TnKivDPGerarArqsComp();
  ~TnKivDPGerarArqsComp() override;

  void DataModuleCreate() override;
  void Executar() override;

  TnKivCompEstrutura EstruturaBase() const { return FEstruturaBase; }

protected:
  // The folder must exist.
  void ValidarDado() override;

private:
  std::unique_ptr<TnGeradorAbstrato> CriarGerador();

  QString FPasta;
  TnKivCompEstrutura FEstruturaBase = TnKivCompEstrutura::compAntes;
  std::unique_ptr<TnGeradorColecao> FGeradorColecao;
  std::unique_ptr<InGravadorArquivo> FGravador;
};
