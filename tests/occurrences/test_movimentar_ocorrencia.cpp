// "Movimentar Ocorrência" without a window, on the sample office, on SQLite and PostgreSQL: the dialog made by class
// name as the tax-calendar window makes it, given the movement data of a sample occurrence and set up; then its
// header, history, checklist, responsible users and attachments; the request its parameters build; finishing with
// checklist, file and note and reopening, read back from the tables; a ticket refused without a responsible user and
// its status options; the automatic write-off lock; the dialog without an occurrence, an occurrence removed
// meanwhile and a refused legal due date; the reports by name.
#include "model/nKivPkPb_U.h"
#include "nFixturesMovimentacao.h"
#include "occurrences/nKivMovimentacaoHistoricos_U.h"
#include "occurrences/nKivMovimentarOcorrenciaHeader_U.h"

#include <utility>
#include <vector>

namespace {

using namespace Nfixtures;
using namespace NkivMovimentarOcorrencia;
using TnDP = TnKivDPMovimentarOcorrencia;

QStringList Opcoes(const TnParam& AParam) {
  QStringList r;
  for (const TnOpcaoParametro& o : AParam.Opcoes()) r << o.Caption + u'=' + o.Valor;
  return r;
}

QStringList Tabela(TnClientDataSet& ACds, const QStringList& ACampos) {
  QStringList r;
  for (ACds.First(); !ACds.Eof(); ACds.Next()) {
    QStringList l;
    for (const QString& c : ACampos) l << ACds.FieldByName(c).AsString();
    r << l.join(u'|');
  }
  return r;
}

class KivMovimentarOcorrencia : public TnEscritorioExemploTeste {};

}  // namespace

TEST(KivMovimentarOcorrenciaDialogo, RegistroParametrosEAcao) {
  EXPECT_TRUE(NkivPkPb::ClassesDaBiblioteca().Nomes().contains(QStringLiteral("TnKivDPMovimentarOcorrencia")));
  // the rows of menu actions the library hands over when it loads
  const Nutilform::TnAcoesClassesEscopo acoes(NkivPkPb::ClassesDaBiblioteca().Acoes());
  Nutilform::TnRegistroClassesEscopo registro({Nutilform::DefinirClasse<TnDP>(QStringLiteral("TnKivDPMovimentarOcorrencia"))});
  for (const auto& [modulos, comAcao] :
       {std::pair{TnPerModulos{ModuloKiv}, true}, {TnPerModulos{12}, true}, {TnPerModulos{5, 10, 11}, false}}) {
    TnActionList lista;
    Nutilform::GerarActions(lista, {}, modulos);
    const TnAction* a = lista.FindAction(QStringLiteral("actTnKivDPMovimentarOcorrencia"));
    ASSERT_EQ(a != nullptr, comAcao);
    if (!a) continue;
    EXPECT_EQ(a->Category, QStringLiteral("01 Movimentos"));
    EXPECT_EQ(a->Caption, QStringLiteral("Movimentar Ocorrências"));
    EXPECT_EQ(a->Ordem, 1000);
    EXPECT_EQ(a->ImageIndex, 173);
    EXPECT_TRUE(a->GetControlaDireito());
  }
  const auto dp = Nutilform::CriarDMNovoComo<TnDP>(QStringLiteral("TnKivDPMovimentarOcorrencia"));
  EXPECT_EQ(dp->Caption(), QStringLiteral("Movimentar Ocorrência"));
  EXPECT_TRUE(dp->PegarEhShowModal());
  QStringList nomes;
  for (const auto& p : dp->Params()) nomes << p->Nome() + u':' + p->Caption();
  EXPECT_EQ(nomes, (QStringList{"pReabrirAtividade:Reabrir Atividade", "pConcluirAtividade:Concluir Atividade",
                                "pStatusAtendimento:Situação do Atendimento", "pComplementoStatus:Complemento Status",
                                "pManutencaoStatus:Manutenção Status", "pResponsaveis:Responsáveis",
                                "pDataVenctoLegal:Data vencimento legal", "pDataVenctoInterno:Data vencimento interno",
                                "pCheckList:Checklist", "pNotaPrivada:Nota Privada", "pNotas:Notas",
                                "pArquivos:Arquivos"}));
  EXPECT_EQ(Opcoes(dp->Param(pManutencaoStatus)),
            (QStringList{"Padrão=0", "Concluído no Prazo=1", "Concluído Fora do Prazo=2"}));
  EXPECT_EQ(dp->Tabs(), (QStringList{"Movimentar", "Histórico"}));
}

