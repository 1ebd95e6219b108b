// "Criar Configurações de Empresas" without a window, over the sample office on a real database: which
// establishments it lists (no active configuration, the user's groups, each once, the ended ones only on request),
// the procedure it loads, the dates that tick rows, the refusals that write nothing, and a saved creation read back
// from the tables.
#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nGerenteGrid_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nDMConexao_U.h"
#include "generation/nKivCatalogoExemplo_U.h"
#include "generation/nKivDPCriarConfiguracoesEmpresas_U.h"
#include "model/nKivPkPb_U.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"
#include "suite/nEscritorioExemplo_U.h"

#include <gtest/gtest.h>

namespace {

using namespace Nfixtures;

// The first column of the first row as a day (dates come back as text from the embedded database).
QDate Dia(const QString& ASql) {
  // With no row the result is an invalid QDate, which differs from any real date, so a comparison
  // fails cleanly instead of reading a field that is not there.
  auto ds = Nutildb::ExecutarSQL(ASql);
  return ds->IsEmpty() ? QDate() : ds->Fields(0).AsDate();
}
using TnDP = TnKivDPCriarConfiguracoesEmpresas;

// The day every test takes as today. The Santos branch, closed on 31 January 2026, has already
// ended by then, while the activation dates of March and April still lie ahead.
const QDateTime kAgora(QDate(2026, 2, 10), QTime(9, 0));
using Nfixtures::Latin1;

// Tests use code 0 with all rights as the administrator and code 2 without them as João, whose
// list then depends on the rows in the group tables.
TnConfiguracaoUsuario Usuario(int ACodigo, bool ATodos) {
  TnConfiguracaoUsuario u;
  u.Codigo = ACodigo;
  u.TodosDireitos = ATodos;
  return u;
}

// Each test starts from the sample office and catalogue plus two extra branches: 1/2, open and not
// configured, and 2/3, already closed. Together with 3/2 from the sample, the administrator's
// default list has two rows, 1/2 and 3/2.
class CriarConfiguracoes : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    // Set before the sample data is built, so whatever reads this clock from here on sees 10
    // February 2026.
    Nutil::FixarRelogio(kAgora);
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs over a half-built
    // office; TearDown still runs.
    ASSERT_TRUE(Nsuite::CriarEscritorioExemplo(nDMConexao()));
    ASSERT_TRUE(NkivExemplo::CriarCatalogoExemplo(nDMConexao()));
    // Abrir creates the dialog by its class name, so the library's classes are registered first.
    // TearDown undoes this.
    NkivPkPb::ClassesDaBiblioteca().RegistrarTodas();
    // a new client's branch and one of a company that closed last month
    Exec("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB, INSCRFEDERAL) values "
         "(1, 2, 'Padaria Pão Dourado - Loja 2', 'LOJA 2', '11.222.333/0002-62')");
    Exec(QStringLiteral("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, DATAENCERATIV) values "
                        "(2, 3, 'Comercial Horizonte - Filial Santos', %1)")
             .arg(Literal(QDate(2026, 1, 31))));
    // A null OWNERID marks a template procedure. The id is read before any test adds procedures of
    // its own, such as 77 below, which has no owner either.
    FProcedimento = Numero(QStringLiteral("select ID from KIVOPROCEDIMENTOS where OWNERID is null"));
  }
  // Runs in reverse: the data modules go first, while their classes are still registered and the
  // database is still up, then the registration, the fixed clock and finally the base class.
  void TearDown() override {
    Nutilform::DestruirTodosDM();
    NkivPkPb::ClassesDaBiblioteca().DesregistrarTodas();
    Nutil::FixarRelogio({});
    TnTesteBanco::TearDown();
  }

  // The dialog as its menu entry makes it, set up.
  std::unique_ptr<TnDP> Abrir() {
    // The dialog is configured but not executed, so a test can still fill in the filters before
    // Executar builds the list. The caller owns the dialog.
    auto dm = Nutilform::CriarDMNovoComo<TnDP>(TnDP::NomeClasse);
    dm->Configurar();
    return dm;
  }
  // One line per listed row, as company/establishment, name and last deactivation date in
  // brackets; empty brackets mean there was none. The loop leaves the cursor at the end, so
  // position again before reading or editing a row.
  static QStringList Listadas(TnDP& ADM) {
    QStringList r;
    TnClientDataSet& c = ADM.Empresas();
    for (c.First(); !c.Eof(); c.Next())
      r << QStringLiteral("%1/%2 %3 [%4]")
               .arg(c.FieldByName("CODIGOEMPRESA").AsInteger())
               .arg(c.FieldByName("CODIGOESTAB").AsInteger())
               .arg(c.FieldByName("RAZAOSOCIAL").AsString(), c.FieldByName("DATAULTIMADESATIV").AsString());
    return r;
  }
  // Both codes are needed, since establishment 2 exists in companies 1 and 3. On success the row
  // found becomes the current one.
  static bool Posicionar(TnDP& ADM, int AEmpresa, int AEstab) {
    return ADM.Empresas().Locate(QStringLiteral("CODIGOEMPRESA;CODIGOESTAB"), {AEmpresa, AEstab});
  }
  // An invalid date writes null, which is how a test clears the field. ASSERT_TRUE leaves only
  // this helper: if the row is not listed, the failure is recorded and the calling test carries
  // on.
  static void DefinirData(TnDP& ADM, int AEmpresa, int AEstab, const QDate& AData) {
    ASSERT_TRUE(Posicionar(ADM, AEmpresa, AEstab));
    ADM.Empresas().Edit();
    ADM.Empresas().FieldByName("DATA").SetValue(AData.isValid() ? QVariant(AData) : QVariant());
    ADM.Empresas().Post();
  }
  // Setting the parameter alone loads nothing; DoParamExit stands for the user leaving the field,
  // which is when the procedure is looked up and its flows are filled in.
  static void CarregarProcedimento(TnDP& ADM, qint64 AId) {
    ADM.Param(Latin1(TnDP::pProcedimento)).SetAsString(QString::number(AId));
    ADM.DoParamExit(ADM.Param(Latin1(TnDP::pProcedimento)));
  }
  // Everything a creation may write.
  static QString Foto() {
    // Configurations are captured row by row and the copied tables by their row counts. Comparing
    // the text before and after a refused save shows whether anything was added.
    return Despejo({"select ID, CODIGOEMPRESA, CODIGOESTAB, PROCEDIMENTOID, DATAATIVACAO, DATADESATIVACAO from "
                    "KIVOCONFIGURACAO order by ID",
                    "select count(*) from KIVOPROCEDIMENTOS", "select count(*) from KIVOFLUXOS",
                    "select count(*) from KIVOATIVIDADES", "select count(*) from KIVOFLUXOATIVIDADES"});
  }

  Ndialogs::TnDialogosRoteirizadosEscopo FDialogos;
  // Members are built before SetUp and destroyed after TearDown, so an administrator is logged in
  // throughout unless a test opens a narrower scope of its own.
  TnUsuarioLogadoEscopo FAdm{Usuario(0, true)};
  qint64 FProcedimento = 0;
};
KIV_TESTE_BANCO(CriarConfiguracoes);

