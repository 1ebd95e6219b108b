/*
 * Edits the periodicity row of an activity, where the value of TIPOPERIODICIDADE decides which of
 * the other columns count. Tipo() reads the kind and CamposDoTipo turns it into a field list,
 * which drives the required and enabled state, the clearing of stale values and the focus. These
 * rules run again after a change of kind, after a scroll and at the end of the configuration. On
 * validation the row is laid over the stored activity, and a consistency message becomes an error
 * on the field it concerns.
 */
#include "catalogue/nKivDMAtividadePeriod_U.h"

#include "app/Nutilform_U.h"
#include "generation/nKivUtilitariosAtividades_U.h"
#include "model/nKivAtividadesDAO_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivMappers_U.h"
#include "model/nKivModels_U.h"
#include "model/nKivPkPb_U.h"

namespace {

// The class is listed under the same string by which the activity form asks for its periodicity
// detail, so the two must stay equal.
const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDMKivoAtividadePeriod>(QStringLiteral("TnKivDMKivoAtividadePeriod"))});

// The kinds run from 0 ("Todos os dias", no field of its own) to this one.
constexpr int kUltimoTipo = 5;

// Label=value pairs, one to a line, shared by the month lists of kinds 4 and 5. The ç in Março is
// why both uses go through fromUtf8.
const char* const kMeses =
    "Janeiro=1\nFevereiro=2\nMarço=3\nAbril=4\nMaio=5\nJunho=6\nJulho=7\nAgosto=8\nSetembro=9\nOutubro=10\n"
    "Novembro=11\nDezembro=12";

// The field a consistency message speaks of, so that the refusal shows where the user must mend it.
QString CampoDaMensagem(const QString& AMsg, int ATipo) {
  using U = TnKivUtilitariosAtividades;
  // Messages are compared whole with the validator's constants, so one that matches none of them
  // falls to the last return and is shown on DIAXDIAYCADAXMESESDIAX.
  if (AMsg == U::MsgQuantidadeDias) return QStringLiteral("ACADAXDIASXDIAS");
  if (AMsg == U::MsgAteODia) return QStringLiteral("DIAXDIAYCADAXMESESDIAY");
  if (AMsg == U::MsgDias) return QStringLiteral("CADAXDIASMESESXDIAS");
  if (AMsg == U::MsgDiaUtil) return QStringLiteral("NODIAXUTILMESESDIAX");
  // Kinds 4 and 5 both have a month list and share this message, so the kind has to choose the
  // field.
  if (AMsg == U::MsgSelecioneMes)
    return ATipo == 5 ? QStringLiteral("NODIAXUTILMESESMESES") : QStringLiteral("CADAXDIASMESESXMESES");
  return QStringLiteral("DIAXDIAYCADAXMESESDIAX");
}

}  // namespace

