// The saved agenda filters on SQLite and PostgreSQL, each case read back from the tables: the round trip with and
// without filters, saving twice, who keeps a configuration when users let it go (its link rows go with its row),
// renaming a folder (exact names, only what the user sees), an access list left empty, a failing save rolled back
// whole, and an old database upgraded to the cascading link tables.
#include "agenda/nKivAgendaConfiguracaoDAO_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutiltexto_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nSchema_U.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"

#include <gtest/gtest.h>

using Nfixtures::AvancarSequencia;
using Nfixtures::Coluna;
using Nfixtures::Contar;
using Nfixtures::Erro;
using Nfixtures::Exec;
using Nutiltexto::Latin1;

namespace {

TnConfiguracaoUsuario Usuario(int ACodigo) {
  TnConfiguracaoUsuario u;
  u.Codigo = ACodigo;
  return u;
}

const char* const kTabelasLigacao[] = {"KIVOAGENDACONFATIVIDADES", "KIVOAGENDACONFFLUXOS", "KIVOAGENDACONFIGFUNC",
                                       "KIVOAGENDACONFIGFUNCACESSO"};

// Rows of each link table for the configuration, in the order of kTabelasLigacao.
QList<int> Ligacoes(qint64 AId) {
  QList<int> r;
  for (const char* t : kTabelasLigacao)
    r << Contar(QStringLiteral("select count(*) from %1 where AGENDACONFIGURACAOID=%2").arg(Latin1(t)).arg(AId));
  return r;
}

int Linhas(qint64 AId) { return Contar(QStringLiteral("select count(*) from KIVOAGENDACONFIGURACAO where ID=%1").arg(AId)); }

QList<qint64> Acesso(qint64 AId) {
  return Coluna(QStringLiteral("select FUNCIONARIOID from KIVOAGENDACONFIGFUNCACESSO where AGENDACONFIGURACAOID=%1 "
                               "order by FUNCIONARIOID")
                    .arg(AId));
}

TnKivAgendaConfiguracao Completa() {
  TnKivAgendaConfiguracao c;
  c.DESCRICAO = QStringLiteral("Vencendo na semana");
  c.PASTA = QStringLiteral("Fiscal");
  c.OPCAOFILTRODATA = 2;
  c.DATAINICIAL = QDate(2026, 1, 1);
  c.DATAFINAL = QDate(2026, 3, 1);
  c.QTDEDIASLISTARATIVSVENCIMENTO = 7;
  c.EMPRESAID = 10;
  c.ESTABID = 2;
  c.PROCEDIMENTOID = 5000000001LL;
  c.DEPARTAMENTOID = 5000000002LL;
  c.SITUACAOPENDENTE = true;
  c.SITUACAOCONCLUIDAEMATRASO = true;
  c.SOMENTEATVIDADESREABERTAS = true;
  c.CODIGOOCORRENCIA = QStringLiteral("1..20; 33");
  c.COLUNAAGRUPAMENTOLIST = {QStringLiteral("STATUS"), QStringLiteral("FluxoDescricao")};
  c.COLUNAVISIVELLIST = {QStringLiteral("ColCheckBox"), QStringLiteral("Atividade.Nome:desc"), QStringLiteral("ID:asc")};
  c.FILTRARVENCIMENTOINTERNO = true;
  c.FUNCIONARIOID = 1;
  c.FuncionariosAcesso = {1, 2};
  c.Funcionarios = {1, 3};
  c.Atividades = {6000000001LL, 6000000002LL};
  c.Fluxos = {7000000001LL};
  c.STATUSATENDEMANALISE = true;
  c.STATUSATENDPRESCRITO = true;
  return c;
}

void ExpectIguais(const TnKivAgendaConfiguracao& A, const TnKivAgendaConfiguracao& B) {
  EXPECT_EQ(A.ID, B.ID);
  EXPECT_EQ(A.DESCRICAO, B.DESCRICAO);
  EXPECT_EQ(A.PASTA, B.PASTA);
  EXPECT_EQ(A.OPCAOFILTRODATA, B.OPCAOFILTRODATA);
  EXPECT_EQ(A.DATAINICIAL, B.DATAINICIAL);
  EXPECT_EQ(A.DATAFINAL, B.DATAFINAL);
  EXPECT_EQ(A.QTDEDIASLISTARATIVSVENCIMENTO, B.QTDEDIASLISTARATIVSVENCIMENTO);
  EXPECT_EQ(A.EMPRESAID, B.EMPRESAID);
  EXPECT_EQ(A.ESTABID, B.ESTABID);
  EXPECT_EQ(A.PROCEDIMENTOID, B.PROCEDIMENTOID);
  EXPECT_EQ(A.DEPARTAMENTOID, B.DEPARTAMENTOID);
  EXPECT_EQ(A.SITUACAOPENDENTE, B.SITUACAOPENDENTE);
  EXPECT_EQ(A.SITUACAOEMATRASO, B.SITUACAOEMATRASO);
  EXPECT_EQ(A.SITUACAOCONCLUIDANOPRAZO, B.SITUACAOCONCLUIDANOPRAZO);
  EXPECT_EQ(A.SITUACAOCONCLUIDAEMATRASO, B.SITUACAOCONCLUIDAEMATRASO);
  EXPECT_EQ(A.SOMENTEATVIDADESREABERTAS, B.SOMENTEATVIDADESREABERTAS);
  EXPECT_EQ(A.CODIGOOCORRENCIA, B.CODIGOOCORRENCIA);
  EXPECT_EQ(A.COLUNAAGRUPAMENTOLIST, B.COLUNAAGRUPAMENTOLIST);
  EXPECT_EQ(A.COLUNAVISIVELLIST, B.COLUNAVISIVELLIST);
  EXPECT_EQ(A.FILTRARVENCIMENTOINTERNO, B.FILTRARVENCIMENTOINTERNO);
  EXPECT_EQ(A.FUNCIONARIOID, B.FUNCIONARIOID);
  EXPECT_EQ(SemVazio(A.FuncionariosAcesso), SemVazio(B.FuncionariosAcesso));
  EXPECT_EQ(SemVazio(A.Funcionarios), SemVazio(B.Funcionarios));
  EXPECT_EQ(SemVazio(A.Atividades), SemVazio(B.Atividades));
  EXPECT_EQ(SemVazio(A.Fluxos), SemVazio(B.Fluxos));
  EXPECT_EQ(A.STATUSATENDNOVO, B.STATUSATENDNOVO);
  EXPECT_EQ(A.STATUSATENDEMANALISE, B.STATUSATENDEMANALISE);
  EXPECT_EQ(A.STATUSATENDCONCLUIDO, B.STATUSATENDCONCLUIDO);
  EXPECT_EQ(A.STATUSATENDCANCELADO, B.STATUSATENDCANCELADO);
  EXPECT_EQ(A.STATUSATENDRESPONDIDO, B.STATUSATENDRESPONDIDO);
  EXPECT_EQ(A.STATUSATENDPRESCRITO, B.STATUSATENDPRESCRITO);
}

}  // namespace