// The sample occurrence moved twice: what the dialog shows of it.
TEST_P(KivMovimentarOcorrencia, CabecalhoHistoricoChecklistEArquivos) {
  const TnDialogo d = AbrirDialogo(FMovimentada);
  const TnKivMovimentarOcorrenciaHeader* h = d.Dp->Cabecalho();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->Titulo, QStringLiteral("Ocorrência: #%1 - Admissão de Funcionário").arg(FMovimentada));
  EXPECT_EQ(h->Fluxo.Valor, QStringLiteral("Departamento Pessoal"));
  EXPECT_EQ(h->Colaboradores.Valor, QStringLiteral("Maria Aparecida Fernandes, João Carlos Pereira"));
  const QString empresa = Valor(QStringLiteral("select NOMEESTABCOMPLETO from ESTAB where CODIGOEMPRESA=1 and CODIGOESTAB=1")).toString() +
                          QStringLiteral(" - ") +
                          Valor(QStringLiteral("select APELIDOESTAB from ESTAB where CODIGOEMPRESA=1 and CODIGOESTAB=1")).toString();
  EXPECT_EQ(h->Empresa.Valor, empresa);
  EXPECT_EQ(h->Competencia.Valor, QStringLiteral("03/2026"));
  EXPECT_EQ(h->VencimentoLegal.Valor, QStringLiteral("13/03/2026"));
  EXPECT_EQ(h->VencimentoInterno.Valor, QStringLiteral("12/03/2026"));
  EXPECT_EQ(h->Status.Valor, QStringLiteral("Pendente"));
  EXPECT_TRUE(h->Status.Visivel);  // no ticket number
  EXPECT_EQ(h->DataAbertura.Valor, QStringLiteral("10/03/2026 às 10:15"));
  EXPECT_EQ(h->UsuarioAbertura.Valor, QStringLiteral("MARIA"));
  EXPECT_EQ(h->Informacoes, QStringLiteral("Admissão de Ana Beatriz Souza, auxiliar administrativa."));
  EXPECT_TRUE(h->InformacoesVisivel);
  EXPECT_EQ(h->CaptionInformacoes, QStringLiteral("Mensagem"));  // the empty subject renames it too
  EXPECT_FALSE(h->Assunto.Visivel);
  EXPECT_FALSE(h->StatusAtendimento.Visivel);
  EXPECT_FALSE(h->ConcluidoPor.Visivel);
  EXPECT_FALSE(h->BaixaAutomatica);
  EXPECT_FALSE(h->TempoEstimado.Visivel);

  // History: the newest update first, its items under it.
  TnKivMovimentacaoHistoricos& hist = d.Dp->Historicos();
  ASSERT_EQ(hist.CdsHistorico().RecordCount(), 2);
  hist.CdsHistorico().First();
  EXPECT_EQ(hist.CdsHistorico().FieldByName("DESCRICAO").AsString(), QStringLiteral("1 - MARIA"));
  EXPECT_EQ(Tabela(hist.CdsHistoricoItem(), {"ITEM", "ACAO"}),
            (QStringList{"Itens Marcados no Checklist|Enviar o evento de admissão ao eSocial",
                         "Arquivos incluídos|Ficha de registro - Ana Beatriz Souza.txt", "Nota Privada|Sim",
                         "Nota|[PRIVADO] Evento S-2200 enviado ao eSocial; falta registrar o contrato de trabalho."}));
  hist.CdsHistorico().Next();
  EXPECT_EQ(Tabela(hist.CdsHistoricoItem(), {"ITEM"}),
            (QStringList{"Itens Marcados no Checklist", "Responsáveis incluídos", "Nota Privada", "Nota"}));

  EXPECT_EQ(Opcoes(d.P(pCheckList)), (QStringList{"Receber os documentos do funcionário=1",
                                                  "Enviar o evento de admissão ao eSocial=2",
                                                  "Registrar o contrato de trabalho=3"}));
  EXPECT_EQ(d.P(pCheckList).GetValoresMarcados(), (QStringList{"1", "2"}));
  EXPECT_EQ(Opcoes(d.P(pResponsaveis)), (QStringList{"Administrador=0", "João Carlos Pereira=2",
                                                     "Maria Aparecida Fernandes=1"}));
  EXPECT_EQ(d.P(pResponsaveis).GetValoresMarcados(), (QStringList{"2", "1"}));

  EXPECT_EQ(Tabela(d.Dp->CdsArquivos(), {"Ordem", "Nome", "Descricao", "Novo", "Removido", "PermitirRemover"}),
            (QStringList{"1|Ficha de registro - Ana Beatriz Souza.txt|MARIA, 10/03/2026 10:15|0|0|1"}));
  for (const auto& [botao, habilitado] : {std::pair{TnDP::BotaoAnexar, true}, {TnDP::BotaoRemover, true},
                                         {TnDP::BotaoDesfazer, false}, {TnDP::BotaoSalvar, true}})
    EXPECT_EQ(d.Dp->ToolButton(QString::fromUtf8(botao))->Habilitado(), habilitado) << botao;
  EXPECT_EQ(d.Dp->ToolButton(QString::fromUtf8(TnDP::BotaoRemover))->Atalho(), QStringLiteral("Ctrl+Alt+R"));

  // Maria, with every right: finishing offered and required, reopening not; the ticket's parameters hidden.
  const auto visivel = [&](const QString& p) { return d.P(p).Visivel(); };
  EXPECT_TRUE(visivel(pConcluirAtividade) && d.P(pConcluirAtividade).Obrigatorio());
  EXPECT_FALSE(visivel(pReabrirAtividade));
  EXPECT_FALSE(visivel(pStatusAtendimento) || visivel(pComplementoStatus) || visivel(pNotaPrivada));
  EXPECT_TRUE(visivel(pNotas) && visivel(pDataVenctoLegal) && visivel(pDataVenctoInterno));
  EXPECT_FALSE(visivel(pManutencaoStatus));
  d.P(pConcluirAtividade).SetAsBoolean(true);
  EXPECT_TRUE(visivel(pManutencaoStatus) && d.P(pManutencaoStatus).Obrigatorio());
  d.P(pConcluirAtividade).SetAsBoolean(false);
  EXPECT_FALSE(visivel(pManutencaoStatus));
  EXPECT_EQ(d.Dp->Tabs(), (QStringList{"Movimentar", "Histórico"}));
}

