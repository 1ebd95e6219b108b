/*
 * Builds model objects from the current row of a dataset and binds the field holders to their
 * columns. Each Mapear... function registers column setters on a mapper, and TnMapCds::Map later
 * matches the row's field names against them and runs the setters that match. TnKivMappers creates
 * each mapper on first use and adds what a single-column setter cannot do, such as flags that
 * depend on the prefix or a text joined from two columns. One configuration string goes unchanged
 * to each mapper, which takes its own prefix from it by key. The macros at the end generate the
 * holders' binding code from the X-lists of the header.
 */
#include "model/nKivMappers_U.h"

#include "app/nUtilitarios_U.h"
#include "core/Nutiltexto_U.h"
#include "model/nKivUtilitarios_U.h"

using Nutiltexto::Latin1;

namespace {

// Configuration value that means "mapped, but without a prefix". It has to be told apart from an
// empty value, which means "not mapped".
const QString kNull = QStringLiteral("null");

// Ids go through AsLargeInt: a 32-bit read would raise or cut ids above 2^31.
void MapearAtividade(TnMapCds<TnKivAtividade>& M) {
  using A = TnKivAtividade;
  M.AddFieldMapper(QStringLiteral("ID"), [](A& o, const TnField& f) { o.Id = f.AsLargeInt(); });
  M.AddFieldMapper(QStringLiteral("OWNERID"), [](A& o, const TnField& f) { o.OwnerId = f.AsLargeInt(); });
  M.AddFieldMapper(QStringLiteral("NOME"), [](A& o, const TnField& f) { o.Nome = f.AsString(); });
  M.AddFieldMapper(QStringLiteral("PRAZOINTERNO"), [](A& o, const TnField& f) { o.PrazoInterno = f.AsInteger(); });
  M.AddFieldMapper(QStringLiteral("ESPORADICO"), [](A& o, const TnField& f) { o.Esporadico = f.AsInteger() == 1; });
  M.AddFieldMapper(QStringLiteral("INFORMACOESCOMPLEMENTARES"),
                   [](A& o, const TnField& f) { o.InformacoesComplementares = f.AsString(); });
  M.AddFieldMapper(QStringLiteral("XMESESANTESVENCPERIOD"),
                   [](A& o, const TnField& f) { o.XMesesAntesVencPeriod = f.AsInteger(); });
  // The flag can be set here because the setter receives the field itself, whatever its prefix. If
  // the query lacks the column, the setter does not run and the flag stays false.
  M.AddFieldMapper(QStringLiteral("DATAFINALULTIMAGERACAO"), [](A& o, const TnField& f) {
    o.DataFinalUltimaGeracao = f.AsDate();
    o.TemDataFinalUltimaGeracao = !f.IsNull();
  });
  // The Tem... flags of these two are set by CdsToAtividade, which knows the prefix.
  M.AddFieldMapper(QStringLiteral("APARTIRDE"), [](A& o, const TnField& f) { o.APartirDe = f.AsDate(); });
  M.AddFieldMapper(QStringLiteral("ENCERRASEEM"), [](A& o, const TnField& f) { o.EncerraseEm = f.AsDate(); });
  M.AddFieldMapper(QStringLiteral("STATUSVENCIMENTO"), [](A& o, const TnField& f) {
    o.StatusVencimento = static_cast<TnKivStatusVencimento>(f.AsInteger());
  });
  M.AddFieldMapper(QStringLiteral("ISSATURDAYWORKINGDAY"),
                   [](A& o, const TnField& f) { o.IsSaturdayWorkingDay = f.AsInteger() == 1; });
  M.AddFieldMapper(QStringLiteral("AMBITOTIPOID"), [](A& o, const TnField& f) { o.AmbitoId = f.AsLargeInt(); });
  M.AddFieldMapper(QStringLiteral("ATIVIDADETIPOID"),
                   [](A& o, const TnField& f) { o.AtividadeTipoId = f.AsLargeInt(); });
  M.AddFieldMapper(QStringLiteral("TEMPOESTIMADOHORAS"),
                   [](A& o, const TnField& f) { o.TempoEstimadoHoras = f.AsInteger(); });
  M.AddFieldMapper(QStringLiteral("TEMPOESTIMADOMINUTOS"),
                   [](A& o, const TnField& f) { o.TempoEstimadoMinutos = f.AsInteger(); });
}

void MapearPeriodicidade(TnMapCds<TnKivPeriodicidade>& M) {
  using P = TnKivPeriodicidade;
  M.AddFieldMapper(QStringLiteral("TIPOPERIODICIDADE"), [](P& o, const TnField& f) {
    o.TipoPeriodicidade = static_cast<TnKivTipoPeriodicidade>(f.AsInteger());
  });
  // M is captured by reference because this helper runs only inside this function. The stored
  // setter outlives it and therefore captures just the member pointer, by value.
  const auto inteiro = [&M](const char* AColuna, int P::*ACampo) {
    M.AddFieldMapper(Latin1(AColuna), [ACampo](P& o, const TnField& f) { o.*ACampo = f.AsInteger(); });
  };
  // The month and week-day lists are stored as their raw text; nothing is split or checked here.
  const auto texto = [&M](const char* AColuna, QString P::*ACampo) {
    M.AddFieldMapper(Latin1(AColuna), [ACampo](P& o, const TnField& f) { o.*ACampo = f.AsString(); });
  };
  inteiro("ACADAXDIASXDIAS", &P::ACadaXDiasXDias);
  inteiro("REPETESECADAXSEMANASXSEM", &P::RepeteseCadaXSemanasXSem);
  inteiro("DIAXDIAYCADAXMESESDIAX", &P::DiaXDiaYCadaXMesesDiaX);
  inteiro("DIAXDIAYCADAXMESESDIAY", &P::DiaXDiaYCadaXMesesDiaY);
  inteiro("DIAXDIAYCADAXMESESMES", &P::DiaXDiaYCadaXMesesMes);
  inteiro("CADAXDIASMESESXDIAS", &P::CadaXDiasMesesXDias);
  inteiro("NODIAXUTILMESESDIAX", &P::NoDiaXUtilMesesDiaX);
  texto("CADAXDIASMESESXMESES", &P::CadaXDiasMesesXMeses);
  texto("NODIAXUTILMESESMESES", &P::NoDiaXUtilMesesMeses);
  texto("REPETESECADAXSEMANASXDIAS", &P::RepeteseCadaXSemanasXDias);
}

void MapearFluxo(TnMapCds<TnKivFluxo>& M) {
  using F = TnKivFluxo;
  M.AddFieldMapper(QStringLiteral("ID"), [](F& o, const TnField& f) { o.Id = f.AsLargeInt(); });
  M.AddFieldMapper(QStringLiteral("OWNERID"), [](F& o, const TnField& f) { o.OwnerId = f.AsLargeInt(); });
  M.AddFieldMapper(QStringLiteral("NOME"), [](F& o, const TnField& f) { o.Nome = f.AsString(); });
  M.AddFieldMapper(QStringLiteral("INFORMACOES"), [](F& o, const TnField& f) { o.Informacoes = f.AsString(); });
  M.AddFieldMapper(QStringLiteral("ENCERRASEEM"), [](F& o, const TnField& f) {
    // A null leaves the member at its default null state, so an open-ended flow does not receive a
    // date.
    if (!f.IsNull()) o.EncerraseEm = TnNullableDateTime(f.AsDateTime());
  });
  // The department exists whenever the column does, with id 0 for a null.
  M.AddFieldMapper(QStringLiteral("DEPARTAMENTOID"), [](F& o, const TnField& f) {
    // Two columns can reach this setter for one row, for example f_DEPARTAMENTOID and
    // DEPARTAMENTOID under the prefix f_. The test keeps the department already made, and the
    // later column only overwrites its id.
    if (!o.Departamento) o.Departamento = std::make_unique<TnKivDepartamento>();
    o.Departamento->Id = f.AsLargeInt();
  });
}

// Registers the two codes only. The description needs two columns at once, so CdsToEmpresa fills
// it.
void MapearEmpresa(TnMapCds<TnKivEmpresa>& M) {
  using E = TnKivEmpresa;
  M.AddFieldMapper(QStringLiteral("CODIGOEMPRESA"), [](E& o, const TnField& f) { o.EmpresaId = f.AsInteger(); });
  M.AddFieldMapper(QStringLiteral("CODIGOESTAB"), [](E& o, const TnField& f) { o.EstabId = f.AsInteger(); });
}

// Makes a mapper that looks up its prefix under AKey and lets ARegistrar fill it before it is
// handed out, so no caller sees a half-registered mapper.
template <class T>
std::unique_ptr<TnMapCds<T>> CriarMapper(const char* AKey, void (*ARegistrar)(TnMapCds<T>&)) {
  auto m = std::make_unique<TnMapCds<T>>(Latin1(AKey));
  ARegistrar(*m);
  return m;
}

}  // namespace