TEST_P(CriarConfiguracoes, ListaQuemNaoTemConfiguracaoAtivaUmaVezPorFilial) {
  // João's group holds every sample establishment; a second group of his reaches the new branch too, a third
  // establishment none of his
  Exec("insert into KIVOGRUPOUSU (CODKGRUPOUSU, NOME) values (90, 'Filiais novas'), (91, 'Outra equipe')");
  Exec("insert into KIVOGRUPOUSUUSUARIO (CODKGRUPOUSU, CODIGOUSUARIO) values (90, 2), (91, 2)");
  // Branch 1/2 is reachable through two of João's groups. A plain join over them would yield it
  // twice, but he must see it once; 1/3 is in neither group.
  Exec("insert into KIVOGRUPOUSUESTAB (CODIGOGRUPOUSUARIO, CODIGOEMPRESA, CODIGOESTAB) values (90, 1, 2), (91, 1, 2)");
  Exec("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) values (1, 3, 'Padaria Pão Dourado - Loja 3')");
  const QString jardins = QStringLiteral("3/2 Clínica Vida Plena - Unidade Jardins - VIDA PLENA JARDINS [01/01/2026]");
  const QString loja2 = QStringLiteral("1/2 Padaria Pão Dourado - Loja 2 - LOJA 2 []");
  const QString loja3 = QStringLiteral("1/3 Padaria Pão Dourado - Loja 3 []");
  const QString santos = QStringLiteral("2/3 Comercial Horizonte - Filial Santos []");
  // The cases use designated initialisers, so a filter that is not named stays an empty string.
  // For Empresas that means no restriction by company.
  struct Caso {
    const char* Nome;
    TnConfiguracaoUsuario Usuario;
    QString Empresas, Inativas;
    QStringList Esperadas;
  };
  const Caso casos[] = {
      {.Nome = "administrador", .Usuario = Usuario(0, true), .Esperadas = {loja2, loja3, jardins}},
      {.Nome = "com as encerradas", .Usuario = Usuario(0, true), .Inativas = "1", .Esperadas = {loja2, loja3, santos, jardins}},
      {.Nome = "empresa 1", .Usuario = Usuario(0, true), .Empresas = "1", .Esperadas = {loja2, loja3}},
      {.Nome = "João, pelos grupos", .Usuario = Usuario(2, false), .Esperadas = {loja2, jardins}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    // The scope has to open before Abrir, so that the dialog is created and executed under the
    // case's user. It closes at the end of each round, before the next one begins.
    TnUsuarioLogadoEscopo usuario(c.Usuario);
    auto dm = Abrir();
    dm->Param(Latin1(TnDP::pCodigoEmpresa)).SetAsString(c.Empresas);
    // The parameter is touched only when the case gives a value; otherwise the dialog keeps its
    // own default, under which ended establishments stay out.
    if (!QString(c.Inativas).isEmpty()) dm->Param(Latin1(TnDP::pEmpresasInativas)).SetAsString(c.Inativas);
    dm->Executar();
    EXPECT_EQ(Listadas(*dm), c.Esperadas);
    // Executing the filters also moves the dialog to the companies tab.
    EXPECT_EQ(dm->TabAtual(), dm->TabEmpresas());
  }
}

// Refused procedures come first and the valid one afterwards on the same dialog, so the good load
// also proves that the refusals left nothing behind.
TEST_P(CriarConfiguracoes, CarregaSoProcedimentoModeloComAtividades) {
  auto dm = Abrir();
  dm->Executar();
  const qint64 copia = Numero("select min(ID) from KIVOPROCEDIMENTOS where OWNERID is not null");
  // A template, having no owner, but without flows: it gets past the check that refuses copies and
  // fails on the missing activities.
  Exec("insert into KIVOPROCEDIMENTOS (ID, NOME) values (77, 'Sem fluxos')");
  // a flow whose department is not there is not offered
  Exec("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID) values (78, 'Sem departamento', 999999)");
  Exec(QStringLiteral("insert into KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) values (%1, 78, 9)")
           .arg(FProcedimento));
  // Flow 78 receives one activity, since min() yields a single row. That way its absence from the
  // list comes from the missing department and not from being empty.
  Exec(QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) select 78, min(ATIVIDADEID), "
                      "1 from KIVOFLUXOATIVIDADES"));
  struct Caso {
    const char* Nome;
    qint64 Id;
    QString Erro;
  };
  // A company's copy and an id that does not exist give the same message. After each refusal the
  // current procedure is 0, with no name and no flows.
  for (const Caso& c : {Caso{"cópia de empresa", copia, TnDP::MsgProcedimentoInvalido},
                        Caso{"inexistente", 999999, TnDP::MsgProcedimentoInvalido},
                        Caso{"sem atividades", 77, TnDP::MsgProcedimentoSemAtividades}}) {
    SCOPED_TRACE(c.Nome);
    EXPECT_EQ(Erro([&] { CarregarProcedimento(*dm, c.Id); }), c.Erro);
    EXPECT_EQ(dm->ProcedimentoAtual(), 0);
    EXPECT_TRUE(dm->NomeProcedimento().isEmpty());
    EXPECT_TRUE(dm->Fluxos().IsEmpty());
  }
  CarregarProcedimento(*dm, FProcedimento);
  EXPECT_EQ(dm->ProcedimentoAtual(), FProcedimento);
  EXPECT_EQ(dm->NomeProcedimento(), QString::fromUtf8(NkivExemplo::NomeProcedimentoExemplo));
  // One less than the template's links, because flow 78 is linked but not offered.
  EXPECT_EQ(dm->Fluxos().RecordCount(),
            Numero(QStringLiteral("select count(*) from KIVOPROCEDIMENTOFLUXOS where PROCEDIMENTOID = %1").arg(FProcedimento)) - 1);
  EXPECT_FALSE(dm->Fluxos().Locate("CODIGOFLUXO", {78}));
  // every flow and activity ticked; the activities grid shows the current flow's
  for (TnClientDataSet* c : {&dm->Fluxos(), &dm->Atividades()})
    for (c->First(); !c->Eof(); c->Next()) EXPECT_TRUE(c->FieldByName("SELECIONADO").AsBoolean());
  dm->Fluxos().First();
  const qint64 primeiro = dm->Fluxos().FieldByName("CODIGOFLUXO").AsLargeInt();
  // The activities dataset follows the current flow, so its count is compared with the links of
  // the first flow alone.
  EXPECT_EQ(dm->Atividades().RecordCount(),
            Numero(QStringLiteral("select count(*) from KIVOFLUXOATIVIDADES where FLUXOID = %1").arg(primeiro)));
  // leaving the same procedure again loads nothing anew: an untick stays
  dm->Atividades().Edit();
  dm->Atividades().FieldByName("SELECIONADO").SetAsBoolean(false);
  dm->Atividades().Post();
  dm->AtualizarProcedimento();
  // A reload would tick everything again and give the full count. One less shows that the untick
  // survived.
  EXPECT_EQ(dm->GetAtividadesSelecionadas(primeiro).size(), dm->Atividades().RecordCount() - 1);
}

