// The three batch alterers on a real database, over one small office (nAlteracaoLoteFixture.h): for each data name
// what the template and its active copies hold afterwards, everything else read again and found as it was (the copy
// in a deactivated configuration, the other templates, the data not chosen); the preview rows with their verdicts;
// empty lists and empty previews; a failure at the very end that leaves everything as it was; a copy another desktop
// (a helper process of this program) changes after the preview, asked about and never overwritten; a batch
// cancelled from its progress.
#include "app/Ndialogs_U.h"
#include "app/nProgresso_U.h"
#include "core/Nutil_U.h"
#include "db/nDMConexao_U.h"
#include "nAlteracaoLoteFixture.h"
#include "nProcessoTeste.h"
#include "nVerificacaoEscritas.h"
#include "tools/batch/nKivAlteradorLoteAtividade_U.h"
#include "tools/batch/nKivAlteradorLoteFluxo_U.h"
#include "tools/batch/nKivAlteradorLoteProcedimento_U.h"

#include <QThread>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

using namespace Nalteracaolote;
using Nfixtures::Exec;
using Nfixtures::Numero;

namespace {

using TnProjecoes = std::map<QString, QString>;  // projection name -> query with %1 for the id

// What a row and its own rows hold, one projection per data name (and "Outros" for what no batch may change).
const TnProjecoes& ProjecoesAtividade() {
  // Function-local static: the map is built on the first call and lives until the program ends, so
  // the pointers that CasosTodos and the two-desktop cases keep to it stay valid. The keys must be
  // spelled like the data names given to SetarDados, because Conferir matches expectations by key.
  // A data name that covers several columns, such as TempoEstimado, reads them as one row, "2|15".
  static const TnProjecoes p = {
      {"Nome", "select NOME from KIVOATIVIDADES where ID=%1"},
      {"Ambito", "select AMBITOTIPOID from KIVOATIVIDADES where ID=%1"},
      {"AtividadeTipo", "select ATIVIDADETIPOID from KIVOATIVIDADES where ID=%1"},
      {"StatusVencimento", "select STATUSVENCIMENTO from KIVOATIVIDADES where ID=%1"},
      {"APartirDe", "select APARTIRDE from KIVOATIVIDADES where ID=%1"},
      {"EncerraseEm", "select ENCERRASEEM from KIVOATIVIDADES where ID=%1"},
      {"XMESESANTESVENCPERIOD", "select XMESESANTESVENCPERIOD from KIVOATIVIDADES where ID=%1"},
      {"IsSaturdayWorkingDay", "select ISSATURDAYWORKINGDAY from KIVOATIVIDADES where ID=%1"},
      {"InformacoesComplementares", "select INFORMACOESCOMPLEMENTARES from KIVOATIVIDADES where ID=%1"},
      {"PrazoInterno", "select PRAZOINTERNO from KIVOATIVIDADES where ID=%1"},
      {"TempoEstimado", "select TEMPOESTIMADOHORAS, TEMPOESTIMADOMINUTOS from KIVOATIVIDADES where ID=%1"},
      {"Periodicidade",
       "select TIPOPERIODICIDADE, ACADAXDIASXDIAS, REPETESECADAXSEMANASXSEM, REPETESECADAXSEMANASXDIAS, "
       "DIAXDIAYCADAXMESESDIAX, DIAXDIAYCADAXMESESDIAY, DIAXDIAYCADAXMESESMES, CADAXDIASMESESXDIAS, "
       "CADAXDIASMESESXMESES, NODIAXUTILMESESDIAX, NODIAXUTILMESESMESES from KIVOATIVIDADEPERIOD where ATIVIDADEID=%1"},
      {"Responsaveis", "select CODIGOUSUARIO from KIVOATIVIDADERESP where ATIVIDADEID=%1 order by 1"},
      {"Grupo", "select SEQ, GRUPOID from KIVOATIVIDADEGRUPO where CODATIVIDADE=%1 order by 1"},
      {"Checklist", "select SEQ, NOME, ORDEM from KIVOATIVIDADECHECKLIST where ATIVIDADEID=%1 order by SEQ"},
      {"Arquivos", "select ARQUIVOID from KIVOATIVIDADEARQ where ATIVIDADEID=%1 order by 1"},
      {"Outros",
       "select a.ESPORADICO, a.OWNERID, a.DATAFINALULTIMAGERACAO, a.IDTIPODOCUMENTOVEXTA, i.CODIGOIMPOSTO from "
       "KIVOATIVIDADES a left join KIVOATIVIDADEIMPOSTOS i on i.ATIVIDADEID=a.ID where a.ID=%1"},
  };
  return p;
}

// "Campos" reads the flow's own columns as one row, so a case that changes a single column still
// has to spell out all six. OWNERID is among them, which is why template and copies differ there:
// the template F1 reads "<null>" and its copies read 201.
const TnProjecoes& ProjecoesFluxo() {
  // coalesce turns a copied activity back into its template's id, so one expected list serves both
  // sides: the template flow and its copy both read "301|1", "302|2", although the copy really
  // links 311 and its sibling.
  static const TnProjecoes p = {
      {"Campos", "select NOME, DEPARTAMENTOID, ENCERRASEEM, INFORMACOES, RESPONSAVEIS, OWNERID from KIVOFLUXOS where ID=%1"},
      {"Revisores", "select CODIGOUSUARIO from KIVOFLUXORESP where FLUXOID=%1 order by 1"},
      // the activities by their templates (a template's own id), in order
      {"Atividades",
       "select coalesce(a.OWNERID, a.ID), fa.CLASSIFICACAO from KIVOFLUXOATIVIDADES fa join KIVOATIVIDADES a on "
       "a.ID=fa.ATIVIDADEID where fa.FLUXOID=%1 order by fa.CLASSIFICACAO"},
  };
  return p;
}

// This sees which flows a procedure holds and in what order, but nothing inside those flows. What
// happens to their activities and files has to be checked apart, as
// FluxosDoProcedimentoCopiadosERemovidosComTudo does.
const TnProjecoes& ProjecoesProcedimento() {
  static const TnProjecoes p = {
      {"Campos", "select NOME, INFORMACOES, OWNERID from KIVOPROCEDIMENTOS where ID=%1"},
      // the flows by their templates, in order
      {"Fluxos",
       "select coalesce(f.OWNERID, f.ID), pf.CLASSIFICACAO from KIVOPROCEDIMENTOFLUXOS pf join KIVOFLUXOS f on "
       "f.ID=pf.FLUXOID where pf.PROCEDIMENTOID=%1 order by pf.CLASSIFICACAO"},
  };
  return p;
}

// Adds to the office fixture a before-and-after comparison: Foto reads a set of rows through the
// projections, and Conferir reads them again after the batch, demanding the expected value where
// one is given and the old value elsewhere.
class AlteracaoLote : public TnTesteAlteracaoLote {
protected:
  using TnFoto = std::map<qint64, std::map<QString, QStringList>>;

  // Reads each projection for each id, as text rows with the columns joined by "|" and a null
  // shown as "<null>". An id without rows gives an empty list, so a deleted row shows up as a
  // difference and not as a missing key.
  static TnFoto Foto(const TnProjecoes& AProjecoes, const QList<qint64>& AIds) {
    TnFoto r;
    for (qint64 id : AIds)
      for (const auto& [nome, sql] : AProjecoes) r[id][nome] = Ler(sql.arg(id));
    return r;
  }
  // The targets hold AEsperado (per projection; ATemplate overrides it for the template, AIdTemplate); every other
  // projection of the targets, and every projection of every other id, is as it was.
  static void Conferir(const TnProjecoes& AProjecoes, const TnFoto& AAntes, const QList<qint64>& AAlvos,
                       qint64 AIdTemplate, const std::map<QString, QStringList>& AEsperado,
                       const std::map<QString, QStringList>& ATemplate = {}) {
    // The ids come from the earlier snapshot, so both snapshots have the same keys and the at()
    // calls below cannot miss. An id left out of the first snapshot is not checked at all.
    QList<qint64> ids;
    for (const auto& [id, _] : AAntes) ids << id;
    const TnFoto depois = Foto(AProjecoes, ids);
    for (const auto& [id, projecoes] : AAntes) {
      for (const auto& [nome, antes] : projecoes) {
        // The checks run in a double loop on one source line; without the id and projection name
        // in the trace a failure could not be placed.
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(id).arg(nome).toStdString());
        // Empty optional and empty list mean different things: no value asks for "as it was
        // before", while an empty list asks that the rows be gone, as in the case that clears the
        // responsible users.
        std::optional<QStringList> esperado;
        if (AAlvos.contains(id)) {
          // The template's own expectation wins, but only for the projections it names; the others
          // fall back to the common one. In the "revisores" flow case the template takes "Campos"
          // from ATemplate and "Revisores" from AEsperado.
          if (id == AIdTemplate && ATemplate.count(nome)) esperado = ATemplate.at(nome);
          else if (AEsperado.count(nome)) esperado = AEsperado.at(nome);
        }
        // A projection of a target that no expectation names must also be unchanged, so a batch
        // that writes a column nobody chose fails here, even on the right row.
        EXPECT_EQ(depois.at(id).at(nome), esperado.value_or(antes));
      }
    }
  }
};
KIV_TESTE_BANCO(AlteracaoLote);

