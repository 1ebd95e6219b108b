/*
 * Converts between the agenda window's state, meaning its filter parameters and grid layout, and a
 * configuration record that can be saved. BuildConfiguracao reads the view into a new record and
 * AplicarConfiguracao writes a record back, so the two must agree on codes, date fields and column
 * names. Column names pass through one map in both directions: NomeArmazenado gives the stored
 * name and NomeGrid the grid's. A sort direction travels as a suffix of the visible column's
 * entry.
 */
#include "agenda/nKivGerenciadorConfiguracaoAgenda_U.h"

#include "agenda/nKivAgendaParametros_U.h"
#include "agenda/nKivGridView_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "core/nException_U.h"
#include "core/nJson_U.h"
#include "model/nKivUtilitarios_U.h"
#include "app/nDMPowerParam_U.h"
#include "app/nGerenteGrid_U.h"

#include <nlohmann/json.hpp>

using namespace NkivAgendaParametros;

namespace {

// The names earlier versions stored these grid columns under.
const char* const kMapColunas =
    "ColCheckBox=SELECIONADO;Atividade.Nome=ATIVIDADE;FluxoDescricao=FLUXO;Id=ID;Classificacao=CLASSIFOCORRENCIA;"
    "VencimentoInterno=VENCINTERNO;Competencia=COMPETENCIA;VencimentoLegal=VENCLEGAL;"
    "ResponsavelExecucaoListDescr=COLABORADORES;ColAcoes=MOVIMENTAR;Empresa.DescricaoPadrao=RAZAOSOCIAL;"
    "Informacoes=INFORMACOES;StatusDescription=STATUS;VencimentoEmDescription=VENCEEM;"
    "TempoEstimadoDescr=TEMPOESTIMADO";

const QString kSelecionado = QStringLiteral("SELECIONADO");

// The codes "0", "1", ... whose flag is set, joined with ";".
QString CodigosMarcados(std::initializer_list<bool> AFlags) {
  // The position in the list is the code, so callers must pass the flags in code order: true,
  // false, false, true gives "0;3". With no flag set the text is empty.
  QStringList r;
  int codigo = 0;
  for (const bool f : AFlags) {
    if (f) r << QString::number(codigo);
    ++codigo;
  }
  return r.join(u';');
}

// A code of a link parameter; 0 when empty. A text that is not a code is the parameter's error.
qint64 LerCodigo(InKivViewGridPadrao& AView, const char* AParam) {
  const QString t = AView.GetValorParametroAsString(Latin1(AParam)).trimmed();
  if (t.isEmpty()) return 0;
  // Text such as "12a", or a number too large for 64 bits, raises the error instead of passing for
  // 0, which would save the filter as if the field were empty.
  bool ok = false;
  const qint64 v = t.toLongLong(&ok);
  if (!ok) throw EnParam(Latin1(AParam), QStringLiteral("Código inválido no parâmetro '%1': \"%2\".").arg(Latin1(AParam), t));
  return v;
}

// The company or establishment a saved configuration keeps: one code, 0 when empty. The filter takes a list of them,
// a saved configuration one of each, so a list is refused naming the field.
int LerCodigoUnico(InKivViewGridPadrao& AView, const char* AParam, const QString& ACaption) {
  // "5;7" fails the conversion and is refused, as is a code beyond the int range; " 5 " is trimmed
  // and gives 5.
  const QString t = AView.GetValorParametroAsString(Latin1(AParam)).trimmed();
  if (t.isEmpty()) return 0;
  bool ok = false;
  const int v = t.toInt(&ok);
  if (!ok)
    throw EnParam(Latin1(AParam), QStringLiteral("Um filtro salvo guarda um código só em '%1', e este tem \"%2\". "
                                                 "Deixe um código para salvá-lo.")
                                      .arg(ACaption, t));
  return v;
}

QDate LerData(InKivViewGridPadrao& AView, const char* AParam) {
  // The time of day is dropped; EscreverData writes midnight, so a date survives saving and
  // restoring.
  return AView.GetValorParametroAsDateTime(Latin1(AParam)).date();
}

void EscreverData(InKivViewGridPadrao& AView, const char* AParam, const QDate& AData) {
  if (AData.isValid()) AView.SetValorParametroAsDateTime(Latin1(AParam), QDateTime(AData, QTime(0, 0)));
  else AView.SetValorNull(Latin1(AParam));
}

void EscreverInteiro(InKivViewGridPadrao& AView, const char* AParam, qint64 AValor) {
  // Zero stands for "no code" in the record, so it goes back as null, which LerCodigo and
  // LerCodigoUnico turn into 0 again.
  if (AValor == 0) AView.SetValorNull(Latin1(AParam));
  else AView.SetValorParametroAsLargeInt(Latin1(AParam), AValor);
}

template <class T>
QString Juntar(const QList<T>& AValores) {
  // Users 4 and 9 give "4;9"; an empty list gives an empty text, which still replaces the
  // parameter's former value.
  QStringList r;
  for (const T v : AValores) r << QString::number(v);
  return r.join(u';');
}

}  // namespace

