// The suite's messaging package as the program loads it: its stand-in reports the integration through TnPlomUtils
// from the setting "suite/mensageria" (unset: on for the embedded database, off for an office server) while it is
// loaded, and not after.
#include "app/nPlomUtils_U.h"
#include "core/Nutil_U.h"
#include "core/nConfiguracoes_U.h"
#include "db/nDMConexao_U.h"
#include "ui/nFrmMenu_U.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TnPastasMensageria {
public:
  TnPastasMensageria() {
    Nutil::DefinirPastaDados(FDir.path());
    Nutil::DefinirPastaConfiguracao(FDir.path());
  }
  ~TnPastasMensageria() {
    Nutil::DefinirPastaDados({});
    Nutil::DefinirPastaConfiguracao({});
  }

private:
  QTemporaryDir FDir;
};

class ShellMensageria : public ::testing::Test {
protected:
  void SetUp() override {
    Nutilpacote::FecharPacotes();
    TnPlomUtils::DefinirVerificador({});
  }
  void TearDown() override {
    Nutilpacote::FecharPacotes();
    Ndmconexao_u::Fechar();
    TnPlomUtils::DefinirVerificador({});
  }
};

void Configurar(TnTipoBanco ATipo, const QString& AMensageria) {
  TnConfiguracoes cfg = TnConfiguracoes::Carregar();
  cfg.Banco.Tipo = ATipo;
  cfg.Salvar();
  QSettings s(TnConfiguracoes::ArquivoIni(), QSettings::IniFormat);
  if (AMensageria.isNull())
    s.remove(QStringLiteral("suite/mensageria"));
  else
    s.setValue(QStringLiteral("suite/mensageria"), AMensageria);
}

}  // namespace

TEST_F(ShellMensageria, PacoteInformaAIntegracaoPelaConfiguracao) {
  TnPastasMensageria pastas;
  EXPECT_FALSE(TnPlomUtils::Ativo());
  ASSERT_TRUE(Nutilpacote::AbrirPacote(QStringLiteral("nPlomPkPb")));
  struct TnCaso {
    TnTipoBanco Tipo;
    QString Mensageria;
    bool Ativo;
  };
  const TnCaso casos[] = {
      {TnTipoBanco::SQLite, QString(), true},       {TnTipoBanco::PostgreSQL, QString(), false},
      {TnTipoBanco::SQLite, QStringLiteral("0"), false}, {TnTipoBanco::PostgreSQL, QStringLiteral("1"), true},
      {TnTipoBanco::SQLite, QStringLiteral(" 1 "), true},
  };
  for (const TnCaso& c : casos) {
    Configurar(c.Tipo, c.Mensageria);
    EXPECT_EQ(TnPlomUtils::Ativo(), c.Ativo) << c.Mensageria.toStdString() << ' ' << int(c.Tipo);
  }
  // Another stand-in says nothing about it; unloaded, the messaging package leaves the integration off.
  Nutilpacote::FecharPacotes();
  EXPECT_FALSE(TnPlomUtils::Ativo());
  ASSERT_TRUE(Nutilpacote::AbrirPacote(QStringLiteral("nYelPkPb")));
  EXPECT_FALSE(TnPlomUtils::Ativo());
}