// Wider than the rows a batch should touch: the other templates and the copies of the third
// company, whose configuration is deactivated, are listed so that a write straying onto them is
// caught. A new activity in the fixture needs adding here to be watched.
const QList<qint64> kAtividades = {A1, A2, A3, A4, AC1a, AC1b, AC2a, AC2b, AC3a, AC3b};
const QList<qint64> kFluxos = {F1, F2, F3, FC1, FC2, FC3};
const QList<qint64> kProcedimentos = {P, PC1, PC2, PC3};

// Ids of the stored files, which live in a table of their own. The activity projections show only
// links, so this is what tells a file that was merely unlinked from one that was deleted.
QStringList Arquivos() { return Ler("select ID from KIVOARQUIVOS order by ID"); }

// ---- activities ------------------------------------------------------------------------------------------------------

struct CasoAtividade {
  // Label for the failure trace only.
  const char* Nome;
  // Data names passed to SetarDados. They are case-sensitive: the last case passes "nome" in lower
  // case and expects nothing to be written.
  QStringList Dados;
  // Fills the model after its Id is set and before the alterer receives it, so it should leave Id
  // alone.
  std::function<void(TnKivAtividade&)> Editar;
  // Expected by projection for the template and both active copies alike; a projection left out
  // must keep its old value.
  std::map<QString, QStringList> Esperado;
  QStringList Arquivos = {"901", "902", "903", "904"};  // the stored files afterwards
};

// Each case edits a model of A1, previews without filters, applies, and compares A1, AC1a and AC2a
// with the expectation and the remaining activities with their former selves. The batch runs
// inside the test's own transaction, which is undone at the end of the round.
TEST_P(AlteracaoLote, AtividadeLevaCadaDadoAoModeloEAsCopiasAtivas) {
  using Sv = TnKivStatusVencimento;
  // Fields a case omits keep their defaults, so most cases also assert that the four stored files
  // remain. Two cases deserve a trace: checklist items given with sequences 9, 8, 7 and orders 3,
  // 1, 2 are stored as 1 Importar, 2 Conferir, 3 Enviar; and a file list reduced to 902 leaves 904
  // without a link, so 904 is deleted while 901 and 903 stay.
  const std::vector<CasoAtividade> casos = {
      {.Nome = "nome com aspas", .Dados = {"Nome"}, .Editar = [](TnKivAtividade& a) { a.Nome = "ICMS d'Oeste"; },
       .Esperado = {{"Nome", {"ICMS d'Oeste"}}}},
      {.Nome = "âmbito vazio grava nulo; o tipo, sempre o do modelo",
       .Dados = {"Ambito", "AtividadeTipo"},
       .Editar = [](TnKivAtividade& a) { a.AmbitoId = 0, a.AtividadeTipoId = 2; },
       .Esperado = {{"Ambito", {"<null>"}}, {"AtividadeTipo", {"2"}}}},
      {.Nome = "datas e regra do vencimento",
       .Dados = {"StatusVencimento", "APartirDe", "EncerraseEm"},
       .Editar =
           [](TnKivAtividade& a) {
             // This value is stored as the number 2, not as a null column, as the expectation
             // shows.
             a.StatusVencimento = Sv::tsvNenhum;
             // The flag and the date go together: the date is written only when the flag is on,
             // which the next case proves from the other side.
             a.TemAPartirDe = true, a.APartirDe = QDate(2025, 2, 1);
             a.TemEncerraseEm = true, a.EncerraseEm = QDate(2030, 12, 31);
           },
       .Esperado = {{"StatusVencimento", {"2"}}, {"APartirDe", {"2025-02-01"}}, {"EncerraseEm", {"2030-12-31"}}}},
      {.Nome = "modelo sem datas grava nulo, nunca uma data qualquer",
       .Dados = {"APartirDe", "EncerraseEm"},
       .Editar =
           [](TnKivAtividade& a) {
             // Both dates are filled in although their flags are off. The flag alone decides, so
             // neither 1899-12-30 nor 2031-01-01 may reach the columns.
             a.TemAPartirDe = false, a.APartirDe = QDate(1899, 12, 30);
             a.TemEncerraseEm = false, a.EncerraseEm = QDate(2031, 1, 1);
           },
       .Esperado = {{"APartirDe", {"<null>"}}, {"EncerraseEm", {"<null>"}}}},
      {.Nome = "números, sim/não e textos",
       .Dados = {"XMESESANTESVENCPERIOD", "IsSaturdayWorkingDay", "InformacoesComplementares", "PrazoInterno",
                 "TempoEstimado"},
       .Editar =
           [](TnKivAtividade& a) {
             // The boolean is expected back as the text "1".
             a.XMesesAntesVencPeriod = 3, a.IsSaturdayWorkingDay = true, a.PrazoInterno = 4;
             // Chosen to break careless SQL building: a value containing %2 would be filled in
             // again by a later arg() call on the same string, and the quotes would end the
             // literal early. The text must arrive unchanged.
             a.InformacoesComplementares = "Conferir 100%2 das notas; 'urgente'";
             a.TempoEstimadoHoras = 2, a.TempoEstimadoMinutos = 15;
           },
       .Esperado = {{"XMESESANTESVENCPERIOD", {"3"}},
                    {"IsSaturdayWorkingDay", {"1"}},
                    {"InformacoesComplementares", {"Conferir 100%2 das notas; 'urgente'"}},
                    {"PrazoInterno", {"4"}},
                    {"TempoEstimado", {"2|15"}}}},
      {.Nome = "periodicidade",
       .Dados = {"Periodicidade"},
       .Editar =
           [](TnKivAtividade& a) {
             // Only three fields are set, yet the whole row is compared. In
             // "2|0|2|1;3|0|0|0|0||0|" the unset numbers read 0 and the two unset month lists read
             // as empty text, not as "<null>", so values of another kind of period cannot linger
             // in the row.
             a.Periodicidade = std::make_unique<TnKivPeriodicidade>();
             a.Periodicidade->TipoPeriodicidade = TnKivTipoPeriodicidade::tprSemanal;
             a.Periodicidade->RepeteseCadaXSemanasXSem = 2;
             // A list of days kept in one text column, with ";" between the days; it comes back
             // exactly as written, as the fourth value of the row.
             a.Periodicidade->RepeteseCadaXSemanasXDias = "1;3";
           },
       .Esperado = {{"Periodicidade", {"2|0|2|1;3|0|0|0|0||0|"}}}},
      {.Nome = "responsáveis com o grupo; usuário inexistente fica de fora",
       .Dados = {"Responsaveis"},
       .Editar = [](TnKivAtividade& a) { a.Responsaveis = {7, 99, 3}, a.RespGrupo = 5; },
       .Esperado = {{"Responsaveis", {"3", "7"}}, {"Grupo", {"1|5"}}}},
      {.Nome = "sem responsáveis: nenhum fica, o grupo se mantém",
       .Dados = {"Responsaveis"},
       .Editar = [](TnKivAtividade& a) { a.Responsaveis = {}, a.RespGrupo = 5; },
       .Esperado = {{"Responsaveis", {}}}},
      {.Nome = "checklist pela ordem, renumerado",
       .Dados = {"Checklist"},
       .Editar = [](TnKivAtividade& a) { a.Checklists = {{9, "Enviar", 3}, {8, "Importar", 1}, {7, "Conferir", 2}}; },
       .Esperado = {{"Checklist", {"1|Importar|1", "2|Conferir|2", "3|Enviar|3"}}}},
      {.Nome = "arquivos: o que ninguém mais usa sai",
       .Dados = {"Arquivos"},
       .Editar = [](TnKivAtividade& a) { a.Arquivos = {ARQ2}; },
       .Esperado = {{"Arquivos", {"902"}}},
       .Arquivos = {"901", "902", "903"}},
      {.Nome = "arquivos vazios", .Dados = {"Arquivos"}, .Editar = [](TnKivAtividade& a) { a.Arquivos = {}; },
       .Esperado = {{"Arquivos", {}}}, .Arquivos = {"901", "902", "903"}},
      {.Nome = "nomes desconhecidos não fazem nada", .Dados = {"nome", "Fluxos_incluir", "Inexistente"},
       .Editar = [](TnKivAtividade& a) { a.Nome = "Outro"; }, .Esperado = {}},
  };
  for (const CasoAtividade& c : casos) {
    SCOPED_TRACE(c.Nome);
    nDMConexao().StartTransaction();  // each case from the same office
    // Taken inside the transaction and before the batch, so it is the state that the rollback
    // below returns to.
    const TnFoto antes = Foto(ProjecoesAtividade(), kAtividades);
    // A batch of activity data has no business in flows, procedures or the links between flows and
    // activities, so these are compared whole, as text. The order by clauses keep the two dumps
    // comparable.
    const QString outros = Nfixtures::Despejo({"select * from KIVOFLUXOS order by ID", "select * from KIVOPROCEDIMENTOS order by ID",
                                               "select * from KIVOFLUXOATIVIDADES order by 1, 2"});
    auto modelo = std::make_unique<TnKivAtividade>();
    modelo->Id = A1;
    c.Editar(*modelo);
    // obj takes over the model and leaves modelo empty, so edits have to come before this line.
    TnKivObjetoAlteracao obj = std::move(modelo);
    TnKivAlteradorLoteAtividade alterador;
    // The calls depend on each other: SetarDados gives the model and the names, Validar finds the
    // copies, Aplicar writes to the copies that preview found. Skipping the preview makes Aplicar
    // fail, as AplicarSemPreviaOuSemModeloNaoGrava shows.
    alterador.SetarDados(obj, c.Dados);
    const QList<TnKivAlteracaoValidacao> previa = alterador.Validar({});
    // One row for each active copy, AC1a and AC2a. The template is not a preview row though it is
    // changed too, and AC3a is absent.
    ASSERT_EQ(previa.size(), 2);
    alterador.Aplicar();
    // The template is added to the targets by hand, since the preview does not list it.
    Conferir(ProjecoesAtividade(), antes, {A1, AC1a, AC2a}, A1, c.Esperado);
    EXPECT_EQ(Arquivos(), c.Arquivos);
    EXPECT_EQ(Nfixtures::Despejo({"select * from KIVOFLUXOS order by ID", "select * from KIVOPROCEDIMENTOS order by ID",
                                  "select * from KIVOFLUXOATIVIDADES order by 1, 2"}),
              outros);
    nDMConexao().RollBack();
  }
}

