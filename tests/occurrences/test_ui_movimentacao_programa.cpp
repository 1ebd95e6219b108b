// The two movement dialogs in the running program, on the sample office: opened by class name with their data and
// shown modally, as the tax-calendar window opens them, and from their menus; filled and confirmed with QTest; the
// database read afterwards. The README's pictures of both windows are taken here too, on request.
#include "app/Nutilform_U.h"
#include "app/Ndialogs_U.h"
#include "app/Nutildialogo_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nGerenteGrid_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/nConfiguracoes_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivDialogosMovimentacao_U.h"
#include "model/nKivMappers_U.h"
#include "model/nKivModels_U.h"
#include "model/nKivOcorrenciasDAO_U.h"
#include "nFixturesModulo.h"
#include "nProcessoTeste.h"
#include "nShellTeste.h"
#include "occurrences/nKivMovimentarOcorrenciaHeader_U.h"
#include "occurrences/nKivMovimentadorOcorrencias_U.h"
#include "occurrences/nKivMovimentarOcorrenciaViewModel_U.h"
#include "occurrences/nKivOcorrenciasExemplo_U.h"
#include "ui/nFrmMenu_U.h"
#include "ui/nFrmPowerParam_U.h"
#include "ui/nVisaoGrid_U.h"
#include "model/nKivEscritores_U.h"

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using Nfixtures::Coluna;
using Nfixtures::Exec;
using Nfixtures::Numero;
using Nfixtures::Valor;

// Tuesday 10/03/2026: the sample occurrences fall due later that week and the next.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(10, 15, 30));
const QString kTituloUnica = QStringLiteral("Movimentar Ocorrência");
const QString kTituloLote = QStringLiteral("Movimentar ocorrências em lote");

QString Textos(const QStringList& ALinhas) { return ALinhas.join(u'\n'); }

// The sample office as a user starts it, logged in as ALogin (empty: the administrator).
std::unique_ptr<TnShellTeste> Iniciar(const QString& ALogin = {}) {
  auto shell = std::make_unique<TnShellTeste>(TnOpcoesShellTeste{.Agora = kAgora});
  if (!ALogin.isEmpty()) {
    TnConfiguracoes c = TnConfiguracoes::Carregar();
    c.UsuarioEmbutido = ALogin;
    c.Salvar();
  }
  EXPECT_TRUE(shell->Iniciar()) << Textos(shell->Dialogos().Mensagens()).toStdString();
  return shell;
}

qint64 Movimentada() { return Numero(QStringLiteral("select min(ID) from KIVOATIVIDADEOCORRENCIAS")); }
// the sample's second occurrence (the generated calendar and its moved jobs come after the two admissions)
qint64 BaixaAutomatica() {
  return Numero(QStringLiteral("select min(ID) from KIVOATIVIDADEOCORRENCIAS where ID > (select min(ID) from "
                               "KIVOATIVIDADEOCORRENCIAS)"));
}

// Everything a movement may touch, as one text, to compare before and after a refusal.
QString Foto() {
  return Nfixtures::Despejo(
      {"select ID, EDITADA, REABERTA, DATAFINALIZACAO, STATUS, RESPONSAVEIS, STATUSATEND, DATAVENCIMENTOLEGAL "
       "from KIVOATIVIDADEOCORRENCIAS order by ID",
       "select OCORRENCIAID, SEQ, CHECKED from KIVOOCORRENCIACHECKLIST order by 1, 2",
       "select OCORRENCIAID, CODIGOUSUARIO from KIVOOCORRENCIARESP order by 1, 2",
       "select OCORRENCIAID, ARQUIVOID from KIVOOCORRENCIAARQ order by 1, 2",
       "select ID, ATIVIDADEOCORRENCIAID, NOTA from KIVOOCORRENCIAHISTORICOS order by 1"});
}

QList<qint64> Marcados(qint64 AId) {
  return Coluna(
      QStringLiteral("select SEQ from KIVOOCORRENCIACHECKLIST where OCORRENCIAID=%1 and CHECKED='1' order by SEQ")
          .arg(AId));
}

bool Finalizada(qint64 AId) {
  auto ds = Nutildb::ExecutarSQL(
      QStringLiteral("select DATAFINALIZACAO from KIVOATIVIDADEOCORRENCIAS where ID=%1").arg(AId));
  ds->First();
  return !ds->Eof() && !ds->Fields(0).IsNull();
}

qint64 Historicos(qint64 AId) {
  return Numero(QStringLiteral("select count(*) from KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID=%1").arg(AId));
}

// Closes the dialog the test left open; what was typed into it and not moved is discarded when it asks.
void Descartar(TnShellTeste& AShell, QWidget* AJanela) {
  AShell.Dialogos().DefinirRespostaPadrao(QStringLiteral("Sim"));
  TnShellTeste::Fechar(AJanela);
  AShell.Dialogos().DefinirRespostaPadrao(QString());
}

