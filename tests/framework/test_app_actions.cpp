// Module sets, menu actions offered per host module set (written by a class, or answered from its row of the table
// of menu actions that its library hands over before its classes register), finding actions by name, a live module
// following its action when the main menu is rebuilt, and rights on actions.
#include "app/Nutilform_U.h"
#include "core/Nutil_U.h"
#include "nTesteBanco.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(PerModulos, FaixaDeMembrosEFormaArmazenada) {
  struct Caso {
    int Modulo;
    bool Aceito;
  };
  for (const Caso& c : {Caso{0, true}, Caso{15, true}, Caso{191, true}, Caso{192, false}, Caso{-1, false}, Caso{255, false}}) {
    SCOPED_TRACE(c.Modulo);
    TnPerModulos s;
    if (c.Aceito) {
      s.Incluir(c.Modulo);
      EXPECT_TRUE(s.Contem(c.Modulo));
      EXPECT_EQ(s.Quantidade(), 1);
    } else {
      EXPECT_THROW(s.Incluir(c.Modulo), Exception);
      EXPECT_THROW((TnPerModulos{3, c.Modulo}), Exception);
      EXPECT_FALSE(s.Contem(c.Modulo));
    }
  }

  // 24 bytes, member n in bit n mod 8 of byte n div 8.
  const QByteArray b = TnPerModulos{0, 15, 191}.ParaBytes();
  ASSERT_EQ(b.size(), 24);
  EXPECT_EQ(static_cast<quint8>(b[0]), 0x01);
  EXPECT_EQ(static_cast<quint8>(b[1]), 0x80);
  EXPECT_EQ(static_cast<quint8>(b[23]), 0x80);
  EXPECT_EQ(TnPerModulos::DeBytes(b), (TnPerModulos{0, 15, 191}));
  EXPECT_THROW(TnPerModulos::DeBytes(QByteArray(23, '\0')), Exception);
}

// A class with one block in this module only (the 3-argument form: the class knows its own name).
class TnTesteAppCadastro : public TnDataModule {
public:
  static void GerarPrincAction(TnActionList& AActionList, const TnOnExecute& AOnExecute, const TnPerModulos& AModulos) {
    TnBlocoAction b;
    b.Modulos = {ModuloKiv};
    b.Categoria = QStringLiteral("01 Cadastros\\15 Manutenção Tabelas");
    b.Caption = QStringLiteral("Âmbitos");
    b.Ordem = 40;
    Nutilform::AdicionarActionBloco(AActionList, AOnExecute, AModulos, QStringLiteral("TnTesteAppCadastro"), b);
  }
};

// A class with one block per host, as the agenda window has; the name comes from the registry (4-argument form).
class TnTesteAppAgenda : public TnDataModule {
public:
  static void GerarPrincAction(TnActionList& AActionList, const TnOnExecute& AOnExecute, const TnPerModulos& AModulos,
                               const QString& ANomeClasse) {
    TnBlocoAction nosso;
    nosso.Modulos = {ModuloKiv};
    nosso.Categoria = QStringLiteral("01 Movimentos");
    nosso.Caption = QStringLiteral("Agenda Tributária");
    nosso.Ordem = 10;
    nosso.ImageIndex = 173;
    TnBlocoAction outros = nosso;
    outros.Modulos = {6, 7};
    outros.Categoria = QStringLiteral("30 Consultas");
    outros.Ordem = 80;
    outros.OpcaoB = true;
    Nutilform::AdicionarActionsBlocos(AActionList, AOnExecute, AModulos, ANomeClasse, {nosso, outros});
  }
};

// Two blocks met by one host would give two actions of one name: the list refuses the second.
class TnTesteAppBlocosSobrepostos : public TnDataModule {
public:
  static void GerarPrincAction(TnActionList& AActionList, const TnOnExecute& AOnExecute, const TnPerModulos& AModulos,
                               const QString& ANomeClasse) {
    TnBlocoAction a;
    a.Modulos = {1, 2};
    TnBlocoAction b;
    b.Modulos = {2, 3};
    Nutilform::AdicionarActionsBlocos(AActionList, AOnExecute, AModulos, ANomeClasse, {a, b});
  }
};