// Pins what a user reads in the preview (activity with its flow, company with its branch) and how
// the filters narrow it. Nothing is applied, so no transaction is needed and one alterer can be
// asked again and again.
TEST_P(AlteracaoLote, PreviaDeAtividadesSoDasConfiguracoesAtivasEFiltrada) {
  auto modelo = std::make_unique<TnKivAtividade>();
  modelo->Id = A1;
  TnKivObjetoAlteracao obj = std::move(modelo);
  TnKivAlteradorLoteAtividade alterador;
  alterador.SetarDados(obj, {"Nome"});
  // Empty filters mean every copy in an active configuration. The rows are checked by position, so
  // the order by company is part of what the test fixes.
  const QList<TnKivAlteracaoValidacao> todas = alterador.Validar({});
  ASSERT_EQ(todas.size(), 2);
  EXPECT_EQ(todas[0].Id, AC1a);
  EXPECT_EQ(todas[0].Registro, "ICMS (Fluxo: Apuração)");
  EXPECT_EQ(todas[0].Empresa, "Empresa 1, Filial 1: Matriz 1");
  EXPECT_TRUE(todas[0].Sucesso);
  EXPECT_TRUE(todas[0].Observacoes.isEmpty());
  EXPECT_EQ(todas[1].Id, AC2a);

  struct Caso {
    const char* Nome;
    TnKivAlteracaoLoteFiltros Filtros;
    QList<qint64> Ids;
  };
  // The filters combine, and none of them brings back a deactivated configuration: "1..3" spans
  // three companies but yields two copies, and "3" alone yields none. Procedures and flows are
  // filtered by the ids of their templates, so P finds both copies, while F3, which holds no copy
  // of A1, finds none.
  for (const Caso& c :
       {Caso{"empresa", {.Empresas = "2"}, {AC2a}},
        Caso{"faixa de empresas e filial", {.Empresas = "1..3", .Estabs = "1"}, {AC1a, AC2a}},
        Caso{"procedimento", {.Procedimentos = Texto(P)}, {AC1a, AC2a}},
        Caso{"fluxo de outro modelo", {.Fluxos = Texto(F3)}, {}}, Caso{"empresa desativada", {.Empresas = "3"}, {}}}) {
    SCOPED_TRACE(c.Nome);
    EXPECT_EQ(TnKivUtilAlteradorLote::Ids(alterador.Validar(c.Filtros)), c.Ids);
  }
  // A piece that is not a number has to fail instead of being skipped, because the preview decides
  // which copies Aplicar will write to.
  EXPECT_THROW(alterador.Validar({.Empresas = "1;x"}), Exception);
}

// A preview that found no copy changes the template alone; a second preview replaces the first.
TEST_P(AlteracaoLote, AplicarUsaAUltimaPrevia) {
  auto modelo = std::make_unique<TnKivAtividade>();
  modelo->Id = A1;
  modelo->Nome = "ICMS novo";
  TnKivObjetoAlteracao obj = std::move(modelo);
  // Names of the template and its three copies in id order, so each expected list shows at once
  // who was changed and who was left.
  const auto nomes = [] {
    return Ler(QStringLiteral("select ID, NOME from KIVOATIVIDADES where ID in (%1, %2, %3, %4) order by ID")
                   .arg(Texto(A1), Texto(AC1a), Texto(AC2a), Texto(AC3a)));
  };
  {
    TnKivAlteradorLoteAtividade alterador;
    alterador.SetarDados(obj, {"Nome"});
    alterador.Validar({});
    // A filter that matches nobody is a valid preview with no rows. It replaces the two rows of
    // the call before, so applying now changes 301 and leaves 311 and 321.
    EXPECT_TRUE(alterador.Validar({.Empresas = "99"}).isEmpty());
    alterador.Aplicar();
    EXPECT_EQ(nomes(), (QStringList{"301|ICMS novo", "311|ICMS", "321|ICMS", "331|ICMS"}));
  }
  // Carries on from the office the block above left: 301 already has the new name, so what this
  // part shows is that 311 changes and 321 does not, although the first of its two previews had
  // included 321.
  TnKivAlteradorLoteAtividade alterador;
  alterador.SetarDados(obj, {"Nome"});
  alterador.Validar({});
  alterador.Validar({.Empresas = "1"});
  alterador.Aplicar();
  EXPECT_EQ(nomes(), (QStringList{"301|ICMS novo", "311|ICMS novo", "321|ICMS", "331|ICMS"}));
}

// Without a preview, or without a model of its kind, nothing is written.
TEST_P(AlteracaoLote, AplicarSemPreviaOuSemModeloNaoGrava) {
  // Compared again at the end, so the three refusals together must leave no trace.
  const QString antes = Catalogo();
  auto modelo = std::make_unique<TnKivAtividade>();
  modelo->Id = A1;
  TnKivObjetoAlteracao obj = std::move(modelo);
  TnKivAlteradorLoteAtividade alterador;
  alterador.SetarDados(obj, {"Nome"});
  // The refusal comes from Aplicar, with a message of its own, and not from a silent run that
  // writes the template alone, which is what an empty preview does.
  EXPECT_EQ(Nfixtures::Erro([&] { alterador.Aplicar(); }), TnKivAlteradorLoteAbstract::MsgSemValidacao);

  // A flow handed to the activity alterer. SetarDados accepts it without complaint and the wrong
  // kind is reported by Validar.
  TnKivObjetoAlteracao outro = std::make_unique<TnKivFluxo>();
  alterador.SetarDados(outro, {"Nome"});
  EXPECT_EQ(Nfixtures::Erro([&] { alterador.Validar({}); }), TnKivAlteradorLoteAbstract::MsgSemModelo);
  // An object holding no model at all is refused in the same way as one of the wrong kind.
  TnKivObjetoAlteracao nada;
  TnKivAlteradorLoteFluxo fluxo;
  fluxo.SetarDados(nada, {"Nome"});
  EXPECT_EQ(Nfixtures::Erro([&] { fluxo.Validar({}); }), TnKivAlteradorLoteAbstract::MsgSemModelo);
  EXPECT_EQ(Catalogo(), antes);
  // A refusal must not leave a transaction open either, or later work on the connection would run
  // inside it.
  EXPECT_EQ(nDMConexao().Profundidade(), 0);
}

// ---- flows ---------------------------------------------------------------------------------------------------------

std::unique_ptr<TnKivFluxo> ModeloFluxo(std::initializer_list<std::pair<qint64, int>> AAtividades) {
  // Builds a model of F1 whose activities carry just their template id and position. That is
  // enough, because copies are filled from the stored template rows, as
  // AtividadeIncluidaNoFluxoECopiaDoModelo checks. The position is its own field: the order of the
  // list and Classificacao could disagree if a case wrote them so.
  auto f = std::make_unique<TnKivFluxo>();
  f->Id = F1;
  for (const auto& [id, classificacao] : AAtividades) {
    auto a = std::make_unique<TnKivAtividade>();
    a->Id = id;
    a->Classificacao = classificacao;
    f->Atividades.push_back(std::move(a));
  }
  return f;
}

// Like CasoAtividade, with three additions: filters, expectations for the template alone, and SQL
// that prepares the office.
struct CasoFluxo {
  const char* Nome;
  QStringList Dados;
  // Cases that take A2 out of the flow need .Empresas = "1": the second company's copy of A2 has
  // an occurrence, so its preview row would be refused and the loop's ASSERT would stop the test.
  TnKivAlteracaoLoteFiltros Filtros{};
  // By default the model stays bare: no activities, no reviewers, no closing date. The cases about
  // empty lists and null dates rely on that.
  std::function<void(TnKivFluxo&)> Editar = [](TnKivFluxo&) {};
  std::map<QString, QStringList> Esperado{};
  std::map<QString, QStringList> Template{};  // where the template differs from its copies
  QString Preparar{};                          // SQL run first
};

