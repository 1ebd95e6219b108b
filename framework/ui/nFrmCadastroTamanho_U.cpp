// The registration form's size and place: the heights its parts need, the splitters shared out in the room the
// window has, the window's first size within the screen, and the user's size, position and splitters kept in
// janelas.ini from one opening to the next.
#include "ui/nFrmCadastroPrivado_U.h"

#include "ui/Nutilui_U.h"
#include "ui/nEditores_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

int TnFrmCadastro::TnPrivado::AlturaNaTela(int AAltura) {
  const QScreen* tela = QGuiApplication::primaryScreen();
  const int disponivel = tela ? tela->availableGeometry().height() : 728;
  return qMin(AAltura, disponivel * 45 / 100);
}


namespace {

// The height of a row of the grid: the first row's when there is one, else a line of text with the cell's margins.
int AlturaLinha(QTreeView* AView) {
  const int primeira = AView->model() && AView->model()->rowCount() > 0 ? AView->sizeHintForRow(0) : 0;
  return qMax(primeira, AView->fontMetrics().height() + 8);
}

// The room a grid needs for that many rows: its header, the rows, a horizontal scroll bar and what the grid widget
// shows around its view (the group-by box, the navigator).
int AlturaGrade(TnVisaoGrid* AGrade, int ALinhas) {
  QTreeView* v = AGrade->View();
  const int cabecalho = v->header()->isHidden() ? 0 : v->header()->sizeHint().height();
  const int envolta = qMax(0, AGrade->sizeHint().height() - v->sizeHint().height());
  return cabecalho + ALinhas * AlturaLinha(v) + 2 * v->frameWidth() + v->horizontalScrollBar()->sizeHint().height() +
         envolta;
}

}  // namespace

// The height of each place of details, to show its details with five rows of their grids (one for a one-row
// detail): the tallest page, or the height the module gave the place where that is more; or (AMostrada) the least it
// takes, the page in view.
QList<int> TnFrmCadastro::AlturasLugares(bool AMostrada) const {
  QList<int> r;
  for (const auto& [pc, lugar] : F->Lugares) {
    auto* paginas = qobject_cast<QTabWidget*>(lugar);
    int maior = 0;
    if (!lugar->isHidden())
      for (TnDMClientDataSet* d : pc->Detalhes) {
        TnFrmCadastro* frm = F->Detalhes.value(d);
        if (!frm) continue;
        if (paginas && (!paginas->isTabVisible(paginas->indexOf(frm)) || (AMostrada && paginas->currentWidget() != frm)))
          continue;
        if (!paginas && frm->parentWidget() && frm->parentWidget()->isHidden()) continue;
        int altura = frm->AlturaNecessaria(frm->LinhasDesejadas());
        if (!paginas)
          if (QWidget* caixa = frm->parentWidget()) altura += caixa->sizeHint().height() - frm->sizeHint().height();
        maior = qMax(maior, altura);
      }
    if (paginas && maior > 0) maior += paginas->tabBar()->sizeHint().height() + 4;
    // the height the module asks for the place is wanted too, where the screen has room: more rows of its lists
    if (!AMostrada && maior > 0 && pc->Altura > 0) maior = qMax(maior, TnPrivado::AlturaNaTela(pc->Altura));
    r << maior;
  }
  return r;
}

bool TnFrmCadastro::UmaLinhaPorMestre() const {
  // a detail keyed by its master's key alone (an activity's periodicity) holds one row for its master
  return FDM.DmMaster() && FDM.ChavePrimaria().compare(FDM.GetDetailKeys(), Qt::CaseInsensitive) == 0;
}

int TnFrmCadastro::LinhasDesejadas() const {
  if (!FEmbutido) return 10;
  return UmaLinhaPorMestre() ? 1 : 5;
}

int TnFrmCadastro::AlturaCampos() const {
  if (!F->Rolagem || !F->Rolagem->widget()) return 0;
  int h = F->Rolagem->widget()->sizeHint().height() + 2 * F->Rolagem->frameWidth();
  // pages: the one shown counts, not the tallest of the hidden ones
  if (FPaginas && FPaginas->isVisibleTo(F->Rolagem->widget()) && FPaginas->currentWidget()) {
    const int abas = FPaginas->tabBar()->isVisibleTo(FPaginas) ? FPaginas->tabBar()->sizeHint().height() : 0;
    h += abas + FPaginas->currentWidget()->sizeHint().height() + 8 - FPaginas->sizeHint().height();
  }
  return h;
}