TnKivDMKivoAtividadePeriod::TnKivDMKivoAtividadePeriod() {
  DefinirModulo({.CommandText = QStringLiteral(
                     "select p.ATIVIDADEID , p.TIPOPERIODICIDADE , p.ACADAXDIASXDIAS , p.REPETESECADAXSEMANASXSEM , "
                     "p.DIAXDIAYCADAXMESESDIAX , p.DIAXDIAYCADAXMESESDIAY , p.DIAXDIAYCADAXMESESMES , "
                     "p.CADAXDIASMESESXDIAS , p.CADAXDIASMESESXMESES , p.NODIAXUTILMESESDIAX , p.NODIAXUTILMESESMESES , "
                     "p.REPETESECADAXSEMANASXDIAS from KIVOATIVIDADEPERIOD p ORDER BY atividadeid"),
                 .Caption = QStringLiteral("Periodicidade"),
                 .TipoForm = TnTipoForm::ntfCadPage,
                 .Tabela = QStringLiteral("KIVOATIVIDADEPERIOD"),
                 .Indexs = QStringLiteral("ATIVIDADEID")});
  AddCampo({.FieldName = "ATIVIDADEID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Atividade",
            .Required = true, .Visible = false});
  AddCampo({.FieldName = "TIPOPERIODICIDADE", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Tipo Periodicidade",
            .Required = true,
            .Definicao = {.NomesValores = "Todos os dias=0\nIntervalo de dias=1\nSemanal=2\nFaixa de dias=3\n"
                                          "Em dia específico=4\nEm dia útil específico=5",
                          .TipoControle = TnTipoControle::ntcComboBox,
                          .OnChange =
                              [this](TnField&) {
                                // The field already holds the new kind here, because both calls
                                // read it through Tipo(). On a change from 1 to 4, ACADAXDIASXDIAS
                                // is emptied first, then the two CADAXDIASMESES fields become the
                                // enabled and required ones.
                                LimparCamposOutrosTipos();
                                ConfigurarCamposTipo();
                              },
                          .OnExit = [this] { SairTipo(); }}});
  AddCampo({.FieldName = "ACADAXDIASXDIAS", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "A cada (dias)",
            .Definicao = {.NomePage = "Intervalo de dias"}});
  AddCampo({.FieldName = "REPETESECADAXSEMANASXSEM", .Tipo = TnTipoCampoCad::Integer,
            .DisplayLabel = "Repetir a cada (semanas) ", .Definicao = {.NomePage = "Semanal"}});
  AddCampo({.FieldName = "REPETESECADAXSEMANASXDIAS", .Size = 50, .DisplayLabel = "Dias da Semana",
            .Definicao = {.TipoControle = TnTipoControle::ntcCheckListBox, .NomePage = "Semanal"}});
  AddCampo({.FieldName = "DIAXDIAYCADAXMESESDIAX", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Do dia",
            .Definicao = {.NomePage = "Em dia específico"}});
  AddCampo({.FieldName = "DIAXDIAYCADAXMESESDIAY", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Até o dia",
            .Definicao = {.NomePage = "Em dia específico"}});
  AddCampo({.FieldName = "DIAXDIAYCADAXMESESMES", .Tipo = TnTipoCampoCad::Integer,
            .DisplayLabel = "A cada (quantidade de meses)", .Definicao = {.NomePage = "Em dia específico"}});
  AddCampo({.FieldName = "CADAXDIASMESESXDIAS", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Dias",
            .Definicao = {.NomePage = "Faixa de dias"}});
  AddCampo({.FieldName = "CADAXDIASMESESXMESES", .Size = 50, .DisplayLabel = "Meses",
            .Definicao = {.NomesValores = QString::fromUtf8(kMeses), .TipoControle = TnTipoControle::ntcCheckListBox,
                          .NomePage = "Faixa de dias"}});
  AddCampo({.FieldName = "NODIAXUTILMESESDIAX", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Dia Útil (ordinal)",
            .Definicao = {.NomePage = "Em dia útil específico", .Hint = "Dia Útil (ordinal) entre 1 e 28"}});
  AddCampo({.FieldName = "NODIAXUTILMESESMESES", .Size = 50, .DisplayLabel = "Meses",
            .Definicao = {.NomesValores = QString::fromUtf8(kMeses), .TipoControle = TnTipoControle::ntcCheckListBox,
                          .NomePage = "Em dia útil específico"}});
}

// Kind 0 and unknown kinds yield the kind field alone. A new kind needs a case here, a higher
// kUltimoTipo, an entry in the combo box and a page at the matching position.
QStringList TnKivDMKivoAtividadePeriod::CamposDoTipo(int ATipo) {
  switch (ATipo) {
  case 1: return {"TIPOPERIODICIDADE", "ACADAXDIASXDIAS"};
  case 2: return {"TIPOPERIODICIDADE", "REPETESECADAXSEMANASXSEM", "REPETESECADAXSEMANASXDIAS"};
  case 3: return {"TIPOPERIODICIDADE", "DIAXDIAYCADAXMESESDIAX", "DIAXDIAYCADAXMESESDIAY", "DIAXDIAYCADAXMESESMES"};
  case 4: return {"TIPOPERIODICIDADE", "CADAXDIASMESESXDIAS", "CADAXDIASMESESXMESES"};
  case 5: return {"TIPOPERIODICIDADE", "NODIAXUTILMESESDIAX", "NODIAXUTILMESESMESES"};
  default: return {"TIPOPERIODICIDADE"};
  }
}

// An inactive or empty data set counts as kind 0, so callers need no check of their own and end up
// with no page shown.
int TnKivDMKivoAtividadePeriod::Tipo() const {
  const TnClientDataSet& c = nClientDataSet();
  if (!c.Active() || c.IsEmpty()) return 0;
  return c.FieldByName(QStringLiteral("TIPOPERIODICIDADE")).AsInteger();
}

