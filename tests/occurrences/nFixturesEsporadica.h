#pragma once
// The sporadic activities the dialogs offer, over the help-desk office of nFixturesVexta.h: the template flow 200
// holds the sporadic templates 2001 "Admissão", 2002 "Rescisão", 2003 "Férias" and the monthly 2004 "Folha"; the
// configuration 10 has the flow copy 300 with their copies 3001 to 3004; a second company (13, configuration 20) that
// only the administrator's rights reach. The dialog's look-ups are registered by name for the test.
#include "app/Nutilform_U.h"
#include "catalogue/nKivDCLookups_U.h"
#include "app/Ndialogs_U.h"
#include "app/nDMPowerParam_U.h"
#include "nFixturesVexta.h"
#include "nTesteBanco.h"
#include "occurrences/nKivDCTipoAtendimentoOZI_U.h"
#include "occurrences/nKivDCUSUARIOOZI_U.h"

#include <memory>

namespace Nfixtures {

inline constexpr qint64 kFluxoCopiaVexta = 300;
inline constexpr qint64 kConfOutraEmpresa = 20;

inline void AtividadesEsporadicas() {
  const struct {
    int Id;
    const char* Nome;
    const char* Esporadico;
  } atividades[] = {{1, "Admissão", "1"}, {2, "Rescisão", "1"}, {3, "Férias", "1"}, {4, "Folha", "0"}};
  for (const auto& a : atividades) {
    Exec(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ESPORADICO, ISSATURDAYWORKINGDAY) "
                        "values (%1, %2, 8, %3, '0')")
             .arg(2000 + a.Id)
             .arg(Literal(QString::fromUtf8(a.Nome)), Literal(QString::fromLatin1(a.Esporadico))));
    Exec(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ESPORADICO, ISSATURDAYWORKINGDAY, OWNERID) "
                        "values (%1, %2, 8, %3, '0', %4)")
             .arg(3000 + a.Id)
             .arg(Literal(QString::fromUtf8(a.Nome)), Literal(QString::fromLatin1(a.Esporadico)))
             .arg(2000 + a.Id));
    Exec(QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (%1, %2, %3)")
             .arg(kFluxoVexta)
             .arg(2000 + a.Id)
             .arg(a.Id));
  }
  Fluxo(kConfVexta, kFluxoCopiaVexta, kFluxoVexta, QVariant(), {3001, 3002, 3003, 3004});
  Exec(QStringLiteral("insert into KIVOFLUXORESP (FLUXOID, CODIGOUSUARIO) values (%1, 1)").arg(kFluxoCopiaVexta));
  Configuracao(kConfOutraEmpresa, 13, 2, Data(2026, 1, 1));
  Exec("update ESTAB set INSCRFEDERAL = '13000000000113' where CODIGOEMPRESA = 13");
}

// The look-up classes the dialogs create by name.
inline std::unique_ptr<Nutilform::TnRegistroClassesEscopo> RegistrarConsultasEsporadicas() {
  return std::make_unique<Nutilform::TnRegistroClassesEscopo>(std::vector<Nutilform::TnDefinicaoClasse>{
      Nutilform::DefinirClasse<TnKivDCEmpresaConfiguracao>(QStringLiteral("TnKivDCEmpresaConfiguracao")),
      Nutilform::DefinirClasse<TnKivDCFluxo>(QStringLiteral("TnKivDCFluxo")),
      Nutilform::DefinirClasse<TnKivDCAtividade>(QStringLiteral("TnKivDCAtividade")),
      Nutilform::DefinirClasse<TnKivDCTipoAtendimentoOZI>(QStringLiteral("TnKivDCTipoAtendimentoOZI")),
      Nutilform::DefinirClasse<TnKivDCUSUARIOOZI>(QStringLiteral("TnKivDCUSUARIOOZI"))});
}

// A sporadic-activity dialog of kind TDialogo over that office, without a window, as the administrator; fields are
// typed as the form types them (entered, set, left).
template <class TDialogo>
class TnTesteDialogoEsporadico : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    FAdmin = std::make_unique<TnAdministradorVexta>();
    FClasses = RegistrarConsultasEsporadicas();
    EscritorioVexta();
    AtividadesEsporadicas();
    NovoDialogo();
  }
  void TearDown() override {
    FDialogo.reset();
    FClasses.reset();
    FAdmin.reset();
    TnTesteBanco::TearDown();
  }

  void NovoDialogo() {
    FDialogo.reset();
    FDialogo = std::make_unique<TDialogo>();
    FDialogo->Configurar();
  }
  TnParam& P(const char* ANome) const { return FDialogo->Param(QString::fromLatin1(ANome)); }
  void Digitar(const char* ANome, const QVariant& AValor) {
    FDialogo->DoParamEnter(P(ANome));
    P(ANome).SetValue(AValor);
    FDialogo->DoParamExit(P(ANome));
  }

  std::unique_ptr<TnAdministradorVexta> FAdmin;
  std::unique_ptr<Nutilform::TnRegistroClassesEscopo> FClasses;
  std::unique_ptr<TDialogo> FDialogo;
  Ndialogs::TnDialogosRoteirizadosEscopo FRoteiro;
};

}  // namespace Nfixtures