// Opens "Movimentar Ocorrência" through the framework's opener, as the tax-calendar window does (its movement data,
// the class by name, SetDados, a modal show, FOk); ANaJanela runs inside the dialog's modal loop. Whatever ANaJanela
// leaves open is closed. The dialog's answer: whether it moved the occurrence.
bool AbrirMovimentar(TnShellTeste& AShell, qint64 AId, const std::function<void(QWidget*)>& ANaJanela) {
  std::unique_ptr<TnKivMovimentacaoOcorrenciaDados> dados = OcorrenciasDAO().GetMovimentacaoOcorrenciaDados(AId);
  bool abriu = false;
  AShell.AoAbrir(kTituloUnica, [&](QWidget* AJanela) {
    abriu = true;
    QPointer<QWidget> janela(AJanela);
    ANaJanela(AJanela);
    if (janela && janela->isVisible()) Descartar(AShell, janela);
  });
  const bool moveu = Nutildialogo::AbrirDialogo<InKivDPMovimentarOcorrencia>(
      [&dados](InKivDPMovimentarOcorrencia& ADialogo) { ADialogo.SetDados(dados.get()); },
      [](const InKivDPMovimentarOcorrencia& ADialogo) { return ADialogo.FOk(); });
  EXPECT_TRUE(abriu);
  return moveu;
}

bool AbrirLote(TnShellTeste& AShell, const QList<qint64>& AIds, const std::function<void(QWidget*)>& ANaJanela) {
  bool abriu = false;
  AShell.AoAbrir(kTituloLote, [&](QWidget* AJanela) {
    abriu = true;
    QPointer<QWidget> janela(AJanela);
    ANaJanela(AJanela);
    if (janela && janela->isVisible()) Descartar(AShell, janela);
  });
  const bool moveu = Nutildialogo::AbrirDialogo<InKivDPMovimentarOcorrenciasLote>(
      [&AIds](InKivDPMovimentarOcorrenciasLote& ADialogo) { ADialogo.SetDados(AIds); },
      [](const InKivDPMovimentarOcorrenciasLote& ADialogo) { return ADialogo.FOK(); });
  EXPECT_TRUE(abriu);
  return moveu;
}

template <class T>
T* Controle(QWidget* AJanela, const char* ANome) {
  return qobject_cast<T*>(TnShellTeste::Campo(AJanela, QString::fromLatin1(ANome)));
}

QAction* Botao(QWidget* AJanela, const char* ACaption) {
  return AJanela->findChild<QAction*>(QStringLiteral("act_") + QString::fromUtf8(ACaption));
}

QStringList Abas(QWidget* AJanela) {
  QStringList r;
  auto* form = qobject_cast<TnFrmPowerParam*>(AJanela);
  if (!form || !form->Abas()) return r;
  for (int i = 0; i < form->Abas()->count(); ++i) r << form->Abas()->tabText(i);
  return r;
}

QString TextoLabel(QWidget* AJanela, const char* ANome) {
  auto* l = AJanela->findChild<QLabel*>(QString::fromLatin1(ANome));
  return l ? l->text() : QStringLiteral("<sem %1>").arg(QString::fromLatin1(ANome));
}

// The rows a tree view shows: the texts of its visible columns, joined by "|".
QStringList Linhas(QTreeView* AView) {
  QStringList r;
  if (!AView || !AView->model()) return r;
  const QAbstractItemModel* m = AView->model();
  for (int i = 0; i < m->rowCount(); ++i) {
    QStringList cel;
    for (int c = 0; c < m->columnCount(); ++c)
      if (!AView->isColumnHidden(c) && !m->index(i, c).data().toString().isEmpty())
        cel << m->index(i, c).data().toString();
    r << cel.join(u'|');
  }
  return r;
}

QColor CorFonte(QTreeView* AView, int ALinha) {
  const QVariant v = AView->model()->index(ALinha, 1).data(Qt::ForegroundRole);
  return v.isValid() ? v.value<QBrush>().color() : QColor();
}

// A file the user picks.
QString ArquivoLocal(const QTemporaryDir& ADir, const QString& ANome, const QByteArray& AConteudo) {
  const QString caminho = ADir.filePath(ANome);
  QFile f(caminho);
  f.open(QIODevice::WriteOnly);
  f.write(AConteudo);
  return caminho;
}

// The other desktop: this program started again, on a connection of its own to the same embedded database, finishes
// one occurrence as João with a note, commits and ends.
int ConcluirEmOutroDesktop() {
  TnConfiguracaoBanco banco;
  banco.Tipo = TnTipoBanco::SQLite;
  banco.Caminho = qEnvironmentVariable("KIV_TESTE_BANCO");
  Nutil::DefinirPastaDados(QFileInfo(banco.Caminho).absolutePath());
  Ndmconexao_u::Abrir(banco);
  nDMConexao().SetCodigoUsuarioLogado(2);
  {
    TnConfiguracaoUsuario joao;
    joao.Codigo = 2;
    joao.NomeUsuario = QStringLiteral("JOAO");
    joao.TodosDireitos = true;
    joao.DireitosMovimentacao = 0xFFFF;  // notes are a right of their own
    TnUsuarioLogadoEscopo usuario(joao);
    TnKivMovOcorrenciasRequest pedido;
    pedido.OcorrenciaIdList = {qEnvironmentVariable("KIV_TESTE_OCORRENCIA").toLongLong()};
    pedido.MovimentacaoTipo = TnKivMovimentacaoTipo::mtFinalizada;
    pedido.Notas = QStringLiteral("Concluída no outro desktop.");
    const TnEscritorEscopo escritor(NkivEscritores::MovimentacaoOcorrencia);
    TnKivMovimentadorOcorrencias().Movimentar(pedido, false, false);
  }
  Nutil::DestruirUtilitarios();
  Ndmconexao_u::Fechar();
  return 0;
}
const TnRegistroProcessoTeste kOutroDesktop("concluir-em-outro-desktop", ConcluirEmOutroDesktop);

}  // namespace

