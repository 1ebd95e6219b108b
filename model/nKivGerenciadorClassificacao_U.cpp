/*
 * Keeps the order column of a client dataset numbered 1..n while rows are posted, deleted or
 * moved. A post, a delete or a move ends in AjustarCds, which collects the (key, order) pairs,
 * works out the new numbers in memory, lets Gravar write the rows that differ and then calls the
 * callback. Arrumar goes to Gravar directly and takes the dataset's present order as the wanted
 * one. FIgnorarAjustarCds is the shared switch: it holds automatic renumbering off until it is
 * wanted, and keeps the posts of Gravar from starting another one.
 */
#include "model/nKivGerenciadorClassificacao_U.h"

#include "app/Ndialogs_U.h"
#include "app/nAction_U.h"
#include "app/nGerenteGrid_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <limits>

namespace {

// Serves both as "the end" for MoverFim and as the sort key of a moved row; the 32-bit limit lets
// a clamped position fit the int that TrocarClassif takes.
constexpr qint64 PosicaoMaxima = std::numeric_limits<qint32>::max();

// Restores a flag when the scope ends, on every path.
class TnRestaurarFlag {
public:
  TnRestaurarFlag(bool& AFlag, bool ANovo) : FFlag(AFlag), FAnterior(AFlag) { AFlag = ANovo; }
  ~TnRestaurarFlag() { FFlag = FAnterior; }

private:
  bool& FFlag;
  bool FAnterior;
};

}  // namespace

TnKivGerenciadorClassificacao::TnKivGerenciadorClassificacao(TnClientDataSet& ACds, QString ANomeCampoKey,
                                                             QString ANomeCampoClassif)
    : FCds(ACds), FNomeCampoKey(std::move(ANomeCampoKey)), FNomeCampoClassif(std::move(ANomeCampoClassif)) {
  // Both handlers are connected from the start but return at once until LigarAtualizacaoAutomatica
  // or Arrumar clears FIgnorarAjustarCds.
  FConexoes.push_back(FCds.AfterPost.Conectar([this](TnClientDataSet&) { AposPost(); }));
  FConexoes.push_back(FCds.AfterDelete.Conectar([this](TnClientDataSet&) { AposDelete(); }));
}

TnKivGerenciadorClassificacao::~TnKivGerenciadorClassificacao() = default;

void TnKivGerenciadorClassificacao::AposPost() {
  if (FIgnorarAjustarCds || FCds.IsEmpty()) return;
  // RecNo counts from 1 and the collected list from 0, both in the dataset's current order. The
  // number just posted is the wanted place: a new row posted with 2 becomes second and the old 2
  // moves to 3.
  AjustarCds(FCds.RecNo() - 1, FCds.FieldByName(FNomeCampoClassif).AsLargeInt(), true);
}

void TnKivGerenciadorClassificacao::AposDelete() {
  if (FIgnorarAjustarCds) return;
  // The gap closes and every other row keeps its place.
  AjustarCds(-1, 0, true);
}

// Walks the whole dataset, so pair k belongs to record k + 1, then returns the cursor to the row
// it came from. AjustarCds depends on that order, because its index was taken from RecNo.
TnKivListaClassif TnKivGerenciadorClassificacao::ColetarLista() const {
  TnKivListaClassif lista;
  const TnBookmark marca = FCds.GetBookmark();
  for (FCds.First(); !FCds.Eof(); FCds.Next())
    lista << TnKivParClassif(FCds.FieldByName(FNomeCampoKey).AsLargeInt(),
                             FCds.FieldByName(FNomeCampoClassif).AsLargeInt());
  if (FCds.BookmarkValid(marca)) FCds.GotoBookmark(marca);
  return lista;
}