// The same round as for activities, but the targets come from the preview, since the filters vary
// from case to case, and template and copies may end up different. Reordering is where they part:
// an overwrite gives the template the positions of the list, while a copy keeps the order it had.
TEST_P(AlteracaoLote, FluxoLevaCadaDadoAoModeloEAsCopiasAtivas) {
  // The order of the activities before any case: A1 first, A2 second.
  const QStringList original = {"301|1", "302|2"};
  const std::vector<CasoFluxo> casos = {
      {.Nome = "campos",
       .Dados = {"Nome", "Departamento", "EncerraseEm", "Informacoes"},
       .Editar =
           [](TnKivFluxo& f) {
             f.Nome = "Apuração d'Água", f.Informacoes = "Trimestral";
             // The department is an object owned by the model; its id is what ends up in
             // DEPARTAMENTOID, 2 here.
             f.Departamento = std::make_unique<TnKivDepartamento>();
             f.Departamento->Id = 2;
             // No flag goes with this date, unlike in the activity: a date left unset is what
             // writes null, as the next case shows.
             f.EncerraseEm = QDate(2030, 12, 31);
           },
       .Esperado = {{"Campos", {"Apuração d'Água|2|2030-12-31|Trimestral|3|" + Texto(F1)}}},
       .Template = {{"Campos", {"Apuração d'Água|2|2030-12-31|Trimestral|3|<null>"}}}},
      {.Nome = "sem data de encerramento grava nulo",
       .Dados = {"EncerraseEm"},
       .Esperado = {{"Campos", {"Apuração|1|<null>|Mensal|3|" + Texto(F1)}}},
       .Template = {{"Campos", {"Apuração|1|<null>|Mensal|3|<null>"}}},
       .Preparar = "update KIVOFLUXOS set ENCERRASEEM=" + Nutil::ValorParaSQL(QDate(2029, 1, 1))},
      {.Nome = "revisores",
       .Dados = {"Responsaveis"},
       .Editar =
           [](TnKivFluxo& f) {
             // Reviewers are kept twice and both must change: the RESPONSAVEIS column holds the
             // list as given, "7,3", and KIVOFLUXORESP holds one row per user, which the
             // projection reads sorted as 3, 7.
             f.Responsaveis = {7, 3};
           },
       .Esperado = {{"Campos", {"Apuração|1|<null>|Mensal|7,3|" + Texto(F1)}}, {"Revisores", {"3", "7"}}},
       .Template = {{"Campos", {"Apuração|1|<null>|Mensal|7,3|<null>"}}}},
      {.Nome = "revisores vazios",
       .Dados = {"Responsaveis"},
       .Esperado = {{"Campos", {"Apuração|1|<null>|Mensal||" + Texto(F1)}}, {"Revisores", {}}},
       .Template = {{"Campos", {"Apuração|1|<null>|Mensal||<null>"}}}},
      {.Nome = "incluir",
       .Dados = {"Atividades_incluir"},
       .Editar =
           [](TnKivFluxo& f) {
             // This replaces the whole model, name and information included. That does no harm
             // here because the case writes only the activities, and the loop sets the Id again.
             f = std::move(*ModeloFluxo({{A1, 1}, {A2, 2}, {A4, 3}}));
           },
       .Esperado = {{"Atividades", {"301|1", "302|2", "304|3"}}}},
      {.Nome = "incluir a que o fluxo já tem não a copia de novo",
       .Dados = {"Atividades_incluir"},
       .Editar =
           [](TnKivFluxo& f) {
             // A2 is already in the flow, so no second copy is made, and the position 1 given here
             // is ignored too: A2 stays at 2.
             f = std::move(*ModeloFluxo({{A2, 1}}));
           },
       .Esperado = {{"Atividades", original}}},
      {.Nome = "incluir sem atividades", .Dados = {"Atividades_incluir"}, .Esperado = {{"Atividades", original}}},
      {.Nome = "remover",
       .Dados = {"Atividades_remover"},
       .Filtros = {.Empresas = "1"},
       .Editar =
           [](TnKivFluxo& f) {
             // For a removal the list names what leaves. A2 goes and 301 stays at position 1.
             f = std::move(*ModeloFluxo({{A2, 1}}));
           },
       .Esperado = {{"Atividades", {"301|1"}}}},
      {.Nome = "remover sem atividades não tira nada", .Dados = {"Atividades_remover"}, .Esperado = {}},
      {.Nome = "sobrescrever",
       .Dados = {"Atividades_sobrescrever"},
       .Filtros = {.Empresas = "1"},
       .Editar =
           [](TnKivFluxo& f) {
             // For an overwrite the list names what remains. A2 goes and A4 comes in on both
             // sides, but the copy keeps A1 at 1 and appends A4 at 2, while the template follows
             // the list: A4 at 1, A1 at 2.
             f = std::move(*ModeloFluxo({{A4, 1}, {A1, 2}}));
           },
       .Esperado = {{"Atividades", {"301|1", "304|2"}}},
       .Template = {{"Atividades", {"304|1", "301|2"}}}},
      {.Nome = "sobrescrever com as mesmas: as cópias mantêm a sua ordem, o modelo toma a da lista",
       .Dados = {"Atividades_sobrescrever"},
       .Editar =
           [](TnKivFluxo& f) {
             // The same two activities in swapped positions: nothing enters or leaves, so only the
             // template is reordered.
             f = std::move(*ModeloFluxo({{A2, 1}, {A1, 2}}));
           },
       .Esperado = {{"Atividades", original}},
       .Template = {{"Atividades", {"302|1", "301|2"}}}},
      {.Nome = "sobrescrever com a lista vazia esvazia o modelo e as cópias",
       .Dados = {"Atividades_sobrescrever"},
       .Filtros = {.Empresas = "1"},
       .Esperado = {{"Atividades", {}}}},
  };
  for (const CasoFluxo& c : casos) {
    SCOPED_TRACE(c.Nome);
    nDMConexao().StartTransaction();
    // Must run before the snapshot. The closing-date case sets a date on every flow, and the flows
    // outside the batch are then expected to keep it.
    if (!c.Preparar.isEmpty()) Exec(c.Preparar);
    const TnFoto antes = Foto(ProjecoesFluxo(), kFluxos);
    auto modelo = ModeloFluxo({});
    modelo->Nome = "Apuração", modelo->Informacoes = "Mensal";
    c.Editar(*modelo);
    // Set again because an Editar that moved in a whole new model may have replaced it.
    modelo->Id = F1;
    TnKivObjetoAlteracao obj = std::move(modelo);
    TnKivAlteradorLoteFluxo alterador;
    alterador.SetarDados(obj, c.Dados);
    const QList<TnKivAlteracaoValidacao> previa = alterador.Validar(c.Filtros);
    // A refused row would make the comparison below meaningless, so the case stops there and
    // prints the reason given.
    for (const TnKivAlteracaoValidacao& v : previa) ASSERT_TRUE(v.Sucesso) << v.Observacoes.toStdString();
    alterador.Aplicar();
    QList<qint64> alvos = TnKivUtilAlteradorLote::Ids(previa);
    alvos << F1;
    Conferir(ProjecoesFluxo(), antes, alvos, F1, c.Esperado, c.Template);
    // the template activities stay in the catalogue, whatever left the template flow
    EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOATIVIDADES where ID in (%1, %2, %3, %4)")
                         .arg(Texto(A1), Texto(A2), Texto(A3), Texto(A4))),
              4);
    nDMConexao().RollBack();
  }
}

// Each of the three models makes A2 leave the copies, by naming it, by leaving it out, or by
// listing nothing. Only the second company's copy of it has an occurrence, so FC1 passes and FC2
// is refused. The message names PIS alone, even when the empty overwrite would take the other
// activity out as well.
TEST_P(AlteracaoLote, FluxoCopiaComOcorrenciaBloqueiaASaidaDaAtividade) {
  struct Caso {
    const char* Nome;
    const char* Dado;
    std::initializer_list<std::pair<qint64, int>> Modelo;
  };
  for (const Caso& c : {Caso{"remover", "Atividades_remover", {{A2, 1}}},
                        Caso{"sobrescrever", "Atividades_sobrescrever", {{A1, 1}}},
                        Caso{"sobrescrever vazio", "Atividades_sobrescrever", {}}}) {
    SCOPED_TRACE(c.Nome);
    TnKivObjetoAlteracao obj = ModeloFluxo(c.Modelo);
    TnKivAlteradorLoteFluxo alterador;
    alterador.SetarDados(obj, {c.Dado});
    const QList<TnKivAlteracaoValidacao> previa = alterador.Validar({});
    ASSERT_EQ(previa.size(), 2);
    EXPECT_EQ(previa[0].Id, FC1);
    EXPECT_TRUE(previa[0].Sucesso);
    EXPECT_EQ(previa[0].Registro, "Apuração");
    EXPECT_EQ(previa[1].Id, FC2);
    EXPECT_FALSE(previa[1].Sucesso);
    EXPECT_EQ(previa[1].Observacoes,
              "As seguintes atividades não poderão ser removidas do fluxo pois possuem vínculos: PIS");
    EXPECT_EQ(previa[1].Empresa, "Empresa 2, Filial 1: Matriz 2");
  }
  // adding never blocks
  TnKivObjetoAlteracao obj = ModeloFluxo({{A4, 1}});
  TnKivAlteradorLoteFluxo alterador;
  alterador.SetarDados(obj, {"Atividades_incluir"});
  for (const TnKivAlteracaoValidacao& v : alterador.Validar({})) EXPECT_TRUE(v.Sucesso);
}

