#include "app/nDMClientDataSet_U.h"

#include "app/Nutiltabelas_U.h"

#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nGerenteGrid_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"

#include <QPointer>
#include <algorithm>
#include <QScopeGuard>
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

// Whether APos lies at the top level of a statement: outside parentheses and quoted text.
bool NoNivelDeFora(const QString& ASql, qsizetype APos) {
  int nivel = 0;
  QChar aspas;
  for (qsizetype i = 0; i < APos && i < ASql.size(); ++i) {
    const QChar c = ASql[i];
    if (!aspas.isNull()) {
      if (c == aspas) aspas = QChar();  // a doubled quote closes and opens again
    } else if (c == u'\'' || c == u'"') {
      aspas = c;
    } else if (c == u'(') {
      ++nivel;
    } else if (c == u')') {
      --nivel;
    }
  }
  return nivel == 0 && aspas.isNull();
}

// Where ARe matches at the top level of the statement, the first place or the last; -1 when it does not.
qsizetype PosicaoNoNivelDeFora(const QString& ASql, const QRegularExpression& ARe, bool AUltima) {
  qsizetype r = -1;
  for (auto it = ARe.globalMatch(ASql); it.hasNext();) {
    const qsizetype pos = it.next().capturedStart();
    if (!NoNivelDeFora(ASql, pos)) continue;
    r = pos;
    if (!AUltima) break;
  }
  return r;
}