// Follows the two conditions for saving, a loaded procedure and a ticked row, as dates, ticks,
// tabs and Cancelar change them.
TEST_P(CriarConfiguracoes, DataMarcaALinhaEOsBotoesAcompanham) {
  auto dm = Abrir();
  dm->Executar();
  EXPECT_FALSE(dm->BotaoDefinirData()->Habilitado());
  EXPECT_FALSE(dm->GetTemAlteracao());
  DefinirData(*dm, 1, 2, QDate(2026, 3, 1));
  EXPECT_TRUE(dm->Empresas().FieldByName("SELECIONADO").AsBoolean());
  EXPECT_TRUE(dm->BotaoDefinirData()->Habilitado());
  EXPECT_FALSE(dm->GetTemAlteracao()) << "sem procedimento não há o que gravar";
  CarregarProcedimento(*dm, FProcedimento);
  EXPECT_TRUE(dm->GetTemAlteracao());
  // Clearing the date unticks the row. As it was the only ticked one, both the date button and the
  // pending change go with it.
  DefinirData(*dm, 1, 2, {});
  EXPECT_FALSE(dm->Empresas().FieldByName("SELECIONADO").AsBoolean());
  EXPECT_FALSE(dm->BotaoDefinirData()->Habilitado());
  EXPECT_FALSE(dm->GetTemAlteracao());

  // F11: one date to every ticked row; the header ticks them all
  dm->InverterSelecaoTodasEmpresas();
  // Ticks are enough for a pending change: neither row has a date at this point. A missing date is
  // refused later, by Gravar.
  EXPECT_TRUE(dm->GetTemAlteracao());
  // The answer has to be queued before the button runs, because the dialog asks for the date
  // during Executar.
  FDialogos->ResponderTexto(QStringLiteral("02/03/2026"));
  ASSERT_TRUE(dm->BotaoDefinirData()->Executar());
  for (const auto& [e, f] : {std::pair{1, 2}, std::pair{3, 2}}) {
    ASSERT_TRUE(Posicionar(*dm, e, f));
    EXPECT_EQ(dm->Empresas().FieldByName("DATA").AsDate(), QDate(2026, 3, 2));
  }
  // back on the filters there is nothing to save, and the date button rests
  dm->SetTabAtual(0);
  EXPECT_FALSE(dm->GetTemAlteracao());
  EXPECT_FALSE(dm->BotaoDefinirData()->Habilitado());
  dm->SetTabAtual(dm->TabEmpresas());
  EXPECT_TRUE(dm->GetTemAlteracao());
  // Cancelar clears the procedure and the ticked rows' dates
  ASSERT_TRUE(dm->Cancelar());
  // Zero stands for no procedure loaded, the same state the refused loads leave.
  EXPECT_EQ(dm->ProcedimentoAtual(), 0);
  EXPECT_TRUE(dm->Param(Latin1(TnDP::pProcedimento)).IsNull());
  ASSERT_TRUE(Posicionar(*dm, 1, 2));
  EXPECT_TRUE(dm->Empresas().FieldByName("DATA").IsNull());
  EXPECT_FALSE(dm->Empresas().FieldByName("SELECIONADO").AsBoolean());
}

