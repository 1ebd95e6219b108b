// Rows mapped to model objects through prefix configurations (which entity maps, which prefix filters, null values,
// the Tem... flags, 64-bit ids beyond a double's precision), the singleton's life with the framework's keeper, and
// the field holders bound by name to the columns of real queries.
#include "app/nUtilitarios_U.h"
#include "core/Nutiltexto_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivMappers_U.h"
#include "nTesteBanco.h"

#include <gtest/gtest.h>

using Nutiltexto::Latin1;

namespace {

constexpr qint64 kId = 9007199254740993LL;  // 2^53 + 1: lost by any trip through a double or 32 bits
// This is 2^53 + 3, also odd. Doubles above 2^53 step by 2, so a trip through one would turn it
// into ...996 and kId into ...992. The two ids differ, so a mapper that swaps ID and OWNERID is
// caught.
constexpr qint64 kOwner = 9007199254740995LL;

// Filled by position in the brace lists below, so the order of the members matters. An empty pair
// of braces in third place gives an invalid QVariant, which Linha leaves as a null column.
struct TnCol {
  const char* Nome;
  TnFieldType Tipo;
  QVariant Valor;  // invalid: null
};

// A dataset of one row holding the given columns.
std::unique_ptr<TnClientDataSet> Linha(std::initializer_list<TnCol> ACols) {
  auto ds = std::make_unique<TnClientDataSet>();
  // Fields are created in list order, before CreateDataSet builds the dataset from them. The test
  // on prefixed and unprefixed columns depends on this order.
  for (const TnCol& c : ACols) ds->AddField(Latin1(c.Nome), c.Tipo);
  ds->CreateDataSet();
  ds->Append();
  // Skipped columns get no value after Append and stay null, which is how the tests tell a null
  // apart from "0" or an empty text.
  for (const TnCol& c : ACols)
    if (c.Valor.isValid()) ds->FieldByName(Latin1(c.Nome)).SetValue(c.Valor);
  ds->Post();
  // The mappers read the current row, so the dataset is handed over standing on its only record.
  ds->First();
  return ds;
}

// Midnight, so the same constant compares well both with members that keep only the date and with
// those that keep date and time.
const QDateTime kData(QDate(2026, 3, 10), QTime(0, 0));
constexpr auto S = TnFieldType::ftString;
constexpr auto I = TnFieldType::ftInteger;
constexpr auto L = TnFieldType::ftLargeint;
constexpr auto D = TnFieldType::ftDateTime;

// Every activity and periodicity column, each with a value of its own, as the company-configuration load reads them.
std::unique_ptr<TnClientDataSet> LinhaCompleta() {
  // Three prefixes share the row. "A_" does not match the start of "AP_" or "AM_", so the
  // configured prefix alone separates activity from periodicity. The periodicity integers run from
  // 11 to 17 without repeats, so two swapped columns show up as a wrong number.
  return Linha({{"A_ID", L, kId},
                {"A_OWNERID", L, kOwner},
                {"A_NOME", S, "DCTF"},
                {"A_PRAZOINTERNO", I, 3},
                {"A_ESPORADICO", S, "1"},
                {"A_INFORMACOESCOMPLEMENTARES", S, "Info"},
                {"A_XMESESANTESVENCPERIOD", I, 2},
                {"A_DATAFINALULTIMAGERACAO", D, kData.addDays(1)},
                {"A_APARTIRDE", D, kData},
                {"A_ENCERRASEEM", D, kData.addDays(2)},
                {"A_STATUSVENCIMENTO", I, 1},
                {"A_ISSATURDAYWORKINGDAY", S, "1"},
                {"A_AMBITOTIPOID", L, kId + 1},
                {"A_ATIVIDADETIPOID", L, kId + 2},
                {"A_TEMPOESTIMADOHORAS", I, 4},
                {"A_TEMPOESTIMADOMINUTOS", I, 45},
                {"AP_TIPOPERIODICIDADE", I, 5},
                {"AP_ACADAXDIASXDIAS", I, 11},
                {"AP_REPETESECADAXSEMANASXSEM", I, 12},
                {"AP_DIAXDIAYCADAXMESESDIAX", I, 13},
                {"AP_DIAXDIAYCADAXMESESDIAY", I, 14},
                {"AP_DIAXDIAYCADAXMESESMES", I, 15},
                {"AP_CADAXDIASMESESXDIAS", I, 16},
                {"AP_NODIAXUTILMESESDIAX", I, 17},
                {"AP_CADAXDIASMESESXMESES", S, "1;2"},
                {"AP_NODIAXUTILMESESMESES", S, "3;4"},
                {"AP_REPETESECADAXSEMANASXDIAS", S, "5;6"},
                {"AM_NOME", S, "Federal"}});
}

}  // namespace

