// The writers a desk of the race table runs, each through the program's own path (its dialog's data module, its
// data access, the help desk's hook as the host calls it), and the helper process that is that desk.
#include "app/Controlebaixasautomaticas_U.h"
#include "app/Ndialogs_U.h"
#include "app/Nkivutils_U.h"
#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nGerenteGrid_U.h"
#include "app/nUtilitarios_U.h"
#include "catalogue/nKivDMAtividades_U.h"
#include "catalogue/nKivDMFluxos_U.h"
#include "catalogue/nKivDMGrupoUsu_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "db/nDMConexao_U.h"
#include "catalogue/nKivDMGrupos_U.h"
#include "generation/nKivConfiguracaoEmpresaDAO_U.h"
#include "generation/nKivConsultaConfiguracaoEmpresa_U.h"
#include "generation/nKivCriadorConfiguracao_U.h"
#include "generation/nKivDPEditarConfiguracaoEmpresa_U.h"
#include "generation/nKivGeradorAgenda_U.h"
#include "generation/nKivGeradorOcorrenciasEsporadicas_U.h"
#include "model/nKivDMClientDataSetHelper_U.h"
#include "model/nKivMappers_U.h"
#include "model/nKivOcorrenciasDAO_U.h"
#include "model/nKivPkPb_U.h"
#include "nCorrida.h"
#include "nFixturesModulo.h"
#include "occurrences/nKivChamadoExemplo_U.h"
#include "occurrences/nKivDPConfirmarApuracaoImpostos_U.h"
#include "occurrences/nKivDPMovimentarOcorrencia_U.h"
#include "occurrences/nKivDPMovimentarOcorrenciasLote_U.h"
#include "occurrences/nKivSincUtils_U.h"
#include "suite/nDuvConsultas_U.h"
#include "suite/nSuiteRotinasSubstitutas_U.h"
#include "tools/batch/nKivAlteradorLoteAtividade_U.h"
#include "tools/batch/nKivAlteradorLoteFluxo_U.h"
#include "tools/maintenance/nKivDPLimparOcorrencias_U.h"

#include <QScopeGuard>
#include <cstdio>
#include <optional>
#include <nlohmann/json.hpp>

using Nutiltexto::Latin1;

