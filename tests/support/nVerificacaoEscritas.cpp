#include "nVerificacaoEscritas.h"

#include "db/nTravasEscrita_U.h"

#include <QFile>
#include <QMutex>
#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <gtest/gtest.h>

namespace {
QMutex gTrava;
QStringList gFalhas;

// KIV_ESCRITAS_PILHA=1: each fault with the functions that ran it, to find the job that wrote.
QString ComPilha(const QString& AFalha) {
  static const bool pilha = qEnvironmentVariableIsSet("KIV_ESCRITAS_PILHA");
  if (!pilha) return AFalha;
  void* enderecos[40];
  const int n = backtrace(enderecos, 40);
  char** simbolos = backtrace_symbols(enderecos, n);
  QStringList linhas{AFalha};
  for (int i = 2; i < n; ++i) {
    QString s = QString::fromLocal8Bit(simbolos[i]);
    const qsizetype a = s.indexOf(u'('), b = s.indexOf(u'+', a);
    if (a < 0 || b <= a + 1) continue;
    const QByteArray nome = s.mid(a + 1, b - a - 1).toLocal8Bit();
    int estado = 0;
    char* legivel = abi::__cxa_demangle(nome.constData(), nullptr, nullptr, &estado);
    const QString funcao = estado == 0 ? QString::fromLocal8Bit(legivel) : QString::fromLocal8Bit(nome);
    std::free(legivel);
    if (funcao.contains(QStringLiteral("testing::")) || funcao.startsWith(QStringLiteral("std::"))) continue;
    linhas << QStringLiteral("    em ") + funcao.left(160);
  }
  std::free(simbolos);
  return linhas.join(u'\n');
}

// KIV_ESCRITAS_USO=<file>: what each writer was seen to write, appended to the file when the process ends.
void GravarUsos() {
  const QString arquivo = qEnvironmentVariable("KIV_ESCRITAS_USO");
  if (arquivo.isEmpty()) return;
  QFile f(arquivo);
  if (!f.open(QIODevice::Append | QIODevice::Text)) return;
  for (const QString& u : Nescritores::UsosObservados()) f.write((u + u'\n').toUtf8());
}

// After the process's last test.
class TnAmbienteUsos : public ::testing::Environment {
public:
  void TearDown() override { GravarUsos(); }
};

// Each test is told of every fault its own writes make, even one an earlier test of the process made already.
class TnOuvinteTestes : public ::testing::EmptyTestEventListener {
public:
  void OnTestStart(const ::testing::TestInfo&) override { VerificarEscritasNosTestes(); }
};
}  // namespace

void VerificarEscritasNosTestes() {
  static const bool instalado = [] {
    // gtest owns both
    ::testing::AddGlobalTestEnvironment(new TnAmbienteUsos);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TnOuvinteTestes);
    return true;
  }();
  Q_UNUSED(instalado);
  Nescritores::VerificarEscritas([](const QString& AFalha) {
    ADD_FAILURE() << "escrita fora do registro de escritores: " << ComPilha(AFalha).toStdString();
  });
}

void VerificarEscritasNoAjudante() {
  Nescritores::VerificarEscritas([](const QString& AFalha) {
    const QString texto = ComPilha(AFalha);
    QMutexLocker trava(&gTrava);
    gFalhas << texto;
  });
}

QStringList FalhasEscritasAjudante() {
  GravarUsos();
  QMutexLocker trava(&gTrava);
  return gFalhas;
}

TnPreparacaoTeste::TnPreparacaoTeste(TnDMConexao* AConexao)
    : FLivre(std::make_unique<Nescritores::TnEscritaLivreEscopo>(AConexao)) {}

TnPreparacaoTeste::~TnPreparacaoTeste() = default;