// Two desktops on one database: "Movimentar Ocorrência" open here while another program, on its own connection,
// finishes the same occurrence. OK is refused with the message, the dialog stays open, and the tables hold the other
// desktop's movement only.
TEST(KivMovimentacaoNoPrograma, MovimentadaPorOutroDesktopDepoisDeAbertaRecusaOOk) {
  auto shell = Iniciar();
  const qint64 id = BaixaAutomatica();
  ASSERT_FALSE(Finalizada(id));
  const qint64 historicosAntes = Historicos(id);
  const bool moveu = AbrirMovimentar(*shell, id, [&](QWidget* j) {
    auto* concluir = Controle<QCheckBox>(j, "pConcluirAtividade");
    ASSERT_NE(concluir, nullptr);
    concluir->click();
    auto* notas = Controle<QPlainTextEdit>(j, "pNotas");
    ASSERT_NE(notas, nullptr);
    notas->setFocus();
    QTest::keyClicks(notas, QStringLiteral("Concluida aqui."));

    QProcessEnvironment ambiente;
    ambiente.insert(QStringLiteral("KIV_TESTE_BANCO"), QDir(shell->PastaDados()).filePath(QStringLiteral("kiv.db")));
    ambiente.insert(QStringLiteral("KIV_TESTE_OCORRENCIA"), QString::number(id));
    auto outro = IniciarProcessoTeste(QStringLiteral("concluir-em-outro-desktop"), ambiente);
    const TnFimProcessoTeste fim = AguardarProcessoTeste(*outro);
    ASSERT_TRUE(fim.Terminou && !fim.Caiu && fim.Codigo == 0) << fim.Saida.toStdString();

    const QString antes = Foto();
    const size_t dialogos = shell->Dialogos().Registros().size();
    ASSERT_TRUE(TnShellTeste::Clicar(j, "OK"));
    ASSERT_EQ(shell->Dialogos().Registros().size(), dialogos + 1);
    EXPECT_EQ(shell->Dialogos().Registros().back().Texto, MsgOcorrenciaMovimentadaPorOutro);
    EXPECT_TRUE(j->isVisible());
    EXPECT_EQ(Foto(), antes);
  });
  EXPECT_FALSE(moveu);
  EXPECT_TRUE(Finalizada(id));
  EXPECT_EQ(Historicos(id), historicosAntes + 1);
  EXPECT_EQ(Valor(QStringLiteral("select NOTA from KIVOOCORRENCIAHISTORICOS where ID = (select max(ID) from "
                                 "KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID=%1)")
                      .arg(id))
                .toString(),
            QStringLiteral("Concluída no outro desktop."));
}