namespace Ncorrida {

namespace {

constexpr int kAdministrador = 0, kMaria = 1, kJoao = 2;

// AOpcoesBaixa: the user's write-off options when not the office's usual ones.
TnConfiguracaoUsuario Usuario(int ACodigo, std::optional<int> AOpcoesBaixa = {}) {
  TnConfiguracaoUsuario u;
  u.Codigo = ACodigo;
  u.NomeUsuario = ACodigo == kJoao ? QStringLiteral("JOAO") : ACodigo == kMaria ? QStringLiteral("MARIA") : QStringLiteral("ADMIN");
  u.TodosDireitos = ACodigo != kJoao;
  u.DireitosMovimentacao = 0xFFFF;
  u.DireitosEmpresas = 0xFF;
  u.OpcoesBaixaAutomatica = AOpcoesBaixa.value_or(ACodigo == kJoao ? 0x1 : 0x7);
  // the catalogue screens' rights, as the office grants them to its staff
  for (const char* acao : {"actTnKivDMKIVOATIVIDADES", "actTnKivDMKIVOFLUXOS", "actTnKivDMKivoProcedimentos", "actTnKivDMGrupoUsu"})
    u.DefinirDireitoAction(QString::fromLatin1(acao), TnDireitoCadastro::Completos);
  return u;
}

// The logged user for one writer (the connection's code too).
class TnComoUsuario {
public:
  explicit TnComoUsuario(int ACodigo, std::optional<int> AOpcoesBaixa = {}) : FUsuario(Usuario(ACodigo, AOpcoesBaixa)) {
    nDMConexao().SetCodigoUsuarioLogado(ACodigo);
  }
  ~TnComoUsuario() { nDMConexao().SetCodigoUsuarioLogado(kMaria); }

private:
  TnUsuarioLogadoEscopo FUsuario;
};

// The look-ups a writer opens: the row whose key is Marcar, marked, and OK.
class TnConsultaDaMesa : public InFormsCadastro {
public:
  QVariant Marcar;
  QWidget* Criar(TnDMClientDataSet&, QWidget*, bool) override { return nullptr; }
  QObject* Objeto(QWidget*) override { return nullptr; }
  bool ExecutarConsulta(TnDMClientDataSet& ADM, bool AMultiplo) override {
    TnClientDataSet& c = ADM.nClientDataSet();
    const QString chave = ADM.ChavePrimaria().split(u';').first();
    bool achou = false;
    ADM.GerenteGrid().SetColunaSelecao(AMultiplo);
    for (c.First(); !c.Eof(); c.Next())
      if (c.FieldByName(chave).Value() == Marcar) {
        ADM.GerenteGrid().SetSelecionado(c.GetBookmark(), true);
        achou = true;
      }
    return achou;
  }
};

// The desk's scripted dialogs: every question answered "Sim"; what the user was told decides the outcome.
Ndialogs::TnDialogosRoteirizadosEscopo* gDialogos = nullptr;
std::shared_ptr<TnConsultaDaMesa> gConsultas;

// The refusal the user read (an error or a warning that stopped the job), or nothing.
QString Recusa(qsizetype AAntes) {
  QStringList r;
  const auto& registros = (*gDialogos)->Registros();
  for (size_t i = size_t(AAntes); i < registros.size(); ++i)
    if (registros[i].Tipo == TnTipoDialogo::Mensagem && registros[i].TipoMensagem == TnMsgDlgType::mtError)
      r << registros[i].Texto;
  return r.join(u' ');
}

// Runs a job as a user would: an exception or an error shown is a refusal; otherwise done, with what was said.
TnDesfecho Executar(const std::function<QString()>& AJob) {
  const qsizetype antes = qsizetype((*gDialogos)->Registros().size());
  try {
    const QString dito = AJob();
    if (const QString recusa = Recusa(antes); !recusa.isEmpty()) return {false, recusa, true};
    QStringList mensagens = (*gDialogos)->Mensagens().mid(antes);
    if (!dito.isEmpty()) mensagens.prepend(dito);
    return {true, mensagens.join(u' '), true};
  } catch (const std::exception& e) {
    return {false, QString::fromUtf8(e.what()), true};
  }
}

TnDesfecho Gerar(qint64 AConfiguracao, bool AContinuar) {
  return Executar([&] {
    TnKivGeradorAgendaRequest pedido;
    pedido.Configuracoes = QString::number(AConfiguracao);
    pedido.DataLimite = kLimiteGeracao;
    pedido.ConformeDataFinalUltimaExec = AContinuar;
    TnKivGeradorAgenda gerador(pedido);
    QStringList erros;
    int inseridas = 0;
    for (const auto& resumo : gerador.Gerar()) {
      if (!resumo.Erro.isEmpty()) erros << resumo.Erro;
      inseridas += resumo.Quantidade;
    }
    if (!erros.isEmpty()) throw Exception(erros.join(u' '));
    return QStringLiteral("%1 inseridas").arg(inseridas);
  });
}

// An action of "Manutenção Configurações da Empresa" opened on the configuration; a look-up it opens marks AMarcar.
TnDesfecho NaTela(qint64 AConfiguracao, const std::function<void(TnKivDPEditarConfiguracaoEmpresa&)>& AAcao,
                  const QVariant& AMarcar = {}) {
  gConsultas->Marcar = AMarcar;
  return Executar([&] {
    auto dp = Nutilform::CriarDMNovoComo<TnKivDPEditarConfiguracaoEmpresa>(TnKivDPEditarConfiguracaoEmpresa::NomeClasse);
    dp->Configurar();
    dp->Param(QString::fromLatin1(TnKivDPEditarConfiguracaoEmpresa::pConfiguracaoEmpresa))
        .SetAsString(QString::number(AConfiguracao));
    dp->Executar();
    AAcao(*dp);
    return QString();
  });
}

// A help-desk event as the host hands it over: as the administrator, with the integration on.
TnDesfecho Chamado(const nlohmann::ordered_json& AEvento) {
  const TnComoUsuario administrador(kAdministrador);
  return Executar([&] {
    const std::shared_ptr<InKivSinc> hook = Nkivutils::KivSinc();
    if (!hook) throw Exception(QStringLiteral("sem gancho do atendimento"));
    return hook->Exec(QString::fromStdString(AEvento.dump()));
  });
}

nlohmann::ordered_json Evento(const char* AOperacao, const TnAlvos& A, const char* AStatus) {
  return {{"Operation", AOperacao},          {"CallId", A.IdChamado.toStdString()},
          {"CallNumber", "4711"},            {"CallStatus", AStatus},
          {"AccountName", "Fernanda Lima"},  {"DateFormat", "10/03/2026 11:00:00"}};
}

// ---- the writers ---------------------------------------------------------------------------------------------------

TnDesfecho Desativar(const TnAlvos& A, qint64 AConf) {
  return Executar([&] {
    const TnKivResultadoDesativacao r = ConfiguracaoEmpresaDAO().DesativarConfiguracao(AConf, A.Desativacao);
    return QStringLiteral("%1 removidas %2").arg(r.Removidas).arg(r.Aviso());
  });
}

TnDesfecho Reativar(const TnAlvos& A) {
  return Executar([&] {
    ConfiguracaoEmpresaDAO().ReativarConfiguracao(A.Conf);
    return QString();
  });
}

// "Limpar Ocorrências" of the configuration's establishment, the unmoved ones of the three months after the day.
TnDesfecho Limpar(const TnAlvos& A) {
  return Executar([&] {
    const QStringList empresa =
        Nfixtures::Linhas(QStringLiteral("select CODIGOEMPRESA, CODIGOESTAB from KIVOCONFIGURACAO where ID = %1").arg(A.Conf))
            .value(0)
            .split(u'|');
    auto dp = Nutilform::CriarDMNovoComo<TnKivDPLimparOcorrencias>(QStringLiteral("TnKivDPLimparOcorrencias"));
    dp->Configurar();
    dp->Param("pDataInicial").SetAsDate(A.Desativacao.addDays(1));
    dp->Param("pDataFinal").SetAsDate(A.Desativacao.addMonths(3));
    dp->Param("pCodigoEmpresaMulti").SetAsString(empresa.value(0));
    dp->Param("pCodigoEstabMulti").SetAsString(empresa.value(1));
    dp->Param("pSomenteSemMovimento").SetAsString(QStringLiteral("1"));
    dp->Executar();
    QStringList mensagens;
    for (const TnMensagem& m : dp->Mensagens()) {
      if (m.Tipo == TnTipoMensagem::tmErro) throw Exception(m.Texto);
      mensagens << m.Texto;
    }
    return mensagens.join(u' ');
  });
}

// "Movimentar Ocorrência" of the first occurrence: finished, with the note ANota.
TnDesfecho MoverUma(const TnAlvos& A, const char* ANota) {
  return Executar([&] {
    const auto dados = OcorrenciasDAO().GetMovimentacaoOcorrenciaDados(A.Ocorrencias.value(0));
    if (!dados) throw Exception(QStringLiteral("ocorrência não encontrada ao abrir a tela"));
    auto dp = Nutilform::CriarDMNovoComo<TnKivDPMovimentarOcorrencia>(QStringLiteral("TnKivDPMovimentarOcorrencia"));
    dp->SetDados(dados.get());
    dp->Configurar();
    using namespace NkivMovimentarOcorrencia;
    dp->Param(pConcluirAtividade).SetAsBoolean(true);
    dp->Param(pNotas).SetAsString(QString::fromUtf8(ANota));
    dp->Executar();
    if (!dp->FOk()) throw Exception(Recusa(0).isEmpty() ? QStringLiteral("não gravada") : Recusa(0));
    return QString();
  });
}

// "Movimentar ocorrências em lote" of the occurrences: finished, with a note.
TnDesfecho MoverLote(const TnAlvos& A) {
  return Executar([&] {
    auto dp = Nutilform::CriarDMNovoComo<TnKivDPMovimentarOcorrenciasLote>(QStringLiteral("TnKivDPMovimentarOcorrenciasLote"));
    dp->SetDados(A.Ocorrencias);
    dp->Configurar();
    dp->Param(NkivMovimentarOcorrenciasLote::pAcao).SetAsString(QStringLiteral("0"));
    dp->Param(NkivMovimentarOcorrenciasLote::pNotas).SetAsString(QString::fromUtf8(kNotaLote));
    dp->Executar();
    if (!dp->FOK()) throw Exception(Recusa(0).isEmpty() ? QStringLiteral("não gravado") : Recusa(0));
    return QString();
  });
}

// A routine of the fiscal module ran: João's ICMS of the year finished in silent mode, as the suite asks for it.
// AOpcoesBaixa 0: he moves none himself, the write-off only notes the occurrences of the others.
TnDesfecho Baixar(std::optional<int> AOpcoesBaixa = {}) {
  const TnComoUsuario joao(kJoao, AOpcoesBaixa);
  return Executar([&] {
    TFiltroBaixaAutomatica f;
    f.NomeInterno = QStringLiteral("TnDPApuracaoICMSSubstituta");
    f.Modulo = 4;
    f.CodigoEmpresa = 1;
    f.CompetenciaInicial = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    f.CompetenciaFinal = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
    Controlebaixasautomaticas::BaixarOcorrenciaKivo({f}, TnKivBaixasAutomaticaAcao::baExecutar);
    // the write-off says what it could not do in a warning and carries on with the routine
    return QString();
  });
}

// A new ticket of the establishment of configuration AConf, due 20 days after the deactivation day, of the category
// ATipo (the sample's holidays when none).
TnDesfecho ChamadoNovo(const TnAlvos& A, qint64 AConf, const char* ACallId, const char* ATipo = nullptr) {
  const QStringList estab = Nfixtures::Linhas(QStringLiteral("select e.CODIGOEMPRESA, e.CODIGOESTAB, e.INSCRFEDERAL "
                                                             "from ESTAB e join KIVOCONFIGURACAO c on c.CODIGOEMPRESA = "
                                                             "e.CODIGOEMPRESA and c.CODIGOESTAB = e.CODIGOESTAB where "
                                                             "c.ID = %1")
                                                  .arg(AConf))
                                .value(0)
                                .split(u'|');
  QString digitos;
  for (const QChar c : estab.value(2))
    if (c.isDigit()) digitos += c;
  const nlohmann::ordered_json novo = {
      {"Operation", "Call.Create"},
      {"CallId", ACallId},
      {"CallStatus", "0"},
      {"AccountName", "Fernanda Lima"},
      {"AccountEmail", "fernanda.lima@paodourado.com.br"},
      {"DateFormat", "10/03/2026 11:00:00"},
      {"ContactCompanyId", estab.value(0).toStdString()},
      {"ContactSubsidiaryId", estab.value(1).toStdString()},
      {"ContactFederalRegistration", digitos.toStdString()},
      {"Call",
       {{"CategoryOwnerId", NkivExemplo::IdCategoriaPessoal},
        {"CategoryOwnerDescription", "Departamento Pessoal"},
        {"CategoryId", ATipo ? ATipo : NkivExemplo::IdTipoFerias},
        {"CategoryDescription", ATipo ? "Rescisão de Contrato" : "Programação de Férias"},
        {"Subject", "Férias de agosto"},
        {"Description", "Programar as férias de agosto."},
        {"DateReturnFormat", A.Desativacao.addDays(20).toString(QStringLiteral("dd/MM/yyyy")).toStdString()},
        {"TimeReturnFormat", "17:00"}}}};
  return Chamado(novo);
}

TnDesfecho ChamadoComentario(const TnAlvos& A) {
  nlohmann::ordered_json e = Evento("Call.AddComment", A, "1");
  e["CallComment"] = {{"Text", kNotaComentario}, {"Downloads", {{{"Id", "arq-corrida"}, {"Filename", "corrida.txt"}}}}};
  return Chamado(e);
}

TnDesfecho ChamadoStatus(const TnAlvos& A) { return Chamado(Evento("Call.Answered", A, kStatusChamado)); }
TnDesfecho ChamadoFechado(const TnAlvos& A) { return Chamado(Evento("Call.Closed", A, "4")); }

// "Adicionar Atividade Esporádica" of the configuration's sporadic activity, on the first working day from 20 days
// after the deactivation day.
TnDesfecho Esporadica(const TnAlvos& A) {
  return Executar([&] {
    TnKivGeradorOcorrenciasEsporadicasRequest req;
    req.Init();
    req.EmpresaConfiguracaoId = A.Conf;
    req.FluxoId = A.EsporadicaFluxo;
    req.AtividadeIdList = {A.Esporadica};
    req.Responsaveis = {kMaria};
    req.Informacoes = QString::fromUtf8(kInformacaoEsporadica);
    req.AgendaItemOrigemOcorrencia = TnAgendaItemOrigemOcorrencia::isKIVO;
    TnKivGeradorOcorrenciasEsporadicas gerador;
    QString erro;
    for (int d = 20; d < 50; ++d) {
      req.Data = A.Desativacao.addDays(d);
      req.Competencia = QDate(req.Data.year(), req.Data.month(), 1);
      erro = gerador.Validar(req).Erro;
      if (erro.isEmpty()) {
        const QList<qint64> ids = gerador.GerarOcorrenciasEsporadicas(req, true);
        return QStringLiteral("%1 criadas").arg(ids.size());
      }
    }
    throw Exception(erro);
  });
}

// "Criar Configurações de Empresas" of the configuration's establishment, from the day after the deactivation day,
// with the template procedure's flows and activities.
TnDesfecho CriarConfiguracao(const TnAlvos& A) {
  return Executar([&] {
    const QStringList estab =
        Nfixtures::Linhas(QStringLiteral("select CODIGOEMPRESA, CODIGOESTAB from KIVOCONFIGURACAO where ID = %1").arg(A.Conf))
            .value(0)
            .split(u'|');
    ConfigurarDoModelo(estab.value(0).toInt(), estab.value(1).toInt(), A.Desativacao.addDays(1));
    return QString();
  });
}

// A batch alteration of the model's data ADados previewed for the copies AFiltros leave and saved, as "Gravar" does:
// a copy the preview refuses stops it.
void ValidarEAplicar(TnKivAlteradorLoteAbstract& AAlterador, const TnKivObjetoAlteracao& AModelo, const QStringList& ADados,
                     const TnKivAlteracaoLoteFiltros& AFiltros = {}) {
  AAlterador.SetarDados(AModelo, ADados);
  QStringList problemas;
  for (const TnKivAlteracaoValidacao& v : AAlterador.Validar(AFiltros))
    if (!v.Sucesso) problemas << v.Observacoes;
  if (!problemas.isEmpty()) throw Exception(problemas.join(u' '));
  if (!AAlterador.Aplicar().Aplicada) throw Exception(QStringLiteral("a alteração em lote não foi aplicada"));
}

// "Alterar Atividades em Lote" of the template's complementary information, every copy previewed and saved.
TnDesfecho AlterarLote(const TnAlvos& A) {
  return Executar([&] {
    auto dm = Nutilform::CriarDMNovoComo<TnKivDMKIVOATIVIDADES>(QStringLiteral("TnKivDMKIVOATIVIDADES"));
    dm->Configurar();
    if (!dm->nClientDataSet().Locate(QStringLiteral("ID"), {A.ModeloLote}))
      throw Exception(QStringLiteral("o modelo não está na tela de atividades"));
    dm->nClientDataSet().Edit();
    dm->FieldByName(QStringLiteral("INFORMACOESCOMPLEMENTARES")).SetAsString(QString::fromUtf8(kInformacaoLote));
    dm->nClientDataSet().Post();
    const QStringList dados{QStringLiteral("InformacoesComplementares")};
    const TnKivObjetoAlteracao modelo = dm->GetObjetoParaAlteracao(dados);  // the batch keeps a pointer to it
    TnKivAlteradorLoteAtividade alterador;
    ValidarEAplicar(alterador, modelo, dados);
    return QString();
  });
}

// A registration screen on one record, as its window opens it: AEditar changes it, then "Gravar".
TnDesfecho NoCadastro(const char* AClasse, const QString& AChave, const QVariant& AValor,
                      const std::function<void(TnDMClientDataSet&)>& AEditar) {
  return Executar([&] {
    auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(QString::fromLatin1(AClasse));
    dm->Configurar();
    if (!dm->nClientDataSet().Locate(AChave, {AValor})) throw Exception(QStringLiteral("o registro não está na tela"));
    dm->nClientDataSet().Edit();
    AEditar(*dm);
    if (!dm->Gravar()) throw Exception(Recusa(0).isEmpty() ? QStringLiteral("não gravado") : Recusa(0));
    return QString();
  });
}

// ---- the catalogue's templates beside the desks that copy them -----------------------------------------------------

// "Excluir" of the template AId on its catalogue screen (the class of its module).
TnDesfecho ExcluirModelo(const char* AClasse, qint64 AId) {
  return Executar([&] {
    auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(QString::fromLatin1(AClasse));
    dm->Configurar();
    if (!dm->nClientDataSet().Locate(QStringLiteral("ID"), {AId})) throw Exception(QStringLiteral("o modelo não está na tela"));
    if (!dm->Excluir() && Recusa(0).isEmpty()) throw Exception(QStringLiteral("o modelo não foi excluído"));
    return QString();
  });
}

TnDesfecho EditarTexto(const char* AClasse, const char* AChave, qint64 AId, const char* ACampo) {
  return NoCadastro(AClasse, QString::fromLatin1(AChave), AId, [&](TnDMClientDataSet& ADM) {
    ADM.FieldByName(QString::fromLatin1(ACampo)).SetAsString(QString::fromUtf8(kInformacaoTela));
  });
}

// "Inserir Usuários" of the staff group of the batch's template: a user not in it, marked on the look-up.
TnDesfecho InserirUsuarioGrupo(const TnAlvos& A) {
  gConsultas->Marcar = A.UsuarioForaDoGrupo;
  return Executar([&] {
    auto dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(QStringLiteral("TnKivDMGrupo"));
    dm->Configurar();
    if (!dm->nClientDataSet().Locate(QStringLiteral("ID"), {A.GrupoModeloLote}))
      throw Exception(QStringLiteral("o grupo não está na tela"));
    // what its "Inserir Usuários" runs on the group shown
    auto* funcionarios = dynamic_cast<TnKivDMGrupoFuncionario*>(
        TnDMClientDataSetHelper::FindDMDetail(*dm, QStringLiteral("TnKivDMGrupoFuncionario")));
    if (!funcionarios) throw Exception(QStringLiteral("o grupo não tem a página de funcionários"));
    funcionarios->InserirUsuarios(A.GrupoModeloLote);
    return QString();
  });
}

// "Alterar Fluxos em Lote" of Fluxo's template, "Atividades (incluir)" of the free template activity, for the
// establishment of configuration AConf only.
TnDesfecho AlterarFluxosLote(const TnAlvos& A, qint64 AConf) {
  return Executar([&] {
    const qint64 modelo = Nfixtures::Numero(QStringLiteral("select OWNERID from KIVOFLUXOS where ID = %1").arg(A.Fluxo));
    const QStringList estab =
        Nfixtures::Linhas(QStringLiteral("select CODIGOEMPRESA, CODIGOESTAB from KIVOCONFIGURACAO where ID = %1").arg(AConf))
            .value(0)
            .split(u'|');
    auto dm = Nutilform::CriarDMNovoComo<TnKivDMKIVOFLUXOS>(QStringLiteral("TnKivDMKIVOFLUXOS"));
    dm->Configurar();
    if (!dm->nClientDataSet().Locate(QStringLiteral("ID"), {modelo}))
      throw Exception(QStringLiteral("o modelo não está na tela de fluxos"));
    const QStringList dados{QStringLiteral("Atividades_incluir")};
    const TnKivObjetoAlteracao objeto = dm->GetObjetoParaAlteracao(dados);  // the batch keeps a pointer to it
    TnKivFluxo* fluxo = ModeloAlteracao<TnKivFluxo>(objeto);
    auto nova = std::make_unique<TnKivAtividade>();
    nova->Id = A.AtividadeModeloLivre;
    nova->Classificacao = int(fluxo->Atividades.size()) + 1;
    fluxo->Atividades.push_back(std::move(nova));
    TnKivAlteradorLoteFluxo alterador;
    ValidarEAplicar(alterador, objeto, dados, {.Empresas = estab.value(0), .Estabs = estab.value(1)});
    return QString();
  });
}

// "Classificação" of the flow copy's activities on "Manutenção Configurações da Empresa": the activity copy just
// added moved to the top.
TnDesfecho ClassificarAtividades(const TnAlvos& A) {
  return NaTela(A.Conf, [&](TnKivDPEditarConfiguracaoEmpresa& ATela) {
    if (!ATela.Fluxos().Locate(QStringLiteral("CODIGOFLUXO"), {A.Fluxo}))
      throw Exception(QStringLiteral("o fluxo não está na tela"));
    (*gDialogos)->ResponderBotao(QStringLiteral("Mover para o início"));
    ATela.ClicarBotaoAtividade(A.AtividadeNova, TnKivDPEditarConfiguracaoEmpresa::baClassificacao);
  });
}

// "Excluir" on the permission groups' screen of the copied group. AOutraMesaExcluiu: another desk deleted it after
// this desk's screen showed it (its statements played here, which the pause leaves alone), and its code, the
// highest, is the one the next group copied takes again.
TnDesfecho ExcluirGrupo(const TnAlvos& A, bool AOutraMesaExcluiu) {
  return Executar([&] {
    auto dm = Nutilform::CriarDMNovoComo<TnKivDMGrupoUsu>(QStringLiteral("TnKivDMGrupoUsu"));
    dm->Configurar();
    if (!dm->nClientDataSet().Locate(QStringLiteral("CODKGRUPOUSU"), {A.GrupoCopiado}))
      throw Exception(QStringLiteral("o grupo não está na tela"));
    if (AOutraMesaExcluiu) {
      TnDMConexao& con = nDMConexao();
      const TnOutraMesaEscopo outraMesa;
      const Nescritores::TnEscritaLivreEscopo livre(&con);
      con.EmTransacao([&] {
        for (const char* tabela : {"KIVOGRUPOUSUUSUARIO where CODKGRUPOUSU", "KIVOGRUPOUSUFLUXO where CODIGOGRUPOUSUARIO",
                                   "KIVOGRUPOUSUESTAB where CODIGOGRUPOUSUARIO", "KIVOGRUPOUSU where CODKGRUPOUSU"})
          con.ExecuteDirect(QStringLiteral("delete from %1 = %2").arg(Latin1(tabela)).arg(A.GrupoCopiado));
      });
    }
    if (!dm->Excluir() && Recusa(0).isEmpty()) throw Exception(QStringLiteral("o grupo não foi excluído"));
    return QString();
  });
}

// "Duplicar Permissões Fluxos e Empresas" of the group AGrupo: the new group's code.
TnDesfecho DuplicarGrupo(qint64 AGrupo) {
  return Executar([&] {
    auto dp = Nutilform::CriarDMNovoComo<TnKivDPDuplicarGrupo>(QStringLiteral("TnKivDPDuplicarGrupo"));
    dp->Configurar();
    dp->Param(TnKivDPDuplicarGrupo::pGrupoAnterior).SetAsInteger(int(AGrupo));
    dp->Executar();
    return QString::number(dp->Param(TnKivDPDuplicarGrupo::pCodigoGerado).GetAsInteger());
  });
}

}  // namespace

void ConfigurarDoModelo(int AEmpresa, int AEstab, const QDate& AAtivacao, qint64 AProcedimento) {
  const qint64 procedimento =
      AProcedimento ? AProcedimento
                    : Nfixtures::Numero(QStringLiteral("select min(ID) from KIVOPROCEDIMENTOS where OWNERID is null"));
  TnKivCriadorConfiguracoesEmpresas criador;
  criador.SetProcedimento(procedimento);
  for (qint64 fluxo : Nfixtures::Coluna(QStringLiteral("select FLUXOID from KIVOPROCEDIMENTOFLUXOS where PROCEDIMENTOID = "
                                                       "%1 order by CLASSIFICACAO, FLUXOID")
                                            .arg(procedimento)))
    criador.AdicionarFluxo(fluxo, Nfixtures::Coluna(QStringLiteral("select ATIVIDADEID from KIVOFLUXOATIVIDADES where "
                                                                   "FLUXOID = %1 order by CLASSIFICACAO, ATIVIDADEID")
                                                        .arg(fluxo)));
  criador.AdicionarEmpresa(AEmpresa, AEstab, AAtivacao);
  criador.Executar(nullptr);
}

const QList<TnMesa>& Mesas() {
  // the registry's names (model/nKivEscritores_U.h)
  const QString gerar = QStringLiteral("gerar-agenda"), desativar = QStringLiteral("desativar-configuracao"),
                excluirAtividade = QStringLiteral("excluir-copia-atividade");
  const QString conf = QStringLiteral("conf"), vazia = QStringLiteral("conf-vazia"),
                chamado = QStringLiteral("chamado"), esporadica = QStringLiteral("esporadica"),
                modeloLote = QStringLiteral("modelo-lote"), copiaChamado = QStringLiteral("copia-chamado"),
                fluxoNovo = QStringLiteral("fluxo-novo"), fluxoModelo = QStringLiteral("fluxo-modelo"),
                categoria = QStringLiteral("categoria"), atividadeLivre = QStringLiteral("atividade-modelo-livre"),
                fluxoLivre = QStringLiteral("fluxo-modelo-livre"),
                procedimentoLivre = QStringLiteral("procedimento-modelo-livre"),
                categoriaSemModelo = QStringLiteral("categoria-sem-modelo"),
                grupoPermissao = QStringLiteral("grupo-permissoes");
  static const QList<TnMesa> r{
      {QStringLiteral("gerar"), gerar, {conf}, [](const TnAlvos& A) { return Gerar(A.Conf, true); }},
      {QStringLiteral("gerar-nova"), gerar, {conf}, [](const TnAlvos& A) { return Gerar(A.Conf, false); }},
      {QStringLiteral("gerar-vazia"), gerar, {vazia}, [](const TnAlvos& A) { return Gerar(A.ConfVazia, true); }},
      {QStringLiteral("desativar"), desativar, {conf}, [](const TnAlvos& A) { return Desativar(A, A.Conf); }},
      {QStringLiteral("desativar-vazia"), desativar, {vazia}, [](const TnAlvos& A) { return Desativar(A, A.ConfVazia); }},
      {QStringLiteral("criar-configuracao"), QStringLiteral("criar-configuracoes"), {conf}, CriarConfiguracao},
      {QStringLiteral("reativar"), QStringLiteral("reativar-configuracao"), {conf}, Reativar},
      {QStringLiteral("limpar"), QStringLiteral("limpar-ocorrencias"), {conf}, Limpar},
      {QStringLiteral("mover"), QStringLiteral("movimentar-ocorrencia"), {conf, chamado},
       [](const TnAlvos& A) { return MoverUma(A, kNotaMovimento); }},
      {QStringLiteral("mover-outro"), QStringLiteral("movimentar-ocorrencia"), {conf},
       [](const TnAlvos& A) { return MoverUma(A, kNotaOutroMovimento); }},
      {QStringLiteral("mover-lote"), QStringLiteral("movimentar-lote"), {conf}, MoverLote},
      {QStringLiteral("baixar"), QStringLiteral("confirmar-baixa"), {conf}, [](const TnAlvos&) { return Baixar(); }},
      {QStringLiteral("baixar-notas"), QStringLiteral("notas-baixa-automatica"), {conf},
       [](const TnAlvos&) { return Baixar(0); }},
      {QStringLiteral("chamado-novo"), QStringLiteral("chamado-novo"), {conf},
       [](const TnAlvos& A) { return ChamadoNovo(A, A.Conf, kIdChamadoNovo); }},
      {QStringLiteral("chamado-vazia"), QStringLiteral("chamado-novo"), {vazia, copiaChamado},
       [](const TnAlvos& A) { return ChamadoNovo(A, A.ConfVazia, kIdChamadoVazia); }},
      {QStringLiteral("chamado-comentario"), QStringLiteral("chamado-comentario"), {conf, chamado}, ChamadoComentario},
      {QStringLiteral("chamado-status"), QStringLiteral("chamado-situacao"), {conf, chamado}, ChamadoStatus},
      {QStringLiteral("chamado-fechado"), QStringLiteral("chamado-situacao"), {conf, chamado}, ChamadoFechado},
      {QStringLiteral("esporadica"), QStringLiteral("atividade-esporadica"), {conf, esporadica}, Esporadica},
      {QStringLiteral("excluir-atividade"), excluirAtividade, {conf},
       [](const TnAlvos& A) { return NaTela(A.Conf, [&](auto& ATela) { ATela.ExcluirAtividade(A.AtividadeNova); }); }},
      {QStringLiteral("excluir-esporadica"), excluirAtividade, {esporadica},
       [](const TnAlvos& A) { return NaTela(A.Conf, [&](auto& ATela) { ATela.ExcluirAtividade(A.Esporadica); }); }},
      // copies of the configuration never generated: the batch's template and the one a new ticket takes
      {QStringLiteral("excluir-atividade-lote"), excluirAtividade, {vazia, modeloLote},
       [](const TnAlvos& A) { return NaTela(A.ConfVazia, [&](auto& ATela) { ATela.ExcluirAtividade(A.AtividadeLoteVazia); }); }},
      {QStringLiteral("excluir-atividade-chamado"), excluirAtividade, {vazia, copiaChamado},
       [](const TnAlvos& A) { return NaTela(A.ConfVazia, [&](auto& ATela) { ATela.ExcluirAtividade(A.AtividadeChamadoVazia); }); }},
      {QStringLiteral("excluir-fluxo"), QStringLiteral("excluir-copia-fluxo"), {conf, fluxoNovo},
       [](const TnAlvos& A) { return NaTela(A.Conf, [&](auto& ATela) { ATela.ExcluirFluxo(A.FluxoNovo); }); }},
      {QStringLiteral("excluir-configuracao"), QStringLiteral("excluir-configuracao"), {vazia},
       [](const TnAlvos& A) { return NaTela(A.ConfVazia, [](auto& ATela) { ATela.ExcluirConfiguracao(); }); }},
      // the taxes' first template added to the flow copy just added (which holds the payroll's)
      {QStringLiteral("adicionar-atividade"), QStringLiteral("adicionar-atividades"), {conf, fluxoNovo, modeloLote},
       [](const TnAlvos& A) {
         return NaTela(A.Conf, [&](auto& ATela) { ATela.AdicionarAtividadesFluxo(A.FluxoNovo); }, A.ModeloLote);
       }},
      {QStringLiteral("adicionar-fluxo"), QStringLiteral("adicionar-fluxos"), {vazia, fluxoModelo},
       [](const TnAlvos& A) { return NaTela(A.ConfVazia, [](auto& ATela) { ATela.AdicionarFluxos(); }, A.FluxoModelo); }},
      {QStringLiteral("alterar-lote"), QStringLiteral("alteracao-lote-atividades"), {conf, vazia, modeloLote},
       AlterarLote},
      {QStringLiteral("classificar-atividades"), QStringLiteral("classificar-configuracao"), {conf}, ClassificarAtividades},
      // the catalogue's screens on the templates the configurations are copied from
      {QStringLiteral("editar-modelo"), QStringLiteral("cadastro-atividades"), {conf, vazia, modeloLote},
       [](const TnAlvos& A) { return EditarTexto("TnKivDMKIVOATIVIDADES", "ID", A.ModeloLote, "INFORMACOESCOMPLEMENTARES"); }},
      {QStringLiteral("editar-fluxo-modelo"), QStringLiteral("cadastro-fluxos"), {vazia, fluxoModelo, conf},
       [](const TnAlvos& A) { return EditarTexto("TnKivDMKIVOFLUXOS", "ID", A.FluxoModelo, "INFORMACOES"); }},
      {QStringLiteral("editar-procedimento-modelo"), QStringLiteral("cadastro-procedimentos"), {conf, vazia},
       [](const TnAlvos& A) {
         return EditarTexto("TnKivDMKivoProcedimentos", "ID", A.ProcedimentoModelo, "INFORMACOES");
       }},
      {QStringLiteral("inserir-usuario-grupo"), QStringLiteral("cadastro-grupos"), {conf, vazia, modeloLote},
       InserirUsuarioGrupo},
      // the help desk's categories: brought from the portal, and edited on their screen
      {QStringLiteral("sincronizar-categorias"), QStringLiteral("sincronizar-categorias"), {categoria},
       [](const TnAlvos&) {
         return Executar([] {
           TnKivSincCategorias().Gravar({{QString::fromLatin1(NkivExemplo::IdTipoFerias),
                                          QString::fromUtf8(kDescricaoCategoria)}});
           return QString();
         });
       }},
      {QStringLiteral("editar-categoria"), QStringLiteral("cadastro-categorias-atendimento"), {categoria},
       [](const TnAlvos&) {
         return NoCadastro("TnKivDMKIVOVEXTACATEGORIA", QStringLiteral("CODKVEXTACATEGORIA"),
                           QString::fromLatin1(NkivExemplo::IdTipoFerias), [](TnDMClientDataSet& ADM) {
                             ADM.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QString::fromUtf8(kInformacaoTela));
                           });
       }},
      // the catalogue's templates deleted on their screens while other desks copy them
      {QStringLiteral("ExcluirAtividadeModelo"), QStringLiteral("cadastro-atividades"), {atividadeLivre},
       [](const TnAlvos& A) { return ExcluirModelo("TnKivDMKIVOATIVIDADES", A.AtividadeModeloLivre); }},
      {QStringLiteral("ExcluirFluxoModelo"), QStringLiteral("cadastro-fluxos"), {fluxoLivre},
       [](const TnAlvos& A) { return ExcluirModelo("TnKivDMKIVOFLUXOS", A.FluxoModeloLivre); }},
      {QStringLiteral("ExcluirProcedimentoModelo"), QStringLiteral("cadastro-procedimentos"), {procedimentoLivre},
       [](const TnAlvos& A) { return ExcluirModelo("TnKivDMKivoProcedimentos", A.ProcedimentoModeloLivre); }},
      {QStringLiteral("AdicionarAtividadesNaCopia"), QStringLiteral("adicionar-atividades"), {vazia, atividadeLivre},
       [](const TnAlvos& A) {
         return NaTela(A.ConfVazia, [&](auto& ATela) { ATela.AdicionarAtividadesFluxo(A.FluxoDaVazia); }, A.AtividadeModeloLivre);
       }},
      {QStringLiteral("AdicionarFluxosNaCopia"), QStringLiteral("adicionar-fluxos"), {vazia, fluxoLivre},
       [](const TnAlvos& A) { return NaTela(A.ConfVazia, [](auto& ATela) { ATela.AdicionarFluxos(); }, A.FluxoModeloLivre); }},
      {QStringLiteral("CriarConfiguracaoDoModeloLivre"), QStringLiteral("criar-configuracoes"), {procedimentoLivre},
       [](const TnAlvos& A) {
         return Executar([&] {
           ConfigurarDoModelo(int(A.EmpresaLivre), int(A.EstabLivre), A.Desativacao.addDays(1), A.ProcedimentoModeloLivre);
           return QString();
         });
       }},
      {QStringLiteral("AlterarFluxosEmLote"), QStringLiteral("alteracao-lote-fluxos"), {conf, atividadeLivre},
       [](const TnAlvos& A) { return AlterarFluxosLote(A, A.Conf); }},
      {QStringLiteral("AlterarFluxosEmLoteOutraEmpresa"), QStringLiteral("alteracao-lote-fluxos"), {vazia, atividadeLivre},
       [](const TnAlvos& A) { return AlterarFluxosLote(A, A.ConfVazia); }},
      // two new tickets of a category without a template yet, of two establishments
      {QStringLiteral("ChamadoNovoSemModelo"), QStringLiteral("chamado-novo"), {conf, categoriaSemModelo},
       [](const TnAlvos& A) { return ChamadoNovo(A, A.Conf, kIdChamadoSemModelo, kTipoSemModelo); }},
      {QStringLiteral("ChamadoNovoSemModeloOutraFilial"), QStringLiteral("chamado-novo"), {vazia, categoriaSemModelo},
       [](const TnAlvos& A) { return ChamadoNovo(A, A.ConfVazia, kIdChamadoSemModeloVazia, kTipoSemModelo); }},
      // permission groups
      {QStringLiteral("ExcluirGrupoPermissoes"), QStringLiteral("cadastro-grupos-permissao"), {grupoPermissao},
       [](const TnAlvos& A) { return ExcluirGrupo(A, true); }},
      {QStringLiteral("DuplicarGrupoPermissoes"), QStringLiteral("duplicar-grupo-permissao"), {grupoPermissao},
       [](const TnAlvos&) { return DuplicarGrupo(Nfixtures::Numero("select min(CODKGRUPOUSU) from KIVOGRUPOUSU")); }},
      // the copied group as the screens show it: deleted, copied, given a member
      {QStringLiteral("ExcluirGrupoCopiado"), QStringLiteral("cadastro-grupos-permissao"), {grupoPermissao},
       [](const TnAlvos& A) { return ExcluirGrupo(A, false); }},
      {QStringLiteral("DuplicarGrupoCopiado"), QStringLiteral("duplicar-grupo-permissao"), {grupoPermissao},
       [](const TnAlvos& A) { return DuplicarGrupo(A.GrupoCopiado); }},
      {QStringLiteral("IncluirUsuarioGrupoPermissoes"), QStringLiteral("incluir-membros-grupo-permissao"), {grupoPermissao},
       [](const TnAlvos& A) {
         return Executar([&] {
           TnKivPermissoesDAO::AssociarUsuarios(int(A.GrupoCopiado), QString::number(kUsuarioIncluidoNoGrupo));
           return QString();
         });
       }},
  };
  return r;
}

