#include "ui/Nutilui_U.h"

#include "core/nException_U.h"
#include "ui/nEditorData_U.h"
#include "ui/nFraProgresso_U.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

QWidget* JanelaAtiva() {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  return QApplication::activeWindow();
}

QString Titulo(TnMsgDlgType ATipo) {
  switch (ATipo) {
    case TnMsgDlgType::mtWarning: return QStringLiteral("Aviso");
    case TnMsgDlgType::mtError: return QStringLiteral("Erro");
    case TnMsgDlgType::mtInformation: return QStringLiteral("Informação");
    case TnMsgDlgType::mtConfirmation: return QStringLiteral("Confirmação");
    case TnMsgDlgType::mtCustom: break;
  }
  return Nutilui::TituloAplicacao();
}

QMessageBox::Icon Icone(TnMsgDlgType ATipo) {
  switch (ATipo) {
    case TnMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TnMsgDlgType::mtError: return QMessageBox::Critical;
    case TnMsgDlgType::mtInformation: return QMessageBox::Information;
    case TnMsgDlgType::mtConfirmation: return QMessageBox::Question;
    case TnMsgDlgType::mtCustom: break;
  }
  return QMessageBox::NoIcon;
}

bool EhRecusa(const QString& ACaption) {
  static const QStringList recusas{QStringLiteral("não"), QStringLiteral("nao"), QStringLiteral("cancelar"),
                                   QStringLiteral("cancel"), QStringLiteral("no"), QStringLiteral("abortar"),
                                   QStringLiteral("fechar")};
  QString c = ACaption;
  c.remove('&');
  return recusas.contains(c.trimmed().toLower());
}

}  // namespace

int TnDialogosReais::nMessageDlg(const QString& AMensagem, TnMsgDlgType ATipo, const QStringList& AButtons,
                                 int ADefault) {
  const QStringList captions = AButtons.isEmpty() ? QStringList{QStringLiteral("OK")} : AButtons;
  // On the heap and watched: the window it shows over may go while it waits (a screen closed from elsewhere, its
  // module destroyed), and takes its children with it.
  QPointer<QMessageBox> caixa = new QMessageBox(Icone(ATipo), Titulo(ATipo), AMensagem, QMessageBox::NoButton, JanelaAtiva());
  QList<QAbstractButton*> botoes;
  QAbstractButton* escape = nullptr;
  for (const QString& c : captions) {
    // Every button keeps its place: the platform must not reorder what the caller numbered.
    QPushButton* b = caixa->addButton(c, QMessageBox::ActionRole);
    botoes << b;
    if (!escape && EhRecusa(c)) escape = b;
  }
  if (!escape && botoes.size() == 1) escape = botoes.first();
  if (escape) caixa->setEscapeButton(escape);
  if (ADefault >= 0 && ADefault < botoes.size()) caixa->setDefaultButton(static_cast<QPushButton*>(botoes.at(ADefault)));
  caixa->exec();
  if (!caixa) return -1;  // gone with its window: closed without a button
  const int r = static_cast<int>(botoes.indexOf(caixa->clickedButton()));
  delete caixa.data();
  return r;
}

void TnDialogosReais::nShowMessage(const QString& ATexto) {
  nMessageDlg(ATexto, TnMsgDlgType::mtCustom, {QStringLiteral("OK")}, 0);
}

bool TnDialogosReais::nInputQuery(const QString& ACaption, const QString& APrompt, QString& AValor) {
  bool ok = false;
  const QString r = QInputDialog::getText(JanelaAtiva(), ACaption, APrompt, QLineEdit::Normal, AValor, &ok);
  if (ok) AValor = r;
  return ok;
}