// Finishing the auto-concluding occurrence (the administrator may: write-off option 2) with two checklist items, a
// picked file and a note; then reopening it. The window: its size, header, tabs, grids and attachment buttons.
TEST(KivMovimentacaoNoPrograma, ConcluirComChecklistArquivoENotaEDepoisReabrir) {
  auto shell = Iniciar();
  const qint64 id = BaixaAutomatica();
  ASSERT_GT(id, 0);
  EXPECT_EQ(Marcados(id), QList<qint64>{});
  const qint64 historicosAntes = Historicos(id);
  QTemporaryDir pasta;
  const QString arquivo = ArquivoLocal(pasta, QStringLiteral("Contrato Carlos.txt"), "contrato de trabalho\n");
  const QString nota = QStringLiteral("Contrato assinado pelo cliente.");  // typed key by key: ASCII

  const bool moveu = AbrirMovimentar(*shell, id, [&](QWidget* j) {
    EXPECT_EQ(j->size(), QSize(800, 800));
    EXPECT_EQ(Abas(j), (QStringList{"Movimentar", "Histórico", "Baixas Automáticas"}));
    EXPECT_EQ(TextoLabel(j, "liValorTitulo"),
              QStringLiteral("Ocorrência: #%1 - %2").arg(id).arg(QString::fromUtf8(NkivExemplo::NomeAtividadeAdmissao)));
    EXPECT_EQ(TextoLabel(j, "lblVencimentoLegal"), QStringLiteral("17/03/2026"));
    EXPECT_EQ(TextoLabel(j, "lblCompetencia"), QStringLiteral("03/2026"));
    // rows of a ticket, and the estimated time, which the header never shows
    for (const char* oculto : {"lblAssunto", "lblStatusAtendimento", "lblTempoEstimado"}) {
      auto* l = j->findChild<QLabel*>(QString::fromLatin1(oculto));
      ASSERT_NE(l, nullptr) << oculto;
      EXPECT_FALSE(l->isVisibleTo(j)) << oculto;
    }
    // the administrator may move it by hand: no banner, the tab all the same, with its document search
    auto* banner = j->findChild<QWidget*>(QStringLiteral("lgBaixaAutomatica"));
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isVisibleTo(j));
    auto* pesquisas = j->findChild<TnVisaoGrid*>(QStringLiteral("GridPesquisas"));
    ASSERT_NE(pesquisas, nullptr);
    EXPECT_EQ(Linhas(pesquisas->View()),
              QStringList{QString::fromUtf8(NkivExemplo::NomePesquisaAdmissao) + QStringLiteral("|Não")});

    // attachment buttons: declared shortcuts; with no file only "Anexar Arquivos..." is enabled
    const std::pair<const char*, const char*> atalhos[] = {{"Anexar Arquivos...", "Ctrl+Alt+A"},
                                                            {"Remover Arquivo Selecionado", "Ctrl+Alt+R"},
                                                            {"Desfazer Exclusão de Arquivo", "Ctrl+Alt+D"},
                                                            {"Salvar Arquivo Selecionado", "Ctrl+Alt+L"}};
    for (const auto& [caption, atalho] : atalhos) {
      QAction* a = Botao(j, caption);
      ASSERT_NE(a, nullptr) << caption;
      EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(atalho))) << caption;
      EXPECT_EQ(a->isEnabled(), QByteArray(caption) == "Anexar Arquivos...") << caption;
    }

    auto* concluir = Controle<QCheckBox>(j, "pConcluirAtividade");
    ASSERT_NE(concluir, nullptr);
    ASSERT_TRUE(concluir->isEnabled());
    concluir->click();
    auto* checklist = Controle<QListWidget>(j, "pCheckList");
    ASSERT_NE(checklist, nullptr);
    ASSERT_EQ(checklist->count(), 3);
    checklist->item(0)->setCheckState(Qt::Checked);
    checklist->item(1)->setCheckState(Qt::Checked);

    // the file through the (scripted) file chooser: a new row, blue, current, removable
    shell->Dialogos().ResponderArquivos({arquivo});
    Botao(j, "Anexar Arquivos...")->trigger();  // as its shortcut does
    auto* arquivos = Controle<QTreeView>(j, "pArquivos");
    ASSERT_NE(arquivos, nullptr);
    ASSERT_EQ(arquivos->model()->rowCount(), 1);
    EXPECT_EQ(Linhas(arquivos).value(0).section(u'|', 0, 0), QStringLiteral("Contrato Carlos.txt"));
    EXPECT_EQ(CorFonte(arquivos, 0), QColor(Qt::blue));
    EXPECT_EQ(arquivos->currentIndex().row(), 0);
    EXPECT_TRUE(Botao(j, "Remover Arquivo Selecionado")->isEnabled());
    EXPECT_TRUE(Botao(j, "Salvar Arquivo Selecionado")->isEnabled());
    EXPECT_FALSE(Botao(j, "Desfazer Exclusão de Arquivo")->isEnabled());

    auto* notas = Controle<QPlainTextEdit>(j, "pNotas");
    ASSERT_NE(notas, nullptr);
    notas->setFocus();
    QTest::keyClicks(notas, nota);
    ASSERT_TRUE(TnShellTeste::Clicar(j, "OK"));
  });
  EXPECT_TRUE(moveu) << Textos(shell->Dialogos().Mensagens()).toStdString();
  EXPECT_TRUE(Finalizada(id));
  EXPECT_EQ(Marcados(id), (QList<qint64>{1, 2}));
  EXPECT_EQ(Historicos(id), historicosAntes + 1);
  EXPECT_EQ(Valor(QStringLiteral("select NOTA from KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID=%1 and "
                                 "MOVIMENTACAOTIPO=%2")
                      .arg(id)
                      .arg(int(TnKivMovimentacaoTipo::mtFinalizada)))
                .toString(),
            nota);
  EXPECT_EQ(Valor(QStringLiteral("select a.NOME from KIVOOCORRENCIAARQ oa join KIVOARQUIVOS a on a.ID = oa.ARQUIVOID "
                                 "where oa.OCORRENCIAID=%1")
                      .arg(id))
                .toString(),
            QStringLiteral("Contrato Carlos.txt"));
  EXPECT_EQ(Coluna(QStringLiteral("select CODIGOUSUARIO from KIVOOCORRENCIARESP where OCORRENCIAID=%1").arg(id)),
            QList<qint64>{2});

  // Reopened: the finished occurrence offers "Reabrir Atividade" only; its file is listed, removable.
  const bool reabriu = AbrirMovimentar(*shell, id, [&](QWidget* j) {
    auto* concluir = Controle<QCheckBox>(j, "pConcluirAtividade");
    auto* reabrir = Controle<QCheckBox>(j, "pReabrirAtividade");
    ASSERT_TRUE(concluir && reabrir);
    EXPECT_FALSE(concluir->isVisibleTo(j));
    ASSERT_TRUE(reabrir->isVisibleTo(j));
    auto* arquivos = Controle<QTreeView>(j, "pArquivos");
    ASSERT_NE(arquivos, nullptr);
    EXPECT_EQ(arquivos->model()->rowCount(), 1);
    EXPECT_FALSE(CorFonte(arquivos, 0).isValid());
    // the history tab lists the finishing, newest first
    auto* historico = j->findChild<TnVisaoGrid*>(QStringLiteral("GridHistorico"));
    ASSERT_NE(historico, nullptr);
    EXPECT_EQ(historico->View()->model()->rowCount(), historicosAntes + 1);
    reabrir->click();
    ASSERT_TRUE(TnShellTeste::Clicar(j, "OK"));
  });
  EXPECT_TRUE(reabriu) << Textos(shell->Dialogos().Mensagens()).toStdString();
  EXPECT_FALSE(Finalizada(id));
  EXPECT_EQ(Numero(QStringLiteral("select REABERTA from KIVOATIVIDADEOCORRENCIAS where ID=%1").arg(id)), 1);
  EXPECT_EQ(Historicos(id), historicosAntes + 2);
}