TEST_P(KivMovimentarOcorrencia, ResponsaveisCarregadosSemMudarAOrdemDosUsuarios) {
  auto usuarios = Nutildb::ExecutarSQL(QStringLiteral("select CODIGOUSUARIO, NOMEUSUARIOCOMPL from USUARIO"));
  usuarios->SetIndexFieldNames(QStringLiteral("CODIGOUSUARIO"));
  usuarios->Last();
  const int ultimo = usuarios->FieldByName("CODIGOUSUARIO").AsInteger();
  const QList<TnOpcaoParametro> opcoes = OpcoesResponsaveis(*usuarios);
  EXPECT_EQ(usuarios->IndexFieldNames(), QStringLiteral("CODIGOUSUARIO"));
  usuarios->Last();
  EXPECT_EQ(usuarios->FieldByName("CODIGOUSUARIO").AsInteger(), ultimo);
  ASSERT_EQ(opcoes.size(), 3);
  EXPECT_EQ(opcoes.first().Caption, QStringLiteral("Administrador"));
}

// The request the parameters build, for users of different rights; names holding "=" and ";" keep their ids.
TEST_P(KivMovimentarOcorrencia, MontarRequest) {
  Exec(QStringLiteral("update KIVOOCORRENCIACHECKLIST set NOME='Conferir: a=b; c' where OCORRENCIAID=%1 and SEQ=3")
           .arg(FMovimentada));
  Exec("update USUARIO set NOMEUSUARIOCOMPL='Silva; Ana=Chefe' where CODIGOUSUARIO=0");
  struct TnCaso {
    const char* Nome;
    TnConfiguracaoUsuario Usuario;
    std::function<void(const TnDialogo&)> Preencher;
    TnKivMovimentacaoTipo Tipo;
    bool AlterarResp;
    QList<int> Resp;
    bool AlterarChecklist;
    QList<int> Checklist;
    QString Notas;
    QDate Legal, Interno;
    int Manutencao;
  };
  const std::vector<TnCaso> casos = {
      {"nada alterado", UsuarioExemplo(1, true, kTodosBits), [](const TnDialogo&) {}, TnKivMovimentacaoTipo::mtNone,
       true, {2, 1}, true, {1, 2}, "", {}, {}, 0},
      {"concluir em atraso forcado, item e usuario de nomes com = e ;", UsuarioExemplo(1, true, kTodosBits),
       [](const TnDialogo& d) {
         d.P(pConcluirAtividade).SetAsBoolean(true);
         d.P(pManutencaoStatus).SetAsString("2");
         d.P(pCheckList).SetValoresMarcados({"3"});
         d.P(pResponsaveis).SetValoresMarcados({"0", "2"});
         d.P(pNotas).SetAsString("Conferido.");
       },
       TnKivMovimentacaoTipo::mtFinalizada, true, {2, 0}, true, {3}, "Conferido.", {}, {}, 2},
      {"concluir e reabrir: reabrir vence, datas", UsuarioExemplo(1, true, kTodosBits),
       [](const TnDialogo& d) {
         d.P(pConcluirAtividade).SetAsBoolean(true);
         d.P(pReabrirAtividade).SetAsBoolean(true);
         d.P(pDataVenctoLegal).SetAsString("20/03/2026");
         d.P(pDataVenctoInterno).SetAsString("19/03/2026");
       },
       TnKivMovimentacaoTipo::mtReaberta, true, {2, 1}, true, {1, 2}, "", QDate(2026, 3, 20), QDate(2026, 3, 19), 0},
      // Without bits 7 and 8 the request leaves checklist and responsible users alone.
      {"so concluir", UsuarioExemplo(2, false, Bit(9)),
       [](const TnDialogo& d) { d.P(pConcluirAtividade).SetAsBoolean(true); }, TnKivMovimentacaoTipo::mtFinalizada,
       false, {}, false, {}, "", {}, {}, 0},
  };
  for (const TnCaso& c : casos) {
    SCOPED_TRACE(c.Nome);
    Logar(c.Usuario);
    const TnDialogo d = AbrirDialogo(FMovimentada);
    c.Preencher(d);
    const TnKivMovOcorrenciasRequest& r = d.Vm().MontarRequest();
    EXPECT_EQ(r.OcorrenciaIdList, (QList<qint64>{FMovimentada}));
    EXPECT_EQ(r.MovimentacaoTipo, c.Tipo);
    EXPECT_EQ(r.AlterarResponsaveis, c.AlterarResp);
    EXPECT_EQ(r.Responsaveis, c.Resp);
    EXPECT_EQ(r.AlterarChecklist, c.AlterarChecklist);
    EXPECT_EQ(r.CheckListItensMarcados, c.Checklist);
    EXPECT_EQ(r.Notas, c.Notas);
    EXPECT_EQ(r.DataVenctoLegal.IsNull(), !c.Legal.isValid());
    EXPECT_EQ(r.DataVenctoLegal.Data(), c.Legal);
    EXPECT_EQ(r.DataVenctoInterno.Data(), c.Interno);
    EXPECT_EQ(int(r.ManutencaoStatus), c.Manutencao);
    EXPECT_TRUE(r.ArquivosIncluidos.isEmpty() && r.ArquivosExcluidos.isEmpty());
    EXPECT_TRUE(r.StatusAtendimento.isEmpty() && r.ComplementoStatus.isEmpty());
    EXPECT_FALSE(r.EhComentarioVexta);
    EXPECT_TRUE(r.NomeUsuarioCliente.isEmpty());
    EXPECT_FALSE(r.EhAtualizacaoStatus);
    EXPECT_TRUE(bool(r.AcaoProgresso));
  }
}

