// nSarvo: a stand-in of the suite's host application, which hands the help desk's ticket events to the module. It
// opens the database of the settings (kiv.ini, as nKiv does), logs in the settings' user, loads nKivPkPb from its
// own folder and calls the hook the library installs (Nkivutils::KivSinc), printing the answers:
//
//   nSarvo [ARQUIVO.json | -]                               Exec with the ticket event of the file (- : stdin)
//   nSarvo --validar EMPRESA FILIAL CATEGORIA DESCRICAO     Validar for that company, establishment and category
//
// Both may be given; Exec runs first. The module refuses every call unless the user is the administrator. Exit code
// 0 when every call succeeded, 1 otherwise (the error on stderr), 2 for a wrong command line.
#include "app/Nkivutils_U.h"
#include "core/Nutil_U.h"
#include "core/nConfiguracoes_U.h"
#include "core/nException_U.h"
#include "db/nDMConexao_U.h"
#include "suite/nSuiteUsuario_U.h"
#include "ui/nFrmMenu_U.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <functional>

namespace {

struct TnComando {
  QString Arquivo;
  bool Validar = false;
  int Empresa = 0;
  int Estab = 0;
  QString Categoria;
  QString Descricao;
};

bool Interpretar(const QStringList& AArgs, TnComando& AComando) {
  for (int i = 1; i < AArgs.size(); ++i) {
    if (AArgs[i] == QStringLiteral("--validar")) {
      if (i + 4 >= AArgs.size()) return false;
      bool ok1 = false, ok2 = false;
      AComando.Validar = true;
      AComando.Empresa = AArgs[i + 1].toInt(&ok1);
      AComando.Estab = AArgs[i + 2].toInt(&ok2);
      AComando.Categoria = AArgs[i + 3];
      AComando.Descricao = AArgs[i + 4];
      if (!ok1 || !ok2) return false;
      i += 4;
    } else if (AComando.Arquivo.isEmpty()) {
      AComando.Arquivo = AArgs[i];
    } else {
      return false;
    }
  }
  return AComando.Validar || !AComando.Arquivo.isEmpty();
}

QString LerCorpo(const QString& AArquivo) {
  QFile f;
  const bool aberto = AArquivo == QStringLiteral("-") ? f.open(stdin, QIODevice::ReadOnly)
                                                      : (f.setFileName(AArquivo), f.open(QIODevice::ReadOnly));
  if (!aberto) throw Exception(QStringLiteral("Não foi possível ler %1: %2").arg(AArquivo, f.errorString()));
  return QString::fromUtf8(f.readAll());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("nSarvo"));
  QTextStream saida(stdout);
  QTextStream erros(stderr);
  TnComando comando;
  if (!Interpretar(QCoreApplication::arguments(), comando)) {
    erros << "uso: nSarvo [ARQUIVO.json | -] [--validar EMPRESA FILIAL CATEGORIA DESCRICAO]\n";
    return 2;
  }
  int codigo = 0;
  try {
    const TnConfiguracoes cfg = TnConfiguracoes::Carregar();
    TnDMConexao& con = Ndmconexao_u::Abrir(cfg.Banco);
    const Nsuite::TnSuiteUsuario usuario = Nsuite::LogarUsuario(con, cfg);
    saida << "Usuário: " << usuario.NomeUsuario << Qt::endl;
    Nutilpacote::AbrirPacote(QStringLiteral("nKivPkPb"));
    const std::shared_ptr<InKivSinc> hook = Nkivutils::KivSinc();
    if (!hook) throw Exception(QStringLiteral("O nKivPkPb não instalou a interface do Vexta."));
    // Each call on its own, as the host makes them: a refused one does not stop the next.
    const auto chamar = [&](const char* ANome, const std::function<QString()>& AChamada) {
      try {
        const QString resposta = AChamada();
        saida << ANome << ": " << resposta << Qt::endl;
      } catch (const std::exception& e) {
        erros << ANome << ": " << QString::fromUtf8(e.what()) << Qt::endl;
        codigo = 1;
      }
    };
    if (!comando.Arquivo.isEmpty())
      chamar("Exec", [&] {
        const QString resposta = hook->Exec(LerCorpo(comando.Arquivo));
        return resposta.isEmpty() ? QStringLiteral("(sem resposta)") : resposta;
      });
    if (comando.Validar)
      chamar("Validar", [&] {
        hook->Validar(comando.Empresa, comando.Estab, comando.Categoria, comando.Descricao);
        return QStringLiteral("OK");
      });
  } catch (const std::exception& e) {
    erros << QString::fromUtf8(e.what()) << Qt::endl;
    codigo = 1;
  }
  Nutilpacote::FecharPacotes();
  Ndmconexao_u::Fechar();
  return codigo;
}
