/*
 * Runs a registration screen without its window: the declared fields, the rows, the checks, the
 * user's rights, the buttons, the tabs and the detail modules. The constructor ties the dataset's
 * and provider's events to this class, so a module's own hooks run beside the common rules.
 * Configurar loads the rows once, through Abrir and FetchRegistros2, and a detail is read for the
 * rows its master holds. Changes of state are announced through Avisar, and windows come from the
 * installed InFormsCadastro, which must be defined before a form is asked for. Masters and details
 * point at each other, so creation and destruction keep both sides in step.
 */
#include "app/nDMClientDataSet_U.h"

#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/Nutiltabelas_U.h"
#include "app/nGerenteGrid_U.h"
#include "app/nSqlCadastro_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"

#include <QPointer>
#include <algorithm>

using Nsqlcadastro::ComCondicao;
using Nsqlcadastro::NaLista;

namespace {

// A static inside a function is made on first use, so Definir works however early it is called. It
// holds null until then, and the methods that need a form test for that and raise.
std::shared_ptr<InFormsCadastro>& FormsInstalados() {
  static std::shared_ptr<InFormsCadastro> forms;
  return forms;
}

// The switch has no default, which lets the compiler point out a new TnTipoCampoCad left without a
// case. FixedChar is an ordinary string for the dataset; its size is settled in AddCampo.
TnFieldType TipoDataSet(TnTipoCampoCad ATipo) {
  switch (ATipo) {
  case TnTipoCampoCad::LargeInt: return TnFieldType::ftLargeint;
  case TnTipoCampoCad::Integer: return TnFieldType::ftInteger;
  case TnTipoCampoCad::SmallInt: return TnFieldType::ftSmallint;
  case TnTipoCampoCad::String:
  case TnTipoCampoCad::FixedChar: return TnFieldType::ftString;
  case TnTipoCampoCad::Date: return TnFieldType::ftDate;
  case TnTipoCampoCad::TimeStamp: return TnFieldType::ftDateTime;
  case TnTipoCampoCad::Blob: return TnFieldType::ftBlob;
  }
  return TnFieldType::ftString;
}

// A text of blanks counts as empty, so "   " does not satisfy a required field, while a number 0
// does.
bool Vazio(const TnField& AField) {
  return AField.IsNull() || (AField.DataType() == TnFieldType::ftString && AField.AsString().trimmed().isEmpty());
}

}  // namespace

void InFormsCadastro::Definir(std::shared_ptr<InFormsCadastro> AForms) { FormsInstalados() = std::move(AForms); }
InFormsCadastro* InFormsCadastro::Instalado() { return FormsInstalados().get(); }

// The QPointer turns null when the form's object is deleted elsewhere, for instance by its parent
// widget; the raw Form pointer beside it would not tell. Form() therefore trusts Form only while
// Objeto is set.
struct TnDMClientDataSet::TnFormRef {
  QPointer<QObject> Objeto;
  QWidget* Form = nullptr;
};

TnDMClientDataSet::TnDMClientDataSet()
    : FCds(std::make_unique<TnClientDataSet>()), FProvider(std::make_unique<TnDataSetProvider>()),
      FForm(std::make_unique<TnFormRef>()) {
  TnClientDataSet& c = *FCds;
  // The handlers below capture this, so their connections are kept in FConexoes and dropped in the
  // destructor. In the handlers that do both, the rule common to every registration runs before
  // the module's hook, except for cascades, which follow it.
  c.SetProvider(FProvider.get());
  FProvider->OnReconcileError = [this](TnClientDataSet& d, const EnDatabaseError& e, TnUpdateKind k) {
    return Reconciliar(d, e, k);
  };
  // a row another user changed is named by the screen and its key ("Grupos, Grupo 3")
  FProvider->DescreverRegistro = [this](TnClientDataSet& d) {
    QStringList chave;
    // The key is shown with its old value, the one the row was read with, so the message names the
    // row as the user found it even if the key was changed since.
    for (const QString& c : ChavePrimaria().split(u';', Qt::SkipEmptyParts)) {
      const TnField* f = d.FindField(c.trimmed());
      if (f) chave << f->Rotulo() + u' ' + f->TextoDoValor(f->OldValue());
    }
    return QStringLiteral("'%1', %2").arg(Caption(), chave.join(QStringLiteral(", ")));
  };
  FConexoes.push_back(FProvider->BeforeUpdateRecord.Conectar([this](TnClientDataSet& d, TnUpdateKind k, bool& a) {
    // The number is given first, so the module's hook already sees the new row's key.
    if (k == TnUpdateKind::ukInsert) NumerarNaGravacao(d);
    nDataSetProviderBeforeUpdateRecord(d, k, a);
    // Runs before the row itself is deleted, so rows that depend on it are gone by the time its
    // own delete is sent.
    if (k == TnUpdateKind::ukDelete) ExcluirCascatas(d);
  }));
  FConexoes.push_back(FProvider->AfterUpdateRecord.Conectar(
      [this](TnClientDataSet& d, TnUpdateKind k) { nDataSetProviderAfterUpdateRecord(d, k); }));
  FConexoes.push_back(c.OnNewRecord.Conectar([this](TnClientDataSet& d) {
    ConfigurarAutoValor();
    nClientDataSetNewRecord(d);
  }));
  FConexoes.push_back(c.AfterOpen.Conectar([this](TnClientDataSet& d) {
    // The rows just opened may carry other codes or other descriptions, so what was kept from the
    // earlier reading is dropped before the hook can use it.
    FDescricoes.clear();
    nClientDataSetAfterOpen(d);
  }));
  FConexoes.push_back(c.AfterScroll.Conectar([this](TnClientDataSet& d) { nClientDataSetAfterScroll(d); }));
  FConexoes.push_back(c.BeforeInsert.Conectar([this](TnClientDataSet& d) {
    // Refuses the insert by raising, before the module's hook has done any work for a row that
    // will not exist.
    RecusarDetalheSemMestreGravado();
    nClientDataSetBeforeInsert(d);
  }));
  FConexoes.push_back(c.BeforeEdit.Conectar([this](TnClientDataSet& d) {
    // Checked at the dataset, so an edit started by code or by a grid meets the same refusal as
    // one started from the form.
    if (!PodeAlterar())
      throw Exception(QStringLiteral("Usuário sem permissão para alterar em '%1'.").arg(Caption()));
    nClientDataSetBeforeEdit(d);
  }));
  FConexoes.push_back(c.AfterEdit.Conectar([this](TnClientDataSet& d) { nClientDataSetAfterEdit(d); }));
  FConexoes.push_back(c.BeforePost.Conectar([this](TnClientDataSet& d) {
    // The hook runs on values that already passed; a failed check raises and the row stays in
    // edit.
    Validar();
    nClientDataSetBeforePost(d);
  }));
  FConexoes.push_back(c.AfterPost.Conectar([this](TnClientDataSet& d) { nClientDataSetAfterPost(d); }));
  FConexoes.push_back(c.BeforeDelete.Conectar([this](TnClientDataSet& d) {
    if (!PodeAlterar())
      throw Exception(QStringLiteral("Usuário sem permissão para excluir em '%1'.").arg(Caption()));
    nClientDataSetBeforeDelete(d);
  }));
  FConexoes.push_back(c.AfterDelete.Conectar([this](TnClientDataSet& d) { nClientDataSetAfterDelete(d); }));
  FConexoes.push_back(c.BeforeCancel.Conectar([this](TnClientDataSet& d) { nClientDataSetBeforeCancel(d); }));
}

// The form goes first, while the module it shows is still whole, and then the master is told, so
// that it keeps no pointer to this object.
TnDMClientDataSet::~TnDMClientDataSet() {
  DestruirForm();
  if (FMaster) FMaster->EsquecerDetalhe(this);
  // Details go with their master, and theirs with them: the live ones by the registry, under this module's suffix
  // (only those that are still this module's), the others owned here.
  const std::vector<TnDMClientDataSet*> detalhes = FDetalhes;
  // The list is copied and emptied before the details are destroyed, so nothing reached during
  // their destruction walks a list that is changing.
  FDetalhes.clear();
  for (TnDMClientDataSet* d : detalhes) {
    // With no master set, the detail's own destructor does not call EsquecerDetalhe back on this
    // half-destroyed object.
    d->FMaster = nullptr;
    if (d->InstanciaViva()) Nutilform::DestruirDMDefinitivo(d);
  }
  // Details held here are destroyed with the list. The connections go next, and the grid manager
  // after them, since it was built over FCds and must not outlive it.
  FDetalhesProprios.clear();
  FConexoes.clear();
  FGerente.reset();
}