// ---- TnMapCds ------------------------------------------------------------------------------------------------------

template <class T>
TnMapCds<T>::TnMapCds(QString AKeyPrefixConf) : FKeyPrefixConf(std::move(AKeyPrefixConf)) {}

// Affects the next Map call only; the registered setters stay as they are.
template <class T>
void TnMapCds<T>::SetKeyPrefixConf(const QString& AKeyPrefixConf) {
  FKeyPrefixConf = AKeyPrefixConf;
}

// The key is upper-cased because Map upper-cases field names before the lookup. Registering "Nome"
// after "NOME" replaces the first setter.
template <class T>
void TnMapCds<T>::AddFieldMapper(const QString& AKey, TnFieldMapper AProc) {
  FFieldMappers.insert(AKey.toUpper(), std::move(AProc));
}

// Works in two passes: the first pairs fields with setters, the second creates the object and runs
// them. The parsed configuration is replaced on each call, so nothing carries over from an earlier
// query.
template <class T>
std::unique_ptr<T> TnMapCds<T>::Map(TnClientDataSet& ACds, const QString& APrefixosConf) {
  FPrefixosConf = TnKivUtilitarios::GetKeyValuePairs(APrefixosConf);
  const QString prefixo = TnKivUtilitarios::GetValueOfKey(FKeyPrefixConf, FPrefixosConf).trimmed();
  // Must come before "null" is turned into an empty prefix; afterwards the two cases could not be
  // told apart.
  if (prefixo.isEmpty()) return nullptr;
  const QString prefixoUp = prefixo.compare(kNull, Qt::CaseInsensitive) == 0 ? QString() : prefixo.toUpper();

  // Resolve every field once; the object is made only when some column belongs to this entity.
  std::vector<std::pair<const TnField*, const TnFieldMapper*>> ligacoes;
  for (int i = 0; i < ACds.FieldCount(); ++i) {
    const TnField& campo = ACds.Fields(i);
    QString chave = campo.FieldName().toUpper();
    // With the prefix A_, A_NOME is looked up as NOME. AP_ID does not begin with A_, so it is
    // looked up whole and finds no setter.
    if (!prefixoUp.isEmpty() && chave.startsWith(prefixoUp)) chave.remove(0, prefixoUp.size());
    const auto it = FFieldMappers.constFind(chave);
    // Keeps the address of the setter inside the hash, so a setter must not register further
    // columns on this same mapper while the row is being mapped.
    if (it != FFieldMappers.constEnd()) ligacoes.emplace_back(&campo, &it.value());
  }
  if (ligacoes.empty()) return nullptr;

  // Members without a matching column keep the defaults of T.
  auto obj = std::make_unique<T>();
  for (const auto& [campo, proc] : ligacoes) (*proc)(*obj, *campo);
  return obj;
}

