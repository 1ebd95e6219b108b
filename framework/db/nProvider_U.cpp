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
  // The written columns of the fixed row whose values changed.
  const auto alteradas = [&]() {
    QVector<int> r;
    for (int i = 0; i < ADataSet.FieldCount(); ++i) {
      const TnField& f = ADataSet.Fields(i);
      if (f.InUpdate && nCompararValores(f.DataType(), f.Value(), f.OldValue()) != 0) r << i;
    }
    return r;
  };
  // "UPDATE table SET ..." of the changed columns, without its WHERE; empty when none changed.
  const auto atualizacao = [&]() -> QString {
    QStringList sets;
    for (int i : alteradas()) {
      const TnField& f = ADataSet.Fields(i);
      sets << f.FieldName() + QStringLiteral(" = ") + literal(f, f.Value());
    }
    if (sets.isEmpty()) return {};
    return QStringLiteral("UPDATE %1 SET %2").arg(tabela, ListaSQL(sets, QStringLiteral(", ")));
  };
  // Those of them whose values as read can be matched in a WHERE.
  const auto conferidas = [&]() {
    QVector<int> r;
    for (int i : alteradas()) {
      const TnFieldType t = ADataSet.Fields(i).DataType();
      if (t != TnFieldType::ftBlob && t != TnFieldType::ftFloat && !chaves.contains(i)) r << i;
    }
    return r;
  };
  const auto comoLido = [&](const QVector<int>& ACampos) {
    QStringList partes;
    for (int i : ACampos) {
      const TnField& f = ADataSet.Fields(i);
      const QVariant v = f.OldValue();
      partes << (Nulo(v) ? QString(f.FieldName() + QStringLiteral(" IS NULL"))
                         : QString(f.FieldName() + QStringLiteral(" = ") + literal(f, v)));
    }
    return partes;
  };
  // A changed row that the key finds but its values as read do not: who changed what, refused on that field; when
  // nothing read differs (the database keeps a value in another form), the key alone writes it. False when the row
  // is gone.
  const auto conferirAlterada = [&](const QString& ASet) -> bool {
    const QVector<int> campos = conferidas();
    QStringList colunas{QStringLiteral("1")};
    for (int i : campos) colunas << ADataSet.Fields(i).FieldName();
    auto lido = Nutildb::ExecutarSQL(QStringLiteral("SELECT %1 FROM %2").arg(colunas.join(QStringLiteral(", ")), tabela) +
                                         where(),
                                     {}, &con);
    if (lido->IsEmpty()) return false;
    for (int k = 0; k < campos.size(); ++k) {
      const TnField& f = ADataSet.Fields(campos[k]);
      // in the field's type where it converts; a stored value that does not is compared as it came (and differs)
      QVariant agora = lido->Fields(k + 1).Value();
      try {
        agora = nConverterValor(f.DataType(), agora);
      } catch (const Exception&) {
        agora = lido->Fields(k + 1).Value();
      }
      if (nCompararValores(f.DataType(), agora, f.OldValue()) == 0) continue;
      const QString registro = DescreverRegistro ? DescreverRegistro(ADataSet) : [&] {
        QStringList r;
        for (int c : chaves) r << (ADataSet.Fields(c).DisplayLabel.isEmpty() ? ADataSet.Fields(c).FieldName()
                                                                             : ADataSet.Fields(c).DisplayLabel) +
                                      u' ' + ADataSet.Fields(c).TextoDoValor(ADataSet.Fields(c).OldValue());
        return r.join(QStringLiteral(", "));
      }();
      const QString rotulo = f.DisplayLabel.isEmpty() ? f.FieldName() : f.DisplayLabel;
      const QString valor = Nulo(agora) ? QStringLiteral("vazio") : QString(u'\'' + f.TextoDoValor(agora) + u'\'');
      throw EnRegistroAlterado(
          f.FieldName(),
          QStringLiteral("Este registro foi alterado por outro usuário depois que foi aberto: %1, campo '%2' (agora %3). "
                         "Nada foi gravado e o que você digitou continua na tela; para ver o registro como está agora, "
                         "feche a tela sem gravar e abra-a de novo.")
              .arg(registro, rotulo, valor));
    }
    con.ExecuteDirect(ASet + where());
    return true;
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
      const QString set = atualizacao();
      return set.isEmpty() ? QString() : set + where();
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
                const QStringList lidos = kind == TnUpdateKind::ukModify ? comoLido(conferidas()) : QStringList();
                const int afetadas =
                    con.ExecuteDirect(lidos.isEmpty() ? sql
                                                      : sql + QStringLiteral(" AND ") + ListaSQL(lidos, QStringLiteral(" AND ")));
                const bool escrita = afetadas > 0 || kind == TnUpdateKind::ukInsert ||
                                     (kind == TnUpdateKind::ukModify && !lidos.isEmpty() &&
                                      conferirAlterada(atualizacao()));
                if (!escrita)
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
