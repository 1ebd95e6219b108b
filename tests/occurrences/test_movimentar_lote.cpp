// "Movimentar ocorrências em lote" without a window: its registration and menu action; the rights table as cases
// (forcing a status takes bit 5, which the all-rights flag does not grant); then, on the sample office on SQLite and
// PostgreSQL: the action and the forced status, the movable ids looked up 100 at a time, both texts of the
// confirmation, a batch over three occurrences one of them a ticket ("Não" moves nothing, "Sim" moves the rest), the
// batch with nothing left to move (no transaction, no purge, no success), the automatic write-off restriction, the
// legal due date of sporadic occurrences only, and occurrences removed meanwhile.
#include "model/nKivPkPb_U.h"
#include "nFixturesMovimentacao.h"

#include <algorithm>

namespace {

using namespace Nfixtures;
using namespace NkivMovimentarOcorrenciasLote;
using TnDP = TnKivDPMovimentarOcorrenciasLote;
using TnVm = TnKivMovimentarOcorrenciasLoteViewModel;

const QString kMsgVexta = QStringLiteral(
    "Atenção: algumas ocorrências selecionadas são referentes a chamados do Vexta ou com baixa automática e não podem "
    "ser movimentadas em lote.\r\nAs mesmas serão ignoradas.\r\nDeseja continuar? ");
const QString kMsgMensageria = QStringLiteral(
    "Atenção: as ações não poderão ser aplicadas em algumas das ocorrências selecionadas. Razões possíveis: \r\n- são "
    "referentes a chamados do Vexta. \r\n- estão configuradas para serem baixadas automaticaticamente e você não tem "
    "permissão para mudar o status delas. \r\n\r\nDeseja continuar?");

QStringList Opcoes(const TnParam& AParam) {
  QStringList r;
  for (const TnOpcaoParametro& o : AParam.Opcoes()) r << o.Caption + u'=' + o.Valor;
  return r;
}

// The movable ids, with every look-up recorded; optionally every id counts as movable.
class TnLoteEspiao : public TnVm {
public:
  using TnVm::TnVm;
  QList<qint64> ConsultarIdsValidos(const QList<qint64>& ALote, bool ARestringir) override {
    Lotes << int(ALote.size());
    return TodosValidos ? ALote : TnVm::ConsultarIdsValidos(ALote, ARestringir);
  }
  QList<int> Lotes;
  bool TodosValidos = false;
};

class KivMovimentarLote : public TnEscritorioExemploTeste {
protected:
  void SetUp() override {
    TnEscritorioExemploTeste::SetUp();
    FRegular = OcorrenciaDireta("FGTS - Recolhimento", 1, QDate(2026, 3, 6));
    FChamado = OcorrenciaDireta("FGTS - Recolhimento", 2, QDate(2026, 3, 6), QStringLiteral("T-9"), 2,
                                QStringLiteral("1"));
  }

  // A view model of its own over a dialog that is not set up: what it asks of the database can be watched.
  struct TnEspiao {
    std::unique_ptr<TnDP> Dp;
    std::unique_ptr<TnLoteEspiao> Vm;
  };
  static TnEspiao Espiao(const QList<qint64>& AIds) {
    TnEspiao e;
    e.Dp = Nutilform::CriarDMNovoComo<TnDP>(QStringLiteral("TnKivDPMovimentarOcorrenciasLote"));
    e.Vm = std::make_unique<TnLoteEspiao>(*e.Dp);
    e.Vm->SetViewPadrao(std::make_shared<TnKivViewPadraoPowerParam>(*e.Dp));
    e.Vm->SetDados(AIds);
    e.Vm->Iniciar();
    return e;
  }

  static QDateTime Finalizacao(qint64 AId) {
    return Nutildb::ExecutarSQL(QStringLiteral("select DATAFINALIZACAO from KIVOATIVIDADEOCORRENCIAS where ID=%1").arg(AId))
        ->Fields(0)
        .AsDateTime();
  }
  static QDate Legal(qint64 AId) {
    return Nutildb::ExecutarSQL(
               QStringLiteral("select DATAVENCIMENTOLEGAL from KIVOATIVIDADEOCORRENCIAS where ID=%1").arg(AId))
        ->Fields(0)
        .AsDate();
  }
  static QList<qint64> Historicos(qint64 AId) {
    return Coluna(
        QStringLiteral("select MOVIMENTACAOTIPO from KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID=%1 order by ID")
            .arg(AId));
  }