TEST(KivMappers, AtividadeComPeriodicidadeDeUmaLinhaComPrefixos) {
  auto ds = LinhaCompleta();
  // The configuration is a list of key=value pairs split by semicolons: the key says which entity
  // to map, the value which column prefix belongs to it. One call fills the activity and, because
  // the second key is present, its periodicity too.
  auto a = Mappers().CdsToAtividade(*ds, QStringLiteral("MapperAtividades=A_;MapperPeriodicidades=AP_"));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Id, kId);
  EXPECT_EQ(a->OwnerId, kOwner);
  EXPECT_EQ(a->Nome, "DCTF");
  EXPECT_EQ(a->PrazoInterno, 3);
  // The flag columns are text; "1" reads as true. NulosEFlagsDaAtividade covers "0" and null.
  EXPECT_TRUE(a->Esporadico);
  EXPECT_EQ(a->InformacoesComplementares, "Info");
  EXPECT_EQ(a->XMesesAntesVencPeriod, 2);
  EXPECT_TRUE(a->TemDataFinalUltimaGeracao);
  // The column holds date and time, the member only a date, so the comparison is with the date
  // part of kData.
  EXPECT_EQ(a->DataFinalUltimaGeracao, kData.date().addDays(1));
  EXPECT_TRUE(a->TemAPartirDe);
  EXPECT_EQ(a->APartirDe, kData.date());
  EXPECT_TRUE(a->TemEncerraseEm);
  EXPECT_EQ(a->EncerraseEm, kData.date().addDays(2));
  // The column holds the ordinal: 1 is tsvPosterga, and further down the 5 in AP_TIPOPERIODICIDADE
  // is tprEmDiaUtilEspecifico. Reordering either enumeration would break the reading of stored
  // rows.
  EXPECT_EQ(a->StatusVencimento, TnKivStatusVencimento::tsvPosterga);
  EXPECT_TRUE(a->IsSaturdayWorkingDay);
  EXPECT_EQ(a->AmbitoId, kId + 1);
  EXPECT_EQ(a->AtividadeTipoId, kId + 2);
  EXPECT_EQ(a->TempoEstimadoHoras, 4);
  EXPECT_EQ(a->TempoEstimadoMinutos, 45);
  EXPECT_EQ(a->Ambito, "");  // AM_NOME is no column of the activity

  // A fatal check, since the next line dereferences the pointer.
  ASSERT_TRUE(a->Periodicidade);
  const TnKivPeriodicidade& p = *a->Periodicidade;
  EXPECT_EQ(p.TipoPeriodicidade, TnKivTipoPeriodicidade::tprEmDiaUtilEspecifico);
  // Compared as one list in the order of the columns, so a failure prints all seven numbers and a
  // swap is easy to spot.
  EXPECT_EQ((QList<int>{p.ACadaXDiasXDias, p.RepeteseCadaXSemanasXSem, p.DiaXDiaYCadaXMesesDiaX,
                        p.DiaXDiaYCadaXMesesDiaY, p.DiaXDiaYCadaXMesesMes, p.CadaXDiasMesesXDias,
                        p.NoDiaXUtilMesesDiaX}),
            (QList<int>{11, 12, 13, 14, 15, 16, 17}));
  EXPECT_EQ((QStringList{p.CadaXDiasMesesXMeses, p.NoDiaXUtilMesesMeses, p.RepeteseCadaXSemanasXDias}),
            (QStringList{"1;2", "3;4", "5;6"}));
}