// Removing a stored file marks its row red and offers undo; undo brings it back. A picked file (by its shortcut) is
// added once, and removed again leaves the list. Nothing is written on Fechar.
TEST(KivMovimentacaoNoPrograma, ArquivoMarcadoParaRemocaoEDesfeito) {
  auto shell = Iniciar();
  const qint64 id = Movimentada();
  const QString antes = Foto();
  shell->Dialogos().DefinirRespostaPadrao(QStringLiteral("Sim"));
  AbrirMovimentar(*shell, id, [&](QWidget* j) {
    auto* arquivos = Controle<QTreeView>(j, "pArquivos");
    ASSERT_NE(arquivos, nullptr);
    ASSERT_EQ(arquivos->model()->rowCount(), 1);
    EXPECT_EQ(arquivos->currentIndex().row(), 0);
    ASSERT_TRUE(Botao(j, "Remover Arquivo Selecionado")->isEnabled());
    Botao(j, "Remover Arquivo Selecionado")->trigger();
    EXPECT_EQ(CorFonte(arquivos, 0), QColor(Qt::red));
    EXPECT_TRUE(Linhas(arquivos).value(0).contains(QStringLiteral("Marcado para remoção")));
    EXPECT_FALSE(Botao(j, "Remover Arquivo Selecionado")->isEnabled());
    ASSERT_TRUE(Botao(j, "Desfazer Exclusão de Arquivo")->isEnabled());
    Botao(j, "Desfazer Exclusão de Arquivo")->trigger();
    EXPECT_FALSE(CorFonte(arquivos, 0).isValid());
    EXPECT_TRUE(Botao(j, "Remover Arquivo Selecionado")->isEnabled());
    EXPECT_FALSE(Botao(j, "Desfazer Exclusão de Arquivo")->isEnabled());

    // Ctrl+Alt+A picks a file; the same path again adds nothing; the new row removed goes from the list
    QTemporaryDir pasta;
    const QString arquivo = ArquivoLocal(pasta, QStringLiteral("recibo.txt"), "recibo\n");
    j->activateWindow();
    QApplication::setActiveWindow(j);
    shell->Dialogos().ResponderArquivos({arquivo});
    QTest::keyClick(j, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(arquivos->model()->rowCount(), 2);
    EXPECT_EQ(CorFonte(arquivos, 1), QColor(Qt::blue));
    shell->Dialogos().ResponderArquivos({arquivo});
    Botao(j, "Anexar Arquivos...")->trigger();
    EXPECT_EQ(arquivos->model()->rowCount(), 2);
    EXPECT_EQ(arquivos->currentIndex().row(), 1);
    Botao(j, "Remover Arquivo Selecionado")->trigger();
    EXPECT_EQ(arquivos->model()->rowCount(), 1);
  });
  EXPECT_EQ(Foto(), antes);
}

// The history tab: the updates with the newest focused and its items beside; choosing another update shows its own.
TEST(KivMovimentacaoNoPrograma, HistoricoComItensDaAtualizacaoEscolhida) {
  auto shell = Iniciar();
  AbrirMovimentar(*shell, Movimentada(), [&](QWidget* j) {
    auto* historico = j->findChild<TnVisaoGrid*>(QStringLiteral("GridHistorico"));
    auto* itens = j->findChild<TnVisaoGrid*>(QStringLiteral("GridHistoricoItem"));
    ASSERT_TRUE(historico && itens);
    ASSERT_EQ(historico->View()->model()->rowCount(), 2);
    EXPECT_EQ(historico->View()->currentIndex().row(), 0);
    const QString ultima = Textos(Linhas(itens->View()));
    EXPECT_TRUE(ultima.contains(QString::fromUtf8(NkivExemplo::NomeArquivoFichaRegistro))) << ultima.toStdString();
    historico->View()->setCurrentIndex(historico->View()->model()->index(1, 1));
    const QString primeira = Textos(Linhas(itens->View()));
    EXPECT_TRUE(primeira.contains(QStringLiteral("Documentos da Ana Beatriz recebidos do cliente")))
        << primeira.toStdString();
    EXPECT_FALSE(primeira.contains(QString::fromUtf8(NkivExemplo::NomeArquivoFichaRegistro)));
  });
}

// A ticket whose responsible users are all unticked is refused with its message; nothing is written.
TEST(KivMovimentacaoNoPrograma, ChamadoSemResponsavelRecusado) {
  auto shell = Iniciar();
  const qint64 id = Movimentada();
  Exec(QStringLiteral("update KIVOATIVIDADEOCORRENCIAS set IDCHAMADO='77', NROCHAMADO='N-77', STATUSATEND=1, "
                      "ORIGEMOCORRENCIA=2 where ID=%1")
           .arg(id));
  const QString antes = Foto();
  const bool moveu = AbrirMovimentar(*shell, id, [&](QWidget* j) {
    // a ticket's header shows its situation in place of "Status:"
    auto* situacao = j->findChild<QLabel*>(QStringLiteral("lblStatusAtendimento"));
    auto* status = j->findChild<QLabel*>(QStringLiteral("lblStatus"));
    ASSERT_TRUE(situacao && status);
    EXPECT_TRUE(situacao->isVisibleTo(j));
    EXPECT_FALSE(status->isVisibleTo(j));
    // ticking "Concluir Atividade" offers the closing situations and proposes "Concluir Atendimento"
    auto* atendimento = Controle<QComboBox>(j, "pStatusAtendimento");
    ASSERT_NE(atendimento, nullptr);
    EXPECT_TRUE(atendimento->isVisibleTo(j));
    EXPECT_EQ(atendimento->currentData().toString(), QStringLiteral("1"));
    Controle<QCheckBox>(j, "pConcluirAtividade")->click();
    QStringList opcoes;
    for (int i = 0; i < atendimento->count(); ++i) opcoes << atendimento->itemText(i);
    EXPECT_EQ(opcoes, (QStringList{"Concluir Atendimento", "Cancelar Atendimento"}));
    EXPECT_EQ(atendimento->currentText(), QStringLiteral("Concluir Atendimento"));
    auto* responsaveis = Controle<QListWidget>(j, "pResponsaveis");
    ASSERT_NE(responsaveis, nullptr);
    for (int i = 0; i < responsaveis->count(); ++i) responsaveis->item(i)->setCheckState(Qt::Unchecked);
    const size_t dialogos = shell->Dialogos().Registros().size();
    ASSERT_TRUE(TnShellTeste::Clicar(j, "OK"));
    ASSERT_EQ(shell->Dialogos().Registros().size(), dialogos + 1);
    EXPECT_EQ(shell->Dialogos().Registros().back().Texto,
              QStringLiteral("É necessário especificar pelo menos um responsável para este chamado"));
    EXPECT_TRUE(j->isVisible());  // the dialog stays open
  });
  EXPECT_FALSE(moveu);
  EXPECT_EQ(Foto(), antes);
}

// João has no write-off option 2: the auto-concluding occurrence shows the banner and the tab, and finishing,
// reopening and the forced status stay locked.
TEST(KivMovimentacaoNoPrograma, BaixaAutomaticaTravadaSemOpcao2) {
  auto shell = Iniciar(QStringLiteral("JOAO"));
  const qint64 id = BaixaAutomatica();
  const QString antes = Foto();
  AbrirMovimentar(*shell, id, [&](QWidget* j) {
    auto* banner = j->findChild<QWidget*>(QStringLiteral("lgBaixaAutomatica"));
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisibleTo(j));
    auto* imagem = j->findChild<QLabel*>(QStringLiteral("imgBaixaAutomatica"));
    ASSERT_NE(imagem, nullptr);
    EXPECT_EQ(imagem->toolTip(), TnKivMovimentarOcorrenciaHeader::AvisoBaixaAutomatica());
    EXPECT_EQ(Abas(j), (QStringList{"Movimentar", "Histórico", "Baixas Automáticas"}));
    for (const char* nome : {"pConcluirAtividade", "pReabrirAtividade", "pManutencaoStatus"}) {
      QWidget* w = TnShellTeste::Campo(j, QString::fromLatin1(nome));
      ASSERT_NE(w, nullptr) << nome;
      EXPECT_FALSE(w->isEnabled()) << nome;
    }
  });
  EXPECT_EQ(Foto(), antes);
}

