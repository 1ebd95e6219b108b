// The "Agenda Tributária" window as the office's staff reach it: by the toolbar button, by its menu entry and by a
// notice click, then worked with QTest on the sample office (its calendar of the year generated on first start):
// filtering, grouping, ticking rows for the batch movement, a double click for the single one, the saved filters,
// the traffic light and the calendar's days. Each step is checked on the screen and in the database.
#include "app/Igerenciadoraviso_U.h"
#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nGerenteGrid_U.h"
#include "nFixturesModulo.h"
#include "nShellTeste.h"
#include "ui/nEditorData_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCharFormat>
#include <QTreeView>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Nfixtures::Numero;

const QDateTime kAgora(QDate(2026, 2, 10), QTime(9, 0));
const QString kTitulo = QStringLiteral("Agenda Tributária");

QString Textos(const QStringList& ALinhas) { return ALinhas.join(u'\n'); }

TnFrmPowerParam* Form(QWidget* AJanela) { return qobject_cast<TnFrmPowerParam*>(AJanela); }
TnGerentecxGrid& Grid(QWidget* AJanela) { return *Form(AJanela)->Grade()->Gerente(); }

// Unticks every option of a check list, as the user clicks them.
void Desmarcar(QWidget* AJanela, const char* ACampo) {
  auto* lista = qobject_cast<QListWidget*>(TnShellTeste::Campo(AJanela, ACampo));
  ASSERT_NE(lista, nullptr);
  for (int i = 0; i < lista->count(); ++i) lista->item(i)->setCheckState(Qt::Unchecked);
}

QString Texto(QWidget* AJanela, const char* ACampo) {
  auto* e = qobject_cast<QLineEdit*>(TnShellTeste::Campo(AJanela, ACampo));
  return e ? e->text() : QStringLiteral("<sem campo>");
}

// The data rows of the grid, by field: the texts of one column for each row (group rows left out).
QStringList Coluna(QWidget* AJanela, const QString& ACampo) {
  TnGerentecxGrid& g = Grid(AJanela);
  QAbstractItemModel* m = g.Modelo();
  QStringList r;
  std::function<void(const QModelIndex&)> andar = [&](const QModelIndex& APai) {
    for (int i = 0; i < m->rowCount(APai); ++i) {
      const QModelIndex idx = m->index(i, 0, APai);
      const TnBookmark b = g.BookmarkDoIndice(idx);
      if (b < 0) andar(idx);
      else r << g.IndiceDoBookmark(b, ACampo).data().toString();
    }
  };
  andar({});
  return r;
}

}  // namespace

TEST(ShellAgenda, AbertaPeloBotaoPeloMenuEPeloAviso) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  QWidget* janela = shell.ClicarBotaoBarra(kTitulo);
  ASSERT_NE(janela, nullptr);
  EXPECT_EQ(janela->windowTitle(), kTitulo);
  EXPECT_TRUE(janela->findChild<QWidget*>("PainelFiltros")->isVisible());
  EXPECT_EQ(Grid(janela).GetVisibleColumns().join(u';'),
            "SELECIONADO;ID;ATIVIDADE;FLUXO;COLABORADORES;RAZAOSOCIAL;STATUS;VENCEEM;CLASSIFOCORRENCIA;"
            "STATUSDOCUMENTOS;MOVIMENTAR");
  TnShellTeste::Fechar(janela);
  ASSERT_TRUE(TnShellTeste::Aguardar([&shell] { return shell.JanelasAbertas().isEmpty(); }));

  janela = shell.AcionarMenu("Movimentos/Agenda Tributária");
  ASSERT_NE(janela, nullptr);
  EXPECT_EQ(janela->windowTitle(), kTitulo);
  TnShellTeste::Fechar(janela);
  ASSERT_TRUE(TnShellTeste::Aguardar([&shell] { return shell.JanelasAbertas().isEmpty(); }));

  // a notice click: the agenda on this year's unread tickets, its filters hidden
  const auto avisos = Igerenciadoraviso::FGerenciadorAviso();
  ASSERT_TRUE(avisos && avisos->GetOnClickBallon());
  avisos->GetOnClickBallon()(nullptr);
  ASSERT_TRUE(TnShellTeste::Aguardar([&shell] { return shell.JanelaPorTitulo(kTitulo) != nullptr; }));
  janela = shell.JanelaPorTitulo(kTitulo);
  EXPECT_EQ(Texto(janela, "pDataInicial"), "01/01/2026");
  EXPECT_EQ(Texto(janela, "pDataFinal"), "31/12/2026");
  EXPECT_FALSE(janela->findChild<QWidget*>("PainelFiltros")->isVisible());
  EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << Textos(shell.Dialogos().Mensagens()).toStdString();
  // showing the filters again leaves the unread-tickets mode
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Mostrar/Ocultar"));
  EXPECT_TRUE(janela->findChild<QWidget*>("PainelFiltros")->isVisible());
}

