#include "ui/nFrmCadastro_U.h"

#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nDMClientDataSet_U.h"
#include "app/nGerenteGrid_U.h"
#include "ui/nEditores_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeySequence>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

bool EhSimNao(const TnDefCampo& ADef) {
  return ADef.Definicao.Dicionario.compare(QStringLiteral("DICSIMNAO"), Qt::CaseInsensitive) == 0;
}

bool EhLink(const TnDefCampo& ADef) {
  return ADef.Definicao.TipoControle == TnTipoControle::ntcLinkEdit || !ADef.Definicao.LinkLookupCadastro.isEmpty();
}

bool EhRegistro(TnTipoForm ATipo) { return ATipo == TnTipoForm::ntfCadastro || ATipo == TnTipoForm::ntfCadPage; }

// Text columns nobody sized get room for their names.
void LargurasIniciais(TnDMClientDataSet& ADM) {
  TnGerentecxGrid& g = ADM.GerenteGrid();
  for (TnGerenteColuna* c : g.Colunas()) {
    if (c->LarguraDefinida() > 0) continue;
    const TnField* f = ADM.nClientDataSet().FindField(c->FieldName());
    if (f && f->DataType() == TnFieldType::ftString && f->Size() > 20) c->SetLargura(qMin(320, f->Size() * 6));
  }
}

// The forms the registration data modules ask for, installed when the framework loads.
class TnFormsCadastro : public InFormsCadastro {
public:
  QWidget* Criar(TnDMClientDataSet& ADM, QWidget* AParent) override { return new TnFrmCadastro(ADM, AParent); }
  QObject* Objeto(QWidget* AForm) override { return AForm; }
  bool ExecutarConsulta(TnDMClientDataSet& ADM, bool AMultiplo) override {
    TnFrmConGrid f(ADM, AMultiplo);
    return f.exec() == QDialog::Accepted;
  }
  void MostrarModal(TnDMClientDataSet& ADM) override {
    TnFrmCadastro f(ADM);
    f.exec();
  }
};

const bool gFormsInstalados = [] {
  InFormsCadastro::Definir(std::make_shared<TnFormsCadastro>());
  return true;
}();

}  // namespace

struct TnFrmCadastro::TnPrivado {
  TnConexao Observador;
};

TnFrmCadastro::TnFrmCadastro(TnDMClientDataSet& ADM, QWidget* AParent, bool AEmbutido)
    : QDialog(AParent), FDM(ADM), FEmbutido(AEmbutido), F(new TnPrivado) {
  if (AEmbutido) setWindowFlags(Qt::Widget);
  setObjectName(QStringLiteral("frm") + (ADM.ClassName().isEmpty() ? QStringLiteral("Cadastro") : ADM.ClassName()));
  setWindowTitle(ADM.Caption());
  Montar();
  F->Observador = FDM.Observar([this](const QString& c, TnAlteracaoCadastro a) { Seguir(c, a); });
  TnClientDataSet& cds = FDM.nClientDataSet();
  connect(&cds, &TnClientDataSet::CursorMovido, this, [this] { MostrarValores(); });
  connect(&cds, &TnClientDataSet::DadosAlterados, this, [this] {
    // the grid's current row follows the dataset's cursor after the rows changed
    FDM.GerenteGrid().SeguirCursor();
    MostrarValores();
  });
  connect(&cds, &TnClientDataSet::LinhaAlterada, this, [this] { MostrarValores(); });
  MostrarValores();
}

TnFrmCadastro::~TnFrmCadastro() {
  F->Observador.Desconectar();
  delete F;
}

void TnFrmCadastro::Montar() {
  auto* raiz = new QVBoxLayout(this);
  MontarBarra();
  raiz->addWidget(FBarra);

  const TnTipoForm tipo = FDM.TipoForm();
  TnGerentecxGrid& g = FDM.GerenteGrid();
  g.SetGridReadOnly(tipo == TnTipoForm::ntfConGrid || EhRegistro(tipo) || FDM.PegarTipoObjeto() == 2);
  LargurasIniciais(FDM);
  auto* divisor = new QSplitter(Qt::Vertical, this);
  FGrade = new TnVisaoGrid(g, divisor);
  FGrade->setObjectName(QStringLiteral("Grade"));
  connect(FGrade->View(), &QTreeView::doubleClicked, this, [this] {
    if (!FDM.Modulo().CadCons.isEmpty() && FDM.PegarTipoObjeto() == 2) AbrirCadCons();
  });
  divisor->addWidget(FGrade);
  if (tipo != TnTipoForm::ntfConGrid && FDM.PegarTipoObjeto() != 2) {
    auto* painel = new QWidget(divisor);
    painel->setObjectName(QStringLiteral("PainelEdicao"));
    MontarCampos(painel);
    divisor->addWidget(painel);
  }
  raiz->addWidget(divisor, 1);

  if (!FDM.Detalhes().empty()) {
    FDetalhes = new QTabWidget(this);
    FDetalhes->setObjectName(QStringLiteral("Detalhes"));
    for (TnDMClientDataSet* d : FDM.Detalhes()) {
      auto* pagina = new TnFrmCadastro(*d, FDetalhes, true);
      FDetalhes->addTab(pagina, d->Caption());
    }
    raiz->addWidget(FDetalhes, 1);
  }
  AplicarEstados();
}

