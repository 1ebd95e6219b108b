// Eight desktops on one office database at once, for a fixed time: this test program started eight times as helper
// processes, each looping over the program's own write paths at random on the same few configurations (batch and
// single movements of overlapping selections, "Gerar Agenda" anew or continuing to a random date, a checklist item
// added and an activity edited through the activity screen's data module, automatic write-offs and their reopening),
// the permission groups (a sample group duplicated, members picked into a copy through its screen's pickers, a copy
// deleted), the office settings edited through their screen, one establishment's configurations deactivated,
// reactivated and created anew as the configuration dialogs do it, the configurations whose occurrences they move
// deactivated (on a day among those occurrences' due dates) and, later, reactivated, their company copies of
// activities and flows added and deleted on "Manutenção Configurações da Empresa", tickets of the help desk arriving
// through its hook (new ones, comments, closes), "Limpar Ocorrências" of a month's unmoved occurrences, "Alterar
// Atividades em Lote" and "Alterar Fluxos em Lote" carrying a template's changes to its copies, sporadic occurrences
// through their dialog, template flows created, edited and deleted on "Fluxos" (and the template procedure edited),
// a staff group's users, the catalogue's small tables and the activities' links with the suite's menus.
// The kinds of work are drawn from the program's registry of writers: every registered writer is run by one of
// them but those the registry leaves out of the race table whole (OitoDesktopsRegistro checks it). The desktops
// work as Maria, with the rights the sample office gave her (every screen's), as the office's own staff would.
// Each desktop logs every success and every refusal to a file of its own; afterwards the test checks what must hold
// whatever the order the desktops went in (nothing lost, nothing orphaned, no copy without its template, one
// template per help-desk type, nothing of a deactivated configuration after its day, every refusal in Portuguese, no
// deadlock), and prints its figures by kind.
// Every operation that can carry a mark of its own (a note, an item's name, a text) carries one: a success is seen
// with exactly what the desktop saw right after it, a refusal nowhere.
// 60 seconds per database; KIV_TESTE_DESKTOPS_SEGUNDOS sets another time (run the program itself for a long one: its
// ctest entries stop at 300 seconds).
#include "agenda/nKivAgendaConfiguracaoDAO_U.h"
#include "app/Controlebaixasautomaticas_U.h"
#include "app/Ndialogs_U.h"
#include "app/Nkivutils_U.h"
#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nGerenteGrid_U.h"
#include "app/nPlomUtils_U.h"
#include "app/nUtilitarios_U.h"
#include "catalogue/nKivDMAtividades_U.h"
#include "catalogue/nKivDMFluxos_U.h"
#include "catalogue/nKivDMGrupoUsu_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nDMConexao_U.h"
#include "generation/nKivCatalogoExemplo_U.h"
#include "generation/nKivConfiguracaoEmpresaDAO_U.h"
#include "generation/nKivCriadorConfiguracao_U.h"
#include "generation/nKivDPEditarConfiguracaoEmpresa_U.h"
#include "generation/nKivGeradorAgenda_U.h"
#include "model/nKivDMClientDataSetHelper_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivMappers_U.h"
#include "model/nKivOcorrenciasDAO_U.h"
#include "model/nKivPkPb_U.h"
#include "nFixturesModulo.h"
#include "nInvariantesEscritorio.h"
#include "nProcessoTeste.h"
#include "nTesteBanco.h"
#include "occurrences/nKivAssociarAtividadesMenus_U.h"
#include "occurrences/nKivDPAdicionarAtividadeEsporadica_U.h"
#include "occurrences/nKivDPConfirmarApuracaoImpostos_U.h"
#include "occurrences/nKivDPMovimentarOcorrencia_U.h"
#include "occurrences/nKivDPMovimentarOcorrenciasLote_U.h"
#include "occurrences/nKivChamadoExemplo_U.h"
#include "occurrences/nKivSincUtils_U.h"
#include "suite/nDuvConsultas_U.h"
#include "suite/nEscritorioExemplo_U.h"
#include "suite/nSuiteRotinasSubstitutas_U.h"
#include "suite/nSuiteUsuario_U.h"
#include "tools/batch/nKivAlteradorLoteAtividade_U.h"
#include "tools/batch/nKivAlteradorLoteFluxo_U.h"
#include "tools/maintenance/nKivDPLimparOcorrencias_U.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTextStream>
#include <QThread>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

using Nutiltexto::Latin1;

namespace {

using namespace Nfixtures;

constexpr int kDesktops = 8;
// Tuesday 2026-03-10: the sample office's day.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(10, 15, 30));
constexpr int kMaria = 1, kJoao = 2;

// The kinds of operation, as the log and the figures name them.
const char* const kLote = "lote";
const char* const kAvulsa = "avulsa";
const char* const kGeracao = "geracao";
const char* const kChecklist = "checklist";
const char* const kEdicao = "edicao";
const char* const kBaixa = "baixa";
const char* const kReabertura = "reabertura";
const char* const kDuplicacao = "duplicacao";
const char* const kSeletor = "seletor";
const char* const kGrupoExcluido = "grupoexcluido";
const char* const kOpcoes = "opcoes";
const char* const kConfiguracao = "configuracao";
const char* const kDesativacao = "desativacao";
const char* const kReativacao = "reativacao";
const char* const kLimpeza = "limpeza";
const char* const kAlteracaoLote = "alteracaolote";
const char* const kCopiaAtividade = "copiaatividade";
const char* const kCopiaFluxo = "copiafluxo";
const char* const kChamado = "chamado";
const char* const kComentario = "comentario";
const char* const kEncerramento = "encerramento";
const char* const kEsporadica = "esporadica";
const char* const kExclusaoConfiguracao = "exclusaoconf";
const char* const kClassificacao = "classificacao";
const char* const kModelos = "modelos";
const char* const kGrupoFuncionarios = "grupofunc";
const char* const kCategorias = "categorias";
const char* const kTabelas = "tabelas";
const char* const kAgenda = "agenda";
const char* const kAlteracaoFluxos = "alteracaofluxos";

// The sample office's establishment whose configurations the desktops deactivate, reactivate and create anew (the
// clinic's "Unidade Jardins", whose configuration is deactivated).
const int kEmpresaConfigurada = Nsuite::EmpresaEncerradaExemplo, kEstabConfigurado = Nsuite::EstabEncerradoExemplo;

// The look-ups of the pickers, answered by the desktop: up to two of the rows offered, at random, marked and OK.
class TnConsultaDoDesktop : public InFormsCadastro {
public:
  explicit TnConsultaDoDesktop(QRandomGenerator& AAleatorio) : FAleatorio(AAleatorio) {}
  QStringList Marcados;  // the key values of the rows marked by the last look-up ("1/2" for two columns)
  QWidget* Criar(TnDMClientDataSet&, QWidget*, bool) override { return nullptr; }
  QObject* Objeto(QWidget*) override { return nullptr; }
  bool ExecutarConsulta(TnDMClientDataSet& ADM, bool AMultiplo) override {
    Marcados.clear();
    TnClientDataSet& c = ADM.nClientDataSet();
    QVector<TnBookmark> linhas;
    for (c.First(); !c.Eof(); c.Next()) linhas << c.GetBookmark();
    if (linhas.isEmpty() || !AMultiplo) return false;
    TnGerentecxGrid& g = ADM.GerenteGrid();
    g.SetColunaSelecao(true);
    const QStringList chave = ADM.ChavePrimaria().split(u';', Qt::SkipEmptyParts);
    for (int n = int(FAleatorio.bounded(2u)) + 1; n > 0 && !linhas.isEmpty(); --n) {
      const TnBookmark bm = linhas.takeAt(int(FAleatorio.bounded(int(linhas.size()))));
      c.GotoBookmark(bm);
      QStringList partes;
      for (const QString& k : chave) partes << c.FieldByName(k.trimmed()).AsString();
      Marcados << partes.join(u'/');
      g.SetSelecionado(bm, true);
    }
    return true;
  }

private:
  QRandomGenerator& FAleatorio;
};

// A user of the sample office with the rights the administrator gave him, read as the suite's loader reads them:
// Maria may do everything, the catalogue's screens included; João works the calendar.
TnConfiguracaoUsuario Usuario(int ACodigo) {
  return Nsuite::ParaConfiguracaoUsuario(Nsuite::CarregarUsuarioPorCodigo(nDMConexao(), ACodigo));
}

QString ListaIds(const QList<qint64>& AIds) {
  QStringList r;
  for (qint64 id : AIds) r << QString::number(id);
  return r.join(u',');
}

QList<qint64> IdsDoAmbiente(const char* AVariavel) {
  QList<qint64> r;
  for (const QString& v : qEnvironmentVariable(AVariavel).split(u',', Qt::SkipEmptyParts)) r << v.toLongLong();
  return r;
}

// The checklist items of that name on template activities (a configuration created since copies them to its
// activities).
int ItensDoModelo(const QString& AMarca) {
  return Contar(QStringLiteral("select count(*) from KIVOATIVIDADECHECKLIST c join KIVOATIVIDADES a on a.ID = "
                               "c.ATIVIDADEID where c.NOME = %1 and a.OWNERID is null")
                    .arg(Literal(AMarca)));
}

// What one operation ended in: done (with what the desktop then saw of its mark) or refused with the message the
// user read. Nothing to do (the picked occurrence was gone) logs nothing.
struct TnResultado {
  enum { Feito, Recusado, Nada } Estado = Nada;
  QString Mensagem;
  int Vistos = 0;
};

// One desktop: MARIA logged in with the rights the office gave her, the library's classes and the suite's routines
// as the program has them, every question answered by its default button and every message kept.
class TnDesktop {
public:
  TnDesktop(int ANumero)
      : FNumero(ANumero), FAleatorio(quint32(ANumero * 7919 + QCoreApplication::applicationPid())) {
    FConfiguracoes = IdsDoAmbiente("KIV_TESTE_CONFIGURACOES");
    FAtividades = IdsDoAmbiente("KIV_TESTE_ATIVIDADES");
    FGruposExemplo = IdsDoAmbiente("KIV_TESTE_GRUPOS");
    FInscricaoChamados = Nutil::LimparStrToInscricaoFederal(Nutil::VarToStr(Nutildb::PegarValorCampo(
        QStringLiteral("ESTAB"), QStringLiteral("INSCRFEDERAL"), QStringLiteral("CODIGOEMPRESA = 1 and CODIGOESTAB = 1"))));
    InFormsCadastro::Definir(FConsultas);
  }
  ~TnDesktop() { InFormsCadastro::Definir(nullptr); }