TEST(ShellAgenda, TrabalhoNaAgendaDoEscritorioDeExemplo) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  QWidget* janela = shell.ClicarBotaoBarra(kTitulo);
  ASSERT_NE(janela, nullptr);

  // filter by situation and period, then execute
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataInicial"), "01022026");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataFinal"), "28022026");
  Desmarcar(janela, "pCodigoUsuario");  // everybody's occurrences
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << Textos(shell.Dialogos().Mensagens()).toStdString();
  const QStringList ids = Coluna(janela, "Id");
  const qint64 doBanco = Numero(
      "select count(*) from KIVOATIVIDADEOCORRENCIAS where DATAFINALIZACAO is null and DATAVENCIMENTOLEGAL >= "
      "'2026-02-01' and DATAVENCIMENTOLEGAL < '2026-03-01'");
  EXPECT_GT(ids.size(), 0);
  EXPECT_EQ(ids.size(), doBanco);
  for (const QString& s : Coluna(janela, "Status")) EXPECT_TRUE(s == "Pendente" || s == "Em Atraso") << s.toStdString();

  // by company: only its rows
  const QStringList todasEmpresas = Coluna(janela, "CodigoEmpresa");
  const QString empresa = todasEmpresas.value(0);
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pCodigoEmpresa"), empresa);
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  const QStringList empresas = Coluna(janela, "CodigoEmpresa");
  EXPECT_GT(empresas.size(), 0);
  EXPECT_EQ(empresas.size(), empresas.count(empresa));
  EXPECT_EQ(empresas.size(), todasEmpresas.count(empresa));  // the same rows the wider filter showed of it

  // group by "Status" through the header menu: the group rows carry their totals
  TnVisaoGrid* grade = Form(janela)->Grade();
  const int colStatus = Grid(janela).GetColuna("Status")->ColunaModelo();
  QMenu* menu = grade->CriarMenuCabecalho(colStatus, janela);
  for (QAction* a : menu->actions())
    if (a->text() == "Agrupar por esta coluna") a->trigger();
  QAbstractItemModel* m = grade->View()->model();
  int total = 0;
  for (int i = 0; i < m->rowCount(); ++i) {
    const QString t = m->index(i, 0).data().toString();
    EXPECT_TRUE(t.contains("TOTAL: ")) << t.toStdString();
    total += t.section("TOTAL: ", 1).section(')', 0, 0).toInt();
  }
  EXPECT_EQ(total, empresas.size());
  Grid(janela).RemoveAllGroups();

  // tick two rows and press the batch movement: the batch dialog opens
  TnGerentecxGrid& g = Grid(janela);
  for (int i = 0; i < 2; ++i) {
    const QModelIndex cel = g.IndiceDoBookmark(g.BookmarkDoIndice(m->index(i, 0)), "SELECIONADO");
    ASSERT_TRUE(m->setData(cel, Qt::Checked, Qt::CheckStateRole));
  }
  QString lote;
  shell.AoAbrir("Movimentar ocorrências em lote", [&lote](QWidget* AJanela) {
    lote = AJanela->windowTitle();
    TnShellTeste::Fechar(AJanela);
  });
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Movimentar Ocorrência"));
  EXPECT_EQ(lote, "Movimentar ocorrências em lote");

  // a double click opens the single movement
  QString individual;
  shell.AoAbrir("Movimentar Ocorrência", [&individual](QWidget* AJanela) {
    individual = AJanela->windowTitle();
    TnShellTeste::Fechar(AJanela);
  });
  QTreeView* view = grade->View();
  const QModelIndex celula = g.IndiceDoBookmark(g.BookmarkDoIndice(m->index(0, 0)), "ATIVIDADE");
  const QPoint ponto = view->visualRect(celula).center();
  // the press the double click starts with, then the double click itself
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, ponto);
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, ponto);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, ponto);
  TnShellTeste::Aguardar([&individual] { return !individual.isEmpty(); });
  EXPECT_EQ(individual, "Movimentar Ocorrência");
  EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << Textos(shell.Dialogos().Mensagens()).toStdString();
}