// Takes the detail out of the list and out of the tabs that show it, without destroying it; it is
// what a dying detail calls on its master.
void TnDMClientDataSet::EsquecerDetalhe(TnDMClientDataSet* ADetalhe) {
  std::erase(FDetalhes, ADetalhe);
  for (auto& pc : FPageControls) std::erase(pc->Detalhes, ADetalhe);
}

// ---- declaration ---------------------------------------------------------------------------------------------------

void TnDMClientDataSet::DefinirModulo(const TnDefModulo& AModulo) {
  FModulo = AModulo;
  // Applied here for a dataset filled by other means, and again in FetchRegistros2 after each
  // opening.
  if (!FModulo.Indexs.isEmpty()) FCds->SetIndexFieldNames(FModulo.Indexs);
}

// The empty field name in the notice means the change is of the whole registration, not of one
// field.
void TnDMClientDataSet::SetCaption(const QString& ACaption) {
  FModulo.Caption = ACaption;
  Avisar({}, TnAlteracaoCadastro::Caption);
}

TnField& TnDMClientDataSet::AddCampo(const TnDefCampo& ADef) {
  // Looked up ignoring case, so "Codigo" after "CODIGO" is a duplicate and raises before anything
  // is added.
  if (TemCampo(ADef.FieldName))
    throw Exception(QStringLiteral("Campo '%1' já definido em %2.").arg(ADef.FieldName, ClassName()));
  TnEstadoCampo e;
  e.Def = ADef;
  // The name is kept in upper case, the form in which notices and checks later pass it.
  e.Def.FieldName = ADef.FieldName.toUpper();
  e.Entrada = Ndicionario::Entrada(ADef.Definicao.Dicionario);
  // what the field leaves empty, its dictionary entry gives
  if (e.Entrada) {
    TnDefCampo& d = e.Def;
    const TnEntradaDicionarioDados& en = *e.Entrada;
    // The dictionary fills blanks and does not override: a field declared with its own label keeps
    // it, and a size is taken from the entry just for a String declared with 0.
    if (d.DisplayLabel.isEmpty()) d.DisplayLabel = en.Caption;
    if (d.Size == 0 && d.Tipo == TnTipoCampoCad::String) d.Size = en.Tamanho;
    if (d.EditFormat.isEmpty()) d.EditFormat = en.Mascara;
    if (d.Definicao.NomeSequence.isEmpty()) d.Definicao.NomeSequence = en.NomeSequence;
  }
  if (!e.Def.Definicao.DescricaoDe.trimmed().isEmpty()) {
    // what a join brings beside a code: shown, never written, never typed
    e.Def.InUpdate = false;
    // Read-only and not required go together with staying out of the update: a joined text that
    // was required could block a row the user has no way to complete.
    e.Def.ReadOnly = true;
    e.Def.Required = false;
  }
  // Tested after the dictionary has filled the sequence name, since that can also make the field a
  // numbered one.
  if (NumeradoNaGravacao(e) && e.Def.Tipo != TnTipoCampoCad::LargeInt && e.Def.Tipo != TnTipoCampoCad::Integer &&
      e.Def.Tipo != TnTipoCampoCad::SmallInt)
    throw Exception(QStringLiteral("O campo '%1' de %2 é numerado automaticamente e precisa ser numérico.")
                        .arg(e.Def.FieldName, ClassName()));
  // A FixedChar declared without a size is one character, the usual flag column; the other types
  // keep the size as given, 0 included.
  const int tamanho = e.Def.Tipo == TnTipoCampoCad::FixedChar && e.Def.Size == 0 ? 1 : e.Def.Size;
  TnField& f = FCds->AddField(e.Def.FieldName, TipoDataSet(e.Def.Tipo), tamanho, false);
  f.DisplayLabel = e.Def.DisplayLabel;
  f.Visible = e.Def.Visible;
  f.ReadOnly = e.Def.ReadOnly;
  f.InUpdate = e.Def.InUpdate;
  if (e.Def.Tipo == TnTipoCampoCad::Date) f.DisplayFormat = QStringLiteral("dd/MM/yyyy");
  // Dates and time stamps are left out, so their edit mask does not take the place of the display
  // format; a Date was given "dd/MM/yyyy" just above.
  if (!e.Def.EditFormat.isEmpty() && e.Def.Tipo != TnTipoCampoCad::Date && e.Def.Tipo != TnTipoCampoCad::TimeStamp)
    f.DisplayFormat = e.Def.EditFormat;
  e.Habilitado = e.Def.Definicao.Enabled;
  FCampos.push_back(std::move(e));
  // Read from the dataset's field because e has been moved away. The handlers below keep this name
  // and look the field up at each call, so options or limits changed after the declaration are
  // honoured.
  const QString nome = f.FieldName();
  // combos, yes/no and check lists show their captions wherever the value is shown
  f.OnGetText = [this, nome](const QVariant& AValor) -> QString {
    // When the options hold no caption for the value, the ordinary formatting below is used, so a
    // code outside the list is still shown.
    const TnTipoEditor tipo = TipoEditor(nome);
    if (tipo == TnTipoEditor::SimNao || tipo == TnTipoEditor::Combo || tipo == TnTipoEditor::CheckList)
      if (const std::optional<QString> t = Ndicionario::TextoExibicao(tipo, Opcoes(nome), AValor)) return *t;
    const TnField& campo = FCds->FieldByName(nome);
    return nTextoExibicao(campo.DataType(), AValor, campo.DisplayFormat);
  };
  // A stored key stays as it is unless the module allows changing it.
  FConexoes.push_back(f.OnValidate.Conectar([this, nome](TnField&, const QVariant&) {
    // Applies to a row that is already stored: in a new row, even one posted but not yet applied,
    // the status is usInserted and the key may still be corrected.
    if (!FModulo.PodeAlterarChave && EhChave(nome) && FCds->State() == TnDataSetState::dsEdit &&
        FCds->UpdateStatus() != TnStatusLinha::usInserted)
      throw EnField(nome, QStringLiteral("O campo '%1' não pode ser alterado.").arg(DefCampo(nome).DisplayLabel));
  }));
  if (ADef.Definicao.OnChange) FConexoes.push_back(f.OnChange.Conectar(ADef.Definicao.OnChange));
  // its constraints take their place among the module's checks
  const TnDefCampo& def = FCampos.back().Def;
  // Registered now, so these limits run in the order in which fields and module checks were
  // declared, and the first failure is the one reported.
  if (def.MinValue || def.MaxValue || def.CustomConstraint) {
    const QString rotulo = def.Rotulo();
    const QString msg = def.ConstraintErrorMessage.isEmpty()
                            ? QStringLiteral("Valor inválido para o campo '%1'.").arg(rotulo)
                            : def.ConstraintErrorMessage;
    AddValidacao(nome, [this, nome, msg]() -> QString {
      // The limits are read at the time of the check, whereas the message was composed once, with
      // the label the field had when declared.
      const TnDefCampo& d = DefCampo(nome);
      const TnField& c = FCds->FieldByName(nome);
      // An empty value passes, because emptiness is the matter of Required. With MinValue 1 and no
      // maximum, 0 gives the message, 1 passes and null passes.
      if (c.IsNull()) return {};
      if ((d.MinValue && c.AsLargeInt() < *d.MinValue) || (d.MaxValue && c.AsLargeInt() > *d.MaxValue)) return msg;
      if (d.CustomConstraint && !d.CustomConstraint(c)) return msg;
      return {};
    });
  }
  return f;
}