void TnKivGerenciadorClassificacao::TrocarClassif(TnKivListaClassif& ALista, int AIndice, int AW) {
  const int n = static_cast<int>(ALista.size());
  if (n == 0 || AIndice < 0 || AIndice >= n) return;
  // Positions below 1 mean the first and those above n the last, so MoverAcima and MoverAbaixo can
  // pass 0 or n + 1 without a check of their own.
  int w = AW <= 0 ? 1 : (AW >= n ? n : AW);
  ALista[AIndice].second = PosicaoMaxima;  // the moved row sorts last
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (ALista[i].second >= ALista[j].second) std::swap(ALista[i], ALista[j]);
  for (int k = 0; k < n; ++k) ALista[k].second = k + 1;
  // Opens a gap at w for the pair parked at the end. Moving B to 3 in A1 B2 C3 D4: the sort gives
  // A C D B, numbered 1 2 3 4; from index 2 on each gains one, giving 1 2 4 5; B then takes 3. The
  // list stays in that sequence, so its readers must go by the number, not by the index.
  for (int k = w - 1; k < n; ++k) ALista[k].second += 1;
  ALista[n - 1].second = w;
}

void TnKivGerenciadorClassificacao::AjustarCds(int AIndice, qint64 AW, bool AChamarCallback) {
  // Renumbering is the framework's own bookkeeping, not the user's edit: the action's rights control is off for it,
  // and back as it was on every path.
  TnControleDireitoEscopo direitos(FDM ? FDM->Action() : nullptr, false);
  // Gravar posts row by row and each post fires AposPost; without the flag each would start a
  // renumbering of its own. It holds through the callback too, so posts made there do not renumber
  // either.
  TnRestaurarFlag ignorar(FIgnorarAjustarCds, true);
  if (!FCds.Active() || FCds.IsEmpty()) return;
  TnKivListaClassif lista = ColetarLista();
  if (AIndice >= 0) {
    // Clamped while still 64 bits wide, since a large typed number could change its value in the
    // cast to int.
    TrocarClassif(lista, AIndice, static_cast<int>(std::clamp<qint64>(AW, 0, PosicaoMaxima)));
  } else {
    // No row moves here, the gaps just close: 1, 2, 4 becomes 1, 2, 3. Rows with equal numbers
    // keep their dataset order because the sort is stable.
    std::stable_sort(lista.begin(), lista.end(),
                     [](const TnKivParClassif& a, const TnKivParClassif& b) { return a.second < b.second; });
    for (int k = 0; k < lista.size(); ++k) lista[k].second = k + 1;
  }
  Gravar(lista);
  // Reached only when Gravar did not throw, so the callback never receives an order that was
  // refused.
  if (AChamarCallback && OnDepoisTrocar) OnDepoisTrocar(lista);
}

