// The attachment list behind the movement dialogs, driven through a small recording view and the scripted dialog
// service, on SQLite and PostgreSQL (new records take the logged user from the connection): order numbers given in
// the order records are prepared or picked and never reused, the removal and its undo on stored and new files, the
// activity's files never removable, the same path picked twice, a file of 0 bytes, and saving a copy of a new, a
// stored and a portal file.
#include "app/Ndialogs_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/nConfiguracoes_U.h"
#include "db/nDMConexao_U.h"
#include "nFixturesModulo.h"
#include "nServidorHttpTeste.h"
#include "nTesteBanco.h"
#include "occurrences/nKivGerenciadorArquivos_U.h"
#include "occurrences/nKivSincUtils_U.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

using namespace Nfixtures;

const QDateTime kAgora(QDate(2026, 3, 10), QTime(10, 15, 30));

// What the dialog would show: one row per order number.
struct TnLinha {
  QString Nome;
  QString Descricao;
  bool Novo = false;
  bool Removido = false;
  bool PermitirRemover = false;
};

class TnVistaArquivos : public InKivArquivosView {
public:
  void AddArquivoNaLista(const TnKivArquivo& AArq, bool AEhNovo) override {
    Linhas[AArq.Ordem] = {AArq.Nome, AArq.Descricao, AEhNovo, false, AArq.PermitirRemover};
    Selecionada = AArq.Ordem;  // as a grid stands on the row appended
  }
  void RemoverArquivoPorOrdem(int AOrdem) override {
    Linhas.remove(AOrdem);
    Selecionada = Linhas.isEmpty() ? -1 : Linhas.firstKey();
  }
  void AtualizarArquivo(const TnKivArquivo& AArquivo) override {
    if (!Linhas.contains(AArquivo.Ordem)) return;
    TnLinha& l = Linhas[AArquivo.Ordem];
    l.Removido = AArquivo.Remover;
    l.Descricao = AArquivo.Descricao;
    l.PermitirRemover = AArquivo.PermitirRemover;
  }
  int GetObjectArquivoSelecionado() override { return Selecionada; }

  QMap<int, TnLinha> Linhas;
  int Selecionada = -1;
};

std::unique_ptr<TnKivArquivo> Guardado(qint64 AId, const QString& ANome, const QString& AIdChamado = {},
                                       const QString& AIdPortal = {}) {
  auto a = std::make_unique<TnKivArquivo>();
  a->Id = AId;
  a->Nome = ANome;
  a->Tamanho = QStringLiteral("3 bytes");
  a->Data = QDateTime(QDate(2026, 3, 5), QTime(14, 30));
  a->Usuario = std::make_unique<TnKivUsuario>();
  a->Usuario->CodigoUsuario = 5;
  a->Usuario->NomeUsuario = QStringLiteral("eva");
  a->IdChamado = AIdChamado;
  a->IdAarquivoVexta = AIdPortal;
  return a;
}

class KivGerenciadorArquivos : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::FixarRelogio(kAgora);
    TnConfiguracaoUsuario u;
    u.Codigo = 1;
    u.NomeUsuario = QStringLiteral("ana");
    FUsuario = std::make_unique<TnUsuarioLogadoEscopo>(u);
    nDMConexao().SetCodigoUsuarioLogado(1);
  }
  void TearDown() override {
    FUsuario.reset();
    Nutil::DestruirUtilitario<TnKivSincUtils>();
    TnTesteBanco::TearDown();
  }

  QString Local(const QString& ANome, const QByteArray& AConteudo = "conteudo") const {
    const QString caminho = FDir->path() + u'/' + ANome;
    GravarArquivo(caminho, AConteudo);
    return caminho;
  }

  // Two stored files of the activity and of the occurrence (one of them a ticket's, never sent to the portal).
  void CarregarGuardados() {
    TnKivArquivoList atividade;
    atividade.push_back(Guardado(11, QStringLiteral("modelo.pdf")));
    TnKivArquivoList ocorrencia;
    ocorrencia.push_back(Guardado(21, QStringLiteral("guia.pdf")));
    ocorrencia.push_back(Guardado(22, QStringLiteral("recibo.pdf"), QStringLiteral("T-1")));
    FGer.AddArquivosNaLista(FGer.GetArquivos(atividade, false));
    FGer.AddArquivosNaLista(FGer.GetArquivos(ocorrencia, true));
  }

  void Selecionar(int AOrdem) { FVista.Selecionada = AOrdem; }

  TnVistaArquivos FVista;
  TnKivGerenciadorArquivos FGer{FVista};
  Ndialogs::TnDialogosRoteirizadosEscopo FRoteiro;
  std::unique_ptr<TnUsuarioLogadoEscopo> FUsuario;
};

}  // namespace