  qint64 FRegular = 0;
  qint64 FChamado = 0;
};

}  // namespace

TEST(KivMovimentarLoteDialogo, RegistroParametrosEAcao) {
  EXPECT_TRUE(NkivPkPb::ClassesDaBiblioteca().Nomes().contains(QStringLiteral("TnKivDPMovimentarOcorrenciasLote")));
  // the rows of menu actions the library hands over when it loads
  const Nutilform::TnAcoesClassesEscopo acoes(NkivPkPb::ClassesDaBiblioteca().Acoes());
  Nutilform::TnRegistroClassesEscopo registro(
      {Nutilform::DefinirClasse<TnDP>(QStringLiteral("TnKivDPMovimentarOcorrenciasLote"))});
  for (const auto& [modulos, comAcao] : {std::pair{TnPerModulos{ModuloKiv}, true}, {TnPerModulos{0}, true},
                                         {TnPerModulos{5, 14}, false}}) {
    TnActionList lista;
    Nutilform::GerarActions(lista, {}, modulos);
    const TnAction* a = lista.FindAction(QStringLiteral("actTnKivDPMovimentarOcorrenciasLote"));
    ASSERT_EQ(a != nullptr, comAcao);
    if (!a) continue;
    EXPECT_EQ(a->Category, QStringLiteral("01 Utilitários"));
    EXPECT_EQ(a->Caption, QStringLiteral("Movimentar ocorrências em lote"));
    EXPECT_EQ(a->Ordem, 1000);
    EXPECT_EQ(a->ImageIndex, 173);
    EXPECT_FALSE(a->GetControlaDireito());
  }
  const auto dp = Nutilform::CriarDMNovoComo<TnDP>(QStringLiteral("TnKivDPMovimentarOcorrenciasLote"));
  EXPECT_EQ(dp->Caption(), QStringLiteral("Movimentar ocorrências em lote"));
  QStringList nomes;
  for (const auto& p : dp->Params()) nomes << p->Nome() + u':' + p->Caption();
  EXPECT_EQ(nomes, (QStringList{"pAcao:Ação", "pManutencaoStatus:Manutenção Status", "pResponsaveis:Responsáveis",
                                "pDataVenctoLegal:Data Vencimento Legal", "pDataVenctoInterno:Data Vencimento Interno",
                                "pNotas:Notas"}));
  EXPECT_TRUE(dp->Param(pAcao).Obrigatorio() && dp->Param(pManutencaoStatus).Obrigatorio());
}

TEST(KivMovimentarLoteDialogo, TabelaDeDireitos) {
  struct TnCaso {
    const char* Nome;
    bool Todos;
    quint16 Bits;
    const char* Acoes;
    bool Acao, Manutencao, Notas, Legal, Interno, Responsaveis;
  };
  const TnCaso casos[] = {
      // The all-rights flag gives the actions and the responsible users; bits 2, 5, 14 and 15 come one by one.
      {"todos", true, 0, "Nenhuma=2;Concluir Atividade(s)=0;Reabrir Atividade(s)=1", true, false, false, false, false,
       true},
      {"todos e bit 5", true, Bit(5), "Nenhuma=2;Concluir Atividade(s)=0;Reabrir Atividade(s)=1", true, true, false,
       false, false, true},
      {"todos e 2 14 15", true, Bit(2) | Bit(14) | Bit(15), "Nenhuma=2;Concluir Atividade(s)=0;Reabrir Atividade(s)=1",
       true, false, true, true, true, true},
      {"9 e 11", false, Bit(9) | Bit(11), "Nenhuma=2;Concluir Atividade(s)=0;Reabrir Atividade(s)=1", true, false,
       false, false, false, false},
      {"9", false, Bit(9), "Nenhuma=2;Concluir Atividade(s)=0;", true, false, false, false, false, false},
      {"11 e 5", false, Bit(11) | Bit(5), "Nenhuma=2;Reabrir Atividade(s)=1;", true, true, false, false, false, false},
      // Without an action there is nothing to force a status on.
      {"5 sozinho", false, Bit(5), "Nenhuma=2", false, false, false, false, false, false},
      {"8", false, Bit(8), "Nenhuma=2", false, false, false, false, false, true},
      {"nada", false, 0, "Nenhuma=2", false, false, false, false, false, false},
  };
  for (const TnCaso& c : casos) {
    SCOPED_TRACE(c.Nome);
    const TnKivDireitosLote d = TnKivDireitosLote::Calcular(UsuarioExemplo(2, c.Todos, c.Bits));
    EXPECT_EQ(d.OpcoesAcao, QString::fromUtf8(c.Acoes));
    EXPECT_EQ(d.AcaoVisivel, c.Acao);
    EXPECT_EQ(d.ManutencaoStatusVisivel, c.Manutencao);
    EXPECT_EQ(d.NotasVisivel, c.Notas);
    EXPECT_EQ(d.VenctoLegalVisivel, c.Legal);
    EXPECT_EQ(d.VenctoInternoVisivel, c.Interno);
    EXPECT_EQ(d.PodeAlterarResponsaveis, c.Responsaveis);
  }
}

