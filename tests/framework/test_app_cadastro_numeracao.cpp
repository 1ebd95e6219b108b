// Numbers the registration data module gives new rows: a key declared AutoIncrementar or a "SEQ" column takes its
// named sequence's value when it has one, otherwise the highest number plus one within its group (the master of a
// detail, the rest of the key), taken again inside the save's transaction. Two screens, or two desktops, that
// started a new row at the same moment both save, with two numbers; the rows a new master's details added follow
// its number.
#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nDMClientDataSet_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nDMConexao_U.h"
#include "nCadastroTeste.h"
#include "nFixturesModulo.h"
#include "nProcessoTeste.h"
#include "nTesteBanco.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

using Nfixtures::Linhas;

void CriarTabelasNumeracao() {
  Nutildb::ExecutarSQLDireto(QStringLiteral(
      "CREATE TABLE CADG (CODIGO SMALLINT NOT NULL PRIMARY KEY, NOME VARCHAR(60) NOT NULL)"));
  Nutildb::ExecutarSQLDireto(QStringLiteral("CREATE TABLE CADGI (CODIGO SMALLINT NOT NULL, SEQ INTEGER NOT NULL, "
                                            "DESCR VARCHAR(60) NOT NULL, PRIMARY KEY (CODIGO, SEQ))"));
  Nutilsequence::CriarSequence(QStringLiteral("GLCADGI"));
}

// How a group item declares its "SEQ".
enum class TnSeqItem : quint8 { Dicionario, DicionarioEAutoIncrementar, Sequence };

template <TnSeqItem ASeq>
class TnCadGrupoItemNumTeste : public TnDMClientDataSet {
public:
  TnCadGrupoItemNumTeste() {
    DefinirModulo({.CommandText = "select CODIGO, SEQ, DESCR from CADGI order by CODIGO, SEQ",
                   .Caption = "Itens do Grupo",
                   .TipoForm = TnTipoForm::ntfCadGrid});
    AddCampo({.FieldName = "CODIGO", .Tipo = TnTipoCampoCad::SmallInt, .DisplayLabel = "Grupo", .Required = true,
              .Visible = false});
    TnDefinicaoCampo seq{.Dicionario = "SEQ"};
    if (ASeq != TnSeqItem::Dicionario) seq.AutoIncrementar = true;
    if (ASeq == TnSeqItem::Sequence) seq.NomeSequence = "GLCADGI";
    AddCampo({.FieldName = "SEQ", .Tipo = TnTipoCampoCad::Integer, .Required = true, .ReadOnly = true,
              .Definicao = seq});
    AddCampo({.FieldName = "DESCR", .Size = 60, .DisplayLabel = "Descrição", .Required = true});
  }
  QString ChavePrimaria() const override { return QStringLiteral("CODIGO;SEQ"); }
  QString GetDetailKeys() const override { return QStringLiteral("CODIGO"); }
};
using TnCadItemSeq = TnCadGrupoItemNumTeste<TnSeqItem::Dicionario>;
using TnCadItemSeqAuto = TnCadGrupoItemNumTeste<TnSeqItem::DicionarioEAutoIncrementar>;
using TnCadItemSeqSequence = TnCadGrupoItemNumTeste<TnSeqItem::Sequence>;

template <TnSeqItem ASeq>
QString ClasseItem() {
  switch (ASeq) {
  case TnSeqItem::Dicionario: return QStringLiteral("TnCadItemSeq");
  case TnSeqItem::DicionarioEAutoIncrementar: return QStringLiteral("TnCadItemSeqAuto");
  case TnSeqItem::Sequence: return QStringLiteral("TnCadItemSeqSequence");
  }
  return {};
}

// A group whose code is the highest plus one (AutoIncrementar without a sequence), read-only, with its items.
template <TnSeqItem ASeq>
class TnCadGrupoNumTeste : public TnDMClientDataSet {
public:
  TnCadGrupoNumTeste() {
    DefinirModulo({.CommandText = "select CODIGO, NOME from CADG order by CODIGO", .Caption = "Grupos"});
    AddCampo({.FieldName = "CODIGO", .Tipo = TnTipoCampoCad::SmallInt, .DisplayLabel = "Grupo", .Required = true,
              .ReadOnly = true, .Definicao = {.AutoIncrementar = true}});
    AddCampo({.FieldName = "NOME", .Size = 60, .DisplayLabel = "Nome", .Required = true});
  }
  QString ChavePrimaria() const override { return QStringLiteral("CODIGO"); }
  void DepoisConfigurar() override { CriarDetalhe(ClasseItem<ASeq>(), QStringLiteral("CODIGO")); }
};