// Stored files first, then picks; a dropped new file leaves a gap that no later record fills.
TEST_P(KivGerenciadorArquivos, NumeracaoRemocaoEDesfazer) {
  CarregarGuardados();
  ASSERT_EQ(FVista.Linhas.keys(), (QList<int>{1, 2, 3}));
  EXPECT_EQ(FVista.Linhas[1].Descricao, QStringLiteral("eva, 05/03/2026 14:30"));
  EXPECT_FALSE(FVista.Linhas[1].PermitirRemover);  // the activity's
  EXPECT_TRUE(FVista.Linhas[2].PermitirRemover);
  EXPECT_EQ(FVista.Linhas[3].Descricao, QStringLiteral("[PRIVADO], eva, 05/03/2026 14:30"));

  const QString a = Local("a.txt"), b = Local("b.txt"), c = Local("c.txt"), d = Local("d.txt");
  FRoteiro->ResponderArquivos({a, b, c});
  FGer.NotifAddArquivo();
  ASSERT_EQ(FVista.Linhas.keys(), (QList<int>{1, 2, 3, 4, 5, 6}));
  for (int n : {4, 5, 6}) {
    EXPECT_TRUE(FVista.Linhas[n].Novo);
    EXPECT_EQ(FVista.Linhas[n].Descricao, QStringLiteral("Arquivo Novo"));
  }
  const TnKivArquivo* novo = FGer.GetArquivoPorOrdem(5);
  ASSERT_NE(novo, nullptr);
  EXPECT_EQ(novo->Nome, QStringLiteral("b.txt"));
  EXPECT_EQ(novo->Usuario->CodigoUsuario, 1);
  EXPECT_EQ(novo->Data, kAgora);

  // A new file removed again is neither shown nor sent.
  Selecionar(5);
  FRoteiro->ResponderBotao(QStringLiteral("Sim"));
  FGer.RemoverArquivoSelecionado();
  EXPECT_FALSE(FVista.Linhas.contains(5));
  EXPECT_EQ(FGer.GetArquivoPorOrdem(5), nullptr);

  FRoteiro->ResponderArquivos({d});
  FGer.NotifAddArquivo();
  EXPECT_TRUE(FVista.Linhas.contains(7));
  EXPECT_EQ(FGer.OrdemArquivoAtual(), 7);

  // A stored file marked for removal, then restored: its author, date and time come back.
  Selecionar(2);
  FRoteiro->ResponderBotao(QStringLiteral("Sim"));
  FGer.RemoverArquivoSelecionado();
  EXPECT_TRUE(FVista.Linhas[2].Removido);
  EXPECT_FALSE(FVista.Linhas[2].PermitirRemover);
  EXPECT_EQ(FVista.Linhas[2].Descricao, QStringLiteral("Marcado para remoção"));
  EXPECT_EQ(FGer.GetIdsArquivosRemovidos(), (QList<qint64>{21}));
  FGer.NotifReverterExclusaoArquivo();
  EXPECT_FALSE(FVista.Linhas[2].Removido);
  EXPECT_TRUE(FVista.Linhas[2].PermitirRemover);
  EXPECT_EQ(FVista.Linhas[2].Descricao, QStringLiteral("eva, 05/03/2026 14:30"));
  EXPECT_TRUE(FGer.GetIdsArquivosRemovidos().isEmpty());

  EXPECT_EQ(FGer.GetPathsArquivosNovos(), (QStringList{a, c, d}));
}

