// The main of the tests that build widgets (forms, the grid widget, the shell): a QApplication on the offscreen
// platform and GoogleTest, or, when a test started this program again as a helper process, that helper alone.
//
// The offscreen screen is a desktop's, 1920x1080, unless KIV_TELA_TESTE names another ("1366x768": a laptop, for
// the tests of windows that must fit it); the platform's own default (800x600) is smaller than any office's.
#include "nProcessoTeste.h"
#include "nVerificacaoEscritas.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void ConfigurarTelaOffscreen() {
  const QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
  if (!plataforma.isEmpty() && !plataforma.startsWith("offscreen")) return;
  const QString tela = qEnvironmentVariable("KIV_TELA_TESTE", QStringLiteral("1920x1080"));
  static const QRegularExpression formato(QStringLiteral("^(\\d+)x(\\d+)$"));
  const auto m = formato.match(tela.trimmed());
  const int largura = m.hasMatch() ? m.captured(1).toInt() : 1920;
  const int altura = m.hasMatch() ? m.captured(2).toInt() : 1080;
  // one file per process: tests run side by side
  const QString arquivo = QDir::temp().filePath(
      QStringLiteral("kiv-tela-%1x%2-%3.json").arg(largura).arg(altura).arg(QCoreApplication::applicationPid()));
  QFile f(arquivo);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    f.write(QStringLiteral("{\"screens\":[{\"name\":\"Tela\",\"x\":0,\"y\":0,\"width\":%1,\"height\":%2,"
                           "\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}")
                .arg(largura)
                .arg(altura)
                .toUtf8());
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(arquivo));
  } else {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
}

}  // namespace

int main(int argc, char** argv) {
  ConfigurarTelaOffscreen();
  // what windows keep between runs (sizes, grid layouts) goes to a folder of this run, never the user's
  QTemporaryDir configuracao;
  if (qEnvironmentVariableIsEmpty("KIV_CONFIG_DIR") && configuracao.isValid())
    qputenv("KIV_CONFIG_DIR", QFile::encodeName(configuracao.path()));
  QApplication app(argc, argv);
  if (const int codigo = ExecutarProcessoTesteSolicitado(); codigo >= 0) return codigo;
  ::testing::InitGoogleTest(&argc, argv);
  VerificarEscritasNosTestes();
  return RUN_ALL_TESTS();
}