class KivAgendaConfiguracaoDAO : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    Logar(1);
  }
  void TearDown() override {
    FUsuario.reset();
    TnTesteBanco::TearDown();
  }
  void Logar(int ACodigo) {
    FUsuario.reset();
    FUsuario = std::make_unique<TnUsuarioLogadoEscopo>(Usuario(ACodigo));
  }
  // A configuration in AFolder, owned by ADono, seen by AAcesso, with one row in every link table.
  qint64 Criar(const QString& APasta, int ADono, const QList<int>& AAcesso, const QString& ADescricao = {}) {
    TnKivAgendaConfiguracao c;
    c.DESCRICAO = ADescricao.isEmpty() ? APasta : ADescricao;
    c.PASTA = APasta;
    c.FUNCIONARIOID = ADono;
    c.FuncionariosAcesso = AAcesso;
    c.Funcionarios = {ADono};
    c.Atividades = {5001};
    c.Fluxos = {101};
    return Dao().Save(c);
  }
  static QString Pasta(qint64 AId) {
    return Nfixtures::Valor(QStringLiteral("select PASTA from KIVOAGENDACONFIGURACAO where ID=%1").arg(AId)).toString();
  }
  static TnKivAgendaConfiguracaoDAO& Dao() { return AgendaConfiguracaoDAO(); }

  std::unique_ptr<TnUsuarioLogadoEscopo> FUsuario;
};
KIV_TESTE_BANCO(KivAgendaConfiguracaoDAO);

