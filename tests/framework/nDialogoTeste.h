/*
 * Builds a parameter dialog whose constructor declares its parameters and whose overrides record
 * what reaches them. Parameter notifications append the parameter's name to public lists, while
 * saving and executing raise counters, so a test can drive the dialog and then read these members.
 * Nothing here clears them, so they accumulate over an instance's life.
 */
#pragma once
// The parameter dialog the dialog tests share: a generation dialog in the module's shape, with one parameter of every
// kind besides.
#include "app/nDMPowerParam_U.h"

#include <QStringList>
#include <functional>

namespace Ndialogoteste {

using TP = TnTipoParametro;

class TnDPTeste : public TnDMPowerParam {
public:
  TnDPTeste() {
    SetCaption(QStringLiteral("Gerar Agenda"));
    AddParam({.Nome = QStringLiteral("pCodigoEmpresa"), .Dicionario = QStringLiteral("CODIGOEMPRESA")});
    AddParam({.Nome = QStringLiteral("pConfiguracao"), .Caption = QStringLiteral("Configurações de empresas"),
              .Tipo = TP::LinkMulti, .Dicionario = QStringLiteral("CODKCONFIGURACAO")});
    AddParam({.Nome = QStringLiteral("pConforme"), .Caption = QStringLiteral("Gerar a partir da data final"),
              .Dicionario = QStringLiteral("DICSIMNAO"), .Padrao = QStringLiteral("1"), .Obrigatorio = true});
    AddParam({.Nome = QStringLiteral("pData"), .Caption = QStringLiteral("Data Limite"),
              .Dicionario = QStringLiteral("DICDATA"), .Obrigatorio = true});
    AddParam({.Nome = QStringLiteral("pOcorrencia"), .Caption = QStringLiteral("Código de Ocorrência"), .Tipo = TP::Texto});
    AddParam({.Nome = QStringLiteral("pDias"), .Caption = QStringLiteral("Dias"), .Dicionario = QStringLiteral("DICINTEIRO4")});
    AddParam({.Nome = QStringLiteral("pCompetencia"), .Caption = QStringLiteral("Competência"),
              .Dicionario = QStringLiteral("DICDATAMESANO")});
    AddParam({.Nome = QStringLiteral("pReabertas"), .Caption = QStringLiteral("Somente Reabertas"), .Tipo = TP::SimNao});
    // Each option pairs a label with a value, and the default lists values: "0;1" names Pendente
    // and Em Atraso and leaves out Concluída no Prazo.
    AddParam({.Nome = QStringLiteral("pSituacao"), .Caption = QStringLiteral("Status"), .Tipo = TP::CheckList,
              .Opcoes = QStringLiteral("Pendente=0;Em Atraso=1;Concluída no Prazo=2"), .Padrao = QStringLiteral("0;1")});
    AddParam({.Nome = QStringLiteral("pNotas"), .Caption = QStringLiteral("Notas"), .Tipo = TP::Memo});
    AddParam({.Nome = QStringLiteral("pItens"), .Caption = QStringLiteral("Itens"), .Tipo = TP::Grid});
    AddParam({.Nome = QStringLiteral("pNaoLidos"), .Caption = QStringLiteral("Somente Não Lidos"), .Tipo = TP::SimNao,
              .Visivel = false});
  }

  QStringList Mudancas, Entradas, Saidas;
  int Execucoes = 0;
  int Gravacoes = 0;
  std::function<void(TnDPTeste&)> Trabalho;  // the dialog's work in Executar

  // The base runs first, so an exception from it leaves Execucoes unchanged. The count rises
  // before Trabalho, so a run whose work throws is still counted.
  void Executar() override {
    TnDMPowerParam::Executar();
    ++Execucoes;
    // Calling an empty std::function throws std::bad_function_call, so a test that sets no work
    // depends on this check.
    if (Trabalho) Trabalho(*this);
  }

protected:
  void npqPowerParamParamChange(TnParam& AParam) override { Mudancas << AParam.Nome(); }
  void npqPowerParamParamEnter(TnParam& AParam) override { Entradas << AParam.Nome(); }
  void npqPowerParamParamExit(TnParam& AParam) override { Saidas << AParam.Nome(); }
  // The base version is not called, so a save request only raises the counter.
  void actGravarExecute() override { ++Gravacoes; }
};

}  // namespace Ndialogoteste
