// What every report prints, checked against references kept with the tests: each report of the module's registry
// (what the menu "Relatórios" lists) runs with the example values of its registration, as the administrator and as
// the staff user João, on each database, over two offices made on a fixed day (the issue time is that day's):
//   - the sample office a new embedded database starts with: the text of its PDF, every line a reader sees (headings,
//     groups and their totals, rows, the grand total, each page's foot), equals referencias/<class>.<user>.pdf.txt,
//     and the CSV it writes, line for line, referencias/<class>.<user>.csv;
//   - the same office before the module was ever used (the suite's users and companies, none of the module's data):
//     the text of its PDF, the empty report's, equals referencias/<class>.<user>.vazio.pdf.txt.
// A report added to the registry is covered with no test touched: until its references are written, it fails with
// the command that writes them. A report that prints otherwise fails with the first lines that differ. A reference
// of no registered report (or of no user or kind above) fails too: a report removed takes its references along.
//
// The references are written from the embedded database, where the sample office lives (PostgreSQL must print the
// same), by scripts/referencias-relatorios.sh: it runs this test with KIV_GRAVAR_REFERENCIAS naming a folder, where
// every reference is written afresh, and takes from there only the missing ones, or those of the reports it names,
// showing what each changes. Read that before committing it.
#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nDataModule_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/nDMConexao_U.h"
#include "generation/nKivCatalogoExemplo_U.h"
#include "model/nKivPkPb_U.h"
#include "nPdfTeste.h"
#include "nTesteBanco.h"
#include "report/Nutilrelatorio_U.h"
#include "report/nDMRelatorio_U.h"
#include "suite/nDuvConsultas_U.h"
#include "suite/nEscritorioExemplo_U.h"
#include "suite/nSuiteUsuario_U.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

namespace {

// The day the sample office is made and the reports run: its first quarter (the registrations' example period) has
// work done on time and late, overdue and still pending.
const QDateTime kAgora(QDate(2026, 2, 10), QTime(9, 0));
constexpr const char* kComandoGravar = "scripts/referencias-relatorios.sh";

struct TnUsuarioReferencia {
  const char* Nome;  // in the reference's file name
  const char* Login;
};
constexpr TnUsuarioReferencia kUsuarios[] = {{"administrador", ""}, {"JOAO", "JOAO"}};

// What a reference holds, after "<class>.<user>." in its file name.
constexpr const char* kCsv = "csv";
constexpr const char* kPdf = "pdf.txt";
constexpr const char* kVazioPdf = "vazio.pdf.txt";

QString PastaReferencias() { return QStringLiteral(KIV_REFERENCIAS_RELATORIOS); }

// The folder the references are written into, afresh (KIV_GRAVAR_REFERENCIAS); empty: they are compared.
QString PastaGravacao() { return qEnvironmentVariable("KIV_GRAVAR_REFERENCIAS"); }

QString NomeReferencia(const QString& AClasse, const char* AUsuario, const char* AConteudo) {
  return AClasse + u'.' + QString::fromLatin1(AUsuario) + u'.' + QString::fromLatin1(AConteudo);
}

// The lines of a file as a spreadsheet or an editor reads them: without the byte-order mark and the line ends.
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

// The report's lines against its reference ANome: written when writing (never from PostgreSQL), else compared.
void Conferir(const QString& ANome, const QStringList& ALinhas, bool APostgres) {
  SCOPED_TRACE(ANome.toStdString());
  if (const QString gravacao = PastaGravacao(); !gravacao.isEmpty()) {
    if (APostgres) return;
    ASSERT_TRUE(QDir().mkpath(gravacao)) << gravacao.toStdString();
    EscreverReferencia(QDir(gravacao).filePath(ANome), ALinhas);
    return;
  }
  const QString referencia = QDir(PastaReferencias()).filePath(ANome);
  if (!QFile::exists(referencia)) {
    ADD_FAILURE() << "no reference " << referencia.toStdString() << ": write it with " << kComandoGravar
                  << ", read it and commit it";
    return;
  }
  const QStringList esperadas = LinhasArquivo(referencia);
  EXPECT_TRUE(ALinhas == esperadas) << Diferencas(esperadas, ALinhas).toStdString() << "(an intended change: "
                                    << kComandoGravar << " " << ANome.section(u'.', 0, 0).toStdString()
                                    << " writes that report's references again)";
}

class RelatoriosReferencia : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::DestruirUtilitarios();
    Nutil::FixarRelogio(kAgora);
    ASSERT_TRUE(Nsuite::CriarEscritorioExemplo(nDMConexao()));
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