// AVerificar returns an empty text when the data are good and the message otherwise. ACampo names
// the field the error is raised on, so a form can lead the user to it.
void TnDMClientDataSet::AddValidacao(const QString& ACampo, std::function<QString()> AVerificar) {
  FValidacoes.push_back({ACampo.toUpper(), std::move(AVerificar)});
}

bool TnDMClientDataSet::TemCampo(const QString& ANome) const { return EstadoConst(ANome) != nullptr; }

// Trims the name and ignores case, and answers null for an unknown field; Estado is the variant
// that raises. The pointer is into FCampos, so it is for use at once, not for keeping across
// AddCampo.
const TnDMClientDataSet::TnEstadoCampo* TnDMClientDataSet::EstadoConst(const QString& ANome) const {
  for (const TnEstadoCampo& e : FCampos)
    if (e.Def.FieldName.compare(ANome.trimmed(), Qt::CaseInsensitive) == 0) return &e;
  return nullptr;
}

TnDMClientDataSet::TnEstadoCampo& TnDMClientDataSet::Estado(const QString& ANome) {
  const TnEstadoCampo* e = EstadoConst(ANome);
  if (!e) throw Exception(QStringLiteral("Campo '%1' não encontrado.").arg(ANome));
  return const_cast<TnEstadoCampo&>(*e);
}

const TnDefCampo& TnDMClientDataSet::DefCampo(const QString& ANome) const {
  // The const is removed just to share the lookup and the error of Estado; nothing is changed and
  // the caller gets a const reference.
  return const_cast<TnDMClientDataSet*>(this)->Estado(ANome).Def;
}

// Made on first use, so a module that shows no grid does not build one. Its name joins class and
// suffix, which keeps the normal, batch and configuration modes of one class apart.
TnGerentecxGrid& TnDMClientDataSet::GerenteGrid() {
  if (!FGerente) {
    FGerente = std::make_unique<TnGerentecxGrid>(FCds.get(), nullptr, ClassName() + Sufixo());
    ConfigurarColunasGrade();
  }
  return *FGerente;
}

void TnDMClientDataSet::ConfigurarColunasGrade() {
  if (!FGerente) return;
  for (const TnEstadoCampo& e : FCampos) {
    TnGerenteColuna* c = FGerente->GetColuna(e.Def.FieldName);
    // A field may have no column in the grid; it is passed over.
    if (!c) continue;
    const TnTipoEditor tipo = TipoEditor(e.Def.FieldName);
    // Columns with a fixed set of values get the same editor and captions as the form's field. The
    // others keep the manager's own choice.
    if (tipo == TnTipoEditor::Combo || tipo == TnTipoEditor::CheckList || tipo == TnTipoEditor::SimNao)
      c->SetEditor(tipo, Opcoes(e.Def.FieldName));
  }
}

bool TnDMClientDataSet::EhChave(const QString& ANome) const { return NaLista(ANome, ChavePrimaria()); }

// A table named in the module wins; without one, the name is taken from the SELECT, so a command
// over several tables may need Tabela set.
QString TnDMClientDataSet::Tabela() const {
  if (!FModulo.Tabela.trimmed().isEmpty()) return FModulo.Tabela.trimmed();
  return Nsqlcadastro::TabelaDoComando(FModulo.CommandText);
}

// ---- hooks -----------------------------------------------------------------------------------------------------------

void TnDMClientDataSet::DataModuleCreate() {}

// In the configuration mode the statement is rewritten for the copy under FIdConfig, so that id
// must be set before anything opens the module.
void TnDMClientDataSet::PrepararSQL() {
  FSQLAtual = FIdConfig ? Nsqlcadastro::SqlDaCopia(FModulo.CommandText, *FIdConfig) : FModulo.CommandText;
}

void TnDMClientDataSet::DefinirSufixo(const QString& ASufixo) {
  if (ASufixo.compare(Sufixo(), Qt::CaseInsensitive) == 0) return;
  // Once configured, the details have been created under the old suffix and the rows loaded, so a
  // change of mode would leave them in the old one. Setting the same suffix again is harmless, as
  // it returns above.
  if (FConfigurado)
    throw Exception(QStringLiteral("O modo do cadastro '%1' é definido antes de ele ser montado.").arg(Caption()));
  TrocarSufixo(ASufixo);
}

void TnDMClientDataSet::EditarRegistroConfiguracao(qint64 AId) {
  // A new instance: its details are its own, so the normal screen of the same class, open beside it, keeps its own.
  if (!InstanciaViva()) DefinirSufixo(QStringLiteral("config"));
  // Set before Abrir or Configurar, because PrepararSQL chooses the statement by it.
  FIdConfig = AId;
  // Falls back to the main action named after the class, as Direitos does. The scope object built
  // with it lives to the end of this method, so it covers the modal form too.
  TnAction* acao = Action();
  if (!acao && !ClassName().isEmpty()) acao = Nutilform::MainAction(Nutilform::NomeAction(ClassName()));
  TnControleDireitoEscopo direitos(acao, false);
  // Configurar returns at once on a module already set up, so its rows are read here for the new
  // id; one not yet set up reads them inside Configurar.
  if (FConfigurado) Abrir();
  Configurar();
  InFormsCadastro* forms = InFormsCadastro::Instalado();
  if (!forms) throw Exception(QStringLiteral("Não há formulários disponíveis para o cadastro '%1'.").arg(Caption()));
  forms->MostrarModal(*this);
}

void TnDMClientDataSet::Refresh() {
  nClientDataSetBeforeRefresh(*FCds);
  // Emptied before the rows are read, so descriptions shown with the new rows are looked up again.
  FDescricoes.clear();
  // The flag goes in as the output of SqlPeloMestre as well: if the master now holds too many rows
  // for a list of keys, it turns false and the statement goes by the master's SELECT instead.
  if (FPelasChavesDoMestre) {
    // read for the key values of the master's rows: those the master holds now (one added since included)
    const QString pelaMestre = SqlPeloMestre(FSQLAtual, FPelasChavesDoMestre);
    if (!pelaMestre.isEmpty()) {
      // Both copies of the statement are replaced: the property is what is read a few lines below,
      // and SelectSQL is what this module's own details build on.
      FCds->setProperty("nSQL", pelaMestre);
      FProvider->SelectSQL = pelaMestre;
    }
  }
  // With no statement kept on the dataset there is nothing to repeat, and the module is opened
  // from its declaration.
  const QString sql = FCds->property("nSQL").toString();
  if (sql.isEmpty())
    Abrir();
  else
    Nutildb::RefreshSQL(*FCds);
  nClientDataSetAfterRefresh(*FCds);
}

// ---- set-up and loading ------------------------------------------------------------------------------------------------

void TnDMClientDataSet::Configurar() {
  if (FConfigurado) return;
  // Set before the work, so a call to Configurar made from within the hooks returns instead of
  // starting over.
  FConfigurado = true;
  // a set-up that failed (the office not configured yet) is tried again whole the next time
  try {
    LigarDescricoes();
    AntesConfigurar();
    // AntesConfigurar may have loaded the rows itself, with a condition of its own; they are not
    // read a second time.
    if (!Aberto()) Abrir();
    DepoisConfigurar();
  } catch (...) {
    // The flag is undone and the error goes on to the caller, who sees the original message.
    FConfigurado = false;
    throw;
  }
}

void TnDMClientDataSet::Abrir() {
  PrepararSQL();
  if (FModulo.AbreVazio) {
    // The condition 1=0 brings no row but still gives the columns, so the module can be filled or
    // searched afterwards.
    FetchRegistros2(ComCondicao(FSQLAtual, QStringLiteral("1=0")));
    return;
  }
  // Held in a local because FetchRegistros2 clears both FPelasChavesDoMestre and FSqlDoMestre;
  // they are set after it, and setting them earlier would lose them.
  bool pelasChaves = false;
  const QString pelaMestre = SqlPeloMestre(FSQLAtual, pelasChaves);
  FetchRegistros2(pelaMestre.isEmpty() ? FSQLAtual : pelaMestre);
  // Remembers which statement of the master these rows were read for, so the master can tell in
  // FetchRegistros2 whether the detail has fallen behind.
  if (!pelaMestre.isEmpty()) FSqlDoMestre = FMaster->FProvider->SelectSQL;
  FPelasChavesDoMestre = pelasChaves;
}