// The member bodies of the template live in this file and the header declares these instantiations
// extern. Another model class needs a line in both places, or the program does not link.
template class TnMapCds<TnKivAtividade>;
template class TnMapCds<TnKivPeriodicidade>;
template class TnMapCds<TnKivFluxo>;
template class TnMapCds<TnKivEmpresa>;

// ---- TnKivMappers --------------------------------------------------------------------------------------------------

namespace NkivMappers {
// Trims and compares the value as Map does, so callers that build column names themselves use the
// same prefix as the mapper.
QString Prefixo(const QString& AKeyPrefixConf, const QString& APrefixosConf, bool* AMapeado) {
  const QString v = TnKivUtilitarios::GetValueOfKey(AKeyPrefixConf, APrefixosConf).trimmed();
  // Read before "null" is replaced: "null" gives an empty prefix with true, a missing key gives an
  // empty prefix with false.
  if (AMapeado) *AMapeado = !v.isEmpty();
  return v.compare(kNull, Qt::CaseInsensitive) == 0 ? QString() : v;
}
}  // namespace NkivMappers

TnKivMappers::TnKivMappers() = default;

TnKivMappers::~TnKivMappers() { Nutil::DesregistrarUtilitarios(this); }

TnMapCds<TnKivAtividade>& TnKivMappers::MapperAtividade() {
  if (!FMapperAtividade) FMapperAtividade = CriarMapper<TnKivAtividade>("MapperAtividades", &MapearAtividade);
  return *FMapperAtividade;
}