// Every refusal must leave the tables as they were, even when one of the dated rows is valid.
TEST_P(CriarConfiguracoes, EntradaRuimDizPorQueENadaGrava) {
  struct Caso {
    const char* Nome;
    QDate Data;
    bool Procedimento;
    QString Mensagem;
  };
  // Branch 3/2 was last deactivated on 1 January 2026, and a new configuration has to start after
  // that day: 1 January itself is refused, just like 1 December 2025.
  const Caso casos[] = {
      {"sem procedimento", QDate(2026, 3, 1), false, TnDP::MsgProcedimentoObrigatorio},
      {"data no dia da última desativação", QDate(2026, 1, 1), true, TnDP::MsgDataAnteriorDesativacao},
      {"data antes da última desativação", QDate(2025, 12, 1), true, TnDP::MsgDataAnteriorDesativacao},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    const QString antes = Foto();
    auto dm = Abrir();
    dm->Executar();
    if (c.Procedimento) CarregarProcedimento(*dm, FProcedimento);
    // This row is valid in the cases with a procedure, so an unchanged snapshot proves that one
    // bad row stops the whole save.
    DefinirData(*dm, 1, 2, QDate(2026, 3, 1));
    DefinirData(*dm, 3, 2, c.Data);
    // Puts the cursor on another row, 1/2, so that finding 3/2 current afterwards shows that
    // Gravar moved it there.
    dm->Empresas().First();
    FDialogos->Limpar();
    if (!c.Procedimento) {
      // the save is offered only with a procedure loaded; typed and not loaded, it is refused on its field
      dm->SetTemAlteracao(true);
      dm->Param(Latin1(TnDP::pProcedimento)).Clear();
    }
    // Filled only when EnParam is thrown. If the missing procedure were not refused that way, it
    // would stay empty and the check on the field name would fail.
    QString parametro;
    try {
      dm->Gravar();
    } catch (const EnParam& e) {
      parametro = e.ParamName();
      EXPECT_EQ(e.Message(), c.Mensagem);
    }
    if (c.Procedimento) {
      // The date refusals arrive as a shown message, whereas the missing procedure arrives as an
      // exception that names its field.
      EXPECT_EQ(FDialogos->Mensagens(), QStringList{c.Mensagem});
      // the refused row is the current one, alone selected
      EXPECT_EQ(dm->Empresas().FieldByName("CODIGOESTAB").AsInteger(), 2);
      EXPECT_EQ(dm->Empresas().FieldByName("CODIGOEMPRESA").AsInteger(), 3);
    } else {
      EXPECT_EQ(parametro, Latin1(TnDP::pProcedimento));
    }
    EXPECT_EQ(Foto(), antes);
    // Comes after the checks on the current row because Listadas moves the cursor.
    EXPECT_EQ(Listadas(*dm).size(), 2);
  }
  // a ticked row without a date
  auto dm = Abrir();
  dm->Executar();
  CarregarProcedimento(*dm, FProcedimento);
  ASSERT_TRUE(Posicionar(*dm, 1, 2));
  // Ticks the row directly, without going through the date, the one way here to get a selected row
  // whose DATA is null.
  dm->InverterSelecao(dm->Empresas());
  FDialogos->Limpar();
  const QString antes = Foto();
  dm->Gravar();
  EXPECT_EQ(FDialogos->Mensagens(), QStringList{TnDP::MsgDataNaoInformada});
  EXPECT_EQ(Foto(), antes);
  // nothing ticked: nothing to save
  dm->InverterSelecao(dm->Empresas());
  EXPECT_FALSE(dm->Gravar());
  EXPECT_EQ(Foto(), antes);
}