int TnFrmCadastro::AlturaNecessaria(int ALinhasGrade) const {
  const QMargins m = layout()->contentsMargins();
  const int alca = F->Divisor->handleWidth();
  int detalhes = 0;
  for (int a : AlturasLugares())
    if (a > 0) detalhes += (detalhes ? alca : 0) + a;
  const int campos = AlturaCampos();
  // the list, beside its fields when they lie there
  const int topo = qMax(AlturaGrade(FGrade, ALinhasGrade), F->Lado ? campos : 0);
  // under it the fields beside the details (the taller counts), or one over the other
  const int baixo = F->Registro ? qMax(campos, detalhes)
                    : F->Lado   ? detalhes
                                : campos + (campos && detalhes ? alca : 0) + detalhes;
  return m.top() + m.bottom() + AlturaBarra() + topo + (baixo ? alca + baixo : 0);
}

int TnFrmCadastro::LinhasVisiveisGrade() const {
  QTreeView* v = FGrade->View();
  return v->viewport()->height() / AlturaLinha(v);
}

namespace {

// Shares a height among parts that want AQuer and take at least AMinimo: each its least, and what is left above that
// in proportion of what each wants more; all they want when there is room (a part that wants nothing gets nothing).
QList<int> Repartir(int AAltura, const QList<int>& AQuer, const QList<int>& AMinimo) {
  int quer = 0, minimo = 0;
  for (int i = 0; i < AQuer.size(); ++i) {
    quer += AQuer[i];
    minimo += AMinimo[i];
  }
  QList<int> r;
  for (int i = 0; i < AQuer.size(); ++i)
    r << (AAltura >= quer || quer == minimo
              ? AQuer[i]
              : AMinimo[i] + int(qint64(qMax(0, AAltura - minimo)) * (AQuer[i] - AMinimo[i]) / (quer - minimo)));
  return r;
}

// The width of a record's fields beside something else: as wide as they need, within the bounds given.
int LarguraCampos(QScrollArea* ARolagem, int AMinimo, int AMaximo) {
  return qBound(AMinimo, ARolagem->widget()->sizeHint().width() + ARolagem->verticalScrollBar()->sizeHint().width(),
                qMax(AMinimo, AMaximo));
}

}  // namespace