// Three occurrences, one a ticket: the question; "Não" moves nothing and keeps the dialog; "Sim" finishes the other
// two and leaves the ticket alone.
TEST(KivMovimentacaoNoPrograma, LoteComChamadoNaoESim) {
  auto shell = Iniciar();
  const qint64 movimentada = Movimentada();
  const qint64 automatica = BaixaAutomatica();
  const qint64 chamado = Numero(QStringLiteral("select max(ID) from KIVOATIVIDADEOCORRENCIAS")) + 1;
  Exec(QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, DATAVENCIMENTOLEGAL, "
                      "DATAVENCIMENTOINTERNO, COMPETENCIA, RESPONSAVEIS, IDCHAMADO, NROCHAMADO, STATUSATEND, "
                      "ORIGEMOCORRENCIA) select %1, ATIVIDADEID, DATAVENCIMENTOLEGAL, DATAVENCIMENTOINTERNO, "
                      "COMPETENCIA, RESPONSAVEIS, '88', 'N-88', 1, 2 from KIVOATIVIDADEOCORRENCIAS where ID=%2")
           .arg(chamado)
           .arg(movimentada));
  const QString antes = Foto();
  int perguntas = 0;
  const bool moveu = AbrirLote(*shell, {movimentada, automatica, chamado}, [&](QWidget* j) {
    auto* acao = Controle<QComboBox>(j, "pAcao");
    ASSERT_NE(acao, nullptr);
    const int concluir = acao->findText(QStringLiteral("Concluir Atividade(s)"));
    ASSERT_GE(concluir, 0);
    acao->setCurrentIndex(concluir);
    auto* status = Controle<QComboBox>(j, "pManutencaoStatus");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isEnabled());
    // a forced status belongs to finishing only: another action disables it and puts it back to "Padrão"
    status->setCurrentIndex(status->findText(QStringLiteral("Concluído Fora do Prazo")));
    acao->setCurrentIndex(acao->findText(QStringLiteral("Reabrir Atividade(s)")));
    EXPECT_FALSE(status->isEnabled());
    EXPECT_EQ(status->currentText(), QStringLiteral("Padrão"));
    acao->setCurrentIndex(concluir);
    EXPECT_TRUE(status->isEnabled());

    shell->Dialogos().ResponderBotao(QStringLiteral("Não"));
    ASSERT_TRUE(TnShellTeste::Clicar(j, "OK"));
    ++perguntas;
    EXPECT_TRUE(j->isVisible());
    EXPECT_EQ(Foto(), antes);

    shell->Dialogos().ResponderBotao(QStringLiteral("Sim"));
    ASSERT_TRUE(TnShellTeste::Clicar(j, "OK"));
    ++perguntas;
  });
  EXPECT_EQ(perguntas, 2);
  EXPECT_TRUE(moveu) << Textos(shell->Dialogos().Mensagens()).toStdString();
  const auto& registros = shell->Dialogos().Registros();
  ASSERT_GE(registros.size(), 2u);
  EXPECT_EQ(registros.at(registros.size() - 2).Texto, registros.back().Texto);
  EXPECT_EQ(registros.back().Botoes, (QStringList{"Sim", "Não"}));
  EXPECT_TRUE(registros.back().Texto.contains(QStringLiteral("baixadas automaticaticamente")))
      << registros.back().Texto.toStdString();
  EXPECT_TRUE(Finalizada(movimentada));
  EXPECT_TRUE(Finalizada(automatica));
  EXPECT_FALSE(Finalizada(chamado));
  EXPECT_EQ(Historicos(chamado), 0);
}