TEST_P(CriarConfiguracoes, GravaDuasFiliaisSemAAtividadeDesmarcada) {
  auto dm = Abrir();
  dm->Executar();
  CarregarProcedimento(*dm, FProcedimento);
  dm->Fluxos().First();
  const qint64 fluxo = dm->Fluxos().FieldByName("CODIGOFLUXO").AsLargeInt();
  // With the first flow current, the dataset holds that flow's activities, so the one unticked
  // below is the last of them.
  dm->Atividades().Last();
  const qint64 desmarcada = dm->Atividades().FieldByName("CODIGOATIVIDADE").AsLargeInt();
  dm->InverterSelecao(dm->Atividades());
  DefinirData(*dm, 1, 2, QDate(2026, 3, 1));
  DefinirData(*dm, 3, 2, QDate(2026, 4, 1));

  // "Não" writes nothing
  const QString antes = Foto();
  FDialogos->ResponderBotao(QStringLiteral("Não"));
  dm->Gravar();
  EXPECT_EQ(Foto(), antes);
  // Drops the dialog recorded for the "Não" round, so that front() below is the question of the
  // second save.
  FDialogos->Limpar();
  FDialogos->ResponderBotao(QStringLiteral("Sim"));
  ASSERT_TRUE(dm->Gravar()) << FDialogos->Mensagens().join(u'\n').toStdString();
  ASSERT_FALSE(FDialogos->Registros().empty());
  EXPECT_EQ(FDialogos->Registros().front().Texto, TnDP::PerguntaConfirmar);
  ASSERT_EQ(dm->Mensagens().size(), 1u);
  EXPECT_EQ(dm->Mensagens().front().Texto, QStringLiteral("Concluído"));
  // the configured establishments leave the list
  EXPECT_TRUE(Listadas(*dm).isEmpty()) << Listadas(*dm).join(u'\n').toStdString();
  EXPECT_FALSE(dm->GetTemAlteracao());

  // The filter on a null DATADESATIVACAO leaves out the older, ended configuration of 3/2. Each
  // line reads company|establishment|status|..., so "1|2|1|" is establishment 2 of company 1 with
  // status 1, and the last column is the template the procedure was copied from.
  const QStringList novas = Linhas(
      "select c.CODIGOEMPRESA, c.CODIGOESTAB, c.STATUS, c.DATAATIVACAO, c.DATADESATIVACAO, p.OWNERID from "
      "KIVOCONFIGURACAO c join KIVOPROCEDIMENTOS p on p.ID = c.PROCEDIMENTOID where c.DATADESATIVACAO is null and "
      "((c.CODIGOEMPRESA = 1 and c.CODIGOESTAB = 2) or (c.CODIGOEMPRESA = 3 and c.CODIGOESTAB = 2)) order by 1");
  ASSERT_EQ(novas.size(), 2);
  EXPECT_TRUE(novas.at(0).startsWith(QStringLiteral("1|2|1|"))) << novas.at(0).toStdString();
  EXPECT_TRUE(novas.at(1).startsWith(QStringLiteral("3|2|1|"))) << novas.at(1).toStdString();
  EXPECT_TRUE(novas.at(0).endsWith(u'|' + QString::number(FProcedimento))) << novas.at(0).toStdString();
  // The date is checked through Dia and not in the joined line, where its text form would matter.
  EXPECT_EQ(Dia("select DATAATIVACAO from KIVOCONFIGURACAO where CODIGOEMPRESA = 3 and CODIGOESTAB = 2 and "
                "DATADESATIVACAO is null"),
            QDate(2026, 4, 1));
  // each copy holds the template's flows; the first flow's copy lacks the unticked activity
  for (int estab : {1, 3}) {
    SCOPED_TRACE(estab);
    const QString conf = QStringLiteral("(select PROCEDIMENTOID from KIVOCONFIGURACAO where CODIGOEMPRESA = %1 and "
                                        "CODIGOESTAB = 2 and DATADESATIVACAO is null)").arg(estab);
    EXPECT_EQ(Numero("select count(*) from KIVOPROCEDIMENTOFLUXOS where PROCEDIMENTOID = " + conf),
              Numero(QStringLiteral("select count(*) from KIVOPROCEDIMENTOFLUXOS where PROCEDIMENTOID = %1").arg(FProcedimento)));
    // Reads the owner of each copied activity, that is, the template's activity id, so the copies
    // can be compared with the id unticked on screen.
    const QString copias = "select a.OWNERID from KIVOPROCEDIMENTOFLUXOS pf join KIVOFLUXOS f on f.ID = pf.FLUXOID "
                           "join KIVOFLUXOATIVIDADES fa on fa.FLUXOID = f.ID join KIVOATIVIDADES a on a.ID = "
                           "fa.ATIVIDADEID where pf.PROCEDIMENTOID = " + conf + QStringLiteral(" and f.OWNERID = %1 order by fa.CLASSIFICACAO").arg(fluxo);
    const QList<qint64> atividades = Coluna(copias);
    EXPECT_FALSE(atividades.contains(desmarcada));
    // Exactly one activity is missing, so the untick took away nothing else.
    EXPECT_EQ(atividades.size(),
              Numero(QStringLiteral("select count(*) from KIVOFLUXOATIVIDADES where FLUXOID = %1").arg(fluxo)) - 1);
  }
}