// The place of the statement's own ORDER BY, any letter case; its end when it has none.
qsizetype PosicaoOrderBy(const QString& ASql) {
  static const QRegularExpression re(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
  const qsizetype pos = PosicaoNoNivelDeFora(ASql, re, true);
  return pos < 0 ? ASql.size() : pos;
}

// The rows of ASql that satisfy ACondicao: the condition before the statement's own ORDER BY, with AND when the
// statement has a WHERE of its own.
QString ComCondicao(const QString& ASql, const QString& ACondicao) {
  static const QRegularExpression where(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption);
  const qsizetype pos = PosicaoOrderBy(ASql);
  const QString antes = ASql.left(pos);
  const QString juncao =
      PosicaoNoNivelDeFora(antes, where, false) >= 0 ? QStringLiteral(" and (") : QStringLiteral(" where (");
  return antes + juncao + ACondicao + QStringLiteral(") ") + ASql.mid(pos);
}

// How the statement names ATabela where it reads it at its top level (after FROM or JOIN): by its alias, else by
// the table's own name; empty when it does not read it there.
QString NomeNaConsulta(const QString& ASql, const QString& ATabela) {
  const QRegularExpression re(
      QStringLiteral("\\b(?:from|join)\\s+%1\\b(?:\\s+(?:as\\s+)?([A-Za-z_][A-Za-z0-9_]*))?")
          .arg(QRegularExpression::escape(ATabela)),
      QRegularExpression::CaseInsensitiveOption);
  static const QStringList kNaoSaoApelidos = {
      QStringLiteral("where"), QStringLiteral("left"),  QStringLiteral("right"),   QStringLiteral("inner"),
      QStringLiteral("outer"), QStringLiteral("full"),  QStringLiteral("cross"),   QStringLiteral("join"),
      QStringLiteral("on"),    QStringLiteral("order"), QStringLiteral("group"),   QStringLiteral("having"),
      QStringLiteral("union"), QStringLiteral("limit"), QStringLiteral("natural"), QStringLiteral("using")};
  for (auto it = re.globalMatch(ASql); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (!NoNivelDeFora(ASql, m.capturedStart())) continue;
    const QString apelido = m.captured(1);
    return apelido.isEmpty() || kNaoSaoApelidos.contains(apelido, Qt::CaseInsensitive) ? ATabela : apelido;
  }
  return {};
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
  // a row another user changed is named by the screen and its key ("Grupos, Grupo 3")
  FProvider->DescreverRegistro = [this](TnClientDataSet& d) {
    QStringList chave;
    for (const QString& c : ChavePrimaria().split(u';', Qt::SkipEmptyParts)) {
      const TnField* f = d.FindField(c.trimmed());
      if (f) chave << f->Rotulo() + u' ' + f->TextoDoValor(f->OldValue());
    }
    return QStringLiteral("'%1', %2").arg(Caption(), chave.join(QStringLiteral(", ")));
  };
  FConexoes.push_back(FProvider->BeforeUpdateRecord.Conectar([this](TnClientDataSet& d, TnUpdateKind k, bool& a) {
    if (k == TnUpdateKind::ukInsert) NumerarNaGravacao(d);
    nDataSetProviderBeforeUpdateRecord(d, k, a);
    if (k == TnUpdateKind::ukDelete) ExcluirCascatas(d);
  }));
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
  FConexoes.push_back(c.BeforeEdit.Conectar([this](TnClientDataSet& d) {
    if (!PodeAlterar())
      throw Exception(QStringLiteral("Usuário sem permissão para alterar em '%1'.").arg(Caption()));
    nClientDataSetBeforeEdit(d);
  }));
  FConexoes.push_back(c.AfterEdit.Conectar([this](TnClientDataSet& d) { nClientDataSetAfterEdit(d); }));
  FConexoes.push_back(c.BeforePost.Conectar([this](TnClientDataSet& d) {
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
  if (!e.Def.Definicao.DescricaoDe.trimmed().isEmpty()) {
    // what a join brings beside a code: shown, never written, never typed
    e.Def.InUpdate = false;
    e.Def.ReadOnly = true;
    e.Def.Required = false;
  }
  if (NumeradoNaGravacao(e) && e.Def.Tipo != TnTipoCampoCad::LargeInt && e.Def.Tipo != TnTipoCampoCad::Integer &&
      e.Def.Tipo != TnTipoCampoCad::SmallInt)
    throw Exception(QStringLiteral("O campo '%1' de %2 é numerado automaticamente e precisa ser numérico.")
                        .arg(e.Def.FieldName, ClassName()));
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
    const QString rotulo = def.Rotulo();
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

bool TnDMClientDataSet::NumeroAutomatico(const TnEstadoCampo& AEstado) {
  return AEstado.Def.Definicao.AutoIncrementar || (AEstado.Entrada && AEstado.Entrada->NumerarNoMestre);
}

bool TnDMClientDataSet::NumeradoNaGravacao(const TnEstadoCampo& AEstado) {
  return NumeroAutomatico(AEstado) && AEstado.Def.Definicao.NomeSequence.isEmpty();
}

void TnDMClientDataSet::ConfigurarAutoValor() {
  // The framework writes these values itself, read-only fields included.
  for (const TnEstadoCampo& e : FCampos) {
    TnField& f = FCds->FieldByName(e.Def.FieldName);
    if (e.Def.DefaultExpression.isValid() && !e.Def.DefaultExpression.isNull())
      nGravarCampoLiberado(f, e.Def.DefaultExpression);
    if (NumeroAutomatico(e) && !e.Def.Definicao.NomeSequence.isEmpty())
      nGravarCampoLiberado(f, QVariant::fromValue(Nutilsequence::PegarProximaSequence(e.Def.Definicao.NomeSequence)));
  }
  PreencherSimNaoVazios();
  if (FMaster) {
    const QStringList meus = GetDetailKeys().split(u';', Qt::SkipEmptyParts);
    const QStringList deles = FChavesMaster.split(u';', Qt::SkipEmptyParts);
    for (int i = 0; i < meus.size() && i < deles.size(); ++i)
      nGravarCampoLiberado(FCds->FieldByName(meus[i].trimmed()),
                           FMaster->nClientDataSet().FieldByName(deles[i].trimmed()).Value());
  }
  // Without a named sequence, the highest number plus one within the row's group: shown now, and taken again inside
  // the save's transaction (NumerarNaGravacao), where no other desktop can take the same.
  for (const TnEstadoCampo& e : FCampos)
    if (NumeradoNaGravacao(e)) {
      TnField& f = FCds->FieldByName(e.Def.FieldName);
      if (f.IsNull()) nGravarCampoLiberado(f, QVariant::fromValue(ProximoNumero(e.Def.FieldName)));
    }
}

QStringList TnDMClientDataSet::GrupoDaNumeracao(const QString& ACampo) const {
  // a detail numbers within its master; a key column within the rest of the key; any other column over the table
  QStringList r;
  const QString detalhe = GetDetailKeys();
  const QString chave = NaLista(ACampo, ChavePrimaria()) ? ChavePrimaria() : QString();
  for (const QString& c : (detalhe.trimmed().isEmpty() ? chave : detalhe).split(u';', Qt::SkipEmptyParts))
    if (!c.trimmed().isEmpty() && c.trimmed().compare(ACampo, Qt::CaseInsensitive) != 0) r << c.trimmed().toUpper();
  return r;
}

std::optional<QString> TnDMClientDataSet::CondicaoDoGrupo(const QStringList& AGrupo) const {
  // the current row's values of the group; none while one of them is still empty
  QStringList condicoes;
  for (const QString& c : AGrupo) {
    const TnField& f = FCds->FieldByName(c);
    if (f.IsNull()) return std::nullopt;
    condicoes << c + QStringLiteral(" = ") + Nutil::ValorParaSQL(f.Value(), f.DataType(), FProvider->Conexao().Dialeto());
  }
  return condicoes.join(QStringLiteral(" AND "));
}

qint64 TnDMClientDataSet::ProximoNumero(const QString& ACampo) const {
  // The rows held here count (pending ones included), and so do the stored ones: rows deleted but not yet written,
  // rows another screen stored.
  const TnField& campo = FCds->FieldByName(ACampo);
  const QStringList grupo = GrupoDaNumeracao(ACampo);
  QVector<int> indices;
  QVariantList valores;
  for (const QString& c : grupo) {
    indices << FCds->FieldByName(c).Index();
    valores << FCds->FieldByName(c).Value();
  }
  qint64 maior = 0;
  for (TnBookmark bm : FCds->LinhasVisiveis()) {
    bool mesmoGrupo = true;
    for (int i = 0; i < indices.size() && mesmoGrupo; ++i)
      mesmoGrupo = nCompararValores(FCds->Fields(indices[i]).DataType(), FCds->ValorLinha(bm, indices[i]), valores[i]) == 0;
    const QVariant v = FCds->ValorLinha(bm, campo.Index());
    if (mesmoGrupo && v.isValid() && !v.isNull()) maior = qMax(maior, v.toLongLong());
  }
  const std::optional<QString> condicao = CondicaoDoGrupo(grupo);
  if (!condicao) return maior + 1;  // a group not yet numbered has no stored rows
  const QVariant guardado = Nutildb::PegarValorCampo(Tabela(), QStringLiteral("MAX(%1)").arg(campo.FieldName()),
                                                     *condicao, &FProvider->Conexao());
  if (guardado.isValid() && !guardado.isNull()) maior = qMax(maior, guardado.toLongLong());
  return maior + 1;
}

void TnDMClientDataSet::NumerarNaGravacao(TnClientDataSet& ADataSet) {
  // The row being written, fixed by the provider, inside the save's transaction: the highest stored number of its
  // group plus one, read after the writers of the same table took turns (a second desktop reads what the first
  // wrote); the number shown while the row was new is replaced, in its details' rows too.
  TnDMConexao& con = FProvider->Conexao();
  bool travado = false;
  for (const TnEstadoCampo& e : FCampos) {
    if (!NumeradoNaGravacao(e)) continue;
    if (!travado) {
      if (const QString trava = con.Dialeto().ComandoTravaNumeracao(Tabela()); !trava.isEmpty())
        Nutildb::ExecutarSQL(trava, {}, &con);
      travado = true;
    }
    TnField& f = ADataSet.FieldByName(e.Def.FieldName);
    const std::optional<QString> condicao = CondicaoDoGrupo(GrupoDaNumeracao(f.FieldName()));
    if (!condicao) throw EnField(f.FieldName(), QStringLiteral("O registro principal de '%1' ainda não tem código.")
                                                    .arg(DefCampo(f.FieldName()).DisplayLabel));
    const QVariant guardado =
        Nutildb::PegarValorCampo(Tabela(), QStringLiteral("MAX(%1)").arg(f.FieldName()), *condicao, &con);
    const qint64 numero = (guardado.isValid() && !guardado.isNull() ? guardado.toLongLong() : 0) + 1;
    const QVariant antes = f.Value();
    if (!antes.isNull() && antes.toLongLong() == numero) continue;
    ADataSet.EscreverValorLinha(ADataSet.LinhaFixada(), f.Index(), numero);
    RenumerarDetalhes(f.FieldName(), antes, numero);
  }
}

void TnDMClientDataSet::RenumerarDetalhes(const QString& ACampo, const QVariant& AAntes, qint64 ANumero) {
  if (AAntes.isNull()) return;
  for (TnDMClientDataSet* d : FDetalhes) {
    const QStringList meus = d->GetDetailKeys().split(u';', Qt::SkipEmptyParts);
    const QStringList deles = d->FChavesMaster.split(u';', Qt::SkipEmptyParts);
    for (int i = 0; i < meus.size() && i < deles.size(); ++i) {
      if (deles[i].trimmed().compare(ACampo, Qt::CaseInsensitive) != 0) continue;
      // the detail's rows added under the new row carry the number it showed
      TnClientDataSet& c = d->nClientDataSet();
      const TnField& ligacao = c.FieldByName(meus[i].trimmed());
      for (TnBookmark bm : c.LinhasAlteradas())
        if (c.StatusLinha(bm) == TnStatusLinha::usInserted &&
            nCompararValores(ligacao.DataType(), c.ValorLinha(bm, ligacao.Index()), AAntes) == 0)
          c.EscreverValorLinha(bm, ligacao.Index(), ANumero);
    }
  }
}

// ---- set-up and loading ------------------------------------------------------------------------------------------------

void TnDMClientDataSet::Configurar() {
  if (FConfigurado) return;
  FConfigurado = true;
  // a set-up that failed (the office not configured yet) is tried again whole the next time
  try {
    LigarDescricoes();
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
  if (FModulo.AbreVazio) {
    FetchRegistros2(ComCondicao(FSQLAtual, QStringLiteral("1=0")));
    return;
  }
  const QString pelaMestre = SqlPeloMestre(FSQLAtual);
  FetchRegistros2(pelaMestre.isEmpty() ? FSQLAtual : pelaMestre);
  if (!pelaMestre.isEmpty()) FSqlDoMestre = FMaster->FProvider->SelectSQL;
}

QString TnDMClientDataSet::SqlPeloMestre(const QString& ASql) const {
  // A detail that writes its rows writes its link columns: they are columns of its table, and can be named in SQL.
  if (!FMaster || !FModulo.LogChanges || PegarTipoObjeto() == 2) return {};
  const QString mestre = FMaster->FProvider->SelectSQL.trimmed();
  const QStringList meus = GetDetailKeys().split(u';', Qt::SkipEmptyParts);
  const QStringList deles = FChavesMaster.split(u';', Qt::SkipEmptyParts);
  if (mestre.isEmpty() || meus.isEmpty() || meus.size() != deles.size()) return {};
  const QString tabela = NomeNaConsulta(ASql, Tabela());
  if (tabela.isEmpty()) return {};
  QStringList colunas, chaves;
  for (qsizetype i = 0; i < meus.size(); ++i) {
    colunas << tabela + u'.' + meus[i].trimmed();
    chaves << QStringLiteral("mestre_.") + deles[i].trimmed();
  }
  const QString lista = colunas.size() == 1 ? colunas.first() : u'(' + colunas.join(QStringLiteral(", ")) + u')';
  return ComCondicao(ASql, lista + QStringLiteral(" in (select ") + chaves.join(QStringLiteral(", ")) +
                               QStringLiteral(" from (") + mestre.left(PosicaoOrderBy(mestre)) +
                               QStringLiteral(") mestre_)"));
}

void TnDMClientDataSet::FetchRegistros(const QString& ACondicao) {
  PrepararSQL();
  FetchRegistros2(ACondicao.trimmed().isEmpty() ? FSQLAtual : ComCondicao(FSQLAtual, ACondicao));
}

void TnDMClientDataSet::FetchRegistros2(const QString& ASql) {
  FSqlDoMestre.clear();
  FProvider->SelectSQL = ASql;
  FProvider->TableName = Tabela();
  FProvider->KeyFields = ChavePrimaria();
  Nutildb::AbrirSQL(*FCds, ASql);
  for (int i = 0; i < FCds->FieldCount(); ++i) FCds->Fields(i).InKey = EhChave(FCds->Fields(i).FieldName());
  if (!FModulo.Indexs.isEmpty()) FCds->SetIndexFieldNames(FModulo.Indexs);
  // the details read for the rows of another statement follow these rows
  for (TnDMClientDataSet* d : FDetalhes)
    if (d->Aberto() && !d->FSqlDoMestre.isEmpty() && d->FSqlDoMestre != ASql) d->Abrir();
}

void TnDMClientDataSet::EsvaziarDados() { FCds->Esvaziar(); }

// ---- reading again ------------------------------------------------------------------------------------------------

bool TnDMClientDataSet::TemAlteracaoPendente() const {
  if (FCds->Active() && (FCds->State() == TnDataSetState::dsEdit || FCds->State() == TnDataSetState::dsInsert ||
                         FCds->ChangeCount() > 0))
    return true;
  return std::any_of(FDetalhes.begin(), FDetalhes.end(), [](const TnDMClientDataSet* d) { return d->TemAlteracaoPendente(); });
}

bool TnDMClientDataSet::Atualizar(bool APerguntar) {
  if (!FCds->Active()) return false;
  if (TemAlteracaoPendente()) {
    if (!APerguntar ||
        Ndialogs::nMessageDlg(QStringLiteral("Descartar as alterações e ler os registros novamente?"),
                              TnMsgDlgType::mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1) != 0)
      return false;
    DescartarAlteracoes();
  }
  LerDeNovo();
  return true;
}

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

void TnDMClientDataSet::DescartarAlteracoes() {
  for (TnDMClientDataSet* d : FDetalhes) d->DescartarAlteracoes();
  if (FCds->Active()) FCds->CancelUpdates();
}

void TnDMClientDataSet::LerDeNovo() {
  if (!FCds->Active()) return;
  // the row it was on, by its key: rows others added or removed move the positions
  const QStringList chaves = ChavePrimaria().split(u';', Qt::SkipEmptyParts);
  QVariantList valores;
  if (!FCds->IsEmpty())
    for (const QString& c : chaves)
      if (TnField* f = FCds->FindField(c)) valores << f->Value();
  Refresh();
  if (!valores.isEmpty() && valores.size() == chaves.size()) FCds->Locate(chaves.join(u';'), valores);
  // the master on its row, each detail its own (a detail shows the current master's rows)
  for (TnDMClientDataSet* d : FDetalhes) d->LerDeNovo();
}

QSet<QString> TnDMClientDataSet::TabelasLidas() const {
  QSet<QString> r = Nutiltabelas::TabelasDoSql(FModulo.CommandText);
  if (const QString t = Tabela(); !t.isEmpty()) r.insert(t.toUpper());
  for (const TnDMClientDataSet* d : FDetalhes) r.unite(d->TabelasLidas());
  return r;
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

bool TnDMClientDataSet::PodeAlterar() const { return EhLote() || Direitos() != 0; }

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

void TnDMClientDataSet::PreencherSimNaoVazios() {
  // a yes/no field shows an unticked box for an empty value, and that box means "Não": never empty, never refused as
  // a required field the user sees answered
  for (const TnEstadoCampo& e : FCampos)
    if (TnField& f = FCds->FieldByName(e.Def.FieldName); f.IsNull() && TipoEditor(e.Def.FieldName) == TnTipoEditor::SimNao)
      nGravarCampoLiberado(f, Ndicionario::ValorDoEditor(TnTipoEditor::SimNao, false));
}

void TnDMClientDataSet::Validar() {
  PreencherSimNaoVazios();
  for (const TnEstadoCampo& e : FCampos) {
    const TnField& f = FCds->FieldByName(e.Def.FieldName);
    const QString rotulo = e.Def.Rotulo();
    if (e.Def.Required && Vazio(f))
      throw EnField(e.Def.FieldName, QStringLiteral("Campo '%1' obrigatório.").arg(rotulo));
  }
  // the constraints and the module's checks, in the order declared: the first failure wins
  for (const TnValidacao& v : FValidacoes)
    if (const QString msg = v.Verificar(); !msg.isEmpty()) throw EnField(v.Campo, msg);
  // a pair of valid codes, then, is looked up
  ValidarLinksCompostos();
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
  FExcluiuEmCascata = false;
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
  AposAplicar();
  return recusas;
}

void TnDMClientDataSet::AposAplicar() {
  // the rows a cascade deleted are gone from the details' screens too
  if (FExcluiuEmCascata) {
    FExcluiuEmCascata = false;
    for (TnDMClientDataSet* d : FDetalhes) d->Refresh();
  }
  nDataSetProviderAfterApplyUpdates(*FCds);
  // the rows are written now: the buttons waiting for it (a detail's, while its master was unsaved) follow
  Avisar({}, TnAlteracaoCadastro::Botoes);
  for (TnDMClientDataSet* d : FDetalhes) d->Avisar({}, TnAlteracaoCadastro::Botoes);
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
  for (TnDMClientDataSet* m : escrever) m->FExcluiuEmCascata = false;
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
  for (auto& [m, r] : feitos) m->AposAplicar();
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

QString TnDMClientDataSet::DescricaoRegistro() const {
  // the key the user sees (the whole key when none of it shows), then the first text shown beside it that is neither
  // key nor code: "63 - EFD-Reinf - Entrega Mensal"
  const QStringList chave = ChavePrimaria().split(u';', Qt::SkipEmptyParts);
  const auto texto = [](const TnField& f) { return f.TextoDoValor(f.Value()).trimmed(); };
  QStringList codigo, todos;
  for (const QString& c : chave)
    if (const TnField* f = FCds->FindField(c.trimmed())) {
      todos << texto(*f);
      if (f->Visible) codigo << texto(*f);
    }
  QString nome;
  for (const TnEstadoCampo& e : FCampos) {
    const TnField& f = FCds->FieldByName(e.Def.FieldName);
    if (!f.Visible || f.DataType() != TnFieldType::ftString || EhChave(e.Def.FieldName) ||
        !LookUpCampo(e.Def.FieldName).isEmpty())
      continue;
    if (nome = texto(f); !nome.isEmpty()) break;
  }
  QStringList partes{(codigo.isEmpty() ? todos : codigo).join(QStringLiteral(" / "))};
  if (!nome.isEmpty()) partes << nome;
  partes.removeAll(QString());
  return partes.join(QStringLiteral(" - "));
}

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
  if (!e || !e->Habilitado || e->Def.ReadOnly) return false;
  if (!FModulo.LogChanges || PegarTipoObjeto() == 2) return false;
  if (!PodeAlterar()) return false;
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

TnToolButtonCadastro* TnDMClientDataSet::CriarToolButton(const TnDefToolButton& ADef) {
  TnToolButtonCadastro* b = CriarToolButton(ADef.Caption, ADef.Hint.isEmpty() ? ADef.Caption : ADef.Hint, ADef.Imagem,
                                            ADef.Atalho, ADef.Acao, ADef.Direitos);
  if (!b) return nullptr;
  b->ComLinhas = ADef.ComLinhas;
  b->ComMestreGravado = ADef.ComMestreGravado;
  return b;
}

bool TnDMClientDataSet::MestreGravado() const {
  if (!FMaster) return true;
  const TnClientDataSet& m = FMaster->nClientDataSet();
  if (!m.Active() || m.IsEmpty()) return false;
  // a master that never writes (a batch alteration) has nothing to save first
  if (!FMaster->Escreve()) return true;
  return m.State() == TnDataSetState::dsBrowse && m.UpdateStatus() == TnStatusLinha::usUnmodified;
}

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
  if (v.isValid() && !v.isNull()) ConferirLinks(f.FieldName(), nConverterValor(f.DataType(), v), f.FieldName());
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

void TnDMClientDataSet::ConferirLinks(const QString& ACampo, const QVariant& AValor, const QString& ARecusarEm) {
  // Every link the field belongs to (its own, or a wider one naming it among its LinkKeyFields), once all of the
  // link's fields hold a value: the pair company and establishment is looked up as a pair.
  for (const TnEstadoCampo& e : FCampos) {
    const QString link = e.Def.FieldName;
    if (LookUpCampo(link).isEmpty()) continue;
    const QStringList campos = CamposDoLink(link);
    if (!campos.contains(ACampo.toUpper())) continue;
    QVariantList valores;
    QStringList texto;
    for (const QString& c : campos) {
      const QVariant valor = c == ACampo.toUpper() ? AValor : FCds->FieldByName(c).Value();
      if (!valor.isValid() || valor.isNull()) break;
      valores << valor;
      texto << valor.toString();
    }
    if (valores.size() < campos.size()) continue;
    auto lk = CriarLookUp(link);
    if (!LocalizarNoLookUp(link, *lk, valores))
      throw EnField(ARecusarEm,
                    QStringLiteral("Código '%1' não encontrado em '%2'.").arg(texto.join(u'/'), lk->Caption()));
  }
}

void TnDMClientDataSet::ValidarLinksCompostos() {
  // A link of several fields is typed one field at a time: the pair is checked whole before the row is posted,
  // when it is new or one of its fields changed.
  const bool nova = FCds->State() == TnDataSetState::dsInsert;
  for (const TnEstadoCampo& e : FCampos) {
    const QString link = e.Def.FieldName;
    const QStringList campos = CamposDoLink(link);
    if (campos.size() < 2 || LookUpCampo(link).isEmpty()) continue;
    bool mudou = nova, algumVazio = false, algumCheio = false;
    QString vazio, cheio;
    for (const QString& c : campos) {
      const TnField& f = FCds->FieldByName(c);
      if (!nova && nCompararValores(f.DataType(), f.Value(), f.OldValue()) != 0) mudou = true;
      if (f.IsNull()) {
        algumVazio = true;
        if (vazio.isEmpty()) vazio = c;
      } else {
        algumCheio = true;
        if (cheio.isEmpty()) cheio = c;
      }
    }
    if (!mudou || !algumCheio) continue;
    const auto rotulo = [this](const QString& ANome) {
      const TnDefCampo* d = TemCampo(ANome) ? &DefCampo(ANome) : nullptr;
      return TnField::Rotulo(d ? d->DisplayLabel : QString(), ANome);
    };
    if (algumVazio)
      throw EnField(vazio, QStringLiteral("Preencha '%1' junto com '%2'.").arg(rotulo(vazio), rotulo(cheio)));
    ConferirLinks(campos.first(), FCds->FieldByName(campos.first()).Value(), link);
  }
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

void TnDMClientDataSet::LigarDescricoes() {
  if (FDescricoesLigadas) return;
  for (const TnEstadoCampo& e : FCampos) {
    const QString link = e.Def.Definicao.DescricaoDe.trimmed();
    if (link.isEmpty()) continue;
    const TnEstadoCampo* l = EstadoConst(link);
    const bool temResultado =
        l && (!l->Def.Definicao.LinkLookupResultField.isEmpty() ||
              (l->Def.Definicao.LinkLookupCadastro.isEmpty() && l->Entrada && !l->Entrada->LookUpResultado.isEmpty()));
    if (!l || LookUpCampo(link).isEmpty() || !temResultado)
      throw Exception(QStringLiteral("O campo '%1' de %2 descreve '%3', que não tem consulta com descrição.")
                          .arg(e.Def.FieldName, ClassName(), link));
    const QString descricao = e.Def.FieldName;
    for (const QString& c : CamposDoLink(link))
      FConexoes.push_back(
          FCds->FieldByName(c).OnChange.Conectar([this, descricao](TnField&) { AtualizarDescricao(descricao); }));
  }
  FDescricoesLigadas = true;
}

void TnDMClientDataSet::AtualizarDescricao(const QString& ACampoDescricao) {
  if (FDescricoesDoSeletor.contains(ACampoDescricao)) return;
  const TnDataSetState estado = FCds->State();
  if (estado != TnDataSetState::dsEdit && estado != TnDataSetState::dsInsert) return;
  const QString d = DescricaoLink(DefCampo(ACampoDescricao).Definicao.DescricaoDe);
  TnField& f = FCds->FieldByName(ACampoDescricao);
  TnEscritaLiberadaEscopo liberado(f);
  if (d.isEmpty()) f.Clear();
  else f.SetValue(d);
}

TnToolButtonCadastro* TnDMClientDataSet::CriarSeletor(const TnDefSeletor& ADef) {
  if (ADef.Caption.trimmed().isEmpty() || ADef.LookUp.trimmed().isEmpty() || ADef.Campos.trimmed().isEmpty())
    throw Exception(QStringLiteral("O seletor de %1 precisa de título, consulta e campos.").arg(ClassName()));
  for (const QString& par : ADef.Campos.split(u';', Qt::SkipEmptyParts))
    if (!TemCampo(par.section(u'=', 0, 0)))
      throw Exception(QStringLiteral("O seletor '%1' preenche o campo '%2', que %3 não tem.")
                          .arg(ADef.Caption, par.section(u'=', 0, 0).trimmed(), ClassName()));
  return CriarToolButton({.Caption = ADef.Caption,
                          .Hint = ADef.Hint,
                          .Imagem = ADef.Imagem,
                          .Atalho = ADef.Atalho,
                          .Acao = [this, ADef] { Selecionar(ADef); },
                          .Direitos = TnDireitoCadastro::Inserir,
                          .ComMestreGravado = true});
}

// One pick of a detail's picker, as named steps: the fields it fills and the look-up's columns they come from, the
// look-up without the members the detail holds, the rows the user chose, then either the declaration's own
// association or the rows added to the detail and saved, all or nothing.
class TnSelecaoSeletor {
public:
  TnSelecaoSeletor(TnDMClientDataSet& ADM, const TnDefSeletor& ADef) : FDM(ADM), FCds(*ADM.FCds), FDef(ADef) {}

  bool Executar() {
    Conferir();
    LerCampos();
    AbrirConsulta();
    EsconderMembros();
    if (!Escolher()) return false;
    if (FDef.Associar) return Associar();
    LerDescricoes();
    // those the picker fills itself are not looked up again, row after row, until its rows are saved
    for (const auto& d : FDescricoes) FDM.FDescricoesDoSeletor.insert(d.first);
    const auto fim = qScopeGuard([this] { FDM.FDescricoesDoSeletor.clear(); });
    AdicionarLinhas();
    return Gravar();
  }

private:
  // ---- before the look-up opens
  void Conferir() {
    if (!FDM.PodeInserir())
      throw Exception(QStringLiteral("Usuário sem permissão para incluir em '%1'.").arg(FDM.Caption()));
    FDM.RecusarDetalheSemMestreGravado();
    FCds.CheckBrowseMode();
  }

  void LerCampos() {
    for (const QString& par : FDef.Campos.split(u';', Qt::SkipEmptyParts)) {
      const QString campo = par.section(u'=', 0, 0).trimmed().toUpper();
      FCampos << campo;
      FColunas << (par.contains(u'=') ? par.section(u'=', 1).trimmed() : campo);
    }
    // the members the detail holds are told by the picked fields of its key; by all of them when none is part of it
    for (int i = 0; i < FCampos.size(); ++i)
      if (FDM.EhChave(FCampos[i]) && !NaLista(FCampos[i], FDM.GetDetailKeys())) FMembro << i;
    if (FMembro.isEmpty())
      for (int i = 0; i < FCampos.size(); ++i) FMembro << i;
  }

  void AbrirConsulta() {
    FLookUp = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(FDef.LookUp.trimmed());
    FLookUp->SetEhLookUp(true);
    FLookUp->Configurar();
    if (FDef.AntesLookUp) FDef.AntesLookUp(*FLookUp);
    for (const QString& c : FColunas)
      if (!Consulta().FindField(c))
        throw Exception(QStringLiteral("A consulta '%1' não tem a coluna '%2'.").arg(FLookUp->Caption(), c));
  }

  // A member's key as text, its values given by position in the picked fields.
  QString ChaveMembro(const std::function<QVariant(int)>& AValor) const {
    QStringList partes;
    for (int i : FMembro) {
      const TnField& f = FCds.FieldByName(FCampos[i]);
      const QVariant v = AValor(i);
      partes << (v.isValid() && !v.isNull() ? nTextoExibicao(f.DataType(), nConverterValor(f.DataType(), v), {})
                                            : QString());
    }
    return partes.join(QChar(0x1f));
  }

  // The detail's rows under this master, pending ones included, are not offered again.
  void EsconderMembros() {
    QSet<QString> presentes;
    for (TnBookmark bm : FCds.LinhasVisiveis())
      presentes.insert(ChaveMembro([&](int i) { return FCds.ValorLinha(bm, FCds.FieldByName(FCampos[i]).Index()); }));
    if (presentes.isEmpty()) return;
    TnClientDataSet& lc = Consulta();
    auto filtroAnterior = lc.OnFilterRecord;
    lc.OnFilterRecord = [this, filtroAnterior, presentes](TnClientDataSet& d) {
      if (filtroAnterior && !filtroAnterior(d)) return false;
      return !presentes.contains(ChaveMembro([&](int i) { return d.FieldByName(FColunas[i]).Value(); }));
    };
    lc.SetFiltered(true);
  }

  // ---- the user's choice
  bool Escolher() {
    if (!FLookUp->MostrarConsulta(true)) return false;
    TnClientDataSet& lc = Consulta();
    FEscolhidos = FLookUp->GerenteGrid().BookmarksSelecionados();
    if (FEscolhidos.isEmpty() && lc.Active() && lc.RecordCount() > 0) FEscolhidos << lc.GetBookmark();
    return !FEscolhidos.isEmpty();
  }

  bool Associar() {
    TnClientDataSet& lc = Consulta();
    QStringList linhas;
    for (TnBookmark bm : FEscolhidos) {
      QStringList valores;
      for (const QString& c : FColunas) valores << lc.ValorLinha(bm, lc.FieldByName(c).Index()).toString();
      linhas << (valores.size() > 1 ? u'(' + valores.join(u',') + u')' : valores.join(u','));
    }
    FDef.Associar(linhas.join(u';'));
    FDM.Refresh();
    return true;
  }

  // ---- the rows added to the detail
  // The descriptions of the links picked whole come from the look-up's own columns.
  void LerDescricoes() {
    for (const TnDMClientDataSet::TnEstadoCampo& e : FDM.FCampos) {
      const QString link = e.Def.Definicao.DescricaoDe.trimmed();
      if (link.isEmpty()) continue;
      bool inteiro = true;
      for (const QString& c : FDM.CamposDoLink(link)) inteiro = inteiro && FCampos.contains(c);
      const TnDMClientDataSet::TnEstadoCampo& l = *FDM.EstadoConst(link);
      QString resultado = l.Def.Definicao.LinkLookupResultField;
      if (resultado.isEmpty() && l.Entrada) resultado = l.Entrada->LookUpResultado;
      if (inteiro && FDM.LookUpCampo(link).compare(FDef.LookUp.trimmed(), Qt::CaseInsensitive) == 0)
        if (const TnField* r = Consulta().FindField(resultado)) FDescricoes.emplace_back(e.Def.FieldName, r->Index());
    }
  }

  // A row refused when it is posted takes back every row of this pick.
  void AdicionarLinhas() {
    TnClientDataSet& lc = Consulta();
    try {
      for (TnBookmark bm : FEscolhidos) {
        FDM.Novo();
        for (int i = 0; i < FCampos.size(); ++i)
          nGravarCampoLiberado(FCds.FieldByName(FCampos[i]), lc.ValorLinha(bm, lc.FieldByName(FColunas[i]).Index()));
        for (const auto& [campo, coluna] : FDescricoes)
          nGravarCampoLiberado(FCds.FieldByName(campo), lc.ValorLinha(bm, coluna));
        FCds.Post();
        FNovas << FCds.GetBookmark();
      }
    } catch (...) {
      Desfazer();
      throw;
    }
  }

  // The first row the database refuses stops the save, whose transaction rolls back whole; the refusal is told
  // once, a member another desktop put in meanwhile in words of its own. Nothing of a refused pick stays pending.
  bool Gravar() {
    bool recusada = false, outroUsuario = false;
    const auto anterior = FDM.OnReconcileError;
    FDM.OnReconcileError = [&](TnClientDataSet& d, const EnDatabaseError& e, TnUpdateKind k) {
      recusada = true;
      if (e.EhViolacaoChave() && k == TnUpdateKind::ukInsert) {
        outroUsuario = true;
        RecusarMembroDeOutroUsuario(d);
      } else if (anterior) {
        anterior(d, e, k);
      } else {
        TnDMClientDataSet::ReconciliarPadrao(e);
      }
      return TnReconcileAction::raAbort;
    };
    const auto restaurar = qScopeGuard([&] { FDM.OnReconcileError = anterior; });
    bool gravou = false;
    try {
      gravou = FDM.Gravar();
    } catch (...) {
      Desfazer();
      if (!recusada) throw;
    }
    if (!gravou) Desfazer();
    // what the other desktop put in shows (unless the user has typed work of his own pending here)
    if (outroUsuario && FCds.ChangeCount() == 0) FDM.Refresh();
    return gravou;
  }

  void RecusarMembroDeOutroUsuario(TnClientDataSet& ALinha) {
    QStringList membro;
    for (const QString& c : FCampos) {
      const TnField& f = ALinha.FieldByName(c);
      membro << f.Rotulo() + u' ' + f.TextoDoValor(f.Value());
    }
    FDM.MensagemErro = QStringLiteral("Outro usuário incluiu em '%1' um dos registros escolhidos (%2) depois que a "
                                      "consulta foi aberta. Nada foi incluído; escolha novamente.")
                           .arg(FDM.Caption(), membro.join(QStringLiteral(", ")));
    Ndialogs::nMessageDlg(FDM.MensagemErro, TnMsgDlgType::mtError, {QStringLiteral("OK")});
  }

  void Desfazer() {
    if (FCds.State() == TnDataSetState::dsInsert) FCds.Cancel();
    FCds.DesfazerAlteracoes(FNovas);
  }

  TnClientDataSet& Consulta() const { return FLookUp->nClientDataSet(); }

  TnDMClientDataSet& FDM;
  TnClientDataSet& FCds;
  const TnDefSeletor& FDef;
  QStringList FCampos, FColunas;  // the detail's fields and the look-up's columns they are filled from
  QVector<int> FMembro;           // the positions of the fields that tell a member
  std::unique_ptr<TnDMClientDataSet> FLookUp;
  QVector<TnBookmark> FEscolhidos;
  std::vector<std::pair<QString, int>> FDescricoes;  // description field, look-up column
  QVector<TnBookmark> FNovas;                        // the rows added so far
};

bool TnDMClientDataSet::Selecionar(const TnDefSeletor& ADef) { return TnSelecaoSeletor(*this, ADef).Executar(); }

void TnDMClientDataSet::AddCascata(const TnDefCascata& ACascata) {
  const std::function<void(const TnDefCascata&)> conferir = [&](const TnDefCascata& c) {
    if (c.Tabela.trimmed().isEmpty() ||
        c.Colunas.split(u';', Qt::SkipEmptyParts).size() != c.Chaves.split(u';', Qt::SkipEmptyParts).size() ||
        c.Colunas.trimmed().isEmpty())
      throw Exception(QStringLiteral("Exclusão em cascata de %1 mal declarada: tabela '%2', colunas '%3', chaves '%4'.")
                          .arg(ClassName(), c.Tabela, c.Colunas, c.Chaves));
    for (const TnDefCascata& d : c.Dependentes) conferir(d);
  };
  conferir(ACascata);
  FCascatas.push_back(ACascata);
}

namespace {

QStringList Nomes(const QString& ALista) {
  QStringList r;
  for (const QString& c : ALista.split(u';', Qt::SkipEmptyParts))
    if (!c.trimmed().isEmpty()) r << c.trimmed();
  return r;
}

// The rows of ACascata.Tabela that satisfy ACondicao go, the rows that only they owned first.
void ExcluirCascata(const TnDefCascata& ACascata, const QString& ACondicao, TnDMConexao& AConexao) {
  for (const TnDefCascata& d : ACascata.Dependentes) {
    const QStringList colunas = Nomes(d.Colunas);
    const QString lado = colunas.size() == 1 ? colunas.first() : QString(u'(' + colunas.join(QStringLiteral(", ")) + u')');
    ExcluirCascata(d,
                   lado + QStringLiteral(" IN (SELECT %1 FROM %2 WHERE %3)")
                              .arg(Nomes(d.Chaves).join(QStringLiteral(", ")), ACascata.Tabela.trimmed(), ACondicao),
                   AConexao);
  }
  Nutildb::ExecutarSQLDireto(QStringLiteral("DELETE FROM %1 WHERE %2").arg(ACascata.Tabela.trimmed(), ACondicao), {},
                             &AConexao);
}

}  // namespace

void TnDMClientDataSet::ExcluirCascatas(TnClientDataSet& ADataSet) {
  if (FCascatas.empty()) return;
  TnDMConexao& con = FProvider->Conexao();
  for (const TnDefCascata& c : FCascatas) {
    const QStringList colunas = Nomes(c.Colunas), chaves = Nomes(c.Chaves);
    QStringList condicoes;
    for (int i = 0; i < colunas.size(); ++i) {
      const TnField& f = ADataSet.FieldByName(chaves[i]);
      const QVariant v = f.OldValue().isNull() ? f.Value() : f.OldValue();
      condicoes << colunas[i] + (v.isNull() ? QStringLiteral(" IS NULL")
                                            : QString(QStringLiteral(" = ") + Nutil::ValorParaSQL(v, f.DataType(), con.Dialeto())));
    }
    ExcluirCascata(c, condicoes.join(QStringLiteral(" AND ")), con);
  }
  FExcluiuEmCascata = true;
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