class TnTesteAppSemAcao : public TnDataModule {};

class ActionsPorModulos : public ::testing::Test {
protected:
  Nutilform::TnRegistroClassesEscopo FClasses{{
      Nutilform::DefinirClasse<TnTesteAppCadastro>(QStringLiteral("TnTesteAppCadastro")),
      Nutilform::DefinirClasse<TnTesteAppAgenda>(QStringLiteral("TnTesteAppAgenda")),
      Nutilform::DefinirClasse<TnTesteAppSemAcao>(QStringLiteral("TnTesteAppSemAcao")),
  }};
  QStringList NomesGerados(const TnPerModulos& AHost) {
    TnActionList lista;
    Nutilform::GerarActions(lista, {}, AHost);
    QStringList r;
    for (const auto& a : lista)
      if (a->Name().startsWith(QStringLiteral("actTnTesteApp"))) r << a->Name();
    return r;
  }
};

TEST_F(ActionsPorModulos, ClasseAdicionaSuaActionSoQuandoSeuConjuntoEncontraODoHospedeiro) {
  struct Caso {
    TnPerModulos Host;
    QStringList Esperado;
  };
  const std::vector<Caso> casos{
      {{15, 3}, {QStringLiteral("actTnTesteAppCadastro"), QStringLiteral("actTnTesteAppAgenda")}},
      {{4}, {}},
      {{7}, {QStringLiteral("actTnTesteAppAgenda")}},
      {{}, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Host.ParaTexto().toStdString());
    EXPECT_EQ(NomesGerados(c.Host), c.Esperado);
  }
}

TEST_F(ActionsPorModulos, BlocoDoHospedeiroDefineCategoriaOrdemEHandler) {
  int executadas = 0;
  QString quem;
  const TnOnExecute handler = [&](TnAction& a) {
    ++executadas;
    quem = a.NomeClasse();
  };
  TnActionList lista;
  Nutilform::GerarActions(lista, handler, {15});
  TnAction* cad = lista.FindAction(QStringLiteral("ACTTNTESTEAPPCADASTRO"));
  ASSERT_NE(cad, nullptr);
  EXPECT_EQ(cad->Category, QStringLiteral("01 Cadastros\\15 Manutenção Tabelas"));
  EXPECT_EQ(cad->Caption, QStringLiteral("Âmbitos"));
  EXPECT_EQ(cad->Ordem, 40);
  EXPECT_TRUE(cad->GetControlaDireito());
  EXPECT_TRUE(cad->Execute());
  EXPECT_EQ(quem, QStringLiteral("TnTesteAppCadastro"));

  const TnAction* nosso = lista.FindAction(QStringLiteral("actTnTesteAppAgenda"));
  ASSERT_NE(nosso, nullptr);
  EXPECT_EQ(nosso->Category, QStringLiteral("01 Movimentos"));
  EXPECT_EQ(nosso->Ordem, 10);
  EXPECT_FALSE(nosso->OpcaoB);

  TnActionList outroHost;
  Nutilform::GerarActions(outroHost, handler, {6, 7});
  const TnAction* deles = outroHost.FindAction(QStringLiteral("actTnTesteAppAgenda"));
  ASSERT_NE(deles, nullptr);
  EXPECT_EQ(deles->Category, QStringLiteral("30 Consultas"));
  EXPECT_EQ(deles->Ordem, 80);
  EXPECT_TRUE(deles->OpcaoB);
  EXPECT_EQ(deles->ImageIndex, 173);
  EXPECT_EQ(executadas, 1);
}

