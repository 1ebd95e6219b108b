// The registry of writers (model/nKivEscritores_U.h) held against the program: each table the writers lock has one
// level of the lock order; every screen of the menu that writes the module's rows saves through a writer whose entry
// names each table it and the details saved with it write; and README's table of writers says of each writer
// exactly what its entry says, so that neither drifts from the other. And a write no writer of the registry makes
// fails the test that made it, in the test's own process and in a helper process alike: only a fixture's set-up,
// said as such, writes outside the registry.
#include "app/Nutilform_U.h"
#include "app/nAction_U.h"
#include "app/nDMClientDataSet_U.h"
#include "app/nPerModulos_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nProvider_U.h"
#include "db/nTravasEscrita_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivPkPb_U.h"
#include "nFixturesModulo.h"
#include "nProcessoTeste.h"
#include "nTesteBanco.h"
#include "nVerificacaoEscritas.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest-spi.h>

namespace {

// One level per table, but the catalogue's: its templates are heads of their copies (model/nKivTravas_U.h), and a
// row of those tables changed counts at the copies' level.
TEST(RegistroEscritores, CadaTabelaTravadaNumNivelSo) {
  QHash<QString, QString> niveis;  // table -> the first writer's level, "<level> (<writer>)"
  QStringList falhas;
  const QStringList modelosECopias{QStringLiteral("KIVOPROCEDIMENTOS"), QStringLiteral("KIVOFLUXOS"),
                                   QStringLiteral("KIVOATIVIDADES")};
  for (const TnEscritor* e : Nescritores::Todos())
    for (const TnTravaEscritor& t : e->Declaracao().Travas) {
      if (t.Nivel == TnNivelTrava::Nenhum) continue;
      if (modelosECopias.contains(t.Tabela)) {
        if (t.Nivel != TnNivelTrava::Cabeca && t.Nivel != TnNivelTrava::Registros)
          falhas << QStringLiteral("%1 travada no nível %2 por %3").arg(t.Tabela).arg(int(t.Nivel)).arg(e->Nome());
        continue;
      }
      const QString nivel = QString::number(int(t.Nivel));
      const QString antes = niveis.value(t.Tabela);
      if (antes.isEmpty()) niveis.insert(t.Tabela, nivel + QStringLiteral(" (") + e->Nome() + u')');
      else if (!antes.startsWith(nivel + u' '))
        falhas << QStringLiteral("%1 travada no nível %2 por %3 e em %4").arg(t.Tabela, nivel, e->Nome(), antes);
    }
  EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
  EXPECT_EQ(Nescritores::NivelDaTabela(QStringLiteral("KIVOCONFIGURACAO")), TnNivelTrava::Cabeca);
  EXPECT_EQ(Nescritores::NivelDaTabela(QStringLiteral("KIVOATIVIDADEOCORRENCIAS")), TnNivelTrava::Registros);
  EXPECT_EQ(Nescritores::NivelDaTabela(QStringLiteral("KIVOATIVIDADES")), TnNivelTrava::Registros);
}

// README's table: one row per writer, its second cell "`<name>`: " and the entry's words.
TEST(RegistroEscritores, OReadmeDizOQueORegistroDiz) {
  QFile arquivo(QStringLiteral(KIV_README));
  ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly | QIODevice::Text));
  const QStringList linhas = QString::fromUtf8(arquivo.readAll()).split(u'\n');
  const qsizetype secao = linhas.indexOf(QStringLiteral("#### The registry of writers"));
  ASSERT_GE(secao, 0);
  QHash<QString, QString> celulas;  // writer -> its registry cell
  QStringList falhas;
  bool tabela = false;
  for (qsizetype i = secao + 1; i < linhas.size() && !linhas[i].startsWith(u'#'); ++i) {
    if (!linhas[i].startsWith(u'|')) {
      if (tabela) break;
      continue;
    }
    tabela = true;
    const QStringList c = linhas[i].split(u'|');
    if (c.size() < 3 || c[1].trimmed() == QStringLiteral("Writer") || c[1].startsWith(QStringLiteral("---"))) continue;
    static const QRegularExpression nome(QStringLiteral("^`([a-z0-9-]+)`: "));
    const QRegularExpressionMatch m = nome.match(c[2].trimmed());
    if (!m.hasMatch()) {
      falhas << QStringLiteral("linha sem escritor do registro: %1").arg(c[1].trimmed());
      continue;
    }
    celulas.insert(m.captured(1), c[2].trimmed());
  }
  for (const TnEscritor* e : Nescritores::Todos()) {
    const QString esperada = u'`' + e->Nome() + QStringLiteral("`: ") + Nescritores::TextoDaEntrada(*e);
    if (!celulas.contains(e->Nome()))
      falhas << QStringLiteral("%1 sem linha; a sua célula: %2").arg(e->Nome(), esperada);
    else if (celulas.take(e->Nome()) != esperada)
      falhas << QStringLiteral("%1 difere do registro; a sua célula: %2").arg(e->Nome(), esperada);
  }
  for (auto it = celulas.cbegin(); it != celulas.cend(); ++it)
    falhas << QStringLiteral("%1 está na tabela e não no registro").arg(it.key());
  EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}

