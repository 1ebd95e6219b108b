// Faults found in the module's helpers: a keyboard shortcut runs its procedure from a Qt signal, where a failure must
// become a message instead of an exception thrown through the event loop.
#include "app/Ndialogs_U.h"
#include "core/nException_U.h"
#include "model/nKivUtilitarios_U.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QWidget>
#include <stdexcept>

namespace {

using U = TnKivUtilitarios;

// A failing shortcut (the framework's Exception or any std::exception) shows its text as an error and leaves the
// form usable: the next press runs again.
TEST(RevisaoUtilitariosAtalho, FalhaDoAtalhoViraMensagemENaoAtravessaOLacoDeEventos) {
  struct TnCaso {
    const char* Nome;
    std::function<void()> Lancar;
    QString Mensagem;
  };
  const std::vector<TnCaso> casos{
      {"Exception", [] { throw Exception(QStringLiteral("Empresa sem configuração.")); },
       QStringLiteral("Empresa sem configuração.")},
      {"std::exception", [] { throw std::runtime_error("falha interna"); }, QStringLiteral("falha interna")},
  };
  for (const TnCaso& caso : casos) {
    SCOPED_TRACE(caso.Nome);
    Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
    QWidget form;
    form.setObjectName(QStringLiteral("frmConfig"));
    int chamadas = 0;
    QAction* a = U::ConfigurarAtalho(&form, QStringLiteral("Inverter"), QStringLiteral("Ctrl+Shift+E"), [&] {
      ++chamadas;
      caso.Lancar();
    });
    EXPECT_NO_THROW(a->trigger());
    EXPECT_NO_THROW(a->trigger());
    EXPECT_EQ(chamadas, 2);
    ASSERT_EQ(roteiro->Registros().size(), 2u);
    EXPECT_EQ(roteiro->Mensagens(), QStringList({caso.Mensagem, caso.Mensagem}));
    EXPECT_EQ(roteiro->Registros().front().TipoMensagem, TnMsgDlgType::mtError);
  }
}

}  // namespace