  // A kind of work: its name in the log, its share of the work (of the shares' sum), the writers of the program's
  // registry it runs (model/nKivEscritores_U.h; every writer of a running office is run by some kind).
  struct TnTipo {
    const char* Nome;
    int Peso;
    TnResultado (TnDesktop::*Fazer)(const QString&);
    QStringList Escritores;
  };
  static const std::vector<TnTipo>& Tipos() {
    static const std::vector<TnTipo> tipos{
        {kLote, 11, &TnDesktop::Lote, {QStringLiteral("movimentar-lote")}},
        {kAvulsa, 9, &TnDesktop::Avulsa, {QStringLiteral("movimentar-ocorrencia")}},
        {kGeracao, 11, &TnDesktop::Geracao, {QStringLiteral("gerar-agenda")}},
        {kChecklist, 7, &TnDesktop::ItemChecklist, {QStringLiteral("cadastro-atividades")}},
        {kEdicao, 6, &TnDesktop::EdicaoAtividade, {QStringLiteral("cadastro-atividades")}},
        {kBaixa, 6, &TnDesktop::Baixa, {QStringLiteral("confirmar-baixa"), QStringLiteral("notas-baixa-automatica")}},
        {kReabertura, 6, &TnDesktop::Reabertura, {QStringLiteral("confirmar-baixa")}},
        {kDuplicacao, 4, &TnDesktop::DuplicacaoGrupo, {QStringLiteral("duplicar-grupo-permissao")}},
        {kSeletor, 4, &TnDesktop::SeletorGrupo, {QStringLiteral("incluir-membros-grupo-permissao")}},
        {kGrupoExcluido, 3, &TnDesktop::ExclusaoGrupo, {QStringLiteral("cadastro-grupos-permissao")}},
        {kOpcoes, 4, &TnDesktop::EdicaoOpcoes, {QStringLiteral("cadastro-opcoes-escritorio")}},
        {kConfiguracao, 4, &TnDesktop::ConfiguracaoEmpresa,
         {QStringLiteral("desativar-configuracao"), QStringLiteral("reativar-configuracao"),
          QStringLiteral("criar-configuracoes")}},
        {kDesativacao, 3, &TnDesktop::DesativacaoMovimentada, {QStringLiteral("desativar-configuracao")}},
        {kReativacao, 2, &TnDesktop::Reativacao, {QStringLiteral("reativar-configuracao")}},
        {kLimpeza, 3, &TnDesktop::Limpeza, {QStringLiteral("limpar-ocorrencias")}},
        {kAlteracaoLote, 3, &TnDesktop::AlteracaoLote, {QStringLiteral("alteracao-lote-atividades")}},
        {kCopiaAtividade, 3, &TnDesktop::CopiaAtividade,
         {QStringLiteral("adicionar-atividades"), QStringLiteral("excluir-copia-atividade")}},
        {kCopiaFluxo, 3, &TnDesktop::CopiaFluxo,
         {QStringLiteral("adicionar-fluxos"), QStringLiteral("excluir-copia-fluxo")}},
        {kChamado, 3, &TnDesktop::Chamado, {QStringLiteral("chamado-novo")}},
        {kComentario, 3, &TnDesktop::Comentario, {QStringLiteral("chamado-comentario")}},
        {kEncerramento, 2, &TnDesktop::Encerramento, {QStringLiteral("chamado-situacao")}},
        {kEsporadica, 3, &TnDesktop::Esporadica, {QStringLiteral("atividade-esporadica")}},
        {kExclusaoConfiguracao, 2, &TnDesktop::ExclusaoConfiguracao, {QStringLiteral("excluir-configuracao")}},
        {kClassificacao, 2, &TnDesktop::Classificacao, {QStringLiteral("classificar-configuracao")}},
        {kModelos, 2, &TnDesktop::Modelos, {QStringLiteral("cadastro-fluxos"), QStringLiteral("cadastro-procedimentos")}},
        {kGrupoFuncionarios, 2, &TnDesktop::UsuariosNoGrupo, {QStringLiteral("cadastro-grupos")}},
        {kCategorias, 1, &TnDesktop::Categorias,
         {QStringLiteral("sincronizar-categorias"), QStringLiteral("cadastro-categorias-atendimento")}},
        {kTabelas, 2, &TnDesktop::Tabelas,
         {QStringLiteral("cadastro-departamentos"), QStringLiteral("cadastro-ambitos"),
          QStringLiteral("cadastro-tipos-atividade"), QStringLiteral("cadastro-menus")}},
        {kAgenda, 1, &TnDesktop::ConfiguracaoAgenda, {QStringLiteral("configuracao-agenda")}},
        {kAlteracaoFluxos, 2, &TnDesktop::AlteracaoFluxos, {QStringLiteral("alteracao-lote-fluxos")}}};
    return tipos;
  }

  // Until the time is over: an operation picked at random, logged on a line of its own.
  int Trabalhar(QTextStream& ALog, qint64 AFim) {
    int falhas = 0;
    int pesos = 0;
    for (const TnTipo& t : Tipos()) pesos += t.Peso;
    while (QDateTime::currentMSecsSinceEpoch() < AFim) {
      const TnTipo* t = Tipos().data();
      for (int sorteio = int(FAleatorio.bounded(pesos)); sorteio >= t->Peso; ++t) sorteio -= t->Peso;
      const char* tipo = t->Nome;
      const QString marca = QStringLiteral("D%1#%2").arg(FNumero).arg(++FOperacoes);
      const qsizetype mensagensAntes = FDialogos->Mensagens().size();
      TnResultado r;
      try {
        r = (this->*t->Fazer)(marca);
      } catch (const std::exception& e) {
        r.Estado = TnResultado::Recusado;
        r.Mensagem = QString::fromUtf8(e.what());
      } catch (...) {
        ++falhas;
        ALog << "falha\t" << tipo << '\t' << marca << "\texceção sem mensagem\n";
        continue;
      }
      if (r.Estado == TnResultado::Recusado && r.Mensagem.isEmpty())
        r.Mensagem = FDialogos->Mensagens().mid(mensagensAntes).join(u' ');
      if (r.Estado == TnResultado::Feito)
        ALog << "ok\t" << tipo << '\t' << marca << '\t' << r.Vistos << '\n';
      else if (r.Estado == TnResultado::Recusado)
        ALog << "recusa\t" << tipo << '\t' << marca << '\t' << r.Mensagem.simplified() << '\n';
      ALog.flush();
    }
    return falhas;
  }

private:
  // The non-ticket occurrences of the configurations under test, the untouched ones first: those a continued
  // generation replaces, so that movements and generations meet on the same rows. In id order within each.
  QList<qint64> Ocorrencias() const {
    return Coluna(QStringLiteral("select o.ID from KIVOATIVIDADEOCORRENCIAS o join KIVOFLUXOATIVIDADES fa on "
                                 "fa.ATIVIDADEID = o.ATIVIDADEID join KIVOPROCEDIMENTOFLUXOS pf on pf.FLUXOID = "
                                 "fa.FLUXOID join KIVOCONFIGURACAO c on c.PROCEDIMENTOID = pf.PROCEDIMENTOID where c.ID "
                                 "in (%1) and o.IDCHAMADO is null order by o.EDITADA, o.ID")
                      .arg(ListaIds(FConfiguracoes)));
  }
  static int NotasComMarca(const QString& AMarca) {
    return Contar(QStringLiteral("select count(*) from KIVOOCORRENCIAHISTORICOS where NOTA = %1").arg(Literal(AMarca)));
  }
  // A pause as long as a user's look at the screen, so that others move in between.
  void Pausa() { QThread::msleep(FAleatorio.bounded(40u)); }

  TnResultado Lote(const QString& AMarca) {
    const QList<qint64> todas = Ocorrencias();
    if (todas.isEmpty()) return {};
    // a window of 12 in the first 60: neighbours' windows overlap heavily
    const int inicio = int(FAleatorio.bounded(qMax(1, int(qMin<qsizetype>(todas.size(), 60)) - 12 + 1)));
    const QList<qint64> selecao = todas.mid(inicio, 12);
    auto dp = Nutilform::CriarDMNovoComo<TnKivDPMovimentarOcorrenciasLote>(
        QStringLiteral("TnKivDPMovimentarOcorrenciasLote"));
    dp->SetDados(selecao);
    dp->Configurar();
    dp->Param(NkivMovimentarOcorrenciasLote::pAcao).SetAsString(QString::number(FAleatorio.bounded(3)));
    dp->Param(NkivMovimentarOcorrenciasLote::pResponsaveis)
        .SetValoresMarcados(FAleatorio.bounded(2) ? QStringList{QStringLiteral("1")}
                                                  : QStringList{QStringLiteral("1"), QStringLiteral("2")});
    dp->Param(NkivMovimentarOcorrenciasLote::pNotas).SetAsString(AMarca);
    Pausa();
    dp->Executar();
    if (!dp->FOK()) return {TnResultado::Recusado, {}, 0};
    return {TnResultado::Feito, {}, NotasComMarca(AMarca)};
  }

  TnResultado Avulsa(const QString& AMarca) {
    const QList<qint64> todas = Ocorrencias();
    if (todas.isEmpty()) return {};
    const qint64 id = todas[int(FAleatorio.bounded(int(qMin<qsizetype>(todas.size(), 60))))];
    const auto dados = OcorrenciasDAO().GetMovimentacaoOcorrenciaDados(id);
    if (!dados) return {};
    auto dp = Nutilform::CriarDMNovoComo<TnKivDPMovimentarOcorrencia>(QStringLiteral("TnKivDPMovimentarOcorrencia"));
    dp->SetDados(dados.get());
    dp->Configurar();
    using namespace NkivMovimentarOcorrencia;
    if (dp->Param(pConcluirAtividade).Visivel()) dp->Param(pConcluirAtividade).SetAsBoolean(true);
    else if (dp->Param(pReabrirAtividade).Visivel()) dp->Param(pReabrirAtividade).SetAsBoolean(true);
    dp->Param(pCheckList).SetValoresMarcados(FAleatorio.bounded(2) ? QStringList{QStringLiteral("1")} : QStringList{});
    dp->Param(pNotas).SetAsString(AMarca);
    Pausa();
    dp->Executar();
    if (!dp->FOk()) return {TnResultado::Recusado, {}, 0};
    return {TnResultado::Feito, {}, NotasComMarca(AMarca)};
  }

  // "Gerar Agenda" of one or two of the configurations, anew or continuing each activity, up to a day between April
  // and December. A configuration that fails is a refusal; the others of the run are done.
  TnResultado Geracao(const QString&) {
    TnKivGeradorAgendaRequest pedido;
    QList<qint64> confs{FConfiguracoes[int(FAleatorio.bounded(int(FConfiguracoes.size())))]};
    if (FAleatorio.bounded(2)) confs << FConfiguracoes[int(FAleatorio.bounded(int(FConfiguracoes.size())))];
    QStringList texto;
    for (qint64 c : confs) texto << QString::number(c);
    pedido.Configuracoes = texto.join(u';');
    pedido.DataLimite = QDate(2026, 4, 30).addDays(FAleatorio.bounded(245));
    pedido.ConformeDataFinalUltimaExec = FAleatorio.bounded(3u) != 0;
    TnKivGeradorAgenda gerador(pedido);
    QStringList erros;
    for (const auto& resumo : gerador.Gerar())
      if (!resumo.Erro.isEmpty()) erros << resumo.Erro;
    if (!erros.isEmpty()) return {TnResultado::Recusado, erros.join(u' '), 0};
    return {TnResultado::Feito, {}, 0};
  }

  // The activity screen on one of the few activities every desktop works on, opened afresh as a user opens it.
  std::unique_ptr<TnKivDMKIVOATIVIDADES> TelaAtividades(qint64& AAtividade) {
    AAtividade = FAtividades[int(FAleatorio.bounded(int(FAtividades.size())))];
    auto dm = Nutilform::CriarDMNovoComo<TnKivDMKIVOATIVIDADES>(QStringLiteral("TnKivDMKIVOATIVIDADES"));
    dm->Configurar();
    if (!dm->nClientDataSet().Locate(QStringLiteral("ID"), {AAtividade}))
      throw std::runtime_error("a atividade não está na tela de atividades");
    return dm;
  }

  TnResultado ItemChecklist(const QString& AMarca) {
    qint64 atividade = 0;
    auto dm = TelaAtividades(atividade);
    TnDMClientDataSet* ck = TnDMClientDataSetHelper::FindDMDetail(*dm, QStringLiteral("TnKivDMATIVIDADECHECKLIST"));
    ck->Novo();
    ck->FieldByName(QStringLiteral("NOME")).SetAsString(AMarca);
    Pausa();
    if (!ck->Gravar()) return {TnResultado::Recusado, {}, 0};
    return {TnResultado::Feito, {},
            ItensDoModelo(AMarca)};
  }

  TnResultado EdicaoAtividade(const QString& AMarca) {
    qint64 atividade = 0;
    auto dm = TelaAtividades(atividade);
    dm->nClientDataSet().Edit();
    dm->FieldByName(QStringLiteral("INFORMACOESCOMPLEMENTARES")).SetAsString(AMarca);
    Pausa();
    if (!dm->Gravar()) return {TnResultado::Recusado, {}, 0};
    return {TnResultado::Feito, {}, 0};
  }