// Gives the detail's statement narrowed to its master's rows, or an empty text when the detail has
// to be read by its own statement. APelasChaves tells which of the two narrowings was used, as
// rows read for a list of keys go stale when the master gains a row.
QString TnDMClientDataSet::SqlPeloMestre(const QString& ASql, bool& APelasChaves) const {
  APelasChaves = false;
  // A detail that writes its rows writes its link columns: they are columns of its table, and can be named in SQL.
  if (!FMaster || !FModulo.LogChanges || PegarTipoObjeto() == 2) return {};
  const QStringList chaves = GetDetailKeys().split(u';', Qt::SkipEmptyParts);
  const QStringList chavesMestre = FChavesMaster.split(u';', Qt::SkipEmptyParts);
  // By the key values of the rows the master holds: the server plans the detail's own tables only, however large
  // the tables the master's statement reads.
  if (chaves.size() == 1 && chavesMestre.size() == 1)
    if (const std::optional<QStringList> valores = ChavesDoMestre(chavesMestre.first())) {
      const QString sql = Nsqlcadastro::SqlPelosValores(ASql, Tabela(), chaves.first(), *valores);
      APelasChaves = !sql.isEmpty();
      if (APelasChaves) return sql;
    }
  // Reached for composite links, when ChavesDoMestre declines, and when no statement could be made
  // from the values.
  return Nsqlcadastro::SqlPeloMestre(ASql, Tabela(), FMaster->FProvider->SelectSQL, chaves, chavesMestre);
}

std::optional<QStringList> TnDMClientDataSet::ChavesDoMestre(const QString& AChaveMestre) const {
  // A master that shows part of its rows (its own master's, or a filter's) or holds many is read through its
  // statement instead: every row it holds counts, and a long list of values costs the server more than the join.
  constexpr int kMaximo = 1000;
  // FMaster must be set; SqlPeloMestre has tested it before calling.
  TnClientDataSet& m = *FMaster->FCds;
  // No value is returned for a master that is closed, is itself a detail, is filtered or has more
  // than 1000 rows; exactly 1000 still go as a list.
  if (!m.Active() || m.MasterSource() || m.Filtered() || m.RecordCount() > kMaximo) return std::nullopt;
  const TnField* campo = m.FindField(AChaveMestre.trimmed());
  if (!campo) return std::nullopt;
  QSet<QString> vistos;
  QStringList r;
  for (const TnBookmark linha : m.LinhasVisiveis()) {
    const QVariant v = m.ValorLinha(linha, campo->Index());
    // A master row without a key has no detail rows to bring.
    if (v.isNull() || !v.isValid()) continue;
    const QString literal = Nutil::ValorParaSQL(v, campo->DataType());
    // Compared as SQL literals, so keys 3, 7, 3 and null give two entries, in the order of the
    // rows.
    if (!vistos.contains(literal)) {
      vistos.insert(literal);
      r << literal;
    }
  }
  return r;
}

// Reads the rows under an extra condition, or by the plain statement when it is blank. It goes
// around SqlPeloMestre, so the rows are not tied to the master's statement.
void TnDMClientDataSet::FetchRegistros(const QString& ACondicao) {
  PrepararSQL();
  FetchRegistros2(ACondicao.trimmed().isEmpty() ? FSQLAtual : ComCondicao(FSQLAtual, ACondicao));
}

void TnDMClientDataSet::FetchRegistros2(const QString& ASql) {
  // Cleared first: whatever is read from here on is not known to follow the master until Abrir
  // says so.
  FSqlDoMestre.clear();
  FPelasChavesDoMestre = false;
  // The provider receives statement, table and key before the opening, so it is ready to write
  // back the rows that arrive.
  FProvider->SelectSQL = ASql;
  FProvider->TableName = Tabela();
  FProvider->KeyFields = ChavePrimaria();
  Nutildb::AbrirSQL(*FCds, ASql);
  // The opened columns come from the statement, so the key flags are set on them again, and the
  // index below likewise.
  for (int i = 0; i < FCds->FieldCount(); ++i) FCds->Fields(i).InKey = EhChave(FCds->Fields(i).FieldName());
  if (!FModulo.Indexs.isEmpty()) FCds->SetIndexFieldNames(FModulo.Indexs);
  // the details read for the rows of another statement, or for the key values of the rows, follow these rows
  for (TnDMClientDataSet* d : FDetalhes)
    if (d->Aberto() && !d->FSqlDoMestre.isEmpty() && (d->FPelasChavesDoMestre || d->FSqlDoMestre != ASql)) d->Abrir();
}

void TnDMClientDataSet::EsvaziarDados() { FCds->Esvaziar(); }

// ---- reading again ------------------------------------------------------------------------------------------------

bool TnDMClientDataSet::TemAlteracaoPendente() const {
  // An edit still in progress counts, even with nothing posted yet; ChangeCount covers posted rows
  // that wait to be applied. The details are asked in turn, so a change two levels down is found
  // as well.
  if (FCds->Active() && (FCds->State() == TnDataSetState::dsEdit || FCds->State() == TnDataSetState::dsInsert ||
                         FCds->ChangeCount() > 0))
    return true;
  return std::any_of(FDetalhes.begin(), FDetalhes.end(), [](const TnDMClientDataSet* d) { return d->TemAlteracaoPendente(); });
}

// Returns true when the rows were read again. With pending changes and APerguntar false it refuses
// without a question, which suits an automatic refresh that must not cost the user any typing.
bool TnDMClientDataSet::Atualizar(bool APerguntar) {
  if (!FCds->Active()) return false;
  if (TemAlteracaoPendente()) {
    // The answer is the position of the button, so 0 is "Sim" and anything else leaves the changes
    // alone.
    if (!APerguntar ||
        Ndialogs::nMessageDlg(QStringLiteral("Descartar as alterações e ler os registros novamente?"),
                              TnMsgDlgType::mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1) != 0)
      return false;
    DescartarAlteracoes();
  }
  LerDeNovo();
  return true;
}

// Undoes the current row alone and says whether there was something to undo; the other changed
// rows stay pending.
bool TnDMClientDataSet::DesfazerLinha() {
  if (!FCds->Active()) return false;
  const bool editando = FCds->State() == TnDataSetState::dsEdit || FCds->State() == TnDataSetState::dsInsert;
  // a batch alteration's rows are the values the user chose, never written: only the edit in progress goes
  if (!editando && (EhLote() || FCds->IsEmpty() || FCds->UpdateStatus() == TnStatusLinha::usUnmodified)) return false;
  // a new row goes; dropping it leaves the cursor on another row, whose own change stays
  if (FCds->State() == TnDataSetState::dsInsert)
    FCds->Cancel();
  else
    FCds->RevertRecord();
  return true;
}

// The details go first, while the master is still on the row they hang from; cancelling the master
// may remove a new row or move the cursor.
void TnDMClientDataSet::DescartarAlteracoes() {
  for (TnDMClientDataSet* d : FDetalhes) d->DescartarAlteracoes();
  if (FCds->Active()) FCds->CancelUpdates();
}

void TnDMClientDataSet::LerDeNovo() {
  if (!FCds->Active()) return;
  // the row it was on, by its key: rows others added or removed move the positions
  const QStringList chaves = ChavePrimaria().split(u';', Qt::SkipEmptyParts);
  // Values are gathered for the key columns the dataset has. If one is missing the sizes differ,
  // and the search below is skipped rather than made with a partial key.
  QVariantList valores;
  if (!FCds->IsEmpty())
    for (const QString& c : chaves)
      if (TnField* f = FCds->FindField(c)) valores << f->Value();
  Refresh();
  // If the row was deleted meanwhile, Locate finds nothing and the cursor stays where the reading
  // left it.
  if (!valores.isEmpty() && valores.size() == chaves.size()) FCds->Locate(chaves.join(u';'), valores);
  // the master on its row, each detail its own (a detail shows the current master's rows)
  for (TnDMClientDataSet* d : FDetalhes) d->LerDeNovo();
}