class TelasQueGravam : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    // the activity screens open only once the office is set up
    Nfixtures::Exec("insert into KIVOESCRITORIOSETTING (ID, ISSATURDAYWORKINGDAY) values (1, '0')");
    NkivPkPb::ClassesDaBiblioteca().RegistrarTodas();
    Nutilform::MontarMainActions(TnPerModulos{ModuloKiv}, {});
  }
  void TearDown() override {
    Nutilform::DestruirTodosDM();
    Nutilform::MainActionList().Clear();
    NkivPkPb::ClassesDaBiblioteca().DesregistrarTodas();
    TnTesteBanco::TearDown();
  }
};
KIV_TESTE_BANCO(TelasQueGravam);

// Every registration screen of the library, those of the menu and those a consultation or a look-up opens: the
// tables it and the details saved with it write, held to its writer.
TEST_P(TelasQueGravam, CadaUmaPeloSeuEscritor) {
  int telas = 0;
  QStringList falhas;
  for (const QString& classe : NkivPkPb::ClassesDaBiblioteca().Nomes()) {
    std::unique_ptr<TnDataModule> dm = Nutilform::CriarDMNovo(classe);
    auto* cad = dynamic_cast<TnDMClientDataSet*>(dm.get());
    if (!cad) continue;
    SCOPED_TRACE(classe.toStdString());
    cad->Configurar();
    QStringList tabelas;
    const std::function<void(TnDMClientDataSet&)> coletar = [&](TnDMClientDataSet& AModulo) {
      const QString tabela = AModulo.nDataSetProvider().TableName.trimmed().toUpper();
      // as the saving takes it (TnDMClientDataSet::Escreve): consultations and batch alterations write nothing
      const bool escreve = !AModulo.EhLote() && !AModulo.BloqueioAplicar1() && !AModulo.BloqueioAplicar2() &&
                           AModulo.Modulo().LogChanges && AModulo.PegarTipoObjeto() != 2;
      if (escreve && Nescritores::Guardada(tabela) && !tabelas.contains(tabela)) tabelas << tabela;
      for (TnDMClientDataSet* d : AModulo.Detalhes())
        if (d->GravaComMestre()) coletar(*d);
    };
    coletar(*cad);
    if (tabelas.isEmpty()) continue;
    ++telas;
    const TnEscritor* escritor = Nescritores::DoCadastro(classe);
    if (!escritor) {
      falhas << QStringLiteral("%1 grava %2 sem escritor no registro").arg(classe, tabelas.join(QStringLiteral(", ")));
      continue;
    }
    for (const QString& t : tabelas)
      if (!escritor->Escreve(t)) falhas << QStringLiteral("%1 grava %2, que %3 não diz").arg(classe, t, escritor->Nome());
  }
  EXPECT_GT(telas, 5);
  EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}