// An activity copy taken out of its flow goes with every row of its own and the stored file only it linked; the
// template it came from, and the copy with an occurrence, stay whole.
TEST_P(AlteracaoLote, AtividadeTiradaDoFluxoLevaSuasLinhasESeusArquivos) {
  // Adds up an activity's rows in its own table, in the tables that hang from it, and in the links
  // to flows. A total of 0 means nothing was left orphaned. A new table keyed by activity must be
  // added to this sum to be covered.
  const auto linhas = [](qint64 AId) {
    return Numero(QStringLiteral(
                      "select (select count(*) from KIVOATIVIDADES where ID=%1) + (select count(*) from KIVOATIVIDADEPERIOD "
                      "where ATIVIDADEID=%1) + (select count(*) from KIVOATIVIDADECHECKLIST where ATIVIDADEID=%1) + "
                      "(select count(*) from KIVOATIVIDADEGRUPO where CODATIVIDADE=%1) + (select count(*) from "
                      "KIVOATIVIDADERESP where ATIVIDADEID=%1) + (select count(*) from KIVOATIVIDADEIMPOSTOS where "
                      "ATIVIDADEID=%1) + (select count(*) from KIVOATIVIDADEARQ where ATIVIDADEID=%1) + (select count(*) "
                      "from KIVOFLUXOATIVIDADES where ATIVIDADEID=%1)")
                      .arg(AId));
  };
  // Proves that the copy had rows beyond the main one to begin with; otherwise the 0 expected
  // later would say little.
  ASSERT_GT(linhas(AC1b), 4);
  const qint64 doModelo = linhas(A2), daOutraCopia = linhas(AC2b);
  // Both ways out of a flow have to clean up alike, so each runs on the same office and is undone
  // afterwards.
  for (const char* dado : {"Atividades_remover", "Atividades_sobrescrever"}) {
    SCOPED_TRACE(dado);
    nDMConexao().StartTransaction();
    // The two lists are opposites: a removal names A2 as the one to go, an overwrite names A1 as
    // the one to stay.
    TnKivObjetoAlteracao obj = QByteArray(dado) == "Atividades_remover" ? ModeloFluxo({{A2, 1}}) : ModeloFluxo({{A1, 1}});
    TnKivAlteradorLoteFluxo alterador;
    alterador.SetarDados(obj, {QString::fromLatin1(dado)});
    ASSERT_EQ(alterador.Validar({.Empresas = "1"}).size(), 1);
    alterador.Aplicar();
    EXPECT_EQ(linhas(AC1b), 0);
    // File 903 goes because AC1b was its last link; the other three stay.
    EXPECT_EQ(Arquivos(), (QStringList{"901", "902", "904"}));
    EXPECT_EQ(linhas(A2), doModelo - 1);  // its link to the template flow only
    EXPECT_EQ(linhas(AC2b), daOutraCopia);
    EXPECT_EQ(Numero("select count(*) from KIVOATIVIDADEOCORRENCIAS"), 1);
    // The copy flow keeps only AC1a, read here by its own id, 311, and not by its template's.
    EXPECT_EQ(Ler(QStringLiteral("select ATIVIDADEID, CLASSIFICACAO from KIVOFLUXOATIVIDADES where FLUXOID=%1").arg(FC1)),
              QStringList{"311|1"});
    nDMConexao().RollBack();
  }
}

// An activity added to a copy flow is a copy of its template with every row of its own, numbered after the others.
TEST_P(AlteracaoLote, AtividadeIncluidaNoFluxoECopiaDoModelo) {
  // A1 and A2 are already in the flows, so only A4 is copied. The copies of both active companies
  // are then compared with the template's stored rows.
  TnKivObjetoAlteracao obj = ModeloFluxo({{A1, 1}, {A2, 2}, {A4, 3}});
  TnKivAlteradorLoteFluxo alterador;
  alterador.SetarDados(obj, {"Atividades_incluir"});
  alterador.Validar({});
  alterador.Aplicar();
  for (qint64 fluxo : {FC1, FC2}) {
    SCOPED_TRACE(fluxo);
    // The new id is not known beforehand; the copy is found as the activity of this flow whose
    // owner is A4.
    const qint64 copia = Numero(QStringLiteral("select a.ID from KIVOFLUXOATIVIDADES fa join KIVOATIVIDADES a on "
                                               "a.ID=fa.ATIVIDADEID where fa.FLUXOID=%1 and a.OWNERID=%2")
                                    .arg(Texto(fluxo), Texto(A4)));
    // The activities the tests name have three-digit ids, so a number above 10000 shows a row that
    // was created by the batch.
    ASSERT_GT(copia, 10000);
    // The same query is run for the copy and for A4. "Outros" is not in the list, and could not
    // be: it includes OWNERID, which is A4 in the copy and null in the template.
    for (const char* p : {"Nome", "APartirDe", "Periodicidade", "Checklist", "Arquivos", "Grupo"}) {
      SCOPED_TRACE(p);
      const QString sql = ProjecoesAtividade().at(QString::fromLatin1(p));
      EXPECT_EQ(Ler(sql.arg(copia)), Ler(sql.arg(A4)));
    }
  }
  // Exactly two: one for each active copy, none for the deactivated one and none made twice.
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOATIVIDADES where OWNERID=%1").arg(A4)), 2);
}

// ---- procedures ----------------------------------------------------------------------------------------------------

std::unique_ptr<TnKivProcedimento> ModeloProcedimento(const std::vector<qint64>& AFluxos) {
  // The flows carry only their id and, unlike the activities of ModeloFluxo, no position: their
  // order is that of the vector.
  auto p = std::make_unique<TnKivProcedimento>();
  p->Id = P;
  for (qint64 id : AFluxos) {
    auto f = std::make_unique<TnKivFluxo>();
    f->Id = id;
    p->Fluxos.push_back(std::move(f));
  }
  return p;
}

struct CasoProcedimento {
  const char* Nome;
  QStringList Dados;
  // Cases in which F1 leaves are limited to company 1, because the second company's copy of that
  // flow is tied to an occurrence and would be refused.
  TnKivAlteracaoLoteFiltros Filtros{};
  std::function<void(TnKivProcedimento&)> Editar = [](TnKivProcedimento&) {};
  std::map<QString, QStringList> Esperado{};
  std::map<QString, QStringList> Template{};
};

// In this office the procedure starts with F1 alone. Including F1, F3, F2 adds to the template in
// list order, F3 at 2 and F2 at 3, while the copies get F2 at 2 and F3 at 3. Overwriting with F3,
// F2 drops F1: the template keeps those positions 2 and 3, and the copies are renumbered to 1 and
// 2.
TEST_P(AlteracaoLote, ProcedimentoLevaCadaDadoAoModeloEAsCopiasAtivas) {
  // the codes kept in a vector: an initializer_list's values end with the expression that wrote them
  const auto fluxos = [](std::vector<qint64> AFluxos) {
    // Only the flows are moved out of the temporary model, so p keeps its Id, name and information
    // and the loop need not restore them.
    return [AFluxos](TnKivProcedimento& p) { p.Fluxos = std::move(ModeloProcedimento(AFluxos)->Fluxos); };
  };
  const std::vector<CasoProcedimento> casos = {
      {.Nome = "nome e informações",
       .Dados = {"Nome", "Informacoes"},
       .Editar = [](TnKivProcedimento& p) { p.Nome = "Obrigações d'Abril", p.Informacoes = "Anual"; },
       .Esperado = {{"Campos", {"Obrigações d'Abril|Anual|" + Texto(P)}}},
       .Template = {{"Campos", {"Obrigações d'Abril|Anual|<null>"}}}},
      {.Nome = "incluir, também o fluxo sem atividades",
       .Dados = {"Fluxos_incluir"},
       .Editar = fluxos({F1, F3, F2}),
       .Esperado = {{"Fluxos", {"201|1", "202|2", "203|3"}}},
       .Template = {{"Fluxos", {"201|1", "203|2", "202|3"}}}},
      {.Nome = "incluir o que já está não o copia de novo",
       .Dados = {"Fluxos_incluir"},
       .Editar = fluxos({F1}),
       .Esperado = {}},
      {.Nome = "remover",
       .Dados = {"Fluxos_remover"},
       .Filtros = {.Empresas = "1"},
       .Editar = fluxos({F1}),
       .Esperado = {{"Fluxos", {}}}},
      {.Nome = "remover sem fluxos não tira nada", .Dados = {"Fluxos_remover"}, .Esperado = {}},
      {.Nome = "remover um fluxo que a cópia não tem",
       .Dados = {"Fluxos_remover"},
       .Editar = fluxos({F3}),
       .Esperado = {}},
      {.Nome = "sobrescrever: as cópias renumeradas, o modelo não",
       .Dados = {"Fluxos_sobrescrever"},
       .Filtros = {.Empresas = "1"},
       .Editar = fluxos({F3, F2}),
       .Esperado = {{"Fluxos", {"202|1", "203|2"}}},
       .Template = {{"Fluxos", {"203|2", "202|3"}}}},
      {.Nome = "sobrescrever com a lista vazia",
       .Dados = {"Fluxos_sobrescrever"},
       .Filtros = {.Empresas = "1"},
       .Esperado = {{"Fluxos", {}}}},
  };
  for (const CasoProcedimento& c : casos) {
    SCOPED_TRACE(c.Nome);
    nDMConexao().StartTransaction();
    const TnFoto antes = Foto(ProjecoesProcedimento(), kProcedimentos);
    // Flows without an owner are the templates. Taking a flow out of a procedure removes the link
    // and, in the copies, the copied flow, but the template flow itself must survive.
    const QString flowsFora = Nfixtures::Despejo({"select * from KIVOFLUXOS where OWNERID is null order by ID"});
    auto modelo = ModeloProcedimento({});
    modelo->Nome = "Obrigações Mensais", modelo->Informacoes = "Rotina";
    c.Editar(*modelo);
    TnKivObjetoAlteracao obj = std::move(modelo);
    TnKivAlteradorLoteProcedimento alterador;
    alterador.SetarDados(obj, c.Dados);
    const QList<TnKivAlteracaoValidacao> previa = alterador.Validar(c.Filtros);
    for (const TnKivAlteracaoValidacao& v : previa) ASSERT_TRUE(v.Sucesso) << v.Observacoes.toStdString();
    alterador.Aplicar();
    // Only the copies the filters let through count as targets; the others in kProcedimentos must
    // be found as they were.
    QList<qint64> alvos = TnKivUtilAlteradorLote::Ids(previa);
    alvos << P;
    Conferir(ProjecoesProcedimento(), antes, alvos, P, c.Esperado, c.Template);
    // the template flows stay as they are
    EXPECT_EQ(Nfixtures::Despejo({"select * from KIVOFLUXOS where OWNERID is null order by ID"}), flowsFora);
    nDMConexao().RollBack();
  }
}