// Gathers in upper case the tables of the statement, the table written to and those of the details
// at every level, so a change made elsewhere can be matched against this screen.
QSet<QString> TnDMClientDataSet::TabelasLidas() const {
  QSet<QString> r = Nutiltabelas::TabelasDoSql(FModulo.CommandText);
  if (const QString t = Tabela(); !t.isEmpty()) r.insert(t.toUpper());
  for (const TnDMClientDataSet* d : FDetalhes) r.unite(d->TabelasLidas());
  return r;
}

// ---- buttons ----------------------------------------------------------------------------------------------------------

TnDireitos TnDMClientDataSet::Direitos() const {
  // The rights are looked for on the module's own action, then on the main action named after its
  // class, then on the master. A module with none of these gets full rights.
  TnAction* a = Action();
  if (!a && !ClassName().isEmpty()) a = Nutilform::MainAction(Nutilform::NomeAction(ClassName()));
  if (a) return a->GetDireito();
  // A detail is worked under its master's action.
  return FMaster ? FMaster->Direitos() : DireitosTodos;
}

bool TnDMClientDataSet::PodeInserir() const { return (Direitos() & TnDireitoCadastro::Inserir) != 0; }

// A right of whatever kind is enough to alter, and deletion asks this same question. The batch
// mode passes without one, as its rows are not written.
bool TnDMClientDataSet::PodeAlterar() const { return EhLote() || Direitos() != 0; }

bool TnDMClientDataSet::EhLote() const { return Sufixo().compare(QStringLiteral("lote"), Qt::CaseInsensitive) == 0; }
bool TnDMClientDataSet::EhConfig() const {
  return FIdConfig.has_value() || Sufixo().compare(QStringLiteral("config"), Qt::CaseInsensitive) == 0;
}

// True for a module whose rows go to the database. Batch mode, either block, a module without
// LogChanges and object type 2 each turn it off, and details use it to know whether their master
// has something to save first.
bool TnDMClientDataSet::Escreve() const {
  return !EhLote() && !FBloqueio1 && !FBloqueio2 && FModulo.LogChanges && PegarTipoObjeto() != 2;
}

void TnDMClientDataSet::ExecutarComMestrePendente(const std::function<void()>& AProc) {
  // The earlier value is restored, not false, so a call nested inside another does not end the
  // outer one's permission; the handler does the same when AProc raises.
  const bool anterior = FPermitirMestrePendente;
  FPermitirMestrePendente = true;
  try {
    AProc();
  } catch (...) {
    FPermitirMestrePendente = anterior;
    throw;
  }
  FPermitirMestrePendente = anterior;
}

void TnDMClientDataSet::RecusarDetalheSemMestreGravado() const {
  // A module without a master has nothing to wait for, and ExecutarComMestrePendente lifts the
  // rule for its duration.
  if (!FMaster || FPermitirMestrePendente) return;
  const TnClientDataSet& m = FMaster->nClientDataSet();
  // A row under a master that is still new, or changed, would stay behind orphaned if the master were cancelled.
  // A master that never writes (a batch alteration) only gathers rows.
  const bool pendente = m.State() == TnDataSetState::dsInsert || m.State() == TnDataSetState::dsEdit ||
                        (m.Active() && !m.IsEmpty() && m.UpdateStatus() != TnStatusLinha::usUnmodified);
  if (pendente && FMaster->Escreve())
    throw Exception(QStringLiteral("Por favor, salve o registro principal antes de continuar"));
  // Asked of batch masters too: without a current master row, the new detail row would have no key
  // to take its link from.
  if (!m.Active() || m.IsEmpty()) throw Exception(QStringLiteral("Inclua primeiro o registro principal."));
}

void TnDMClientDataSet::Novo() {
  // A read-only module is refused before the rights are looked at, so the user is told the real
  // reason.
  if (!FModulo.LogChanges || PegarTipoObjeto() == 2) throw Exception(QStringLiteral("Consulta somente para leitura."));
  if (!PodeInserir()) throw Exception(QStringLiteral("Usuário sem permissão para incluir em '%1'.").arg(Caption()));
  FCds->CheckBrowseMode();
  FCds->Append();
}

void TnDMClientDataSet::PreencherSimNaoVazios() {
  // a yes/no field shows an unticked box for an empty value, and that box means "Não": never empty, never refused as
  // a required field the user sees answered
  for (const TnEstadoCampo& e : FCampos)
    if (TnField& f = FCds->FieldByName(e.Def.FieldName); f.IsNull() && TipoEditor(e.Def.FieldName) == TnTipoEditor::SimNao)
      nGravarCampoLiberado(f, Ndicionario::ValorDoEditor(TnTipoEditor::SimNao, false));
}

// Runs at each post. The yes/no fields are filled first, because an unticked box left null would
// fail the required check; after that the checks go from the simplest to those that need lookups,
// and the first failure raises.
void TnDMClientDataSet::Validar() {
  PreencherSimNaoVazios();
  for (const TnEstadoCampo& e : FCampos) {
    const TnField& f = FCds->FieldByName(e.Def.FieldName);
    const QString rotulo = e.Def.Rotulo();
    // Goes by the Required flag as it stands now, which EdRequiredField may have changed since the
    // declaration.
    if (e.Def.Required && Vazio(f))
      throw EnField(e.Def.FieldName, QStringLiteral("Campo '%1' obrigatório.").arg(rotulo));
  }
  // the constraints and the module's checks, in the order declared: the first failure wins
  for (const TnValidacao& v : FValidacoes)
    if (const QString msg = v.Verificar(); !msg.isEmpty()) throw EnField(v.Campo, msg);
  // a pair of valid codes, then, is looked up
  ValidarLinksCompostos();
  // The module's own last word, on a row whose fields and codes have passed the checks above.
  ValidarDado();
}

// Does nothing when no edit is in progress, so it can be called without testing the state.
void TnDMClientDataSet::Cancelar() {
  if (FCds->State() != TnDataSetState::dsBrowse && FCds->State() != TnDataSetState::dsInactive) FCds->Cancel();
}

QString TnDMClientDataSet::DescricaoRegistro() const {
  // the key the user sees (the whole key when none of it shows), then the first text shown beside it that is neither
  // key nor code: "63 - EFD-Reinf - Entrega Mensal"
  const QStringList chave = ChavePrimaria().split(u';', Qt::SkipEmptyParts);
  const auto texto = [](const TnField& f) { return f.TextoDoValor(f.Value()).trimmed(); };
  QStringList codigo, todos;
  for (const QString& c : chave)
    if (const TnField* f = FCds->FindField(c.trimmed())) {
      // Both lists are filled in one pass: the visible key parts are preferred, and the whole key
      // serves when none is visible.
      todos << texto(*f);
      if (f->Visible) codigo << texto(*f);
    }
  QString nome;
  for (const TnEstadoCampo& e : FCampos) {
    const TnField& f = FCds->FieldByName(e.Def.FieldName);
    // A field with a look-up holds a code, which says little to the user, so it is passed over
    // along with the keys, the hidden fields and the fields that are not text.
    if (!f.Visible || f.DataType() != TnFieldType::ftString || EhChave(e.Def.FieldName) ||
        !LookUpCampo(e.Def.FieldName).isEmpty())
      continue;
    if (nome = texto(f); !nome.isEmpty()) break;
  }
  // A key of two visible parts, 1 and 3, with the name "Mensal" gives "1 / 3 - Mensal". Empty
  // parts are removed below, so a row without a name shows no loose dash.
  QStringList partes{(codigo.isEmpty() ? todos : codigo).join(QStringLiteral(" / "))};
  if (!nome.isEmpty()) partes << nome;
  partes.removeAll(QString());
  return partes.join(QStringLiteral(" - "));
}

