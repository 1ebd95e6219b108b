// Every filter and parameter field of the program's parameter windows that offers a look-up, drawn from the classes
// the program registers (no list kept by hand): what the look-up offers, the field takes. Each window is made as its
// menu entry makes it, as the administrator on the sample office; the look-up is opened from the field's button as
// the user opens it, two rows ticked where it offers several ("2 marcados") or the first one chosen where it offers
// one, and its codes go into the field; then the window's OK. A look-up that ticks several rows must feed a field
// that takes a list, and no message may refuse what the look-up wrote (the agenda's "Empresas" once refused the
// "2;3" of its own look-up: "Valor inválido para o parâmetro 'Empresas'").
#include "app/Nutilform_U.h"
#include "app/nDMPowerParam_U.h"
#include "nShellTeste.h"
#include "ui/nFrmConGrid_U.h"
#include "ui/nFrmMenu_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QDateTime kAgora(QDate(2026, 2, 10), QTime(9, 0));

// What the look-up of one field did.
struct TnConsultaVista {
  bool Abriu = false;
  bool Varios = false;  // it ticks several rows
  int Linhas = 0;       // rows it offered
};

// Answers the next look-up that opens as a user picking in it: two rows ticked where it offers several, the first
// row chosen where it offers one, Cancelar where it offers none. Any other window that opens modally meanwhile (a
// dialog the window's OK opens) is closed, so that nothing waits for a hand that is not there.
class TnRespostaConsulta : public QObject {
public:
  explicit TnRespostaConsulta(QWidget* AJanela) : FJanela(AJanela) {
    connect(&FVigia, &QTimer::timeout, this, [this] { Olhar(); });
    FVigia.start(20);
  }
  TnConsultaVista Vista;

private:
  void Olhar() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == FJanela) return;
    auto* consulta = dynamic_cast<TnFrmConGrid*>(modal);
    if (!consulta) {
      if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
      return;
    }
    Vista.Abriu = true;
    Vista.Varios = consulta->Multiplo();
    QAbstractItemModel* m = consulta->Grade()->View()->model();
    Vista.Linhas = m->rowCount();
    if (Vista.Linhas == 0) {
      consulta->reject();
      return;
    }
    if (Vista.Varios) {
      for (int i = 0; i < std::min(2, Vista.Linhas); ++i) m->setData(m->index(i, 0), Qt::Checked, Qt::CheckStateRole);
    } else {
      consulta->Grade()->View()->setCurrentIndex(m->index(0, 0));
    }
    QTest::mouseClick(consulta->BotaoOk(), Qt::LeftButton);
  }

  QPointer<QWidget> FJanela;
  QTimer FVigia;
};

// The parameter windows the program registers, by class name.
QStringList JanelasDeParametros() {
  QStringList r;
  for (const QString& nome : Nutilform::ClassesRegistradas()) {
    std::unique_ptr<TnDataModule> dm;
    try {
      dm = Nutilform::CriarDMNovo(nome);
    } catch (const std::exception&) {
      continue;
    }
    if (dynamic_cast<TnDMPowerParam*>(dm.get())) r << nome;
  }
  return r;
}

}  // namespace

