/*
 * Connects the module to the custom-query framework. One static function fills a catalogue of
 * tables for both the configurator, where queries are put together, and the runner of saved
 * queries, and both use the same builder over it. The builder adds the access conditions to the
 * SQL for users without all rights, so they hold whichever of the two asks for the statement.
 * Static objects register the classes and the runner's factory, with a matching removal.
 */
#include "tools/queries/nKivConsultaPersonalizada_U.h"

#include "core/Nutiltexto_U.h"
#include "agenda/nKivGeradorSqlConsultaAgenda_U.h"
#include "agenda/nKivUtilitariosAgenda_U.h"
#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nPerModulos_U.h"
#include "model/nKivModels_U.h"
#include "model/nKivPkPb_U.h"

namespace {

const Nutilform::TnUnidadeClasses gClasses(NkivPkPb::ClassesDaBiblioteca(),
                                           {Nutilform::DefinirClasse<TnKivDPConfiguradorConsultaPersonalizada>(
                                               QStringLiteral("TnKivDPConfiguradorConsultaPersonalizada"))});

// The runner of this module's saved queries goes with the library: a runner left behind would call code that left.
const bool gExecutor = [] {
  // The first callback installs a factory that makes a new runner at each call, and the second
  // removes it under the same module key. The lambda is invoked on the spot, so the registration
  // happens during static initialisation.
  NkivPkPb::RegistrarInstalacao(
      [] {
        Nutilform::SetActionPowerInfo(ModuloKiv, [] {
          return std::unique_ptr<TnDataModule>(std::make_unique<TnKivDPConsultaPersonalizada>());
        });
      },
      [] { Nutilform::LimparActionPowerInfo(ModuloKiv); });
  return true;
}();

using Nutiltexto::Utf8;

// The occurrences the logged user may see, as the agenda lets him: the ids of the agenda's statement without any
// filter but its access rules.
QString OcorrenciasAlcancadas() {
  TnKivAgendaFiltroServiceModel filtro;
  TnKivUtilitariosAgenda::CriarFiltroVazio(filtro);
  TnKivGeradorSqlConsultaAgenda gerador(filtro, false);
  // The text goes inside an IN (...), which takes a single column, so only the ID is selected.
  // FROM and WHERE come from the same generator so that the conditions refer to tables the joins
  // bring in.
  return QStringLiteral("SELECT KIVOATIVIDADEOCORRENCIAS.ID") + gerador.GetFromSqlOcorrencias(false, false) +
         gerador.GetWhereSqlOcorrencias(false);
}

}  // namespace

// ---- the builder -----------------------------------------------------------------------------------------------------

void TnKivConstrutorConsultaPersonalizada::OnIncluirJoinLigacao(QStringList& AJoinList, int ATipo) const {
  TnConstrutorConsultaPersonalizada::OnIncluirJoinLigacao(AJoinList, ATipo);
}