// Deletes the current row and applies the change at once, without waiting for a save. False covers
// both nothing to delete and a refusal in the question; true means that AplicarAlteracoes returned
// 0.
bool TnDMClientDataSet::Excluir() {
  if (!FCds->Active() || FCds->IsEmpty()) return false;
  // refused before the question, which would ask for nothing
  if (!PodeAlterar()) throw Exception(QStringLiteral("Usuário sem permissão para excluir em '%1'.").arg(Caption()));
  if (FConfirmarExclusao &&
      Ndialogs::nMessageDlg(QStringLiteral("Deseja realmente excluir o registro '%1'?").arg(DescricaoRegistro()),
                            TnMsgDlgType::mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1) != 0)
    return false;
  FCds->CheckBrowseMode();
  FCds->Delete();
  return AplicarAlteracoes() == 0;
}

// ---- field and form states ------------------------------------------------------------------------------------------

void TnDMClientDataSet::EdEnabledField(const QString& ANome, bool AValor) {
  TnEstadoCampo& e = Estado(ANome);
  // An unchanged value sends no notice, so a handler that sets the same state again does not set
  // off another round.
  if (e.Habilitado == AValor) return;
  e.Habilitado = AValor;
  Avisar(e.Def.FieldName, TnAlteracaoCadastro::Habilitado);
}

bool TnDMClientDataSet::EdEnabledField(const QString& ANome) const {
  const TnEstadoCampo* e = EstadoConst(ANome);
  // An unknown field reads as disabled here, while the setter raises for it.
  return e && e->Habilitado;
}

void TnDMClientDataSet::EdRequiredField(const QString& ANome, bool AValor) {
  Estado(ANome).Def.Required = AValor;
  Avisar(ANome.toUpper(), TnAlteracaoCadastro::Obrigatorio);
}

void TnDMClientDataSet::EdVisibleField(const QString& ANome, bool AValor) {
  Estado(ANome).Def.Visible = AValor;
  // The flag lives in two places, the definition and the dataset's field, and both must change:
  // DescricaoRegistro, for one, looks at the dataset's.
  FCds->FieldByName(ANome).Visible = AValor;
  Avisar(ANome.toUpper(), TnAlteracaoCadastro::Visivel);
}

void TnDMClientDataSet::EdReadOnlyField(const QString& ANome, bool AValor) {
  Estado(ANome).Def.ReadOnly = AValor;
  // Kept equal to the definition, which CampoEditavel reads, so the form and the dataset agree on
  // what may be typed.
  FCds->FieldByName(ANome).ReadOnly = AValor;
  Avisar(ANome.toUpper(), TnAlteracaoCadastro::SomenteLeitura);
}

// The single answer to whether the user may type in the field now, joining the field's own state,
// the module's, the user's rights and the rule for keys.
bool TnDMClientDataSet::CampoEditavel(const QString& ANome) const {
  const TnEstadoCampo* e = EstadoConst(ANome);
  if (!e || !e->Habilitado || e->Def.ReadOnly) return false;
  if (!FModulo.LogChanges || PegarTipoObjeto() == 2) return false;
  if (!PodeAlterar()) return false;
  // A key closes once its row is stored. It stays open on an empty dataset, during an insert and
  // on a row posted but not yet applied.
  if (!FModulo.PodeAlterarChave && EhChave(ANome) && FCds->Active() && !FCds->IsEmpty() &&
      FCds->State() != TnDataSetState::dsInsert && FCds->UpdateStatus() != TnStatusLinha::usInserted)
    return false;
  return true;
}

void TnDMClientDataSet::EdFocusedField(const QString& ANome) {
  // Remembered as well as announced, so a form created later can still find the field that should
  // have the focus.
  FCampoFoco = ANome.toUpper();
  Avisar(FCampoFoco, TnAlteracaoCadastro::Foco);
}

void TnDMClientDataSet::SetBotaoHabilitado(TnBotaoCadastro ABotao, bool AValor) {
  switch (ABotao) {
  case TnBotaoCadastro::Novo: FNovo = AValor; break;
  case TnBotaoCadastro::Gravar: FGravar = AValor; break;
  case TnBotaoCadastro::Cancelar: FCancelar = AValor; break;
  case TnBotaoCadastro::Excluir: FExcluir = AValor; break;
  }
  Avisar({}, TnAlteracaoCadastro::Botoes);
}

bool TnDMClientDataSet::BotaoHabilitado(TnBotaoCadastro ABotao) const {
  // A button needs its own flag and also a module that writes with its controls switched on;
  // setting the flag alone does not light it on a read-only module.
  const bool escrita = FModulo.LogChanges && PegarTipoObjeto() != 2 && FControles;
  switch (ABotao) {
  case TnBotaoCadastro::Novo: return FNovo && escrita && PodeInserir();
  // Saving and cancelling ask for no right: the change they act on already passed the checks for
  // inserting or altering.
  case TnBotaoCadastro::Gravar: return FGravar && escrita;
  case TnBotaoCadastro::Cancelar: return FCancelar && escrita;
  case TnBotaoCadastro::Excluir: return FExcluir && escrita && PodeAlterar();
  }
  return false;
}

void TnDMClientDataSet::SetControlesHabilitados(bool AValor) {
  // Every control of the edit panel, then the tool bar: each field takes the value, so that a field switched on
  // afterwards (a batch alteration's ticked datum) is on while the rest stay off.
  FControles = AValor;
  for (TnEstadoCampo& e : FCampos) e.Habilitado = AValor;
  Avisar({}, TnAlteracaoCadastro::Controles);
}

// Sets both blocks together; Escreve is false while either one is on.
void TnDMClientDataSet::SetBloqueioAplicar(bool AValor) { FBloqueio1 = FBloqueio2 = AValor; }

TnToolButtonCadastro* TnDMClientDataSet::CriarToolButton(const QString& ACaption, const QString& AHint,
                                                         const QString& AImagem, const QString& AAtalho,
                                                         std::function<void()> AAcao, TnDireitos ADireitos) {
  // The rights asked are a mask of which one is enough, and 0 means the button is for everyone.
  // The caller must expect null, which is how a button withheld from the user comes back.
  if (ADireitos != 0 && (Direitos() & ADireitos) == 0) return nullptr;
  auto b = std::make_unique<TnToolButtonCadastro>();
  b->Caption = ACaption;
  b->Hint = AHint;
  b->Imagem = AImagem;
  b->Atalho = AAtalho;
  b->Acao = std::move(AAcao);
  b->Direitos = ADireitos;
  FToolButtons.push_back(std::move(b));
  Avisar({}, TnAlteracaoCadastro::ToolButtons);
  // The list owns the buttons through pointers, so the address returned stays good when more
  // buttons are added.
  return FToolButtons.back().get();
}

TnToolButtonCadastro* TnDMClientDataSet::CriarToolButton(const TnDefToolButton& ADef) {
  TnToolButtonCadastro* b = CriarToolButton(ADef.Caption, ADef.Hint.isEmpty() ? ADef.Caption : ADef.Hint, ADef.Imagem,
                                            ADef.Atalho, ADef.Acao, ADef.Direitos);
  // Withheld for lack of rights: there is no button to set conditions on.
  if (!b) return nullptr;
  b->ComLinhas = ADef.ComLinhas;
  b->ComMestreGravado = ADef.ComMestreGravado;
  return b;
}

// Tells whether the master's row is in the database, so that an action on the detail can rely on
// it. A module without a master answers yes, and a master without a row answers no.
bool TnDMClientDataSet::MestreGravado() const {
  if (!FMaster) return true;
  const TnClientDataSet& m = FMaster->nClientDataSet();
  if (!m.Active() || m.IsEmpty()) return false;
  // a master that never writes (a batch alteration) has nothing to save first
  if (!FMaster->Escreve()) return true;
  // Posted is not enough: a row in browse whose change was not applied is still refused.
  return m.State() == TnDataSetState::dsBrowse && m.UpdateStatus() == TnStatusLinha::usUnmodified;
}

// The button's own switch comes first, then the conditions it declared. They are worked out at
// each call, so the answer follows the rows without anyone updating the button.
bool TnDMClientDataSet::ToolButtonHabilitado(const TnToolButtonCadastro& ABotao) const {
  if (!ABotao.Habilitado) return false;
  if (ABotao.ComLinhas && (!FCds->Active() || FCds->RecordCount() == 0)) return false;
  if (ABotao.ComMestreGravado && !MestreGravado()) return false;
  return true;
}