TEST_F(ActionsPorModulos, MainActionAchaPorNomeSemDistinguirMaiusculas) {
  Nutilform::MontarMainActions({15}, {});
  EXPECT_NE(Nutilform::MainAction(QStringLiteral("acttntesteappagenda")), nullptr);
  EXPECT_EQ(Nutilform::MainAction(QStringLiteral("actTnTesteAppSemAcao")), nullptr);
  Nutilform::MontarMainActions({4}, {});  // rebuilt for another host: nothing of the old one stays
  EXPECT_EQ(Nutilform::MainAction(QStringLiteral("actTnTesteAppAgenda")), nullptr);
  Nutilform::MainActionList().Clear();
}

TEST(ActionsBlocos, BlocosQueOHospedeiroEncontraDuasVezesSaoRecusados) {
  Nutilform::TnRegistroClassesEscopo classes{
      {Nutilform::DefinirClasse<TnTesteAppBlocosSobrepostos>(QStringLiteral("TnTesteAppBlocosSobrepostos"))}};
  struct Caso {
    TnPerModulos Host;
    bool Recusa;
  };
  for (const Caso& c : {Caso{{1}, false}, Caso{{3}, false}, Caso{{2}, true}, Caso{{1, 3}, true}}) {
    SCOPED_TRACE(c.Host.ParaTexto().toStdString());
    TnActionList lista;
    if (c.Recusa) {
      EXPECT_THROW(Nutilform::GerarActions(lista, {}, c.Host), Exception);
    } else {
      EXPECT_NO_THROW(Nutilform::GerarActions(lista, {}, c.Host));
      EXPECT_EQ(lista.Count(), 1);
    }
  }
}

TEST(DireitosAction, BitsDoUsuarioLogadoSobreAAction) {
  TnActionList lista;
  TnAction& controlada = lista.Criar(QStringLiteral("actTnKivDMFLUXOATIVIDADES"));
  TnConfiguracaoUsuario comum;
  comum.Codigo = 7;
  comum.DireitosActions.insert(QStringLiteral("acttnkivdmfluxoatividades"), 8u | 16u);  // the loader's spelling
  TnConfiguracaoUsuario admin;
  admin.Codigo = 0;
  TnConfiguracaoUsuario semDireito;
  semDireito.Codigo = 9;

  struct Caso {
    const char* Nome;
    const TnConfiguracaoUsuario* Usuario;
    bool Controla;
    TnDireitos Esperado;
  };
  for (const Caso& c : {Caso{"comum", &comum, true, 24u}, Caso{"administrador", &admin, true, DireitosTodos},
                        Caso{"sem entrada", &semDireito, true, 0u}, Caso{"sem controle", &semDireito, false, DireitosTodos}}) {
    SCOPED_TRACE(c.Nome);
    TnUsuarioLogadoEscopo logado(*c.Usuario);
    controlada.SetControlaDireito(c.Controla);
    EXPECT_EQ(controlada.GetDireito(), c.Esperado);
  }

  controlada.SetControlaDireito(true);
  TnUsuarioLogadoEscopo logado(semDireito);
  {
    TnControleDireitoEscopo livre(&controlada);
    EXPECT_EQ(controlada.GetDireito(), DireitosTodos);
  }
  EXPECT_TRUE(controlada.GetControlaDireito());
  EXPECT_EQ(controlada.GetDireito(), 0u);
}

TEST(DireitosAction, ListaRecusaNomeRepetidoSemDistinguirMaiusculas) {
  TnActionList lista;
  lista.Criar(QStringLiteral("empresas_Editar"));
  EXPECT_THROW(lista.Criar(QStringLiteral("EMPRESAS_EDITAR")), Exception);
  EXPECT_EQ(lista.Count(), 1);
}

// ---- the main menu rebuilt ----------------------------------------------------------------------------------------