// Finish with two checklist items, a file picked through the file dialog and a note; then reopen.
TEST_P(KivMovimentarOcorrencia, ConcluirEReabrir) {
  const qint64 id = FBaixaAutomatica;  // nothing ticked yet, João responsible
  {
    const TnDialogo d = AbrirDialogo(id);
    d.P(pConcluirAtividade).SetAsBoolean(true);
    d.P(pCheckList).SetValoresMarcados({"1", "3"});
    const QString arquivo = ArquivoLocal(QStringLiteral("contrato.pdf"), "%PDF contrato");
    FRoteiro->ResponderArquivos({arquivo});
    ASSERT_TRUE(d.Dp->ToolButton(QString::fromUtf8(TnDP::BotaoAnexar))->Executar());
    EXPECT_EQ(Tabela(d.Dp->CdsArquivos(), {"Nome", "Descricao", "Novo"}), (QStringList{"contrato.pdf|Arquivo Novo|1"}));
    EXPECT_TRUE(d.Dp->ToolButton(QString::fromUtf8(TnDP::BotaoRemover))->Habilitado());
    d.P(pNotas).SetAsString(QStringLiteral("Contrato assinado e arquivado."));
    d.Dp->Executar();
    EXPECT_TRUE(FRoteiro->Mensagens().isEmpty()) << FRoteiro->Mensagens().join('\n').toStdString();
    EXPECT_TRUE(d.Dp->FOk());
    EXPECT_TRUE(d.Dp->Fechado());
  }
  auto oc = Nutildb::ExecutarSQL(QStringLiteral("select * from KIVOATIVIDADEOCORRENCIAS where ID=%1").arg(id));
  EXPECT_EQ(oc->FieldByName("DATAFINALIZACAO").AsDateTime(), kAgoraExemplo);
  EXPECT_EQ(oc->FieldByName("STATUS").AsInteger(), 1);  // due 17/03: on time
  EXPECT_EQ(Marcados(id), (QList<int>{1, 3}));
  EXPECT_EQ(Resp(id), (QList<int>{2}));
  EXPECT_EQ(Coluna(QStringLiteral("select count(*) from KIVOOCORRENCIAARQ l join KIVOARQUIVOS a on a.ID=l.ARQUIVOID "
                                  "where l.OCORRENCIAID=%1 and a.NOME='contrato.pdf'")
                       .arg(id)),
            (QList<qint64>{1}));
  auto hist = Nutildb::ExecutarSQL(
      QStringLiteral("select * from KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID=%1 order by ID").arg(id));
  ASSERT_EQ(hist->RecordCount(), 1);
  EXPECT_EQ(hist->FieldByName("MOVIMENTACAOTIPO").AsInteger(), 0);
  EXPECT_EQ(hist->FieldByName("NOTA").AsString(), QStringLiteral("Contrato assinado e arquivado."));
  EXPECT_EQ(hist->FieldByName("ATUALIZACAOCHECKLIST").AsString(), QStringLiteral("1=t;3=t"));
  EXPECT_TRUE(hist->FieldByName("ARQUIVOSINCLUIDOS").AsString().contains(QStringLiteral("contrato.pdf")));
  EXPECT_EQ(hist->FieldByName("USUARIOID").AsInteger(), 1);

  {
    const TnDialogo d = AbrirDialogo(id);
    EXPECT_FALSE(d.P(pConcluirAtividade).Visivel());
    ASSERT_TRUE(d.P(pReabrirAtividade).Visivel());
    EXPECT_TRUE(d.P(pManutencaoStatus).Visivel());  // a finished occurrence shows its status, bit 5
    EXPECT_EQ(d.P(pManutencaoStatus).GetAsString(), QStringLiteral("1"));
    d.P(pReabrirAtividade).SetAsBoolean(true);
    EXPECT_FALSE(d.P(pManutencaoStatus).Visivel());
    d.Dp->Executar();
    EXPECT_TRUE(d.Dp->FOk());
  }
  oc = Nutildb::ExecutarSQL(QStringLiteral("select * from KIVOATIVIDADEOCORRENCIAS where ID=%1").arg(id));
  EXPECT_TRUE(oc->FieldByName("DATAFINALIZACAO").IsNull());
  EXPECT_EQ(oc->FieldByName("REABERTA").AsInteger(), 1);
  EXPECT_EQ(oc->FieldByName("STATUS").AsInteger(), 0);
  EXPECT_EQ(Coluna(QStringLiteral("select MOVIMENTACAOTIPO from KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID=%1 "
                                  "order by ID")
                       .arg(id)),
            (QList<qint64>{0, 1}));
  EXPECT_EQ(Marcados(id), (QList<int>{1, 3}));
}