void TnKivGerenciadorClassificacao::Gravar(const TnKivListaClassif& ALista) {
  FCds.CheckBrowseMode();
  const TnBookmark marca = FCds.GetBookmark();
  TnControlesDesligadosEscopo controles(FCds);
  // Declared after controles and therefore run before it on the way out: the cursor is back on its
  // row before that scope ends, also when an exception leaves the method.
  const auto voltar = qScopeGuard([&] {
    if (FCds.BookmarkValid(marca)) FCds.GotoBookmark(marca);
  });
  // The dataset gets the final numbers only. Rows are visited by bookmark: an index on the order column moves
  // them while they are written.
  QVector<TnBookmark> linhas;
  for (FCds.First(); !FCds.Eof(); FCds.Next()) linhas << FCds.GetBookmark();
  for (TnBookmark bm : linhas) {
    FCds.GotoBookmark(bm);
    const qint64 chave = FCds.FieldByName(FNomeCampoKey).AsLargeInt();
    const auto it = std::find_if(ALista.begin(), ALista.end(), [chave](const TnKivParClassif& p) { return p.first == chave; });
    // Rows that already hold their number are not edited: moving the last of 50 rows up by one
    // writes two rows.
    if (it == ALista.end() || FCds.FieldByName(FNomeCampoClassif).AsLargeInt() == it->second) continue;
    const qint64 valor = it->second;
    ExecutarGerenciandoNomeCampoClassif([&] {
      FCds.Edit();
      FCds.FieldByName(FNomeCampoClassif).SetAsLargeInt(valor);
      FCds.Post();
    });
  }
  if (FDM) {
    // One transaction for the whole list: the first refusal rolls every row back.
    FDM->MensagemErro.clear();
    auto anterior = FDM->OnReconcileError;
    // A duplicate key is answered by the module's own message (its error handler), once; the list still goes
    // back whole.
    bool respondida = false;
    // Stands in for the module's handler during this one apply. The answer of the previous handler
    // is dropped, and any error aborts. The lambda refers to locals of this block, so both exits
    // below must put anterior back.
    FDM->OnReconcileError = [&anterior, &respondida](TnClientDataSet& d, const EnDatabaseError& e, TnUpdateKind k) {
      if (anterior && e.EhViolacaoChave()) {
        anterior(d, e, k);
        respondida = true;
      }
      return TnReconcileAction::raAbort;
    };
    try {
      FDM->AplicarAlteracoes();
    } catch (const std::exception& e) {
      FDM->OnReconcileError = anterior;
      // The order counts: the refused numbers leave the dataset, MensagemErro is filled, and only
      // then does BeforePostError run, which can read the message.
      FCds.CancelUpdates();
      const auto* ex = dynamic_cast<const Exception*>(&e);
      FDM->MensagemErro = ex ? ex->Message() : QString::fromUtf8(e.what());
      if (BeforePostError) BeforePostError();
      // An exception leaves here even when the message was already given, so that the caller does
      // not go on as if the new order were stored.
      if (respondida) throw EAbortSilencioso();
      throw Exception(FDM->MensagemErro);
    }
    FDM->OnReconcileError = anterior;
  }
}

void TnKivGerenciadorClassificacao::SetPosicao(qint64 APosicao) {
  if (!FCds.Active() || FCds.IsEmpty()) return;
  // An open edit is settled before RecNo is read: a post can renumber through AposPost, and the
  // index must match the row's place after that.
  FCds.CheckBrowseMode();
  AjustarCds(FCds.RecNo() - 1, APosicao, true);
}

void TnKivGerenciadorClassificacao::MoverAcima() {
  if (FCds.Active() && !FCds.IsEmpty()) SetPosicao(FCds.FieldByName(FNomeCampoClassif).AsLargeInt() - 1);
}

void TnKivGerenciadorClassificacao::MoverAbaixo() {
  if (FCds.Active() && !FCds.IsEmpty()) SetPosicao(FCds.FieldByName(FNomeCampoClassif).AsLargeInt() + 1);
}

void TnKivGerenciadorClassificacao::MoverInicio() { SetPosicao(1); }
void TnKivGerenciadorClassificacao::MoverFim() { SetPosicao(PosicaoMaxima); }

void TnKivGerenciadorClassificacao::MoverParaPosicao() {
  for (;;) {
    QString valor;
    if (!Ndialogs::nInputQuery(QStringLiteral("Mover posição do registro"),
                               QStringLiteral("Informe a nova posição do registro"), valor))
      return;
    QString digitos = valor;
    // Digits and minus signs stay, so "12º" reads as 12, while "-3" and "1-2" fail the test below
    // and the question returns. A number beyond the last row is accepted and means the end.
    digitos.remove(QRegularExpression(QStringLiteral("[^0-9-]")));
    bool ok = false;
    const qint64 p = digitos.toLongLong(&ok);
    if (ok && p > 0) {
      SetPosicao(p);
      return;
    }
  }
}

void TnKivGerenciadorClassificacao::Arrumar() {
  {
    // This scope must close before the switch is set below, or the destructor would put the
    // earlier value back over it. If Gravar throws, the switch keeps its earlier value.
    TnRestaurarFlag ignorar(FIgnorarAjustarCds, true);
    if (FCds.Active() && !FCds.IsEmpty()) {
      TnKivListaClassif lista = ColetarLista();
      // The dataset's order decides and the old numbers are ignored, unlike in AjustarCds, which
      // sorts by them: rows standing as 3, 1, 2 become 1, 2, 3 where they are.
      for (int k = 0; k < lista.size(); ++k) lista[k].second = k + 1;
      Gravar(lista);
    }
  }
  FIgnorarAjustarCds = false;
}