// "pManutencaoStatus" only for finishing, back to "Padrão" at every change of action; without bit 5 it is hidden and
// the request carries 0 whatever it holds.
TEST_P(KivMovimentarLote, AcaoEManutencaoStatus) {
  Logar(UsuarioExemplo(1, true, Bit(2) | Bit(5)));
  auto dp = AbrirLote({FMovimentada});
  TnParam& acao = dp->Param(pAcao);
  TnParam& manutencao = dp->Param(pManutencaoStatus);
  EXPECT_EQ(Opcoes(acao), (QStringList{"Nenhuma=2", "Concluir Atividade(s)=0", "Reabrir Atividade(s)=1"}));
  EXPECT_EQ(acao.GetAsString(), QStringLiteral("2"));
  EXPECT_TRUE(acao.Visivel() && manutencao.Visivel());
  EXPECT_FALSE(manutencao.Habilitado());
  EXPECT_EQ(manutencao.GetAsString(), QStringLiteral("0"));
  EXPECT_TRUE(dp->Param(pNotas).Visivel());
  EXPECT_FALSE(dp->Param(pDataVenctoLegal).Visivel() || dp->Param(pDataVenctoInterno).Visivel());
  EXPECT_TRUE(dp->Param(pResponsaveis).Habilitado());
  EXPECT_EQ(Opcoes(dp->Param(pResponsaveis)),
            (QStringList{"Administrador=0", "João Carlos Pereira=2", "Maria Aparecida Fernandes=1"}));
  EXPECT_TRUE(dp->Param(pResponsaveis).GetValoresMarcados().isEmpty());

  acao.SetAsString("0");
  EXPECT_TRUE(manutencao.Habilitado());
  manutencao.SetAsString("2");
  EXPECT_EQ(int(dp->ViewModel()->MontarRequest().ManutencaoStatus), 2);
  EXPECT_EQ(dp->ViewModel()->MontarRequest().MovimentacaoTipo, TnKivMovimentacaoTipo::mtFinalizada);
  acao.SetAsString("1");
  EXPECT_FALSE(manutencao.Habilitado());
  EXPECT_EQ(manutencao.GetAsString(), QStringLiteral("0"));
  acao.SetAsString("0");
  EXPECT_TRUE(manutencao.Habilitado());
  EXPECT_EQ(manutencao.GetAsString(), QStringLiteral("0"));

  // All rights but bit 5: hidden, and a value left in it does not reach the request.
  Logar(UsuarioExemplo(1, true, 0));
  auto semBit5 = AbrirLote({FMovimentada});
  EXPECT_FALSE(semBit5->Param(pManutencaoStatus).Visivel());
  EXPECT_FALSE(semBit5->Param(pNotas).Visivel());
  semBit5->Param(pAcao).SetAsString("0");
  semBit5->Param(pManutencaoStatus).SetAsString("2");
  const TnKivMovOcorrenciasRequest& r = semBit5->ViewModel()->MontarRequest();
  EXPECT_EQ(int(r.ManutencaoStatus), 0);
  EXPECT_FALSE(r.AlterarResponsaveis);
  EXPECT_FALSE(r.AlterarChecklist);
  EXPECT_TRUE(r.DataVenctoLegal.IsNull() && r.DataVenctoInterno.IsNull());

  // No right to act: only "Nenhuma", the action and the status hidden.
  Logar(UsuarioExemplo(2, false, Bit(14) | Bit(15)));
  auto nenhuma = AbrirLote({FMovimentada});
  EXPECT_EQ(Opcoes(nenhuma->Param(pAcao)), (QStringList{"Nenhuma=2"}));
  EXPECT_FALSE(nenhuma->Param(pAcao).Visivel() || nenhuma->Param(pManutencaoStatus).Visivel());
  EXPECT_TRUE(nenhuma->Param(pDataVenctoLegal).Visivel() && nenhuma->Param(pDataVenctoInterno).Visivel());
  EXPECT_FALSE(nenhuma->Param(pResponsaveis).Habilitado());
}

