#include "app/nDMClientDataSet_U.h"

#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nGerenteGrid_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

std::shared_ptr<InFormsCadastro>& FormsInstalados() {
  static std::shared_ptr<InFormsCadastro> forms;
  return forms;
}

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

bool Vazio(const TnField& AField) {
  return AField.IsNull() || (AField.DataType() == TnFieldType::ftString && AField.AsString().trimmed().isEmpty());
}

bool NaLista(const QString& ANome, const QString& ALista) {
  for (const QString& c : ALista.split(u';', Qt::SkipEmptyParts))
    if (c.trimmed().compare(ANome, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// The place before the last ORDER BY of a select, any letter case; its end when it has none.
int PosicaoOrderBy(const QString& ASql) {
  static const QRegularExpression re(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
  int pos = -1;
  auto it = re.globalMatch(ASql);
  while (it.hasNext()) pos = static_cast<int>(it.next().capturedStart());
  return pos < 0 ? static_cast<int>(ASql.size()) : pos;
}

}  // namespace

void InFormsCadastro::Definir(std::shared_ptr<InFormsCadastro> AForms) { FormsInstalados() = std::move(AForms); }
InFormsCadastro* InFormsCadastro::Instalado() { return FormsInstalados().get(); }

struct TnDMClientDataSet::TnFormRef {
  QPointer<QObject> Objeto;
  QWidget* Form = nullptr;
};

TnDMClientDataSet::TnDMClientDataSet()
    : FCds(std::make_unique<TnClientDataSet>()), FProvider(std::make_unique<TnDataSetProvider>()),
      FForm(std::make_unique<TnFormRef>()) {
  TnClientDataSet& c = *FCds;
  c.SetProvider(FProvider.get());
  FProvider->OnReconcileError = [this](TnClientDataSet& d, const EnDatabaseError& e, TnUpdateKind k) {
    return Reconciliar(d, e, k);
  };
  FConexoes.push_back(FProvider->BeforeUpdateRecord.Conectar(
      [this](TnClientDataSet& d, TnUpdateKind k, bool& a) { nDataSetProviderBeforeUpdateRecord(d, k, a); }));
  FConexoes.push_back(FProvider->AfterUpdateRecord.Conectar(
      [this](TnClientDataSet& d, TnUpdateKind k) { nDataSetProviderAfterUpdateRecord(d, k); }));
  FConexoes.push_back(c.OnNewRecord.Conectar([this](TnClientDataSet& d) {
    ConfigurarAutoValor();
    nClientDataSetNewRecord(d);
  }));
  FConexoes.push_back(c.AfterOpen.Conectar([this](TnClientDataSet& d) { nClientDataSetAfterOpen(d); }));
  FConexoes.push_back(c.AfterScroll.Conectar([this](TnClientDataSet& d) { nClientDataSetAfterScroll(d); }));
  FConexoes.push_back(c.BeforeInsert.Conectar([this](TnClientDataSet& d) {
    if (FMaster && FMaster->nClientDataSet().IsEmpty())
      throw Exception(QStringLiteral("Inclua primeiro o registro principal."));
    nClientDataSetBeforeInsert(d);
  }));
  FConexoes.push_back(c.BeforeEdit.Conectar([this](TnClientDataSet& d) { nClientDataSetBeforeEdit(d); }));
  FConexoes.push_back(c.AfterEdit.Conectar([this](TnClientDataSet& d) { nClientDataSetAfterEdit(d); }));
  FConexoes.push_back(c.BeforePost.Conectar([this](TnClientDataSet& d) {
    Validar();
    nClientDataSetBeforePost(d);
  }));
  FConexoes.push_back(c.AfterPost.Conectar([this](TnClientDataSet& d) { nClientDataSetAfterPost(d); }));
  FConexoes.push_back(c.BeforeDelete.Conectar([this](TnClientDataSet& d) { nClientDataSetBeforeDelete(d); }));
  FConexoes.push_back(c.AfterDelete.Conectar([this](TnClientDataSet& d) { nClientDataSetAfterDelete(d); }));
  FConexoes.push_back(c.BeforeCancel.Conectar([this](TnClientDataSet& d) { nClientDataSetBeforeCancel(d); }));
}

TnDMClientDataSet::~TnDMClientDataSet() {
  DestruirForm();
  // Details live in the registry under this module's suffix; they go with their master, and theirs with them.
  const std::vector<QString> classes = FClassesDetalhes;
  FDetalhes.clear();
  for (const QString& c : classes) Nutilform::DestruirDM(c, Sufixo());
  FConexoes.clear();
  FGerente.reset();
}

// ---- declaration ---------------------------------------------------------------------------------------------------

void TnDMClientDataSet::DefinirModulo(const TnDefModulo& AModulo) {
  FModulo = AModulo;
  if (!FModulo.Indexs.isEmpty()) FCds->SetIndexFieldNames(FModulo.Indexs);
}

void TnDMClientDataSet::SetCaption(const QString& ACaption) {
  FModulo.Caption = ACaption;
  Avisar({}, TnAlteracaoCadastro::Caption);
}

TnField& TnDMClientDataSet::AddCampo(const TnDefCampo& ADef) {
  if (TemCampo(ADef.FieldName))
    throw Exception(QStringLiteral("Campo '%1' já definido em %2.").arg(ADef.FieldName, ClassName()));
  const int tamanho = ADef.Tipo == TnTipoCampoCad::FixedChar && ADef.Size == 0 ? 1 : ADef.Size;
  TnField& f = FCds->AddField(ADef.FieldName.toUpper(), TipoDataSet(ADef.Tipo), tamanho, false);
  f.DisplayLabel = ADef.DisplayLabel;
  f.Visible = ADef.Visible;
  f.ReadOnly = ADef.ReadOnly;
  f.InUpdate = ADef.InUpdate;
  if (ADef.Tipo == TnTipoCampoCad::Date) f.DisplayFormat = QStringLiteral("dd/MM/yyyy");
  if (!ADef.EditFormat.isEmpty() && ADef.Tipo != TnTipoCampoCad::Date && ADef.Tipo != TnTipoCampoCad::TimeStamp)
    f.DisplayFormat = ADef.EditFormat;
  TnEstadoCampo e;
  e.Def = ADef;
  e.Def.FieldName = ADef.FieldName.toUpper();
  e.Habilitado = ADef.Definicao.Enabled;
  FCampos.push_back(std::move(e));
  // A stored key stays as it is unless the module allows changing it.
  const QString nome = f.FieldName();
  FConexoes.push_back(f.OnValidate.Conectar([this, nome](TnField&, const QVariant&) {
    if (!FModulo.PodeAlterarChave && EhChave(nome) && FCds->State() == TnDataSetState::dsEdit &&
        FCds->UpdateStatus() != TnStatusLinha::usInserted)
      throw EnField(nome, QStringLiteral("O campo '%1' não pode ser alterado.").arg(DefCampo(nome).DisplayLabel));
  }));
  return f;
}

bool TnDMClientDataSet::TemCampo(const QString& ANome) const { return EstadoConst(ANome) != nullptr; }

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
  return const_cast<TnDMClientDataSet*>(this)->Estado(ANome).Def;
}

TnGerentecxGrid& TnDMClientDataSet::GerenteGrid() {
  if (!FGerente) FGerente = std::make_unique<TnGerentecxGrid>(FCds.get(), nullptr, ClassName() + Sufixo());
  return *FGerente;
}

bool TnDMClientDataSet::EhChave(const QString& ANome) const { return NaLista(ANome, ChavePrimaria()); }

QString TnDMClientDataSet::Tabela() const {
  if (!FModulo.Tabela.trimmed().isEmpty()) return FModulo.Tabela.trimmed();
  static const QRegularExpression re(QStringLiteral("\\bfrom\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re.match(FModulo.CommandText).captured(1).toUpper();
}

// ---- hooks -----------------------------------------------------------------------------------------------------------

void TnDMClientDataSet::DataModuleCreate() {}

void TnDMClientDataSet::PrepararSQL() {
  FSQLAtual = FModulo.CommandText;
  if (FIdConfig) {
    static const QRegularExpression modelos(QStringLiteral("\\bownerid\\s+is\\s+null\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    FSQLAtual.replace(modelos, QStringLiteral("id=") + QString::number(*FIdConfig));
  }
}

void TnDMClientDataSet::EditarRegistroConfiguracao(qint64 AId) {
  FIdConfig = AId;
  TnAction* acao = Action();
  if (!acao && !ClassName().isEmpty()) acao = Nutilform::MainAction(Nutilform::NomeAction(ClassName()));
  TnControleDireitoEscopo direitos(acao, false);
  Configurar();
  Abrir();
  InFormsCadastro* forms = InFormsCadastro::Instalado();
  if (!forms) throw Exception(QStringLiteral("Não há formulários disponíveis para o cadastro '%1'.").arg(Caption()));
  forms->MostrarModal(*this);
}

void TnDMClientDataSet::Refresh() {
  nClientDataSetBeforeRefresh(*FCds);
  const QString sql = FCds->property("nSQL").toString();
  if (sql.isEmpty())
    Abrir();
  else
    Nutildb::RefreshSQL(*FCds);
  nClientDataSetAfterRefresh(*FCds);
}

void TnDMClientDataSet::ConfigurarAutoValor() {
  // The framework writes these values itself, read-only fields included.
  const auto gravar = [](TnField& AField, const QVariant& AValor) {
    const bool ro = AField.ReadOnly;
    AField.ReadOnly = false;
    try {
      AField.SetValue(AValor);
    } catch (...) {
      AField.ReadOnly = ro;
      throw;
    }
    AField.ReadOnly = ro;
  };
  for (const TnEstadoCampo& e : FCampos) {
    TnField& f = FCds->FieldByName(e.Def.FieldName);
    if (e.Def.DefaultExpression.isValid() && !e.Def.DefaultExpression.isNull()) gravar(f, e.Def.DefaultExpression);
    if (e.Def.Definicao.AutoIncrementar && !e.Def.Definicao.NomeSequence.isEmpty())
      gravar(f, QVariant::fromValue(Nutilsequence::PegarProximaSequence(e.Def.Definicao.NomeSequence)));
  }
  if (FMaster) {
    const QStringList meus = GetDetailKeys().split(u';', Qt::SkipEmptyParts);
    const QStringList deles = FChavesMaster.split(u';', Qt::SkipEmptyParts);
    for (int i = 0; i < meus.size() && i < deles.size(); ++i)
      gravar(FCds->FieldByName(meus[i].trimmed()), FMaster->nClientDataSet().FieldByName(deles[i].trimmed()).Value());
  }
}

// ---- set-up and loading ------------------------------------------------------------------------------------------------

void TnDMClientDataSet::Configurar() {
  if (FConfigurado) return;
  FConfigurado = true;
  AntesConfigurar();
  if (!Aberto()) Abrir();
  DepoisConfigurar();
}

void TnDMClientDataSet::Abrir() {
  PrepararSQL();
  FetchRegistros2(FSQLAtual);
}

void TnDMClientDataSet::FetchRegistros(const QString& ACondicao) {
  PrepararSQL();
  QString sql = FSQLAtual;
  if (!ACondicao.trimmed().isEmpty()) {
    const int pos = PosicaoOrderBy(sql);
    const QString antes = sql.left(pos);
    static const QRegularExpression temWhere(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption);
    const QString juncao = antes.contains(temWhere) ? QStringLiteral(" and (") : QStringLiteral(" where (");
    sql = antes + juncao + ACondicao + QStringLiteral(") ") + sql.mid(pos);
  }
  FetchRegistros2(sql);
}

void TnDMClientDataSet::FetchRegistros2(const QString& ASql) {
  FProvider->SelectSQL = ASql;
  FProvider->TableName = Tabela();
  FProvider->KeyFields = ChavePrimaria();
  Nutildb::AbrirSQL(*FCds, ASql);
  for (int i = 0; i < FCds->FieldCount(); ++i) FCds->Fields(i).InKey = EhChave(FCds->Fields(i).FieldName());
  if (!FModulo.Indexs.isEmpty()) FCds->SetIndexFieldNames(FModulo.Indexs);
}

void TnDMClientDataSet::EsvaziarDados() {
  if (FCds->Active()) FCds->Close();
  FCds->CreateDataSet();
}

// ---- buttons ----------------------------------------------------------------------------------------------------------

TnDireitos TnDMClientDataSet::Direitos() const {
  TnAction* a = Action();
  if (!a && !ClassName().isEmpty()) a = Nutilform::MainAction(Nutilform::NomeAction(ClassName()));
  if (a) return a->GetDireito();
  // A detail is worked under its master's action.
  return FMaster ? FMaster->Direitos() : DireitosTodos;
}

bool TnDMClientDataSet::PodeInserir() const { return (Direitos() >> 8) & 1u; }

bool TnDMClientDataSet::EhLote() const { return Sufixo().compare(QStringLiteral("lote"), Qt::CaseInsensitive) == 0; }
bool TnDMClientDataSet::EhConfig() const {
  return FIdConfig.has_value() || Sufixo().compare(QStringLiteral("config"), Qt::CaseInsensitive) == 0;
}

void TnDMClientDataSet::Novo() {
  if (!FModulo.LogChanges || PegarTipoObjeto() == 2) throw Exception(QStringLiteral("Consulta somente para leitura."));
  if (!PodeInserir()) throw Exception(QStringLiteral("Usuário sem permissão para incluir em '%1'.").arg(Caption()));
  FCds->CheckBrowseMode();
  FCds->Append();
}

void TnDMClientDataSet::Validar() {
  for (const TnEstadoCampo& e : FCampos) {
    const TnField& f = FCds->FieldByName(e.Def.FieldName);
    const QString rotulo = e.Def.DisplayLabel.isEmpty() ? e.Def.FieldName : e.Def.DisplayLabel;
    if (e.Def.Required && Vazio(f))
      throw EnField(e.Def.FieldName, QStringLiteral("Campo '%1' obrigatório.").arg(rotulo));
    if (f.IsNull()) continue;
    const QString msg = e.Def.ConstraintErrorMessage.isEmpty()
                            ? QStringLiteral("Valor inválido para o campo '%1'.").arg(rotulo)
                            : e.Def.ConstraintErrorMessage;
    if ((e.Def.MinValue && f.AsLargeInt() < *e.Def.MinValue) || (e.Def.MaxValue && f.AsLargeInt() > *e.Def.MaxValue))
      throw EnField(e.Def.FieldName, msg);
    if (e.Def.CustomConstraint && !e.Def.CustomConstraint(f)) throw EnField(e.Def.FieldName, msg);
  }
  ValidarDado();
}

bool TnDMClientDataSet::Gravar() {
  const int antes = FCds->ChangeCount();
  if (FCds->State() == TnDataSetState::dsEdit || FCds->State() == TnDataSetState::dsInsert) FCds->Post();
  if (antes == FCds->ChangeCount() && FCds->ChangeCount() == 0) return true;
  return AplicarAlteracoes() == 0;
}

int TnDMClientDataSet::AplicarAlteracoes() {
  // A batch alteration only gathers what the user chose; consultations never write.
  if (EhLote() || FBloqueio1 || FBloqueio2 || !FModulo.LogChanges || PegarTipoObjeto() == 2) return 0;
  if (FCds->ChangeCount() == 0) return 0;
  int recusas = 0;
  auto anterior = FProvider->OnReconcileError;
  FProvider->OnReconcileError = [this, &recusas](TnClientDataSet& d, const EnDatabaseError& e, TnUpdateKind k) {
    ++recusas;
    return Reconciliar(d, e, k);
  };
  try {
    FCds->ApplyUpdates(-1);
  } catch (...) {
    FProvider->OnReconcileError = anterior;
    throw;
  }
  FProvider->OnReconcileError = anterior;
  return recusas;
}

TnReconcileAction TnDMClientDataSet::Reconciliar(TnClientDataSet& ADataSet, const EnDatabaseError& AErro,
                                                 TnUpdateKind AKind) {
  MensagemErro = AErro.Message();
  if (OnReconcileError) return OnReconcileError(ADataSet, AErro, AKind);
  return ReconciliarPadrao(AErro);
}

TnReconcileAction TnDMClientDataSet::ReconciliarPadrao(const EnDatabaseError& AErro) {
  Ndialogs::nMessageDlg(AErro.Message(), TnMsgDlgType::mtError, {QStringLiteral("OK")});
  return TnReconcileAction::raCancel;
}

void TnDMClientDataSet::Cancelar() {
  if (FCds->State() != TnDataSetState::dsBrowse && FCds->State() != TnDataSetState::dsInactive) FCds->Cancel();
}

bool TnDMClientDataSet::Excluir() {
  if (!FCds->Active() || FCds->IsEmpty()) return false;
  if (FConfirmarExclusao &&
      Ndialogs::nMessageDlg(QStringLiteral("Confirma a exclusão do registro?"), TnMsgDlgType::mtConfirmation,
                            {QStringLiteral("Sim"), QStringLiteral("Não")}, 1) != 0)
    return false;
  FCds->CheckBrowseMode();
  FCds->Delete();
  return AplicarAlteracoes() == 0;
}

// ---- field and form states ------------------------------------------------------------------------------------------

void TnDMClientDataSet::EdEnabledField(const QString& ANome, bool AValor) {
  TnEstadoCampo& e = Estado(ANome);
  if (e.Habilitado == AValor) return;
  e.Habilitado = AValor;
  Avisar(e.Def.FieldName, TnAlteracaoCadastro::Habilitado);
}

bool TnDMClientDataSet::EdEnabledField(const QString& ANome) const {
  const TnEstadoCampo* e = EstadoConst(ANome);
  return e && e->Habilitado;
}

void TnDMClientDataSet::EdRequiredField(const QString& ANome, bool AValor) {
  Estado(ANome).Def.Required = AValor;
  Avisar(ANome.toUpper(), TnAlteracaoCadastro::Obrigatorio);
}

void TnDMClientDataSet::EdVisibleField(const QString& ANome, bool AValor) {
  Estado(ANome).Def.Visible = AValor;
  FCds->FieldByName(ANome).Visible = AValor;
  Avisar(ANome.toUpper(), TnAlteracaoCadastro::Visivel);
}

void TnDMClientDataSet::EdReadOnlyField(const QString& ANome, bool AValor) {
  Estado(ANome).Def.ReadOnly = AValor;
  FCds->FieldByName(ANome).ReadOnly = AValor;
  Avisar(ANome.toUpper(), TnAlteracaoCadastro::SomenteLeitura);
}

bool TnDMClientDataSet::CampoEditavel(const QString& ANome) const {
  const TnEstadoCampo* e = EstadoConst(ANome);
  if (!e || !e->Habilitado || e->Def.ReadOnly || !FControles) return false;
  if (!FModulo.LogChanges || PegarTipoObjeto() == 2) return false;
  if (!FModulo.PodeAlterarChave && EhChave(ANome) && FCds->Active() && !FCds->IsEmpty() &&
      FCds->State() != TnDataSetState::dsInsert && FCds->UpdateStatus() != TnStatusLinha::usInserted)
    return false;
  return true;
}

void TnDMClientDataSet::EdFocusedField(const QString& ANome) {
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
  const bool escrita = FModulo.LogChanges && PegarTipoObjeto() != 2 && FControles;
  switch (ABotao) {
  case TnBotaoCadastro::Novo: return FNovo && escrita && PodeInserir();
  case TnBotaoCadastro::Gravar: return FGravar && escrita;
  case TnBotaoCadastro::Cancelar: return FCancelar && escrita;
  case TnBotaoCadastro::Excluir: return FExcluir && escrita;
  }
  return false;
}

void TnDMClientDataSet::SetControlesHabilitados(bool AValor) {
  FControles = AValor;
  Avisar({}, TnAlteracaoCadastro::Controles);
}

void TnDMClientDataSet::SetBloqueioAplicar(bool AValor) { FBloqueio1 = FBloqueio2 = AValor; }

TnToolButtonCadastro* TnDMClientDataSet::CriarToolButton(const QString& ACaption, const QString& AHint,
                                                         const QString& AImagem, const QString& AAtalho,
                                                         std::function<void()> AAcao, bool AInsercao) {
  if (AInsercao && !PodeInserir()) return nullptr;
  auto b = std::make_unique<TnToolButtonCadastro>();
  b->Caption = ACaption;
  b->Hint = AHint;
  b->Imagem = AImagem;
  b->Atalho = AAtalho;
  b->Acao = std::move(AAcao);
  FToolButtons.push_back(std::move(b));
  Avisar({}, TnAlteracaoCadastro::ToolButtons);
  return FToolButtons.back().get();
}

TnToolButtonCadastro* TnDMClientDataSet::ToolButton(const QString& ACaption) const {
  for (const auto& b : FToolButtons)
    if (b->Caption.compare(ACaption, Qt::CaseInsensitive) == 0) return b.get();
  return nullptr;
}

// ---- look-up ----------------------------------------------------------------------------------------------------------

bool TnDMClientDataSet::MostrarConsulta(bool AMultiplo) {
  InFormsCadastro* forms = InFormsCadastro::Instalado();
  if (!forms) throw Exception(QStringLiteral("Não há formulários disponíveis para a consulta '%1'.").arg(Caption()));
  Configurar();
  return forms->ExecutarConsulta(*this, AMultiplo);
}

TnDMClientDataSet* TnDMClientDataSet::AbrirCadCons() {
  if (FModulo.CadCons.isEmpty() || !FCds->Active() || FCds->IsEmpty()) return nullptr;
  QVariantList chave;
  for (const QString& c : ChavePrimaria().split(u';', Qt::SkipEmptyParts)) chave << FCds->FieldByName(c).Value();
  auto* dm = Nutilform::CriarDMComo<TnDMClientDataSet>(FModulo.CadCons);
  dm->Configurar();
  if (!dm->nClientDataSet().Locate(dm->ChavePrimaria(), chave)) {
    dm->Abrir();
    dm->nClientDataSet().Locate(dm->ChavePrimaria(), chave);
  }
  return dm;
}

// ---- details ----------------------------------------------------------------------------------------------------------

TnDMClientDataSet* TnDMClientDataSet::CriarDetalhe(const QString& AClasse, const QString& AChavesMaster) {
  auto* d = Nutilform::CriarDMComo<TnDMClientDataSet>(AClasse, Sufixo());
  if (std::find(FDetalhes.begin(), FDetalhes.end(), d) != FDetalhes.end()) return d;
  d->FMaster = this;
  d->FChavesMaster = AChavesMaster;
  d->Configurar();
  d->nClientDataSet().SetMasterSource(FCds.get(), AChavesMaster, d->GetDetailKeys());
  FDetalhes.push_back(d);
  FClassesDetalhes.push_back(d->ClassName());
  return d;
}

// ---- form -------------------------------------------------------------------------------------------------------------

QWidget* TnDMClientDataSet::CriarForm(QWidget* AParent) {
  InFormsCadastro* forms = InFormsCadastro::Instalado();
  if (!forms) throw Exception(QStringLiteral("Não há formulários disponíveis para o cadastro '%1'.").arg(Caption()));
  Configurar();
  if (QWidget* f = Form()) return f;
  FForm->Form = forms->Criar(*this, AParent);
  FForm->Objeto = forms->Objeto(FForm->Form);
  return FForm->Form;
}

QWidget* TnDMClientDataSet::Form() const { return FForm && FForm->Objeto ? FForm->Form : nullptr; }

void TnDMClientDataSet::DestruirForm() {
  if (FForm && FForm->Objeto) delete FForm->Objeto.data();
}

QWidget* TnDMClientDataSet::FormMenu(QWidget* AParent) { return CriarForm(AParent); }