// From its menu the single dialog asks for the occurrence's code first: cancelled, nothing opens; a code that is not
// one is refused; an occurrence's code opens the dialog over it.
TEST(KivMovimentacaoNoPrograma, PeloMenuPedeOCodigoDaOcorrencia) {
  auto shell = Iniciar();
  const QString antes = Foto();
  const QString menu = QStringLiteral("Movimentos/Movimentar Ocorrências");
  shell->Dialogos().CancelarEntrada();
  EXPECT_EQ(shell->AcionarMenu(menu), nullptr);
  EXPECT_EQ(shell->Dialogos().Registros().back().Tipo, TnTipoDialogo::InputQuery);
  EXPECT_EQ(shell->Dialogos().Registros().back().Texto, QStringLiteral("Código da ocorrência:"));
  for (const auto& [texto, mensagem] :
       {std::pair<QString, QString>{QStringLiteral("abc"),
                                    QStringLiteral("Código de ocorrência inválido: \"abc\". Informe o número da ocorrência.")},
        {QStringLiteral("999999"), QStringLiteral("Ocorrência 999999 não encontrada.")}}) {
    shell->Dialogos().ResponderTexto(texto);
    EXPECT_EQ(shell->AcionarMenu(menu), nullptr);
    EXPECT_EQ(shell->Dialogos().Mensagens().value(shell->Dialogos().Mensagens().size() - 1), mensagem);
  }
  shell->Dialogos().ResponderTexto(QString::number(Movimentada()));
  QWidget* janela = shell->AcionarMenu(menu);
  ASSERT_NE(janela, nullptr);
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Movimentar Ocorrências"));
  EXPECT_TRUE(TextoLabel(janela, "liValorTitulo").startsWith(QStringLiteral("Ocorrência: #%1").arg(Movimentada())));
  TnShellTeste::Fechar(janela);
  EXPECT_TRUE(TnShellTeste::Aguardar([&] { return shell->JanelasAbertas().isEmpty(); }));
  EXPECT_EQ(Foto(), antes);
  EXPECT_EQ(Nutilform::QuantidadeDMVivos(), 0);
}