// Whoever starts the sample office first (the administrator, João, Maria) sees his work at once: the agenda's own
// filter (his occurrences, pending and overdue, of the current period) shows rows, all of them his; his traffic
// light counts his overdue jobs; and the sample's saved filters are his to load ("Próximos 15 dias" counts from
// today, so it stays right in the months after).
TEST(ShellAgenda, PrimeiraVistaDeCadaUmNoEscritorioDeExemplo) {
  for (const auto& [login, codigo] : {std::pair{"", 0}, std::pair{"JOAO", 2}, std::pair{"MARIA", 1}}) {
    SCOPED_TRACE(login);
    TnShellTeste shell({.Agora = kAgora, .Usuario = QString::fromLatin1(login)});
    ASSERT_TRUE(shell.Iniciar());
    QWidget* janela = shell.ClicarBotaoBarra(kTitulo);
    ASSERT_NE(janela, nullptr);
    ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
    EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << Textos(shell.Dialogos().Mensagens()).toStdString();
    const QStringList ids = Coluna(janela, "Id");
    EXPECT_GT(ids.size(), 0);
    for (const QString& id : ids)
      EXPECT_EQ(Numero(QStringLiteral("select count(*) from KIVOOCORRENCIARESP where OCORRENCIAID = %1 and "
                                      "CODIGOUSUARIO = %2")
                           .arg(id)
                           .arg(codigo)),
                1)
          << id.toStdString();

    // his traffic light: his open jobs due before today
    QTest::mouseClick(janela->findChild<QRadioButton*>("rbLegal"), Qt::LeftButton);
    auto* emAtraso = janela->findChild<QPushButton*>("pnlEmAtraso");
    ASSERT_NE(emAtraso, nullptr);
    const qint64 atrasadas = Numero(
        QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS o where o.DATAFINALIZACAO is null and "
                       "o.DATAVENCIMENTOLEGAL < '2026-02-10' and exists (select 1 from KIVOOCORRENCIARESP r where "
                       "r.OCORRENCIAID = o.ID and r.CODIGOUSUARIO = %1)")
            .arg(codigo));
    EXPECT_GT(atrasadas, 0);
    EXPECT_EQ(emAtraso->text(), QString::number(atrasadas));

    // the sample's filter of the next days, loaded from the "Filtros" menu
    ASSERT_TRUE(TnShellTeste::Clicar(janela, "Filtros"));
    QMenu* menu = nullptr;
    ASSERT_TRUE(TnShellTeste::Aguardar([&menu, janela] {
      menu = janela->findChild<QMenu*>("PopupConfiguracoesAgenda");
      return menu && menu->isVisible();
    }));
    QAction* carregar = nullptr;
    for (QAction* pasta : menu->actions())
      if (pasta->text() == QStringLiteral("Acompanhamento") && pasta->menu())
        for (QAction* filtro : pasta->menu()->actions())
          if (filtro->text() == QStringLiteral("Próximos 15 dias") && filtro->menu())
            for (QAction* a : filtro->menu()->actions())
              if (a->text() == QStringLiteral("Carregar Filtro")) carregar = a;
    ASSERT_NE(carregar, nullptr);
    carregar->trigger();
    menu->close();
    auto* dias = qobject_cast<QAbstractSpinBox*>(TnShellTeste::Campo(janela, "pQuantidadeDias"));
    EXPECT_EQ(dias ? dias->text() : Texto(janela, "pQuantidadeDias"), "15");
    ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
    EXPECT_GT(Coluna(janela, "Id").size(), 0);
    EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << Textos(shell.Dialogos().Mensagens()).toStdString();
  }
}