// Returns a separate, fully registered mapper on each call, owned by the caller.
// MapperPeriodicidade keeps one of them for shared use.
std::unique_ptr<TnMapCds<TnKivPeriodicidade>> TnKivMappers::CreateMapperPeriodicidade() {
  return CriarMapper<TnKivPeriodicidade>("MapperPeriodicidades", &MapearPeriodicidade);
}

TnMapCds<TnKivPeriodicidade>& TnKivMappers::MapperPeriodicidade() {
  if (!FMapperPeriodicidade) FMapperPeriodicidade = CreateMapperPeriodicidade();
  return *FMapperPeriodicidade;
}

TnMapCds<TnKivFluxo>& TnKivMappers::MapperFluxo() {
  if (!FMapperFluxo) FMapperFluxo = CriarMapper<TnKivFluxo>("MapperFluxos", &MapearFluxo);
  return *FMapperFluxo;
}

TnMapCds<TnKivEmpresa>& TnKivMappers::MapperEmpresa() {
  if (!FMapperEmpresa) FMapperEmpresa = CriarMapper<TnKivEmpresa>("MapperEmpresas", &MapearEmpresa);
  return *FMapperEmpresa;
}

// Runs two mappers over the same row. With "MapperAtividades=A_;MapperPeriodicidades=AP_", A_NOME
// goes to the activity and AP_TIPOPERIODICIDADE to its periodicity. Without an activity the
// periodicity is not read at all.
std::unique_ptr<TnKivAtividade> TnKivMappers::CdsToAtividade(TnClientDataSet& ACds, const QString& APrefixosConf) {
  std::unique_ptr<TnKivAtividade> ativ = MapperAtividade().Map(ACds, APrefixosConf);
  if (!ativ) return nullptr;
  // Map returned an object, so the key is present, and an empty prefix here can only come from
  // "null".
  const QString p = NkivMappers::Prefixo(MapperAtividade().KeyPrefixConf(), APrefixosConf);
  // Asks for the full prefixed name, such as A_APARTIRDE. Flows also have an ENCERRASEEM column,
  // so in a joined query the bare name could belong to another table.
  ativ->TemAPartirDe = TnKivUtilitarios::FieldExistsAndNotNull(ACds, p + QStringLiteral("APARTIRDE"));
  ativ->TemEncerraseEm = TnKivUtilitarios::FieldExistsAndNotNull(ACds, p + QStringLiteral("ENCERRASEEM"));
  ativ->Periodicidade = MapperPeriodicidade().Map(ACds, APrefixosConf);
  return ativ;
}

std::unique_ptr<TnKivPeriodicidade> TnKivMappers::CdsToAtividadePeriod(TnClientDataSet& ACds,
                                                                      const QString& APrefixosConf) {
  return MapperPeriodicidade().Map(ACds, APrefixosConf);
}

std::unique_ptr<TnKivFluxo> TnKivMappers::CdsToFluxo(TnClientDataSet& ACds, const QString& APrefixosConf) {
  return MapperFluxo().Map(ACds, APrefixosConf);
}