// A class offered only to hosts of this module.
class TnTesteAppAgendaViva : public TnDataModule {
public:
  static void GerarPrincAction(TnActionList& AActionList, const TnOnExecute& AOnExecute, const TnPerModulos& AModulos,
                               const QString& ANomeClasse) {
    TnBlocoAction bloco;
    bloco.Modulos = {ModuloKiv};
    bloco.Caption = QStringLiteral("Agenda");
    Nutilform::AdicionarActionBloco(AActionList, AOnExecute, AModulos, ANomeClasse, bloco);
  }
};

class MenuPrincipalRemontado : public ::testing::Test {
protected:
  void TearDown() override {
    Nutilform::DestruirDM(QStringLiteral("TnTesteAppAgendaViva"));
    Nutilform::MainActionList().Clear();
  }
  Nutilform::TnRegistroClassesEscopo FClasses{
      {Nutilform::DefinirClasse<TnTesteAppAgendaViva>(QStringLiteral("TnTesteAppAgendaViva"))}};
};

// The menu is rebuilt when a library loads late; a window opened before must not keep a freed action.
TEST_F(MenuPrincipalRemontado, ModuloVivoSegueAActionQuandoOMenuEhRemontado) {
  const QString nomeAction = QStringLiteral("actTnTesteAppAgendaViva");
  Nutilform::MontarMainActions({ModuloKiv}, {});
  TnAction* original = Nutilform::MainAction(nomeAction);
  ASSERT_NE(original, nullptr);
  TnDataModule* dm = Nutilform::CriarDM(QStringLiteral("TnTesteAppAgendaViva"), {}, original);
  ASSERT_EQ(dm->Action(), original);

  // same host: the module now points at the new action of its name
  Nutilform::MontarMainActions({ModuloKiv}, {});
  EXPECT_EQ(dm->Action(), Nutilform::MainAction(nomeAction));

  // a host without the action: the module is left without one rather than with a freed one
  Nutilform::MontarMainActions({4}, {});
  ASSERT_EQ(Nutilform::MainAction(nomeAction), nullptr);
  EXPECT_EQ(dm->Action(), nullptr);

  // an action of another list is not the registry's to touch
  TnActionList propria;
  TnAction& outra = propria.Criar(nomeAction);
  TnDataModule* lote = Nutilform::CriarDM(QStringLiteral("TnTesteAppAgendaViva"), QStringLiteral("lote"), &outra);
  Nutilform::MontarMainActions({ModuloKiv}, {});
  EXPECT_EQ(lote->Action(), &outra);
  Nutilform::DestruirDM(QStringLiteral("TnTesteAppAgendaViva"), QStringLiteral("lote"));
}

// ---- the table of menu actions ------------------------------------------------------------------------------------

TnBlocoAction Bloco(const TnPerModulos& AModulos, const char* ACaption, int AOrdem) {
  TnBlocoAction b;
  b.Modulos = AModulos;
  b.Categoria = QStringLiteral("01 Cadastros");
  b.Caption = QString::fromUtf8(ACaption);
  b.Ordem = AOrdem;
  return b;
}

// A base of the framework with an action of its own, and classes that write none: their rows answer.
class TnTesteAppBase : public TnDataModule {
public:
  static void GerarPrincAction(TnActionList& AActionList, const TnOnExecute&, const TnPerModulos&,
                               const QString& ANomeClasse) {
    AActionList.Criar(QStringLiteral("actBaseDe") + ANomeClasse);
  }
};
class TnTesteAppDescrita : public TnTesteAppBase {};
class TnTesteAppInterna : public TnDataModule {};
class TnTesteAppSemLinha : public TnDataModule {};

std::vector<TnAcoesClasse> Linhas() {
  return {
      {QStringLiteral("TnTesteAppDescrita"), {Bloco({ModuloKiv}, "Descrita", 30), Bloco({6, 7}, "Descrita", 80)},
       TnGuardaAcoes::Nenhuma, TnAcoesHerdadas::QuandoIntersecta},
      {QStringLiteral("TnTesteAppInterna"), {Bloco({ModuloKiv}, "Interna", 5)}, TnGuardaAcoes::UsoInterno},
  };
}