QStringList NiveisAgrupamentoGrid(TnDMPowerParamcxGrid& ADP) {
  // The saved layout keeps the grouping outermost level first, which is what a saved filter must restore.
  const Njson::TnJson doc = Njson::Parse(ADP.GetGerenteGrid()->LayoutJson());
  // Stays empty when the layout has no "agrupamento" array; entries that are not texts are
  // skipped. Upper case matches the grid names in the column map.
  QStringList r;
  if (const auto it = doc.find("agrupamento"); it != doc.end() && it->is_array())
    for (const auto& campo : *it)
      if (campo.is_string()) r << Njson::DeUtf8(campo.get<std::string>()).toUpper();
  return r;
}

TnKivGerenciadorConfiguracaoAgenda::TnKivGerenciadorConfiguracaoAgenda(std::shared_ptr<InKivViewGridPadrao> AView,
                                                                       TnKivNiveisAgrupamento ANiveis)
    : FView(std::move(AView)),
      FNiveis(std::move(ANiveis)),
      FMapColunas(TnKivUtilitarios::GetKeyValuePairs(QString::fromLatin1(kMapColunas))) {
  // The other methods use FView without testing it, so a missing view is refused here.
  if (!FView) throw Exception(QStringLiteral("Gerenciador de configurações da agenda sem a grade da janela."));
}

// The lambda keeps a reference to ADP, which must outlive this object. The layout is read when
// BuildConfiguracao asks for the levels, not at construction.
TnKivGerenciadorConfiguracaoAgenda::TnKivGerenciadorConfiguracaoAgenda(TnDMPowerParamcxGrid& ADP,
                                                                       std::shared_ptr<InKivViewGridPadrao> AView)
    : TnKivGerenciadorConfiguracaoAgenda(std::move(AView), [&ADP] { return NiveisAgrupamentoGrid(ADP); }) {}

QString TnKivGerenciadorConfiguracaoAgenda::NomeArmazenado(const QString& AColunaGrid, bool AComDirecao) const {
  // Searches the map by its right side: VENCLEGAL is stored as VencimentoLegal. A column outside
  // the map keeps its grid name.
  const QString anterior = TnKivUtilitarios::GetKeyOfValue(AColunaGrid, FMapColunas);
  QString r = anterior.isEmpty() ? AColunaGrid : anterior;
  if (AComDirecao) {
    // The view is asked by the grid name, since the stored one may be unknown to it. An unsorted
    // column gets no suffix.
    const QString direcao = FView->GetSortDirectionColumn(AColunaGrid);
    if (!direcao.isEmpty()) r += u':' + direcao;
  }
  return r;
}

QString TnKivGerenciadorConfiguracaoAgenda::NomeGrid(const QString& ANomeArmazenado) const {
  // A name the grid already has is taken as it is, so entries stored under the grid name also
  // work; only the others go through the map.
  if (FView->ColumnExists(ANomeArmazenado)) return ANomeArmazenado;
  return TnKivUtilitarios::GetValueOfKey(ANomeArmazenado, FMapColunas);
}

