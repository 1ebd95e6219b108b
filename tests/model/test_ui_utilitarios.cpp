// The module's utility singleton where it works with widgets: the progress frame of a job, form names in
// test-automation mode, and keyboard shortcuts (invisible, owned by their form, and run from a Qt signal, where a
// failure must become a message instead of an exception thrown through the event loop).
#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nProgresso_U.h"
#include "core/nException_U.h"
#include "model/nKivUtilitarios_U.h"
#include "model/ui/nKivUtilitariosForm_U.h"
#include "nTesteBanco.h"

#include <QAction>
#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using U = TnKivUtilitarios;
using F = TnKivUtilitariosForm;

// Runs the utility classes against real widgets and notes what happens in event lists and counters
// that are compared afterwards. The progress test installs a factory whose frames write to a
// shared list, so creation, text, job and release can be read in sequence. The naming test
// switches the automation mode on with a marker file, and the shortcut tests trigger the actions
// directly. The progress factory and the class registration outlive a test by themselves, so local
// structs undo them in their destructors, also when an assertion or exception ends the test early.
void Gravar(const QString& ACaminho, const QByteArray& AConteudo) {
  QFile f(ACaminho);
  // A fatal assertion leaves only the function it stands in: after a failed open nothing is
  // written, but the calling test goes on.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(AConteudo);
}

// ---- progress message --------------------------------------------------------------------------------------------

class TnProgressoVigiado : public TnProgressoNulo {
public:
  TnProgressoVigiado(QStringList& AEventos, QWidget* AParent) : FEventos(AEventos) {
    FEventos << (AParent ? AParent->objectName() : QStringLiteral("sem pai"));
  }
  ~TnProgressoVigiado() override { FEventos << QStringLiteral("liberado"); }
  void Texto(const QString& ATexto) override { FEventos << ATexto; }

private:
  // Borrowed from the test, because the frame's last entry is written in its destructor, when the
  // frame's own members could no longer be read from outside. The list must outlive the frame.
  QStringList& FEventos;
};

TEST(KivUtilitarios, ExecutarComMensagemSempreLiberaOQuadro) {
  QStringList eventos;
  U::DefinirFabricaProgresso([&](QWidget* p) { return std::make_unique<TnProgressoVigiado>(eventos, p); });
  struct Restaurar {
    // The factory refers to the local event list. This object is declared after the list and so
    // destroyed before it, which removes the factory while the list still exists.
    ~Restaurar() { U::DefinirFabricaProgresso({}); }
  } restaurar;
  QWidget pai;
  pai.setObjectName(QStringLiteral("pai"));

  U::ExecutarComMensagem(&pai, QStringLiteral("Carregando empresas..."), [&] { eventos << QStringLiteral("job"); });
  EXPECT_EQ(eventos, (QStringList{"pai", "Carregando empresas...", "job", "liberado"}));

  eventos.clear();
  // The exception reaches the caller, yet "liberado" is in the list: the frame is released on the
  // failing path too. The null parent shows up as "sem pai".
  EXPECT_THROW(U::ExecutarComMensagem(nullptr, QStringLiteral("m"), [] { throw Exception(QStringLiteral("falhou")); }),
               Exception);
  EXPECT_EQ(eventos, (QStringList{"sem pai", "m", "liberado"}));

  eventos.clear();
  U::ExecutarComMensagem(&pai, QStringLiteral("oculta"), [&] { eventos << QStringLiteral("job"); }, true);
  EXPECT_EQ(eventos, QStringList{"job"});  // hidden: no frame at all

  // With no factory set there is nothing to build a frame from, and the job must run all the same.
  U::DefinirFabricaProgresso({});
  bool rodou = false;
  U::ExecutarComMensagem(&pai, QStringLiteral("sem quadro"), [&] { rodou = true; });
  EXPECT_TRUE(rodou);
}

// ---- test automation, forms --------------------------------------------------------------------------------------

class TnKivDMTesteUtilitarios : public TnDataModule {};