// A flow is held back when one of its activities has an occurrence. An empty list is harmless in a
// removal, since it names nothing to take out.
TEST_P(AlteracaoLote, ProcedimentoCopiaComOcorrenciaBloqueiaASaidaDoFluxo) {
  struct Caso {
    const char* Nome;
    const char* Dado;
    std::initializer_list<qint64> Modelo;
    // An empty text also stands for an accepted row: the last check of the loop ties Sucesso to
    // it. The message identifies the flow by its template's id, 201 for F1.
    const char* Observacoes;  // of the copy with the occurrence
  };
  for (const Caso& c : {Caso{"remover", "Fluxos_remover", {F1}, "Os seguintes fluxos possuem vínculos: 201"},
                        Caso{"sobrescrever", "Fluxos_sobrescrever", {F3}, "Os seguintes fluxos possuem vínculos: 201"},
                        Caso{"remover sem fluxos", "Fluxos_remover", {}, ""},
                        Caso{"incluir nunca bloqueia", "Fluxos_incluir", {F1, F3}, ""}}) {
    SCOPED_TRACE(c.Nome);
    TnKivObjetoAlteracao obj = ModeloProcedimento(c.Modelo);
    TnKivAlteradorLoteProcedimento alterador;
    alterador.SetarDados(obj, {QString::fromLatin1(c.Dado)});
    const QList<TnKivAlteracaoValidacao> previa = alterador.Validar({});
    ASSERT_EQ(previa.size(), 2);
    EXPECT_EQ(previa[0].Id, PC1);
    EXPECT_EQ(previa[0].Registro, "Obrigações Mensais");
    EXPECT_TRUE(previa[0].Sucesso);
    EXPECT_EQ(previa[1].Id, PC2);
    EXPECT_EQ(previa[1].Observacoes, QString::fromUtf8(c.Observacoes));
    EXPECT_EQ(previa[1].Sucesso, previa[1].Observacoes.isEmpty());
  }
}

// A flow taken out of a copy procedure goes with its activities, their rows and the files only they linked; a flow
// added is a copy of its template, with copies of its activities.
TEST_P(AlteracaoLote, FluxosDoProcedimentoCopiadosERemovidosComTudo) {
  {
    // The inclusion is not undone: the removal further down works on the office it leaves, where
    // PC1 holds F1, F2 and F3.
    TnKivObjetoAlteracao obj = ModeloProcedimento({F1, F2, F3});
    TnKivAlteradorLoteProcedimento alterador;
    alterador.SetarDados(obj, {"Fluxos_incluir"});
    alterador.Validar({});
    alterador.Aplicar();
  }
  for (qint64 p : {PC1, PC2}) {
    SCOPED_TRACE(p);
    // The left join keeps a flow without activities in the result, so F2 reads "202|0". Its copy
    // must exist although there was nothing to copy inside it.
    EXPECT_EQ(Ler(QStringLiteral("select f.OWNERID, count(fa.ATIVIDADEID) from KIVOPROCEDIMENTOFLUXOS pf join KIVOFLUXOS f "
                                 "on f.ID=pf.FLUXOID left join KIVOFLUXOATIVIDADES fa on fa.FLUXOID=f.ID where "
                                 "pf.PROCEDIMENTOID=%1 group by f.OWNERID order by f.OWNERID")
                      .arg(p)),
              (QStringList{"201|2", "202|0", "203|1"}));
  }
  // Copying a flow copies its activities too: A3 now has one copy in each of the two active
  // procedures.
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOATIVIDADES where OWNERID=%1").arg(A3)), 2);
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOFLUXOS where OWNERID=%1").arg(F3)), 2);

  TnKivObjetoAlteracao obj = ModeloProcedimento({F1});
  TnKivAlteradorLoteProcedimento alterador;
  alterador.SetarDados(obj, {"Fluxos_remover"});
  // Restricted to company 1, as the second company's copy of F1 would be refused.
  ASSERT_EQ(alterador.Validar({.Empresas = "1"}).size(), 1);
  alterador.Aplicar();
  EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOFLUXOS where ID=%1").arg(FC1)), 0);
  // Each text is a table and its key column, the start of a condition completed with the two
  // activities of the removed flow. The key is called differently from table to table, so it has
  // to be written out.
  for (const char* t : {"KIVOATIVIDADES where ID", "KIVOATIVIDADEPERIOD where ATIVIDADEID", "KIVOATIVIDADECHECKLIST where ATIVIDADEID",
                        "KIVOATIVIDADEGRUPO where CODATIVIDADE", "KIVOATIVIDADERESP where ATIVIDADEID",
                        "KIVOATIVIDADEIMPOSTOS where ATIVIDADEID", "KIVOATIVIDADEARQ where ATIVIDADEID"}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(Numero(QStringLiteral("select count(*) from %1 in (%2, %3)")
                         .arg(QString::fromLatin1(t), Texto(AC1a), Texto(AC1b))),
              0);
  }
  EXPECT_EQ(Arquivos(), (QStringList{"901", "902", "904"}));
  // With F1 gone the remaining flows of the copy move up: F2 from 2 to 1 and F3 from 3 to 2.
  EXPECT_EQ(Ler(QStringLiteral("select f.OWNERID, pf.CLASSIFICACAO from KIVOPROCEDIMENTOFLUXOS pf join KIVOFLUXOS f on "
                               "f.ID=pf.FLUXOID where pf.PROCEDIMENTOID=%1 order by 2").arg(PC1)),
            (QStringList{"202|1", "203|2"}));
}

// A copy procedure left without flows is still a copy: the next batch reaches it.
TEST_P(AlteracaoLote, CopiaDeProcedimentoSemFluxosContinuaAlcancada) {
  {
    // An overwrite with an empty list is how the copy is brought to have no flows at all.
    TnKivObjetoAlteracao obj = ModeloProcedimento({});
    TnKivAlteradorLoteProcedimento alterador;
    alterador.SetarDados(obj, {"Fluxos_sobrescrever"});
    ASSERT_EQ(alterador.Validar({.Empresas = "1"}).size(), 1);
    alterador.Aplicar();
    EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOPROCEDIMENTOFLUXOS where PROCEDIMENTOID=%1").arg(PC1)), 0);
  }
  TnKivObjetoAlteracao obj = ModeloProcedimento({F3});
  TnKivAlteradorLoteProcedimento alterador;
  alterador.SetarDados(obj, {"Fluxos_incluir"});
  const QList<TnKivAlteracaoValidacao> previa = alterador.Validar({});
  // PC1 is still found, with its company and branch, so a copy of a procedure must not be looked
  // up through its flows.
  EXPECT_EQ(TnKivUtilAlteradorLote::Ids(previa), (QList<qint64>{PC1, PC2}));
  EXPECT_EQ(previa.value(0).Empresa, "Empresa 1, Filial 1: Matriz 1");
  EXPECT_TRUE(alterador.Validar({.Empresas = "2"}).size() == 1);
  // Previews again because the check above left company 2 as the last preview, and Aplicar would
  // have worked on that one.
  alterador.Validar({.Empresas = "1"});
  alterador.Aplicar();
  // In an emptied copy the numbering starts again at 1.
  EXPECT_EQ(Ler(QStringLiteral("select f.OWNERID, pf.CLASSIFICACAO from KIVOPROCEDIMENTOFLUXOS pf join KIVOFLUXOS f on "
                               "f.ID=pf.FLUXOID where pf.PROCEDIMENTOID=%1").arg(PC1)),
            QStringList{"203|1"});
}

// ---- all three: an empty preview, a failure at the end ---------------------------------------------------------------

// The alterer of that kind, failing once every statement of its batch has run.
template <class TAlterador>
class TnFalhaNoFim : public TAlterador {
protected:
  // Lets the real batch do its work first and only then runs one more statement, so the failure
  // finds as much as possible to undo.
  void AddSqlAlteracao(const TnKivAlteracaoLoteAddSqlAlteracaoRequest& AReq) override {
    TAlterador::AddSqlAlteracao(AReq);
    // Relies on the NOME column refusing null; were it to accept one, the failure tests would get
    // no error.
    Nutildb::ExecutarSQLDireto(QStringLiteral("update KIVOPROCEDIMENTOS set NOME=null where ID=%1").arg(P));
  }
};

// One row for each kind of alterer, so that what they have in common is tested once through the
// abstract class.
struct CasoTodos {
  const char* Nome;
  // A function and not an object: the model has a single owner, so each test needs to make its
  // own.
  std::function<TnKivObjetoAlteracao()> Modelo;
  QStringList Dados;
  // Called with true it gives the variant that fails at the end, with false the ordinary alterer.
  std::function<std::unique_ptr<TnKivAlteradorLoteAbstract>(bool AFalhar)> Criar;
  const TnProjecoes* Projecoes;
  QList<qint64> Ids;
  // The one id in Ids that changes even when the preview found no copy.
  qint64 Template;
};

template <class T>
std::unique_ptr<TnKivAlteradorLoteAbstract> Criar(bool AFalhar) {
  if (AFalhar) return std::make_unique<TnFalhaNoFim<T>>();
  return std::make_unique<T>();
}