void TnFrmCadastro::MontarBarra() {
  FBarra = new QToolBar(this);
  FBarra->setObjectName(QStringLiteral("BarraFerramentas"));
  const auto acao = [this](const QString& ATexto, const char* ANome, const QKeySequence& AAtalho,
                           bool (TnFrmCadastro::*AProc)()) {
    QAction* a = FBarra->addAction(ATexto);
    a->setObjectName(QString::fromLatin1(ANome));
    a->setShortcut(AAtalho);
    connect(a, &QAction::triggered, this, [this, AProc] { (this->*AProc)(); });
    return a;
  };
  FNovo = acao(QStringLiteral("Novo"), "actNovo", QKeySequence(Qt::Key_F2), &TnFrmCadastro::Novo);
  FGravar = acao(QStringLiteral("Gravar"), "actGravar", QKeySequence(Qt::CTRL | Qt::Key_S), &TnFrmCadastro::Gravar);
  FCancelar = acao(QStringLiteral("Cancelar"), "actCancelar", QKeySequence(), &TnFrmCadastro::Cancelar);
  FExcluir = acao(QStringLiteral("Excluir"), "actExcluir", QKeySequence(), &TnFrmCadastro::Excluir);
  for (const auto& b : FDM.ToolButtons()) {
    QAction* a = FBarra->addAction(b->Caption);
    a->setToolTip(b->Hint);
    a->setObjectName(QStringLiteral("btn") + b->Caption);
    if (!b->Atalho.isEmpty()) a->setShortcut(QKeySequence(b->Atalho));
    LigarBotao(a, b.get());
  }
}

void TnFrmCadastro::LigarBotao(QAction* AAcao, TnToolButtonCadastro* ABotao) {
  if (!ABotao->Menu.empty()) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnu") + ABotao->Caption);
    for (const TnItemMenuCadastro& item : ABotao->Menu) {
      QAction* ia = menu->addAction(item.Caption);
      auto proc = item.Acao;
      connect(ia, &QAction::triggered, this, [this, proc] {
        if (proc) Proteger(proc);
        MostrarValores();
      });
    }
    AAcao->setMenu(menu);
  }
  connect(AAcao, &QAction::triggered, this, [this, ABotao, AAcao] {
    if (ABotao->Acao) Proteger(ABotao->Acao);
    else if (QMenu* m = AAcao->menu()) {
      QWidget* w = FBarra->widgetForAction(AAcao);
      m->popup(w ? w->mapToGlobal(QPoint(0, w->height())) : QCursor::pos());
    }
  });
  FAcoesBotoes.insert(ABotao->Caption.toUpper(), AAcao);
}