// The sample office written in mid-December already holds the next months' work, a year ahead: the agenda over the
// weeks across the turn of the year shows January's occurrences before anyone runs "Gerar Agenda".
TEST(ShellAgenda, ExemploEscritoEmDezembroTemOMesSeguinte) {
  TnShellTeste shell({.Agora = QDateTime(QDate(2026, 12, 15), QTime(9, 0))});
  ASSERT_TRUE(shell.Iniciar());
  const auto geradas = [](const char* ADe, const char* AAte) {
    return Numero(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS o join KIVOATIVIDADES a on a.ID = "
                                 "o.ATIVIDADEID where coalesce(a.ESPORADICO, '0') <> '1' and o.DATAVENCIMENTOLEGAL >= "
                                 "'%1' and o.DATAVENCIMENTOLEGAL < '%2'")
                      .arg(QString::fromLatin1(ADe), QString::fromLatin1(AAte)));
  };
  EXPECT_GT(geradas("2027-01-01", "2027-02-01"), 0);
  EXPECT_GT(geradas("2027-12-01", "2028-01-01"), 0);  // twelve months ahead
  EXPECT_EQ(geradas("2028-01-01", "2029-01-01"), 0);

  QWidget* janela = shell.ClicarBotaoBarra(kTitulo);
  ASSERT_NE(janela, nullptr);
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataInicial"), "15122026");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataFinal"), "15012027");
  Desmarcar(janela, "pCodigoUsuario");
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  const QStringList vencimentos = Coluna(janela, "VencLegal") + Coluna(janela, "VencInterno");
  EXPECT_TRUE(std::any_of(vencimentos.begin(), vencimentos.end(),
                          [](const QString& v) { return v.contains(QStringLiteral("/01/2027")); }))
      << Textos(vencimentos).toStdString();
  EXPECT_TRUE(shell.Dialogos().Mensagens().isEmpty()) << Textos(shell.Dialogos().Mensagens()).toStdString();
}

// The agenda opens with the focus on its first filter, where the user starts typing (not on OK); a read that finds
// nothing says so in the grid's place, and a read that finds rows shows them.
TEST(ShellAgenda, FocoNoPrimeiroFiltroEResultadoVazioDito) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  QWidget* janela = shell.ClicarBotaoBarra(kTitulo);
  ASSERT_NE(janela, nullptr);
  QWidget* foco = janela->focusWidget();
  ASSERT_NE(foco, nullptr);
  EXPECT_NE(foco, Form(janela)->BotaoOk());
  QWidget* filtros = janela->findChild<QWidget*>(QStringLiteral("PainelFiltros"));
  ASSERT_NE(filtros, nullptr);
  EXPECT_TRUE(filtros->isAncestorOf(foco)) << foco->objectName().toStdString();

  QLabel* aviso = Form(janela)->Grade()->AvisoVazio();
  ASSERT_NE(aviso, nullptr);
  EXPECT_FALSE(aviso->isVisible());  // nothing read yet
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataInicial"), "01011990");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataFinal"), "31011990");
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  EXPECT_TRUE(Coluna(janela, "Id").isEmpty());
  EXPECT_TRUE(aviso->isVisible());
  EXPECT_EQ(aviso->text(), QStringLiteral("Nenhuma ocorrência para os filtros informados"));
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataInicial"), "01012026");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataFinal"), "31122026");
  Desmarcar(janela, "pCodigoUsuario");
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  EXPECT_FALSE(Coluna(janela, "Id").isEmpty());
  EXPECT_FALSE(aviso->isVisible());
}