// The activity's files: confirmed or not, never removed; undo leaves them as they are (not removable).
TEST_P(KivGerenciadorArquivos, ArquivoDaAtividadeNuncaRemovivel) {
  CarregarGuardados();
  const int antes = int(FRoteiro->Registros().size());
  Selecionar(1);
  FRoteiro->ResponderBotao(QStringLiteral("Sim"));
  FGer.RemoverArquivoSelecionado();
  FGer.NotifReverterExclusaoArquivo();
  const TnKivArquivo* a = FGer.GetArquivoPorOrdem(1);
  EXPECT_FALSE(a->Remover);
  EXPECT_FALSE(a->PermitirRemover);
  EXPECT_FALSE(FVista.Linhas[1].PermitirRemover);
  EXPECT_EQ(int(FRoteiro->Registros().size()), antes + 1);  // the confirmation only
  FRoteiro->ResponderBotao(QStringLiteral("Sim"));
  FGer.RemoverArquivoSelecionado();
  EXPECT_TRUE(FGer.GetIdsArquivosRemovidos().isEmpty());

  // Undo on a stored file that was never marked changes nothing either.
  Selecionar(2);
  FGer.NotifReverterExclusaoArquivo();
  EXPECT_EQ(FVista.Linhas[2].Descricao, QStringLiteral("eva, 05/03/2026 14:30"));
}

TEST_P(KivGerenciadorArquivos, RemocaoSemSelecaoOuRecusadaNaoMudaNada) {
  CarregarGuardados();
  Selecionar(-1);
  FGer.RemoverArquivoSelecionado();
  ASSERT_EQ(FRoteiro->Mensagens(), (QStringList{"Selecione um arquivo para exclusão."}));

  Selecionar(2);
  FRoteiro->ResponderBotao(QStringLiteral("Não"));
  FGer.RemoverArquivoSelecionado();
  ASSERT_EQ(FRoteiro->Registros().size(), 2u);
  const TnDialogoRegistrado& confirmacao = FRoteiro->Registros().back();
  EXPECT_EQ(confirmacao.Texto, QStringLiteral("Tem certeza que deseja remover o arquivo?"));
  EXPECT_EQ(confirmacao.Botoes, (QStringList{"Sim", "Não"}));
  EXPECT_EQ(confirmacao.Padrao, 0);
  EXPECT_FALSE(FGer.GetArquivoPorOrdem(2)->Remover);
  EXPECT_FALSE(FVista.Linhas[2].Removido);
}

// The same path adds nothing, in one pick or in the next; a path in another case is another file. A file of 0 bytes
// stops the pick: the files before it stay, those after it are not taken.
TEST_P(KivGerenciadorArquivos, MesmoCaminhoEArquivoVazio) {
  const QString a = Local("a.txt"), maiusculo = Local("A.txt"), b = Local("b.txt"), vazio = Local("vazio.txt", {});
  FRoteiro->ResponderArquivos({a, a});
  FGer.NotifAddArquivo();
  FRoteiro->ResponderArquivos({a, maiusculo});
  FGer.NotifAddArquivo();
  EXPECT_EQ(FGer.GetPathsArquivosNovos(), (QStringList{a, maiusculo}));
  EXPECT_EQ(FGer.GetArquivoSelecionado(maiusculo)->Nome, QStringLiteral("A.txt"));
  EXPECT_EQ(FGer.GetArquivoSelecionado(a)->Nome, QStringLiteral("a.txt"));

  FRoteiro->ResponderArquivos({b, vazio, Local("c.txt")});
  EXPECT_EQ(Erro([&] { FGer.NotifAddArquivo(); }),
            QStringLiteral("Erro, não é possivel adicionado arquivo com tamanho de 0 bits"));
  EXPECT_EQ(FGer.GetPathsArquivosNovos(), (QStringList{a, maiusculo, b}));
  EXPECT_EQ(FVista.Linhas.size(), 3);

  // Picking again after the new file was removed adds it back, with a new number.
  FVista.Selecionada = FGer.GetArquivoSelecionado(b)->Ordem;
  FRoteiro->ResponderBotao(QStringLiteral("Sim"));
  FGer.RemoverArquivoSelecionado();
  FRoteiro->ResponderArquivos({b});
  FGer.NotifAddArquivo();
  EXPECT_EQ(FGer.GetArquivoSelecionado(b)->Ordem, 4);
}