std::unique_ptr<TnKivEmpresa> TnKivMappers::CdsToEmpresa(TnClientDataSet& ACds, const QString& APrefixosConf) {
  std::unique_ptr<TnKivEmpresa> emp = MapperEmpresa().Map(ACds, APrefixosConf);
  bool mapeado = false;
  const QString p = NkivMappers::Prefixo(MapperEmpresa().KeyPrefixConf(), APrefixosConf, &mapeado);
  // Without this exit an unmapped company would have an empty prefix, and a plain NOMEESTAB column
  // of the query would wrongly produce one.
  if (!mapeado) return emp;
  const TnField* nome = ACds.FindField(p + QStringLiteral("NOMEESTAB"));
  const TnField* apelido = ACds.FindField(p + QStringLiteral("APELIDOESTAB"));
  // Both columns must exist, but their contents are not tested. "Matriz" and "Centro" give "Matriz
  // - Centro"; an empty second text still leaves the separator.
  if (nome && apelido) {
    // Map gives nothing when the row has no code columns; the company made here keeps both codes
    // at 0.
    if (!emp) emp = std::make_unique<TnKivEmpresa>();
    emp->Descricao = nome->AsString() + QStringLiteral(" - ") + apelido->AsString();
  }
  return emp;
}

// The keeper is asked first and a new object is registered only when it has none, so callers share
// one set of mappers.
TnKivMappers& Mappers() {
  if (TnKivMappers* m = Nutil::PegarUtilitarios<TnKivMappers>()) return *m;
  return Nutil::RegistrarUtilitarios(std::make_unique<TnKivMappers>());
}

// ---- field holders -------------------------------------------------------------------------------------------------

#define KIV_MAPPER_LIGAR_CAMPO(Nome) Nome = ADataSet.FindField(QStringLiteral(#Nome));
// The comma after the last name is allowed inside the braces of the list that uses it.
#define KIV_MAPPER_NOME_CAMPO(Nome) QStringLiteral(#Nome),

// One X-list yields the assignments and the name list: X(SEQ) becomes SEQ =
// ADataSet.FindField("SEQ") in Mapear and "SEQ" in Campos. The name list is built once, on the
// first call.
#define KIV_MAPPER_DEFINIR(Classe, Lista)                                   \
  void Classe::Mapear(TnClientDataSet& ADataSet) { Lista(KIV_MAPPER_LIGAR_CAMPO) } \
  const QStringList& Classe::Campos() {                                     \
    static const QStringList campos{Lista(KIV_MAPPER_NOME_CAMPO)};          \
    return campos;                                                          \
  }

// Each class must be paired with the list that declared it in the header. A name the class lacks
// does not compile, while a declared member missing from the list would stay nullptr.
KIV_MAPPER_DEFINIR(TnMapperArquivo, KIV_CAMPOS_MAPPER_ARQUIVO)
KIV_MAPPER_DEFINIR(TnMapperFuncionario, KIV_CAMPOS_MAPPER_FUNCIONARIO)
KIV_MAPPER_DEFINIR(TnMapperOcorrenciaChecklist, KIV_CAMPOS_MAPPER_OCORRENCIACHECKLIST)
KIV_MAPPER_DEFINIR(TnMapperHistorico, KIV_CAMPOS_MAPPER_HISTORICO)
KIV_MAPPER_DEFINIR(TnMapperOcorrencias, KIV_CAMPOS_MAPPER_OCORRENCIAS)
KIV_MAPPER_DEFINIR(TnMapperAgendaGrid, KIV_CAMPOS_MAPPER_AGENDAGRID)

// ---- TnKivMovimentacaoOcorrenciaDados ------------------------------------------------------------------------------

TnKivMovimentacaoOcorrenciaDados::TnKivMovimentacaoOcorrenciaDados() = default;
TnKivMovimentacaoOcorrenciaDados::~TnKivMovimentacaoOcorrenciaDados() = default;

// Call it again after replacing or freeing a dataset, because the holder pointers do not follow
// the unique_ptr members.
void TnKivMovimentacaoOcorrenciaDados::MapearDataSets() {
  MapOcorrencias = CdsOcorrencia ? &CdsOcorrencia->GetMapper<TnMapperOcorrencias>() : nullptr;
  MapChecklist = CdsChecklist ? &CdsChecklist->GetMapper<TnMapperOcorrenciaChecklist>() : nullptr;
  MapHistoricos = CdsHistorico ? &CdsHistorico->GetMapper<TnMapperHistorico>() : nullptr;
  MapResponsaveis = CdsResponsaveis ? &CdsResponsaveis->GetMapper<TnMapperFuncionario>() : nullptr;
}