const TnMesa* Mesa(const QString& ANome) {
  for (const TnMesa& m : Mesas())
    if (m.Nome == ANome) return &m;
  return nullptr;
}

namespace {

// The helper process: one desk of the office, Maria logged in, the library's classes and the suite's routines as the
// program has them; its writer run once and its outcome printed.
int MesaEmOutroProcesso() {
  const QString pasta = qEnvironmentVariable("KIV_TESTE_PASTA");
  Nutil::DefinirPastaDados(pasta);
  Nutil::DefinirPastaPrograma(pasta);
  Nutil::FixarRelogio(kAgora);
  Ndmconexao_u::Abrir(BancoTesteDoAmbiente());
  nDMConexao().SetCodigoUsuarioLogado(kMaria);
  const TnMesa* mesa = Mesa(EscritorDoAmbiente());
  if (!mesa) return 3;
  TnDesfecho d;
  {
    NkivPkPb::ClassesDaBiblioteca().RegistrarTodas();
    Nutilform::TnRegistroClassesEscopo suite(Nsuite::ClassesConsultasSuite());
    Nsuite::InstalarPacoteSubstituto(QStringLiteral("nDuvPkPbImp"));
    Nutilform::MontarMainActions(TnPerModulos{ModuloKiv}, {});
    NkivBaixasAutomaticas::InstalarCallbacks();
    const TnUsuarioLogadoEscopo maria(Usuario(kMaria));
    Ndialogs::TnDialogosRoteirizadosEscopo dialogos;
    dialogos->DefinirRespostaPadrao(QStringLiteral("Sim"));
    gDialogos = &dialogos;
    gConsultas = std::make_shared<TnConsultaDaMesa>();
    InFormsCadastro::Definir(gConsultas);
    PrepararMesaDoAmbiente();
    d = mesa->Trabalho(TnAlvos::DoAmbiente());
    InFormsCadastro::Definir(nullptr);
    gDialogos = nullptr;
    NkivBaixasAutomaticas::DesinstalarCallbacks();
    Nutilform::DestruirTodosDM();
    Nutilform::MainActionList().Clear();
    Nsuite::DesinstalarPacoteSubstituto(QStringLiteral("nDuvPkPbImp"));
    NkivPkPb::ClassesDaBiblioteca().DesregistrarTodas();
  }
  std::printf("desfecho %s %s\n", d.Ok ? "ok" : "recusa", qPrintable(d.Texto.simplified()));
  std::fflush(stdout);
  Nutil::DestruirUtilitarios();
  Ndmconexao_u::Fechar();
  return 0;
}
const TnRegistroProcessoTeste kMesa("mesa-corrida", MesaEmOutroProcesso);

}  // namespace

}  // namespace Ncorrida