// From its menu the batch dialog asks for the occurrences' codes first: cancelled, nothing opens; a text that is no
// list of codes, codes of no occurrence, and (for João) an occurrence outside his reach are refused, naming them, and
// leave no instance behind; a list of his open occurrences opens the dialog over them, and OK finishes them.
TEST(KivMovimentacaoNoPrograma, PeloMenuPedeOsCodigosDasOcorrencias) {
  auto shell = Iniciar(QStringLiteral("JOAO"));
  const QString antes = Foto();
  const QString menu = QStringLiteral("Utilitários/Movimentar ocorrências em lote");
  ASSERT_TRUE(shell->CaminhosMenu().contains(menu)) << Textos(shell->CaminhosMenu()).toStdString();
  shell->Dialogos().CancelarEntrada();
  EXPECT_EQ(shell->AcionarMenu(menu), nullptr);
  EXPECT_EQ(shell->Dialogos().Registros().back().Tipo, TnTipoDialogo::InputQuery);
  EXPECT_EQ(shell->Dialogos().Registros().back().Texto, QStringLiteral("Códigos das ocorrências (ex.: 7;9;12..15):"));

  const auto deJoao = [](const char* ACondicao) {
    return Coluna(QStringLiteral("select o.ID from KIVOATIVIDADEOCORRENCIAS o where o.DATAFINALIZACAO is null and %1 "
                                 "exists (select 1 from KIVOOCORRENCIARESP r where r.OCORRENCIAID = o.ID and "
                                 "r.CODIGOUSUARIO = 2) and exists (select 1 from KIVOOCORRENCIARESP r where "
                                 "r.OCORRENCIAID = o.ID) and o.IDCHAMADO is null and not exists (select 1 from "
                                 "KIVOOCORRENCIAPESQUISA p where p.CODKATIVIDADEOCORRENCIA = o.ID) order by o.ID")
                      .arg(QString::fromLatin1(ACondicao)));
  };
  const QList<qint64> dele = deJoao("");
  const QList<qint64> deOutros = deJoao("not");
  ASSERT_GE(dele.size(), 2);
  ASSERT_FALSE(deOutros.isEmpty());
  for (const auto& [texto, mensagem] :
       {std::pair<QString, QString>{QStringLiteral("abc"), QStringLiteral("Códigos de ocorrência inválidos: \"abc\".")},
        {QStringLiteral("999998; 999999"), QStringLiteral("Ocorrências não encontradas: 999998, 999999.")},
        {QStringLiteral("%1;999999").arg(dele[0]), QStringLiteral("Ocorrência 999999 não encontrada.")},
        // outside what the agenda shows him
        {QStringLiteral("%1;%2").arg(dele[0]).arg(deOutros[0]),
         QStringLiteral("Você não tem acesso à ocorrência %1.").arg(deOutros[0])}}) {
    SCOPED_TRACE(texto.toStdString());
    shell->Dialogos().ResponderTexto(texto);
    EXPECT_EQ(shell->AcionarMenu(menu), nullptr);
    ASSERT_FALSE(shell->Dialogos().Mensagens().isEmpty());
    EXPECT_TRUE(shell->Dialogos().Mensagens().back().startsWith(mensagem))
        << shell->Dialogos().Mensagens().back().toStdString();
  }
  EXPECT_EQ(Foto(), antes);
  EXPECT_EQ(Nutilform::QuantidadeDMVivos(), 0);

  shell->Dialogos().ResponderTexto(QStringLiteral("%1; %2").arg(dele[0]).arg(dele[1]));
  QWidget* janela = shell->AcionarMenu(menu);
  ASSERT_NE(janela, nullptr);
  EXPECT_EQ(janela->windowTitle(), kTituloLote);
  auto* acao = qobject_cast<QComboBox*>(TnShellTeste::Campo(janela, "pAcao"));
  ASSERT_NE(acao, nullptr);
  acao->setCurrentIndex(acao->findText(QStringLiteral("Concluir Atividade(s)")));
  ASSERT_TRUE(TnShellTeste::Clicar(janela, "OK"));
  EXPECT_TRUE(Finalizada(dele[0])) << Textos(shell->Dialogos().Mensagens()).toStdString();
  EXPECT_TRUE(Finalizada(dele[1]));
  EXPECT_FALSE(Finalizada(deOutros[0]));
  EXPECT_TRUE(TnShellTeste::Aguardar([&] { return shell->JanelasAbertas().isEmpty(); }));
}

// The README's pictures, on request (KIV_SCREENSHOT_DIR), under xvfb-run (scripts/capturas.sh).
TEST(KivMovimentacaoNoPrograma, CapturasDoReadme) {
  const QString pasta = qEnvironmentVariable("KIV_SCREENSHOT_DIR");
  if (pasta.isEmpty()) GTEST_SKIP() << "KIV_SCREENSHOT_DIR not set";
  ASSERT_TRUE(QDir().mkpath(pasta));
  const auto capturar = [&](QWidget* AJanela, int AAba, const char* AArquivo) {
    if (auto* form = qobject_cast<TnFrmPowerParam*>(AJanela); form && form->Abas() && AAba >= 0)
      form->Abas()->setCurrentIndex(AAba);
    TnShellTeste::Aguardar([] { return false; }, 300);
    EXPECT_TRUE(AJanela->grab().save(QDir(pasta).filePath(QString::fromLatin1(AArquivo))));
  };
  {
    auto shell = Iniciar();
    AbrirMovimentar(*shell, Movimentada(), [&](QWidget* j) {
      capturar(j, 0, "movimentar-ocorrencia.png");
      capturar(j, 1, "movimentar-ocorrencia-historico.png");
    });
    AbrirLote(*shell, {Movimentada(), BaixaAutomatica()}, [&](QWidget* j) { capturar(j, -1, "movimentar-lote.png"); });
  }
  // João, without write-off option 2: the banner too
  auto joao = Iniciar(QStringLiteral("JOAO"));
  AbrirMovimentar(*joao, BaixaAutomatica(), [&](QWidget* j) { capturar(j, 2, "movimentar-ocorrencia-baixas.png"); });
}