void TnFrmCadastro::MontarCampos(QWidget* APainel) {
  auto* layout = new QVBoxLayout(APainel);
  QTabWidget* paginas = nullptr;
  QHash<QString, QFormLayout*> formPagina;
  QFormLayout* atual = nullptr;
  QString paginaAtual;
  const auto formDaPagina = [&](const QString& ANome) -> QFormLayout* {
    if (FDM.TipoForm() != TnTipoForm::ntfCadPage) {
      if (!formPagina.contains(QString())) {
        auto* w = new QWidget(APainel);
        formPagina.insert(QString(), new QFormLayout(w));
        layout->addWidget(w);
      }
      return formPagina.value(QString());
    }
    if (!paginas) {
      paginas = new QTabWidget(APainel);
      paginas->setObjectName(QStringLiteral("Paginas"));
      layout->addWidget(paginas);
    }
    const QString nome = ANome.isEmpty() ? FDM.Caption() : ANome;
    if (!formPagina.contains(nome)) {
      auto* w = new QWidget(paginas);
      formPagina.insert(nome, new QFormLayout(w));
      paginas->addTab(w, nome);
    }
    return formPagina.value(nome);
  };
  TnClientDataSet& cds = FDM.nClientDataSet();
  for (const QString& nome : cds.FieldNames()) {
    if (!FDM.TemCampo(nome)) continue;
    const TnDefCampo& def = FDM.DefCampo(nome);
    if (!def.Visible) continue;
    TnField& campo = cds.FieldByName(nome);
    const QString pagina = def.Definicao.NomePage;
    if (!atual || pagina != paginaAtual) {
      atual = formDaPagina(pagina);
      paginaAtual = pagina;
    }
    QFormLayout* destino = atual;
    if (!def.Definicao.CaptionSeparador.isEmpty()) {
      auto* grupo = new QGroupBox(def.Definicao.CaptionSeparador, atual->parentWidget());
      grupo->setObjectName(QStringLiteral("grp") + nome);
      destino = new QFormLayout(grupo);
      atual->addRow(grupo);
      atual = destino;  // the next fields of the page go in the same box
    }
    TnDefEditor de = Neditores::DefEditor(campo);
    if (EhSimNao(def)) de.Tipo = TnTipoEditor::SimNao;
    else if (def.Definicao.TipoControle == TnTipoControle::ntcComboBox || !def.Definicao.NomesValores.isEmpty())
      de.Tipo = TnTipoEditor::Combo;
    else if (def.Definicao.TipoControle == TnTipoControle::ntcMemo) de.Tipo = TnTipoEditor::Memo;
    else if (EhLink(def)) de.Tipo = TnTipoEditor::Link;
    if (def.Definicao.MaxLength > 0) de.TamanhoMaximo = def.Definicao.MaxLength;
    de.Dica = def.Definicao.Hint;
    TnEditor* ed = Neditores::CriarEditor(de, atual->parentWidget());
    if (de.Tipo == TnTipoEditor::Combo) ed->SetOpcoes(TnParam::InterpretarOpcoes(def.Definicao.NomesValores));
    ed->Controle()->setToolTip(def.Definicao.Hint);
    auto* rotulo = new QLabel(def.DisplayLabel.isEmpty() ? nome : def.DisplayLabel, atual->parentWidget());
    rotulo->setObjectName(QStringLiteral("lbl") + nome);
    rotulo->setBuddy(ed->Editor());
    destino->addRow(rotulo, ed->Controle());
    FEditores.insert(nome, ed);
    FRotulos.insert(nome, rotulo);
    connect(ed, &TnEditor::ValorEditado, this, [this, nome](const QVariant& v) { AoEditar(nome, v); });
    connect(ed, &TnEditor::LookUpPedido, this, [this, nome] { PesquisarLink(nome); });
    connect(ed, &TnEditor::ValorInvalido, this, [this, nome](const QString& m) { MostrarErro(EnField(nome, m)); });
    FDM.ConfigurarCampo(campo);
  }
  layout->addStretch(1);
}

TnEditor* TnFrmCadastro::Editor(const QString& ACampo) const { return FEditores.value(ACampo.toUpper()); }
QLabel* TnFrmCadastro::Rotulo(const QString& ACampo) const { return FRotulos.value(ACampo.toUpper()); }
QAction* TnFrmCadastro::AcaoToolButton(const QString& ACaption) const { return FAcoesBotoes.value(ACaption.toUpper()); }
const QString& TnFrmCadastro::ErroCampo(const QString& ACampo) const {
  static const QString vazio;
  auto it = FErros.constFind(ACampo.toUpper());
  return it == FErros.constEnd() ? vazio : *it;
}

void TnFrmCadastro::MostrarValores() {
  ++FMostrando;
  TnClientDataSet& cds = FDM.nClientDataSet();
  const bool temLinha = cds.Active() && !cds.IsEmpty();
  for (auto it = FEditores.begin(); it != FEditores.end(); ++it) {
    TnField& f = cds.FieldByName(it.key());
    QVariant v = temLinha ? Neditores::ValorParaEditor(f) : QVariant();
    if (it.value()->Tipo() == TnTipoEditor::SimNao) v = temLinha && f.AsString() == QStringLiteral("1");
    else if (it.value()->Tipo() == TnTipoEditor::Link || it.value()->Tipo() == TnTipoEditor::Combo)
      v = temLinha && !f.IsNull() ? QVariant(f.AsString()) : QVariant(QString());
    it.value()->SetValor(v);
  }
  --FMostrando;
  AplicarEstados();
}