  // "Duplicar Permissões Fluxos e Empresas" of one of the sample's groups, as its menu entry runs it; seen when the
  // new group holds at least the sample group's lists (a picker may have added to it since).
  TnResultado DuplicacaoGrupo(const QString&) {
    const qint64 origem = FGruposExemplo[int(FAleatorio.bounded(int(FGruposExemplo.size())))];
    auto dp = Nutilform::CriarDMNovoComo<TnKivDPDuplicarGrupo>(QStringLiteral("TnKivDPDuplicarGrupo"));
    dp->Configurar();
    dp->Param(TnKivDPDuplicarGrupo::pGrupoAnterior).SetAsInteger(origem);
    Pausa();
    dp->Executar();
    const qint64 novo = dp->Param(TnKivDPDuplicarGrupo::pCodigoGerado).GetAsLargeInt();
    const auto faltam = [&](const char* ATabela, const char* AGrupo, const char* AColunas) {
      return Contar(QStringLiteral("select count(*) from %1 o where o.%2 = %3 and not exists (select 1 from %1 n "
                                   "where n.%2 = %4 and %5)")
                        .arg(Latin1(ATabela), Latin1(AGrupo))
                        .arg(origem)
                        .arg(novo)
                        .arg(Latin1(AColunas)));
    };
    const bool inteiro = faltam("KIVOGRUPOUSUUSUARIO", "CODKGRUPOUSU", "n.CODIGOUSUARIO = o.CODIGOUSUARIO") == 0 &&
                         faltam("KIVOGRUPOUSUFLUXO", "CODIGOGRUPOUSUARIO", "n.FLUXOID = o.FLUXOID") == 0 &&
                         faltam("KIVOGRUPOUSUESTAB", "CODIGOGRUPOUSUARIO",
                                "n.CODIGOEMPRESA = o.CODIGOEMPRESA and n.CODIGOESTAB = o.CODIGOESTAB") == 0;
    // a copy another desktop deleted since holds nothing to look at: asked after the lists were read, so that one
    // deleted while they were read counts as deleted
    if (Contar(QStringLiteral("select count(*) from KIVOGRUPOUSU where CODKGRUPOUSU = %1").arg(novo)) == 0)
      return {TnResultado::Feito, {}, 1};
    return {TnResultado::Feito, {}, inteiro ? 1 : 0};
  }

  // A group the desktops made (never one of the sample's, which the staff's work goes through), or 0.
  qint64 GrupoCopiado() {
    const QList<qint64> copias = Coluna(QStringLiteral("select CODKGRUPOUSU from KIVOGRUPOUSU where CODKGRUPOUSU > %1")
                                            .arg(FGruposExemplo.isEmpty() ? 0 : FGruposExemplo.last()));
    return copias.isEmpty() ? 0 : copias[int(FAleatorio.bounded(int(copias.size())))];
  }
  // The permission groups' screen, opened afresh on the group.
  std::unique_ptr<TnKivDMGrupoUsu> TelaGrupos(qint64 AGrupo) {
    auto dm = Nutilform::CriarDMNovoComo<TnKivDMGrupoUsu>(QStringLiteral("TnKivDMGrupoUsu"));
    dm->Configurar();
    if (!dm->nClientDataSet().Locate(QStringLiteral("CODKGRUPOUSU"), {AGrupo})) return nullptr;
    return dm;
  }

  // A picker of a copied group's screen ("Inserir Usuário", "Inserir Fluxos" or "Inserir Empresas"): up to two of
  // those offered; seen when the group holds every one picked right after.
  TnResultado SeletorGrupo(const QString&) {
    const qint64 grupo = GrupoCopiado();
    if (!grupo) return {};
    auto dm = TelaGrupos(grupo);
    if (!dm) return {};
    struct TnLista {
      const char* Detalhe;
      QString Botao;
      const char* Tabela;
      const char* ColunaGrupo;
      const char* Membro;  // the member's columns, in the order of the look-up's key
    };
    static const TnLista listas[] = {
        {"TnKivDMKIVOGRUPOUSUUSUARIO", TnKivDMKIVOGRUPOUSUUSUARIO::CaptionInserir, "KIVOGRUPOUSUUSUARIO", "CODKGRUPOUSU",
         "CODIGOUSUARIO"},
        {"TnKivDMGrupoUsuFluxo", TnKivDMGrupoUsuFluxo::CaptionInserir, "KIVOGRUPOUSUFLUXO", "CODIGOGRUPOUSUARIO",
         "FLUXOID"},
        {"TnKivDMGrupoUsuEstab", TnKivDMGrupoUsuEstab::CaptionInserir, "KIVOGRUPOUSUESTAB", "CODIGOGRUPOUSUARIO",
         "CODIGOEMPRESA, CODIGOESTAB"}};
    const TnLista& l = listas[FAleatorio.bounded(3u)];
    TnDMClientDataSet* detalhe = TnDMClientDataSetHelper::FindDMDetail(*dm, QString::fromLatin1(l.Detalhe));
    if (!detalhe || !detalhe->ToolButton(l.Botao)) throw std::runtime_error("o grupo não tem o seletor");
    Pausa();
    detalhe->ToolButton(l.Botao)->Acao();
    if (FConsultas->Marcados.isEmpty()) return {};
    QStringList membros;
    for (const QString& m : Linhas(QStringLiteral("select %1 from %2 where %3 = %4")
                                       .arg(Latin1(l.Membro), Latin1(l.Tabela), Latin1(l.ColunaGrupo))
                                       .arg(grupo)))
      membros << QString(m).replace(u'|', u'/');
    // a group another desktop deleted since holds nothing to look at: asked after its list was read, so that one
    // deleted while it was read counts as deleted
    if (Contar(QStringLiteral("select count(*) from KIVOGRUPOUSU where CODKGRUPOUSU = %1").arg(grupo)) == 0)
      return {TnResultado::Feito, {}, 1};
    int presentes = 0;
    for (const QString& m : FConsultas->Marcados) presentes += membros.contains(m) ? 1 : 0;
    return {TnResultado::Feito, {}, presentes == FConsultas->Marcados.size() ? 1 : 0};
  }

  // A copied group deleted on its screen, with its lists.
  TnResultado ExclusaoGrupo(const QString&) {
    const qint64 grupo = GrupoCopiado();
    if (!grupo) return {};
    auto dm = TelaGrupos(grupo);
    if (!dm) return {};
    dm->SetConfirmarExclusao(false);
    Pausa();
    if (!dm->Excluir()) return {TnResultado::Recusado, {}, 0};
    return {TnResultado::Feito, {}, 0};
  }

  // "Opções e Definições Gerais Kivo": the portal's address edited with the operation's mark.
  TnResultado EdicaoOpcoes(const QString& AMarca) {
    auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(QStringLiteral("TnKivDMKIVOESCRITORIOSETTING"));
    dm->Configurar();
    if (dm->nClientDataSet().IsEmpty()) throw std::runtime_error("as opções do escritório sumiram");
    dm->nClientDataSet().Edit();
    dm->FieldByName(QStringLiteral("URLOZI")).SetAsString(AMarca);
    Pausa();
    if (!dm->Gravar()) return {TnResultado::Recusado, {}, 0};
    return {TnResultado::Feito, {}, 0};
  }

  // The configuration dialogs on one establishment: its latest configuration deactivated when active (on the day it
  // was activated), else reactivated or a new one created from the sample's template procedure, activated the day
  // after the last deactivation.
  TnResultado ConfiguracaoEmpresa(const QString&) {
    auto ultima = Nutildb::ExecutarSQL(QStringLiteral("select ID, DATAATIVACAO, DATADESATIVACAO from KIVOCONFIGURACAO "
                                                      "where CODIGOEMPRESA = %1 and CODIGOESTAB = %2 order by "
                                                      "DATAATIVACAO desc, ID desc")
                                           .arg(kEmpresaConfigurada)
                                           .arg(kEstabConfigurado));
    if (ultima->IsEmpty()) return {};
    ultima->First();
    const qint64 id = ultima->FieldByName(QStringLiteral("ID")).AsLargeInt();
    const QDate ativacao = ultima->FieldByName(QStringLiteral("DATAATIVACAO")).AsDate();
    const TnField& desativacao = ultima->FieldByName(QStringLiteral("DATADESATIVACAO"));
    Pausa();
    if (desativacao.IsNull()) {
      ConfiguracaoEmpresaDAO().DesativarConfiguracao(id, ativacao);
    } else if (FAleatorio.bounded(2u)) {
      ConfiguracaoEmpresaDAO().ReativarConfiguracao(id);
    } else {
      const qint64 procedimento = Numero(QStringLiteral("select min(ID) from KIVOPROCEDIMENTOS where OWNERID is null"));
      TnKivCriadorConfiguracoesEmpresas criador;
      criador.SetProcedimento(procedimento);
      for (qint64 fluxo : Coluna(QStringLiteral("select FLUXOID from KIVOPROCEDIMENTOFLUXOS where PROCEDIMENTOID = %1 "
                                                "order by FLUXOID")
                                     .arg(procedimento)))
        criador.AdicionarFluxo(fluxo, Coluna(QStringLiteral("select ATIVIDADEID from KIVOFLUXOATIVIDADES where FLUXOID = "
                                                            "%1 order by ATIVIDADEID")
                                                 .arg(fluxo)));
      criador.AdicionarEmpresa(kEmpresaConfigurada, kEstabConfigurado, desativacao.AsDate().addDays(1));
      criador.Executar(nullptr);
    }
    return {TnResultado::Feito, {}, 0};
  }

  // Those of the configurations under test that are active (ADesativadas false) or deactivated.
  QList<qint64> ConfiguracoesNoEstado(bool ADesativadas) const {
    return Coluna(QStringLiteral("select ID from KIVOCONFIGURACAO where ID in (%1) and DATADESATIVACAO is %2 order by ID")
                      .arg(ListaIds(FConfiguracoes), ADesativadas ? QStringLiteral("not null") : QStringLiteral("null")));
  }
  qint64 Sorteio(const QList<qint64>& AIds) { return AIds[int(FAleatorio.bounded(int(AIds.size())))]; }

  // "Desativar configuração" of one of the active configurations whose occurrences the desktops move, on the day
  // before the legal due date of one of its first open occurrences nobody moved: those due after it go, beside the
  // movements, generations, comments and copies of the same configuration. It stays deactivated until a reactivation
  // picks it. What a deactivation leaves, and every occurrence moved meanwhile, is checked at the end.
  TnResultado DesativacaoMovimentada(const QString&) {
    const QList<qint64> ativas = ConfiguracoesNoEstado(false);
    if (ativas.isEmpty()) return {};
    const qint64 id = Sorteio(ativas);
    const QDate ativacao = ConfiguracaoEmpresaDAO().PegarDataAtivacao(id);
    const auto abertas = Nutildb::ExecutarSQL(
        QStringLiteral("select o.DATAVENCIMENTOLEGAL from KIVOATIVIDADEOCORRENCIAS o join KIVOFLUXOATIVIDADES fa on "
                       "fa.ATIVIDADEID = o.ATIVIDADEID join KIVOPROCEDIMENTOFLUXOS pf on pf.FLUXOID = fa.FLUXOID join "
                       "KIVOCONFIGURACAO c on c.PROCEDIMENTOID = pf.PROCEDIMENTOID where c.ID = %1 and o.EDITADA = 0 "
                       "and o.DATAFINALIZACAO is null order by o.ID")
            .arg(id));
    QList<QDate> vencimentos;
    for (abertas->First(); !abertas->Eof() && vencimentos.size() < 60; abertas->Next())
      vencimentos << abertas->Fields(0).AsDate();
    if (vencimentos.isEmpty()) return {};
    const QDate vencimento = vencimentos[int(FAleatorio.bounded(int(vencimentos.size())))];
    Pausa();
    ConfiguracaoEmpresaDAO().DesativarConfiguracao(id, std::max(ativacao, vencimento.addDays(-1)));
    return {TnResultado::Feito, {}, 0};
  }

  // "Reativar configuração" of one deactivated, as its screen offered it a moment ago (another desktop may have been
  // quicker: then it is named).
  TnResultado Reativacao(const QString&) {
    const QList<qint64> desativadas = ConfiguracoesNoEstado(true);
    if (desativadas.isEmpty()) return {};
    const qint64 id = Sorteio(desativadas);
    const bool oferecida = ConfiguracaoEmpresaDAO().PodeReativar(id);
    Pausa();
    ConfiguracaoEmpresaDAO().ReativarConfiguracao(id, oferecida);
    return {TnResultado::Feito, {}, 0};
  }