std::vector<Nutilform::TnDefinicaoClasse> ClassesNumeracao() {
  std::vector<Nutilform::TnDefinicaoClasse> r = Ncadastroteste::Classes();
  using G = TnCadGrupoNumTeste<TnSeqItem::Dicionario>;
  using GA = TnCadGrupoNumTeste<TnSeqItem::DicionarioEAutoIncrementar>;
  using GS = TnCadGrupoNumTeste<TnSeqItem::Sequence>;
  r.push_back(Nutilform::DefinirClasse<G>(QStringLiteral("TnCadGrupoNumTeste")));
  r.push_back(Nutilform::DefinirClasse<GA>(QStringLiteral("TnCadGrupoNumAutoTeste")));
  r.push_back(Nutilform::DefinirClasse<GS>(QStringLiteral("TnCadGrupoNumSequenceTeste")));
  r.push_back(Nutilform::DefinirClasse<TnCadItemSeq>(QStringLiteral("TnCadItemSeq")));
  r.push_back(Nutilform::DefinirClasse<TnCadItemSeqAuto>(QStringLiteral("TnCadItemSeqAuto")));
  r.push_back(Nutilform::DefinirClasse<TnCadItemSeqSequence>(QStringLiteral("TnCadItemSeqSequence")));
  return r;
}

TnConfiguracaoUsuario Administrador() {
  TnConfiguracaoUsuario u;
  u.Codigo = 0;
  u.TodosDireitos = true;
  return u;
}

class CadastroNumeracao : public TnTesteBanco {
protected:
  QStringList ModulosSchema() const override { return {}; }
  void SetUp() override {
    TnTesteBanco::SetUp();
    Ncadastroteste::CriarTabelas();
    CriarTabelasNumeracao();
    Nfixtures::Exec("INSERT INTO CADG (CODIGO, NOME) VALUES (1, 'Um'), (2, 'Dois'), (5, 'Cinco')");
    Nfixtures::Exec("INSERT INTO CADGI (CODIGO, SEQ, DESCR) VALUES (5, 1, 'a'), (5, 3, 'b'), (2, 9, 'c')");
    Nfixtures::Exec("INSERT INTO CADM (ID, NOME, CODIGO, ATIVO) VALUES (1, 'Alfa', 10, '1')");
    Nfixtures::AvancarSequencia(QStringLiteral("GLCADM"), 40);
    Nfixtures::AvancarSequencia(QStringLiteral("GLCADGI"), 70);
    FClasses = std::make_unique<Nutilform::TnRegistroClassesEscopo>(ClassesNumeracao());
  }
  void TearDown() override {
    Nutilform::DestruirTodosDM();
    FClasses.reset();
    TnTesteBanco::TearDown();
  }
  // A new instance of the class, set up.
  static std::unique_ptr<TnDMClientDataSet> Abrir(const QString& AClasse) {
    auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(AClasse);
    dm->Configurar();
    return dm;
  }
  // A screen of groups of that class on group 5, with a new item typed in its detail.
  static std::unique_ptr<TnDMClientDataSet> NovoItem(const QString& AClasseGrupo, const QString& ADescr) {
    auto dm = Abrir(AClasseGrupo);
    EXPECT_TRUE(dm->nClientDataSet().Locate("CODIGO", {5}));
    TnDMClientDataSet* itens = dm->Detalhes().front();
    itens->Novo();
    itens->FieldByName("DESCR").SetAsString(ADescr);
    return dm;
  }
  static TnDMClientDataSet& Itens(TnDMClientDataSet& AGrupo) { return *AGrupo.Detalhes().front(); }

  Ndialogs::TnDialogosRoteirizadosEscopo FDialogos;
  TnUsuarioLogadoEscopo FAdm{Administrador()};
  std::unique_ptr<Nutilform::TnRegistroClassesEscopo> FClasses;
};
KIV_TESTE_BANCO(CadastroNumeracao);

