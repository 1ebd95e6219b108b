// What every report prints, checked against a reference kept with the tests: each report of the module's registry
// (what the menu "Relatórios" lists) runs with the example values of its registration over the sample office a new
// embedded database starts with, made on a fixed day, as the administrator and as the staff user João, on each
// database. The CSV it writes must equal, line for line, its reference (referencias/<class>.<user>.csv beside this
// file). A report added to the registry is covered with no test touched: until its references are written, it fails
// with the command that writes them. A report that counts otherwise fails with the first lines that differ.
//
// The references are written from the embedded database, where the sample office lives (PostgreSQL must print the
// same): scripts/referencias-relatorios.sh, which runs this test with KIV_GRAVAR_REFERENCIAS=1. Read what it wrote
// before committing it.
#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nDataModule_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/nDMConexao_U.h"
#include "generation/nKivCatalogoExemplo_U.h"
#include "model/nKivPkPb_U.h"
#include "nTesteBanco.h"
#include "report/Nutilrelatorio_U.h"
#include "report/nDMRelatorio_U.h"
#include "suite/nDuvConsultas_U.h"
#include "suite/nEscritorioExemplo_U.h"
#include "suite/nSuiteUsuario_U.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The day the sample office is made and the reports run: its first quarter (the registrations' example period) has
// work done on time and late, overdue and still pending.
const QDateTime kAgora(QDate(2026, 2, 10), QTime(9, 0));
constexpr const char* kComandoGravar = "scripts/referencias-relatorios.sh";

QString PastaReferencias() { return QStringLiteral(KIV_REFERENCIAS_RELATORIOS); }

bool GravarReferencias() { return qEnvironmentVariable("KIV_GRAVAR_REFERENCIAS") == QLatin1String("1"); }

// The lines of a CSV as a spreadsheet reads them: without the byte-order mark and the line ends.
QStringList LinhasArquivo(const QString& AArquivo) {
  QFile f(AArquivo);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QString texto = QString::fromUtf8(f.readAll());
  if (texto.startsWith(QChar(0xFEFF))) texto.remove(0, 1);
  texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (texto.endsWith(u'\n')) texto.chop(1);
  return texto.split(u'\n');
}

void EscreverReferencia(const QString& AArquivo, const QStringList& ALinhas) {
  QFile f(AArquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << AArquivo.toStdString();
  f.write((ALinhas.join(u'\n') + u'\n').toUtf8());
}

// Where the report's lines part from the reference's: the first line that differs and a few after it, on each side.
QString Diferencas(const QStringList& AReferencia, const QStringList& ARelatorio) {
  qsizetype primeira = 0;
  while (primeira < AReferencia.size() && primeira < ARelatorio.size() && AReferencia[primeira] == ARelatorio[primeira])
    ++primeira;
  constexpr qsizetype kMostradas = 6;
  QString r = QStringLiteral("reference %1 lines, report %2 lines; first difference at line %3:\n")
                  .arg(AReferencia.size())
                  .arg(ARelatorio.size())
                  .arg(primeira + 1);
  for (qsizetype i = primeira; i < primeira + kMostradas && i < AReferencia.size(); ++i)
    r += QStringLiteral("  - %1: %2\n").arg(i + 1).arg(AReferencia[i]);
  for (qsizetype i = primeira; i < primeira + kMostradas && i < ARelatorio.size(); ++i)
    r += QStringLiteral("  + %1: %2\n").arg(i + 1).arg(ARelatorio[i]);
  return r;
}

class RelatoriosReferencia : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::DestruirUtilitarios();
    Nutil::FixarRelogio(kAgora);
    ASSERT_TRUE(Nsuite::CriarEscritorioExemplo(nDMConexao()));
    ASSERT_TRUE(NkivExemplo::CriarDadosExemplo(nDMConexao()));
    FSuite = std::make_unique<Nutilform::TnRegistroClassesEscopo>(Nsuite::ClassesConsultasSuite());
    NkivPkPb::ClassesDaBiblioteca().RegistrarTodas();
    NkivPkPb::InstalarTodas();
  }
  void TearDown() override {
    FUsuario.reset();
    Nutilform::DestruirTodosDM();
    NkivPkPb::DesinstalarTodas();
    NkivPkPb::ClassesDaBiblioteca().DesregistrarTodas();
    FSuite.reset();
    Nutil::DestruirUtilitarios();
    TnTesteBanco::TearDown();
  }

  // Logs in the suite user of that login (empty: the administrator) as the program does.
  void Logar(const QString& ALogin) {
    FUsuario.reset();
    const Nsuite::TnSuiteUsuario u = Nsuite::CarregarUsuarioPorLogin(nDMConexao(), ALogin);
    FUsuario = std::make_unique<TnUsuarioLogadoEscopo>(Nsuite::ParaConfiguracaoUsuario(u));
    nDMConexao().SetCodigoUsuarioLogado(u.CodigoUsuario);
  }

  // The lines of the CSV the report writes with its example values; empty, with the failure said, when it fails.
  static QStringList Csv(const QString& AClasse, const QString& APasta) {
    const QString arquivo = QDir(APasta).filePath(AClasse + QStringLiteral(".csv"));
    try {
      const std::unique_ptr<TnDataModule> dm =
          Nutilrelatorio::CriarRelatorio(AClasse, Nutilrelatorio::ParametrosExemplo(AClasse));
      auto* relatorio = dynamic_cast<TnDMRelatorio*>(dm.get());
      if (!relatorio) {
        ADD_FAILURE() << "not a report";
        return {};
      }
      if (!relatorio->GerarCsv(arquivo)) {
        ADD_FAILURE() << "no CSV written";
        return {};
      }
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message().toStdString();
      return {};
    }
    return LinhasArquivo(arquivo);
  }

  std::unique_ptr<Nutilform::TnRegistroClassesEscopo> FSuite;
  std::unique_ptr<TnUsuarioLogadoEscopo> FUsuario;
};

TEST_P(RelatoriosReferencia, CadaRelatorioImprimeOQueASuaReferenciaDiz) {
  const QStringList relatorios = Nutilrelatorio::Relatorios();
  ASSERT_FALSE(relatorios.isEmpty());
  const bool gravar = GravarReferencias() && !EhPG();
  struct Usuario {
    const char* Nome;  // in the reference's file name
    const char* Login;
  };
  for (const Usuario& usuario : {Usuario{"administrador", ""}, Usuario{"JOAO", "JOAO"}}) {
    SCOPED_TRACE(usuario.Nome);
    Logar(QString::fromLatin1(usuario.Login));
    QTemporaryDir saida;
    for (const QString& classe : relatorios) {
      SCOPED_TRACE(classe.toStdString());
      const QStringList linhas = Csv(classe, saida.path());
      if (linhas.isEmpty()) continue;
      const QString referencia =
          QDir(PastaReferencias()).filePath(classe + u'.' + QString::fromLatin1(usuario.Nome) + QStringLiteral(".csv"));
      if (gravar) {
        QDir().mkpath(PastaReferencias());
        EscreverReferencia(referencia, linhas);
        continue;
      }
      if (!QFile::exists(referencia)) {
        ADD_FAILURE() << "no reference " << referencia.toStdString() << ": write it with " << kComandoGravar
                      << ", read it and commit it";
        continue;
      }
      const QStringList esperadas = LinhasArquivo(referencia);
      EXPECT_TRUE(linhas == esperadas) << Diferencas(esperadas, linhas).toStdString() << "(an intended change: "
                                       << kComandoGravar << " writes the references again)";
    }
  }
}

KIV_TESTE_BANCO(RelatoriosReferencia);

}  // namespace