  // "Manutenção Configurações da Empresa" on one of the configurations under test, as a user opens it.
  std::unique_ptr<TnKivDPEditarConfiguracaoEmpresa> TelaConfiguracao(qint64 AConfiguracao) {
    using TnDP = TnKivDPEditarConfiguracaoEmpresa;
    auto dp = Nutilform::CriarDMNovoComo<TnDP>(TnDP::NomeClasse);
    dp->Configurar();
    dp->Param(QString::fromLatin1(TnDP::pConfiguracaoEmpresa)).SetAsString(QString::number(AConfiguracao));
    dp->Executar();
    return dp;
  }
  // The company copies of a configuration's procedure: its activity copies (AFluxos false) or its flow copies, those
  // without any occurrence when ASemOcorrencias.
  QList<qint64> Copias(qint64 AConfiguracao, bool AFluxos, bool ASemOcorrencias) const {
    const QString semOcorrencias = QStringLiteral(" and not exists (select 1 from KIVOFLUXOATIVIDADES fa2 join "
                                                  "KIVOATIVIDADEOCORRENCIAS o on o.ATIVIDADEID = fa2.ATIVIDADEID where %1)");
    return Coluna(QStringLiteral("select distinct %1 from KIVOPROCEDIMENTOFLUXOS pf join KIVOCONFIGURACAO c on "
                                 "c.PROCEDIMENTOID = pf.PROCEDIMENTOID join KIVOFLUXOATIVIDADES fa on fa.FLUXOID = "
                                 "pf.FLUXOID where c.ID = %2%3 order by 1")
                      .arg(AFluxos ? QStringLiteral("pf.FLUXOID") : QStringLiteral("fa.ATIVIDADEID"))
                      .arg(AConfiguracao)
                      .arg(ASemOcorrencias ? semOcorrencias.arg(AFluxos ? QStringLiteral("fa2.FLUXOID = pf.FLUXOID")
                                                                        : QStringLiteral("fa2.ATIVIDADEID = fa.ATIVIDADEID"))
                                           : QString()));
  }
  // The screen's answer to a deletion: done when the copy is gone, refused with what it said otherwise.
  TnResultado ExclusaoDaTela(const char* ATabela, qint64 AId, qsizetype AMensagensAntes) {
    if (Contar(QStringLiteral("select count(*) from %1 where ID = %2").arg(Latin1(ATabela)).arg(AId)) == 0)
      return {TnResultado::Feito, {}, 1};
    return {TnResultado::Recusado, FDialogos->Mensagens().mid(AMensagensAntes).join(u' '), 0};
  }

  // A company copy of an activity (AFluxos false) or of a flow added on "Manutenção Configurações da Empresa" (the
  // templates not in the configuration, up to two picked on the look-up; activities into one of its flow copies), or
  // one without occurrences deleted (the screen asks again whether it has any). What an addition wrote may be
  // deleted by another desktop the moment after: the orphan checks at the end look at it.
  TnResultado CopiaNaTela(bool AFluxos) {
    using TnDP = TnKivDPEditarConfiguracaoEmpresa;
    const qint64 configuracao = Sorteio(FConfiguracoes);
    auto dp = TelaConfiguracao(configuracao);
    FDialogos->DefinirRespostaPadrao(QStringLiteral("Sim"));
    const auto voltar = qScopeGuard([this] { FDialogos->DefinirRespostaPadrao(QString()); });
    const qsizetype antes = FDialogos->Mensagens().size();
    if (FAleatorio.bounded(2u)) {
      const QList<qint64> livres = Copias(configuracao, AFluxos, true);
      if (livres.isEmpty()) return {};
      const qint64 copia = Sorteio(livres);
      Pausa();
      if (AFluxos)
        dp->ClicarBotaoFluxo(copia, TnDP::bfRemover);
      else
        dp->ClicarBotaoAtividade(copia, TnDP::baRemover);
      return ExclusaoDaTela(AFluxos ? "KIVOFLUXOS" : "KIVOATIVIDADES", copia, antes);
    }
    if (AFluxos) {
      Pausa();
      dp->AdicionarFluxos();
    } else {
      const QList<qint64> fluxos = Copias(configuracao, true, false);
      if (fluxos.isEmpty()) return {};
      const qint64 fluxo = Sorteio(fluxos);
      Pausa();
      dp->AdicionarAtividadesFluxo(fluxo);
    }
    if (FConsultas->Marcados.isEmpty()) return {};
    return {TnResultado::Feito, {}, 0};
  }
  TnResultado CopiaAtividade(const QString&) { return CopiaNaTela(false); }
  TnResultado CopiaFluxo(const QString&) { return CopiaNaTela(true); }

  // An event of the help desk, handed to the module's hook as the suite's host does it: as the administrator.
  QString EventoChamado(const nlohmann::ordered_json& AEvento) {
    const TnUsuarioLogadoEscopo administrador(FAdministrador);
    nDMConexao().SetCodigoUsuarioLogado(0);
    const auto voltar = qScopeGuard([] { nDMConexao().SetCodigoUsuarioLogado(kMaria); });
    return Nkivutils::KivSinc()->Exec(QString::fromStdString(AEvento.dump()));
  }
  // The ticket occurrences, the open ones only when AAbertos.
  QStringList Chamados(bool AAbertos) const {
    return Linhas(QStringLiteral("select IDCHAMADO from KIVOATIVIDADEOCORRENCIAS where IDCHAMADO is not null%1 order by ID")
                      .arg(AAbertos ? QStringLiteral(" and DATAFINALIZACAO is null") : QString()));
  }

  // A client of the bakery opens a ticket (its id: the operation's mark), due on a day between March and December,
  // of the sample's service type or of one new in this stretch of twenty seconds: the first tickets of a type make
  // its template, those of the desktops in the same stretch at the same moment.
  TnResultado Chamado(const QString& AMarca) {
    const QString retorno = QDate(2026, 3, 11).addDays(FAleatorio.bounded(280)).toString(QStringLiteral("dd/MM/yyyy"));
    std::string tipo = NkivExemplo::IdTipoFerias, nomeTipo = NkivExemplo::NomeTipoFerias;
    if (FAleatorio.bounded(2u)) {
      const qint64 trecho = QDateTime::currentMSecsSinceEpoch() / 20000;
      tipo = QStringLiteral("c0a8f4e2-0199-4d2b-9a51-%1").arg(trecho % 1000000000000, 12, 10, QChar(u'0')).toStdString();
      nomeTipo = QStringLiteral("Atendimento %1").arg(trecho).toStdString();
    }
    const nlohmann::ordered_json evento = {
        {"Operation", "Call.Create"},
        {"CallId", AMarca.toStdString()},
        {"CallStatus", "0"},
        {"AccountName", "Fernanda Lima"},
        {"AccountEmail", "fernanda.lima@paodourado.com.br"},
        {"DateFormat", "10/03/2026 10:00:00"},
        {"ContactCompanyId", "1"},
        {"ContactSubsidiaryId", "1"},
        {"ContactFederalRegistration", FInscricaoChamados.toStdString()},
        {"Call",
         {{"CategoryOwnerId", NkivExemplo::IdCategoriaPessoal},
          {"CategoryOwnerDescription", NkivExemplo::DescricaoCategoriaPessoal},
          {"CategoryId", tipo},
          {"CategoryDescription", nomeTipo},
          {"Subject", "Férias"},
          {"Description", "Programar as férias."},
          {"DateReturnFormat", retorno.toStdString()},
          {"TimeReturnFormat", "17:00"}}}};
    Pausa();
    EventoChamado(evento);
    return {TnResultado::Feito, {},
            Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where IDCHAMADO = %1").arg(Literal(AMarca)))};
  }

  // The client's comment on one of the tickets (its text: the operation's mark), with a file; seen when the
  // occurrence holds the comment right after.
  TnResultado Comentario(const QString& AMarca) {
    const QStringList chamados = Chamados(false);
    if (chamados.isEmpty()) return {};
    const QString chamado = chamados[int(FAleatorio.bounded(int(chamados.size())))];
    const nlohmann::ordered_json evento = {
        {"Operation", "Call.AddComment"},
        {"CallId", chamado.toStdString()},
        {"CallNumber", "4711"},
        {"AccountName", "Fernanda Lima"},
        {"DateFormat", "10/03/2026 10:30:00"},
        {"CallComment",
         {{"Text", AMarca.toStdString()},
          {"Downloads", nlohmann::ordered_json::array({{{"Id", AMarca.toStdString()}, {"Filename", "ferias.pdf"}}})}}}};
    Pausa();
    EventoChamado(evento);
    return {TnResultado::Feito, {}, ComentariosComMarca(AMarca)};
  }
  static int ComentariosComMarca(const QString& AMarca) {
    return Contar(QStringLiteral("select count(*) from KIVOOCORRENCIAHISTORICOS h join KIVOATIVIDADEOCORRENCIAS o on "
                                 "o.ID = h.ATIVIDADEOCORRENCIAID where h.NOTA = %1").arg(Literal(AMarca)));
  }

  // The help desk closes one of the open tickets; seen when its occurrence is finished right after.
  TnResultado Encerramento(const QString&) {
    const QStringList abertos = Chamados(true);
    if (abertos.isEmpty()) return {};
    const QString chamado = abertos[int(FAleatorio.bounded(int(abertos.size())))];
    const nlohmann::ordered_json evento = {{"Operation", "Call.Closed"},
                                           {"CallId", chamado.toStdString()},
                                           {"CallNumber", "4711"},
                                           {"CallStatus", "2"},
                                           {"AccountName", "Fernanda Lima"},
                                           {"DateFormat", "10/03/2026 11:00:00"}};
    Pausa();
    EventoChamado(evento);
    return {TnResultado::Feito, {},
            Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where IDCHAMADO = %1 and "
                                  "DATAFINALIZACAO is not null")
                       .arg(Literal(chamado)))};
  }

  // "Limpar Ocorrências" of the unmoved occurrences of companies 1 and 2 due in one month between April and December,
  // answered "Sim". Moved ones stay (their notes are checked at the end), and so does one another desktop moves
  // meanwhile. What it removed leaves nothing behind: the orphan checks at the end.
  TnResultado Limpeza(const QString&) {
    auto dp = Nutilform::CriarDMNovoComo<TnKivDPLimparOcorrencias>(QStringLiteral("TnKivDPLimparOcorrencias"));
    dp->Configurar();
    const QDate inicio(2026, 4 + int(FAleatorio.bounded(9u)), 1);
    dp->Param("pDataInicial").SetAsDate(inicio);
    dp->Param("pDataFinal").SetAsDate(inicio.addMonths(1).addDays(-1));
    dp->Param("pCodigoEmpresaMulti").SetAsString(QStringLiteral("1..2"));
    dp->Param("pCodigoEstabMulti").SetAsString(QStringLiteral("1..9"));
    dp->Param("pSomenteSemMovimento").SetAsString(QStringLiteral("1"));
    FDialogos->DefinirRespostaPadrao(QStringLiteral("Sim"));
    const auto voltar = qScopeGuard([this] { FDialogos->DefinirRespostaPadrao(QString()); });
    Pausa();
    dp->Executar();
    QStringList mensagens;
    for (const TnMensagem& m : dp->Mensagens()) mensagens << m.Texto;
    if (mensagens.isEmpty() || !mensagens[0].endsWith(QStringLiteral("removida(s) com sucesso")))
      return mensagens.isEmpty() || mensagens[0] != QStringLiteral("Não constam ocorrências para os filtros informados")
                 ? TnResultado{TnResultado::Recusado, mensagens.join(u' '), 0}
                 : TnResultado{};
    return {TnResultado::Feito, {}, 1};
  }

  // "Alterar Atividades em Lote" as its screen does it: the activity screen on a template, its complementary
  // information typed (the operation's mark) and left unsaved, then the batch (AplicarLote).
  TnResultado AlteracaoLote(const QString& AMarca) {
    qint64 atividade = 0;
    auto dm = TelaAtividades(atividade);
    dm->nClientDataSet().Edit();
    dm->FieldByName(QStringLiteral("INFORMACOESCOMPLEMENTARES")).SetAsString(AMarca);
    dm->nClientDataSet().Post();
    const QStringList dados{QStringLiteral("InformacoesComplementares")};
    TnKivAlteradorLoteAtividade alterador;
    return AplicarLote(alterador, dm->GetObjetoParaAlteracao(dados), dados, atividade, "KIVOATIVIDADES",
                       "INFORMACOESCOMPLEMENTARES");
  }

