// The values a registration data module (app/nDMClientDataSet_U.h) gives a new row: defaults, the master's key, and
// the numbers of its numbered fields, from a named sequence or as the highest number plus one within the row's
// group, taken again inside the save's transaction.
#include "app/nDMClientDataSet_U.h"

#include "app/nSqlCadastro_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"

using Nsqlcadastro::NaLista;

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