TEST(ShellAgenda, FiltroSalvoFarolECalendario) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  // two occurrences without responsible users, so the administrator's light and calendar show them: one overdue,
  // one due later this month
  const qint64 atrasada = Numero("select min(ID) from KIVOATIVIDADEOCORRENCIAS where DATAFINALIZACAO is null and "
                                 "DATAVENCIMENTOLEGAL < '2026-02-10'");
  const qint64 futura = Numero("select min(ID) from KIVOATIVIDADEOCORRENCIAS where DATAVENCIMENTOLEGAL >= '2026-02-11' "
                               "and DATAVENCIMENTOLEGAL < '2026-03-01'");
  for (qint64 id : {atrasada, futura}) {
    Nfixtures::Exec(QStringLiteral("update KIVOATIVIDADEOCORRENCIAS set RESPONSAVEIS = NULL where ID = %1").arg(id));
    Nfixtures::Exec(QStringLiteral("delete from KIVOOCORRENCIARESP where OCORRENCIAID = %1").arg(id));
  }
  // the administrator's own (the sample office's DCTFWeb he transmits with Maria) count too
  const auto semResponsavel = [](const char* ACondicao) {
    return Numero(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS o where o.DATAFINALIZACAO is null and "
                                 "((coalesce(o.RESPONSAVEIS, '') = '' and not exists (select 1 from KIVOOCORRENCIARESP r "
                                 "where r.OCORRENCIAID = o.ID)) or exists (select 1 from KIVOOCORRENCIARESP r where "
                                 "r.OCORRENCIAID = o.ID and r.CODIGOUSUARIO = 0)) and ") +
                  QString::fromLatin1(ACondicao));
  };
  QWidget* janela = shell.ClicarBotaoBarra(kTitulo);
  ASSERT_NE(janela, nullptr);
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataInicial"), "01022026");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataFinal"), "28022026");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pOcorrencia"), "1..500");
  Grid(janela).SetAgrupamento({"STATUS", "FLUXO"});  // levels not in column order

  // save the current filter through the popup
  const auto popup = [janela]() -> QMenu* {
    if (!TnShellTeste::Clicar(janela, "Filtros")) return nullptr;
    QMenu* menu = nullptr;
    TnShellTeste::Aguardar([&menu, janela] {
      menu = janela->findChild<QMenu*>("PopupConfiguracoesAgenda");
      return menu && menu->isVisible();
    });
    return menu;
  };
  const auto acao = [](QMenu* AMenu, const QStringList& ACaminho) -> QAction* {
    for (int i = 0; AMenu && i < ACaminho.size(); ++i) {
      QAction* achada = nullptr;
      for (QAction* a : AMenu->actions())
        if (a->text() == ACaminho[i]) achada = a;
      if (!achada) return nullptr;
      if (i == ACaminho.size() - 1) return achada;
      AMenu = achada->menu();
    }
    return nullptr;
  };
  QMenu* menu = popup();
  ASSERT_NE(menu, nullptr);
  ASSERT_FALSE(acao(menu, {"Salvar Filtro Selecionado..."})->isEnabled());
  shell.AoAbrir("Criar Editar Agenda Configuração", [](QWidget* AJanela) {
    TnShellTeste::Digitar(TnShellTeste::Campo(AJanela, "pDescricao"), "Fevereiro");
    TnShellTeste::Digitar(TnShellTeste::Campo(AJanela, "pPasta"), "Fiscal");
    TnShellTeste::Clicar(AJanela, "OK");
  });
  acao(menu, {"Criar Filtro Novo..."})->trigger();
  menu->close();
  EXPECT_EQ(Numero("select count(*) from KIVOAGENDACONFIGURACAO where DESCRICAO = 'Fevereiro' and PASTA = 'Fiscal'"),
            1);
  EXPECT_TRUE(shell.Dialogos().Mensagens().contains("Configuracao salva com sucesso"))
      << Textos(shell.Dialogos().Mensagens()).toStdString();

  // change everything, then load it back
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pOcorrencia"), "");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataInicial"), "01032026");
  Grid(janela).RemoveAllGroups();
  menu = popup();
  ASSERT_NE(menu, nullptr);
  QAction* carregar = acao(menu, {"Fiscal", "Fevereiro", "Carregar Filtro"});
  ASSERT_NE(carregar, nullptr);
  carregar->trigger();
  menu->close();
  EXPECT_EQ(Texto(janela, "pOcorrencia"), "1..500");
  EXPECT_EQ(Texto(janela, "pDataInicial"), "01/02/2026");
  EXPECT_EQ(Grid(janela).Agrupamento().join(u';').toUpper(), "STATUS;FLUXO");

  // the traffic light: "-" until "Legal" is picked; the overdue counter rewrites the filter as dates
  auto* emAtraso = janela->findChild<QPushButton*>("pnlEmAtraso");
  ASSERT_NE(emAtraso, nullptr);
  EXPECT_EQ(emAtraso->text(), "-");
  QTest::mouseClick(janela->findChild<QRadioButton*>("rbLegal"), Qt::LeftButton);
  const qint64 atrasadas = semResponsavel("o.DATAVENCIMENTOLEGAL < '2026-02-10'");
  EXPECT_GE(atrasadas, 1);
  EXPECT_EQ(emAtraso->text(), QString::number(atrasadas));
  QTest::mouseClick(emAtraso, Qt::LeftButton);
  EXPECT_EQ(Texto(janela, "pDataInicial"), "");
  EXPECT_EQ(Texto(janela, "pDataFinal"), "09/02/2026");
  Grid(janela).RemoveAllGroups();
  const QStringList status = Coluna(janela, "Status");
  EXPECT_EQ(status.size(), atrasadas);
  EXPECT_EQ(status.count("Em Atraso"), status.size());

  // the calendar of the start date: a due day, a working day and a Sunday in their styles
  auto* data = qobject_cast<TnEditorData*>(TnShellTeste::Campo(janela, "pDataFinal"));
  ASSERT_NE(data, nullptr);
  data->AbrirCalendario();
  QCalendarWidget* cal = data->Calendario();
  ASSERT_NE(cal, nullptr);
  EXPECT_EQ(cal->objectName(), "CalendarioAgenda");
  const QDate vencimento = QDate::fromString(
      Nfixtures::Valor(QStringLiteral("select DATAVENCIMENTOLEGAL from KIVOATIVIDADEOCORRENCIAS where ID = %1").arg(futura))
          .toString()
          .left(10),
      Qt::ISODate);
  ASSERT_TRUE(vencimento.isValid());
  const QColor comVencimento = cal->dateTextFormat(vencimento).background().color();
  const QColor domingo = cal->dateTextFormat(QDate(2026, 2, 8)).background().color();
  QDate util(2026, 2, 2);  // a weekday of the page without a due date of the user
  while (util == vencimento || util.dayOfWeek() > 5) util = util.addDays(1);
  const QColor diaUtil = cal->dateTextFormat(util).background().color();
  EXPECT_NE(comVencimento, domingo);
  EXPECT_NE(comVencimento, diaUtil);
  EXPECT_NE(diaUtil, domingo);
  EXPECT_EQ(cal->dateTextFormat(vencimento).fontWeight(), QFont::Bold);
  QStringList legendas;
  for (int i = 0; i < 3; ++i)
    if (auto* l = cal->findChild<QWidget*>(QStringLiteral("Legenda%1").arg(i))) legendas << l->property("text").toString();
  EXPECT_EQ(legendas, (QStringList{"Dia útil", "Dia com vencimento", "Dia inválido"}));
  EXPECT_TRUE(shell.Dialogos().Mensagens().contains("Configuracao salva com sucesso"));
}

