// A stand-in for one of the suite's other module libraries. The program loads the suite's libraries by file name in
// a fixed order; these stand-ins give it real files to load in that order. The stand-in of the suite's base module
// (nDuvPk) registers the suite's user administration ("Usuários e Direitos"). Each stand-in of a module fills that
// module's slot of the rights builder with a few of its actions, and two of them register a stand-in routine that
// asks for automatic write-offs (suite/nSuiteRotinasSubstitutas_U.h).
//
// KIV_PACOTES_RECUSADOS (names separated by ";", without regard to case or extension) makes the named stand-ins
// refuse to initialise, so that the handling of a library that fails to load can be tried on real files.
//
// The stand-in of the suite's base library (nDuvPkPb) registers the suite's consultations that the module opens by
// name (taxes and users, suite/nDuvConsultas_U.h) while it is loaded.
//
// The stand-in of the messaging package (nPlomPkPb) reports its integration through TnPlomUtils while it is loaded,
// from the setting "suite/mensageria" of kiv.ini: "1" on, "0" off; unset, on for the embedded database (which starts
// as the sample office) and off for an office server.
#include "app/nPlomUtils_U.h"
#include "core/nConfiguracoes_U.h"
#include "core/nException_U.h"
#include "suite/nDuvConsultas_U.h"
#include "suite/nSuiteRotinasSubstitutas_U.h"
#include "suite/nSuiteUsuariosDireitos_U.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#ifndef NPACOTE_NOME
#error "NPACOTE_NOME: the stand-in's library name"
#endif

namespace {

QString NomeBase(QString ANome) {
  ANome = ANome.trimmed();
  if (ANome.endsWith(QStringLiteral(".dll"), Qt::CaseInsensitive)) ANome.chop(4);
  return ANome;
}

bool EhBase() { return QStringLiteral(NPACOTE_NOME).compare(QStringLiteral("nDuvPk"), Qt::CaseInsensitive) == 0; }

bool EhBaseConsultas() {
  return QStringLiteral(NPACOTE_NOME).compare(QStringLiteral("nDuvPkPb"), Qt::CaseInsensitive) == 0;
}

Nutilform::TnListaClasses& Consultas() {
  static Nutilform::TnListaClasses l = [] {
    Nutilform::TnListaClasses r;
    for (Nutilform::TnDefinicaoClasse& d : Nsuite::ClassesConsultasSuite()) r.Adicionar(std::move(d));
    return r;
  }();
  return l;
}

bool EhMensageria() { return QStringLiteral(NPACOTE_NOME).compare(QStringLiteral("nPlomPkPb"), Qt::CaseInsensitive) == 0; }

// Read at every question, so that a changed setting counts at once.
bool MensageriaAtiva() {
  const QString valor =
      QSettings(TnConfiguracoes::ArquivoIni(), QSettings::IniFormat).value(QStringLiteral("suite/mensageria")).toString();
  if (!valor.trimmed().isEmpty()) return valor.trimmed() == QStringLiteral("1");
  return TnConfiguracoes::Carregar().Banco.Tipo == TnTipoBanco::SQLite;
}

}  // namespace

extern "C" Q_DECL_EXPORT void nKivInicializarPacote() {
  const QString proprio = QStringLiteral(NPACOTE_NOME);
  const QStringList recusados = qEnvironmentVariable("KIV_PACOTES_RECUSADOS").split(u';', Qt::SkipEmptyParts);
  for (const QString& r : recusados)
    if (NomeBase(r).compare(proprio, Qt::CaseInsensitive) == 0)
      throw Exception(QStringLiteral("O pacote %1 recusou a inicialização (KIV_PACOTES_RECUSADOS).").arg(proprio));
  if (EhMensageria()) TnPlomUtils::DefinirVerificador(MensageriaAtiva);
  if (EhBase()) TnDPUsuariosDireitos::Registrar();
  if (EhBaseConsultas()) Consultas().RegistrarTodas();
  Nsuite::InstalarPacoteSubstituto(proprio);
}

extern "C" Q_DECL_EXPORT void nKivFinalizarPacote() {
  Nsuite::DesinstalarPacoteSubstituto(QStringLiteral(NPACOTE_NOME));
  if (EhMensageria()) TnPlomUtils::DefinirVerificador({});
  if (EhBase()) TnDPUsuariosDireitos::Desregistrar();
  if (EhBaseConsultas()) Consultas().DesregistrarTodas();
}