void TnKivDMKivoAtividadePeriod::GerenciarDiasSemana() {
  QString lista = QStringLiteral("Segunda=1;Terça=2;Quarta=3;Quinta=4;Sexta=5");
  ConfiguracaoEscritorioDAO().SetRefresh(true);
  // raises "Antes de continuar, por favor configure o escritório..." without office settings: no form
  if (ConfiguracaoEscritorioDAO().GetConfiguracaoEscritorio()->IsSaturdayWorkingDay) lista += QStringLiteral(";Sábado=6");
  // The entries are joined with semicolons and turned into lines at the end, giving "Segunda=1",
  // "Terça=2" and so on, with "Sábado=6" last when it applies.
  SetNomesValores(QStringLiteral("REPETESECADAXSEMANASXDIAS"), lista.replace(u';', u'\n'));
}

void TnKivDMKivoAtividadePeriod::AntesConfigurar() { GerenciarDiasSemana(); }

void TnKivDMKivoAtividadePeriod::DepoisConfigurar() {
  // The module is switched on before the kind's fields are configured, because enabling them goes
  // through the check on the module as a whole.
  SetDisabled(false);
  SetAbasVisiveis(false);
  ConfigurarCamposTipo();
  // the row comes with its activity and goes with it
  SetBotaoHabilitado(TnBotaoCadastro::Novo, false);
  SetBotaoHabilitado(TnBotaoCadastro::Excluir, false);
}

void TnKivDMKivoAtividadePeriod::ConfigurarCamposTipo() {
  const QString lista = CamposDoTipo(Tipo()).join(u';');
  SetRequiredFields(true, lista, true);
  // through the disabled-as-a-whole check: a switched-off detail keeps every field off
  SetEnabledFields(true, lista, true);
  GerenciarTab();
}

void TnKivDMKivoAtividadePeriod::GerenciarTab() {
  const QStringList paginas = Paginas();
  const int tipo = Tipo();
  // Pages are matched to kinds by position, not by name: kind 1 shows index 0 and kind 5 index 4,
  // so reordering the pages would show the wrong fields. Kind 0 hides them all.
  for (int i = 0; i < paginas.size(); ++i) SetPaginaVisivel(paginas[i], tipo != 0 && i == tipo - 1);
}

void TnKivDMKivoAtividadePeriod::LimparCamposOutrosTipos() {
  TnClientDataSet& c = nClientDataSet();
  // Fields can be written only while the row is being edited or inserted; in any other state
  // nothing is cleared.
  if (c.State() != TnDataSetState::dsEdit && c.State() != TnDataSetState::dsInsert) return;
  // Only the kind's own fields are read: a value typed (or refused) under another kind would otherwise stay in the
  // row, saved and shown, while nothing uses it.
  const QStringList doTipo = CamposDoTipo(Tipo());
  // TIPOPERIODICIDADE is in the list of every kind, so it is never cleared and its change event is
  // not set off again from here. For kind 0 the fields of all five kinds are emptied.
  for (int tipo = 1; tipo <= kUltimoTipo; ++tipo)
    for (const QString& campo : CamposDoTipo(tipo))
      if (!doTipo.contains(campo) && !c.FieldByName(campo).IsNull()) c.FieldByName(campo).Clear();
}

void TnKivDMKivoAtividadePeriod::SairTipo() {
  const QStringList campos = CamposDoTipo(Tipo());
  // Index 1 is the first field after the kind itself. Kind 0 has none, so the focus is left where
  // it is.
  if (campos.size() > 1) EdFocusedField(campos[1]);
}

void TnKivDMKivoAtividadePeriod::nClientDataSetAfterScroll(TnClientDataSet&) {
  // Scrolls that come before the configuration is done are ignored; DepoisConfigurar applies the
  // rules itself.
  if (Configurado()) ConfigurarCamposTipo();
}

void TnKivDMKivoAtividadePeriod::ValidarDado() {
  // The activity's dates come from its stored record and the periodicity from the row on screen,
  // the reverse of the check made in the activity form. If the activity is not found there is
  // nothing to compare and the row passes.
  std::unique_ptr<TnKivAtividade> a = AtividadesDAO().Get(FieldByName(QStringLiteral("ATIVIDADEID")).AsLargeInt());
  if (!a) return;
  a->Periodicidade = Mappers().CdsToAtividadePeriod(nClientDataSet(), QStringLiteral("MapperPeriodicidades=null"));
  if (const QString msg = TnKivUtilitariosAtividades::ValidarConsistenciaPeriodicidade(*a); !msg.isEmpty())
    throw EnField(CampoDaMensagem(msg, Tipo()), msg);
}
