#include "db/nProvider_U.h"

#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"

#include <optional>

namespace {

QString ListaSQL(const QStringList& AItens, const QString& ASeparador) { return AItens.join(ASeparador); }

bool Nulo(const QVariant& V) { return !V.isValid() || V.isNull(); }

// Restores the dataset's cursor, controls and the connection level however the apply ends.
class TnGuardaAplicacao {
public:
  explicit TnGuardaAplicacao(TnClientDataSet& ADataSet) : FDataSet(ADataSet) { FDataSet.DisableControls(); }
  ~TnGuardaAplicacao() {
    FDataSet.SoltarLinha();
    FDataSet.EnableControls();
  }
  TnGuardaAplicacao(const TnGuardaAplicacao&) = delete;
  TnGuardaAplicacao& operator=(const TnGuardaAplicacao&) = delete;

private:
  TnClientDataSet& FDataSet;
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

  QVector<int> chaves;
  for (const QString& c : KeyFields.split(u';', Qt::SkipEmptyParts))
    if (!c.trimmed().isEmpty()) chaves << ADataSet.FieldByName(c.trimmed()).Index();
  if (chaves.isEmpty())
    for (int i = 0; i < ADataSet.FieldCount(); ++i)
      if (ADataSet.Fields(i).InKey) chaves << i;

  TnDMConexao& con = Conexao();
  const TnDialeto& dialeto = con.Dialeto();
  const auto literal = [&dialeto](const TnField& F, const QVariant& V) -> QString {
    return Nutil::ValorParaSQL(V, F.DataType(), dialeto);
  };
  const auto where = [&]() -> QString {
    if (chaves.isEmpty())
      throw Exception(QStringLiteral("Nenhum campo chave definido para gravar na tabela '%1'.").arg(tabela));
    QStringList partes;
    for (int c : chaves) {
      const TnField& f = ADataSet.Fields(c);
      const QVariant v = f.OldValue();
      if (Nulo(v)) partes << f.FieldName() + QStringLiteral(" IS NULL");
      else partes << f.FieldName() + QStringLiteral(" = ") + literal(f, v);
    }
    return QStringLiteral(" WHERE ") + ListaSQL(partes, QStringLiteral(" AND "));
  };
  // The statement of the fixed row; empty when there is nothing to write.
  const auto comando = [&](TnUpdateKind AKind) -> QString {
    switch (AKind) {
    case TnUpdateKind::ukInsert: {
      QStringList colunas, valores;
      for (int i = 0; i < ADataSet.FieldCount(); ++i) {
        const TnField& f = ADataSet.Fields(i);
        if (!f.InUpdate || f.IsNull()) continue;  // unset columns keep the database default
        colunas << f.FieldName();
        valores << literal(f, f.Value());
      }
      if (colunas.isEmpty()) return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tabela);
      return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
          .arg(tabela, ListaSQL(colunas, QStringLiteral(", ")), ListaSQL(valores, QStringLiteral(", ")));
    }
    case TnUpdateKind::ukModify: {
      QStringList sets;
      for (int i = 0; i < ADataSet.FieldCount(); ++i) {
        const TnField& f = ADataSet.Fields(i);
        if (!f.InUpdate) continue;
        const QVariant novo = f.Value(), antigo = f.OldValue();
        if (nCompararValores(f.DataType(), novo, antigo) == 0) continue;
        sets << f.FieldName() + QStringLiteral(" = ") + literal(f, novo);
      }
      if (sets.isEmpty()) return {};
      return QStringLiteral("UPDATE %1 SET %2").arg(tabela, ListaSQL(sets, QStringLiteral(", "))) + where();
    }
    case TnUpdateKind::ukDelete: return QStringLiteral("DELETE FROM %1").arg(tabela) + where();
    }
    return {};
  };

  TnAplicacao r;
  QVector<TnBookmark>& aceitas = r.Aceitas;
  QVector<TnBookmark>& desfeitas = r.Desfeitas;
  bool& recarregar = r.Recarregar;
  int& erros = r.Erros;
  {
    TnGuardaAplicacao guarda(ADataSet);
    con.StartTransaction();
    try {
      for (TnBookmark bm : linhas) {
        const TnStatusLinha status = ADataSet.StatusLinha(bm);
        const TnUpdateKind kind = status == TnStatusLinha::usInserted  ? TnUpdateKind::ukInsert
                                  : status == TnStatusLinha::usDeleted ? TnUpdateKind::ukDelete
                                                                       : TnUpdateKind::ukModify;
        ADataSet.FixarLinha(bm);
        bool corrigida = false;
        for (;;) {
          // Each row in a savepoint of its own: a refused statement must not spoil the rest (PostgreSQL aborts the
          // whole transaction otherwise).
          con.StartTransaction();
          std::optional<EnDatabaseError> erro;
          try {
            bool aplicada = false;
            BeforeUpdateRecord(ADataSet, kind, aplicada);
            if (!aplicada) {
              const QString sql = comando(kind);
              if (!sql.isEmpty()) {
                const int afetadas = con.ExecuteDirect(sql);
                if (afetadas == 0 && kind != TnUpdateKind::ukInsert)
                  throw EnDatabaseError(QStringLiteral("Registro alterado ou excluído por outro usuário."),
                                        TnTipoErroBanco::Outro);
              }
            }
            AfterUpdateRecord(ADataSet, kind);
            con.Commit();
            aceitas << bm;
            break;
          } catch (const EnDatabaseError& e) {
            erro = e;
          } catch (...) {
            con.RollBack();
            throw;
          }
          con.RollBack();
          const TnReconcileAction acao =
              OnReconcileError ? OnReconcileError(ADataSet, *erro, kind) : TnReconcileAction::raSkip;
          if (acao == TnReconcileAction::raCorrect && !corrigida) {
            corrigida = true;  // the handler mended the row: one more try
            continue;
          }
          if (acao == TnReconcileAction::raCancel || acao == TnReconcileAction::raRefresh) {
            desfeitas << bm;
            recarregar = recarregar || acao == TnReconcileAction::raRefresh;
            break;
          }
          ++erros;
          if (acao == TnReconcileAction::raAbort || (AMaxErrors >= 0 && erros > AMaxErrors)) throw *erro;
          break;  // skipped: the change stays pending
        }
        ADataSet.SoltarLinha();
      }
      con.Commit();
    } catch (...) {
      ADataSet.SoltarLinha();
      con.RollBack();
      throw;
    }
    ADataSet.SoltarLinha();
  }
  return r;
}