  // "Alterar Fluxos em Lote" likewise: the flow screen on the template of one of the configurations' flows, its
  // information typed (the mark) and, one time in two, a template activity it does not hold put in its list of
  // activities ("Atividades (incluir)": copied into every copy flow).
  TnResultado AlteracaoFluxos(const QString& AMarca) {
    const QList<qint64> modelos = Coluna(QStringLiteral("select distinct f.OWNERID from KIVOFLUXOS f join "
                                                        "KIVOPROCEDIMENTOFLUXOS pf on pf.FLUXOID = f.ID join "
                                                        "KIVOCONFIGURACAO c on c.PROCEDIMENTOID = pf.PROCEDIMENTOID where "
                                                        "c.ID in (%1) and f.OWNERID is not null order by 1")
                                             .arg(ListaIds(FConfiguracoes)));
    if (modelos.isEmpty()) return {};
    const qint64 fluxo = Sorteio(modelos);
    auto dm = Nutilform::CriarDMNovoComo<TnKivDMKIVOFLUXOS>(QStringLiteral("TnKivDMKIVOFLUXOS"));
    dm->Configurar();
    if (!dm->nClientDataSet().Locate(QStringLiteral("ID"), {fluxo})) return {};
    QStringList dados{QStringLiteral("Informacoes")};
    const QList<qint64> fora = Coluna(QStringLiteral("select ID from KIVOATIVIDADES where OWNERID is null and ID not in "
                                                     "(select ATIVIDADEID from KIVOFLUXOATIVIDADES where FLUXOID = %1) "
                                                     "order by ID")
                                          .arg(fluxo));
    if (!fora.isEmpty() && FAleatorio.bounded(2u)) {
      TnDMClientDataSet* atividades = TnDMClientDataSetHelper::FindDMDetail(*dm, QStringLiteral("TnKivDMFLUXOATIVIDADES"));
      if (!atividades) throw std::runtime_error("o fluxo não tem a lista de atividades");
      atividades->nClientDataSet().Append();
      atividades->FieldByName(QStringLiteral("ATIVIDADEID")).SetAsLargeInt(Sorteio(fora));
      atividades->nClientDataSet().Post();
      dados << QStringLiteral("Atividades_incluir");
    }
    dm->nClientDataSet().Edit();
    dm->FieldByName(QStringLiteral("INFORMACOES")).SetAsString(AMarca);
    dm->nClientDataSet().Post();
    TnKivAlteradorLoteFluxo alterador;
    return AplicarLote(alterador, dm->GetObjetoParaAlteracao(dados), dados, fluxo, "KIVOFLUXOS", "INFORMACOES");
  }

  // A batch alteration once its template's screen holds what was typed: the preview of every copy and "Gravar", a
  // copy another desktop changed since the preview left as it was ("Sim"). Seen when the template (AModelo) and
  // every copy written no longer hold in AColuna of ATabela what they held before the batch: nothing half done.
  TnResultado AplicarLote(TnKivAlteradorLoteAbstract& AAlterador, const TnKivObjetoAlteracao& AObjeto,
                          const QStringList& ADados, qint64 AModelo, const char* ATabela, const char* AColuna) {
    AAlterador.SetarDados(AObjeto, ADados);
    const QList<TnKivAlteracaoValidacao> previa = AAlterador.Validar({});
    QStringList problemas;
    for (const TnKivAlteracaoValidacao& v : previa)
      if (!v.Sucesso) problemas << v.Observacoes;
    // the screen saves only a preview without problems
    if (!problemas.isEmpty()) return {TnResultado::Recusado, problemas.join(u' '), 0};
    QList<qint64> alvos{AModelo};
    for (const TnKivAlteracaoValidacao& v : previa) alvos << v.Id;
    const auto textos = [&] {
      QHash<qint64, QString> r;
      for (const QString& l : Linhas(QStringLiteral("select ID, %1 from %2 where ID in (%3)")
                                         .arg(Latin1(AColuna), Latin1(ATabela), ListaIds(alvos))))
        r.insert(l.section(u'|', 0, 0).toLongLong(), l.section(u'|', 1));
      return r;
    };
    const QHash<qint64, QString> antes = textos();
    FDialogos->DefinirRespostaPadrao(QStringLiteral("Sim"));
    const auto voltar = qScopeGuard([this] { FDialogos->DefinirRespostaPadrao(QString()); });
    Pausa();
    const TnKivResultadoAlteracaoLote r = AAlterador.Aplicar();
    if (!r.Aplicada) return {TnResultado::Recusado, {}, 0};
    for (const TnKivAlteracaoValidacao& v : r.Deixadas) alvos.removeAll(v.Id);
    const QHash<qint64, QString> depois = textos();
    int escritos = 0;
    for (qint64 id : alvos) escritos += depois.value(id) != antes.value(id) ? 1 : 0;
    return {TnResultado::Feito, {}, escritos == alvos.size() ? 1 : 0};
  }