  // Runs each report with its example values as each user and holds the text of its PDF (and its CSV, when asked)
  // to the references of those kinds.
  void CadaRelatorio(const char* APdf, const char* ACsv) {
    const QStringList relatorios = Nutilrelatorio::Relatorios();
    ASSERT_FALSE(relatorios.isEmpty());
    for (const TnUsuarioReferencia& usuario : kUsuarios) {
      SCOPED_TRACE(usuario.Nome);
      Logar(QString::fromLatin1(usuario.Login));
      QTemporaryDir saida;
      for (const QString& classe : relatorios) {
        SCOPED_TRACE(classe.toStdString());
        const QString pdf = saida.filePath(classe + QStringLiteral(".pdf"));
        if (Gerar(classe, [&](TnDMRelatorio& ARelatorio) { return ARelatorio.GerarPdf(pdf); }))
          Conferir(NomeReferencia(classe, usuario.Nome, APdf), LinhasPdf(pdf), EhPG());
        if (!ACsv) continue;
        const QString csv = saida.filePath(classe + QStringLiteral(".csv"));
        if (Gerar(classe, [&](TnDMRelatorio& ARelatorio) { return ARelatorio.GerarCsv(csv); }))
          Conferir(NomeReferencia(classe, usuario.Nome, ACsv), LinhasArquivo(csv), EhPG());
      }
    }
  }

  // A new instance of the report with its example values, given that way; false, with the failure said, when it fails.
  static bool Gerar(const QString& AClasse, const std::function<bool(TnDMRelatorio&)>& ASaida) {
    try {
      const std::unique_ptr<TnDataModule> dm =
          Nutilrelatorio::CriarRelatorio(AClasse, Nutilrelatorio::ParametrosExemplo(AClasse));
      auto* relatorio = dynamic_cast<TnDMRelatorio*>(dm.get());
      if (!relatorio) {
        ADD_FAILURE() << "not a report";
        return false;
      }
      if (!ASaida(*relatorio)) {
        ADD_FAILURE() << "nothing written";
        return false;
      }
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message().toStdString();
      return false;
    }
    return true;
  }

  std::unique_ptr<Nutilform::TnRegistroClassesEscopo> FSuite;
  std::unique_ptr<TnUsuarioLogadoEscopo> FUsuario;
};

TEST_P(RelatoriosReferencia, CadaRelatorioImprimeOQueASuaReferenciaDiz) {
  ASSERT_TRUE(NkivExemplo::CriarDadosExemplo(nDMConexao()));
  CadaRelatorio(kPdf, kCsv);
}

TEST_P(RelatoriosReferencia, CadaRelatorioVazioImprimeOQueASuaReferenciaDiz) {
  CadaRelatorio(kVazioPdf, nullptr);
}

// Every file among the references is one a registered report is held to.
TEST_P(RelatoriosReferencia, TodaReferenciaEDeUmRelatorioRegistrado) {
  const QStringList relatorios = Nutilrelatorio::Relatorios();
  ASSERT_FALSE(relatorios.isEmpty());
  QStringList esperadas;
  for (const QString& classe : relatorios)
    for (const TnUsuarioReferencia& usuario : kUsuarios)
      for (const char* conteudo : {kCsv, kPdf, kVazioPdf}) esperadas << NomeReferencia(classe, usuario.Nome, conteudo);
  const QStringList arquivos = QDir(PastaReferencias()).entryList(QDir::Files | QDir::Hidden);
  ASSERT_FALSE(arquivos.isEmpty()) << PastaReferencias().toStdString();
  for (const QString& arquivo : arquivos)
    EXPECT_TRUE(esperadas.contains(arquivo))
        << "tests/tools/referencias/" << arquivo.toStdString()
        << " is the reference of no registered report, user and kind (<class>.<administrador|JOAO>.<csv|pdf.txt|"
           "vazio.pdf.txt>): remove it with the report it was written for";
}

KIV_TESTE_BANCO(RelatoriosReferencia);

}  // namespace