void TnKivGerenciadorClassificacao::ExecutarGerenciandoNomeCampoClassif(const std::function<void()>& AProc) {
  TnField& f = FCds.FieldByName(FNomeCampoClassif);
  // The flag comes back as soon as AProc returns, so the edit has to be finished, post included,
  // inside it.
  TnRestaurarFlag ro(f.ReadOnly, false);
  AProc();
}

// The actions hold a pointer to this manager, so a menu that receives them must not call them once
// it is gone.
std::vector<TnKivItemMenuClassif> TnKivGerenciadorClassificacaoMenu::GetPopupMenu() {
  return {
      {QStringLiteral("Mover para o início"), [this] { MoverInicio(); }},
      {QStringLiteral("Mover para cima"), [this] { MoverAcima(); }},
      {QStringLiteral("Mover para baixo"), [this] { MoverAbaixo(); }},
      {QStringLiteral("Mover para o fim"), [this] { MoverFim(); }},
      {QStringLiteral("Mover para..."), [this] { MoverParaPosicao(); }},
      {QStringLiteral("Arrumar"), [this] { Arrumar(); }},
  };
}

TnKivGerenciadorClassificacaoDM::TnKivGerenciadorClassificacaoDM(TnDMClientDataSet& ADM, QString ANomeCampoKey,
                                                                 QString ANomeCampoClassif)
    : FDM(ADM), FNomeCampoKey(std::move(ANomeCampoKey)), FNomeCampoClassif(std::move(ANomeCampoClassif)) {}

// Has to run before the inline methods that reach through FGer, which is null until then. The
// manager is made ahead of the button because the menu entries call it. Without the Classificar
// right there is no button and BotaoClassif stays null, yet posts and deletes still renumber.
void TnKivGerenciadorClassificacaoDM::Init() {
  FDM.EdReadOnlyField(FNomeCampoClassif, true);
  FGer = std::make_unique<TnKivGerenciadorClassificacaoMenu>(FDM.nClientDataSet(), FNomeCampoKey, FNomeCampoClassif);
  FGer->SetDM(&FDM);
  if (FDM.Direitos() & TnDireitoCadastro::Classificar) {
    FBtnClassif = FDM.CriarToolButton(QStringLiteral("Classificação"), QStringLiteral("Classificação"),
                                      QStringLiteral("250"), QStringLiteral("Ctrl+F3"), {});
    for (const TnKivItemMenuClassif& item : FGer->GetPopupMenu()) FBtnClassif->Menu.push_back({item.Caption, item.Acao});
  }
  FGer->LigarAtualizacaoAutomatica();
}

void TnKivUtilGrid::ConfigurarBasico(TnGerentecxGrid& AGerente) {
  AGerente.SetGridReadOnly(false);
  AGerente.SetGridAutoInsert(false);
  AGerente.SetGridDeletar(false);
  AGerente.SetPodeSelecionarCelula(false);
  AGerente.SetPodeOrdenarCampos(true);
  AGerente.SetMostrarOcultarAgrupamento(false);
}

void TnKivUtilGrid::DisableFields(TnGerentecxGrid& AGerente, TnClientDataSet& ACds, const QString& ACamposIgnorar) {
  for (int i = 0; i < ACds.FieldCount(); ++i) {
    const QString nome = ACds.Fields(i).FieldName().toUpper();
    // Both sides are upper-cased before the comparison; a field the grid has no column for is
    // passed over below.
    if (TnKivUtilitarios::InStr(nome, ACamposIgnorar.toUpper())) continue;
    if (TnGerenteColuna* c = AGerente.GetColuna(nome)) c->SetEnabled(false);
  }
}