TEST_P(KivMovimentarLote, IdsValidosEmLotesDe100) {
  QList<qint64> ids{FMovimentada, FChamado, FBaixaAutomatica, FRegular};
  for (int i = 1; ids.size() < 250; ++i) ids << FRegular + 1000 + i;  // gone, or never there
  TnEspiao e = Espiao(ids);
  const auto ordenados = [](QList<qint64> l) {
    std::sort(l.begin(), l.end());
    return l;
  };
  e.Dp->Param(pAcao).SetAsString("0");
  // Tickets always out; without the messaging integration the automatic write-off does not count.
  EXPECT_EQ(ordenados(e.Vm->GetIdsOcorrenciasValidas()), ordenados({FMovimentada, FBaixaAutomatica, FRegular}));
  EXPECT_EQ(e.Vm->Lotes, (QList<int>{100, 100, 50}));

  TnPlomUtils::DefinirVerificador([] { return true; });
  Logar(UsuarioExemplo(2, true, kTodosBits, 0x3));
  EXPECT_TRUE(e.Vm->RestringirBaixaAutomatica());
  EXPECT_EQ(ordenados(e.Vm->GetIdsOcorrenciasValidas()), ordenados({FMovimentada, FRegular}));
  e.Dp->Param(pAcao).SetAsString("2");
  EXPECT_FALSE(e.Vm->RestringirBaixaAutomatica());
  e.Dp->Param(pAcao).SetAsString("0");
  Logar(UsuarioExemplo(2, true, kTodosBits, 0x4));
  EXPECT_FALSE(e.Vm->RestringirBaixaAutomatica());
}

TEST_P(KivMovimentarLote, TextosDaConfirmacao) {
  TnEspiao e = Espiao({FMovimentada});
  EXPECT_EQ(e.Vm->MensagemOcorrenciasIgnoradas(), kMsgVexta);
  TnPlomUtils::DefinirVerificador([] { return true; });
  EXPECT_EQ(e.Vm->MensagemOcorrenciasIgnoradas(), kMsgMensageria);
}