void TnFrmCadastro::DistribuirDivisor(int AAlturaDivisor) {
  const int alca = F->Divisor->handleWidth();
  const QList<int> lugares = AlturasLugares(), mostrados = AlturasLugares(true);
  // the widths first: the fields' height follows their width (a list of check boxes wraps when narrow)
  // before the first showing the splitters' children have no geometry yet: the outer splitter's width is theirs
  const int largura = qMax(F->Divisor->width(), F->Registro ? F->Registro->width() : F->Lado ? F->Lado->width() : 0);
  int larguraCampos = largura;
  if (F->Registro) {
    // the fields as wide as they ask, between two fifths and three fifths but never narrower than their least; the
    // details the rest
    const int barra = F->Rolagem->verticalScrollBar()->sizeHint().width();
    larguraCampos =
        LarguraCampos(F->Rolagem, qMax(largura * 2 / 5, F->Rolagem->widget()->minimumSizeHint().width() + barra),
                      largura * 3 / 5);
    F->Registro->setSizes({larguraCampos, qMax(200, largura - larguraCampos - alca)});
  } else if (F->Lado) {
    // a detail's fields beside its list: as wide as they ask, between two fifths and three fifths
    larguraCampos = LarguraCampos(F->Rolagem, largura * 2 / 5, largura * 3 / 5);
    F->Lado->setSizes({qMax(100, largura - larguraCampos - alca), larguraCampos});
  }
  const int campos = AlturaCampos();
  // what each part under the list wants and the least it takes: a place of details its tallest page, and the page
  // in view
  QList<int> quer, minimo;
  if (F->Registro) {
    int d = 0, m = 0;
    for (int i = 0; i < lugares.size(); ++i)
      if (lugares[i] > 0) {
        d += (d ? alca : 0) + lugares[i];
        m += (m ? alca : 0) + mostrados[i];
      }
    quer << qMax(campos, d);
    minimo << qMax(campos, m);
  } else {
    if (F->Rolagem && !F->Lado) {
      quer << campos;
      minimo << campos;
    }
    quer << lugares;
    minimo << mostrados;
  }
  int partes = 1, somaQuer = 0, somaMinimo = 0;
  for (int i = 0; i < quer.size(); ++i)
    if (quer[i] > 0) {
      ++partes;
      somaQuer += quer[i];
      somaMinimo += minimo[i];
    }
  const int total = AAlturaDivisor - alca * (partes - 1);
  // The list first gets its rows (ten in a window of its own) when the parts under it keep at least the page each
  // shows, and besides that whatever they do not want; never less than a few rows.
  const int ladoCampos = F->Lado ? campos : 0;
  const int piso = qMax(AlturaGrade(FGrade, FEmbutido || UmaLinhaPorMestre() ? 1 : 3), ladoCampos);
  const int topo = qMax(piso, qMax(qMin(qMax(AlturaGrade(FGrade, LinhasDesejadas()), ladoCampos), total - somaMinimo),
                                   total - somaQuer));
  QList<int> alturas{topo};
  alturas << Repartir(total - topo, quer, minimo);
  F->Divisor->setSizes(alturas);
  if (F->Registro) F->DivisorDetalhes->setSizes(Repartir(alturas[1], lugares, mostrados));
  // each detail shares out the height its place got in the same way
  for (const auto& [pc, lugar] : F->Lugares) {
    auto* divisor = qobject_cast<QSplitter*>(lugar->parentWidget());
    const int i = divisor ? divisor->indexOf(lugar) : -1;
    if (i < 0) continue;
    auto* paginas = qobject_cast<QTabWidget*>(lugar);
    const int abas = paginas ? paginas->tabBar()->sizeHint().height() + 4 : 0;
    for (TnDMClientDataSet* d : pc->Detalhes)
      if (TnFrmCadastro* frm = F->Detalhes.value(d)) frm->DistribuirNaAltura(divisor->sizes().value(i) - abas);
  }
}

void TnFrmCadastro::DistribuirNaAltura(int AAlturaForm) {
  const QMargins m = layout()->contentsMargins();
  DistribuirDivisor(AAlturaForm - m.top() - m.bottom() - AlturaBarra());
}

int TnFrmCadastro::AlturaBarra() const {
  return FBarra->isHidden() ? 0 : FBarra->sizeHint().height() + layout()->spacing();
}

void TnFrmCadastro::resizeEvent(QResizeEvent* AEvento) {
  QDialog::resizeEvent(AEvento);
  // the list takes what the form gains or loses (a page of details shown the first time, the window resized), until
  // the user moves a splitter
  if (F->Automatico && F->Divisor && F->Divisor->height() > 0) DistribuirDivisor(F->Divisor->height());
}

void TnFrmCadastro::DimensionarInicial() {
  QScreen* tela = parentWidget() ? parentWidget()->screen() : screen();
  if (!tela) return;
  const QRect area = tela->availableGeometry();
  // the title bar the window manager adds is not known before the first showing: a generous one
  const int moldura = 2 * fontMetrics().height() + 8;
  const int alturaMaxima = area.height() - moldura;
  const int altura = qMin(alturaMaxima, qMax(AlturaNecessaria(10), 420));
  // a laptop's width whole, a desktop's up to what a record's fields and details use
  const int largura = qMin(area.width() - 16, qMax(sizeHint().width(), 1400));
  resize(largura, altura);
  layout()->activate();
  DistribuirDivisor(F->Divisor->height());
}

void TnFrmCadastro::AjustarATela() { Nutilui::CaberNaTela(this); }

QString TnFrmCadastro::ChaveJanela() const {
  // a company copy's window ("config") is not the template's: each keeps its own
  return Nutilui::ChaveJanela(QStringLiteral("Cadastros"), *this, FDM.Sufixo());
}

