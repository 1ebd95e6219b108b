// Parameter dialogs as data modules, with no window: values and their conversions, typed reads and change
// events, options, the required checks of Executar, and creation by class name.
#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nDMPowerParam_U.h"
#include "core/nException_U.h"
#include "nDialogoTeste.h"

#include <gtest/gtest.h>

namespace {

using namespace Ndialogoteste;

// Each row gets a fresh dialog, so no row depends on what an earlier one stored. A row passes if
// the value is stored in its canonical text form, or if it is refused with the parameter left
// untouched.
TEST(DMPowerParam, ConverteOValorConformeOTipo) {
  struct Caso {
    const char* Param;
    QVariant Entrada;
    // An empty string is not the same as nullptr here: it means the input is accepted and leaves
    // the parameter null.
    const char* Esperado;  // nullptr: refused with EnParam on that parameter
  };
  // Worked row: "2;0;9; 0" splits into 2, 0, 9 and 0. The 9 matches no option, the second 0 is
  // trimmed and dropped as a repeat, and the rest is written in option order as "0;2". Unknown
  // items vanish quietly from this multiple choice, while the single choice pConforme refuses an
  // unknown "7".
  const std::vector<Caso> casos{
      {"pData", QStringLiteral("2024-03-05"), "05/03/2024"},
      {"pData", QDateTime(QDate(2024, 3, 5), QTime(13, 0)), "05/03/2024"},
      {"pData", QStringLiteral("31/02/2024"), nullptr},
      {"pData", QStringLiteral(""), ""},
      {"pCompetencia", QStringLiteral("3/2024"), "03/2024"},
      {"pCompetencia", QDate(2024, 3, 17), "03/2024"},
      {"pDias", QStringLiteral(" 12 "), "12"},
      {"pDias", QStringLiteral("doze"), nullptr},
      {"pDias", 10000, nullptr},  // DICINTEIRO4 stops at 9999
      {"pReabertas", QStringLiteral("Sim"), "1"},
      {"pReabertas", false, "0"},
      {"pReabertas", QStringLiteral("talvez"), nullptr},
      {"pConforme", QStringLiteral("não"), "0"},  // a caption chooses its option
      {"pConforme", QStringLiteral("7"), nullptr},
      {"pSituacao", QStringLiteral("2;0;9; 0"), "0;2"},  // option order; unknown and repeated values go
      {"pSituacao", QStringList{QStringLiteral("1")}, "1"},
      {"pCodigoEmpresa", 12, "12"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 <- %2").arg(QString::fromLatin1(c.Param), c.Entrada.toString()).toStdString());
    TnDPTeste dm;
    TnParam& p = dm.Param(QString::fromLatin1(c.Param));
    // Read before the write because a fresh parameter need not be empty; pConforme, for one,
    // starts at 1.
    const QString antes = p.GetAsString();
    if (!c.Esperado) {
      try {
        p.SetValue(c.Entrada);
        // ADD_FAILURE records the failure without leaving the loop, so the remaining rows still
        // run.
        ADD_FAILURE() << "aceitou";
      } catch (const EnParam& e) {
        EXPECT_EQ(e.ParamName(), p.Nome());
      }
      EXPECT_EQ(p.GetAsString(), antes);  // a refused value changes nothing
      EXPECT_TRUE(dm.Mudancas.isEmpty());
    } else {
      p.SetValue(c.Entrada);
      EXPECT_EQ(p.GetAsString(), QString::fromUtf8(c.Esperado));
      // Null must agree with empty text: "0" from a false yes/no is a value, not an absence.
      EXPECT_EQ(p.IsNull(), QString::fromUtf8(c.Esperado).isEmpty());
    }
  }
}

// The steps share one dialog and build on each other. The first reads rely on the values a new
// TnDPTeste starts with, so they must stay ahead of the writes.
TEST(DMPowerParam, LeituraTipadaEEventosDeMudanca) {
  TnDPTeste dm;
  EXPECT_EQ(dm.Param(QStringLiteral("PCONFORME")).GetAsInteger(), 1);  // names without regard to case
  EXPECT_EQ(dm.Param(QStringLiteral("pConforme")).TextoExibicao(), QStringLiteral("Sim"));
  EXPECT_EQ(dm.Param(QStringLiteral("pSituacao")).GetOpcoesMarcadas(),
            (QStringList{QStringLiteral("Pendente"), QStringLiteral("Em Atraso")}));
  EXPECT_FALSE(dm.Param(QStringLiteral("pNaoLidos")).IsNull());  // yes/no is never empty
  // The finder answers nullptr for an unknown name, whereas Param throws, which is why callers can
  // use the reference from Param without a check.
  EXPECT_EQ(dm.EdFindFieldControl(QStringLiteral("pNada")), nullptr);
  EXPECT_THROW(dm.Param(QStringLiteral("pNada")), EnParam);
  // "PDATA" clashes with the existing pData because the duplicate check also ignores case.
  EXPECT_THROW(dm.AddParam({.Nome = QStringLiteral("PDATA")}), Exception);

  TnParam& texto = dm.Param(QStringLiteral("pOcorrencia"));
  texto.SetAsString(QStringLiteral("  "));
  EXPECT_TRUE(texto.IsNull());  // blank is empty
  texto.SetAsString(QStringLiteral("0"));
  EXPECT_FALSE(texto.IsNull());
  // The text "1;2" is accepted when stored; only the integer read refuses it.
  dm.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1;2"));
  EXPECT_THROW(dm.Param(QStringLiteral("pCodigoEmpresa")).GetAsInteger(), EnParam);  // a list is not one code

  // Drops the events of the writes above, so the list compared below holds only those of the four
  // date writes.
  dm.Mudancas.clear();
  TnParam& data = dm.Param(QStringLiteral("pData"));
  data.SetAsDate(QDate(2024, 12, 31));
  data.SetAsDate(QDate(2024, 12, 31));                          // same value: quiet
  data.SetAsDate(QDate(2024, 12, 31), TnNotificacao::Sempre);   // as the view adapter does
  data.SetAsDate(QDate(2025, 1, 1), TnNotificacao::Nunca);
  // Two events come from four writes: the first because the value changed, the third because
  // Sempre notifies even without a change. The second changed nothing, and Nunca silenced the
  // fourth.
  EXPECT_EQ(dm.Mudancas, (QStringList{QStringLiteral("pData"), QStringLiteral("pData")}));
  // Nunca suppresses only the event; the new date is still stored.
  EXPECT_EQ(data.GetAsDate(), QDate(2025, 1, 1));

  // Clearing every visible parameter is quiet and leaves the hidden ones alone.
  dm.Param(QStringLiteral("pNaoLidos")).SetAsBoolean(true);
  // Without this, the event of the write just above could be taken for one raised by LimparParams.
  dm.Mudancas.clear();
  dm.LimparParams();
  EXPECT_TRUE(dm.Mudancas.isEmpty());
  EXPECT_TRUE(data.IsNull());
  EXPECT_TRUE(dm.Param(QStringLiteral("pSituacao")).IsNull());
  EXPECT_EQ(dm.Param(QStringLiteral("pNaoLidos")).GetAsInteger(), 1);
}

// Reloading options filters the current value against the new list, and does so without change
// events even when the value shrinks or empties.
TEST(DMPowerParam, OpcoesRecarregadasMantemOsValoresQueAindaExistem) {
  TnDPTeste dm;
  TnParam& sit = dm.Param(QStringLiteral("pSituacao"));
  // Items are caption=value and may be separated by line breaks or semicolons. Pendente and Em
  // Atraso start out checked, so both survive, now with 1 ahead of 0; Nova is offered but not
  // checked.
  sit.SetOpcoes(QStringLiteral("Em Atraso=1\r\nNova=9;Pendente=0"));
  EXPECT_EQ(sit.GetAsString(), QStringLiteral("1;0"));  // the new option order
  sit.SetOpcoes(QStringLiteral("Nova=9"));
  EXPECT_TRUE(sit.IsNull());
  TnParam& conf = dm.Param(QStringLiteral("pConforme"));
  // The parameter becomes empty rather than falling back to the first option on offer.
  conf.SetOpcoes(QStringLiteral("Nenhuma=2;Concluir=0"));
  EXPECT_TRUE(conf.IsNull());  // "1" is offered no more
  EXPECT_TRUE(dm.Mudancas.isEmpty());
}

TEST(DMPowerParam, ExecutarRecusaObrigatorioVazioComOParametro) {
  struct Caso {
    const char* Nome;
    std::function<void(TnDPTeste&)> Preparar;
    const char* ParamRecusado;  // nullptr: runs through
    // nullptr beside a refused parameter means that the message text is not compared, only the
    // parameter name.
    const char* Mensagem;
  };
  // Fills the date so that a row can reach the check it is about; otherwise the empty pData would
  // be the one refused.
  auto comData = [](TnDPTeste& d) { d.Param(QStringLiteral("pData")).SetAsDate(QDate(2024, 12, 31)); };
  // The hidden and disabled rows leave pData empty on purpose: a required parameter is checked
  // only while it is visible and enabled. The row without a caption shows the message falling back
  // to the parameter name.
  const std::vector<Caso> casos{
      {"data vazia", [](TnDPTeste&) {}, "pData", "O parâmetro 'Data Limite' é obrigatório."},
      {"combo sem escolha",
       [&](TnDPTeste& d) {
         comData(d);
         d.Param(QStringLiteral("pConforme")).Clear();
       },
       "pConforme", "O parâmetro 'Gerar a partir da data final' é obrigatório."},
      {"obrigatório sem caption",
       [&](TnDPTeste& d) {
         comData(d);
         d.EdRequiredField(QStringLiteral("pOcorrencia"), true);
         d.Param(QStringLiteral("pOcorrencia")).SetCaption({});
       },
       "pOcorrencia", "O parâmetro 'pOcorrencia' é obrigatório."},
      {"lista de códigos malformada",
       [&](TnDPTeste& d) {
         comData(d);
         d.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1;x"));
       },
       "pCodigoEmpresa", nullptr},
      {"data oculta", [](TnDPTeste& d) { d.EdVisibleField(QStringLiteral("pData"), false); }, nullptr, nullptr},
      {"data desabilitada", [](TnDPTeste& d) { d.EdEnabledField(QStringLiteral("pData"), false); }, nullptr, nullptr},
      {"tudo preenchido",
       [&](TnDPTeste& d) {
         comData(d);
         d.Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QStringLiteral("1; 3..5"));
       },
       nullptr, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TnDPTeste dm;
    // Leaves a message behind, so the check for an empty list after a good run proves that
    // Executar clears it.
    dm.Msg(QStringLiteral("da execução anterior"));
    c.Preparar(dm);
    if (c.ParamRecusado) {
      try {
        dm.Executar();
        ADD_FAILURE() << "executou";
      } catch (const EnParam& e) {
        EXPECT_EQ(e.ParamName(), QString::fromLatin1(c.ParamRecusado));
        if (c.Mensagem) {
          EXPECT_EQ(e.Message(), QString::fromUtf8(c.Mensagem));
        }
      }
      EXPECT_EQ(dm.Execucoes, 0);  // the dialog's work never started
    } else {
      EXPECT_NO_THROW(dm.Executar());
      EXPECT_EQ(dm.Execucoes, 1);
      EXPECT_TRUE(dm.Mensagens().empty());  // each run starts with an empty list
    }
  }
}

TEST(DMPowerParam, CriadoPeloNomeNoRegistro) {
  // The registration must outlive the instance: dm is declared later and is therefore destroyed
  // first.
  Nutilform::TnRegistroClassesEscopo registro({Nutilform::DefinirClasse<TnDPTeste>(QStringLiteral("TnDPTeste"))});
  auto dm = Nutilform::CriarDMNovoComo<TnDMPowerParam>(QStringLiteral("tndpteste"));
  ASSERT_NE(dm, nullptr);
  // Pins the number of parameters that TnDPTeste declares; adding or removing one there means
  // changing this figure.
  EXPECT_EQ(dm->ParamCount(), 12);
  EXPECT_EQ(dm->Nome(), QStringLiteral("nDPTeste"));
}

}  // namespace

namespace {

// The establishments' look-up follows the companies typed in the same dialog; a malformed list is refused.
TEST(DMPowerParam, FiliaisDasEmpresasDigitadas) {
  TnDMPowerParam dm;
  // This reference is still used after the second AddParam, so adding a parameter must not move or
  // invalidate earlier ones.
  TnParam& empresas = dm.AddParam({.Nome = QStringLiteral("pEmpresas"), .Dicionario = QStringLiteral("CODIGOEMPRESA")});
  TnParam& filiais = dm.AddParam({.Nome = QStringLiteral("pFiliais"), .Dicionario = QStringLiteral("CODIGOESTAB")});
  EXPECT_EQ(filiais.LookUp(), QStringLiteral("TnDuvDCEstab"));
  EXPECT_EQ(empresas.LookUp(), QStringLiteral("TnDuvDCEmpresa"));
  // With no company typed there is no restriction at all, rather than one that matches nothing.
  EXPECT_EQ(filiais.FiltroLookUp(), QString());
  empresas.SetAsString(QStringLiteral("1;3..4"));
  // "1;3..4" turns into an equality for the 1 and a BETWEEN for the range, joined by OR inside
  // parentheses.
  EXPECT_EQ(filiais.FiltroLookUp(), QStringLiteral("(CODIGOEMPRESA = 1 OR CODIGOEMPRESA BETWEEN 3 AND 4)"));
  filiais.SetFiltro(QStringLiteral("CODIGOESTAB > 0"));
  // The parameter's own filter is kept and joined by "and"; the parentheses stop the OR of the
  // company list from escaping the restriction.
  EXPECT_EQ(filiais.FiltroLookUp(), QStringLiteral("(CODIGOESTAB > 0) and (CODIGOEMPRESA = 1 OR CODIGOEMPRESA BETWEEN 3 AND 4)"));
  // The link runs one way: the companies' look-up is not narrowed, even by its own value.
  EXPECT_EQ(empresas.FiltroLookUp(), QString());
}

}  // namespace
