#include "shell/nKivInicio_U.h"

#include "core/Nutil_U.h"
#include "core/nConfiguracoes_U.h"
#include "db/nDMConexao_U.h"
#include "db/nSchema_U.h"
#include "suite/nEscritorioExemplo_U.h"
#include "suite/nSuiteUsuario_U.h"

#include <QFileInfo>
#include <QLibrary>

namespace NkivInicio {

void CarregarModulo() {
  static QLibrary* modulo = nullptr;  // kept for the life of the process
  if (modulo) return;
  auto lib = std::make_unique<QLibrary>(Nutil::PastaPrograma() + QStringLiteral("/libnKivPkPb"));
  if (!lib->load()) throw Exception(QStringLiteral("Não foi possível carregar o módulo nKivPkPb: ") + lib->errorString());
  modulo = lib.release();
}

void AbrirBanco() {
  const TnConfiguracoes cfg = TnConfiguracoes::Carregar();
  if (!QFileInfo::exists(TnConfiguracoes::ArquivoIni())) cfg.Salvar();  // a first start leaves the settings to edit
  CarregarModulo();
  Nutil::WriteLog(QStringLiteral("nKiv"), QStringLiteral("Abrindo ") + cfg.Banco.Descricao());
  TnDMConexao& con = Ndmconexao_u::Abrir(cfg.Banco);
  // A new embedded database gets its schema and the sample office in one transaction: all or nothing.
  const bool novo = Nschema::BancoNovo(con) && cfg.Banco.Tipo == TnTipoBanco::SQLite;
  con.EmTransacao([&] {
    Nschema::Atualizar(con);
    if (novo) Nsuite::CriarEscritorioExemplo(con);
  });
  if (novo) Nutil::WriteLog(QStringLiteral("nKiv"), QStringLiteral("Banco novo criado com o escritório de exemplo."));
  Nsuite::LogarUsuario(con, cfg);
}

}  // namespace NkivInicio