// The attachments' maximum is said when the file is picked: a file of exactly the maximum joins the list, one byte
// more stops the pick with its name, its size and the maximum (the files picked before it stay).
TEST_P(KivGerenciadorArquivos, TamanhoMaximoDitoAoEscolher) {
  TnConfiguracoes cfg = TnConfiguracoes::Carregar();
  cfg.AnexoTamanhoMaximoMB = 1;
  cfg.Salvar();
  const QString noLimite = Local("no-limite.pdf", QByteArray(1024 * 1024, 'x'));
  const QString acima = Local("acima.pdf", QByteArray(1024 * 1024 + 1, 'x'));
  FRoteiro->ResponderArquivos({noLimite, acima, Local("depois.txt")});
  EXPECT_EQ(Erro([&] { FGer.NotifAddArquivo(); }),
            QStringLiteral("O arquivo \"acima.pdf\" tem 1 MB (1.048.577 bytes), mais que o tamanho máximo permitido para "
                           "anexos: 1 MB (1.048.576 bytes)."));
  EXPECT_EQ(FGer.GetPathsArquivosNovos(), QStringList{noLimite});
}

// A copy is saved where the user says: a new file from its path, a stored one from the database, a portal file from
// the portal even when a stored copy exists; nothing without a selection.
TEST_P(KivGerenciadorArquivos, SalvarCopia) {
  TnServidorHttpTeste servidor;
  servidor.Definir("/api/pegararquivo", {200, "do portal", "application/octet-stream"});
  DefinirPortal(servidor.Url(QStringLiteral("/api")), QStringLiteral("chave"));
  Exec(QStringLiteral("insert into KIVOARQUIVOS (ID, NOME, CONTEUDO, TAMANHO, DATA, USUARIOID) values (21, 'guia.pdf', "
                      "%1, '5 bytes', %2, 5)")
           .arg(Literal(QByteArray("banco")), Literal(kAgora)));

  TnKivArquivoList ocorrencia;
  ocorrencia.push_back(Guardado(21, QStringLiteral("guia.pdf")));
  ocorrencia.push_back(Guardado(21, QStringLiteral("guia.pdf"), QStringLiteral("T-1"), QStringLiteral("9")));
  FGer.AddArquivosNaLista(FGer.GetArquivos(ocorrencia, true));
  FRoteiro->ResponderArquivos({Local("novo.txt", "local")});
  FGer.NotifAddArquivo();

  struct TnCaso {
    int Ordem;
    QByteArray Esperado;
  };
  for (const TnCaso& c : {TnCaso{1, "banco"}, TnCaso{2, "do portal"}, TnCaso{3, "local"}}) {
    SCOPED_TRACE(c.Ordem);
    const QString destino = FDir->path() + QStringLiteral("/salvo%1.bin").arg(c.Ordem);
    Selecionar(c.Ordem);
    FRoteiro->ResponderArquivo(destino);
    FGer.NotifSalvarArquivo();
    EXPECT_EQ(LerArquivo(destino), c.Esperado);
  }
  EXPECT_EQ(servidor.Caminhos(), (QList<QByteArray>{"/api/pegararquivo"}));

  const int dialogos = int(FRoteiro->Registros().size());
  Selecionar(-1);
  FGer.NotifSalvarArquivo();
  EXPECT_EQ(int(FRoteiro->Registros().size()), dialogos);
}

KIV_TESTE_BANCO(KivGerenciadorArquivos);
