#include "db/nProvider_U.h"

#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"

#include <optional>

namespace {

bool Nulo(const QVariant& V) { return !V.isValid() || V.isNull(); }

// Restores the dataset's cursor and controls however the apply ends.
class TnGuardaAplicacao {
public:
  explicit TnGuardaAplicacao(TnClientDataSet& ADataSet) : FDataSet(ADataSet), FControles(ADataSet) {}
  ~TnGuardaAplicacao() { FDataSet.SoltarLinha(); }
  TnGuardaAplicacao(const TnGuardaAplicacao&) = delete;
  TnGuardaAplicacao& operator=(const TnGuardaAplicacao&) = delete;

private:
  TnClientDataSet& FDataSet;
  TnControlesDesligadosEscopo FControles;
};

TnUpdateKind TipoDaLinha(TnStatusLinha AStatus) {
  switch (AStatus) {
  case TnStatusLinha::usInserted: return TnUpdateKind::ukInsert;
  case TnStatusLinha::usDeleted: return TnUpdateKind::ukDelete;
  default: return TnUpdateKind::ukModify;
  }
}

// Writes the row the dataset is fixed on into one table, in four steps: read what the row changes, write it only
// where the database still holds what was read, and when that finds nothing, check whether another user changed
// the row (refused on the field) or deleted it.
class TnEscritaTabela {
public:
  TnEscritaTabela(TnClientDataSet& ADataSet, const QString& ATabela, const QString& AKeyFields, TnDMConexao& ACon,
                  const std::function<QString(TnClientDataSet&)>& ADescreverRegistro)
      : FDataSet(ADataSet), FTabela(ATabela), FCon(ACon), FDescreverRegistro(ADescreverRegistro) {
    for (const QString& c : AKeyFields.split(u';', Qt::SkipEmptyParts))
      if (!c.trimmed().isEmpty()) FChaves << ADataSet.FieldByName(c.trimmed()).Index();
    if (FChaves.isEmpty())
      for (int i = 0; i < ADataSet.FieldCount(); ++i)
        if (ADataSet.Fields(i).InKey) FChaves << i;
  }

  // Writes the fixed row as AKind says. Raises EnDatabaseError when the row is gone, EnRegistroAlterado when
  // another user changed one of its changed columns since it was read.
  void Escrever(TnUpdateKind AKind) {
    const TnLinhaLida linha = Ler(AKind);
    const QString sql = Comando(linha);
    if (sql.isEmpty()) return;
    const QStringList comoLido = CondicoesComoLido(linha.Conferidas);
    const int afetadas = FCon.ExecuteDirect(
        comoLido.isEmpty() ? sql : sql + QStringLiteral(" AND ") + comoLido.join(QStringLiteral(" AND ")));
    if (afetadas > 0 || AKind == TnUpdateKind::ukInsert) return;
    if (AKind == TnUpdateKind::ukModify && !comoLido.isEmpty() && ConferirConflito(linha)) return;
    throw EnDatabaseError(QStringLiteral("Registro alterado ou excluído por outro usuário."), TnTipoErroBanco::Outro);
  }

private:
  // What the fixed row changes: the written columns whose values differ from those read and, of them, the ones
  // whose values as read can be matched in a WHERE (neither blobs, nor floating numbers, nor the key).
  struct TnLinhaLida {
    TnUpdateKind Kind;
    QVector<int> Alteradas, Conferidas;
  };

  // ---- read
  TnLinhaLida Ler(TnUpdateKind AKind) const {
    TnLinhaLida r{AKind, {}, {}};
    if (AKind != TnUpdateKind::ukModify) return r;
    for (int i = 0; i < FDataSet.FieldCount(); ++i) {
      const TnField& f = FDataSet.Fields(i);
      if (!f.InUpdate || nCompararValores(f.DataType(), f.Value(), f.OldValue()) == 0) continue;
      r.Alteradas << i;
      const TnFieldType t = f.DataType();
      if (t != TnFieldType::ftBlob && t != TnFieldType::ftFloat && !FChaves.contains(i)) r.Conferidas << i;
    }
    return r;
  }

  QString Literal(const TnField& F, const QVariant& V) const { return Nutil::ValorParaSQL(V, F.DataType(), FCon.Dialeto()); }

  // "COLUMN = <value as read>" (IS NULL for a null) of each field.
  QStringList CondicoesComoLido(const QVector<int>& ACampos) const {
    QStringList partes;
    for (int i : ACampos) {
      const TnField& f = FDataSet.Fields(i);
      const QVariant v = f.OldValue();
      partes << (Nulo(v) ? QString(f.FieldName() + QStringLiteral(" IS NULL"))
                         : QString(f.FieldName() + QStringLiteral(" = ") + Literal(f, v)));
    }
    return partes;
  }

  // " WHERE" of the row's key as read.
  QString Where() const {
    if (FChaves.isEmpty())
      throw Exception(QStringLiteral("Nenhum campo chave definido para gravar na tabela '%1'.").arg(FTabela));
    return QStringLiteral(" WHERE ") + CondicoesComoLido(FChaves).join(QStringLiteral(" AND "));
  }