bool TnDMClientDataSet::ToolButtonHabilitado(const QString& ACaption) const {
  const TnToolButtonCadastro* b = ToolButton(ACaption);
  return b && ToolButtonHabilitado(*b);
}

// The caption identifies the button, ignoring case; of two with the same caption the first created
// is found.
TnToolButtonCadastro* TnDMClientDataSet::ToolButton(const QString& ACaption) const {
  for (const auto& b : FToolButtons)
    if (b->Caption.compare(ACaption, Qt::CaseInsensitive) == 0) return b.get();
  return nullptr;
}

void TnDMClientDataSet::SetToolButtonHabilitado(const QString& ACaption, bool AValor) {
  TnToolButtonCadastro* b = ToolButton(ACaption);
  // An unknown caption is passed over in silence, as the button may not exist for a user without
  // its rights.
  if (!b || b->Habilitado == AValor) return;
  b->Habilitado = AValor;
  Avisar({}, TnAlteracaoCadastro::Botoes);
}

QStringList TnDMClientDataSet::Paginas() const {
  QStringList r;
  for (const TnEstadoCampo& e : FCampos) {
    const QString p = e.Def.Definicao.NomePage.trimmed();
    // Pages come in the order in which the fields first name them: "Geral", "Fiscal", "geral"
    // gives two pages, spelled as first seen.
    if (!p.isEmpty() && !r.contains(p, Qt::CaseInsensitive)) r << p;
  }
  return r;
}

void TnDMClientDataSet::SetPaginaVisivel(const QString& APagina, bool AValor) {
  const QString chave = APagina.trimmed().toUpper();
  // A wrong page name raises here, whereas PaginaVisivel answers true for a name it does not know.
  if (!Paginas().contains(APagina.trimmed(), Qt::CaseInsensitive))
    throw Exception(QStringLiteral("Página '%1' não encontrada em '%2'.").arg(APagina, Caption()));
  // The set holds the hidden pages in upper case, so "visible" means absent from it; nothing is
  // announced if the page is already as asked.
  if (AValor == !FPaginasOcultas.contains(chave)) return;
  if (AValor) FPaginasOcultas.remove(chave);
  else FPaginasOcultas.insert(chave);
  Avisar(APagina, TnAlteracaoCadastro::Paginas);
}

bool TnDMClientDataSet::PaginaVisivel(const QString& APagina) const {
  return !FPaginasOcultas.contains(APagina.trimmed().toUpper());
}

void TnDMClientDataSet::SetAbasVisiveis(bool AValor) {
  if (FAbasVisiveis == AValor) return;
  FAbasVisiveis = AValor;
  Avisar({}, TnAlteracaoCadastro::Paginas);
}

// ---- fields: editors and values -------------------------------------------------------------------------------------

TnTipoEditor TnDMClientDataSet::TipoEditor(const QString& ANome) const {
  const TnEstadoCampo* e = EstadoConst(ANome);
  if (!e) throw Exception(QStringLiteral("Campo '%1' não encontrado.").arg(ANome));
  const TnDefCampo& d = e->Def;
  // The declared control decides first. Left at the default, the choice goes on to a list of
  // options, a linked registration, the dictionary's editor and finally the column's type.
  switch (d.Definicao.TipoControle) {
  case TnTipoControle::ntcComboBox: return TnTipoEditor::Combo;
  case TnTipoControle::ntcMemo: return TnTipoEditor::Memo;
  case TnTipoControle::ntcCheckListBox: return TnTipoEditor::CheckList;
  case TnTipoControle::ntcLinkEdit: return TnTipoEditor::Link;
  case TnTipoControle::ntcPadrao: break;
  }
  // A list given at run time makes the field a combo too, even one whose dictionary entry names
  // another editor.
  if (!d.Definicao.NomesValores.isEmpty() || e->NomesValores) return TnTipoEditor::Combo;
  if (!d.Definicao.LinkLookupCadastro.isEmpty()) return TnTipoEditor::Link;
  if (e->Entrada && e->Entrada->Editor) {
    // A whole number with a look-up is a code, so it gets the link editor, where the user can
    // search, instead of a plain number box.
    if (*e->Entrada->Editor == TnTipoEditor::Inteiro && !LookUpCampo(ANome).isEmpty()) return TnTipoEditor::Link;
    // a day editor on a date-time column keeps the day
    return *e->Entrada->Editor;
  }
  switch (d.Tipo) {
  case TnTipoCampoCad::LargeInt:
  case TnTipoCampoCad::Integer:
  case TnTipoCampoCad::SmallInt: return TnTipoEditor::Inteiro;
  case TnTipoCampoCad::Date: return TnTipoEditor::Data;
  case TnTipoCampoCad::TimeStamp: return TnTipoEditor::DataHora;
  case TnTipoCampoCad::String:
  case TnTipoCampoCad::FixedChar:
  case TnTipoCampoCad::Blob: return TnTipoEditor::Texto;
  }
  return TnTipoEditor::Texto;
}

QList<TnOpcaoParametro> TnDMClientDataSet::Opcoes(const QString& ANome) const {
  const TnEstadoCampo* e = EstadoConst(ANome);
  if (!e) return {};
  // The first source present wins: options set at run time, those of the declaration, those of the
  // dictionary. A run-time text wins even when empty, which is how a list is emptied.
  if (e->NomesValores) return Ndicionario::InterpretarOpcoes(*e->NomesValores);
  if (!e->Def.Definicao.NomesValores.isEmpty()) return Ndicionario::InterpretarOpcoes(e->Def.Definicao.NomesValores);
  if (e->Entrada) return Ndicionario::InterpretarOpcoes(e->Entrada->NomesValores);
  return {};
}

void TnDMClientDataSet::SetNomesValores(const QString& ANome, const QString& ANomesValores) {
  TnEstadoCampo& e = Estado(ANome);
  // The stored text is optional and starts unset, which differs from every text, so a first call
  // with an empty text still takes effect.
  if (e.NomesValores == ANomesValores) return;
  e.NomesValores = ANomesValores;
  if (FGerente)
    if (TnGerenteColuna* c = FGerente->GetColuna(e.Def.FieldName); c && c->TipoEditor())
      c->SetEditor(*c->TipoEditor(), Opcoes(ANome));
  Avisar(e.Def.FieldName, TnAlteracaoCadastro::Opcoes);
}

QVariant TnDMClientDataSet::ValorParaEditor(const QString& ANome) const {
  const TnClientDataSet& cds = *FCds;
  const TnTipoEditor tipo = TipoEditor(ANome);
  const bool temLinha = cds.Active() && !cds.IsEmpty();
  // With no row to read, the editor gets an empty value instead of an error from the dataset.
  return Ndicionario::ValorParaEditor(tipo, temLinha ? cds.FieldByName(ANome).Value() : QVariant());
}

void TnDMClientDataSet::DigitarValor(const QString& ANome, const QVariant& AValorEditor) {
  TnClientDataSet& cds = *FCds;
  TnField& f = cds.FieldByName(ANome);
  const TnTipoEditor tipo = TipoEditor(ANome);
  QVariant v = Ndicionario::ValorDoEditor(tipo, AValorEditor);
  // An emptied box on a number or date means no value. On a text column the empty string is kept
  // as typed.
  if (v.typeId() == QMetaType::QString && v.toString().isEmpty() && f.DataType() != TnFieldType::ftString) v = QVariant();
  // a typed code must exist in its look-up: refused on the field, which keeps its value
  if (v.isValid() && !v.isNull()) ConferirLinks(f.FieldName(), nConverterValor(f.DataType(), v), f.FieldName());
  // Reached after the code was accepted, so a refused one leaves the dataset out of edit. Typing
  // on an empty screen starts a new row, and the Edit below is then skipped because the state is
  // no longer browse.
  if (cds.IsEmpty() && cds.State() == TnDataSetState::dsBrowse) Novo();
  if (cds.State() == TnDataSetState::dsBrowse) cds.Edit();
  if (!v.isValid() || v.isNull()) f.Clear();
  else f.SetValue(v);
}