// A ticket: its help-desk situation and the status options; refused without a responsible user, nothing written.
TEST_P(KivMovimentarOcorrencia, ChamadoSituacaoEResponsavelObrigatorio) {
  const qint64 id = OcorrenciaDireta("FGTS - Recolhimento", 1, QDate(2026, 3, 6), "T-77", 1, "4");
  const TnDialogo d = AbrirDialogo(id);
  const TnKivMovimentarOcorrenciaHeader* h = d.Dp->Cabecalho();
  EXPECT_EQ(h->StatusAtendimento.Valor, QStringLiteral("Respondido"));
  EXPECT_TRUE(h->StatusAtendimento.Visivel);
  EXPECT_FALSE(h->Status.Visivel);  // a ticket shows its situation instead
  EXPECT_EQ(h->Assunto.Valor, QStringLiteral("Dúvida sobre a guia"));
  EXPECT_EQ(h->TempoEstimado.Caption, QStringLiteral("Hora Conclusão:"));
  EXPECT_TRUE(d.P(pStatusAtendimento).Visivel() && d.P(pStatusAtendimento).Obrigatorio());
  EXPECT_TRUE(d.P(pNotaPrivada).Visivel() && d.P(pComplementoStatus).Visivel());

  const QStringList abertas{"Novo=0", "Em Analise=1", "Respondido=4", "Feedback=5"};
  const QStringList fechamento{"Concluir Atendimento=2", "Cancelar Atendimento=3"};
  EXPECT_EQ(Opcoes(d.P(pStatusAtendimento)), abertas);
  EXPECT_EQ(d.P(pStatusAtendimento).GetAsString(), QStringLiteral("4"));
  // Finishing with "Respondido" stored proposes "Concluir Atendimento".
  d.P(pConcluirAtividade).SetAsBoolean(true);
  EXPECT_EQ(Opcoes(d.P(pStatusAtendimento)), fechamento);
  EXPECT_EQ(d.P(pStatusAtendimento).GetAsString(), QStringLiteral("2"));
  d.P(pConcluirAtividade).SetAsBoolean(false);
  EXPECT_EQ(Opcoes(d.P(pStatusAtendimento)), abertas);
  EXPECT_EQ(d.P(pStatusAtendimento).GetAsString(), QStringLiteral("4"));
  d.P(pConcluirAtividade).SetAsBoolean(true);

  const TnKivMovOcorrenciasRequest& r = d.Vm().MontarRequest();
  EXPECT_EQ(r.StatusAtendimento, QStringLiteral("2"));
  EXPECT_TRUE(r.EhComentarioVexta);  // not a private note
  // A finish never carries an open service status, not even with the situation emptied by a script.
  d.P(pStatusAtendimento).Clear();
  EXPECT_EQ(d.Vm().MontarRequest().StatusAtendimento, QStringLiteral("2"));
  d.P(pStatusAtendimento).SetAsString(QStringLiteral("3"));

  const QString antes = FotoMovimentacao();
  d.P(pResponsaveis).Clear();
  EXPECT_EQ(Erro([&] { d.Dp->Executar(); }),
            QStringLiteral("É necessário especificar pelo menos um responsável para este chamado"));
  EXPECT_EQ(FotoMovimentacao(), antes);
  EXPECT_FALSE(d.Dp->FOk());
  EXPECT_FALSE(d.Dp->Fechado());

  // Without the right to change the responsible users the check does not apply and they are left alone.
  Logar(UsuarioExemplo(2, false, Bit(2) | Bit(10)));
  const TnDialogo semDireito = AbrirDialogo(id);
  EXPECT_FALSE(semDireito.P(pResponsaveis).Habilitado());
  semDireito.P(pResponsaveis).Clear();
  EXPECT_FALSE(semDireito.Vm().MontarRequest().AlterarResponsaveis);
}