  // "Adicionar Atividade Esporádica" as its dialog is filled in: a weekday of the desktop's own between March and
  // December, one of the active configurations under test, a flow of it with sporadic activities, one or two of
  // them, the month's competence, Maria responsible, the operation's mark as the information; an activity that
  // already has one on the day is left out ("Ignorar", the default). Two occurrences of one activity on one day are
  // two a user asked for, but the checks at the end take them for a generation made twice: the days are dealt out
  // among the desktops, and two of them never ask for one activity on one day. Seen when the occurrences are there
  // right after.
  TnResultado Esporadica(const QString& AMarca) {
    // each column a name of its own: a dataset takes no two columns of one name
    const QStringList copias = Linhas(QStringLiteral(
        "select c.ID CONFIGURACAO, fa.FLUXOID, a.ID ATIVIDADE from KIVOCONFIGURACAO c join KIVOPROCEDIMENTOFLUXOS pf "
        "on pf.PROCEDIMENTOID = c.PROCEDIMENTOID join KIVOFLUXOATIVIDADES fa on fa.FLUXOID = pf.FLUXOID join "
        "KIVOATIVIDADES a on a.ID = fa.ATIVIDADEID where c.ID in (%1) and c.DATADESATIVACAO is null and a.ESPORADICO = "
        "'1' order by c.ID, fa.FLUXOID, a.ID")
                                          .arg(ListaIds(FConfiguracoes)));
    if (copias.isEmpty()) return {};
    const QStringList escolhida = copias[int(FAleatorio.bounded(int(copias.size())))].split(u'|');
    QStringList atividades;
    for (const QString& l : copias)
      if (l.section(u'|', 0, 1) == escolhida.mid(0, 2).join(u'|') && (atividades.isEmpty() || FAleatorio.bounded(2u)))
        atividades << l.section(u'|', 2);
    QDate dia = QDate(2026, 3, 11).addDays(FNumero + kDesktops * int(FAleatorio.bounded(34u)));
    while (dia.dayOfWeek() > 5) dia = dia.addDays(kDesktops);
    using namespace NkivAtividadeEsporadica;
    auto dp = Nutilform::CriarDMNovoComo<TnKivDPAdicionarAtividadeEsporadica>(
        QStringLiteral("TnKivDPAdicionarAtividadeEsporadica"));
    dp->Configurar();
    const auto digitar = [&dp](const char* AParametro, const QVariant& AValor) {
      TnParam& p = dp->Param(QString::fromLatin1(AParametro));
      dp->DoParamEnter(p);
      p.SetValue(AValor);
      dp->DoParamExit(p);
    };
    digitar(pDataAtividade, dia);
    digitar(pCodigoEmpresaConfiguracao, escolhida[0]);
    digitar(pFluxo, escolhida[1]);
    digitar(pAtividades, atividades.join(u';'));
    digitar(pCompetencia, QDate(dia.year(), dia.month(), 1));
    dp->Param(QString::fromLatin1(pCodigoUsuario)).SetValoresMarcados({QString::number(kMaria)});
    dp->Param(QString::fromLatin1(pInformacoes)).SetAsString(AMarca);
    const qsizetype antes = FDialogos->Mensagens().size();
    Pausa();
    dp->Executar();
    const int vistas = Contar(
        QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where INFORMACOES = %1").arg(Literal(AMarca)));
    if (dp->Fechado()) return {TnResultado::Feito, {}, vistas > 0 ? 1 : 0};
    // every activity chosen had one on the day already: nothing to do
    const QStringList mensagens = FDialogos->Mensagens().mid(antes);
    if (!mensagens.isEmpty() && mensagens.last().startsWith(QString::fromUtf8(kMsgNenhumaEsporadicaCriada))) return {};
    return {TnResultado::Recusado, mensagens.join(u' '), 0};
  }

  // "Excluir configuração" on the window of an older configuration of the establishment the desktops configure
  // (deactivated, never generated): done when it is gone, refused with what the window said.
  TnResultado ExclusaoConfiguracao(const QString&) {
    const QList<qint64> antigas = Coluna(QStringLiteral(
        "select c.ID from KIVOCONFIGURACAO c where c.CODIGOEMPRESA = %1 and c.CODIGOESTAB = %2 and c.DATADESATIVACAO is "
        "not null and exists (select 1 from KIVOCONFIGURACAO n where n.CODIGOEMPRESA = c.CODIGOEMPRESA and "
        "n.CODIGOESTAB = c.CODIGOESTAB and n.DATAATIVACAO > c.DATAATIVACAO) order by c.ID")
                                             .arg(kEmpresaConfigurada)
                                             .arg(kEstabConfigurado));
    if (antigas.isEmpty()) return {};
    auto dp = TelaConfiguracao(Sorteio(antigas));
    FDialogos->DefinirRespostaPadrao(QStringLiteral("Sim"));
    const auto voltar = qScopeGuard([this] { FDialogos->DefinirRespostaPadrao(QString()); });
    const qsizetype antes = FDialogos->Mensagens().size();
    const qint64 id = dp->Param(QString::fromLatin1(TnKivDPEditarConfiguracaoEmpresa::pConfiguracaoEmpresa)).GetAsString().toLongLong();
    Pausa();
    dp->ExcluirConfiguracao();
    return ExclusaoDaTela("KIVOCONFIGURACAO", id, antes);
  }

  // "Classificação" of a configuration's activities on its window: one of a flow copy's activities to the top.
  TnResultado Classificacao(const QString&) {
    const qint64 configuracao = Sorteio(FConfiguracoes);
    auto dp = TelaConfiguracao(configuracao);
    if (dp->Atividades().IsEmpty()) return {};
    QList<qint64> atividades;
    for (dp->Atividades().First(); !dp->Atividades().Eof(); dp->Atividades().Next())
      atividades << dp->Atividades().FieldByName(QStringLiteral("CODIGOATIVIDADE")).AsLargeInt();
    FDialogos->ResponderBotao(QStringLiteral("Mover para o início"));
    Pausa();
    dp->ClicarBotaoAtividade(Sorteio(atividades), TnKivDPEditarConfiguracaoEmpresa::baClassificacao);
    return {TnResultado::Feito, {}, 0};
  }

  // A registration screen on one of its records, its text field set to the operation's mark and saved.
  TnResultado EdicaoNaTela(const char* AClasse, const QString& AChave, const QVariant& AValor, const char* ACampo,
                           const QString& AMarca) {
    auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(QString::fromLatin1(AClasse));
    dm->Configurar();
    if (!dm->nClientDataSet().Locate(AChave, {AValor})) return {};
    dm->nClientDataSet().Edit();
    dm->FieldByName(QString::fromLatin1(ACampo)).SetAsString(AMarca.left(20));
    Pausa();
    if (!dm->Gravar()) return {TnResultado::Recusado, {}, 0};
    return {TnResultado::Feito, {}, 0};
  }

  // "Fluxos" and "Procedimentos", the catalogue's templates: a template flow's or the template procedure's
  // information edited; a template flow created (its name the operation's mark) and given up to two activities with
  // "Inserir Atividades"; or one of the flows the desktops created deleted, which the screen refuses once a
  // configuration holds a copy of it. "Adicionar fluxos" offers those flows to the other desktops meanwhile.
  TnResultado Modelos(const QString& AMarca) {
    switch (FAleatorio.bounded(4u)) {
    case 0:
      return EdicaoNaTela("TnKivDMKIVOFLUXOS", QStringLiteral("ID"),
                          Sorteio(Coluna("select ID from KIVOFLUXOS where OWNERID is null order by ID")), "INFORMACOES",
                          AMarca);
    case 1:
      return EdicaoNaTela("TnKivDMKivoProcedimentos", QStringLiteral("ID"),
                          Numero("select min(ID) from KIVOPROCEDIMENTOS where OWNERID is null"), "INFORMACOES", AMarca);
    case 2: return NovoFluxoModelo(AMarca);
    default: return ExclusaoFluxoModelo();
    }
  }
  TnResultado NovoFluxoModelo(const QString& AMarca) {
    auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(QStringLiteral("TnKivDMKIVOFLUXOS"));
    dm->Configurar();
    dm->Novo();
    dm->FieldByName(QStringLiteral("NOME")).SetAsString(AMarca);
    dm->FieldByName(QStringLiteral("DEPARTAMENTOID")).SetAsLargeInt(Numero("select min(ID) from KIVODEPARTAMENTOS"));
    Pausa();
    if (!dm->Gravar()) return {TnResultado::Recusado, {}, 0};
    TnDMClientDataSet* atividades = TnDMClientDataSetHelper::FindDMDetail(*dm, QStringLiteral("TnKivDMFLUXOATIVIDADES"));
    TnToolButtonCadastro* inserir = atividades ? atividades->ToolButton(QStringLiteral("Inserir Atividades")) : nullptr;
    if (!inserir) throw std::runtime_error("o fluxo não tem o botão \"Inserir Atividades\"");
    Pausa();
    inserir->Acao();
    return {TnResultado::Feito, {}, 0};
  }
  TnResultado ExclusaoFluxoModelo() {
    const QList<qint64> criados =
        Coluna("select ID from KIVOFLUXOS where OWNERID is null and NOME like 'D%#%' order by ID");
    if (criados.isEmpty()) return {};
    const qint64 fluxo = Sorteio(criados);
    auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(QStringLiteral("TnKivDMKIVOFLUXOS"));
    dm->Configurar();
    if (!dm->nClientDataSet().Locate(QStringLiteral("ID"), {fluxo})) return {};
    dm->SetConfirmarExclusao(false);
    const qsizetype antes = FDialogos->Mensagens().size();
    Pausa();
    if (!dm->Excluir()) return {TnResultado::Recusado, FDialogos->Mensagens().mid(antes).join(u' '), 0};
    return {TnResultado::Feito, {}, 0};
  }

  // "Grupos" of staff, on a group one of the activities under test names: "Inserir Usuários" of up to two of the
  // users not in it yet (its activities, templates and copies, get them as responsible users), or one of its users
  // taken out (and off its activities).
  TnResultado UsuariosNoGrupo(const QString&) {
    const QList<qint64> grupos = Coluna(QStringLiteral("select distinct GRUPOID from KIVOATIVIDADEGRUPO where "
                                                       "CODATIVIDADE in (%1) order by 1")
                                            .arg(ListaIds(FAtividades)));
    if (grupos.isEmpty()) return {};
    auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(QStringLiteral("TnKivDMGrupo"));
    dm->Configurar();
    if (!dm->nClientDataSet().Locate(QStringLiteral("ID"), {Sorteio(grupos)})) return {};
    TnDMClientDataSet* funcionarios = TnDMClientDataSetHelper::FindDMDetail(*dm, QStringLiteral("TnKivDMGrupoFuncionario"));
    TnToolButtonCadastro* inserir = funcionarios ? funcionarios->ToolButton(QStringLiteral("Inserir Usuários")) : nullptr;
    if (!inserir) throw std::runtime_error("o grupo não tem o botão \"Inserir Usuários\"");
    TnClientDataSet& membros = funcionarios->nClientDataSet();
    if (!membros.IsEmpty() && FAleatorio.bounded(2u)) {
      QVector<TnBookmark> linhas;
      for (membros.First(); !membros.Eof(); membros.Next()) linhas << membros.GetBookmark();
      membros.GotoBookmark(linhas[int(FAleatorio.bounded(int(linhas.size())))]);
      funcionarios->SetConfirmarExclusao(false);
      const qsizetype antes = FDialogos->Mensagens().size();
      Pausa();
      if (!funcionarios->Excluir()) return {TnResultado::Recusado, FDialogos->Mensagens().mid(antes).join(u' '), 0};
      return {TnResultado::Feito, {}, 0};
    }
    Pausa();
    inserir->Acao();
    if (FConsultas->Marcados.isEmpty()) return {};
    return {TnResultado::Feito, {}, 0};
  }

  // The catalogue's small tables on their screens: a department's, a scope's or an activity kind's name edited; or,
  // on "Associação de Atividades com Menus Korvane", one of the activities under test linked to one of the suite's
  // menus, or such a link deleted (never the ICMS routine's menu, whose links the write-offs go by).
  TnResultado Tabelas(const QString& AMarca) {
    struct TnTabela {
      const char* Classe;
      const char* Tabela;
      const char* Campo;
    };
    static const TnTabela tabelas[] = {{"TnKivDMDepartamento", "KIVODEPARTAMENTOS", "DESCRDPTOESCRIT"},
                                       {"TnKivDMAMBITO", "KIVOAMBITOTIPOS", "NOME"},
                                       {"TnKivDMATIVIDADETIPO", "KIVOATIVIDADETIPOS", "NOME"}};
    const unsigned escolha = FAleatorio.bounded(4u);
    if (escolha == 3) return MenuAtividade();
    const TnTabela& t = tabelas[escolha];
    const QList<qint64> ids = Coluna(QStringLiteral("select ID from %1 order by 1").arg(Latin1(t.Tabela)));
    if (ids.isEmpty()) return {};
    return EdicaoNaTela(t.Classe, QStringLiteral("ID"), Sorteio(ids), t.Campo, AMarca);
  }
  TnResultado MenuAtividade() {
    const QList<qint64> menus = Coluna("select ID from KIVOKORVANEMENU where NOMEINTERNO <> 'TnDPApuracaoICMSSubstituta' "
                                       "order by ID");
    if (menus.isEmpty()) return {};
    auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(TnKivDMKIVOKORVANEMENUATIV::NomeClasse);
    dm->Configurar();
    TnClientDataSet& links = dm->nClientDataSet();
    QVector<TnBookmark> nossos;
    for (links.First(); !links.Eof(); links.Next())
      if (menus.contains(links.FieldByName(QStringLiteral("KORVANEMENUID")).AsLargeInt())) nossos << links.GetBookmark();
    const qsizetype antes = FDialogos->Mensagens().size();
    if (!nossos.isEmpty() && FAleatorio.bounded(2u)) {
      links.GotoBookmark(nossos[int(FAleatorio.bounded(int(nossos.size())))]);
      dm->SetConfirmarExclusao(false);
      Pausa();
      if (!dm->Excluir()) return {TnResultado::Recusado, FDialogos->Mensagens().mid(antes).join(u' '), 0};
      return {TnResultado::Feito, {}, 0};
    }
    dm->Novo();
    dm->FieldByName(QStringLiteral("KORVANEMENUID")).SetAsLargeInt(Sorteio(menus));
    dm->FieldByName(QStringLiteral("ATIVIDADEID")).SetAsLargeInt(Sorteio(FAtividades));
    Pausa();
    if (!dm->Gravar()) return {TnResultado::Recusado, FDialogos->Mensagens().mid(antes).join(u' '), 0};
    return {TnResultado::Feito, {}, 0};
  }

  // The help desk's categories: brought from the portal (the sample's, one described with the operation's mark),
  // or one of them edited on its screen.
  TnResultado Categorias(const QString& AMarca) {
    const QStringList ids = Linhas("select CODKVEXTACATEGORIA from KIVOVEXTACATEGORIA order by 1");
    if (ids.isEmpty()) return {};
    const QString id = ids[int(FAleatorio.bounded(int(ids.size())))];
    if (FAleatorio.bounded(2u)) {
      Pausa();
      TnKivSincCategorias().Gravar({{id, AMarca}});
      return {TnResultado::Feito, {}, 0};
    }
    return EdicaoNaTela("TnKivDMKIVOVEXTACATEGORIA", QStringLiteral("CODKVEXTACATEGORIA"), id, "DESCRICAO", AMarca);
  }

  // One of the agenda's saved configurations of the desktop's user: a new one with the operation's mark, or one of
  // those it saved deleted.
  TnResultado ConfiguracaoAgenda(const QString& AMarca) {
    const QList<qint64> minhas = Coluna(QStringLiteral("select ID from KIVOAGENDACONFIGURACAO where FUNCIONARIOID = %1 "
                                                       "and DESCRICAO like 'D%2#%%' order by ID")
                                            .arg(kMaria)
                                            .arg(FNumero));
    Pausa();
    if (!minhas.isEmpty() && FAleatorio.bounded(2u)) {
      AgendaConfiguracaoDAO().Deletar(Sorteio(minhas));
      return {TnResultado::Feito, {}, 0};
    }
    TnKivAgendaConfiguracao c;
    c.DESCRICAO = AMarca;
    c.PASTA = QStringLiteral("Desktops");
    c.FUNCIONARIOID = kMaria;
    c.FuncionariosAcesso = {kMaria};
    c.Atividades = FAtividades;
    AgendaConfiguracaoDAO().Save(c);
    return {TnResultado::Feito, {}, 0};
  }

  TnResultado Baixa(const QString&) { return BaixaAutomatica(true); }
  TnResultado Reabertura(const QString&) { return BaixaAutomatica(false); }
  // A routine of the fiscal module ran for company 1: João's ICMS of January to June finished (or reopened), in
  // silent mode, as the suite asks for it.
  TnResultado BaixaAutomatica(bool ABaixar) {
    TFiltroBaixaAutomatica f;
    f.NomeInterno = QStringLiteral("TnDPApuracaoICMSSubstituta");
    f.Modulo = 4;
    f.CodigoEmpresa = 1;
    f.CompetenciaInicial = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    f.CompetenciaFinal = QDateTime(QDate(2026, 6, 1), QTime(0, 0));
    const TnUsuarioLogadoEscopo joao(FJoao);
    nDMConexao().SetCodigoUsuarioLogado(kJoao);
    const qsizetype antes = FDialogos->Mensagens().size();
    try {
      if (ABaixar) Controlebaixasautomaticas::BaixarOcorrenciaKivo({f}, TnKivBaixasAutomaticaAcao::baExecutar);
      else Controlebaixasautomaticas::ReabrirOcorrenciaKivo({f}, TnKivBaixasAutomaticaAcao::baExecutar);
    } catch (...) {
      nDMConexao().SetCodigoUsuarioLogado(kMaria);
      throw;
    }
    nDMConexao().SetCodigoUsuarioLogado(kMaria);
    // the write-off says what it could not do in a message and carries on with the routine
    const QStringList mensagens = FDialogos->Mensagens().mid(antes);
    if (!mensagens.isEmpty()) return {TnResultado::Recusado, mensagens.join(u' '), 0};
    return {TnResultado::Feito, {}, 0};
  }

  int FNumero;
  QRandomGenerator FAleatorio;
  int FOperacoes = 0;
  QList<qint64> FConfiguracoes, FAtividades, FGruposExemplo;
  QString FInscricaoChamados;  // the bakery's, as its tickets name it
  const TnConfiguracaoUsuario FAdministrador = Usuario(0), FJoao = Usuario(kJoao);
  Ndialogs::TnDialogosRoteirizadosEscopo FDialogos;
  std::shared_ptr<TnConsultaDoDesktop> FConsultas = std::make_shared<TnConsultaDoDesktop>(FAleatorio);
};

int DesktopEmOutroProcesso() {
  const QString pasta = qEnvironmentVariable("KIV_TESTE_PASTA");
  const int numero = qEnvironmentVariableIntValue("KIV_TESTE_DESKTOP");
  Nutil::DefinirPastaDados(pasta);
  Nutil::DefinirPastaPrograma(pasta);
  Nutil::FixarRelogio(kAgora);
  Ndmconexao_u::Abrir(BancoTesteDoAmbiente());
  nDMConexao().SetCodigoUsuarioLogado(kMaria);
  QFile arquivo(QStringLiteral("%1/desktop%2.log").arg(pasta).arg(numero));
  if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Text)) return 2;
  QTextStream log(&arquivo);
  int falhas = 0;
  {
    NkivPkPb::ClassesDaBiblioteca().RegistrarTodas();
    Nutilform::TnRegistroClassesEscopo suite(Nsuite::ClassesConsultasSuite());
    Nsuite::InstalarPacoteSubstituto(QStringLiteral("nDuvPkPbImp"));
    Nutilform::MontarMainActions(TnPerModulos{ModuloKiv}, {});
    NkivBaixasAutomaticas::InstalarCallbacks();
    const TnUsuarioLogadoEscopo maria(Usuario(kMaria));
    {
      TnDesktop desktop(numero);
      falhas = desktop.Trabalhar(log, qEnvironmentVariable("KIV_TESTE_FIM").toLongLong());
    }
    NkivBaixasAutomaticas::DesinstalarCallbacks();
    Nutilform::DestruirTodosDM();
    Nutilform::MainActionList().Clear();
    Nsuite::DesinstalarPacoteSubstituto(QStringLiteral("nDuvPkPbImp"));
    NkivPkPb::ClassesDaBiblioteca().DesregistrarTodas();
  }
  Nutil::DestruirUtilitarios();
  Ndmconexao_u::Fechar();
  return falhas == 0 ? 0 : 1;
}
const TnRegistroProcessoTeste kRegistro("desktop-do-escritorio", DesktopEmOutroProcesso);