// Three occurrences, one of them a ticket: "Não" moves nothing and keeps the dialog; "Sim" moves the other two.
TEST_P(KivMovimentarLote, LoteComChamadoNaoESim) {
  Logar(UsuarioExemplo(1, true, kTodosBits, 0x7));
  auto dp = AbrirLote({FMovimentada, FRegular, FChamado});
  dp->Param(pAcao).SetAsString("0");
  dp->Param(pResponsaveis).SetValoresMarcados({"1"});
  dp->Param(pNotas).SetAsString(QStringLiteral("Lote de março"));

  const QString antes = FotoMovimentacao();
  FRoteiro->ResponderBotao(QStringLiteral("Não"));
  dp->Executar();
  ASSERT_EQ(FRoteiro->Registros().size(), 1u);
  const TnDialogoRegistrado& pergunta = FRoteiro->Registros().front();
  EXPECT_EQ(pergunta.Texto, kMsgVexta);
  EXPECT_EQ(pergunta.TipoMensagem, TnMsgDlgType::mtWarning);
  EXPECT_EQ(pergunta.Botoes, (QStringList{"Sim", "Não"}));
  EXPECT_EQ(FotoMovimentacao(), antes);
  EXPECT_FALSE(dp->FOK());
  EXPECT_FALSE(dp->Fechado());

  FRoteiro->ResponderBotao(QStringLiteral("Sim"));
  dp->Executar();
  EXPECT_EQ(FRoteiro->Mensagens(), (QStringList{kMsgVexta, kMsgVexta}));
  EXPECT_TRUE(dp->FOK());
  EXPECT_TRUE(dp->Fechado());

  EXPECT_EQ(Finalizacao(FMovimentada), kAgoraExemplo);
  EXPECT_EQ(Finalizacao(FRegular), kAgoraExemplo);
  EXPECT_FALSE(Finalizacao(FChamado).isValid());
  EXPECT_EQ(Coluna(QStringLiteral("select STATUS from KIVOATIVIDADEOCORRENCIAS where ID in (%1, %2) order by ID")
                       .arg(FMovimentada)
                       .arg(FRegular)),
            (QList<qint64>{1, 2}));  // due 13/03 on time; due 06/03 late
  EXPECT_EQ(Historicos(FMovimentada), (QList<qint64>{2, 2, 0}));
  EXPECT_EQ(Historicos(FRegular), (QList<qint64>{0}));
  EXPECT_TRUE(Historicos(FChamado).isEmpty());
  EXPECT_EQ(Valor(QStringLiteral("select NOTA from KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID=%1").arg(FRegular))
                .toString(),
            QStringLiteral("Lote de março"));
  EXPECT_EQ(Resp(FMovimentada), (QList<int>{1}));
  EXPECT_EQ(Resp(FRegular), (QList<int>{1}));
  EXPECT_EQ(Resp(FChamado), (QList<int>{2}));
  EXPECT_EQ(Marcados(FMovimentada), (QList<int>{1, 2}));  // the batch never touches the checklist
}

// Nothing to move (opened from the menu, or only tickets left after "Sim"): said so, no success, no transaction and so
// no purge of unreferenced files.
TEST_P(KivMovimentarLote, NadaAMovimentar) {
  Exec(QStringLiteral("insert into KIVOARQUIVOS (ID, NOME, CONTEUDO, TAMANHO, DATA, USUARIOID) values (990001, "
                      "'solto.txt', %1, '5 bytes', %2, 1)")
           .arg(Literal(QByteArray("solto")), Literal(kAgoraExemplo)));
  const QString antes = FotoMovimentacao();

  auto vazio = AbrirLote({});
  vazio->Param(pAcao).SetAsString("0");
  vazio->Executar();
  EXPECT_EQ(FRoteiro->Mensagens(), (QStringList{"Nenhuma ocorrência foi movimentada."}));
  EXPECT_EQ(FRoteiro->Registros().back().TipoMensagem, TnMsgDlgType::mtWarning);
  EXPECT_FALSE(vazio->FOK());

  FRoteiro->Limpar();
  auto chamados = AbrirLote({FChamado});
  chamados->Param(pAcao).SetAsString("0");
  FRoteiro->ResponderBotao(QStringLiteral("Sim"));
  chamados->Executar();
  EXPECT_EQ(FRoteiro->Mensagens(), (QStringList{kMsgVexta, "Nenhuma ocorrência foi movimentada."}));
  EXPECT_FALSE(chamados->FOK());
  EXPECT_EQ(FotoMovimentacao(), antes);
  EXPECT_EQ(nDMConexao().Profundidade(), 0);
}

// With the messaging integration on, a user without write-off option 2 finishing a selection that holds an occurrence
// with a document search is asked, and that occurrence stays out; with "Nenhuma" it is moved with the others.
TEST_P(KivMovimentarLote, BaixaAutomaticaRestringida) {
  TnPlomUtils::DefinirVerificador([] { return true; });
  Logar(UsuarioExemplo(2, true, Bit(2), 0x3));
  auto dp = AbrirLote({FMovimentada, FBaixaAutomatica});
  dp->Param(pAcao).SetAsString("0");
  FRoteiro->ResponderBotao(QStringLiteral("Sim"));
  dp->Executar();
  EXPECT_EQ(FRoteiro->Mensagens(), (QStringList{kMsgMensageria}));
  EXPECT_TRUE(Finalizacao(FMovimentada).isValid());
  EXPECT_FALSE(Finalizacao(FBaixaAutomatica).isValid());

  FRoteiro->Limpar();
  auto nenhuma = AbrirLote({FMovimentada, FBaixaAutomatica});
  nenhuma->Param(pNotas).SetAsString(QStringLiteral("Conferir com o cliente"));
  nenhuma->Executar();
  EXPECT_TRUE(FRoteiro->Mensagens().isEmpty());
  EXPECT_TRUE(nenhuma->FOK());
  EXPECT_EQ(Historicos(FBaixaAutomatica), (QList<qint64>{2}));
  EXPECT_FALSE(Finalizacao(FBaixaAutomatica).isValid());
}