TEST(KivUtilitarios, ModoTestCompleteENomesDeFormularios) {
  TnAmbienteTeste ambiente;
  EXPECT_FALSE(U::ModoTestComplete());
  // An empty file is enough. The mode was false just before, so the answer follows the folder's
  // present content and is not kept from the first call.
  Gravar(ambiente.Pasta() + QStringLiteral("/nkiv.TestComplete"), {});
  EXPECT_TRUE(U::ModoTestComplete());

  // The leading T of the class name is dropped, "frm" goes in front, and "_modal" plus the suffix
  // follows: TnKivDMKIVOATIVIDADES with "config" gives frmnKivDMKIVOATIVIDADES_modalconfig.
  EXPECT_EQ(U::NomeFormTestComplete("TnKivDMKIVOATIVIDADES", "config"), QStringLiteral("frmnKivDMKIVOATIVIDADES_modalconfig"));
  EXPECT_EQ(U::NomeFormTestComplete("TnKivDCKIVOATIVIDADES", ""), QStringLiteral("frmnKivDCKIVOATIVIDADES_modal"));

  Nutilform::nRegisterClass<TnKivDMTesteUtilitarios>(QStringLiteral("TnKivDMTesteUtilitarios"));
  struct Desregistrar {
    ~Desregistrar() { Nutilform::nUnRegisterClass(QStringLiteral("TnKivDMTesteUtilitarios")); }
  } desregistrar;
  auto dm = Nutilform::CriarDMNovo(QStringLiteral("tnkivdmtesteutilitarios"));
  QWidget form;
  U::PrepararParaTestComplete(*dm, &form, QStringLiteral("lote"));
  EXPECT_EQ(form.objectName(), QStringLiteral("frmnKivDMTesteUtilitarios_modallote"));  // the registered spelling
}

// ---- keyboard shortcuts -----------------------------------------------------------------------------------------

TEST(KivUtilitarios, AtalhoInvisivelEEventoDoDono) {
  auto form = std::make_unique<QWidget>();
  form->setObjectName(QStringLiteral("frmConfig"));
  int chamadas = 0;
  QAction* a = F::ConfigurarAtalho(form.get(), QStringLiteral("InverterSelecaoEmpresa"), QStringLiteral("Ctrl+Shift+E"),
                                   [&] { ++chamadas; });
  // The action's name is built from the form's object name, so the form has to be named before the
  // shortcut is set up.
  EXPECT_EQ(a->objectName(), QStringLiteral("frmConfig_InverterSelecaoEmpresa"));
  EXPECT_EQ(a->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
  EXPECT_TRUE(form->actions().contains(a));
  EXPECT_TRUE(form->findChildren<QWidget*>().isEmpty());  // nothing drawn
  a->trigger();
  EXPECT_EQ(chamadas, 1);

  TnNotifyEvent ev = U::ProcToNotifyEvent(form.get(), [&] { chamadas += 10; });
  ev(nullptr);
  EXPECT_EQ(chamadas, 11);
  // The event object itself outlives the form and can still be called; the second call does
  // nothing and the count stays at 1 + 10 = 11.
  form.reset();  // the owner takes the procedure with it
  ev(nullptr);
  EXPECT_EQ(chamadas, 11);
}

// A failing shortcut (the framework's Exception or any std::exception) shows its text as an error and leaves the
// form usable: the next press runs again.
TEST(KivUtilitariosAtalho, FalhaDoAtalhoViraMensagemENaoAtravessaOLacoDeEventos) {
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
    // A new script for each case, so the two records counted below belong to this case alone.
    Ndialogs::TnDialogosRoteirizadosEscopo roteiro;
    QWidget form;
    form.setObjectName(QStringLiteral("frmConfig"));
    int chamadas = 0;
    QAction* a = F::ConfigurarAtalho(&form, QStringLiteral("Inverter"), QStringLiteral("Ctrl+Shift+E"), [&] {
      ++chamadas;
      caso.Lancar();
    });
    // trigger() runs the connected slot before it returns, so an exception that got through would
    // surface right here.
    EXPECT_NO_THROW(a->trigger());
    EXPECT_NO_THROW(a->trigger());
    EXPECT_EQ(chamadas, 2);
    // Fatal on purpose: front() below needs at least one record.
    ASSERT_EQ(roteiro->Registros().size(), 2u);
    EXPECT_EQ(roteiro->Mensagens(), QStringList({caso.Mensagem, caso.Mensagem}));
    EXPECT_EQ(roteiro->Registros().front().TipoMensagem, TnMsgDlgType::mtError);
  }
}

}  // namespace
