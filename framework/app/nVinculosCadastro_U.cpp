// The links of a registration data module (app/nDMClientDataSet_U.h): a field's look-up, a typed code checked
// against it (a pair of fields as a pair), the description shown beside a code, and a pick that fills the field.
#include "app/nDMClientDataSet_U.h"

#include "app/Nutilform_U.h"

// The module class to open as look-up for a field: the field's own LinkLookupCadastro wins over
// the one its Entrada brings. An empty result means no look-up, also for an unknown name, and
// callers test for that.
QString TnDMClientDataSet::LookUpCampo(const QString& ANome) const {
  const TnEstadoCampo* e = EstadoConst(ANome);
  if (!e) return {};
  if (!e->Def.Definicao.LinkLookupCadastro.isEmpty()) return e->Def.Definicao.LinkLookupCadastro;
  // a module's own key is not picked from a look-up of its kind
  if (e->Entrada && !EhChave(ANome)) return e->Entrada->LookUp;
  return {};
}

// Upper-cased, trimmed and in the order written: "empresa; estab" gives EMPRESA and ESTAB. Without
// LinkKeyFields the field stands alone, so the list is never empty. The order matters: values are
// matched by position with ColunasDoLookUp.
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
      // The field being checked contributes AValor, which the row may not hold yet; the other
      // fields of the link come from the row.
      const QVariant valor = c == ACampo.toUpper() ? AValor : FCds->FieldByName(c).Value();
      // One missing value ends the collection, and the size test below then passes over this link:
      // half a pair is not refused here.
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
      // Old values are compared only on an existing row; a new one counts as changed from the
      // start.
      if (!nova && nCompararValores(f.DataType(), f.Value(), f.OldValue()) != 0) mudou = true;
      if (f.IsNull()) {
        algumVazio = true;
        if (vazio.isEmpty()) vazio = c;
      } else {
        algumCheio = true;
        if (cheio.isEmpty()) cheio = c;
      }
    }
    // A link left wholly empty is accepted, and an untouched one is not looked up again when other
    // fields of the row change.
    if (!mudou || !algumCheio) continue;
    const auto rotulo = [this](const QString& ANome) {
      const TnDefCampo* d = TemCampo(ANome) ? &DefCampo(ANome) : nullptr;
      return TnField::Rotulo(d ? d->DisplayLabel : QString(), ANome);
    };
    // The refusal lands on the first empty field and names the first filled one as its partner.
    if (algumVazio)
      throw EnField(vazio, QStringLiteral("Preencha '%1' junto com '%2'.").arg(rotulo(vazio), rotulo(cheio)));
    // Any field of the link would do as the entry point, since ConferirLinks reads the others from
    // the row; a refusal is reported on the link's own field.
    ConferirLinks(campos.first(), FCds->FieldByName(campos.first()).Value(), link);
  }
}

QStringList TnDMClientDataSet::ColunasDoLookUp(const QString& ANome, const TnDMClientDataSet& ALookUp) const {
  const TnEstadoCampo& e = *EstadoConst(ANome);
  QString chaves = e.Def.Definicao.LinkLookupKeyFields;
  // The key columns of Entrada fit only the look-up of Entrada, so they are ignored when the field
  // names a LinkLookupCadastro of its own; the look-up's primary key is the last resort.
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
  // The field's hook runs last, on a module already configured, and before anything is located or
  // shown in it.
  if (const auto& antes = DefCampo(ANome).Definicao.AntesLookUp) antes(*lk);
  return lk;
}

bool TnDMClientDataSet::LocalizarNoLookUp(const QString& ANome, TnDMClientDataSet& ALookUp,
                                          const QVariantList& AValores) {
  const QStringList colunas = ColunasDoLookUp(ANome, ALookUp);
  // Fewer columns than values counts as not found. With more, the leading ones are used: columns
  // A, B, C and two values locate on "A;B".
  if (colunas.size() < AValores.size()) return false;
  return ALookUp.nClientDataSet().Locate(colunas.mid(0, AValores.size()).join(u';'), AValores);
}

// Reads the description for the codes in the current row, opening a look-up only when FDescricoes
// has no text for them yet.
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
  // The key joins the field and its codes, such as "CIDADE|1;20", so rows with the same codes
  // share one look-up.
  const QString chave = e->Def.FieldName + u'|' + texto.join(u';');
  if (auto it = FDescricoes.constFind(chave); it != FDescricoes.cend()) return *it;
  auto lk = CriarLookUp(ANome);
  const QString d = LocalizarNoLookUp(ANome, *lk, valores) ? lk->FieldByName(resultado).AsString() : QString();
  // A code not found is kept too, as an empty text, and is not searched again until the cache is
  // cleared.
  FDescricoes.insert(chave, d);
  return d;
}

bool TnDMClientDataSet::PesquisarLink(const QString& ANome) {
  auto lk = CriarLookUp(ANome);
  // A pick given up returns before the row is touched, so it neither starts an edit nor adds a
  // record.
  if (!lk->MostrarConsulta(false)) return false;
  const QStringList campos = CamposDoLink(ANome);
  const QStringList colunas = ColunasDoLookUp(ANome, *lk);
  QVariantList valores;
  // A link field with no matching look-up column receives a null value.
  for (int i = 0; i < campos.size(); ++i)
    valores << (i < colunas.size() ? lk->FieldByName(colunas[i]).Value() : QVariant());
  TnClientDataSet& cds = *FCds;
  // With no record to fill, one is started first; an existing record is put into edit instead.
  if (cds.IsEmpty() && cds.State() == TnDataSetState::dsBrowse) Novo();
  if (cds.State() == TnDataSetState::dsBrowse) cds.Edit();
  for (int i = 0; i < campos.size(); ++i) cds.FieldByName(campos[i]).SetValue(valores[i]);
  // Cleared after the writes, so texts cached before or while the fields changed one by one are
  // read again.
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
    // A description pointing at a field without look-up or result field is a definition error,
    // raised here rather than shown as a blank.
    if (!l || LookUpCampo(link).isEmpty() || !temResultado)
      throw Exception(QStringLiteral("O campo '%1' de %2 descreve '%3', que não tem consulta com descrição.")
                          .arg(e.Def.FieldName, ClassName(), link));
    const QString descricao = e.Def.FieldName;
    // Each field of the link is connected, so changing either half of a pair refreshes the
    // description. The handler captures the field's name by value.
    for (const QString& c : CamposDoLink(link))
      FConexoes.push_back(
          FCds->FieldByName(c).OnChange.Conectar([this, descricao](TnField&) { AtualizarDescricao(descricao); }));
  }
  FDescricoesLigadas = true;
}

void TnDMClientDataSet::AtualizarDescricao(const QString& ACampoDescricao) {
  if (FDescricoesDoSeletor.contains(ACampoDescricao)) return;
  const TnDataSetState estado = FCds->State();
  // Outside edit and insert nothing is written.
  if (estado != TnDataSetState::dsEdit && estado != TnDataSetState::dsInsert) return;
  const QString d = DescricaoLink(DefCampo(ACampoDescricao).Definicao.DescricaoDe);
  TnField& f = FCds->FieldByName(ACampoDescricao);
  // A named object, so it lasts until the function returns and covers both writes below.
  TnEscritaLiberadaEscopo liberado(f);
  // No description clears the field, so the text of the previous code does not stay beside the new
  // one.
  if (d.isEmpty()) f.Clear();
  else f.SetValue(d);
}