TEST_P(CadastroNumeracao, NovoMestreENovoItemNumeradosComESemSequence) {
  struct Caso {
    const char* Nome;
    QString Classe;     // of the screen; an item is typed in the group's detail
    bool Item;
    QString Campo;
    qint64 Numero;      // the number the new row gets
    QString Conferir;   // the stored row, by its number
  };
  const std::vector<Caso> casos = {
      {"mestre sem sequence", "TnCadGrupoNumTeste", false, "CODIGO", 6, "select NOME from CADG where CODIGO = 6"},
      {"mestre com sequence", "TnCadMestreTeste", false, "ID", 41, "select NOME from CADM where ID = 41"},
      {"SEQ do dicionário", "TnCadGrupoNumTeste", true, "SEQ", 4, "select DESCR from CADGI where CODIGO = 5 and SEQ = 4"},
      {"SEQ com AutoIncrementar", "TnCadGrupoNumAutoTeste", true, "SEQ", 4,
       "select DESCR from CADGI where CODIGO = 5 and SEQ = 4"},
      {"SEQ com sequence", "TnCadGrupoNumSequenceTeste", true, "SEQ", 71,
       "select DESCR from CADGI where CODIGO = 5 and SEQ = 71"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    const QString texto = QString::fromUtf8(c.Nome);
    std::unique_ptr<TnDMClientDataSet> tela;
    TnDMClientDataSet* dm = nullptr;
    if (c.Item) {
      tela = NovoItem(c.Classe, texto);
      dm = &Itens(*tela);
    } else {
      tela = Abrir(c.Classe);
      dm = tela.get();
      dm->Novo();
      dm->FieldByName("NOME").SetAsString(texto);
    }
    EXPECT_EQ(dm->FieldByName(c.Campo).AsLargeInt(), c.Numero);  // shown while the row is new
    ASSERT_TRUE(dm->Gravar());
    EXPECT_EQ(dm->FieldByName(c.Campo).AsLargeInt(), c.Numero);
    EXPECT_EQ(Linhas(c.Conferir), QStringList{texto});
    Nfixtures::Exec(QStringLiteral("DELETE FROM CADGI WHERE SEQ > 3 AND CODIGO = 5"));
  }
  // the first group of an empty table is 1, and so is the first item of a group without items
  Nfixtures::Exec("DELETE FROM CADGI");
  Nfixtures::Exec("DELETE FROM CADG");
  auto grupo = Abrir("TnCadGrupoNumTeste");
  grupo->Novo();
  grupo->FieldByName("NOME").SetAsString("Primeiro");
  ASSERT_TRUE(grupo->Gravar());
  Itens(*grupo).Novo();
  Itens(*grupo).FieldByName("DESCR").SetAsString("primeiro item");
  ASSERT_TRUE(Itens(*grupo).Gravar());
  EXPECT_EQ(Linhas("select g.CODIGO, g.NOME, i.SEQ from CADG g join CADGI i on i.CODIGO = g.CODIGO"),
            QStringList{"1|Primeiro|1"});
}

// Two screens start a new row at the same moment (both show the same number) and save one after the other: both
// rows are written, with the next two numbers; nothing is refused.
TEST_P(CadastroNumeracao, DoisNovosComOMesmoNumeroNaTelaGravamComDoisNumeros) {
  struct Caso {
    const char* Nome;
    QString Classe;
    bool Item;
    QString Tabela;
    QList<qint64> Numeros;
  };
  const std::vector<Caso> casos = {
      {"grupos", "TnCadGrupoNumTeste", false, "select CODIGO from CADG order by 1", {6, 7}},
      {"itens", "TnCadGrupoNumTeste", true, "select SEQ from CADGI where CODIGO = 5 order by 1", {4, 5}},
      {"itens com AutoIncrementar", "TnCadGrupoNumAutoTeste", true, "select SEQ from CADGI where CODIGO = 5 order by 1",
       {4, 5}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    const QString campo = c.Item ? QStringLiteral("SEQ") : QStringLiteral("CODIGO");
    std::vector<std::unique_ptr<TnDMClientDataSet>> telas;
    for (const char* texto : {"primeira", "segunda"}) {
      std::unique_ptr<TnDMClientDataSet> tela;
      if (c.Item) {
        tela = NovoItem(c.Classe, texto);
      } else {
        tela = Abrir(c.Classe);
        tela->Novo();
        tela->FieldByName("NOME").SetAsString(texto);
      }
      TnDMClientDataSet& dm = c.Item ? Itens(*tela) : *tela;
      EXPECT_EQ(dm.FieldByName(campo).AsLargeInt(), c.Numeros.first());
      telas.push_back(std::move(tela));
    }
    for (auto& tela : telas) EXPECT_TRUE((c.Item ? Itens(*tela) : *tela).Gravar());
    EXPECT_TRUE(FDialogos->Mensagens().isEmpty()) << FDialogos->Mensagens().join(u'\n').toStdString();
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ((c.Item ? Itens(*telas[size_t(i)]) : *telas[size_t(i)]).FieldByName(campo).AsLargeInt(), c.Numeros[i]);
    const QList<qint64> guardados = Nfixtures::Coluna(c.Tabela);
    EXPECT_EQ(guardados.mid(guardados.size() - 2), c.Numeros);
    Nfixtures::Exec(QStringLiteral("DELETE FROM CADGI WHERE SEQ > 3 AND CODIGO = 5"));
  }
}

// Items added under a new group while it is still unsaved (rows that follow from it) are saved with it under the
// number the group gets when it is written, also when another screen took the number it showed.
TEST_P(CadastroNumeracao, ItensDeUmGrupoNovoSeguemONumeroDadoNaGravacao) {
  auto outra = Abrir("TnCadGrupoNumTeste");
  outra->Novo();
  outra->FieldByName("NOME").SetAsString("Outra tela");

  auto dm = Abrir("TnCadGrupoNumTeste");
  TnDMClientDataSet* itens = dm->Detalhes().front();
  dm->Novo();
  dm->FieldByName("NOME").SetAsString("Novo");
  ASSERT_EQ(dm->FieldByName("CODIGO").AsInteger(), 6);
  itens->ExecutarComMestrePendente([&] {
    for (const char* d : {"x", "y"}) {
      itens->nClientDataSet().Append();
      itens->FieldByName("DESCR").SetAsString(d);
      itens->nClientDataSet().Post();
    }
  });
  ASSERT_TRUE(outra->Gravar());  // takes 6
  ASSERT_TRUE(dm->Gravar());
  EXPECT_EQ(dm->FieldByName("CODIGO").AsInteger(), 7);
  EXPECT_EQ(Linhas("select g.NOME, i.SEQ, i.DESCR from CADGI i join CADG g on g.CODIGO = i.CODIGO where g.CODIGO > 5 "
                   "order by 1, 2"),
            (QStringList{"Novo|1|x", "Novo|2|y"}));
  // the screen shows the group's items under it
  EXPECT_EQ(itens->nClientDataSet().RecordCount(), 2);
  EXPECT_EQ(itens->nClientDataSet().ChangeCount(), 0);
}

// ---- two desktops ---------------------------------------------------------------------------------------------------

// One desktop: at "novo" starts a new group (answers "numero <shown>"), at "gravar" saves it (answers "ok <code>"
// or "erro <message>"); ends at "fim".
int CriarGrupoEmOutroProcesso() {
  Nutil::DefinirPastaDados(qEnvironmentVariable("KIV_TESTE_PASTA"));
  Nutil::DefinirPastaPrograma(qEnvironmentVariable("KIV_TESTE_PASTA"));
  Ndmconexao_u::Abrir(BancoTesteDoAmbiente());
  int falhas = 0;
  {
    Nutilform::TnRegistroClassesEscopo classes(ClassesNumeracao());
    TnUsuarioLogadoEscopo usuario(Administrador());
    Ndialogs::TnDialogosRoteirizadosEscopo dialogos;
    auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(QStringLiteral("TnCadGrupoNumTeste"));
    dm->Configurar();
    std::string linha;
    int n = 0;
    while (std::getline(std::cin, linha) && linha != "fim") {
      try {
        if (linha == "novo") {
          dm->Novo();
          dm->FieldByName("NOME").SetAsString(QStringLiteral("%1 %2").arg(qEnvironmentVariable("KIV_TESTE_LADO")).arg(++n));
          std::printf("numero %d\n", dm->FieldByName("CODIGO").AsInteger());
        } else if (dm->Gravar()) {
          std::printf("ok %d\n", dm->FieldByName("CODIGO").AsInteger());
        } else {
          ++falhas;
          std::printf("erro %s\n", dialogos->Mensagens().join(u' ').simplified().toUtf8().constData());
          dm->Cancelar();
        }
      } catch (const std::exception& e) {
        ++falhas;
        std::printf("erro %s\n", QString::fromUtf8(e.what()).simplified().toUtf8().constData());
      }
      std::fflush(stdout);
    }
  }
  Ndmconexao_u::Fechar();
  return falhas == 0 ? 0 : 1;
}
const TnRegistroProcessoTeste kRegistro("criar-grupo", CriarGrupoEmOutroProcesso);
const QStringList kRespostas{QStringLiteral("numero "), QStringLiteral("ok "), QStringLiteral("erro ")};


// Two desktops start a new group at the same moment (both are shown the same code) and save at the same moment,
// round after round: every group is written, each with a code of its own.
TEST_P(CadastroNumeracao, DoisDesktopsCriandoGruposAoMesmoTempoGanhamDoisCodigos) {
  const QString aplicacao = QStringLiteral("kivnumeracao_%1").arg(QCoreApplication::applicationPid());
  QProcessEnvironment ambiente = AmbienteBancoTeste(FCfg);
  ambiente.insert(QStringLiteral("KIV_TESTE_PASTA"), FDir->path());
  ambiente.insert(QStringLiteral("PGAPPNAME"), aplicacao);
  QProcessEnvironment ambienteA = ambiente, ambienteB = ambiente;
  ambienteA.insert(QStringLiteral("KIV_TESTE_LADO"), QStringLiteral("A"));
  ambienteB.insert(QStringLiteral("KIV_TESTE_LADO"), QStringLiteral("B"));
  auto a = IniciarProcessoTeste(QStringLiteral("criar-grupo"), ambienteA);
  auto b = IniciarProcessoTeste(QStringLiteral("criar-grupo"), ambienteB);
  ASSERT_TRUE(a->waitForStarted() && b->waitForStarted());
  QByteArray saidaA, saidaB;
  const auto enviar = [&](const char* ALinha) {
    for (QProcess* p : {a.get(), b.get()}) {
      p->write(ALinha);
      p->waitForBytesWritten(10000);
    }
  };
  constexpr int kRodadas = 3;
  for (int rodada = 0; rodada < kRodadas; ++rodada) {
    SCOPED_TRACE(rodada);
    enviar("novo\n");
    const QString numeroA = RespostaProcessoTeste(*a, saidaA, kRespostas), numeroB = RespostaProcessoTeste(*b, saidaB, kRespostas);
    EXPECT_EQ(numeroA, numeroB) << "os dois desktops deveriam ver o mesmo código antes de gravar";
    // On PostgreSQL the table is held until both saves wait on it, so that they write at the same moment; on SQLite
    // each writing transaction holds the whole database from its begin.
    std::unique_ptr<TnDMConexao> barreira;
    if (EhPG()) {
      barreira = NovaConexao();
      barreira->StartTransaction();
      barreira->ExecuteDirect(QStringLiteral("LOCK TABLE CADG IN ACCESS EXCLUSIVE MODE"));
    }
    enviar("gravar\n");
    if (barreira) {
      QElapsedTimer espera;
      espera.start();
      int esperando = 0;
      while ((esperando = SessoesEsperandoTrava(aplicacao)) < 2 && espera.elapsed() < 60000) QThread::msleep(20);
      EXPECT_EQ(esperando, 2) << "os dois desktops não chegaram juntos à gravação";
      barreira->RollBack();
    }
    const QString okA = RespostaProcessoTeste(*a, saidaA, kRespostas), okB = RespostaProcessoTeste(*b, saidaB, kRespostas);
    EXPECT_TRUE(okA.startsWith("ok ")) << saidaA.toStdString();
    EXPECT_TRUE(okB.startsWith("ok ")) << saidaB.toStdString();
    EXPECT_NE(okA, okB);
  }
  enviar("fim\n");
  for (QProcess* p : {a.get(), b.get()}) {
    const TnFimProcessoTeste fim = AguardarProcessoTeste(*p);
    EXPECT_TRUE(fim.Terminou && !fim.Caiu) << fim.Saida.toStdString();
    EXPECT_EQ(fim.Codigo, 0) << fim.Saida.toStdString();
  }
  EXPECT_EQ(Nfixtures::Contar("select count(*) from CADG where CODIGO > 5"), 2 * kRodadas);
  EXPECT_EQ(Nfixtures::Contar("select count(distinct CODIGO) from CADG where CODIGO > 5"), 2 * kRodadas);
  EXPECT_EQ(Nfixtures::Contar("select max(CODIGO) from CADG"), 5 + 2 * kRodadas);
}

}  // namespace