// One logged line.
struct TnRegistro {
  QString Situacao, Tipo, Marca, Texto;  // Texto: what the desktop saw (a success) or the message (a refusal)
};

// The kinds that edit a text and save it: a text holds the last one saved.
bool Edicao(const QString& ATipo) {
  for (const char* t : {kEdicao, kOpcoes, kAlteracaoLote, kAlteracaoFluxos, kModelos, kTabelas})
    if (ATipo == Latin1(t)) return true;
  return false;
}

// "D3#17": what desktop 3 wrote in its 17th operation.
bool MarcaDeDesktop(const QString& ATexto) {
  static const QRegularExpression marca(QStringLiteral("^D\\d+#\\d+$"));
  return marca.match(ATexto).hasMatch();
}

class OitoDesktops : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::DestruirUtilitarios();
    Nutil::FixarRelogio(kAgora);
    TnPlomUtils::DefinirVerificador({});
    ASSERT_TRUE(Nsuite::CriarEscritorioExemplo(nDMConexao()));
    {
      // made as the program makes a new database, with the library loaded: its staff get the rights of the screens
      // the library has
      NkivPkPb::ClassesDaBiblioteca().RegistrarTodas();
      const auto descarregar = qScopeGuard([] { NkivPkPb::ClassesDaBiblioteca().DesregistrarTodas(); });
      ASSERT_TRUE(NkivExemplo::CriarDadosExemplo(nDMConexao()));
    }
    // the write-offs go without a window; the sample's past jobs of the write-off open again to give them work
    Exec(QStringLiteral("update KIVOESCRITORIOSETTING set CONFERIRATIVSBAIXASAUTOMATICAS = '0'"));
    // the help desk's tickets come in (the sample's categories are mapped already; the settings' screen asks for the
    // notices' interval once the integration is on)
    Exec(QStringLiteral("update KIVOESCRITORIOSETTING set INTEGRARVEXTA = '1', INTERVALOAVISOS = 30"));
    // two template flows no procedure holds yet, what "Adicionar Fluxos" copies into the configurations (every sample
    // flow is in them already): one with a periodic and a sporadic activity (its copies get occurrences from the
    // next generation on, and are deleted only before), one with a sporadic activity alone (added and deleted again)
    const qint64 periodica = Numero("select min(a.ID) from KIVOATIVIDADES a where a.OWNERID is null and a.ESPORADICO = '0' "
                                    "and exists (select 1 from KIVOATIVIDADEPERIOD p where p.ATIVIDADEID = a.ID)");
    const qint64 esporadica = Numero("select min(ID) from KIVOATIVIDADES where OWNERID is null and ESPORADICO = '1'");
    ASSERT_NE(periodica, 0);
    ASSERT_NE(esporadica, 0);
    const qint64 modelo = Numero("select min(ID) from KIVOFLUXOS where OWNERID is null");
    for (const auto& [nome, atividades] : {std::pair{"Plantão de atendimento", QList<qint64>{periodica, esporadica}},
                                           std::pair{"Pedidos avulsos", QList<qint64>{esporadica}}}) {
      const qint64 fluxo = Nutilsequence::PegarProximaSequence(QStringLiteral("GLFLUXOS"));
      Exec(QStringLiteral("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, INFORMACOES, RESPONSAVEIS) select %1, %2, "
                          "DEPARTAMENTOID, INFORMACOES, RESPONSAVEIS from KIVOFLUXOS where ID = %3")
               .arg(fluxo)
               .arg(Literal(QString::fromUtf8(nome)))
               .arg(modelo));
      Exec(QStringLiteral("insert into KIVOFLUXORESP (FLUXOID, CODIGOUSUARIO) select %1, CODIGOUSUARIO from "
                          "KIVOFLUXORESP where FLUXOID = %2")
               .arg(fluxo)
               .arg(modelo));
      int classificacao = 0;
      for (qint64 atividade : atividades)
        Exec(QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (%1, %2, %3)")
                 .arg(fluxo)
                 .arg(atividade)
                 .arg(++classificacao));
    }
    ReabrirOcorrencias(Coluna(QStringLiteral("select ID from KIVOATIVIDADEOCORRENCIAS where DATAFINALIZACAO is not null")));
    FConfiguracoes = Coluna(QStringLiteral("select ID from KIVOCONFIGURACAO where CODIGOEMPRESA in (1, 2) and "
                                           "DATADESATIVACAO is null order by ID"));
    // the templates of the configurations' first activities: the activity screen lists templates
    FAtividades = Coluna(QStringLiteral("select distinct a.OWNERID from KIVOATIVIDADES a join KIVOFLUXOATIVIDADES fa on "
                                        "fa.ATIVIDADEID = a.ID join KIVOPROCEDIMENTOFLUXOS pf on pf.FLUXOID = "
                                        "fa.FLUXOID join KIVOCONFIGURACAO c on c.PROCEDIMENTOID = pf.PROCEDIMENTOID "
                                        "where c.ID in (%1) and a.OWNERID is not null order by 1")
                             .arg(ListaIds(FConfiguracoes)))
                      .mid(0, 3);
    FGruposExemplo = Coluna(QStringLiteral("select CODKGRUPOUSU from KIVOGRUPOUSU order by 1"));
    ASSERT_GE(FConfiguracoes.size(), 2);
    ASSERT_EQ(FAtividades.size(), 3);
    ASSERT_EQ(FGruposExemplo.size(), 2);
    ASSERT_EQ(Contar(QStringLiteral("select count(*) from KIVOCONFIGURACAO where CODIGOEMPRESA = %1 and CODIGOESTAB = %2")
                         .arg(kEmpresaConfigurada)
                         .arg(kEstabConfigurado)),
              1);
    ASSERT_EQ(Violacoes(), QStringList()) << "o escritório de exemplo já começa inconsistente";
    // the desktops work as Maria with the rights the office gave her: the catalogue's screens too
    const TnConfiguracaoUsuario maria = Usuario(kMaria);
    for (const char* classe : {"TnKivDMKIVOFLUXOS", "TnKivDMKivoProcedimentos", "TnKivDMGrupo", "TnKivDMDepartamento",
                               "TnKivDMAMBITO", "TnKivDMATIVIDADETIPO", "TnKivDMKIVOKORVANEMENUATIV",
                               "TnKivDMKIVOVEXTACATEGORIA"})
      EXPECT_NE(maria.DireitoAction(Nutilform::NomeAction(QString::fromLatin1(classe))), 0u) << classe;
  }
  void TearDown() override {
    TnPlomUtils::DefinirVerificador({});
    Nutil::DestruirUtilitarios();
    TnTesteBanco::TearDown();
  }

  // What must hold whatever the order the desktops went in; one line per fault found: what any office must hold,
  // and the company copies the desktops add and delete each where its configuration reaches it.
  static QStringList Violacoes() {
    QStringList r = Nfixtures::ViolacoesEscritorio();
    const struct {
      const char* Descricao;
      const char* Sql;
    } catalogo[] = {
        {"cópias de atividade fora de qualquer fluxo",
         "select count(*) from KIVOATIVIDADES a where a.OWNERID is not null and not exists (select 1 from "
         "KIVOFLUXOATIVIDADES fa where fa.ATIVIDADEID = a.ID)"},
        {"cópias de fluxo fora de qualquer procedimento",
         "select count(*) from KIVOFLUXOS f where f.OWNERID is not null and not exists (select 1 from "
         "KIVOPROCEDIMENTOFLUXOS pf where pf.FLUXOID = f.ID)"},
        // the tickets' types, new ones made by desktops at the same moment: one template each, in whatever flow
        {"tipos de atendimento com mais de um modelo",
         "select count(*) from (select IDTIPODOCUMENTOVEXTA from KIVOATIVIDADES where OWNERID is null and "
         "IDTIPODOCUMENTOVEXTA is not null and IDTIPODOCUMENTOVEXTA <> '' group by IDTIPODOCUMENTOVEXTA having "
         "count(*) > 1) t"},
    };
    for (const auto& c : catalogo)
      if (const int n = Contar(QString::fromLatin1(c.Sql)); n != 0)
        r << QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(c.Descricao));
    return r;
  }

  // The deadlocks the server broke in this database so far (none counted on the embedded database, whose writers
  // take its one lock in turn).
  qint64 Impasses() const {
    if (!EhPG()) return 0;
    return Numero("select deadlocks from pg_stat_database where datname = current_database()");
  }

  // Every success seen with what its desktop saw right after it; every refusal in Portuguese and nowhere written.
  QStringList Conferir(const std::vector<TnRegistro>& ARegistros) const {
    QStringList r;
    QSet<QString> edicoesFeitas, edicoesRecusadas;
    // How many rows carry each mark, read once per table (a look-up per operation would scan the history once for
    // each: most of an hour after a ten-minute run).
    const auto marcas = [](const char* ASql) {
      QHash<QString, int> m;
      for (const QString& l : Linhas(QString::fromLatin1(ASql))) m.insert(l.section(u'|', 0, 0), l.section(u'|', 1).toInt());
      return m;
    };
    const QHash<QString, int> notas =
        marcas("select NOTA, count(*) from KIVOOCORRENCIAHISTORICOS where NOTA like 'D%' group by NOTA");
    const QHash<QString, int> itens =
        marcas("select c.NOME, count(*) from KIVOATIVIDADECHECKLIST c join KIVOATIVIDADES a on a.ID = c.ATIVIDADEID "
               "where c.NOME like 'D%' and a.OWNERID is null group by c.NOME");
    const QHash<QString, int> informacoes =
        marcas("select INFORMACOESCOMPLEMENTARES, count(*) from KIVOATIVIDADES where INFORMACOESCOMPLEMENTARES like "
               "'D%' group by INFORMACOESCOMPLEMENTARES");
    const QHash<QString, int> chamados =
        marcas("select IDCHAMADO, count(*) from KIVOATIVIDADEOCORRENCIAS where IDCHAMADO like 'D%' group by IDCHAMADO");
    const QHash<QString, int> esporadicas = marcas(
        "select INFORMACOES, count(*) from KIVOATIVIDADEOCORRENCIAS where INFORMACOES like 'D%' group by INFORMACOES");
    const QHash<QString, int> fluxos =
        marcas("select INFORMACOES, count(*) from KIVOFLUXOS where INFORMACOES like 'D%' group by INFORMACOES");
    const auto vistos = [&](const TnRegistro& ARegistro) -> int {
      const bool feito = ARegistro.Situacao == QStringLiteral("ok");
      if (ARegistro.Tipo == Latin1(kLote) || ARegistro.Tipo == Latin1(kAvulsa))
        return notas.value(ARegistro.Marca);
      if (ARegistro.Tipo == Latin1(kChecklist)) return itens.value(ARegistro.Marca);
      // a batch's mark on the template or a copy (one done may since have been overwritten by another)
      if (ARegistro.Tipo == Latin1(kAlteracaoLote) && !feito) return informacoes.value(ARegistro.Marca);
      if (ARegistro.Tipo == Latin1(kAlteracaoFluxos) && !feito) return fluxos.value(ARegistro.Marca);
      // a sporadic occurrence may later go with a clearing, a deactivation or its copy: only a refusal is looked for
      if (ARegistro.Tipo == Latin1(kEsporadica) && !feito) return esporadicas.value(ARegistro.Marca);
      // a ticket and a comment may go later with their unmoved occurrence: only a refusal is looked for at the end
      if (ARegistro.Tipo == Latin1(kChamado) && !feito) return chamados.value(ARegistro.Marca);
      if (ARegistro.Tipo == Latin1(kComentario) && !feito) return notas.value(ARegistro.Marca);
      return -1;
    };
    // what a success must have left, seen right after it
    static const QHash<QString, QString> kFeitoSem{
        {QString::fromLatin1(kChamado), QStringLiteral("a sua ocorrência")},
        {QString::fromLatin1(kComentario), QStringLiteral("o seu histórico")},
        {QString::fromLatin1(kEsporadica), QStringLiteral("as suas ocorrências")},
        {QString::fromLatin1(kEncerramento), QStringLiteral("a ocorrência concluída")}};
    for (const TnRegistro& g : ARegistros) {
      const int agora = vistos(g);
      if (g.Situacao == QStringLiteral("ok")) {
        if (agora >= 0 && agora != g.Texto.toInt())
          r << QStringLiteral("%1 %2 feito: visto %3 vez(es) logo depois, %4 no fim").arg(g.Tipo, g.Marca, g.Texto).arg(agora);
        if (g.Tipo == Latin1(kAvulsa) && g.Texto.toInt() != 1)
          r << QStringLiteral("%1 %2 feito sem a sua nota").arg(g.Tipo, g.Marca);
        if (g.Tipo == Latin1(kChecklist) && g.Texto.toInt() != 1)
          r << QStringLiteral("%1 %2 feito sem o seu item").arg(g.Tipo, g.Marca);
        if ((g.Tipo == Latin1(kAlteracaoLote) || g.Tipo == Latin1(kAlteracaoFluxos)) && g.Texto.toInt() != 1)
          r << QStringLiteral("%1 %2 feita pela metade: o modelo ou uma cópia ficou como estava").arg(g.Tipo, g.Marca);
        if (kFeitoSem.contains(g.Tipo) && g.Texto.toInt() != 1)
          r << QStringLiteral("%1 %2 dito feito, sem %3").arg(g.Tipo, g.Marca, kFeitoSem.value(g.Tipo));
        if (Edicao(g.Tipo)) edicoesFeitas.insert(g.Marca);
        if ((g.Tipo == Latin1(kDuplicacao) || g.Tipo == Latin1(kSeletor)) && g.Texto.toInt() != 1)
          r << QStringLiteral("%1 %2 feito, mas o grupo não tinha logo depois tudo o que foi gravado").arg(g.Tipo, g.Marca);
      } else {
        if (g.Texto.isEmpty() || Nfixtures::DizOBanco(g.Texto))
          r << QStringLiteral("%1 %2 recusado sem mensagem em português: \"%3\"").arg(g.Tipo, g.Marca, g.Texto);
        if (agora > 0) r << QStringLiteral("%1 %2 recusado, mas gravou %3 linha(s)").arg(g.Tipo, g.Marca).arg(agora);
        if (Edicao(g.Tipo)) edicoesRecusadas.insert(g.Marca);
      }
    }
    // an edit's text stays until the next edit: what each text edited holds is a saved one, or the sample's own
    const struct {
      const char* Descricao;
      QString Sql;  // the row's code and the text
    } editados[] = {
        {"a atividade", QStringLiteral("select ID, INFORMACOESCOMPLEMENTARES from KIVOATIVIDADES where ID in (%1)")
                            .arg(ListaIds(FAtividades))},
        {"o fluxo modelo", QStringLiteral("select ID, INFORMACOES from KIVOFLUXOS where OWNERID is null")},
        {"o procedimento modelo", QStringLiteral("select ID, INFORMACOES from KIVOPROCEDIMENTOS where OWNERID is null")},
        {"o departamento", QStringLiteral("select ID, DESCRDPTOESCRIT from KIVODEPARTAMENTOS")},
        {"o âmbito", QStringLiteral("select ID, NOME from KIVOAMBITOTIPOS")},
        {"o tipo de atividade", QStringLiteral("select ID, NOME from KIVOATIVIDADETIPOS")},
        {"as opções", QStringLiteral("select 1, URLOZI from KIVOESCRITORIOSETTING")},
    };
    for (const auto& e : editados)
      for (const QString& l : Linhas(e.Sql)) {
        const QString texto = l.section(u'|', 1);
        if (edicoesRecusadas.contains(texto))
          r << QStringLiteral("%1 %2 guarda a edição recusada %3").arg(QString::fromUtf8(e.Descricao), l.section(u'|', 0, 0), texto);
        else if (MarcaDeDesktop(texto) && !edicoesFeitas.contains(texto))
          r << QStringLiteral("%1 %2 guarda %3, que ninguém gravou").arg(QString::fromUtf8(e.Descricao), l.section(u'|', 0, 0), texto);
      }
    return r;
  }

  QList<qint64> FConfiguracoes, FAtividades, FGruposExemplo;
};
KIV_TESTE_BANCO(OitoDesktops);

