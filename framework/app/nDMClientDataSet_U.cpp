#include "app/nDMClientDataSet_U.h"

#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nGerenteGrid_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nDMConexao_U.h"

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
  FConexoes.push_back(c.AfterOpen.Conectar([this](TnClientDataSet& d) {
    FDescricoes.clear();
    nClientDataSetAfterOpen(d);
  }));
  FConexoes.push_back(c.AfterScroll.Conectar([this](TnClientDataSet& d) { nClientDataSetAfterScroll(d); }));
  FConexoes.push_back(c.BeforeInsert.Conectar([this](TnClientDataSet& d) {
    RecusarDetalheSemMestreGravado();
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
  if (FMaster) FMaster->EsquecerDetalhe(this);
  // Details go with their master, and theirs with them: the live ones by the registry, under this module's suffix
  // (only those that are still this module's), the others owned here.
  const std::vector<TnDMClientDataSet*> detalhes = FDetalhes;
  FDetalhes.clear();
  for (TnDMClientDataSet* d : detalhes) {
    d->FMaster = nullptr;
    if (d->InstanciaViva()) Nutilform::DestruirDMDefinitivo(d);
  }
  FDetalhesProprios.clear();
  FConexoes.clear();
  FGerente.reset();
}

void TnDMClientDataSet::EsquecerDetalhe(TnDMClientDataSet* ADetalhe) {
  std::erase(FDetalhes, ADetalhe);
  for (auto& pc : FPageControls) std::erase(pc->Detalhes, ADetalhe);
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
  TnEstadoCampo e;
  e.Def = ADef;
  e.Def.FieldName = ADef.FieldName.toUpper();
  e.Entrada = Ndicionario::Entrada(ADef.Definicao.Dicionario);
  // what the field leaves empty, its dictionary entry gives
  if (e.Entrada) {
    TnDefCampo& d = e.Def;
    const TnEntradaDicionarioDados& en = *e.Entrada;
    if (d.DisplayLabel.isEmpty()) d.DisplayLabel = en.Caption;
    if (d.Size == 0 && d.Tipo == TnTipoCampoCad::String) d.Size = en.Tamanho;
    if (d.EditFormat.isEmpty()) d.EditFormat = en.Mascara;
    if (d.Definicao.NomeSequence.isEmpty()) d.Definicao.NomeSequence = en.NomeSequence;
  }
  const int tamanho = e.Def.Tipo == TnTipoCampoCad::FixedChar && e.Def.Size == 0 ? 1 : e.Def.Size;
  TnField& f = FCds->AddField(e.Def.FieldName, TipoDataSet(e.Def.Tipo), tamanho, false);
  f.DisplayLabel = e.Def.DisplayLabel;
  f.Visible = e.Def.Visible;
  f.ReadOnly = e.Def.ReadOnly;
  f.InUpdate = e.Def.InUpdate;
  if (e.Def.Tipo == TnTipoCampoCad::Date) f.DisplayFormat = QStringLiteral("dd/MM/yyyy");
  if (!e.Def.EditFormat.isEmpty() && e.Def.Tipo != TnTipoCampoCad::Date && e.Def.Tipo != TnTipoCampoCad::TimeStamp)
    f.DisplayFormat = e.Def.EditFormat;
  e.Habilitado = e.Def.Definicao.Enabled;
  FCampos.push_back(std::move(e));
  const QString nome = f.FieldName();
  // combos, yes/no and check lists show their captions wherever the value is shown
  f.OnGetText = [this, nome](const QVariant& AValor) -> QString {
    const TnTipoEditor tipo = TipoEditor(nome);
    if (tipo == TnTipoEditor::SimNao || tipo == TnTipoEditor::Combo || tipo == TnTipoEditor::CheckList)
      if (const std::optional<QString> t = Ndicionario::TextoExibicao(tipo, Opcoes(nome), AValor)) return *t;
    const TnField& campo = FCds->FieldByName(nome);
    return nTextoExibicao(campo.DataType(), AValor, campo.DisplayFormat);
  };
  // A stored key stays as it is unless the module allows changing it.
  FConexoes.push_back(f.OnValidate.Conectar([this, nome](TnField&, const QVariant&) {
    if (!FModulo.PodeAlterarChave && EhChave(nome) && FCds->State() == TnDataSetState::dsEdit &&
        FCds->UpdateStatus() != TnStatusLinha::usInserted)
      throw EnField(nome, QStringLiteral("O campo '%1' não pode ser alterado.").arg(DefCampo(nome).DisplayLabel));
  }));
  if (ADef.Definicao.OnChange) FConexoes.push_back(f.OnChange.Conectar(ADef.Definicao.OnChange));
  // its constraints take their place among the module's checks
  const TnDefCampo& def = FCampos.back().Def;
  if (def.MinValue || def.MaxValue || def.CustomConstraint) {
    const QString rotulo = def.DisplayLabel.isEmpty() ? def.FieldName : def.DisplayLabel;
    const QString msg = def.ConstraintErrorMessage.isEmpty()
                            ? QStringLiteral("Valor inválido para o campo '%1'.").arg(rotulo)
                            : def.ConstraintErrorMessage;
    AddValidacao(nome, [this, nome, msg]() -> QString {
      const TnDefCampo& d = DefCampo(nome);
      const TnField& c = FCds->FieldByName(nome);
      if (c.IsNull()) return {};
      if ((d.MinValue && c.AsLargeInt() < *d.MinValue) || (d.MaxValue && c.AsLargeInt() > *d.MaxValue)) return msg;
      if (d.CustomConstraint && !d.CustomConstraint(c)) return msg;
      return {};
    });
  }
  return f;
}

void TnDMClientDataSet::AddValidacao(const QString& ACampo, std::function<QString()> AVerificar) {
  FValidacoes.push_back({ACampo.toUpper(), std::move(AVerificar)});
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
    if (!c) continue;
    const TnTipoEditor tipo = TipoEditor(e.Def.FieldName);
    if (tipo == TnTipoEditor::Combo || tipo == TnTipoEditor::CheckList || tipo == TnTipoEditor::SimNao)
      c->SetEditor(tipo, Opcoes(e.Def.FieldName));
  }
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

void TnDMClientDataSet::DefinirSufixo(const QString& ASufixo) {
  if (ASufixo.compare(Sufixo(), Qt::CaseInsensitive) == 0) return;
  if (FConfigurado)
    throw Exception(QStringLiteral("O modo do cadastro '%1' é definido antes de ele ser montado.").arg(Caption()));
  TrocarSufixo(ASufixo);
}

void TnDMClientDataSet::EditarRegistroConfiguracao(qint64 AId) {
  // A new instance: its details are its own, so the normal screen of the same class, open beside it, keeps its own.
  if (!InstanciaViva()) DefinirSufixo(QStringLiteral("config"));
  FIdConfig = AId;
  TnAction* acao = Action();
  if (!acao && !ClassName().isEmpty()) acao = Nutilform::MainAction(Nutilform::NomeAction(ClassName()));
  TnControleDireitoEscopo direitos(acao, false);
  if (FConfigurado) Abrir();
  Configurar();
  InFormsCadastro* forms = InFormsCadastro::Instalado();
  if (!forms) throw Exception(QStringLiteral("Não há formulários disponíveis para o cadastro '%1'.").arg(Caption()));
  forms->MostrarModal(*this);
}

void TnDMClientDataSet::Refresh() {
  nClientDataSetBeforeRefresh(*FCds);
  FDescricoes.clear();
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
  // a "SEQ" without a sequence of its own: the next number among the rows of the same master
  for (const TnEstadoCampo& e : FCampos)
    if (e.Entrada && e.Entrada->NumerarNoMestre && !e.Def.Definicao.AutoIncrementar) {
      TnField& f = FCds->FieldByName(e.Def.FieldName);
      if (f.IsNull()) gravar(f, QVariant::fromValue(ProximoNumeroNoMestre(f)));
    }
}

qint64 TnDMClientDataSet::ProximoNumeroNoMestre(const TnField& ACampo) const {
  // The rows shown are the master's (pending ones included); the stored ones count too, for rows deleted but not
  // yet written and for rows another screen stored.
  qint64 maior = 0;
  for (TnBookmark bm : FCds->LinhasVisiveis()) {
    const QVariant v = FCds->ValorLinha(bm, ACampo.Index());
    if (v.isValid() && !v.isNull()) maior = qMax(maior, v.toLongLong());
  }
  QStringList condicoes;
  if (FMaster) {
    const QStringList meus = GetDetailKeys().split(u';', Qt::SkipEmptyParts);
    const QStringList deles = FChavesMaster.split(u';', Qt::SkipEmptyParts);
    for (int i = 0; i < meus.size() && i < deles.size(); ++i) {
      const TnField& m = FMaster->nClientDataSet().FieldByName(deles[i].trimmed());
      if (m.IsNull()) return maior + 1;  // a master not yet numbered has no stored rows
      condicoes << meus[i].trimmed() + QStringLiteral(" = ") + Nutil::ValorParaSQL(m.Value(), m.DataType());
    }
  }
  const QVariant guardado = Nutildb::PegarValorCampo(Tabela(), QStringLiteral("MAX(%1)").arg(ACampo.FieldName()),
                                                     condicoes.join(QStringLiteral(" AND ")));
  if (guardado.isValid() && !guardado.isNull()) maior = qMax(maior, guardado.toLongLong());
  return maior + 1;
}

// ---- set-up and loading ------------------------------------------------------------------------------------------------

void TnDMClientDataSet::Configurar() {
  if (FConfigurado) return;
  FConfigurado = true;
  // a set-up that failed (the office not configured yet) is tried again whole the next time
  try {
    AntesConfigurar();
    if (!Aberto()) Abrir();
    DepoisConfigurar();
  } catch (...) {
    FConfigurado = false;
    throw;
  }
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

bool TnDMClientDataSet::PodeInserir() const { return (Direitos() & TnDireitoCadastro::Inserir) != 0; }

bool TnDMClientDataSet::EhLote() const { return Sufixo().compare(QStringLiteral("lote"), Qt::CaseInsensitive) == 0; }
bool TnDMClientDataSet::EhConfig() const {
  return FIdConfig.has_value() || Sufixo().compare(QStringLiteral("config"), Qt::CaseInsensitive) == 0;
}

bool TnDMClientDataSet::Escreve() const {
  return !EhLote() && !FBloqueio1 && !FBloqueio2 && FModulo.LogChanges && PegarTipoObjeto() != 2;
}

void TnDMClientDataSet::ExecutarComMestrePendente(const std::function<void()>& AProc) {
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
  if (!FMaster || FPermitirMestrePendente) return;
  const TnClientDataSet& m = FMaster->nClientDataSet();
  // A row under a master that is still new, or changed, would stay behind orphaned if the master were cancelled.
  // A master that never writes (a batch alteration) only gathers rows.
  const bool pendente = m.State() == TnDataSetState::dsInsert || m.State() == TnDataSetState::dsEdit ||
                        (m.Active() && !m.IsEmpty() && m.UpdateStatus() != TnStatusLinha::usUnmodified);
  if (pendente && FMaster->Escreve())
    throw Exception(QStringLiteral("Por favor, salve o registro principal antes de continuar"));
  if (!m.Active() || m.IsEmpty()) throw Exception(QStringLiteral("Inclua primeiro o registro principal."));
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
  }
  // the constraints and the module's checks, in the order declared: the first failure wins
  for (const TnValidacao& v : FValidacoes)
    if (const QString msg = v.Verificar(); !msg.isEmpty()) throw EnField(v.Campo, msg);
  ValidarDado();
}

TnDMClientDataSet& TnDMClientDataSet::RaizGravacao() {
  TnDMClientDataSet* r = this;
  while (r->FMaster && r->FGravarComMestre) r = r->FMaster;
  return *r;
}

void TnDMClientDataSet::ColetarGravacao(std::vector<TnDMClientDataSet*>& AModulos) {
  AModulos.push_back(this);
  for (TnDMClientDataSet* d : FDetalhes)
    if (d->FGravarComMestre) d->ColetarGravacao(AModulos);
}

bool TnDMClientDataSet::Gravar() {
  std::vector<TnDMClientDataSet*> modulos;
  RaizGravacao().ColetarGravacao(modulos);
  // every pending edit of the group is posted (and checked) before anything is written
  for (TnDMClientDataSet* m : modulos) {
    TnClientDataSet& c = *m->FCds;
    if (c.State() == TnDataSetState::dsEdit || c.State() == TnDataSetState::dsInsert) c.Post();
  }
  return AplicarModulos(modulos) == 0;
}

int TnDMClientDataSet::AplicarAlteracoes() {
  std::vector<TnDMClientDataSet*> modulos;
  RaizGravacao().ColetarGravacao(modulos);
  return AplicarModulos(modulos);
}

int TnDMClientDataSet::AplicarSozinho() {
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
  nDataSetProviderAfterApplyUpdates(*FCds);
  return recusas;
}

int TnDMClientDataSet::AplicarModulos(const std::vector<TnDMClientDataSet*>& AModulos) {
  // A batch alteration only gathers what the user chose; consultations never write.
  std::vector<TnDMClientDataSet*> escrever;
  for (TnDMClientDataSet* m : AModulos)
    if (m->Escreve() && m->FCds->ChangeCount() > 0) escrever.push_back(m);
  if (escrever.empty()) return 0;
  if (escrever.size() == 1) return escrever.front()->AplicarSozinho();

  // Master and details in one transaction: the first refused row rolls all of it back, and every other change
  // stays pending to be saved again.
  TnDMConexao& con = escrever.front()->FProvider->Conexao();
  std::vector<std::pair<TnDMClientDataSet*, TnDataSetProvider::TnAplicacao>> feitos;
  int recusas = 0;
  con.StartTransaction();
  try {
    for (TnDMClientDataSet* m : escrever) {
      TnDataSetProvider& prov = *m->FProvider;
      auto anterior = prov.OnReconcileError;
      prov.OnReconcileError = [m, &recusas](TnClientDataSet& d, const EnDatabaseError& e, TnUpdateKind k) {
        ++recusas;
        return m->Reconciliar(d, e, k);
      };
      try {
        m->FCds->CheckBrowseMode();
        feitos.emplace_back(m, prov.Aplicar(*m->FCds, -1));
      } catch (...) {
        prov.OnReconcileError = anterior;
        throw;
      }
      prov.OnReconcileError = anterior;
      if (feitos.back().second.Recusou()) break;
    }
    if (recusas > 0)
      con.RollBack();
    else
      con.Commit();
  } catch (...) {
    con.RollBack();
    throw;
  }
  if (recusas > 0) {
    // only the rows the reconcile answer dropped go; nothing was written
    for (auto& [m, r] : feitos) m->FCds->DesfazerAlteracoes(r.Desfeitas);
    return recusas;
  }
  for (auto& [m, r] : feitos) m->FProvider->Concluir(*m->FCds, r);
  for (auto& [m, r] : feitos) m->nDataSetProviderAfterApplyUpdates(*m->FCds);
  return 0;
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
                                                         std::function<void()> AAcao, TnDireitos ADireitos) {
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
  return FToolButtons.back().get();
}

TnToolButtonCadastro* TnDMClientDataSet::ToolButton(const QString& ACaption) const {
  for (const auto& b : FToolButtons)
    if (b->Caption.compare(ACaption, Qt::CaseInsensitive) == 0) return b.get();
  return nullptr;
}

void TnDMClientDataSet::SetToolButtonHabilitado(const QString& ACaption, bool AValor) {
  TnToolButtonCadastro* b = ToolButton(ACaption);
  if (!b || b->Habilitado == AValor) return;
  b->Habilitado = AValor;
  Avisar({}, TnAlteracaoCadastro::Botoes);
}

QStringList TnDMClientDataSet::Paginas() const {
  QStringList r;
  for (const TnEstadoCampo& e : FCampos) {
    const QString p = e.Def.Definicao.NomePage.trimmed();
    if (!p.isEmpty() && !r.contains(p, Qt::CaseInsensitive)) r << p;
  }
  return r;
}

void TnDMClientDataSet::SetPaginaVisivel(const QString& APagina, bool AValor) {
  const QString chave = APagina.trimmed().toUpper();
  if (!Paginas().contains(APagina.trimmed(), Qt::CaseInsensitive))
    throw Exception(QStringLiteral("Página '%1' não encontrada em '%2'.").arg(APagina, Caption()));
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
  switch (d.Definicao.TipoControle) {
  case TnTipoControle::ntcComboBox: return TnTipoEditor::Combo;
  case TnTipoControle::ntcMemo: return TnTipoEditor::Memo;
  case TnTipoControle::ntcCheckListBox: return TnTipoEditor::CheckList;
  case TnTipoControle::ntcLinkEdit: return TnTipoEditor::Link;
  case TnTipoControle::ntcPadrao: break;
  }
  if (!d.Definicao.NomesValores.isEmpty() || e->NomesValores) return TnTipoEditor::Combo;
  if (!d.Definicao.LinkLookupCadastro.isEmpty()) return TnTipoEditor::Link;
  if (e->Entrada && e->Entrada->Editor) {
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
  if (e->NomesValores) return Ndicionario::InterpretarOpcoes(*e->NomesValores);
  if (!e->Def.Definicao.NomesValores.isEmpty()) return Ndicionario::InterpretarOpcoes(e->Def.Definicao.NomesValores);
  if (e->Entrada) return Ndicionario::InterpretarOpcoes(e->Entrada->NomesValores);
  return {};
}

void TnDMClientDataSet::SetNomesValores(const QString& ANome, const QString& ANomesValores) {
  TnEstadoCampo& e = Estado(ANome);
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
  return Ndicionario::ValorParaEditor(tipo, temLinha ? cds.FieldByName(ANome).Value() : QVariant());
}

void TnDMClientDataSet::DigitarValor(const QString& ANome, const QVariant& AValorEditor) {
  TnClientDataSet& cds = *FCds;
  TnField& f = cds.FieldByName(ANome);
  const TnTipoEditor tipo = TipoEditor(ANome);
  QVariant v = Ndicionario::ValorDoEditor(tipo, AValorEditor);
  if (v.typeId() == QMetaType::QString && v.toString().isEmpty() && f.DataType() != TnFieldType::ftString) v = QVariant();
  // a typed code must exist in its look-up: refused on the field, which keeps its value
  if (v.isValid() && !v.isNull() && !LookUpCampo(ANome).isEmpty() && CamposDoLink(ANome).size() == 1) {
    auto lk = CriarLookUp(ANome);
    const QVariant chave = nConverterValor(f.DataType(), v);
    if (!LocalizarNoLookUp(ANome, *lk, {chave}))
      throw EnField(f.FieldName(), QStringLiteral("Código '%1' não encontrado em '%2'.").arg(v.toString(), lk->Caption()));
  }
  if (cds.IsEmpty() && cds.State() == TnDataSetState::dsBrowse) Novo();
  if (cds.State() == TnDataSetState::dsBrowse) cds.Edit();
  if (!v.isValid() || v.isNull()) f.Clear();
  else f.SetValue(v);
}

void TnDMClientDataSet::SairCampo(const QString& ANome) {
  const TnEstadoCampo* e = EstadoConst(ANome);
  if (e && e->Def.Definicao.OnExit) e->Def.Definicao.OnExit();
}

// ---- links -------------------------------------------------------------------------------------------------------------

QString TnDMClientDataSet::LookUpCampo(const QString& ANome) const {
  const TnEstadoCampo* e = EstadoConst(ANome);
  if (!e) return {};
  if (!e->Def.Definicao.LinkLookupCadastro.isEmpty()) return e->Def.Definicao.LinkLookupCadastro;
  // a module's own key is not picked from a look-up of its kind
  if (e->Entrada && !EhChave(ANome)) return e->Entrada->LookUp;
  return {};
}

QStringList TnDMClientDataSet::CamposDoLink(const QString& ANome) const {
  const TnDefCampo& d = DefCampo(ANome);
  QStringList r;
  for (const QString& c : d.Definicao.LinkKeyFields.split(u';', Qt::SkipEmptyParts))
    if (!c.trimmed().isEmpty()) r << c.trimmed().toUpper();
  return r.isEmpty() ? QStringList{d.FieldName} : r;
}

QStringList TnDMClientDataSet::ColunasDoLookUp(const QString& ANome, const TnDMClientDataSet& ALookUp) const {
  const TnEstadoCampo& e = *EstadoConst(ANome);
  QString chaves = e.Def.Definicao.LinkLookupKeyFields;
  if (chaves.trimmed().isEmpty() && e.Def.Definicao.LinkLookupCadastro.isEmpty() && e.Entrada)
    chaves = e.Entrada->LookUpChave;
  if (chaves.trimmed().isEmpty()) chaves = ALookUp.ChavePrimaria();
  QStringList r;
  for (const QString& c : chaves.split(u';', Qt::SkipEmptyParts))
    if (!c.trimmed().isEmpty()) r << c.trimmed();
  return r;
}

std::unique_ptr<TnDMClientDataSet> TnDMClientDataSet::CriarLookUp(const QString& ANome) {
  const QString classe = LookUpCampo(ANome);
  if (classe.isEmpty()) throw Exception(QStringLiteral("O campo '%1' não tem consulta.").arg(ANome));
  auto lk = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(classe);
  lk->SetEhLookUp(true);
  lk->Configurar();
  if (const auto& antes = DefCampo(ANome).Definicao.AntesLookUp) antes(*lk);
  return lk;
}

bool TnDMClientDataSet::LocalizarNoLookUp(const QString& ANome, TnDMClientDataSet& ALookUp,
                                          const QVariantList& AValores) {
  const QStringList colunas = ColunasDoLookUp(ANome, ALookUp);
  if (colunas.size() < AValores.size()) return false;
  return ALookUp.nClientDataSet().Locate(colunas.mid(0, AValores.size()).join(u';'), AValores);
}

QString TnDMClientDataSet::DescricaoLink(const QString& ANome) {
  const TnEstadoCampo* e = EstadoConst(ANome);
  if (!e || LookUpCampo(ANome).isEmpty() || !FCds->Active() || FCds->IsEmpty()) return {};
  QString resultado = e->Def.Definicao.LinkLookupResultField;
  if (resultado.isEmpty() && e->Def.Definicao.LinkLookupCadastro.isEmpty() && e->Entrada)
    resultado = e->Entrada->LookUpResultado;
  if (resultado.isEmpty()) return {};
  QVariantList valores;
  QStringList texto;
  for (const QString& c : CamposDoLink(ANome)) {
    const TnField& f = FCds->FieldByName(c);
    if (f.IsNull()) return {};
    valores << f.Value();
    texto << f.AsString();
  }
  const QString chave = e->Def.FieldName + u'|' + texto.join(u';');
  if (auto it = FDescricoes.constFind(chave); it != FDescricoes.cend()) return *it;
  auto lk = CriarLookUp(ANome);
  const QString d = LocalizarNoLookUp(ANome, *lk, valores) ? lk->FieldByName(resultado).AsString() : QString();
  FDescricoes.insert(chave, d);
  return d;
}

bool TnDMClientDataSet::PesquisarLink(const QString& ANome) {
  auto lk = CriarLookUp(ANome);
  if (!lk->MostrarConsulta(false)) return false;
  const QStringList campos = CamposDoLink(ANome);
  const QStringList colunas = ColunasDoLookUp(ANome, *lk);
  QVariantList valores;
  for (int i = 0; i < campos.size(); ++i)
    valores << (i < colunas.size() ? lk->FieldByName(colunas[i]).Value() : QVariant());
  TnClientDataSet& cds = *FCds;
  if (cds.IsEmpty() && cds.State() == TnDataSetState::dsBrowse) Novo();
  if (cds.State() == TnDataSetState::dsBrowse) cds.Edit();
  for (int i = 0; i < campos.size(); ++i) cds.FieldByName(campos[i]).SetValue(valores[i]);
  FDescricoes.clear();
  return true;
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

TnPageControlCadastro* TnDMClientDataSet::CriarPageControl(const QString& ANome, int AAltura, bool ALadoALado) {
  auto pc = std::make_unique<TnPageControlCadastro>();
  pc->Nome = ANome;
  pc->Altura = AAltura;
  pc->LadoALado = ALadoALado;
  FPageControls.push_back(std::move(pc));
  return FPageControls.back().get();
}

TnDMClientDataSet* TnDMClientDataSet::CriarDetalhe(const QString& AClasse, const QString& AChavesMaster,
                                                   TnPageControlCadastro* APai, bool AGravarComMestre) {
  for (TnDMClientDataSet* d : FDetalhes)
    if (d->ClassName().compare(AClasse.trimmed(), Qt::CaseInsensitive) == 0) return d;
  TnDMClientDataSet* d = nullptr;
  if (InstanciaViva()) {
    d = Nutilform::CriarDMComo<TnDMClientDataSet>(AClasse.trimmed(), Sufixo());
  } else {
    // a new instance's details are its own: a normal screen of the same classes, open beside it, keeps its own
    auto novo = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(AClasse.trimmed(), nullptr, Sufixo());
    d = novo.get();
    FDetalhesProprios.push_back(std::move(novo));
  }
  if (d->FMaster && d->FMaster != this)
    throw Exception(QStringLiteral("O detalhe '%1' já pertence a outro cadastro.").arg(d->ClassName()));
  d->FMaster = this;
  d->FChavesMaster = AChavesMaster;
  d->FGravarComMestre = AGravarComMestre;
  FDetalhes.push_back(d);
  if (!APai) {
    for (const auto& pc : FPageControls)
      if (pc->Nome.isEmpty() && pc->Altura == 0 && !pc->LadoALado) APai = pc.get();
    if (!APai) APai = CriarPageControl();
  }
  APai->Detalhes.push_back(d);
  d->Configurar();
  d->nClientDataSet().SetMasterSource(FCds.get(), AChavesMaster, d->GetDetailKeys());
  return d;
}

void TnDMClientDataSet::SetDetalheVisivel(const QString& AClasse, bool AValor) {
  const QString chave = AClasse.trimmed().toUpper();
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
  Configurar();
  if (QWidget* f = Form()) return f;
  FForm->Form = forms->Criar(*this, AParent, false);
  FForm->Objeto = forms->Objeto(FForm->Form);
  return FForm->Form;
}

QWidget* TnDMClientDataSet::CriarFormEmbutido(QWidget* AParent) {
  InFormsCadastro* forms = InFormsCadastro::Instalado();
  if (!forms) throw Exception(QStringLiteral("Não há formulários disponíveis para o cadastro '%1'.").arg(Caption()));
  Configurar();
  DestruirForm();
  FForm->Form = forms->Criar(*this, AParent, true);
  FForm->Objeto = forms->Objeto(FForm->Form);
  return FForm->Form;
}

QWidget* TnDMClientDataSet::Form() const { return FForm && FForm->Objeto ? FForm->Form : nullptr; }

void TnDMClientDataSet::DestruirForm() {
  if (FForm && FForm->Objeto) delete FForm->Objeto.data();
}

QWidget* TnDMClientDataSet::FormMenu(QWidget* AParent) { return CriarForm(AParent); }