// With the messaging integration on, an occurrence that concludes automatically shows its tab to everyone and locks
// finishing, reopening and status maintenance for whoever lacks write-off option 2, also when it came from the help
// desk and its status options are loaded.
TEST_P(KivMovimentarOcorrencia, BaixaAutomaticaTravaSemOpcao2) {
  TnPlomUtils::DefinirVerificador([] { return true; });
  struct TnCaso {
    const char* Nome;
    quint8 Opcoes;
    bool Travado;
  };
  for (const TnCaso& c : {TnCaso{"sem opcao 2", 0x3, true}, TnCaso{"com opcao 2", 0x4, false}}) {
    SCOPED_TRACE(c.Nome);
    Logar(UsuarioExemplo(2, true, kTodosBits, c.Opcoes));
    const TnDialogo d = AbrirDialogo(FBaixaAutomatica);
    EXPECT_EQ(d.Dp->Tabs(), (QStringList{"Movimentar", "Histórico", "Baixas Automáticas"}));
    EXPECT_EQ(Tabela(d.Dp->CdsPesquisas(), {"Nome", "Concluido"}),
              (QStringList{"Recibo do evento de admissão (eSocial S-2200)|Não"}));
    EXPECT_EQ(d.Dp->Cabecalho()->BaixaAutomatica, c.Travado);
    EXPECT_EQ(d.P(pConcluirAtividade).Habilitado(), !c.Travado);
    EXPECT_EQ(d.P(pManutencaoStatus).Habilitado(), !c.Travado);
    EXPECT_TRUE(d.P(pNotas).Habilitado());
  }

  // A help-desk ticket (origin 2) concluding automatically: loading its status options enables nothing locked.
  Exec(QStringLiteral("update KIVOATIVIDADEOCORRENCIAS set IDCHAMADO='T-5', ORIGEMOCORRENCIA=2, STATUSATEND=1 where ID=%1")
           .arg(FBaixaAutomatica));
  Logar(UsuarioExemplo(2, true, kTodosBits, 0x3));
  const TnDialogo d = AbrirDialogo(FBaixaAutomatica);
  EXPECT_TRUE(d.Vm().EhOrigemVexta());
  EXPECT_TRUE(d.P(pStatusAtendimento).Habilitado());
  for (const QString& p : {pConcluirAtividade, pReabrirAtividade, pManutencaoStatus})
    EXPECT_FALSE(d.P(p).Habilitado()) << p.toStdString();
  // finishing asked all the same (by a script, say): the help desk's closing options would enable the status
  d.P(pConcluirAtividade).SetAsBoolean(true);
  EXPECT_EQ(d.P(pStatusAtendimento).GetAsString(), QStringLiteral("2"));
  for (const QString& p : {pConcluirAtividade, pReabrirAtividade, pManutencaoStatus})
    EXPECT_FALSE(d.P(p).Habilitado()) << p.toStdString();

  // With the integration off there is neither tab nor lock.
  TnPlomUtils::DefinirVerificador([] { return false; });
  const TnDialogo desligado = AbrirDialogo(FBaixaAutomatica);
  EXPECT_EQ(desligado.Dp->Tabs(), (QStringList{"Movimentar", "Histórico"}));
  EXPECT_TRUE(desligado.P(pConcluirAtividade).Habilitado());
}