// Each pair in ATabelas is an alias and its table name. Conditions are written per alias, so a
// table used twice in a query is restricted in both places.
void TnKivConstrutorConsultaPersonalizada::OnIncluirCondicoes(const std::vector<std::pair<QString, QString>>& ATabelas,
                                                              QStringList& ACondicoes, TnParams& AParams) const {
  // The base goes first: its parameters must already be in AParams when the markers below are
  // numbered from its size.
  TnConstrutorConsultaPersonalizada::OnIncluirCondicoes(ATabelas, ACondicoes, AParams);
  const TnConfiguracaoUsuario& usuario = ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado();
  // Only the all-rights flag lifts the permission groups, as in the agenda.
  if (usuario.TodosDireitos) return;
  // Stays empty until a table needs it, so the agenda's statement is built at most once per call
  // and not at all for queries without occurrence data.
  QString ocorrencias;
  for (const auto& [alias, tabela] : ATabelas) {
    QString colunaOcorrencia;
    // Picks the column that holds the occurrence's id in each table. The comparison is
    // case-sensitive, so these names must be spelled as the catalogue registers them.
    if (tabela == QStringLiteral("KIVOATIVIDADEOCORRENCIAS")) colunaOcorrencia = QStringLiteral("ID");
    else if (tabela == QStringLiteral("KIVOOCORRENCIAHISTORICOS")) colunaOcorrencia = QStringLiteral("ATIVIDADEOCORRENCIAID");
    else if (tabela == QStringLiteral("KIVOOCORRENCIACHECKLIST") || tabela == QStringLiteral("KIVOOCORRENCIARESP"))
      colunaOcorrencia = QStringLiteral("OCORRENCIAID");
    if (!colunaOcorrencia.isEmpty()) {
      if (ocorrencias.isEmpty()) ocorrencias = OcorrenciasAlcancadas();
      // For alias T1 over KIVOOCORRENCIAHISTORICOS this gives "T1.ATIVIDADEOCORRENCIAID IN (SELECT
      // ...)".
      ACondicoes << alias + u'.' + colunaOcorrencia + QStringLiteral(" IN (") + ocorrencias + u')';
    } else if (tabela == QStringLiteral("KIVOCONFIGURACAO")) {
      // The number keeps markers apart: with two parameters already present this one is :pgrupo3,
      // and a second configuration table in the same query gets :pgrupo4.
      const QString marcador = QStringLiteral(":pgrupo%1").arg(AParams.size() + 1);
      AParams.emplace_back(marcador, usuario.Codigo);
      // EXISTS instead of a join, so a company reached through several groups does not repeat its
      // rows. Company and establishment must match in the same permission row.
      ACondicoes << QStringLiteral("EXISTS (SELECT 1 FROM KIVOGRUPOUSUESTAB GE JOIN KIVOGRUPOUSUUSUARIO GU ON "
                                   "GU.CODKGRUPOUSU = GE.CODIGOGRUPOUSUARIO WHERE GU.CODIGOUSUARIO = ") +
                        marcador + QStringLiteral(" AND GE.CODIGOEMPRESA = ") + alias +
                        QStringLiteral(".CODIGOEMPRESA AND GE.CODIGOESTAB = ") + alias + QStringLiteral(".CODIGOESTAB)");
    }
  }
}

// ---- the configurator ------------------------------------------------------------------------------------------------

TnKivDPConfiguradorConsultaPersonalizada::TnKivDPConfiguradorConsultaPersonalizada() = default;

void TnKivDPConfiguradorConsultaPersonalizada::AntesConfigurar() {
  TnDPConfiguradorConsultaPersonalizada::AntesConfigurar();
  // A factory is given, not a finished builder, because the builder is constructed over a
  // catalogue that is passed in when it is needed.
  SetClasseConstrutor([](const TnCatalogoConsultaPersonalizada& ACatalogo) {
    return std::make_unique<TnKivConstrutorConsultaPersonalizada>(ACatalogo);
  });
}

void TnKivDPConfiguradorConsultaPersonalizada::DepoisConfigurar() {
  TnDPConfiguradorConsultaPersonalizada::DepoisConfigurar();
  TnCatalogoConsultaPersonalizada& AFormConfig = Catalogo();
  AFormConfig.SetTipoAction(ModuloKiv);
  RegistrarCatalogo(AFormConfig);
  // Comes last, once the tables are in the catalogue.
  RebuildNavBar();
}

