// The suite's messaging package as the program loads it: its stand-in reports the integration through TnPlomUtils
// from the setting "suite/mensageria" (unset: on for the embedded database, off for an office server) while it is
// loaded, and not after; and the first start on a new embedded database brings the sample occurrences with the
// sample catalogue, the messaging integration on.
#include "app/Ndialogs_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nPlomUtils_U.h"
#include "core/Nutil_U.h"
#include "core/nConfiguracoes_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "shell/nKivInicio_U.h"
#include "shell/nKivSMenu_U.h"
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

TEST_F(ShellMensageria, PrimeiroInicioTrazAsOcorrenciasDeExemplo) {
  TnUsuarioLogadoEscopo restaurar{TnConfiguracaoUsuario{}};
  TnPastasMensageria pastas;
  Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
  NkivInicio::AbrirBanco();
  {
    TnKivSMenu frm;
    frm.Ativar();
  }
  EXPECT_TRUE(roteiro->Mensagens().isEmpty()) << roteiro->Mensagens().join(u'\n').toStdString();
  EXPECT_TRUE(TnPlomUtils::Ativo());
  auto ds = Nutildb::ExecutarSQL(
      QStringLiteral("select count(*), count(distinct h.ATIVIDADEOCORRENCIAID), (select count(*) from "
                     "KIVOOCORRENCIAPESQUISA) from KIVOATIVIDADEOCORRENCIAS o left join KIVOOCORRENCIAHISTORICOS h on "
                     "h.ATIVIDADEOCORRENCIAID = o.ID where o.DATAFINALIZACAO is null or o.DATAFINALIZACAO >= %1")
          .arg(Nutil::ValorParaSQL(Nutil::DataAtual(), TnFieldType::ftDate)));
  // with history, besides the past work finished before today: the admission moved twice, the jobs finished on
  // time, late and reopened, João's overdue one and his one of today
  EXPECT_EQ(ds->Fields(1).AsInteger(), 6);
  EXPECT_EQ(ds->Fields(2).AsInteger(), 1);  // one document search
  // the two admissions and the generated calendar
  EXPECT_GT(Nutildb::ExecutarSQL(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS"))->Fields(0).AsInteger(), 2);
}