TEST_P(KivAgendaConfiguracaoDAO, IdaEVolta) {
  struct Caso {
    const char* Nome;
    TnKivAgendaConfiguracao Conf;
    const char* Nulos;  // the six "no filter" columns as stored: 1 null, 0 a value
  };
  TnKivAgendaConfiguracao vazia;
  vazia.DESCRICAO = QStringLiteral("Sem filtros");
  vazia.PASTA = QStringLiteral("Geral");
  vazia.FUNCIONARIOID = 0;  // the administrator owns it
  vazia.FuncionariosAcesso = {0};
  const Caso casos[] = {{"completa", Completa(), "000000"}, {"sem filtros", vazia, "111111"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TnKivAgendaConfiguracao conf = c.Conf;
    const qint64 id = Dao().Save(conf);
    ASSERT_GT(id, 0);
    EXPECT_EQ(conf.ID, id);

    auto ds = Nutildb::ExecutarSQL(
        QStringLiteral("select DATAINICIAL, DATAFINAL, CODIGOEMPRESA, CODIGOESTAB, DEPARTAMENTOID, PROCEDIMENTOID, "
                       "QTDEDIASLISTARATIVSVENCIMENTO, SITUACAOPENDENTE, COLUNAVISIVELLIST from KIVOAGENDACONFIGURACAO "
                       "where ID=%1")
            .arg(id));
    ASSERT_EQ(ds->RecordCount(), 1);
    QString nulos;
    for (int i = 0; i < 6; ++i) nulos += ds->Fields(i).IsNull() ? u'1' : u'0';
    EXPECT_EQ(nulos, Latin1(c.Nulos));
    EXPECT_EQ(ds->Fields(6).AsInteger(), conf.QTDEDIASLISTARATIVSVENCIMENTO);
    EXPECT_EQ(ds->Fields(7).AsString(), conf.SITUACAOPENDENTE ? "1" : "0");
    EXPECT_EQ(ds->Fields(8).AsString(), conf.COLUNAVISIVELLIST.join(u';'));
    EXPECT_EQ(Ligacoes(id), (QList<int>{int(conf.Atividades.size()), int(conf.Fluxos.size()),
                                        int(conf.Funcionarios.size()), int(conf.FuncionariosAcesso.size())}));

    auto lida = Dao().GetConfiguracaoCompleta(id);
    ASSERT_TRUE(lida);
    ExpectIguais(*lida, conf);
    // Without its link lists.
    auto basica = Dao().GetConfiguracao(id);
    ASSERT_TRUE(basica);
    EXPECT_TRUE(basica->FuncionariosAcesso.isEmpty() && basica->Funcionarios.isEmpty() &&
                basica->Atividades.isEmpty() && basica->Fluxos.isEmpty());
  }
  EXPECT_EQ(Dao().GetConfiguracao(999), nullptr);
  EXPECT_EQ(Dao().GetConfiguracaoCompleta(999), nullptr);
}

TEST_P(KivAgendaConfiguracaoDAO, SalvarDuasVezesAtualizaAMesmaLinha) {
  TnKivAgendaConfiguracao conf = Completa();
  const qint64 id = Dao().Save(conf);

  // Another user with the right to change it saves the same configuration: new values and lists, same owner.
  Logar(2);
  conf.DESCRICAO = QStringLiteral("Renomeada");
  conf.DATAINICIAL = QDate();
  conf.EMPRESAID = 0;
  conf.FUNCIONARIOID = 2;
  conf.COLUNAAGRUPAMENTOLIST.clear();
  conf.Atividades = {6000000003LL};
  conf.Fluxos.clear();
  conf.Funcionarios = {2, 3, 4};
  conf.FuncionariosAcesso = {2};
  EXPECT_EQ(Dao().Save(conf), id);

  EXPECT_EQ(Contar("select count(*) from KIVOAGENDACONFIGURACAO"), 1);
  EXPECT_EQ(Ligacoes(id), (QList<int>{1, 0, 3, 1}));
  EXPECT_EQ(Coluna(QStringLiteral("select ATIVIDADEID from KIVOAGENDACONFATIVIDADES")), QList<qint64>{6000000003LL});
  auto lida = Dao().GetConfiguracaoCompleta(id);
  ASSERT_TRUE(lida);
  EXPECT_EQ(lida->FUNCIONARIOID, 1);
  conf.FUNCIONARIOID = 1;
  ExpectIguais(*lida, conf);
}

TEST_P(KivAgendaConfiguracaoDAO, ExcluirComDoisUsuarios) {
  const qint64 id = Criar(QStringLiteral("Fiscal"), 1, {1, 2});
  const qint64 outra = Criar(QStringLiteral("Fiscal"), 1, {1});

  // The owner lets it go first: the second user still sees it, with every list.
  Dao().DeletarLigacaoComUserLogado(id);
  EXPECT_EQ(Linhas(id), 1);
  EXPECT_EQ(Acesso(id), QList<qint64>{2});
  EXPECT_EQ(Ligacoes(id), (QList<int>{1, 1, 1, 1}));

  // A user without access changes nothing.
  Logar(3);
  Dao().DeletarLigacaoComUserLogado(id);
  EXPECT_EQ(Linhas(id), 1);

  // The last one out takes the configuration and its activity, flow and responsible rows.
  Logar(2);
  Dao().DeletarLigacaoComUserLogado(id);
  EXPECT_EQ(Linhas(id), 0);
  EXPECT_EQ(Ligacoes(id), (QList<int>{0, 0, 0, 0}));
  EXPECT_EQ(Ligacoes(outra), (QList<int>{1, 1, 1, 1}));

  // Deleting the row directly takes its link rows too.
  Dao().Deletar(outra);
  EXPECT_EQ(Linhas(outra), 0);
  EXPECT_EQ(Ligacoes(outra), (QList<int>{0, 0, 0, 0}));
}

TEST_P(KivAgendaConfiguracaoDAO, RenomearPastaSoComONomeExatoEOQueOUsuarioVe) {
  const qint64 minha = Criar(QStringLiteral("Fiscal"), 1, {1});
  const qint64 deOutroVista = Criar(QStringLiteral("Fiscal"), 2, {1, 2});  // owned by 2, seen by 1 too
  const qint64 soDoOutro = Criar(QStringLiteral("Fiscal"), 2, {2});         // same name, seen only by 2
  const qint64 parecida = Criar(QStringLiteral("Fiscal 2026"), 1, {1});
  const qint64 caixa = Criar(QStringLiteral("fiscal"), 1, {1});
  const qint64 comCuringa = Criar(QStringLiteral("Fis%"), 1, {1});
  const qint64 comSublinhado = Criar(QStringLiteral("Fisc_l"), 1, {1});

  Dao().EditarPasta(QStringLiteral("Fiscal"), QStringLiteral("Tributos"));
  EXPECT_EQ(Pasta(minha), "Tributos");
  EXPECT_EQ(Pasta(deOutroVista), "Tributos");
  EXPECT_EQ(Pasta(soDoOutro), "Fiscal");
  EXPECT_EQ(Pasta(parecida), "Fiscal 2026");
  EXPECT_EQ(Pasta(caixa), "fiscal");

  // "%" and "_" are letters of the name, not wildcards.
  Exec(QStringLiteral("update KIVOAGENDACONFIGURACAO set PASTA='Fiscal' where ID=%1").arg(minha));
  Dao().EditarPasta(QStringLiteral("Fis%"), QStringLiteral("Curinga"));
  Dao().EditarPasta(QStringLiteral("Fisc_l"), QStringLiteral("Sublinhado"));
  EXPECT_EQ(Pasta(minha), "Fiscal");
  EXPECT_EQ(Pasta(comCuringa), "Curinga");
  EXPECT_EQ(Pasta(comSublinhado), "Sublinhado");
  EXPECT_EQ(Pasta(caixa), "fiscal");

  // The other user's own folder of the same name is his to rename.
  Logar(2);
  Dao().EditarPasta(QStringLiteral("Fiscal"), QStringLiteral("Dele"));
  EXPECT_EQ(Pasta(soDoOutro), "Dele");
  EXPECT_EQ(Pasta(minha), "Fiscal");
}

TEST_P(KivAgendaConfiguracaoDAO, NinguemComAcessoFicaODono) {
  // A new configuration saved with nobody ticked stays with its owner.
  TnKivAgendaConfiguracao conf = Completa();
  conf.FuncionariosAcesso.clear();
  const qint64 id = Dao().Save(conf);
  EXPECT_EQ(Acesso(id), QList<qint64>{1});
  EXPECT_EQ(conf.FuncionariosAcesso, QList<int>{1});

  // Saved again by another user with nobody ticked: the stored owner keeps it, not the user saving.
  Logar(2);
  conf.FUNCIONARIOID = 2;
  conf.FuncionariosAcesso.clear();
  Dao().Save(conf);
  EXPECT_EQ(Acesso(id), QList<qint64>{1});
  ASSERT_EQ(Dao().GetConfiguracoesResumo(1).size(), 1u);
  EXPECT_TRUE(Dao().GetConfiguracoesResumo(2).empty());
}

TEST_P(KivAgendaConfiguracaoDAO, SalvarQueFalhaDesfazTudo) {
  const qint64 existente = Criar(QStringLiteral("Fiscal"), 1, {1});
  const qint64 outra = Criar(QStringLiteral("Outra"), 9, {9});
  // The access rows of the next saves take ids that are already used (PostgreSQL does not give back the value a
  // failed save drew, the embedded database does): each save fails on its last statement.
  AvancarSequencia(QStringLiteral("GLAGENDACONFIGFUNCACESSO"), 100);
  for (int id : {101, 102})
    Exec(QStringLiteral("insert into KIVOAGENDACONFIGFUNCACESSO (ID, AGENDACONFIGURACAOID, FUNCIONARIOID) values "
                        "(%1, %2, 9)")
             .arg(id)
             .arg(outra));

  TnKivAgendaConfiguracao nova = Completa();
  nova.FuncionariosAcesso = {1};
  EXPECT_THROW(Dao().Save(nova), Exception);
  EXPECT_EQ(nova.ID, 0);  // nothing stored, so a later save creates it again
  EXPECT_EQ(Contar("select count(*) from KIVOAGENDACONFIGURACAO"), 2);
  EXPECT_EQ(Contar("select count(*) from KIVOAGENDACONFATIVIDADES"), 2);
  EXPECT_EQ(Contar("select count(*) from KIVOAGENDACONFFLUXOS"), 2);
  EXPECT_EQ(Contar("select count(*) from KIVOAGENDACONFIGFUNC"), 2);

  // An edit failing the same way keeps the stored values and every old link row.
  auto conf = Dao().GetConfiguracaoCompleta(existente);
  ASSERT_TRUE(conf);
  conf->DESCRICAO = QStringLiteral("Alterada");
  conf->Atividades = {1, 2, 3};
  EXPECT_THROW(Dao().Save(*conf), Exception);
  EXPECT_EQ(Dao().GetConfiguracao(existente)->DESCRICAO, "Fiscal");
  EXPECT_EQ(Ligacoes(existente), (QList<int>{1, 1, 1, 1}));
  EXPECT_EQ(Acesso(existente), QList<qint64>{1});

  // Saving a configuration deleted meanwhile says so and writes nothing.
  Dao().Deletar(existente);
  EXPECT_EQ(Erro([&] { Dao().Save(*conf); }),
            QStringLiteral("Configuração de agenda %1 não encontrada.").arg(existente));
  EXPECT_EQ(Linhas(existente), 0);
  EXPECT_EQ(Ligacoes(existente), (QList<int>{0, 0, 0, 0}));
}

TEST_P(KivAgendaConfiguracaoDAO, ResumosDoQueOUsuarioVePorPasta) {
  const qint64 b1 = Criar(QStringLiteral("B"), 2, {1, 2}, QStringLiteral("b1"));
  const qint64 a1 = Criar(QStringLiteral("A"), 1, {1}, QStringLiteral("a1"));
  Criar(QStringLiteral("A"), 2, {2}, QStringLiteral("a2"));
  const qint64 b2 = Criar(QStringLiteral("B"), 1, {1}, QStringLiteral("b2"));

  const TnKivAgendaConfiguracaoList resumo = Dao().GetConfiguracoesResumo(1);
  QList<qint64> ids;
  for (const auto& c : resumo) ids << c->ID;
  EXPECT_EQ(ids, (QList<qint64>{a1, b1, b2}));
  EXPECT_EQ(resumo[1]->DESCRICAO, "b1");
  EXPECT_EQ(resumo[1]->PASTA, "B");
  EXPECT_EQ(resumo[1]->FUNCIONARIOID, 2);
  EXPECT_TRUE(resumo[1]->Atividades.isEmpty());  // a summary holds no lists

  const auto arvore = Dao().GetArvoreConfiguracoesResumo(1);
  ASSERT_EQ(arvore.size(), 2u);
  EXPECT_EQ(arvore.at("A").size(), 1u);
  ASSERT_EQ(arvore.at("B").size(), 2u);
  EXPECT_EQ(arvore.at("B")[0]->ID, b1);
}

// ---- an old database ------------------------------------------------------------------------------------------

namespace {
// A database whose agenda tables are still at their first version.
class AgendaConfiguracaoVersao1 : public TnTesteBanco {
protected:
  QStringList ModulosSchema() const override {
    QStringList m = Nschema::ModulosDisponiveis();
    m.removeAll(QStringLiteral("agenda"));
    return m;
  }
};
KIV_TESTE_BANCO(AgendaConfiguracaoVersao1);
}  // namespace

TEST_P(AgendaConfiguracaoVersao1, AtualizarLevaAsLigacoesSoltasEPassaAApagarEmCascata) {
  const QList<Nschema::TnSecaoSchema> secoes = Nschema::LerSchemaModulo(QStringLiteral("agenda"));
  ASSERT_GE(secoes.size(), 2);
  Nschema::Aplicar(nDMConexao(), {{QStringLiteral("agenda"), secoes.mid(0, 1)}});
  ASSERT_EQ(Nschema::VersaoAtual(nDMConexao(), QStringLiteral("agenda")), 1);

  // Configuration 1 lives; 2 was deleted by the first version, which left its link rows behind.
  Exec("insert into KIVOAGENDACONFIGURACAO (ID, DESCRICAO, PASTA, FUNCIONARIOID) values (1, 'Viva', 'P', 1)");
  for (int conf : {1, 2}) {
    Exec(QStringLiteral("insert into KIVOAGENDACONFATIVIDADES (AGENDACONFIGURACAOID, ATIVIDADEID) values (%1, 50)").arg(conf));
    Exec(QStringLiteral("insert into KIVOAGENDACONFFLUXOS (AGENDACONFIGURACAOID, FLUXOID) values (%1, 60)").arg(conf));
    Exec(QStringLiteral("insert into KIVOAGENDACONFIGFUNC (ID, AGENDACONFIGURACAOID, FUNCIONARIOID) values (%1, %1, 7)").arg(conf));
    Exec(QStringLiteral("insert into KIVOAGENDACONFIGFUNCACESSO (ID, AGENDACONFIGURACAOID, FUNCIONARIOID) values "
                        "(%1, %1, 1)")
             .arg(conf));
  }

  Nschema::Atualizar(nDMConexao());
  EXPECT_EQ(Nschema::VersaoAtual(nDMConexao(), QStringLiteral("agenda")), secoes.last().Versao);
  EXPECT_EQ(Ligacoes(1), (QList<int>{1, 1, 1, 1}));
  EXPECT_EQ(Ligacoes(2), (QList<int>{0, 0, 0, 0}));
  auto conf = AgendaConfiguracaoDAO().GetConfiguracaoCompleta(1);
  ASSERT_TRUE(conf);
  EXPECT_EQ(conf->Funcionarios, QList<int>{7});
  EXPECT_EQ(conf->Atividades, QList<qint64>{50});

  // A link row needs its configuration now, and goes with it.
  EXPECT_THROW(Exec("insert into KIVOAGENDACONFFLUXOS (AGENDACONFIGURACAOID, FLUXOID) values (2, 60)"), Exception);
  AgendaConfiguracaoDAO().Deletar(1);
  EXPECT_EQ(Ligacoes(1), (QList<int>{0, 0, 0, 0}));
}