// Which configurations map the activity from which rows.
TEST(KivMappers, ConfiguracaoDecideSeEComoAAtividadeEMapeada) {
  // Dados is a factory, so each case builds its own dataset. Id, NomeAtiv and TemPeriodicidade are
  // compared only when Mapeia is true; in the other cases they are fillers.
  struct Caso {
    const char* Nome;
    const char* Conf;
    std::function<std::unique_ptr<TnClientDataSet>()> Dados;
    bool Mapeia;
    qint64 Id;
    const char* NomeAtiv;
    bool TemPeriodicidade;
  };
  const auto prefixada = [] { return Linha({{"A_ID", L, kId}, {"A_NOME", S, "DCTF"}, {"P_TIPOPERIODICIDADE", I, 2}}); };
  const auto semPrefixo = [] { return Linha({{"ID", L, kId}, {"NOME", S, "GIA"}}); };
  // The rules pinned here: a missing key or an empty value maps nothing, even when the columns
  // would fit. The word null, in any case, means columns without prefix. With a real prefix,
  // unprefixed columns count as well. A row without any column of the entity gives no object. In
  // the last case the id arrives as text and must still reach 64 bits unrounded, while the absent
  // NOME leaves the name empty.
  const Caso casos[] = {
      {"prefixo A_, periodicidade sem chave", "MapperAtividades=A_", prefixada, true, kId, "DCTF", false},
      {"prefixo e periodicidade", "MapperAtividades=A_;MapperPeriodicidades=P_", prefixada, true, kId, "DCTF", true},
      {"chave e valor sem distinção de caixa", "mapperatividades=a_", prefixada, true, kId, "DCTF", false},
      {"valor com brancos", "MapperAtividades= A_ ", prefixada, true, kId, "DCTF", false},
      {"null: sem prefixo", "MapperAtividades=null", semPrefixo, true, kId, "GIA", false},
      {"NULL também", "MapperAtividades=NULL", semPrefixo, true, kId, "GIA", false},
      {"sem prefixo, colunas sem prefixo também contam", "MapperAtividades=A_", semPrefixo, true, kId, "GIA", false},
      {"sem a chave", "MapperPeriodicidades=P_", prefixada, false, 0, "", false},
      {"valor vazio", "MapperAtividades=", prefixada, false, 0, "", false},
      {"configuração vazia", "", prefixada, false, 0, "", false},
      {"colunas de outra entidade", "MapperAtividades=A_",
       [] { return Linha({{"F_ID", L, kId}, {"P_TIPOPERIODICIDADE", I, 1}}); }, false, 0, "", false},
      {"id em coluna de texto", "MapperAtividades=null",
       [] { return Linha({{"ID", S, "9007199254740993"}}); }, true, kId, "", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    auto ds = c.Dados();
    auto a = Mappers().CdsToAtividade(*ds, Latin1(c.Conf));
    // A mismatch here ends the whole test, so later cases do not run; the EXPECT checks below let
    // the loop go on.
    ASSERT_EQ(bool(a), c.Mapeia);
    // No object was expected in this case, so there is nothing more to compare.
    if (!a) continue;
    EXPECT_EQ(a->Id, c.Id);
    EXPECT_EQ(a->Nome, Latin1(c.NomeAtiv));
    EXPECT_EQ(bool(a->Periodicidade), c.TemPeriodicidade);
  }
}

// Both A_NOME and NOME feed the same member under prefix A_, and each one read overwrites the one
// before. With A_NOME first the result is "sem prefixo"; with the fields reversed it is
// "prefixada". Changing the column order of a query that has both can therefore change the mapped
// value.
TEST(KivMappers, ColunaComEsemPrefixoAUltimaNaOrdemDosCamposVence) {
  auto ds = Linha({{"A_NOME", S, "prefixada"}, {"NOME", S, "sem prefixo"}});
  EXPECT_EQ(Mappers().CdsToAtividade(*ds, QStringLiteral("MapperAtividades=A_"))->Nome, "sem prefixo");
  auto inverso = Linha({{"NOME", S, "sem prefixo"}, {"A_NOME", S, "prefixada"}});
  EXPECT_EQ(Mappers().CdsToAtividade(*inverso, QStringLiteral("MapperAtividades=A_"))->Nome, "prefixada");
}

// Nulls, flags and the Tem... flags that hang on the prefixed column.
TEST(KivMappers, NulosEFlagsDaAtividade) {
  // The QVariant members go straight into the row, and an empty one becomes a null column. The
  // bool members are what the mapper must make of them.
  struct Caso {
    const char* Nome;
    QVariant Esporadico, APartirDe, EncerraseEm, UltimaGeracao;
    bool EsperaEsporadico, TemAPartirDe, TemEncerraseEm, TemUltimaGeracao;
  };
  // The second case sets only APARTIRDE, which shows that the three date flags are independent of
  // each other. It also has "0" in the flag column: not null, yet false.
  const Caso casos[] = {
      {"tudo nulo", {}, {}, {}, {}, false, false, false, false},
      {"esporádico 0", "0", kData, {}, {}, false, true, false, false},
      {"esporádico 1 e datas", "1", kData, kData, kData, true, true, true, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    auto ds = Linha({{"A_ID", L, 1},
                     {"A_ESPORADICO", S, c.Esporadico},
                     {"A_APARTIRDE", D, c.APartirDe},
                     {"A_ENCERRASEEM", D, c.EncerraseEm},
                     {"A_DATAFINALULTIMAGERACAO", D, c.UltimaGeracao}});
    auto a = Mappers().CdsToAtividade(*ds, QStringLiteral("MapperAtividades=A_"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Esporadico, c.EsperaEsporadico);
    EXPECT_EQ(a->TemAPartirDe, c.TemAPartirDe);
    // Date and flag must agree: a null column leaves the date invalid as well as the flag false.
    EXPECT_EQ(a->APartirDe.isValid(), c.TemAPartirDe);
    EXPECT_EQ(a->TemEncerraseEm, c.TemEncerraseEm);
    EXPECT_EQ(a->TemDataFinalUltimaGeracao, c.TemUltimaGeracao);
  }
  // The flag follows the configured prefix: an unprefixed APARTIRDE maps the date but is not the A_ column.
  auto ds = Linha({{"A_ID", L, 1}, {"APARTIRDE", D, kData}});
  auto a = Mappers().CdsToAtividade(*ds, QStringLiteral("MapperAtividades=A_"));
  EXPECT_EQ(a->APartirDe, kData.date());
  EXPECT_FALSE(a->TemAPartirDe);
}

TEST(KivMappers, PeriodicidadeSozinhaComNulosEmZero) {
  // Two columns exist but are null. They must come out as 0 and an empty text, while the type,
  // stored as 2, becomes tprSemanal.
  auto ds = Linha({{"TIPOPERIODICIDADE", I, 2}, {"REPETESECADAXSEMANASXSEM", I, {}}, {"REPETESECADAXSEMANASXDIAS", S, {}}});
  auto p = Mappers().CdsToAtividadePeriod(*ds, QStringLiteral("MapperPeriodicidades=null"));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->TipoPeriodicidade, TnKivTipoPeriodicidade::tprSemanal);
  EXPECT_EQ(p->RepeteseCadaXSemanasXSem, 0);
  EXPECT_EQ(p->RepeteseCadaXSemanasXDias, "");
  // The columns fit, but the configuration names only the activity mapper, so no periodicity is
  // made.
  EXPECT_FALSE(Mappers().CdsToAtividadePeriod(*ds, QStringLiteral("MapperAtividades=null")));
}

TEST(KivMappers, FluxoComDataOpcionalEDepartamento) {
  struct Caso {
    const char* Nome;
    QVariant Encerra, Departamento;
    bool EsperaEncerra;
    qint64 EsperaDepartamento;
  };
  const Caso casos[] = {
      {"nulos", {}, {}, false, 0},
      {"valores de 64 bits", kData, kId, true, kId},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    // The ids trade places here: kOwner is the flow's own id and kId its owner's. The prefix is in
    // lower case both in the columns and in the configuration.
    auto ds = Linha({{"f_ID", L, kOwner},
                     {"f_OWNERID", L, kId},
                     {"f_NOME", S, "Fiscal"},
                     {"f_INFORMACOES", S, "Mensal"},
                     {"f_ENCERRASEEM", D, c.Encerra},
                     {"f_DEPARTAMENTOID", L, c.Departamento}});
    auto f = Mappers().CdsToFluxo(*ds, QStringLiteral("MapperFluxos=f_"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Id, kOwner);
    EXPECT_EQ(f->OwnerId, kId);
    EXPECT_EQ(f->Nome, "Fiscal");
    EXPECT_EQ(f->Informacoes, "Mensal");
    // A flow keeps this date in a nullable, not in a date with a separate Tem... flag as the
    // activity does. The value also keeps its time part, so it is compared with the whole of
    // kData.
    EXPECT_EQ(f->EncerraseEm.HasValue(), c.EsperaEncerra);
    if (c.EsperaEncerra) {
      EXPECT_EQ(f->EncerraseEm.Value(), kData);
    }
    ASSERT_TRUE(f->Departamento);  // made even for a null column
    EXPECT_EQ(f->Departamento->Id, c.EsperaDepartamento);
  }
}

TEST(KivMappers, EmpresaComDescricaoDoEstabelecimento) {
  struct Caso {
    const char* Nome;
    const char* Conf;
    std::function<std::unique_ptr<TnClientDataSet>()> Dados;
    bool Mapeia;
    int Empresa, Estab;
    const char* Descricao;
  };
  // The description joins NOMEESTAB and APELIDOESTAB with " - ", giving "Loja - Centro". Both
  // names are enough to make a company, and the absent codes then stay 0. NOMEESTAB alone makes
  // none. The names follow the configured prefix like the codes do, and without the MapperEmpresas
  // key nothing is mapped.
  const Caso casos[] = {
      {"códigos e nomes", "MapperEmpresas=null",
       [] {
         return Linha({{"CODIGOEMPRESA", I, 10}, {"CODIGOESTAB", I, 2}, {"NOMEESTAB", S, "Loja"}, {"APELIDOESTAB", S, "Centro"}});
       },
       true, 10, 2, "Loja - Centro"},
      {"só os nomes", "MapperEmpresas=null",
       [] { return Linha({{"NOMEESTAB", S, "Loja"}, {"APELIDOESTAB", S, "Centro"}}); }, true, 0, 0, "Loja - Centro"},
      {"nomes prefixados", "MapperEmpresas=E_",
       [] {
         return Linha({{"E_CODIGOEMPRESA", I, 10}, {"E_NOMEESTAB", S, "Loja"}, {"E_APELIDOESTAB", S, "Centro"}});
       },
       true, 10, 0, "Loja - Centro"},
      {"só um dos nomes", "MapperEmpresas=null", [] { return Linha({{"NOMEESTAB", S, "Loja"}}); }, false, 0, 0, ""},
      {"sem a chave", "MapperFluxos=null",
       [] { return Linha({{"CODIGOEMPRESA", I, 10}, {"NOMEESTAB", S, "Loja"}, {"APELIDOESTAB", S, "Centro"}}); },
       false, 0, 0, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    auto ds = c.Dados();
    auto e = Mappers().CdsToEmpresa(*ds, Latin1(c.Conf));
    // Fatal on a mismatch, so the members are read only when an object was both expected and made.
    ASSERT_EQ(bool(e), c.Mapeia);
    if (!e) continue;
    EXPECT_EQ(e->EmpresaId, c.Empresa);
    EXPECT_EQ(e->EstabId, c.Estab);
    EXPECT_EQ(e->Descricao, Latin1(c.Descricao));
  }
}

TEST(KivMappers, SingletonEntregueAoGuardiaoDoFramework) {
  // This reference is good only until DestruirUtilitario below; after that the object is gone and
  // m must not be used.
  TnKivMappers& m = Mappers();
  EXPECT_EQ(&m, &Mappers());
  EXPECT_EQ(Nutil::PegarUtilitarios<TnKivMappers>(), &m);
  // The keeper frees it once; the next call makes a new one that works.
  EXPECT_TRUE(Nutil::DestruirUtilitario<TnKivMappers>());
  // Asking the keeper does not create a mapper: it returns null until Mappers() is called again,
  // as the next check does.
  EXPECT_EQ(Nutil::PegarUtilitarios<TnKivMappers>(), nullptr);
  auto ds = Linha({{"ID", L, kId}});
  EXPECT_EQ(Mappers().CdsToAtividade(*ds, QStringLiteral("MapperAtividades=null"))->Id, kId);
  EXPECT_NE(Nutil::PegarUtilitarios<TnKivMappers>(), nullptr);
  // A mapper freed by other means leaves the keeper, so it is not freed twice.
  {
    // A second instance beside the singleton, destroyed at the closing brace. The keeper must
    // still answer with a mapper afterwards.
    auto proprio = std::make_unique<TnKivMappers>();
  }
  EXPECT_NE(Nutil::PegarUtilitarios<TnKivMappers>(), nullptr);
}

// ---- holders over real queries ---------------------------------------------------------------------------------

class KivMappersHolders : public TnTesteBanco {
protected:
  // No schema modules are asked for: the queries below read only THOLDER, which SetUp creates.
  QStringList ModulosSchema() const override { return {}; }
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutildb::ExecutarSQLDireto(QStringLiteral("create table THOLDER (ID BIGINT, STATUSBANCO INTEGER, NOME VARCHAR(20))"));
    // The literals are kId and kOwner. Since kId is smaller, "order by ID" puts DCTF first and GIA
    // second, and the tests count on that order.
    Nutildb::ExecutarSQLDireto(QStringLiteral("insert into THOLDER values (9007199254740993, 2, 'DCTF'), "
                                              "(9007199254740995, 3, 'GIA')"));
  }
};
KIV_TESTE_BANCO(KivMappersHolders);

TEST_P(KivMappersHolders, MembrosLigadosPorNomeSemCaixaESeguemOCursor) {
  // PostgreSQL returns the aliases in lower case, SQLite as written: the holder binds either.
  auto ds = Nutildb::ExecutarSQL(QStringLiteral("select ID, STATUSBANCO, NOME as ativnome from THOLDER order by ID"));
  TnMapperOcorrencias& m = ds->GetMapper<TnMapperOcorrencias>();
  EXPECT_EQ(&m, &ds->GetMapper<TnMapperOcorrencias>());  // one per dataset
  // The members are pointers to fields, so they are checked before being dereferenced. Their mixed
  // case differs from the column names on purpose: the binding ignores case.
  ASSERT_TRUE(m.Id && m.statusbanco && m.ATIVNOME);
  EXPECT_EQ(m.TITULO, nullptr);  // a column the query lacks
  EXPECT_EQ(m.Id->AsLargeInt(), kId);
  EXPECT_EQ(m.statusbanco->AsInteger(), 2);
  // The holder points at the dataset's fields, not at copied values. After Next the same members
  // read the second row with no new call to GetMapper.
  ds->Next();
  EXPECT_EQ(m.Id->AsLargeInt(), kOwner);
  EXPECT_EQ(m.ATIVNOME->AsString(), "GIA");

  auto arq = Nutildb::ExecutarSQL(QStringLiteral("select NOME as U_NOMEUSUARIO, ID as a_id from THOLDER order by ID"));
  TnMapperArquivo& ma = arq->GetMapper<TnMapperArquivo>();
  ASSERT_TRUE(ma.U_nomeusuario && ma.A_ID);
  EXPECT_EQ(ma.U_nomeusuario->AsString(), "DCTF");
  EXPECT_EQ(ma.A_ID->AsLargeInt(), kId);
}

TEST_P(KivMappersHolders, DadosDaMovimentacaoLigamOsDataSetsPresentes) {
  // The datasets must be assigned before MapearDataSets, which makes a holder for each one
  // present. Only two are set here, so the other holders checked below stay null.
  TnKivMovimentacaoOcorrenciaDados d;
  d.CdsOcorrencia = Nutildb::ExecutarSQL(QStringLiteral("select ID from THOLDER order by ID"));
  d.CdsResponsaveis = Nutildb::ExecutarSQL(QStringLiteral("select STATUSBANCO as CODIGOUSUARIO, NOME as NOMEUSUARIO from THOLDER order by ID"));
  d.MapearDataSets();
  ASSERT_TRUE(d.MapOcorrencias && d.MapResponsaveis);
  EXPECT_EQ(d.MapOcorrencias->Id->AsLargeInt(), kId);
  EXPECT_EQ(d.MapResponsaveis->NOMEUSUARIO->AsString(), "DCTF");
  // The dataset is there but its query lacks this column, so the member is null. Code reading an
  // optional column must test the pointer first.
  EXPECT_EQ(d.MapResponsaveis->NOMEUSUARIOCOMPL, nullptr);
  EXPECT_EQ(d.MapChecklist, nullptr);
  EXPECT_EQ(d.MapHistoricos, nullptr);
  // Pins how many column names each holder lists. Adding or removing a bound member changes the
  // count, and this line must change with it.
  EXPECT_EQ(TnMapperOcorrencias::Campos().size(), 55);
  EXPECT_EQ(TnMapperAgendaGrid::Campos().size(), 33);
}