QStringList Nomes(const TnActionList& ALista) {
  QStringList r;
  for (const auto& a : ALista) r << a->Name();
  return r;
}

// The registry asks every class; those with a row answer from it, under the name they were registered by, with their
// base's actions first where the row asks; the internal-use guard holds; a class without a row keeps its own answer.
TEST(AcoesDaTabela, ClasseSemAcoesPropriasRespondeDaSuaLinha) {
  TnAmbienteTeste ambiente;
  Nutilform::TnAcoesClassesEscopo linhas(Linhas());
  Nutilform::TnRegistroClassesEscopo classes({Nutilform::DefinirClasse<TnTesteAppDescrita>("TnTesteAppDescrita"),
                                              Nutilform::DefinirClasse<TnTesteAppInterna>("TnTesteAppInterna"),
                                              Nutilform::DefinirClasse<TnTesteAppSemLinha>("TnTesteAppSemLinha")});
  struct Caso {
    TnPerModulos Host;
    bool Prev;  // internal-use installation
    QStringList Nomes;
  };
  const std::vector<Caso> casos = {
      {{ModuloKiv}, false, {"actBaseDeTnTesteAppDescrita", "actTnTesteAppDescrita"}},
      {{ModuloKiv}, true, {"actBaseDeTnTesteAppDescrita", "actTnTesteAppDescrita", "actTnTesteAppInterna"}},
      {{7}, false, {"actBaseDeTnTesteAppDescrita", "actTnTesteAppDescrita"}},
      {{3}, true, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Host.ParaTexto().toStdString() + (c.Prev ? " com prev" : ""));
    const QString prev = ambiente.Pasta() + QStringLiteral("/prev");
    if (c.Prev) QFile(prev).open(QIODevice::WriteOnly);
    else QFile::remove(prev);
    TnActionList lista;
    Nutilform::GerarActions(lista, {}, c.Host);
    EXPECT_EQ(Nomes(lista), c.Nomes);
    if (const TnAction* a = lista.FindAction(QStringLiteral("actTnTesteAppDescrita"))) {
      EXPECT_EQ(a->Ordem, c.Host.Contem(ModuloKiv) ? 30 : 80);
    }
  }
  EXPECT_THROW(Nutilform::RegistrarAcoesClasses({{QStringLiteral("tntesteappdescrita"), {}}}), Exception);
}

// A library hands its rows over before its classes and takes them back after; a class that fails to register takes
// the rows back with it.
TEST(AcoesDaTabela, BibliotecaRegistraLinhasAntesDasClasses) {
  Nutilform::TnListaClasses lista;
  lista.AdicionarAcoes(Linhas);
  lista.Adicionar(Nutilform::DefinirClasse<TnTesteAppDescrita>("TnTesteAppDescrita"));
  EXPECT_EQ(Nutilform::AcoesClasse("TnTesteAppDescrita"), nullptr);  // made when the library registers
  lista.RegistrarTodas();
  EXPECT_EQ(Nutilform::ClassesComAcoes().size(), 2);
  EXPECT_NE(Nutilform::AcoesClasse("tntesteappinterna"), nullptr);
  lista.DesregistrarTodas();
  EXPECT_TRUE(Nutilform::ClassesComAcoes().isEmpty());
  EXPECT_FALSE(Nutilform::ClasseRegistrada("TnTesteAppDescrita"));

  Nutilform::TnRegistroClassesEscopo ocupada({Nutilform::DefinirClasse<TnTesteAppSemLinha>("TnTesteAppDescrita")});
  EXPECT_THROW(lista.RegistrarTodas(), Exception);  // the name is taken
  EXPECT_TRUE(Nutilform::ClassesComAcoes().isEmpty());
}

}  // namespace