bool TnFrmCadastro::RestaurarJanela() {
  if (Nutilui::ArquivoJanelas().isEmpty()) return false;
  QSettings ini(Nutilui::ArquivoJanelas(), QSettings::IniFormat);
  if (!Nutilui::RestaurarLugar(ini, ChaveJanela() + QStringLiteral("/geometria"), *this)) return false;
  // every splitter of the form and of its details, in the order they were made; a list of another number is another
  // window's (one whose details differ), and the splitters are then shared out as at a first opening
  const QList<QSplitter*> divisores = findChildren<QSplitter*>();
  const QVariantList estados = ini.value(ChaveJanela() + QStringLiteral("/divisores")).toList();
  if (estados.size() != divisores.size()) return true;
  for (int i = 0; i < divisores.size(); ++i) divisores[i]->restoreState(estados[i].toByteArray());
  // the splitters come back as the user left them, his and his details'
  DefinirAutomatico(false);
  F->DivisoresRestaurados = true;
  return true;
}

void TnFrmCadastro::DefinirAutomatico(bool AAutomatico) {
  F->Automatico = AAutomatico;
  for (TnFrmCadastro* d : findChildren<TnFrmCadastro*>()) d->F->Automatico = AAutomatico;
}

int TnFrmCadastro::CamposCortados() const {
  int n = 0;
  // a field narrower than the least it shows itself in (a code's digits, a date, the look-up's button)
  for (const TnEditor* ed : findChildren<TnEditor*>())
    if (const QWidget* c = ed->Controle(); c->isVisible() && c->width() < c->minimumSizeHint().width()) ++n;
  // a panel of fields narrower than what it holds, the fields past its edge
  for (const QScrollArea* r : findChildren<QScrollArea*>(QStringLiteral("RolagemEdicao")))
    if (r->isVisible() && r->widget() && r->widget()->minimumSizeHint().width() > r->viewport()->width()) ++n;
  return n;
}

void TnFrmCadastro::ConferirDivisoresRestaurados() {
  const int cortados = CamposCortados();
  if (cortados == 0) return;
  const QList<QSplitter*> divisores = findChildren<QSplitter*>();
  QList<QByteArray> doUsuario;
  for (const QSplitter* d : divisores) doUsuario << d->saveState();
  DefinirAutomatico(true);
  DistribuirDivisor(F->Divisor->height());
  if (CamposCortados() < cortados) return;
  // the window is as narrow for its own layout: the user's stays
  for (int i = 0; i < divisores.size(); ++i) divisores[i]->restoreState(doUsuario[i]);
  DefinirAutomatico(false);
}

void TnFrmCadastro::GuardarJanela() const {
  if (Nutilui::ArquivoJanelas().isEmpty()) return;
  QSettings ini(Nutilui::ArquivoJanelas(), QSettings::IniFormat);
  Nutilui::GuardarLugar(ini, ChaveJanela() + QStringLiteral("/geometria"), *this);
  QVariantList estados;
  for (const QSplitter* d : findChildren<QSplitter*>()) estados << d->saveState();
  ini.setValue(ChaveJanela() + QStringLiteral("/divisores"), estados);
}

void TnFrmCadastro::setVisible(bool AVisivel) {
  if (FEmbutido) {
    QDialog::setVisible(AVisivel);
    return;
  }
  if (!AVisivel && isVisible()) GuardarJanela();
  if (AVisivel && !FPosicionada) {
    FPosicionada = true;
    if (!RestaurarJanela()) DimensionarInicial();
    AjustarATela();
  }
  QDialog::setVisible(AVisivel);
  // the platform may have placed it past the screen's edge
  if (AVisivel) AjustarATela();
  // splitters kept from the last time that cut fields (a splitter dragged over them, a layout from a smaller screen)
  // give way to the ones the content asks for, where those cut fewer
  if (AVisivel && F->DivisoresRestaurados) {
    F->DivisoresRestaurados = false;
    // once the showing's layout has settled
    QTimer::singleShot(0, this, [this] { ConferirDivisoresRestaurados(); });
  }
  // shown, the fields have their final sizes (styled, their lists wrapped at their widths): shared out again
  if (AVisivel && F->Automatico) DistribuirDivisor(F->Divisor->height());
}