// The README's pictures of the agenda (KIV_SCREENSHOT_DIR; scripts/capturas.sh runs it under xvfb-run): the window
// over the sample office's February, with its charts, and the saved-filter menu holding one filter.
TEST(ShellAgenda, CapturasDoReadme) {
  const QString pasta = qEnvironmentVariable("KIV_SCREENSHOT_DIR");
  if (pasta.isEmpty()) GTEST_SKIP() << "KIV_SCREENSHOT_DIR not set";
  ASSERT_TRUE(QDir().mkpath(pasta));
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  QWidget* janela = shell.ClicarBotaoBarra(kTitulo);
  ASSERT_NE(janela, nullptr);
  janela->resize(1500, 900);
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataInicial"), "01022026");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataFinal"), "31032026");
  Desmarcar(janela, "pCodigoUsuario");
  auto* situacao = qobject_cast<QListWidget*>(TnShellTeste::Campo(janela, "pSituacao"));
  ASSERT_NE(situacao, nullptr);
  for (int i = 0; i < situacao->count(); ++i) situacao->item(i)->setCheckState(Qt::Checked);
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  QTest::mouseClick(janela->findChild<QRadioButton*>("rbLegal"), Qt::LeftButton);
  shell.AoAbrir("Criar Editar Agenda Configuração", [](QWidget* AJanela) {
    TnShellTeste::Digitar(TnShellTeste::Campo(AJanela, "pDescricao"), "Vencimentos do trimestre");
    TnShellTeste::Digitar(TnShellTeste::Campo(AJanela, "pPasta"), "Fiscal");
    TnShellTeste::Clicar(AJanela, "OK");
  });
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Filtros"));
  QMenu* menu = nullptr;
  TnShellTeste::Aguardar([&menu, janela] { return (menu = janela->findChild<QMenu*>("PopupConfiguracoesAgenda")); });
  ASSERT_NE(menu, nullptr);
  for (QAction* a : menu->actions())
    if (a->text() == "Criar Filtro Novo...") a->trigger();
  menu->close();
  TnShellTeste::Aguardar([] { return false; }, 500);
  EXPECT_TRUE(janela->grab().save(QDir(pasta).filePath("agenda.png")));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "Filtros"));
  TnShellTeste::Aguardar([] { return false; }, 300);
  QMenu* popup = nullptr;
  for (QMenu* m : janela->findChildren<QMenu*>("PopupConfiguracoesAgenda"))
    if (m->isVisible()) popup = m;
  ASSERT_NE(popup, nullptr);
  for (QAction* a : popup->actions())
    if (a->text() == "Fiscal") popup->setActiveAction(a);
  TnShellTeste::Aguardar([] { return false; }, 300);
  QPixmap imagem = popup->grab();
  for (QAction* a : popup->actions())
    if (a->menu() && a->menu()->isVisible()) {
      // the open folder beside the menu, in one picture
      QMenu* sub = a->menu();
      const int topo = popup->actionGeometry(a).top();
      QPixmap junto(imagem.width() + sub->width(), std::max(imagem.height(), topo + sub->height()));
      junto.fill(Qt::white);
      QPainter p(&junto);
      p.drawPixmap(0, 0, imagem);
      p.drawPixmap(imagem.width(), topo, sub->grab());
      p.end();
      imagem = junto;
    }
  EXPECT_TRUE(imagem.save(QDir(pasta).filePath("filtros-agenda.png")));
  popup->close();
}