// A new legal due date changes the sporadic occurrences only and says so; a year without holidays is refused first.
TEST_P(KivMovimentarLote, DataLegalSoDasEsporadicas) {
  Logar(UsuarioExemplo(1, true, Bit(14)));
  const QString antes = FotoMovimentacao();
  auto recusado = AbrirLote({FMovimentada, FRegular});
  recusado->Param(pDataVenctoLegal).SetAsString(QStringLiteral("20/03/2029"));
  EXPECT_TRUE(Erro([&] { recusado->Executar(); }).contains(QStringLiteral("não possui os feriados do ano")));
  EXPECT_EQ(FotoMovimentacao(), antes);
  EXPECT_FALSE(recusado->FOK());

  auto dp = AbrirLote({FMovimentada, FRegular});
  dp->Param(pDataVenctoLegal).SetAsString(QStringLiteral("20/03/2026"));
  dp->Executar();
  EXPECT_EQ(FRoteiro->Mensagens(), (QStringList{"Apenas ocorrencias Esporádicas terão a data de vencimento legal alterado."}));
  EXPECT_TRUE(dp->FOK());
  EXPECT_EQ(Legal(FMovimentada), QDate(2026, 3, 20));
  EXPECT_EQ(Legal(FRegular), QDate(2026, 3, 6));
}

// Another desktop moved one of the selected occurrences after the dialog opened: the rest are moved, that one stays as
// the other desktop left it, and the alert names it.
TEST_P(KivMovimentarLote, MovimentadasPorOutroUsuarioFicamDeFora) {
  auto dp = AbrirLote({FMovimentada, FRegular});
  dp->Param(pAcao).SetAsString("0");
  MovimentarPorOutroDesktop({FRegular}, TnKivMovimentacaoTipo::mtNone, QStringLiteral("nota do outro"));
  dp->Executar();
  EXPECT_EQ(FRoteiro->Mensagens(), (QStringList{TnVm::MensagemOcorrenciasAlteradas({FRegular})}));
  EXPECT_TRUE(dp->FOK());
  EXPECT_TRUE(Finalizacao(FMovimentada).isValid());
  EXPECT_FALSE(Finalizacao(FRegular).isValid());
  EXPECT_EQ(Historicos(FRegular), (QList<qint64>{2}));

  EXPECT_EQ(TnVm::MensagemOcorrenciasAlteradas({12}),
            QStringLiteral("Atenção: a ocorrência 12 foi movimentada por outro usuário depois que esta tela foi aberta "
                           "e não foi alterada. Feche e abra a agenda novamente para ver a situação atual."));
  QList<qint64> muitas;
  for (qint64 id = 1; id <= 23; ++id) muitas << id;
  EXPECT_EQ(TnVm::MensagemOcorrenciasAlteradas(muitas),
            QStringLiteral("Atenção: 23 ocorrências foram movimentadas por outro usuário depois que esta tela foi "
                           "aberta e não foram alteradas: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, "
                           "18, 19, 20, e mais 3. Feche e abra a agenda novamente para ver a situação atual."));
}

// Occurrences deleted between the look-up and the movement: the others are moved and the alert says so.
TEST_P(KivMovimentarLote, OcorrenciasJaExcluidas) {
  TnEspiao e = Espiao({FMovimentada, FRegular + 5000});
  e.Vm->TodosValidos = true;
  e.Dp->Param(pAcao).SetAsString("0");
  e.Vm->NotifExecutar();
  EXPECT_EQ(FRoteiro->Mensagens(),
            (QStringList{"Atenção: uma ou mais ocorrências não foram atualizadas pois já foram excluídas"}));
  EXPECT_TRUE(e.Vm->FOK());
  EXPECT_TRUE(Finalizacao(FMovimentada).isValid());
}

KIV_TESTE_BANCO(KivMovimentarLote);