// The caller owns the returned record. A company, establishment, procedure or department that is
// not a single code throws, and no record is returned.
std::unique_ptr<TnKivAgendaConfiguracao> TnKivGerenciadorConfiguracaoAgenda::BuildConfiguracao() const {
  InKivViewGridPadrao& v = *FView;
  auto c = std::make_unique<TnKivAgendaConfiguracao>();
  c->OPCAOFILTRODATA = v.GetValorParametroAsInteger(Latin1(pOpcaoFiltroDatas));
  // The record has one pair of dates for both kinds of filter: option 2 fills it from the
  // competence parameters, any other option from the due dates. AplicarConfiguracao needs the
  // saved option to send them back to the right pair.
  const bool competencia = c->OPCAOFILTRODATA == 2;
  c->DATAINICIAL = LerData(v, competencia ? pCompetenciaInicial : pDataInicial);
  c->DATAFINAL = LerData(v, competencia ? pCompetenciaFinal : pDataFinal);
  c->QTDEDIASLISTARATIVSVENCIMENTO = v.GetValorParametroAsInteger(Latin1(pQuantidadeDias));
  c->EMPRESAID = LerCodigoUnico(v, pCodigoEmpresa, QStringLiteral("Empresas"));
  c->ESTABID = LerCodigoUnico(v, pCodigoEstab, QStringLiteral("Filiais"));
  c->PROCEDIMENTOID = LerCodigo(v, pProcedimento);
  c->DEPARTAMENTOID = LerCodigo(v, pDepartamento);
  const QString situacao = v.GetValorParametroAsString(Latin1(pSituacao));
  // Each digit must match the flag's position in the CodigosMarcados call of AplicarConfiguracao:
  // 0 pending, 1 overdue, 2 concluded on time, 3 concluded late.
  c->SITUACAOPENDENTE = TnKivUtilitarios::InStr(QStringLiteral("0"), situacao);
  c->SITUACAOEMATRASO = TnKivUtilitarios::InStr(QStringLiteral("1"), situacao);
  c->SITUACAOCONCLUIDANOPRAZO = TnKivUtilitarios::InStr(QStringLiteral("2"), situacao);
  c->SITUACAOCONCLUIDAEMATRASO = TnKivUtilitarios::InStr(QStringLiteral("3"), situacao);
  c->SOMENTEATVIDADESREABERTAS = v.GetValorParametroAsInteger(Latin1(pSomenteAtividadesReabertas)) == 1;
  c->FILTRARVENCIMENTOINTERNO = v.GetValorParametroAsInteger(Latin1(pVencimento)) == 1;
  c->Funcionarios = v.GetValorParametroAsIntegerArray(Latin1(pCodigoUsuario));
  c->Atividades = v.GetValorParametroAsLargeIntArray(Latin1(pAtividades));
  c->Fluxos = v.GetValorParametroAsLargeIntArray(Latin1(pFluxos));
  c->CODIGOOCORRENCIA = v.GetValorParametroAsString(Latin1(pOcorrencia));

  // Without a level provider, the view's own group columns are used.
  const QStringList niveis = FNiveis ? FNiveis() : v.GetGroupColumns();
  // Grouping levels are stored without a direction; only the visible columns below carry one.
  for (const QString& coluna : niveis) c->COLUNAAGRUPAMENTOLIST << NomeArmazenado(coluna, false);
  for (const QString& coluna : v.GetVisibleColumns()) c->COLUNAVISIVELLIST << NomeArmazenado(coluna, true);

  // The owner is the logged user, not the user filter, which is kept in Funcionarios.
  c->FUNCIONARIOID = ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().Codigo;
  const QString atendimento = v.GetValorParametroAsString(Latin1(pStatusAtendimento));
  c->STATUSATENDNOVO = TnKivUtilitarios::InStr(QStringLiteral("0"), atendimento);
  c->STATUSATENDEMANALISE = TnKivUtilitarios::InStr(QStringLiteral("1"), atendimento);
  c->STATUSATENDCONCLUIDO = TnKivUtilitarios::InStr(QStringLiteral("2"), atendimento);
  c->STATUSATENDCANCELADO = TnKivUtilitarios::InStr(QStringLiteral("3"), atendimento);
  c->STATUSATENDRESPONDIDO = TnKivUtilitarios::InStr(QStringLiteral("4"), atendimento);
  c->STATUSATENDPRESCRITO = TnKivUtilitarios::InStr(QStringLiteral("5"), atendimento);
  return c;
}