// Opened from the menu (no movement data) or over an occurrence that no longer exists: shows nothing, moves nothing,
// says so; an occurrence removed while the dialog was open: the message of the removal, and the dialog closes.
TEST_P(KivMovimentarOcorrencia, SemOcorrenciaOuRemovida) {
  const QString antes = FotoMovimentacao();
  {
    auto dp = Nutilform::CriarDMNovoComo<TnDP>(QStringLiteral("TnKivDPMovimentarOcorrencia"));
    dp->Executar();
    EXPECT_EQ(FRoteiro->Mensagens(), (QStringList{"Nenhuma ocorrência foi movimentada."}));
    EXPECT_FALSE(dp->FOk());
    EXPECT_FALSE(dp->Fechado());
    EXPECT_EQ(dp->Cabecalho(), nullptr);
    EXPECT_TRUE(dp->CdsArquivos().IsEmpty());
    EXPECT_TRUE(dp->PegarParamRelatorios(QString::fromUtf8(TnDP::RelatorioMovimentacoes)).contains("pCodigoOcorrencia="));
  }
  FRoteiro->Limpar();
  {
    const TnDialogo d = AbrirDialogo(FMovimentada + 1000);
    d.Dp->Executar();
    EXPECT_EQ(FRoteiro->Mensagens(), (QStringList{"Nenhuma ocorrência foi movimentada."}));
    EXPECT_FALSE(d.Dp->FOk());
  }
  EXPECT_EQ(FotoMovimentacao(), antes);

  FRoteiro->Limpar();
  const TnDialogo d = AbrirDialogo(FMovimentada);
  d.P(pNotas).SetAsString(QStringLiteral("tarde demais"));
  for (const char* t : {"KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID", "KIVOOCORRENCIACHECKLIST where OCORRENCIAID",
                        "KIVOOCORRENCIARESP where OCORRENCIAID", "KIVOOCORRENCIAARQ where OCORRENCIAID",
                        "KIVOATIVIDADEOCORRENCIAS where ID"})
    Exec(QStringLiteral("delete from %1 = %2").arg(QString::fromUtf8(t)).arg(FMovimentada));
  d.Dp->Executar();
  EXPECT_EQ(FRoteiro->Mensagens(), (QStringList{"Não foi possível alterar esta ocorrência pois ela já foi removida."}));
  EXPECT_EQ(FRoteiro->Registros().back().TipoMensagem, TnMsgDlgType::mtError);
  EXPECT_FALSE(d.Dp->FOk());
  EXPECT_TRUE(d.Dp->Fechado());
}

