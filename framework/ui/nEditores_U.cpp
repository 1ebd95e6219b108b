#include "ui/nEditores_U.h"

#include "db/nClientDataSet_U.h"
#include "ui/nEditorData_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QTreeView>

#include <limits>

namespace {

// The empty state of the date and number editors: their minimum, shown blank.
const QDate kDataVazia(1900, 1, 1);

int LimitarInt(qint64 AValor) {
  constexpr qint64 minimo = qint64(std::numeric_limits<int>::min()) + 1;
  constexpr qint64 maximo = std::numeric_limits<int>::max();
  return static_cast<int>(qBound(minimo, AValor, maximo));
}

}  // namespace

TnEditor::TnEditor(const TnDefEditor& ADef, QWidget* AControle, QWidget* AEditor, QPushButton* ABotao)
    : QObject(AControle), FDef(ADef), FControle(AControle), FEditor(AEditor), FBotao(ABotao) {}

void TnEditor::Emitir(const QVariant& AValor) {
  if (FMostrando == 0) Q_EMIT ValorEditado(AValor);
}

QVariant TnEditor::Valor() const {
  switch (FDef.Tipo) {
    case TnTipoEditor::Texto:
    case TnTipoEditor::Link:
    case TnTipoEditor::LinkMulti: return static_cast<QLineEdit*>(FEditor)->text();
    case TnTipoEditor::Memo: return static_cast<QPlainTextEdit*>(FEditor)->toPlainText();
    case TnTipoEditor::Inteiro: {
      const auto* e = static_cast<QSpinBox*>(FEditor);
      return e->value() == e->minimum() ? QVariant() : QVariant::fromValue<qlonglong>(e->value());
    }
    case TnTipoEditor::Decimal: {
      const auto* e = static_cast<QDoubleSpinBox*>(FEditor);
      return e->value() == e->minimum() ? QVariant() : QVariant(e->value());
    }
    case TnTipoEditor::Data:
    case TnTipoEditor::MesAno: {
      const QDate d = static_cast<const TnEditorData*>(FEditor)->Data();
      if (!d.isValid()) return {};
      return FDef.Tipo == TnTipoEditor::MesAno ? QDate(d.year(), d.month(), 1) : d;
    }
    case TnTipoEditor::DataHora: {
      const auto* e = static_cast<QDateTimeEdit*>(FEditor);
      return e->dateTime() == e->minimumDateTime() ? QVariant() : QVariant(e->dateTime());
    }
    case TnTipoEditor::SimNao: return static_cast<QCheckBox*>(FEditor)->isChecked();
    case TnTipoEditor::Combo: {
      const auto* e = static_cast<QComboBox*>(FEditor);
      return e->currentIndex() < 0 ? QVariant() : QVariant(e->itemData(e->currentIndex()).toString());
    }
    case TnTipoEditor::CheckList: {
      const auto* e = static_cast<QListWidget*>(FEditor);
      QStringList marcados;
      for (int i = 0; i < e->count(); ++i)
        if (e->item(i)->checkState() == Qt::Checked) marcados << e->item(i)->data(Qt::UserRole).toString();
      return marcados;
    }
    case TnTipoEditor::Grid: return {};
  }
  return {};
}