void TnKivGerenciadorConfiguracaoAgenda::AplicarConfiguracao(const TnKivAgendaConfiguracao& AConfiguracao) {
  const TnKivAgendaConfiguracao& c = AConfiguracao;
  InKivViewGridPadrao& v = *FView;

  // ---- parameters
  v.SetValorParametroAsSimNao(Latin1(pVencimento), c.FILTRARVENCIMENTOINTERNO);
  v.SetValorParametroAsInteger(Latin1(pOpcaoFiltroDatas), c.OPCAOFILTRODATA);
  // Competence dates go back to their own parameters, and the due dates are cleared so that a
  // former period does not remain beside them.
  if (c.OPCAOFILTRODATA == 2) {
    v.SetValorNull(Latin1(pDataInicial));
    v.SetValorNull(Latin1(pDataFinal));
    EscreverData(v, pCompetenciaInicial, c.DATAINICIAL);
    EscreverData(v, pCompetenciaFinal, c.DATAFINAL);
  } else {
    EscreverData(v, pDataInicial, c.DATAINICIAL);
    EscreverData(v, pDataFinal, c.DATAFINAL);
  }
  EscreverInteiro(v, pQuantidadeDias, c.QTDEDIASLISTARATIVSVENCIMENTO);
  EscreverInteiro(v, pCodigoEmpresa, c.EMPRESAID);
  EscreverInteiro(v, pCodigoEstab, c.ESTABID);
  EscreverInteiro(v, pProcedimento, c.PROCEDIMENTOID);
  EscreverInteiro(v, pDepartamento, c.DEPARTAMENTOID);
  v.SetValorParametroAsSimNao(Latin1(pSomenteAtividadesReabertas), c.SOMENTEATVIDADESREABERTAS);
  // Flag order is code order here: pending and overdue give "0;1". Moving a flag would restore
  // another situation than the one saved.
  v.SetValorParametroAsString(Latin1(pSituacao),
                              CodigosMarcados({c.SITUACAOPENDENTE, c.SITUACAOEMATRASO, c.SITUACAOCONCLUIDANOPRAZO,
                                               c.SITUACAOCONCLUIDAEMATRASO}));
  v.SetValorParametroAsString(Latin1(pCodigoUsuario), Juntar(c.Funcionarios));
  v.SetValorParametroAsString(Latin1(pAtividades), Juntar(c.Atividades));
  v.SetValorParametroAsString(Latin1(pFluxos), Juntar(c.Fluxos));
  v.SetValorParametroAsString(Latin1(pOcorrencia), c.CODIGOOCORRENCIA);
  // Same rule with codes 0 to 5: STATUSATENDNOVO and STATUSATENDPRESCRITO give "0;5".
  v.SetValorParametroAsString(Latin1(pStatusAtendimento),
                              CodigosMarcados({c.STATUSATENDNOVO, c.STATUSATENDEMANALISE, c.STATUSATENDCONCLUIDO,
                                               c.STATUSATENDCANCELADO, c.STATUSATENDRESPONDIDO,
                                               c.STATUSATENDPRESCRITO}));

  // ---- grid layout
  const auto nomeSemDirecao = [](const QString& AEntrada) { return AEntrada.section(u':', 0, 0); };
  v.RemoveAllGroups();
  // Everything is hidden first, so a column the configuration does not name ends up hidden instead
  // of keeping its present state.
  v.SetVisibleAllColumns(false);
  // The selection column is shown even when the configuration does not list it.
  v.SetVisibleColumn(kSelecionado, true);
  for (const QString& entrada : c.COLUNAVISIVELLIST) v.SetVisibleColumn(NomeGrid(nomeSemDirecao(entrada)), true);
  v.RemoveAllGroups();
  // Levels are added in the saved order, outermost first, which rebuilds the same nesting.
  for (const QString& entrada : c.COLUNAAGRUPAMENTOLIST) v.SetGroupColumn(NomeGrid(nomeSemDirecao(entrada)), true);
  v.SetColumnPosition(kSelecionado, 0);
  // The order of the list is the order on screen. Position 0 is given to the selection column, so
  // the first saved entry goes to 1, the second to 2.
  for (int i = 0; i < c.COLUNAVISIVELLIST.size(); ++i)
    v.SetColumnPosition(NomeGrid(nomeSemDirecao(c.COLUNAVISIVELLIST[i])), i + 1);
  // the saved sort replaces the one the grid had, its columns in the saved order
  v.RemoveAllSorts();
  for (const QString& entrada : c.COLUNAVISIVELLIST) {
    // The entry splits at its first colon: the name before it finds the column, the text after it
    // is the direction. An entry without a colon passes an empty direction.
    const qsizetype doisPontos = entrada.indexOf(u':');
    v.SetSortDirectionColumn(NomeGrid(nomeSemDirecao(entrada)), doisPontos < 0 ? QString() : entrada.mid(doisPontos + 1));
  }
}