  // ---- write
  // "UPDATE table SET ..." of the changed columns, without its WHERE; empty when none changed.
  QString Atualizacao(const TnLinhaLida& ALinha) const {
    QStringList sets;
    for (int i : ALinha.Alteradas) {
      const TnField& f = FDataSet.Fields(i);
      sets << f.FieldName() + QStringLiteral(" = ") + Literal(f, f.Value());
    }
    if (sets.isEmpty()) return {};
    return QStringLiteral("UPDATE %1 SET %2").arg(FTabela, sets.join(QStringLiteral(", ")));
  }

  // The statement of the fixed row; empty when there is nothing to write.
  QString Comando(const TnLinhaLida& ALinha) const {
    switch (ALinha.Kind) {
    case TnUpdateKind::ukInsert: {
      QStringList colunas, valores;
      for (int i = 0; i < FDataSet.FieldCount(); ++i) {
        const TnField& f = FDataSet.Fields(i);
        if (!f.InUpdate || f.IsNull()) continue;  // unset columns keep the database default
        colunas << f.FieldName();
        valores << Literal(f, f.Value());
      }
      if (colunas.isEmpty()) return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(FTabela);
      return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
          .arg(FTabela, colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
    }
    case TnUpdateKind::ukModify: {
      const QString set = Atualizacao(ALinha);
      return set.isEmpty() ? QString() : set + Where();
    }
    case TnUpdateKind::ukDelete: return QStringLiteral("DELETE FROM %1").arg(FTabela) + Where();
    }
    return {};
  }

  // ---- conflict check
  // A changed row that the key finds but its values as read do not: who changed what, refused on that field; when
  // nothing read differs (the database keeps a value in another form), the key alone writes it. False when the row
  // is gone.
  bool ConferirConflito(const TnLinhaLida& ALinha) const {
    const QVector<int>& campos = ALinha.Conferidas;
    QStringList colunas{QStringLiteral("1")};
    for (int i : campos) colunas << FDataSet.Fields(i).FieldName();
    auto lido = Nutildb::ExecutarSQL(
        QStringLiteral("SELECT %1 FROM %2").arg(colunas.join(QStringLiteral(", ")), FTabela) + Where(), {}, &FCon);
    if (lido->IsEmpty()) return false;
    for (int k = 0; k < campos.size(); ++k) {
      const TnField& f = FDataSet.Fields(campos[k]);
      // in the field's type where it converts; a stored value that does not is compared as it came (and differs)
      QVariant agora = lido->Fields(k + 1).Value();
      try {
        agora = nConverterValor(f.DataType(), agora);
      } catch (const Exception&) {
        agora = lido->Fields(k + 1).Value();
      }
      if (nCompararValores(f.DataType(), agora, f.OldValue()) != 0) RecusarAlterado(f, agora);
    }
    FCon.ExecuteDirect(Atualizacao(ALinha) + Where());
    return true;
  }

  [[noreturn]] void RecusarAlterado(const TnField& AField, const QVariant& AAgora) const {
    const QString registro = FDescreverRegistro ? FDescreverRegistro(FDataSet) : DescricaoPelaChave();
    const QString rotulo = AField.Rotulo();
    const QString valor =
        Nulo(AAgora) ? QStringLiteral("vazio") : QString(u'\'' + AField.TextoDoValor(AAgora) + u'\'');
    throw EnRegistroAlterado(
        AField.FieldName(),
        QStringLiteral("Este registro foi alterado por outro usuário depois que foi aberto: %1, campo '%2' (agora %3). "
                       "Nada foi gravado e o que você digitou continua na tela; para ver o registro como está agora, "
                       "feche a tela sem gravar e abra-a de novo.")
            .arg(registro, rotulo, valor));
  }

  // "Código 1, Grupo 3": the key's labels and values as read.
  QString DescricaoPelaChave() const {
    QStringList r;
    for (int c : FChaves) {
      const TnField& f = FDataSet.Fields(c);
      r << f.Rotulo() + u' ' + f.TextoDoValor(f.OldValue());
    }
    return r.join(QStringLiteral(", "));
  }

  TnClientDataSet& FDataSet;
  const QString FTabela;
  QVector<int> FChaves;
  TnDMConexao& FCon;
  const std::function<QString(TnClientDataSet&)>& FDescreverRegistro;
};

}  // namespace

TnDataSetProvider::TnDataSetProvider(TnDMConexao* AConexao) : FConexao(AConexao) {}

TnDataSetProvider::~TnDataSetProvider() = default;

TnDMConexao& TnDataSetProvider::Conexao() const { return FConexao ? *FConexao : nDMConexao(); }

void TnDataSetProvider::Open(TnClientDataSet& ADataSet) {
  if (SelectSQL.trimmed().isEmpty()) throw Exception(QStringLiteral("Comando de seleção do provedor não definido."));
  Nutildb::AbrirSQL(ADataSet, SelectSQL, {}, &Conexao());
  for (const QString& c : KeyFields.split(u';', Qt::SkipEmptyParts))
    if (!c.trimmed().isEmpty()) ADataSet.FieldByName(c.trimmed()).InKey = true;
  if (!ADataSet.Provider()) ADataSet.SetProvider(this);
}

int TnDataSetProvider::ApplyUpdates(TnClientDataSet& ADataSet, int AMaxErrors) {
  ADataSet.CheckBrowseMode();
  if (ADataSet.LinhasAlteradas().isEmpty()) return 0;
  TnDMConexao& con = Conexao();
  TnAplicacao r;
  con.StartTransaction();
  try {
    r = Aplicar(ADataSet, AMaxErrors);
    con.Commit();
  } catch (...) {
    con.RollBack();
    throw;
  }
  Concluir(ADataSet, r);
  return r.Erros;
}

void TnDataSetProvider::Concluir(TnClientDataSet& ADataSet, const TnAplicacao& AAplicacao) {
  ADataSet.AceitarAlteracoes(AAplicacao.Aceitas);
  ADataSet.DesfazerAlteracoes(AAplicacao.Desfeitas);
  if (AAplicacao.Recarregar && ADataSet.ChangeCount() == 0 && !SelectSQL.trimmed().isEmpty()) {
    TnDataSetProvider* antes = ADataSet.Provider();
    ADataSet.SetProvider(this);
    ADataSet.Refresh();
    ADataSet.SetProvider(antes);
  }
}

TnDataSetProvider::TnAplicacao TnDataSetProvider::Aplicar(TnClientDataSet& ADataSet, int AMaxErrors) {
  ADataSet.CheckBrowseMode();
  const QVector<TnBookmark> linhas = ADataSet.LinhasAlteradas();
  if (linhas.isEmpty()) return {};
  const QString tabela = TableName.trimmed();
  if (tabela.isEmpty()) throw Exception(QStringLiteral("Tabela de gravação do provedor não definida."));
  TnDMConexao& con = Conexao();
  TnEscritaTabela escrita(ADataSet, tabela, KeyFields, con, DescreverRegistro);

  TnAplicacao r;
  TnGuardaAplicacao guarda(ADataSet);
  con.StartTransaction();
  try {
    for (TnBookmark bm : linhas) {
      const TnUpdateKind kind = TipoDaLinha(ADataSet.StatusLinha(bm));
      ADataSet.FixarLinha(bm);
      bool corrigida = false;
      for (;;) {
        const std::optional<EnDatabaseError> erro = GravarLinha(ADataSet, kind, [&] { escrita.Escrever(kind); });
        if (!erro) {
          r.Aceitas << bm;
          break;
        }
        const TnReconcileAction acao =
            OnReconcileError ? OnReconcileError(ADataSet, *erro, kind) : TnReconcileAction::raSkip;
        if (acao == TnReconcileAction::raCorrect && !corrigida) {
          corrigida = true;  // the handler mended the row: one more try
          continue;
        }
        RegistrarRecusa(r, bm, acao, *erro, AMaxErrors);
        break;
      }
      ADataSet.SoltarLinha();
    }
    con.Commit();
  } catch (...) {
    ADataSet.SoltarLinha();
    con.RollBack();
    throw;
  }
  return r;
}

std::optional<EnDatabaseError> TnDataSetProvider::GravarLinha(TnClientDataSet& ADataSet, TnUpdateKind AKind,
                                                              const std::function<void()>& AEscrever) {
  // Each row in a savepoint of its own: a refused statement must not spoil the rest (PostgreSQL aborts the whole
  // transaction otherwise).
  TnDMConexao& con = Conexao();
  con.StartTransaction();
  std::optional<EnDatabaseError> erro;
  try {
    bool aplicada = false;
    BeforeUpdateRecord(ADataSet, AKind, aplicada);
    if (!aplicada) AEscrever();
    AfterUpdateRecord(ADataSet, AKind);
    con.Commit();
    return std::nullopt;
  } catch (const EnDatabaseError& e) {
    erro = e;
  } catch (...) {
    con.RollBack();
    throw;
  }
  con.RollBack();
  return erro;
}

void TnDataSetProvider::RegistrarRecusa(TnAplicacao& AAplicacao, TnBookmark ALinha, TnReconcileAction AAcao,
                                        const EnDatabaseError& AErro, int AMaxErrors) {
  if (AAcao == TnReconcileAction::raCancel || AAcao == TnReconcileAction::raRefresh) {
    AAplicacao.Desfeitas << ALinha;
    AAplicacao.Recarregar = AAplicacao.Recarregar || AAcao == TnReconcileAction::raRefresh;
    return;
  }
  ++AAplicacao.Erros;
  if (AAcao == TnReconcileAction::raAbort || (AMaxErrors >= 0 && AAplicacao.Erros > AMaxErrors)) throw AErro;
  // skipped: the change stays pending
}