// A staff user who sees others' occurrences but may not move them: the double click on one of them is refused with
// the message, and no movement dialog opens.
TEST(ShellAgenda, FuncionarioSemDireitoNaoMovimentaOcorrenciaDeOutro) {
  TnShellTeste shell({.Agora = kAgora});
  ASSERT_TRUE(shell.Iniciar());
  QWidget* janela = shell.ClicarBotaoBarra(kTitulo);
  ASSERT_NE(janela, nullptr);
  // Maria (code 1) from here on: she sees every occurrence, moves only her own
  TnConfiguracaoUsuario maria = ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado();
  maria.Codigo = 1;
  maria.NomeUsuario = QStringLiteral("MARIA");
  maria.TodosDireitos = false;
  maria.DireitosMovimentacao = 1u << TnDireitoMovimentacao::VerOcorrenciasDeTerceiros;
  TnUsuarioLogadoEscopo escopo(maria);
  const qint64 deOutro = Numero(
      "select min(o.ID) from KIVOATIVIDADEOCORRENCIAS o where o.DATAFINALIZACAO is null and o.DATAVENCIMENTOLEGAL >= "
      "'2026-02-01' and o.DATAVENCIMENTOLEGAL < '2026-03-01' and exists (select 1 from KIVOOCORRENCIARESP r where "
      "r.OCORRENCIAID = o.ID) and not exists (select 1 from KIVOOCORRENCIARESP r where r.OCORRENCIAID = o.ID and "
      "r.CODIGOUSUARIO = 1)");
  ASSERT_GT(deOutro, 0);
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataInicial"), "01022026");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pDataFinal"), "28022026");
  TnShellTeste::Digitar(TnShellTeste::Campo(janela, "pOcorrencia"), QString::number(deOutro));
  Desmarcar(janela, "pCodigoUsuario");
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  ASSERT_EQ(Coluna(janela, "Id"), QStringList{QString::number(deOutro)})
      << Textos(shell.Dialogos().Mensagens()).toStdString();
  bool abriu = false;
  shell.AoAbrir("Movimentar Ocorrência", [&abriu](QWidget* AJanela) {
    abriu = true;
    TnShellTeste::Fechar(AJanela);
  });
  TnGerentecxGrid& g = Grid(janela);
  QTreeView* view = Form(janela)->Grade()->View();
  const QModelIndex celula = g.IndiceDoBookmark(g.BookmarkDoIndice(view->model()->index(0, 0)), "ATIVIDADE");
  const QPoint ponto = view->visualRect(celula).center();
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, ponto);
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, ponto);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, ponto);
  EXPECT_TRUE(TnShellTeste::Aguardar([&shell] {
    return shell.Dialogos().Mensagens().contains("Você não tem permissão para editar atividades de terceiros.");
  })) << Textos(shell.Dialogos().Mensagens()).toStdString();
  EXPECT_FALSE(abriu);
}