// Another desktop moved the occurrence after this dialog opened (finished it, or only wrote a note): OK is refused
// with the message, nothing is written and the dialog stays open. Opened again, the dialog shows the other's
// movement and moves the occurrence.
TEST_P(KivMovimentarOcorrencia, MovimentadaPorOutroUsuarioDepoisDeAbertaERecusada) {
  const struct {
    const char* Nome;
    TnKivMovimentacaoTipo Tipo;
  } casos[] = {{"concluída pelo outro", TnKivMovimentacaoTipo::mtFinalizada},
               {"só uma nota do outro", TnKivMovimentacaoTipo::mtNone}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    const qint64 id = OcorrenciaDireta("FGTS - Recolhimento", 1, QDate(2026, 3, 13));
    {
      const TnDialogo d = AbrirDialogo(id);
      d.P(pConcluirAtividade).SetAsBoolean(true);
      d.P(pNotas).SetAsString(QStringLiteral("concluída por mim"));
      MovimentarPorOutroDesktop({id}, c.Tipo, QStringLiteral("movida pelo outro"));
      const QString antes = FotoMovimentacao();
      EXPECT_EQ(Erro([&] { d.Dp->Executar(); }), MsgOcorrenciaMovimentadaPorOutro);
      EXPECT_EQ(FotoMovimentacao(), antes);
      EXPECT_FALSE(d.Dp->FOk());
      EXPECT_FALSE(d.Dp->Fechado());
    }
    const TnDialogo d = AbrirDialogo(id);
    d.P(pNotas).SetAsString(QStringLiteral("agora sim"));
    d.Dp->Executar();
    EXPECT_TRUE(d.Dp->FOk());
    auto notas = Nutildb::ExecutarSQL(
        QStringLiteral("select NOTA from KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID=%1 order by ID").arg(id));
    EXPECT_EQ(Tabela(*notas, {"NOTA"}), (QStringList{"movida pelo outro", "agora sim"}));
  }
}

// A legal due date in a year the office's holiday table does not cover is refused before anything is written.
TEST_P(KivMovimentarOcorrencia, DataLegalSemFeriadosDoAnoRecusada) {
  const TnDialogo d = AbrirDialogo(FMovimentada);
  d.P(pDataVenctoLegal).SetAsString(QStringLiteral("15/03/2029"));
  d.P(pNotas).SetAsString(QStringLiteral("adiada"));
  const QString antes = FotoMovimentacao();
  EXPECT_TRUE(Erro([&] { d.Dp->Executar(); }).contains(QStringLiteral("não possui os feriados do ano")));
  EXPECT_EQ(FotoMovimentacao(), antes);
  EXPECT_FALSE(d.Dp->FOk());
}

// The two reports by name: their parameters, and nothing done while no report of that name is registered.
TEST_P(KivMovimentarOcorrencia, RelatoriosPorNome) {
  const TnDialogo d = AbrirDialogo(FMovimentada);
  EXPECT_EQ(d.Dp->PegarRelatorios(), (QStringList{"nKivRRMovimentacoesOcorrencias", "nKivRRAtendimentosVexta"}));
  const QString id = QString::number(FMovimentada);
  const QStringList esperados{"pCodigoOcorrencia=" + id, "pDataInicial=13/03/2026", "pCodigoEmpresa=",
                              "pCodigoEstab=", "pChamado=" + id, "pPesquisar=5", "pProcedimento=", "pFluxo=",
                              "pAtividade=", "pDataFinal=13/03/2026"};
  for (const QString& r : d.Dp->PegarRelatorios()) EXPECT_EQ(d.Dp->PegarParamRelatorios(r), esperados);
  EXPECT_TRUE(d.Dp->PegarParamRelatorios(QStringLiteral("outro")).isEmpty());
  EXPECT_EQ(d.Dp->AbrirRelatorio(QStringLiteral("nKivRRMovimentacoesOcorrencias")), nullptr);

  struct TnRelatorio : TnDMPowerParam {
    TnRelatorio() {
      AddParam({.Nome = QStringLiteral("pCodigoOcorrencia"), .Tipo = TnTipoParametro::Texto});
      AddParam({.Nome = QStringLiteral("pDataFinal"), .Dicionario = QStringLiteral("DICDATA")});
    }
  };
  Nutilform::TnRegistroClassesEscopo registro(
      {Nutilform::DefinirClasse<TnRelatorio>(QStringLiteral("nKivRRMovimentacoesOcorrencias"))});
  const auto relatorio = d.Dp->AbrirRelatorio(QStringLiteral("nKivRRMovimentacoesOcorrencias"));
  auto* dp = dynamic_cast<TnDMPowerParam*>(relatorio.get());
  ASSERT_NE(dp, nullptr);
  EXPECT_EQ(dp->Param("pCodigoOcorrencia").GetAsString(), id);
  EXPECT_EQ(dp->Param("pDataFinal").GetAsDate(), QDate(2026, 3, 13));
  EXPECT_EQ(d.Dp->AbrirRelatorio(QStringLiteral("nKivRRAtendimentosVexta")), nullptr);
}

KIV_TESTE_BANCO(KivMovimentarOcorrencia);