// ---- a write outside the registry ---------------------------------------------------------------------------------

// A department written by a job no entry of the registry names: what a new writer of the program would be, added
// without its entry.
void EscritaSemEscritor() {
  nDMConexao().EmTransacao([] {
    Nutildb::ExecutarSQLDireto(
        QStringLiteral("insert into KIVODEPARTAMENTOS (ID, DESCRDPTOESCRIT) values (7, 'Fiscal')"));
  });
}

class EscritasForaDoRegistro : public TnTesteBanco {};
KIV_TESTE_BANCO(EscritasForaDoRegistro);

TEST_P(EscritasForaDoRegistro, FalhamOTesteQueAsFez) {
  EXPECT_NONFATAL_FAILURE(EscritaSemEscritor(), "KIVODEPARTAMENTOS escrita fora de um escritor registrado");
  // a writer of the registry writing a table its entry does not name
  EXPECT_NONFATAL_FAILURE(NkivEscritores::CadastroDepartamentos.EmTransacao([] {
    Nutildb::ExecutarSQLDireto(QStringLiteral("insert into KIVOAMBITOTIPOS (ID, NOME) values (3, 'Municipal')"));
  }),
                          "o escritor cadastro-departamentos escreve KIVOAMBITOTIPOS, o que a sua entrada no registro "
                          "não diz");
  // the same rows are what a fixture sets up, said as such, or what their writer writes
  {
    const TnPreparacaoTeste preparacao;
    Nutildb::ExecutarSQLDireto(
        QStringLiteral("update KIVODEPARTAMENTOS set DESCRDPTOESCRIT = 'Contábil' where ID = 7"));
  }
  NkivEscritores::CadastroDepartamentos.EmTransacao(
      [] { Nutildb::ExecutarSQLDireto(QStringLiteral("delete from KIVODEPARTAMENTOS where ID = 7")); });
  EXPECT_EQ(Nfixtures::Contar(QStringLiteral("select count(*) from KIVODEPARTAMENTOS where ID = 7")), 0);
  // the set-up's scope ends with it
  EXPECT_NONFATAL_FAILURE(nDMConexao().EmTransacao([] {
    Nutildb::ExecutarSQLDireto(QStringLiteral("delete from KIVODEPARTAMENTOS where ID = 8"));
  }),
                          "KIVODEPARTAMENTOS escrita fora de um escritor registrado: delete");
}

int EscreverSemEscritor() {
  Nutil::DefinirPastaDados(qEnvironmentVariable("KIV_TESTE_PASTA"));
  Ndmconexao_u::Abrir(BancoTesteDoAmbiente());
  EscritaSemEscritor();
  Ndmconexao_u::Fechar();
  return 0;
}
const TnRegistroProcessoTeste kSemEscritor("escrita-sem-escritor", EscreverSemEscritor);

// A second desk the test starts holds its writes to the registry too: what it wrote outside fails it.
TEST_P(EscritasForaDoRegistro, FalhamOProcessoAjudante) {
  QProcessEnvironment ambiente = AmbienteBancoTeste(FCfg);
  ambiente.insert(QStringLiteral("KIV_TESTE_PASTA"), FDir->path());
  auto p = IniciarProcessoTeste(QStringLiteral("escrita-sem-escritor"), ambiente);
  const TnFimProcessoTeste fim = AguardarProcessoTeste(*p);
  ASSERT_TRUE(fim.Terminou);
  EXPECT_EQ(fim.Codigo, CodigoFalhaEscritas) << fim.Saida.toStdString();
  EXPECT_TRUE(fim.Saida.contains("KIVODEPARTAMENTOS escrita fora de um escritor registrado"))
      << fim.Saida.toStdString();
}

}  // namespace