TEST(ShellCamposComConsulta, OQueAConsultaOfereceOCampoAceita) {
  TnShellTeste shell({.ArquivosPrograma = {"prev"}, .Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar()) << shell.Dialogos().Mensagens().join(u'\n').toStdString();
  shell.Dialogos().DefinirRespostaPadrao(QStringLiteral("Não"));
  const QStringList janelas = JanelasDeParametros();
  int campos = 0, varios = 0;
  for (const QString& classe : janelas) {
    // the fields of this window that offer a look-up
    QStringList nomes;
    {
      std::unique_ptr<TnDataModule> dm = Nutilform::CriarDMNovo(classe);
      auto& dp = dynamic_cast<TnDMPowerParam&>(*dm);
      try {
        dp.Configurar();
      } catch (const std::exception&) {
        continue;  // a window another screen opens with its data: it opens with them
      }
      for (const auto& p : dp.Params())
        if ((p->Tipo() == TnTipoParametro::Link || p->Tipo() == TnTipoParametro::LinkMulti) && p->Visivel() &&
            !p->LookUp().trimmed().isEmpty() && Nutilform::ClasseRegistrada(p->LookUp()))
          nomes << p->Nome();
    }
    for (const QString& nome : nomes) {
      SCOPED_TRACE(QString(classe + QStringLiteral(" / ") + nome).toStdString());
      // a window of its own for each field, as its menu entry makes it
      std::unique_ptr<TnDataModule> dm = Nutilform::CriarDMNovo(classe);
      auto& dp = dynamic_cast<TnDMPowerParam&>(*dm);
      QPointer<TnFrmPowerParam> form;
      try {
        form = dp.CriarForm(&shell.Janela());
      } catch (const std::exception& e) {
        ADD_FAILURE() << "a janela não abriu: " << e.what();
        continue;
      }
      form->show();
      QCoreApplication::processEvents();
      TnParam& p = dp.Param(nome);
      QPushButton* botao = form->BotaoLookUp(nome);
      if (!botao || !botao->isVisible() || !botao->isEnabled()) continue;  // not offered until another field is filled
      ++campos;
      const qsizetype antes = shell.Dialogos().Mensagens().size();
      TnConsultaVista vista;
      {
        TnRespostaConsulta resposta(form);
        QTest::mouseClick(botao, Qt::LeftButton);
        TnShellTeste::Aguardar([&] { return !dynamic_cast<TnFrmConGrid*>(QApplication::activeModalWidget()); });
        vista = resposta.Vista;
      }
      const QString escrito = p.GetAsString();
      std::fprintf(stderr, "%s / %s (%s): consulta %s, %d linhas, escreveu \"%s\"\n", qPrintable(classe), qPrintable(nome),
                   qPrintable(p.CaptionOuNome()),
                   !vista.Abriu ? "não abriu" : vista.Varios ? "de vários" : "de um", vista.Linhas, qPrintable(escrito));
      if (!vista.Abriu || vista.Linhas == 0) continue;  // nothing to pick on the sample office: nothing to check
      if (vista.Varios) ++varios;
      // what it offers, the field's kind takes
      EXPECT_EQ(vista.Varios, p.Tipo() == TnTipoParametro::LinkMulti) << "a consulta marca vários e o campo aceita um";
      EXPECT_FALSE(escrito.isEmpty());
      if (vista.Varios && vista.Linhas >= 2) {
        EXPECT_TRUE(escrito.contains(u';')) << escrito.toStdString();
      } else {
        EXPECT_FALSE(escrito.contains(u';')) << escrito.toStdString();
      }
      // and the window's OK takes it: no message refuses the field
      {
        TnRespostaConsulta outras(form);
        if (form && form->BotaoOk() && form->BotaoOk()->isEnabled()) form->Executar();
        QCoreApplication::processEvents();
      }
      const QStringList mensagens = shell.Dialogos().Mensagens().mid(antes);
      for (const QString& m : mensagens)
        EXPECT_FALSE(m.contains(QStringLiteral("'%1'").arg(p.CaptionOuNome())) || m.contains(p.Nome()) ||
                     m.contains(QStringLiteral("lista de códigos")))
            << m.toStdString();
      // the windows the OK opened (a report's preview) go with it
      for (QWidget* w : shell.JanelasAbertas())
        if (w != form) w->close();
      if (form) form->hide();
    }
  }
  std::fprintf(stderr, "%d campos com consulta em %d janelas de parâmetros, %d de vários\n", campos,
               static_cast<int>(janelas.size()), varios);
  // the sample office's windows: the agenda's filters, the batch alterations', the reports'...
  EXPECT_GE(campos, 20);
  EXPECT_GE(varios, 5);
}