// Runs what the field declared for when the user leaves it; an unknown field or one without a
// handler does nothing.
void TnDMClientDataSet::SairCampo(const QString& ANome) {
  const TnEstadoCampo* e = EstadoConst(ANome);
  if (e && e->Def.Definicao.OnExit) e->Def.Definicao.OnExit();
}

// ---- cascades ------------------------------------------------------------------------------------------------------

void TnDMClientDataSet::AddCascata(const TnDefCascata& ACascata) {
  // A cascade wrongly declared raises here, at set-up, and is not stored, instead of failing at
  // the first deletion.
  Ncascatacadastro::Conferir(ACascata, ClassName());
  FCascatas.push_back(ACascata);
}

void TnDMClientDataSet::ExcluirCascatas(TnClientDataSet& ADataSet) {
  if (FCascatas.empty()) return;
  // Run in the order declared and on the provider's own connection, the one this module's rows are
  // written through.
  for (const TnDefCascata& c : FCascatas) Ncascatacadastro::Excluir(c, ADataSet, FProvider->Conexao());
  // Remembers that rows beyond this dataset were deleted, which the dataset's own changes do not
  // show.
  FExcluiuEmCascata = true;
}

// ---- look-up ----------------------------------------------------------------------------------------------------------

bool TnDMClientDataSet::MostrarConsulta(bool AMultiplo) {
  InFormsCadastro* forms = InFormsCadastro::Instalado();
  if (!forms) throw Exception(QStringLiteral("Não há formulários disponíveis para a consulta '%1'.").arg(Caption()));
  // The rows and columns must be ready before the look-up form is built over them.
  Configurar();
  return forms->ExecutarConsulta(*this, AMultiplo);
}

// Opens the full registration behind a look-up, placed on the row selected here. Null means that
// the module names none or has no current row.
TnDMClientDataSet* TnDMClientDataSet::AbrirCadCons() {
  if (FModulo.CadCons.isEmpty() || !FCds->Active() || FCds->IsEmpty()) return nullptr;
  QVariantList chave;
  // The values are passed in the order of this module's key, so the other module's key must list
  // its columns in the same order.
  for (const QString& c : ChavePrimaria().split(u';', Qt::SkipEmptyParts)) chave << FCds->FieldByName(c).Value();
  auto* dm = Nutilform::CriarDMComo<TnDMClientDataSet>(FModulo.CadCons);
  dm->Configurar();
  if (!dm->nClientDataSet().Locate(dm->ChavePrimaria(), chave)) {
    // The module found may have been open since before the row existed, so its rows are read once
    // more. If the row is still missing, the module is returned all the same.
    dm->Abrir();
    dm->nClientDataSet().Locate(dm->ChavePrimaria(), chave);
  }
  return dm;
}

// ---- details ----------------------------------------------------------------------------------------------------------

TnPageControlCadastro* TnDMClientDataSet::CriarPageControl(const QString& ANome, int AAltura, bool ALadoALado) {
  // The returned pointer belongs to FPageControls and is the one to hand to CriarDetalhe as the
  // parent.
  auto pc = std::make_unique<TnPageControlCadastro>();
  pc->Nome = ANome;
  pc->Altura = AAltura;
  pc->LadoALado = ALadoALado;
  FPageControls.push_back(std::move(pc));
  return FPageControls.back().get();
}

TnDMClientDataSet* TnDMClientDataSet::CriarDetalhe(const QString& AClasse, const QString& AChavesMaster,
                                                   TnPageControlCadastro* APai, bool AGravarComMestre) {
  // Asking twice for the same class returns the detail already made, and the other arguments of
  // the second call are then ignored.
  for (TnDMClientDataSet* d : FDetalhes)
    if (d->ClassName().compare(AClasse.trimmed(), Qt::CaseInsensitive) == 0) return d;
  TnDMClientDataSet* d = nullptr;
  if (InstanciaViva()) {
    // Details inherit the suffix, so a batch or configuration screen gets details in that same
    // mode.
    d = Nutilform::CriarDMComo<TnDMClientDataSet>(AClasse.trimmed(), Sufixo());
  } else {
    // a new instance's details are its own: a normal screen of the same classes, open beside it, keeps its own
    auto novo = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(AClasse.trimmed(), nullptr, Sufixo());
    d = novo.get();
    FDetalhesProprios.push_back(std::move(novo));
  }
  // A live instance may be shared by name; taking it from another master would leave that one's
  // list pointing at rows that follow someone else.
  if (d->FMaster && d->FMaster != this)
    throw Exception(QStringLiteral("O detalhe '%1' já pertence a outro cadastro.").arg(d->ClassName()));
  // The link is set before Configurar, because opening the detail reads FMaster and FChavesMaster
  // to narrow its statement to the master's rows.
  d->FMaster = this;
  d->FChavesMaster = AChavesMaster;
  d->FGravarComMestre = AGravarComMestre;
  FDetalhes.push_back(d);
  // Without a parent the detail goes to the plain group, the one with no name, no height and not
  // side by side, which is made if there is none yet.
  if (!APai) {
    for (const auto& pc : FPageControls)
      if (pc->Nome.isEmpty() && pc->Altura == 0 && !pc->LadoALado) APai = pc.get();
    if (!APai) APai = CriarPageControl();
  }
  APai->Detalhes.push_back(d);
  d->Configurar();
  // Connected after the detail is set up: from here on it shows just the rows of the master's
  // current row, out of those read for the whole master.
  d->nClientDataSet().SetMasterSource(FCds.get(), AChavesMaster, d->GetDetailKeys());
  return d;
}

void TnDMClientDataSet::SetDetalheVisivel(const QString& AClasse, bool AValor) {
  const QString chave = AClasse.trimmed().toUpper();
  // Hiding affects what is shown: the detail stays in FDetalhes, is still read and its pending
  // changes still count.
  if (AValor == !FDetalhesOcultos.contains(chave)) return;
  if (AValor) FDetalhesOcultos.remove(chave);
  else FDetalhesOcultos.insert(chave);
  Avisar(AClasse, TnAlteracaoCadastro::Detalhes);
}

bool TnDMClientDataSet::DetalheVisivel(const QString& AClasse) const {
  return !FDetalhesOcultos.contains(AClasse.trimmed().toUpper());
}

// ---- form -------------------------------------------------------------------------------------------------------------

QWidget* TnDMClientDataSet::CriarForm(QWidget* AParent) {
  InFormsCadastro* forms = InFormsCadastro::Instalado();
  if (!forms) throw Exception(QStringLiteral("Não há formulários disponíveis para o cadastro '%1'.").arg(Caption()));
  // Set up before the form is made, so that it is built over the declared fields, tabs and
  // details.
  Configurar();
  // A form still alive is handed back as it is, and AParent is then not applied to it.
  if (QWidget* f = Form()) return f;
  FForm->Form = forms->Criar(*this, AParent, false);
  FForm->Objeto = forms->Objeto(FForm->Form);
  return FForm->Form;
}

QWidget* TnDMClientDataSet::CriarFormEmbutido(QWidget* AParent) {
  InFormsCadastro* forms = InFormsCadastro::Instalado();
  if (!forms) throw Exception(QStringLiteral("Não há formulários disponíveis para o cadastro '%1'.").arg(Caption()));
  Configurar();
  // A form already made is destroyed, not reused, because it was created for another place; the
  // module keeps one form at a time.
  DestruirForm();
  FForm->Form = forms->Criar(*this, AParent, true);
  FForm->Objeto = forms->Objeto(FForm->Form);
  return FForm->Form;
}

QWidget* TnDMClientDataSet::Form() const { return FForm && FForm->Objeto ? FForm->Form : nullptr; }

void TnDMClientDataSet::DestruirForm() {
  // Deleting through the QPointer also makes it null, so Form() answers null afterwards and a
  // second call does nothing.
  if (FForm && FForm->Objeto) delete FForm->Objeto.data();
}

QWidget* TnDMClientDataSet::FormMenu(QWidget* AParent) { return CriarForm(AParent); }