// The kinds of work are the registry's writers: every writer of a running office is run by one of them, and every
// kind runs writers of the registry.
TEST(OitoDesktopsRegistro, CadaEscritorDoRegistroTemOSeuTrabalho) {
  QSet<QString> rodados;
  for (const TnDesktop::TnTipo& t : TnDesktop::Tipos())
    for (const QString& e : t.Escritores) {
      EXPECT_NE(Nescritores::PorNome(e), nullptr) << t.Nome << " roda " << e.toStdString() << ", fora do registro";
      rodados.insert(e);
    }
  // left out: only the writers the race table leaves out with every other, for the reason written beside the
  // registry
  QSet<const TnEscritor*> deFora;
  for (const NkivEscritores::TnParForaDaTabela& p : NkivEscritores::ParesForaDaTabela())
    if (!p.Outro) deFora.insert(p.Um);
  for (const TnEscritor* e : Nescritores::Todos())
    if (e->Declaracao().SemOutraMesa.isEmpty() && !deFora.contains(e))
      EXPECT_TRUE(rodados.contains(e->Nome())) << e->Nome().toStdString() << " não é rodado por nenhum trabalho";
}

TEST_P(OitoDesktops, EscritorioInteiroAoMesmoTempoSemPerderNada) {
  const int segundos = qEnvironmentVariableIsSet("KIV_TESTE_DESKTOPS_SEGUNDOS")
                           ? qEnvironmentVariableIntValue("KIV_TESTE_DESKTOPS_SEGUNDOS")
                           : 60;
  QProcessEnvironment ambiente = AmbienteBancoTeste(FCfg);
  ambiente.insert(QStringLiteral("KIV_TESTE_PASTA"), FDir->path());
  ambiente.insert(QStringLiteral("KIV_TESTE_CONFIGURACOES"), ListaIds(FConfiguracoes));
  ambiente.insert(QStringLiteral("KIV_TESTE_ATIVIDADES"), ListaIds(FAtividades));
  ambiente.insert(QStringLiteral("KIV_TESTE_GRUPOS"), ListaIds(FGruposExemplo));
  ambiente.insert(QStringLiteral("KIV_TESTE_FIM"),
                  QString::number(QDateTime::currentMSecsSinceEpoch() + qint64(segundos) * 1000));
  const qint64 impassesAntes = Impasses();
  std::vector<std::unique_ptr<QProcess>> desktops;
  for (int n = 1; n <= kDesktops; ++n) {
    QProcessEnvironment deste = ambiente;
    deste.insert(QStringLiteral("KIV_TESTE_DESKTOP"), QString::number(n));
    desktops.push_back(IniciarProcessoTeste(QStringLiteral("desktop-do-escritorio"), deste));
    ASSERT_TRUE(desktops.back()->waitForStarted());
  }
  std::vector<TnRegistro> registros;
  for (int n = 1; n <= kDesktops; ++n) {
    const TnFimProcessoTeste fim = AguardarProcessoTeste(*desktops[size_t(n - 1)], (segundos + 120) * 1000);
    EXPECT_TRUE(fim.Terminou && !fim.Caiu) << "desktop " << n << ":\n" << fim.Saida.toStdString();
    EXPECT_EQ(fim.Codigo, 0) << "desktop " << n << ":\n" << fim.Saida.toStdString();
    QFile arquivo(QStringLiteral("%1/desktop%2.log").arg(FDir->path()).arg(n));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly | QIODevice::Text)) << "desktop " << n << " sem registro";
    for (const QString& linha : QString::fromUtf8(arquivo.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
      const QStringList c = linha.split(u'\t');
      ASSERT_GE(c.size(), 4) << linha.toStdString();
      EXPECT_NE(c[0], QStringLiteral("falha")) << linha.toStdString();
      registros.push_back({c[0], c[1], c[2], c.mid(3).join(u'\t')});
    }
  }

  // the figures: operations by kind, refusals by kind and message
  QMap<QString, std::pair<int, int>> porTipo;  // kind -> (done, refused)
  QMap<QString, int> recusas;
  for (const TnRegistro& g : registros) {
    auto& [feitos, recusados] = porTipo[g.Tipo];
    if (g.Situacao == QStringLiteral("ok")) {
      ++feitos;
    } else {
      ++recusados;
      // one line per message, whatever codes and marks it names
      static const QRegularExpression numeros(QStringLiteral("\\d+"));
      recusas[g.Tipo + QStringLiteral(": ") + QString(g.Texto).replace(numeros, QStringLiteral("n")).left(220)]++;
    }
  }
  const qint64 impasses = Impasses() - impassesAntes;
  std::printf("%d desktops, %d s, %s: %zu operações, %lld impasse(s) desfeito(s) pelo banco\n", kDesktops, segundos,
              GetParam().Nome.c_str(), registros.size(), static_cast<long long>(impasses));
  for (auto it = porTipo.cbegin(); it != porTipo.cend(); ++it)
    std::printf("  %-11s %6d feitas %6d recusadas\n", qPrintable(it.key()), it.value().first, it.value().second);
  for (auto it = recusas.cbegin(); it != recusas.cend(); ++it)
    std::printf("  recusa %5d × %s\n", it.value(), qPrintable(it.key()));
  std::fflush(stdout);

  // every kind tried, and done but those another desktop may always have got in the way of
  static const QSet<QString> podemSoSerRecusadas{QString::fromLatin1(kEdicao), QString::fromLatin1(kBaixa),
                                                 QString::fromLatin1(kReabertura), QString::fromLatin1(kGrupoExcluido)};
  for (const TnDesktop::TnTipo& t : TnDesktop::Tipos()) {
    const QString tipo = QString::fromLatin1(t.Nome);
    EXPECT_GT(porTipo.value(tipo).first + porTipo.value(tipo).second, 0) << t.Nome << " nunca foi tentada";
    if (!podemSoSerRecusadas.contains(tipo)) EXPECT_GT(porTipo.value(tipo).first, 0) << t.Nome << " nunca foi feita";
  }
  // the writers lock in one order: the server never has to break a circle of waits
  EXPECT_EQ(impasses, 0);
  const QStringList violacoes = Violacoes();
  EXPECT_TRUE(violacoes.isEmpty()) << violacoes.size() << " violações, por exemplo:\n"
                                   << violacoes.mid(0, 10).join(u'\n').toStdString();
  const QStringList divergencias = Conferir(registros);
  EXPECT_TRUE(divergencias.isEmpty()) << divergencias.size() << " divergências do registro, por exemplo:\n"
                                      << divergencias.mid(0, 10).join(u'\n').toStdString();
}

}  // namespace