void TnFrmCadastro::AplicarEstados() {
  for (auto it = FEditores.begin(); it != FEditores.end(); ++it) {
    const bool editavel = FDM.CampoEditavel(it.key());
    it.value()->SetSomenteLeitura(!editavel);
    it.value()->Controle()->setEnabled(FDM.EdEnabledField(it.key()) && FDM.ControlesHabilitados());
    const TnDefCampo& def = FDM.DefCampo(it.key());
    it.value()->Controle()->setVisible(def.Visible);
    if (QLabel* r = FRotulos.value(it.key())) {
      r->setVisible(def.Visible);
      Neditores::MarcarObrigatorio(*r, def.Required);
    }
  }
  const TnClientDataSet& cds = FDM.nClientDataSet();
  const bool editando = cds.State() == TnDataSetState::dsEdit || cds.State() == TnDataSetState::dsInsert;
  FNovo->setVisible(FDM.PodeInserir() && FDM.PegarTipoObjeto() != 2);
  FNovo->setEnabled(FDM.BotaoHabilitado(TnBotaoCadastro::Novo));
  FGravar->setVisible(FDM.PegarTipoObjeto() != 2);
  FGravar->setEnabled(FDM.BotaoHabilitado(TnBotaoCadastro::Gravar) && (editando || cds.ChangeCount() > 0));
  FCancelar->setVisible(FDM.PegarTipoObjeto() != 2);
  FCancelar->setEnabled(FDM.BotaoHabilitado(TnBotaoCadastro::Cancelar) && editando);
  FExcluir->setVisible(FDM.PegarTipoObjeto() != 2);
  FExcluir->setEnabled(FDM.BotaoHabilitado(TnBotaoCadastro::Excluir) && cds.Active() && !cds.IsEmpty());
  FBarra->setEnabled(FDM.ControlesHabilitados());
}

void TnFrmCadastro::Seguir(const QString& ACampo, TnAlteracaoCadastro AAlteracao) {
  switch (AAlteracao) {
  case TnAlteracaoCadastro::Caption: setWindowTitle(FDM.Caption()); break;
  case TnAlteracaoCadastro::Foco:
    if (TnEditor* e = Editor(ACampo)) e->Editor()->setFocus();
    break;
  case TnAlteracaoCadastro::Fechar: close(); break;
  case TnAlteracaoCadastro::ToolButtons:
    for (const auto& b : FDM.ToolButtons())
      if (!FAcoesBotoes.contains(b->Caption.toUpper())) {
        QAction* a = FBarra->addAction(b->Caption);
        a->setToolTip(b->Hint);
        a->setObjectName(QStringLiteral("btn") + b->Caption);
        if (!b->Atalho.isEmpty()) a->setShortcut(QKeySequence(b->Atalho));
        LigarBotao(a, b.get());
      }
    break;
  default: AplicarEstados(); break;
  }
}

void TnFrmCadastro::AoEditar(const QString& ACampo, const QVariant& AValor) {
  if (FMostrando) return;
  Proteger([&] {
    TnClientDataSet& cds = FDM.nClientDataSet();
    if (cds.IsEmpty() && cds.State() == TnDataSetState::dsBrowse) FDM.Novo();
    if (cds.State() == TnDataSetState::dsBrowse) cds.Edit();
    TnField& f = cds.FieldByName(ACampo);
    QVariant v = AValor;
    if (Editor(ACampo)->Tipo() == TnTipoEditor::SimNao) v = AValor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    else if (v.typeId() == QMetaType::QString && v.toString().isEmpty() && f.DataType() != TnFieldType::ftString)
      v = QVariant();
    Neditores::GravarValor(f, v);
    FErros.remove(ACampo.toUpper());
  });
  AplicarEstados();
}

bool TnFrmCadastro::Proteger(const std::function<void()>& AProc) {
  try {
    AProc();
    return true;
  } catch (const std::exception& e) {
    MostrarErro(e);
    return false;
  }
}

void TnFrmCadastro::MostrarErro(const std::exception& AErro) {
  const auto* ex = dynamic_cast<const Exception*>(&AErro);
  const QString msg = ex ? ex->Message() : QString::fromUtf8(AErro.what());
  if (const auto* ef = dynamic_cast<const EnField*>(&AErro)) {
    const QString campo = ef->FieldName().toUpper();
    FErros.insert(campo, msg);
    if (TnEditor* e = Editor(campo)) {
      e->Editor()->setFocus();
      e->Controle()->setToolTip(msg);
    }
  }
  Ndialogs::nMessageDlg(msg, TnMsgDlgType::mtError, {QStringLiteral("OK")});
}

