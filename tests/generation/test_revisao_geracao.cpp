// Faults found in review of the calendar generation, each pinned by the smallest case that shows it.
#include "generation/nKivIncrementadores_U.h"
#include "model/nKivModels_U.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using SV = TnKivStatusVencimento;

QDate D(const char* ATexto) { return QDate::fromString(QString::fromLatin1(ATexto), QStringLiteral("dd/MM/yyyy")); }

// ---------------------------------------------------------------------------------------------------------------
// An activity's own end date on a non-working day is pushed to the next working day like any end date, so a raw
// date on the weekend right after it still gives its occurrence: brought forward into the activity's life, or put
// off to that next working day.

struct TnCasoFimAtividade {
  const char* Nome;
  SV Regra;
  int Dia;            // day of every month
  const char* Fim;    // the activity's EncerraseEm
  bool Sabado;        // office and activity count Saturday
  const char* Legais;
};

void PrintTo(const TnCasoFimAtividade& ACaso, std::ostream* AOut) { *AOut << ACaso.Nome; }

class KivRevisaoFimAtividade : public ::testing::TestWithParam<TnCasoFimAtividade> {};

TEST_P(KivRevisaoFimAtividade, FimNoFimDeSemanaEmpurrado) {
  const auto& c = GetParam();
  TnKivAtividade a;
  a.Id = 5;
  a.Periodicidade = std::make_unique<TnKivPeriodicidade>();
  a.Periodicidade->TipoPeriodicidade = TnKivTipoPeriodicidade::tprEmDiaEspecifico;
  a.Periodicidade->CadaXDiasMesesXDias = c.Dia;
  a.Periodicidade->CadaXDiasMesesXMeses = QStringLiteral("1;2;3;4;5;6;7;8;9;10;11;12");
  a.TemAPartirDe = true;
  a.APartirDe = D("01/01/2024");
  a.TemEncerraseEm = true;
  a.EncerraseEm = D(c.Fim);
  a.StatusVencimento = c.Regra;
  a.IsSaturdayWorkingDay = c.Sabado;

  TnKivGerarOcorrenciaRequest req;
  req.Atividade = &a;
  req.DateEnd = D("31/12/2024");
  TnAtividadeOcorrenciasBuilder builder(c.Sabado);
  QStringList legais;
  for (const auto& o : builder.Build(req)) legais << o->DataVencimentoLegal.toString(QStringLiteral("dd/MM"));
  EXPECT_EQ(legais.join(u' ').toStdString(), c.Legais);
}

const TnCasoFimAtividade kCasosFimAtividade[] = {
    // Ends Saturday 15/06/2024; day 16 is the Sunday after.
    {"SabadoAntecipa", SV::tsvAntecipa, 16, "15/06/2024", false, "16/01 16/02 15/03 16/04 16/05 14/06"},
    {"SabadoPosterga", SV::tsvPosterga, 16, "15/06/2024", false, "16/01 16/02 18/03 16/04 16/05 17/06"},
    {"SabadoDescarta", SV::tsvNenhum, 16, "15/06/2024", false, "16/01 16/02 16/04 16/05"},
    // A working Saturday is not pushed: the Sunday after lies past the end.
    {"SabadoUtil", SV::tsvAntecipa, 16, "15/06/2024", true, "16/01 16/02 16/03 16/04 16/05"},
    // Ends Friday 14/06/2024, a working day: the Saturday after lies past the end.
    {"SextaFeira", SV::tsvAntecipa, 15, "14/06/2024", false, "15/01 15/02 15/03 15/04 15/05"},
};

INSTANTIATE_TEST_SUITE_P(Revisao, KivRevisaoFimAtividade, ::testing::ValuesIn(kCasosFimAtividade),
                         [](const ::testing::TestParamInfo<TnCasoFimAtividade>& AInfo) {
                           return std::string(AInfo.param.Nome);
                         });

}  // namespace
