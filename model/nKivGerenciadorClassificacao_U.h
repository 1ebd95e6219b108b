#pragma once
// Order columns (flows in a procedure, activities in a flow): TnKivGerenciadorClassificacao keeps the column of one
// client dataset at 1..n without gaps, with a moved row at its wanted place, and hands the whole list of (key, order)
// to a callback. Renumbering writes the final numbers only, and through a registration data module reaches the
// database once, in one transaction; a refusal leaves the stored order and the dataset as they were.
// TnKivGerenciadorClassificacaoMenu adds the six moves as a menu; TnKivGerenciadorClassificacaoDM binds one to a
// registration data module and offers it as the "Classificação" tool button. TnKivUtilGrid sets up a grid manager.
#include "app/nDMClientDataSet_U.h"

#include <QPair>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

class TnGerentecxGrid;

using TnKivParClassif = QPair<qint64, qint64>;  // key, order number
using TnKivListaClassif = QVector<TnKivParClassif>;

class TnKivGerenciadorClassificacao {
public:
  TnKivGerenciadorClassificacao(TnClientDataSet& ACds, QString ANomeCampoKey, QString ANomeCampoClassif);
  virtual ~TnKivGerenciadorClassificacao();
  TnKivGerenciadorClassificacao(const TnKivGerenciadorClassificacao&) = delete;
  TnKivGerenciadorClassificacao& operator=(const TnKivGerenciadorClassificacao&) = delete;

  void LigarAtualizacaoAutomatica() { FIgnorarAjustarCds = false; }
  void DesligarAtualizacaoAutomatica() { FIgnorarAjustarCds = true; }
  bool AtualizacaoAutomatica() const { return !FIgnorarAjustarCds; }

  void MoverAcima();
  void MoverAbaixo();
  void MoverInicio();
  void MoverFim();
  // Asks the position ("Mover posição do registro"); 0, less or no number asks again; cancelling changes nothing.
  void MoverParaPosicao();
  // 1..n in the dataset's current order; switches automatic renumbering on; the callback is not called.
  void Arrumar();
  // Runs AProc with the order field's read-only flag off, restored on every path.
  void ExecutarGerenciandoNomeCampoClassif(const std::function<void()>& AProc);

  std::function<void(const TnKivListaClassif&)> OnDepoisTrocar;
  std::function<void()> BeforePostError;
  void SetDM(TnDMClientDataSet* ADM) { FDM = ADM; }
  TnDMClientDataSet* DM() const { return FDM; }

  // The order algorithm: the pair at AIndice goes to position AW (clamped to 1..n), the others keep their relative
  // order around it.
  static void TrocarClassif(TnKivListaClassif& ALista, int AIndice, int AW);

protected:
  void SetPosicao(qint64 APosicao);

private:
  void AposPost();
  void AposDelete();
  // Renumbers with the row at AIndice moved to AW, or, with AIndice -1, in the order of the current numbers.
  void AjustarCds(int AIndice, qint64 AW, bool AChamarCallback);
  TnKivListaClassif ColetarLista() const;
  void Gravar(const TnKivListaClassif& ALista);

  TnClientDataSet& FCds;
  QString FNomeCampoKey;
  QString FNomeCampoClassif;
  bool FIgnorarAjustarCds = true;
  TnDMClientDataSet* FDM = nullptr;
  TnConexoes FConexoes;
};

struct TnKivItemMenuClassif {
  QString Caption;
  std::function<void()> Acao;
};

class TnKivGerenciadorClassificacaoMenu : public TnKivGerenciadorClassificacao {
public:
  using TnKivGerenciadorClassificacao::TnKivGerenciadorClassificacao;
  // The six moves, in menu order.
  std::vector<TnKivItemMenuClassif> GetPopupMenu();
};

class TnKivGerenciadorClassificacaoDM {
public:
  TnKivGerenciadorClassificacaoDM(TnDMClientDataSet& ADM, QString ANomeCampoKey, QString ANomeCampoClassif);
  // The order field read-only, the menu manager, the "Classificação" button (rights value 16 on the module's action
  // only), automatic renumbering on.
  void Init();
  void LigarAtualizacaoAutomatica() { FGer->LigarAtualizacaoAutomatica(); }
  void DesligarAtualizacaoAutomatica() { FGer->DesligarAtualizacaoAutomatica(); }
  TnKivGerenciadorClassificacaoMenu* Gerenciador() const { return FGer.get(); }
  TnToolButtonCadastro* BotaoClassif() const { return FBtnClassif; }
  void SetOnDepoisTrocar(std::function<void(const TnKivListaClassif&)> AProc) { FGer->OnDepoisTrocar = std::move(AProc); }
  void SetBeforePostError(std::function<void()> AProc) { FGer->BeforePostError = std::move(AProc); }

private:
  TnDMClientDataSet& FDM;
  QString FNomeCampoKey, FNomeCampoClassif;
  TnToolButtonCadastro* FBtnClassif = nullptr;
  std::unique_ptr<TnKivGerenciadorClassificacaoMenu> FGer;
};

class TnKivUtilGrid {
public:
  static void ConfigurarBasico(TnGerentecxGrid& AGerente);
  // Every field not in the ";" list (without regard to case) gets its column disabled.
  static void DisableFields(TnGerentecxGrid& AGerente, TnClientDataSet& ACds, const QString& ACamposIgnorar);
};