void TnFrmCadastro::LimparErros() { FErros.clear(); }

bool TnFrmCadastro::Novo() {
  const bool ok = Proteger([this] { FDM.Novo(); });
  MostrarValores();
  return ok;
}

bool TnFrmCadastro::Gravar() {
  for (TnEditor* e : FEditores)
    if (e->Editor()->hasFocus() && !e->Confirmar()) return false;
  LimparErros();
  bool gravou = false;
  const bool ok = Proteger([this, &gravou] { gravou = FDM.Gravar(); });
  MostrarValores();
  return ok && gravou;
}

bool TnFrmCadastro::Cancelar() {
  LimparErros();
  const bool ok = Proteger([this] { FDM.Cancelar(); });
  MostrarValores();
  return ok;
}

bool TnFrmCadastro::Excluir() {
  bool excluiu = false;
  const bool ok = Proteger([this, &excluiu] { excluiu = FDM.Excluir(); });
  MostrarValores();
  return ok && excluiu;
}

bool TnFrmCadastro::PesquisarLink(const QString& ACampo) {
  const TnDefCampo& def = FDM.DefCampo(ACampo);
  if (def.Definicao.LinkLookupCadastro.isEmpty()) return false;
  bool escolheu = false;
  Proteger([&] {
    auto lk = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(def.Definicao.LinkLookupCadastro);
    lk->SetEhLookUp(true);
    if (!lk->MostrarConsulta(false)) return;
    const QString chave =
        def.Definicao.LinkLookupKeyFields.isEmpty() ? lk->ChavePrimaria() : def.Definicao.LinkLookupKeyFields;
    const QVariant valor = lk->nClientDataSet().FieldByName(chave.section(u';', 0, 0)).Value();
    TnClientDataSet& cds = FDM.nClientDataSet();
    if (cds.IsEmpty() && cds.State() == TnDataSetState::dsBrowse) FDM.Novo();
    if (cds.State() == TnDataSetState::dsBrowse) cds.Edit();
    cds.FieldByName(ACampo).SetValue(valor);
    escolheu = true;
  });
  MostrarValores();
  return escolheu;
}

bool TnFrmCadastro::AbrirCadCons() {
  return Proteger([this] {
    TnDMClientDataSet* dm = FDM.AbrirCadCons();
    if (!dm) return;
    QWidget* f = dm->CriarForm(nullptr);
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    f->show();
    f->raise();
  });
}

// ---- look-up --------------------------------------------------------------------------------------------------------

TnFrmConGrid::TnFrmConGrid(TnDMClientDataSet& ADM, bool AMultiplo, QWidget* AParent)
    : QDialog(AParent), FDM(ADM), FMultiplo(AMultiplo) {
  setObjectName(QStringLiteral("frmConGrid") + ADM.ClassName());
  setWindowTitle(ADM.Caption());
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  TnGerentecxGrid& g = FDM.GerenteGrid();
  g.SetGridReadOnly(true);
  g.SetColunaSelecao(AMultiplo);
  g.SetMostrarOcultarAgrupamento(false);
  LargurasIniciais(FDM);
  // a long list narrows as the user types, whatever column holds what he remembers
  auto* pesquisa = new QLineEdit(this);
  pesquisa->setObjectName(QStringLiteral("Pesquisa"));
  pesquisa->setPlaceholderText(QStringLiteral("Pesquisar: digite parte de qualquer coluna"));
  pesquisa->setClearButtonEnabled(true);
  layout->addWidget(pesquisa);
  g.SetTextoPesquisa({});
  connect(pesquisa, &QLineEdit::textChanged, this, [&g](const QString& ATexto) { g.SetTextoPesquisa(ATexto); });
  FGrade = new TnVisaoGrid(g, this);
  FGrade->setObjectName(QStringLiteral("Grade"));
  layout->addWidget(FGrade, 1);
  auto* botoes = new QDialogButtonBox(this);
  FOk = botoes->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  FCancelarBotao = botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(FGrade->View(), &QTreeView::doubleClicked, this, [this] {
    if (!FMultiplo) accept();
  });
  layout->addWidget(botoes);
  resize(640, 420);
}

TnFrmConGrid::~TnFrmConGrid() {
  // the look-up's rows whole again for the next opening
  FDM.GerenteGrid().SetTextoPesquisa({});
}