bool TnDialogosReais::nInputQueryData(const QString& ACaption, const QString& APrompt, QDate& AData) {
  QPointer<QDialog> d = new QDialog(JanelaAtiva());
  d->setWindowTitle(ACaption);
  auto* layout = new QVBoxLayout(d);
  auto* rotulo = new QLabel(APrompt, d);
  auto* editor = new TnEditorData(TnEditorData::TnFormato::Dia, d);
  editor->setObjectName(QStringLiteral("edData"));
  editor->SetData(AData);
  rotulo->setBuddy(editor);
  layout->addWidget(rotulo);
  layout->addWidget(editor);
  auto* botoes = new QDialogButtonBox(d);
  botoes->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  layout->addWidget(botoes);
  QObject::connect(editor, &TnEditorData::DataInvalida, d, [d](const QString& AMensagem) {
    QMessageBox::warning(d, QStringLiteral("Aviso"), AMensagem);
  });
  QObject::connect(botoes, &QDialogButtonBox::accepted, d, [d, editor] {
    // the typed text is taken only when it is a date
    if (editor->Confirmar() && editor->Data().isValid()) d->accept();
  });
  QObject::connect(botoes, &QDialogButtonBox::rejected, d, &QDialog::reject);
  const bool ok = d->exec() == QDialog::Accepted && d;
  if (ok) AData = editor->Data();
  delete d.data();
  return ok;
}

int TnDialogosReais::nEscolherMenu(const QStringList& AItens) {
  QMenu menu(JanelaAtiva());
  QList<QAction*> acoes;
  for (const QString& item : AItens) acoes << menu.addAction(item);
  return static_cast<int>(acoes.indexOf(menu.exec(QCursor::pos())));
}

QString TnDialogosReais::nAbrirArquivo(const QString& ACaption, const QString& AFiltro, const QString& APasta) {
  return QFileDialog::getOpenFileName(JanelaAtiva(), ACaption, APasta, AFiltro);
}

QStringList TnDialogosReais::nAbrirArquivos(const QString& ACaption, const QString& AFiltro, const QString& APasta) {
  return QFileDialog::getOpenFileNames(JanelaAtiva(), ACaption, APasta, AFiltro);
}

QString TnDialogosReais::nSalvarArquivo(const QString& ACaption, const QString& AFiltro, const QString& ANomeSugerido) {
  return QFileDialog::getSaveFileName(JanelaAtiva(), ACaption, ANomeSugerido, AFiltro);
}

QString TnDialogosReais::nSelecionarPasta(const QString& ACaption, const QString& APasta) {
  return QFileDialog::getExistingDirectory(JanelaAtiva(), ACaption, APasta);
}

namespace Nutilui {

namespace {
QString& Titulo() {
  static QString t;
  return t;
}
}  // namespace

void DefinirTituloAplicacao(const QString& ATitulo) { Titulo() = ATitulo; }

QString TituloAplicacao() { return Titulo().isEmpty() ? QCoreApplication::applicationName() : Titulo(); }

void InstalarDialogosReais() { Ndialogs::DefinirServico(std::make_shared<TnDialogosReais>()); }

bool PedirSenhaBanco(const TnConfiguracaoBanco& AConfiguracao, const QString& AMotivo, QString& ASenha) {
  (void)AConfiguracao;  // AMotivo names the server and the user
  QInputDialog d(JanelaAtiva());
  d.setWindowTitle(QStringLiteral("Senha do banco de dados"));
  d.setLabelText(AMotivo + QStringLiteral("\n\nSenha:"));
  d.setTextEchoMode(QLineEdit::Password);
  d.setOkButtonText(QStringLiteral("OK"));
  d.setCancelButtonText(QStringLiteral("Cancelar"));
  d.setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
  if (d.exec() != QDialog::Accepted) return false;
  ASenha = d.textValue();
  d.setTextValue(QString());
  return true;
}

bool InstalarPortugues() {
  static int instalado = -1;
  if (instalado >= 0) return instalado == 1;
  const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
  QLocale::setDefault(brasil);
  const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  bool algum = false;
  // the application owns them for the rest of the process
  for (const char* nome : {"qtbase", "qt"}) {
    auto* t = new QTranslator(qApp);
    if (t->load(brasil, QString::fromLatin1(nome), QStringLiteral("_"), pasta)) {
      QCoreApplication::installTranslator(t);
      algum = true;
      break;
    } else {
      delete t;
    }
  }
  instalado = algum ? 1 : 0;
  return algum;
}

TnFabricaProgresso FabricaProgresso() {
  return [](QWidget* AParent) -> std::unique_ptr<InProgresso> {
    auto frame = std::make_unique<TnFraProgresso>(AParent);
    frame->MostrarTexto(QString());
    return frame;
  };
}

bool ExecutarProtegido(const std::function<void()>& AAcao) { return Ndialogs::ExecutarProtegido(AAcao); }

}  // namespace Nutilui