void TnEditor::SetValor(const QVariant& AValor) {
  const QScopedValueRollback<int> guarda(FMostrando, FMostrando + 1);
  const bool vazio = !AValor.isValid() || AValor.isNull();
  switch (FDef.Tipo) {
    case TnTipoEditor::Texto:
    case TnTipoEditor::Link:
    case TnTipoEditor::LinkMulti: {
      auto* e = static_cast<QLineEdit*>(FEditor);
      const QString t = AValor.toString();
      if (e->text() != t) {
        const QSignalBlocker b(e);
        e->setText(t);
      }
      break;
    }
    case TnTipoEditor::Memo: {
      auto* e = static_cast<QPlainTextEdit*>(FEditor);
      const QString t = AValor.toString();
      if (e->toPlainText() != t) {
        const QSignalBlocker b(e);
        e->setPlainText(t);
      }
      break;
    }
    case TnTipoEditor::Inteiro: {
      auto* e = static_cast<QSpinBox*>(FEditor);
      const int alvo = vazio ? e->minimum() : LimitarInt(AValor.toLongLong());
      if (e->value() != alvo) {
        const QSignalBlocker b(e);
        e->setValue(alvo);
      }
      break;
    }
    case TnTipoEditor::Decimal: {
      auto* e = static_cast<QDoubleSpinBox*>(FEditor);
      const double alvo = vazio ? e->minimum() : AValor.toDouble();
      if (e->value() != alvo) {
        const QSignalBlocker b(e);
        e->setValue(alvo);
      }
      break;
    }
    case TnTipoEditor::Data:
    case TnTipoEditor::MesAno: {
      auto* e = static_cast<TnEditorData*>(FEditor);
      const QDate alvo = vazio ? QDate() : AValor.toDate();
      // a text being mended that stands for another date gives way to the value
      if (e->Data() != alvo || e->text() != TnEditorData::Formatar(alvo, e->Formato())) e->SetData(alvo);
      break;
    }
    case TnTipoEditor::DataHora: {
      auto* e = static_cast<QDateTimeEdit*>(FEditor);
      const QDateTime alvo = vazio ? e->minimumDateTime() : AValor.toDateTime();
      if (e->dateTime() != alvo) {
        const QSignalBlocker b(e);
        e->setDateTime(alvo);
      }
      break;
    }
    case TnTipoEditor::SimNao: {
      auto* e = static_cast<QCheckBox*>(FEditor);
      const QSignalBlocker b(e);
      e->setChecked(AValor.toBool());
      break;
    }
    case TnTipoEditor::Combo: {
      auto* e = static_cast<QComboBox*>(FEditor);
      const int alvo = vazio ? -1 : e->findData(AValor.toString());
      if (e->currentIndex() != alvo) {
        const QSignalBlocker b(e);
        e->setCurrentIndex(alvo);
      }
      break;
    }
    case TnTipoEditor::CheckList: {
      auto* e = static_cast<QListWidget*>(FEditor);
      const QStringList marcados = AValor.toStringList();
      const QSignalBlocker b(e);
      for (int i = 0; i < e->count(); ++i) {
        QListWidgetItem* item = e->item(i);
        const Qt::CheckState alvo = marcados.contains(item->data(Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked;
        if (item->checkState() != alvo) item->setCheckState(alvo);
      }
      break;
    }
    case TnTipoEditor::Grid: break;
  }
}

void TnEditor::SetOpcoes(const QList<TnOpcaoParametro>& AOpcoes) {
  const QVariant valor = Valor();
  if (auto* cb = qobject_cast<QComboBox*>(FEditor)) {
    const QSignalBlocker b(cb);
    cb->clear();
    for (const TnOpcaoParametro& o : AOpcoes) cb->addItem(o.Caption, o.Valor);
  } else if (auto* lw = qobject_cast<QListWidget*>(FEditor)) {
    const QSignalBlocker b(lw);
    lw->clear();
    for (const TnOpcaoParametro& o : AOpcoes) {
      auto* item = new QListWidgetItem(o.Caption, lw);  // owned by the list
      item->setData(Qt::UserRole, o.Valor);
      item->setFlags(FSomenteLeitura ? item->flags() & ~Qt::ItemIsUserCheckable : item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
  } else {
    return;
  }
  SetValor(valor);
}

void TnEditor::SetModelo(QAbstractItemModel* AModelo) {
  if (auto* e = qobject_cast<QTableView*>(FEditor); e && e->model() != AModelo) e->setModel(AModelo);
}

void TnEditor::SetSomenteLeitura(bool AValor) {
  FSomenteLeitura = AValor;
  if (auto* e = qobject_cast<QLineEdit*>(FEditor)) e->setReadOnly(AValor);
  else if (auto* e = qobject_cast<QPlainTextEdit*>(FEditor)) e->setReadOnly(AValor);
  else if (auto* e = qobject_cast<QAbstractSpinBox*>(FEditor)) e->setReadOnly(AValor);
  else if (auto* e = qobject_cast<QListWidget*>(FEditor)) {
    for (int i = 0; i < e->count(); ++i) {
      QListWidgetItem* item = e->item(i);
      item->setFlags(AValor ? item->flags() & ~Qt::ItemIsUserCheckable : item->flags() | Qt::ItemIsUserCheckable);
    }
  } else if (FDef.Tipo != TnTipoEditor::Grid) {
    FEditor->setEnabled(!AValor);  // check boxes and combos have no read-only state of their own
  }
  if (FBotao) FBotao->setEnabled(!AValor);
}

bool TnEditor::Confirmar() {
  auto* data = qobject_cast<TnEditorData*>(FEditor);
  return !data || data->Confirmar();
}

void TnEditor::Ligar() {
  switch (FDef.Tipo) {
    case TnTipoEditor::Texto:
    case TnTipoEditor::Link:
    case TnTipoEditor::LinkMulti:
      connect(static_cast<QLineEdit*>(FEditor), &QLineEdit::textEdited, this, [this](const QString& t) { Emitir(t); });
      break;
    case TnTipoEditor::Memo:
      connect(static_cast<QPlainTextEdit*>(FEditor), &QPlainTextEdit::textChanged, this,
              [this] { Emitir(Valor()); });
      break;
    case TnTipoEditor::Inteiro:
      connect(static_cast<QSpinBox*>(FEditor), &QSpinBox::valueChanged, this, [this] { Emitir(Valor()); });
      break;
    case TnTipoEditor::Decimal:
      connect(static_cast<QDoubleSpinBox*>(FEditor), &QDoubleSpinBox::valueChanged, this,
              [this] { Emitir(Valor()); });
      break;
    case TnTipoEditor::Data:
    case TnTipoEditor::MesAno:
      connect(static_cast<TnEditorData*>(FEditor), &TnEditorData::DataAlterada, this, [this] { Emitir(Valor()); });
      // the typed text stays to be mended; Confirmar refuses it again
      connect(static_cast<TnEditorData*>(FEditor), &TnEditorData::DataInvalida, this,
              [this](const QString& AMensagem) { Q_EMIT ValorInvalido(AMensagem); });
      break;
    case TnTipoEditor::DataHora:
      connect(static_cast<QDateTimeEdit*>(FEditor), &QDateTimeEdit::dateTimeChanged, this,
              [this] { Emitir(Valor()); });
      break;
    case TnTipoEditor::SimNao:
      connect(static_cast<QCheckBox*>(FEditor), &QCheckBox::toggled, this, [this](bool v) { Emitir(v); });
      break;
    case TnTipoEditor::Combo:
      connect(static_cast<QComboBox*>(FEditor), &QComboBox::currentIndexChanged, this,
              [this] { Emitir(Valor()); });
      break;
    case TnTipoEditor::CheckList:
      connect(static_cast<QListWidget*>(FEditor), &QListWidget::itemChanged, this,
              [this](QListWidgetItem*) { Emitir(Valor()); });
      break;
    case TnTipoEditor::Grid: break;
  }
}

namespace Neditores {

TnEditor* CriarEditor(const TnDefEditor& ADef, QWidget* AParent) {
  QWidget* controle = nullptr;
  QWidget* editor = nullptr;
  QPushButton* botao = nullptr;
  switch (ADef.Tipo) {
    case TnTipoEditor::Texto: {
      auto* e = new QLineEdit(AParent);
      if (ADef.TamanhoMaximo > 0) e->setMaxLength(ADef.TamanhoMaximo);
      controle = editor = e;
      break;
    }
    case TnTipoEditor::Link:
    case TnTipoEditor::LinkMulti: {
      auto* caixa = new QWidget(AParent);
      auto* h = new QHBoxLayout(caixa);
      h->setContentsMargins(0, 0, 0, 0);
      auto* e = new QLineEdit;
      auto* b = new QPushButton(QStringLiteral("..."));
      b->setObjectName(QStringLiteral("btnLookUp_") + ADef.Nome);
      b->setToolTip(QStringLiteral("Pesquisar"));
      b->setAutoDefault(false);
      b->setFocusPolicy(Qt::NoFocus);
      h->addWidget(e, 1);
      h->addWidget(b);
      controle = caixa;
      editor = e;
      botao = b;
      break;
    }
    case TnTipoEditor::Memo: {
      auto* e = new QPlainTextEdit(AParent);
      e->setTabChangesFocus(true);
      e->setMinimumHeight(60);
      controle = editor = e;
      break;
    }
    case TnTipoEditor::Inteiro: {
      auto* e = new QSpinBox(AParent);
      const int minimo = LimitarInt(ADef.Minimo);
      e->setRange(minimo - 1, LimitarInt(ADef.Maximo));
      e->setSpecialValueText(QStringLiteral(" "));  // the minimum stands for "empty"
      controle = editor = e;
      break;
    }
    case TnTipoEditor::Decimal: {
      auto* e = new QDoubleSpinBox(AParent);
      e->setDecimals(ADef.Decimais);
      e->setRange(-1e15, 1e15);
      e->setSpecialValueText(QStringLiteral(" "));
      controle = editor = e;
      break;
    }
    case TnTipoEditor::Data:
    case TnTipoEditor::MesAno: {
      controle = editor = new TnEditorData(
          ADef.Tipo == TnTipoEditor::MesAno ? TnEditorData::TnFormato::MesAno : TnEditorData::TnFormato::Dia, AParent);
      break;
    }
    case TnTipoEditor::DataHora: {
      auto* e = new QDateTimeEdit(AParent);
      e->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
      e->setCalendarPopup(true);
      e->setMinimumDateTime(QDateTime(kDataVazia, QTime(0, 0)));
      e->setSpecialValueText(QStringLiteral(" "));
      controle = editor = e;
      break;
    }
    case TnTipoEditor::SimNao: controle = editor = new QCheckBox(AParent); break;
    case TnTipoEditor::Combo: controle = editor = new QComboBox(AParent); break;
    case TnTipoEditor::CheckList: {
      auto* e = new QListWidget(AParent);
      e->setMinimumHeight(60);
      controle = editor = e;
      break;
    }
    case TnTipoEditor::Grid: {
      if (ADef.GerenteGrid) {
        auto* g = new TnVisaoGrid(*ADef.GerenteGrid, AParent);
        g->setMinimumHeight(120);
        controle = g;
        editor = g->View();
        break;
      }
      auto* e = new QTableView(AParent);
      e->setMinimumHeight(120);
      controle = editor = e;
      break;
    }
  }
  editor->setObjectName(ADef.Nome);
  if (auto* e = qobject_cast<QLineEdit*>(editor); e && !ADef.Dica.isEmpty()) {
    e->setPlaceholderText(ADef.Dica);
    // the hint shows whole, with room to type past it
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(ADef.Dica + QStringLiteral("0000")) + 16);
  }
  auto* r = new TnEditor(ADef, controle, editor, botao);  // child of the control

  r->Ligar();
  if (botao) QObject::connect(botao, &QPushButton::clicked, r, &TnEditor::LookUpPedido);
  if (ADef.SomenteLeitura) r->SetSomenteLeitura(true);
  return r;
}

TnDefEditor DefEditor(const TnParam& AParam) {
  TnDefEditor d;
  d.Nome = AParam.Nome();
  d.Minimo = AParam.Minimo();
  d.Maximo = AParam.Maximo();
  switch (AParam.Tipo()) {
    case TnTipoParametro::Texto: d.Tipo = TnTipoEditor::Texto; break;
    case TnTipoParametro::Inteiro: d.Tipo = TnTipoEditor::Inteiro; break;
    case TnTipoParametro::Data: d.Tipo = TnTipoEditor::Data; break;
    case TnTipoParametro::MesAno: d.Tipo = TnTipoEditor::MesAno; break;
    case TnTipoParametro::SimNao: d.Tipo = TnTipoEditor::SimNao; break;
    case TnTipoParametro::Combo: d.Tipo = TnTipoEditor::Combo; break;
    case TnTipoParametro::CheckList: d.Tipo = TnTipoEditor::CheckList; break;
    case TnTipoParametro::Memo: d.Tipo = TnTipoEditor::Memo; break;
    case TnTipoParametro::Link: d.Tipo = TnTipoEditor::Link; break;
    case TnTipoParametro::LinkMulti:
      d.Tipo = TnTipoEditor::LinkMulti;
      d.Dica = QStringLiteral("ex.: 1;3;5..9");
      break;
    case TnTipoParametro::Grid:
      d.Tipo = TnTipoEditor::Grid;
      d.GerenteGrid = AParam.GerenteGrid();
      break;
  }
  return d;
}

QVariant ValorParaEditor(const TnParam& AParam) {
  switch (AParam.Tipo()) {
    case TnTipoParametro::Inteiro:
      return AParam.IsNull() ? QVariant() : QVariant::fromValue<qlonglong>(AParam.GetAsLargeInt());
    case TnTipoParametro::Data:
    case TnTipoParametro::MesAno: return AParam.IsNull() ? QVariant() : QVariant(AParam.GetAsDate());
    case TnTipoParametro::SimNao: return AParam.GetAsBoolean();
    case TnTipoParametro::Combo: return AParam.IsNull() ? QVariant() : QVariant(AParam.GetAsString());
    case TnTipoParametro::CheckList: return AParam.GetValoresMarcados();
    case TnTipoParametro::Grid: return {};
    default: return AParam.GetAsString();
  }
}

void GravarValor(TnParam& AParam, const QVariant& AValor) {
  switch (AParam.Tipo()) {
    case TnTipoParametro::SimNao: AParam.SetAsBoolean(AValor.toBool()); break;
    case TnTipoParametro::CheckList: AParam.SetValoresMarcados(AValor.toStringList()); break;
    case TnTipoParametro::Grid: break;
    default:
      if (!AValor.isValid())
        AParam.Clear();
      else
        AParam.SetValue(AValor);
  }
}

TnDefEditor DefEditor(const TnField& ACampo) {
  TnDefEditor d;
  d.Nome = ACampo.FieldName();
  d.SomenteLeitura = ACampo.ReadOnly;
  switch (ACampo.DataType()) {
    case TnFieldType::ftString:
      d.Tipo = TnTipoEditor::Texto;
      d.TamanhoMaximo = ACampo.Size();
      break;
    case TnFieldType::ftSmallint:
      d.Tipo = TnTipoEditor::Inteiro;
      d.Minimo = -32767;
      d.Maximo = 32767;
      break;
    case TnFieldType::ftInteger:
    case TnFieldType::ftLargeint:
      d.Tipo = TnTipoEditor::Inteiro;
      d.Minimo = std::numeric_limits<int>::min() + 2;  // its lowest step stands for empty
      d.Maximo = std::numeric_limits<int>::max();
      break;
    case TnFieldType::ftFloat: d.Tipo = TnTipoEditor::Decimal; break;
    case TnFieldType::ftBoolean: d.Tipo = TnTipoEditor::SimNao; break;
    case TnFieldType::ftDate: d.Tipo = TnTipoEditor::Data; break;
    case TnFieldType::ftDateTime: d.Tipo = TnTipoEditor::DataHora; break;
    case TnFieldType::ftMemo: d.Tipo = TnTipoEditor::Memo; break;
    case TnFieldType::ftBlob:
    case TnFieldType::ftUnknown:
      d.Tipo = TnTipoEditor::Texto;
      d.SomenteLeitura = true;  // no text edits a binary value
      break;
  }
  return d;
}

QVariant ValorParaEditor(const TnField& ACampo) {
  if (ACampo.IsNull()) return ACampo.DataType() == TnFieldType::ftBoolean ? QVariant(false) : QVariant();
  switch (ACampo.DataType()) {
    case TnFieldType::ftSmallint:
    case TnFieldType::ftInteger:
    case TnFieldType::ftLargeint: return QVariant::fromValue<qlonglong>(ACampo.AsLargeInt());
    case TnFieldType::ftFloat: return ACampo.AsFloat();
    case TnFieldType::ftBoolean: return ACampo.AsBoolean();
    case TnFieldType::ftDate: return ACampo.AsDate();
    case TnFieldType::ftDateTime: return ACampo.AsDateTime();
    default: return ACampo.AsString();
  }
}

void GravarValor(TnField& ACampo, const QVariant& AValor) {
  if (!AValor.isValid())
    ACampo.Clear();
  else
    ACampo.SetValue(AValor);
}

void MarcarObrigatorio(QLabel& ARotulo, bool AObrigatorio) {
  QFont f = ARotulo.font();
  f.setBold(AObrigatorio);
  ARotulo.setFont(f);
  ARotulo.setProperty("obrigatorio", AObrigatorio);
  ARotulo.setToolTip(AObrigatorio ? QStringLiteral("Obrigatório") : QString());
}

}  // namespace Neditores