// Static and working only on its argument, so the runner can fill its own catalogue without
// creating a configurator.
void TnKivDPConfiguradorConsultaPersonalizada::RegistrarCatalogo(TnCatalogoConsultaPersonalizada& ACatalogo) {
  const QString geral = QStringLiteral("GERAL");
  // Captions and groups carry accents, so the literals are decoded as UTF-8 before they reach the
  // catalogue.
  const auto add = [&](const char* AClasse, const char* AGrupo, const QString& ASecao, const char* ACaption,
                       const char* ATabela, const QStringList& ACampos = {}) {
    ACatalogo.AddTabela(Utf8(AClasse), Utf8(AGrupo), ASecao, QString(), Utf8(ACaption), Utf8(ATabela), ACampos);
  };
  add("TnKivDMGrupo", "Grupos Funcionários", geral, "Grupos", "KIVOGRUPOS");
  add("TnKivDMGrupoFuncionario", "Grupos Funcionários", geral, "Funcionários do Grupo", "KIVOGRUPOFUNCIONARIOS");
  // The one entry that passes a field list: the split gives TEMPOESTIMADOHORAS and
  // TEMPOESTIMADOMINUTOS.
  add("TnKivDMKivoatividades", "Atividades", geral, "Atividades", "",
      QStringLiteral("TEMPOESTIMADOHORAS;TEMPOESTIMADOMINUTOS").split(u';', Qt::SkipEmptyParts));
  add("TnKivDMKivoAtividadePeriod", "Atividades", geral, "Periodicidade Atividades", "");
  add("TnKivDMATIVIDADECHECKLIST", "Atividades", geral, "Checklist Atividades", "KIVOATIVIDADECHECKLIST");
  add("TnKivDMAtividadeGrupo", "Atividades", geral, "Responsáveis Atividade", "kivoatividadegrupo");
  add("TnKivDMKIVOFLUXOS", "Fluxos", geral, "Fluxos", "");
  add("TnKivDMFLUXOATIVIDADES", "Fluxos", geral, "Atividades do Fluxo", "kivofluxoatividades");
  add("TnKivDMFluxoResp", "Fluxos", geral, "Gerentes/Revisores", "KIVOFLUXORESP");
  add("TnKivDMKivoProcedimentos", "Procedimentos", geral, "Procedimentos", "");
  add("TnKivDMProcedimentoFluxo", "Procedimentos", geral, "Fluxos dos Procedimentos", "kivoprocedimentofluxos");
  add("TnKivDMOcorrenciaResp", "Agenda Tributária", geral, "Responsáveis das Ocorrencias", "KIVOOCORRENCIARESP");
  add("TnKivDMKIVOOCORRENCIAHISTORICOS", "Agenda Tributária", geral, "Históricos de Ocorrências",
      "KIVOOCORRENCIAHISTORICOS");
  add("TnKivDMKIVOOCORRENCIACHECKLIST", "Agenda Tributária", geral, "Checklists de Ocorrências",
      "KIVOOCORRENCIACHECKLIST");
  add("TnKivDMKIVOATIVIDADEOCORRENCIAS", "Agenda Tributária", geral, "Ocorrências", "KIVOATIVIDADEOCORRENCIAS");
  add("TnDuvDMGrupoUsuario", "Permissões Funcionários", geral, "Grupos de Usuários", "GRUPOUSUARIO");
  add("TnKivDMGrupoUsu", "Permissões Funcionários", geral, "Fluxos e Empresas por Funcionários", "KIVOGRUPOUSU");
  add("TnKivDMGrupoUsuEstab", "Permissões Funcionários", geral, "Empresas da Permissão", "KIVOGRUPOUSUESTAB");
  add("TnKivDMGrupoUsuFluxo", "Permissões Funcionários", geral, "Fluxos da Permissão", "KIVOGRUPOUSUFLUXO");
  add("TnDUVDCEstab", "Empresa", QStringLiteral("Cadastro"), "Estabelecimento", "");
  add("TnKivDMKIVOCONFIGURACAO", "Configurações Empresa", geral, "Configurações Empresa", "KIVOCONFIGURACAO");
}

// ---- the runner ------------------------------------------------------------------------------------------------------

void TnKivDPConsultaPersonalizada::CreateContructor() {
  TnDPConsultaPersonalizada::CreateContructor();
  // a saved query runs over the tables the configurator offers, and over nothing else
  if (Catalogo().Entradas().empty()) {
    Catalogo().SetTipoAction(ModuloKiv);
    TnKivDPConfiguradorConsultaPersonalizada::RegistrarCatalogo(Catalogo());
  }
  // Replaces the builder after the catalogue is filled. Without this class here, saved queries
  // would run without the module's access conditions.
  SetConstrutor(std::make_unique<TnKivConstrutorConsultaPersonalizada>(Catalogo()));
}