// Both dialogs build their lists before either saves, so the second still offers a branch that has
// been configured in the meantime. The refusal therefore has to come from the state of the tables
// at saving time.
TEST_P(CriarConfiguracoes, SegundaConfiguracaoAtivaDaMesmaFilialERecusada) {
  // two desktops list the new branch; the first saves it, the second is refused and writes nothing
  auto primeiro = Abrir();
  auto segundo = Abrir();
  for (TnDP* dm : {primeiro.get(), segundo.get()}) {
    dm->Executar();
    CarregarProcedimento(*dm, FProcedimento);
    DefinirData(*dm, 1, 2, QDate(2026, 3, 1));
  }
  FDialogos->ResponderBotao(QStringLiteral("Sim"));
  ASSERT_TRUE(primeiro->Gravar());
  const QString antes = Foto();
  // The second save is confirmed too, so what stops it is the existing configuration and not the
  // answer to the question. Here the refusal is an exception whose text names the company and the
  // branch.
  FDialogos->ResponderBotao(QStringLiteral("Sim"));
  EXPECT_EQ(Erro([&] { segundo->Gravar(); }),
            QStringLiteral("Já existe uma configuração ativa para a empresa 1, filial 2 (Padaria Pão Dourado - Loja 2). "
                           "Desative-a antes de criar outra."));
  EXPECT_EQ(Foto(), antes);
  EXPECT_EQ(Numero("select count(*) from KIVOCONFIGURACAO where CODIGOEMPRESA = 1 and CODIGOESTAB = 2 and "
                   "DATADESATIVACAO is null"),
            1);
  // still listed and ticked there, to be looked at
  ASSERT_TRUE(Posicionar(*segundo, 1, 2));
  // The failed save neither refreshes the second dialog's list nor clears its selection.
  EXPECT_TRUE(segundo->Empresas().FieldByName("SELECIONADO").AsBoolean());
}

}  // namespace