const std::vector<CasoTodos>& CasosTodos() {
  static const std::vector<CasoTodos> casos = {
      {"atividades",
       [] {
         auto a = std::make_unique<TnKivAtividade>();
         // Chosen to reach the main row, its dependent rows and the stored files in a single
         // batch, so an incomplete undo would show.
         a->Id = A1, a->Nome = "Novo", a->Checklists = {{1, "Único", 1}}, a->Arquivos = {ARQ2}, a->Responsaveis = {7};
         return TnKivObjetoAlteracao(std::move(a));
       },
       {"Nome", "Checklist", "Arquivos", "Responsaveis"}, &Criar<TnKivAlteradorLoteAtividade>, &ProjecoesAtividade(),
       kAtividades, A1},
      {"fluxos",
       [] {
         // Leaves only A4, so activities both enter and leave the flow. As A2 leaves, the tests
         // that expect an accepted copy filter by company 1.
         auto f = ModeloFluxo({{A4, 1}});
         f->Nome = "Novo", f->Responsaveis = {7};
         return TnKivObjetoAlteracao(std::move(f));
       },
       {"Nome", "Atividades_sobrescrever", "Responsaveis"}, &Criar<TnKivAlteradorLoteFluxo>, &ProjecoesFluxo(),
       kFluxos, F1},
      {"procedimentos",
       [] {
         auto p = ModeloProcedimento({F3, F2});
         p->Nome = "Novo";
         return TnKivObjetoAlteracao(std::move(p));
       },
       {"Nome", "Fluxos_sobrescrever"}, &Criar<TnKivAlteradorLoteProcedimento>, &ProjecoesProcedimento(),
       kProcedimentos, P},
  };
  return casos;
}

// An empty preview is not the same as no preview: Aplicar accepts it and writes to the template
// alone.
TEST_P(AlteracaoLote, PreviaVaziaMudaSoOModelo) {
  for (const CasoTodos& c : CasosTodos()) {
    SCOPED_TRACE(c.Nome);
    nDMConexao().StartTransaction();
    const TnFoto antes = Foto(*c.Projecoes, c.Ids);
    TnKivObjetoAlteracao obj = c.Modelo();
    std::unique_ptr<TnKivAlteradorLoteAbstract> alterador = c.Criar(false);
    alterador->SetarDados(obj, c.Dados);
    ASSERT_TRUE(alterador->Validar({.Empresas = "99"}).isEmpty());
    alterador->Aplicar();
    const TnFoto depois = Foto(*c.Projecoes, c.Ids);
    for (qint64 id : c.Ids)
      if (id != c.Template) EXPECT_EQ(depois.at(id), antes.at(id)) << id;
    // Without this, a batch that did nothing would pass the loop above.
    EXPECT_NE(depois.at(c.Template), antes.at(c.Template));
    nDMConexao().RollBack();
  }
}

TEST_P(AlteracaoLote, FalhaNoUltimoComandoDeixaTudoComoEstava) {
  for (const CasoTodos& c : CasosTodos()) {
    SCOPED_TRACE(c.Nome);
    // No transaction of the test surrounds the failing batch: its own rollback is what is being
    // tested, so the depth must be back at 0 and the office identical.
    const QString antes = Catalogo();
    TnKivObjetoAlteracao obj = c.Modelo();
    std::unique_ptr<TnKivAlteradorLoteAbstract> alterador = c.Criar(true);
    alterador->SetarDados(obj, c.Dados);
    ASSERT_EQ(alterador->Validar({.Empresas = "1"}).size(), 1);
    EXPECT_THROW(alterador->Aplicar(), EnDatabaseError);
    EXPECT_EQ(nDMConexao().Profundidade(), 0);
    EXPECT_EQ(Catalogo(), antes);
    // and the same batch without the failure does change something
    std::unique_ptr<TnKivAlteradorLoteAbstract> certo = c.Criar(false);
    // The same model serves a second alterer, so a failed batch must not have used it up.
    certo->SetarDados(obj, c.Dados);
    certo->Validar({.Empresas = "1"});
    // This time the batch is wrapped and undone, so the next kind starts from the same office.
    nDMConexao().StartTransaction();
    certo->Aplicar();
    EXPECT_NE(Catalogo(), antes);
    nDMConexao().RollBack();
  }
}

// Every statement the batch traces under "lote", when the switch file is there.
TEST_P(AlteracaoLote, RastroLote) {
  TnAmbienteTeste ambiente;
  const QString marcador = ambiente.Pasta() + QStringLiteral("/logar_lote");
  // The switch file is created empty. The batch answers through it: afterwards it contains the
  // path of the trace, which is read below.
  Nfixtures::GravarArquivo(marcador, {});
  TnKivObjetoAlteracao obj = ModeloProcedimento({F1});
  TnKivAlteradorLoteProcedimento alterador;
  alterador.SetarDados(obj, {"Nome"});
  alterador.Validar({});
  alterador.Aplicar();
  const QString caminho = QString::fromUtf8(Nfixtures::LerArquivo(marcador)).trimmed();
  ASSERT_FALSE(caminho.isEmpty());
  const QString rastro = QString::fromUtf8(Nfixtures::LerArquivo(caminho));
  EXPECT_TRUE(rastro.contains("update kivoprocedimentos set nome=")) << rastro.toStdString();
  EXPECT_TRUE(rastro.contains("ix block: 0")) << rastro.toStdString();
}

// ---- beside another desktop ----------------------------------------------------------------------------------------

// Another desktop: runs KIV_TESTE_SQL and keeps it written but not committed until the test's job waits for it; prints
// "pronto" once it is written and "ok" after the commit (or "erro <message>"). With KIV_TESTE_CONFIGURACAO it holds
// that configuration first, as the calendar's generation does before it writes occurrences.
int EditarSegurandoEmOutroProcesso() {
  // Folders and database come from the environment the test prepared, and are set before the
  // connection opens, so that both processes work on the same office.
  Nutil::DefinirPastaDados(qEnvironmentVariable("KIV_TESTE_PASTA"));
  Nutil::DefinirPastaPrograma(qEnvironmentVariable("KIV_TESTE_PASTA"));
  Ndmconexao_u::Abrir(BancoTesteDoAmbiente());
  const int codigo = EscreverESegurarTransacao([] {
    // that desktop's change, written as rows of the test's own
    const TnPreparacaoTeste preparacao;
    if (const QString conf = qEnvironmentVariable("KIV_TESTE_CONFIGURACAO"); !conf.isEmpty())
      Nutildb::TravarRegistros(QStringLiteral("KIVOCONFIGURACAO"), QStringLiteral("ID = ") + conf);
    // Runs inside the transaction that EscreverESegurarTransacao keeps open, so the rows are
    // written and locked but not yet visible to the test.
    nDMConexao().ExecuteDirect(qEnvironmentVariable("KIV_TESTE_SQL"));
  });
  Ndmconexao_u::Fechar();
  return codigo;
}
// Registers the function under the name the test passes to IniciarProcessoTeste; the two texts
// must stay equal or the helper would not be found.
const TnRegistroProcessoTeste kEditar("lote-editar-segurando", EditarSegurandoEmOutroProcesso);

// After the preview another desktop changes one copy (AlteradaPorOutro, through ASql) and is still at it when the
// batch is applied: the batch waits for it and then finds the copy changed. Asked, "Sim" applies the batch to the
// template and the other copy and leaves the changed one exactly as that desktop left it, naming it; "Não" writes
// nothing. Cases over what a batch writes (a copy's checklist, a flow's columns, a procedure's name) and over what
// its statements are built from (an occurrence generated for an activity the batch takes out of a copy flow).
TEST_P(AlteracaoLote, CopiaAlteradaDepoisDaPreviaNaoESobrescrita) {
  struct Caso {
    const char* Nome;
    std::function<TnKivObjetoAlteracao()> Modelo;
    QStringList Dados;
    std::function<std::unique_ptr<TnKivAlteradorLoteAbstract>()> Criar;
    const TnProjecoes* Projecoes;
    // The preview must list AlteradaPorOutro before Outra: the test compares that order and takes
    // the first row to build the expected question.
    qint64 Template, AlteradaPorOutro, Outra;
    // Runs twice, first here as a rehearsal and then in the other process, so it must give the
    // same result both times. That is why the occurrence has a fixed id and date.
    QString Sql;
    qint64 Configuracao = 0;  // held by the other desktop first, as a generation holds it
  };
  const std::vector<Caso> casos{
      {"atividades: o checklist da cópia",
       [] {
         auto a = std::make_unique<TnKivAtividade>();
         a->Id = A1, a->Nome = "Novo", a->Checklists = {{1, "Único", 1}};
         return TnKivObjetoAlteracao(std::move(a));
       },
       {"Nome", "Checklist"},
       [] { return std::make_unique<TnKivAlteradorLoteAtividade>(); },
       &ProjecoesAtividade(),
       A1,
       AC1a,
       AC2a,
       QStringLiteral("update KIVOATIVIDADECHECKLIST set NOME = 'Do outro desktop' where ATIVIDADEID = %1 and SEQ = 1")
           .arg(AC1a)},
      {"fluxos: as informações da cópia",
       [] {
         auto f = ModeloFluxo({{A1, 1}, {A2, 2}});
         f->Nome = "Novo", f->Informacoes = "Novas";
         return TnKivObjetoAlteracao(std::move(f));
       },
       {"Nome", "Informacoes"},
       [] { return std::make_unique<TnKivAlteradorLoteFluxo>(); },
       &ProjecoesFluxo(),
       F1,
       FC1,
       FC2,
       QStringLiteral("update KIVOFLUXOS set INFORMACOES = 'Do outro desktop' where ID = %1").arg(FC1)},
      {"fluxos: uma ocorrência da atividade que sairia",
       [] {
         // A1 is the activity to leave, because neither copy of it has an occurrence at preview
         // time and both rows are accepted. The other desktop then inserts one for AC1a, which
         // changes no column of the flow but takes away the ground on which the removal was
         // accepted.
         return TnKivObjetoAlteracao(ModeloFluxo({{A1, 1}}));
       },
       {"Atividades_remover"},
       [] { return std::make_unique<TnKivAlteradorLoteFluxo>(); },
       &ProjecoesFluxo(),
       F1,
       FC1,
       FC2,
       QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, TITULO, DATAVENCIMENTOLEGAL, STATUS) "
                      "values (7002, %1, 'ICMS', %2, 0)")
           .arg(Texto(AC1a), Nutil::ValorParaSQL(QDate(2026, 3, 10))),
       1},
      {"procedimentos: o nome da cópia",
       [] {
         auto p = ModeloProcedimento({F1});
         p->Nome = "Novo";
         return TnKivObjetoAlteracao(std::move(p));
       },
       {"Nome"},
       [] { return std::make_unique<TnKivAlteradorLoteProcedimento>(); },
       &ProjecoesProcedimento(),
       P,
       PC1,
       PC2,
       QStringLiteral("update KIVOPROCEDIMENTOS set NOME = 'Do outro desktop' where ID = %1").arg(PC1)},
  };
  for (const Caso& c : casos) {
    for (const QString& resposta : {QStringLiteral("Sim"), QStringLiteral("Não")}) {
      SCOPED_TRACE(QStringLiteral("%1, %2").arg(QString::fromUtf8(c.Nome), resposta).toStdString());
      // each round on an office of its own: the other desktop's change stays
      TearDown();
      SetUp();
      const QList<qint64> ids{c.Template, c.AlteradaPorOutro, c.Outra};
      const TnFoto antes = Foto(*c.Projecoes, ids);
      // the office as the other desktop will leave it, seen beforehand and undone
      nDMConexao().StartTransaction();
      Exec(c.Sql);
      const TnFoto doOutro = Foto(*c.Projecoes, ids);
      const QString catalogoDoOutro = Catalogo();
      // Undone before the helper starts, which releases the rows and lets the helper make the same
      // change for real.
      nDMConexao().RollBack();

      TnKivObjetoAlteracao obj = c.Modelo();
      std::unique_ptr<TnKivAlteradorLoteAbstract> alterador = c.Criar();
      alterador->SetarDados(obj, c.Dados);
      const QList<TnKivAlteracaoValidacao> previa = alterador->Validar({});
      // Both copies are accepted at this point; whatever is left out later is due to the change
      // made in between.
      ASSERT_EQ(TnKivUtilAlteradorLote::Ids(previa), (QList<qint64>{c.AlteradaPorOutro, c.Outra}));
      ASSERT_TRUE(previa[0].Sucesso && previa[1].Sucesso);

      QProcessEnvironment ambiente = AmbienteBancoTeste(FCfg);
      ambiente.insert(QStringLiteral("KIV_TESTE_PASTA"), FDir->path());
      ambiente.insert(QStringLiteral("KIV_TESTE_SQL"), c.Sql);
      // The same path goes to the helper and to TnSinalEsperaEscopo below; through it the helper
      // learns that the batch is waiting and that it may commit.
      const QString sinal = FDir->filePath(QStringLiteral("espera"));
      ambiente.insert(QStringLiteral("KIV_TESTE_SINAL"), sinal);
      if (c.Configuracao) ambiente.insert(QStringLiteral("KIV_TESTE_CONFIGURACAO"), Texto(c.Configuracao));
      auto outro = IniciarProcessoTeste(QStringLiteral("lote-editar-segurando"), ambiente);
      QByteArray saida;
      // The batch may not start before "pronto": until then the change might not be written, and
      // there would be nothing to wait for. An "erro " answer ends the wait as well, so a failed
      // helper does not look like a slow one.
      ASSERT_EQ(RespostaProcessoTeste(*outro, saida, {QStringLiteral("pronto"), QStringLiteral("erro ")}),
                QStringLiteral("pronto"))
          << saida.toStdString();

      Ndialogs::TnDialogosRoteirizadosEscopo dialogos;
      // Scripted beforehand, because the question appears in the middle of Aplicar, with nobody
      // there to press the button.
      dialogos->ResponderBotao(resposta);
      // The lambda limits the signal to the duration of Aplicar and still allows r to be const.
      const TnKivResultadoAlteracaoLote r = [&] {
        TnSinalEsperaEscopo espera(sinal);
        return alterador->Aplicar();
      }();
      EXPECT_EQ(RespostaProcessoTeste(*outro, saida, {QStringLiteral("ok"), QStringLiteral("erro ")}),
                QStringLiteral("ok"))
          << saida.toStdString();
      const TnFimProcessoTeste fim = AguardarProcessoTeste(*outro);
      EXPECT_TRUE(fim.Terminou && !fim.Caiu && fim.Codigo == 0) << fim.Saida.toStdString();

      ASSERT_EQ(dialogos->Registros().size(), 1u);
      EXPECT_EQ(dialogos->Registros()[0].Texto, TnKivAlteradorLoteAbstract::MsgCopiasAlteradas({previa[0]}));
      EXPECT_TRUE(dialogos->Registros()[0].Texto.startsWith(
          QStringLiteral("Atenção: 1 cópia(s) foram alteradas por outro usuário depois da validação")));
      // The copy is reported as left out with either answer; Aplicada is what tells the two apart.
      EXPECT_EQ(TnKivUtilAlteradorLote::Ids(r.Deixadas), QList<qint64>{c.AlteradaPorOutro});
      EXPECT_EQ(nDMConexao().Profundidade(), 0);
      if (resposta == QStringLiteral("Não")) {
        EXPECT_FALSE(r.Aplicada);
        // Compared with the rehearsal and not with the office before it: the other desktop's
        // change must be there, and nothing besides.
        EXPECT_EQ(Catalogo(), catalogoDoOutro);
        continue;
      }
      EXPECT_TRUE(r.Aplicada);
      const TnFoto depois = Foto(*c.Projecoes, ids);
      // The changed copy must equal the rehearsal whole, so even columns the other desktop did not
      // touch receive nothing from the batch.
      EXPECT_EQ(depois.at(c.AlteradaPorOutro), doOutro.at(c.AlteradaPorOutro));
      EXPECT_NE(depois.at(c.Outra), antes.at(c.Outra));
      EXPECT_NE(depois.at(c.Template), antes.at(c.Template));
    }
  }
}

// A batch cancelled from its progress, at any step (while the copies are locked and read again, before and after
// its statements): nothing is written. A cancelled preview keeps the one before.
TEST_P(AlteracaoLote, CanceladaNaoGravaNada) {
  for (const CasoTodos& c : CasosTodos()) {
    SCOPED_TRACE(c.Nome);
    TnKivObjetoAlteracao obj = c.Modelo();
    std::unique_ptr<TnKivAlteradorLoteAbstract> alterador = c.Criar(false);
    alterador->SetarDados(obj, c.Dados);
    const QList<TnKivAlteracaoValidacao> previa = alterador->Validar({.Empresas = "1"});
    ASSERT_EQ(previa.size(), 1);
    // cancelled while previewing other filters: the last preview stands
    TnProgressoRegistrado cancelada;
    // Cancelled before it is handed over, so the preview gives up at its first look.
    cancelada.Cancelar();
    EXPECT_THROW(alterador->Validar({}, &cancelada), EAbort);
    EXPECT_EQ(TnKivUtilAlteradorLote::Ids(alterador->Validacoes()), TnKivUtilAlteradorLote::Ids(previa));
    const QString antes = Catalogo();
    // the n-th question to the cancel button answers yes
    for (int pergunta = 1;; ++pergunta) {
      SCOPED_TRACE(pergunta);
      struct TnCancelaNaPergunta : TnProgressoRegistrado {
        int Pergunta;
        // Mutable because Cancelado is const and still has to count.
        mutable int Feitas = 0;
        explicit TnCancelaNaPergunta(int APergunta) : Pergunta(APergunta) {}
        // With >= the answer stays yes from the chosen question on, like a button that remains
        // pressed.
        bool Cancelado() const override { return ++Feitas >= Pergunta; }
      } progresso(pergunta);
      try {
        alterador->Aplicar(&progresso);
      } catch (const EAbort&) {
        // Checked after each cancelled round, so a partial write is pinned to the question at
        // which it happened.
        EXPECT_EQ(Catalogo(), antes);
        EXPECT_EQ(nDMConexao().Profundidade(), 0);
        continue;
      }
      // asked once more than the batch asks: it ran to its end, and wrote
      EXPECT_GT(pergunta, 2);
      // This last batch is kept, so the next kind starts from a changed office; antes is therefore
      // taken anew for each kind.
      EXPECT_NE(Catalogo(), antes);
      break;
    }
  }
}

// GetFiltroId never leaves an empty condition behind.
TEST(UtilAlteradorLote, FiltroIdDeListaVazia) {
  // A condition that matches nothing. Leaving it out would select every row, and "id in ()" is a
  // syntax error on PostgreSQL.
  EXPECT_EQ(TnKivUtilAlteradorLote::GetFiltroId("id", {}), "(1=0)");
}

}  // namespace
