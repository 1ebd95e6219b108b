/*
 * Holds the check state of a list of entries and carries a change of one to the entries tied to
 * it. Clicar stores the new state with Definir and then runs AplicarMarcacaoDado, which tells the
 * target and may come back to Clicar through MarcarPelaRegra. The state is stored before the rule
 * runs; that order is what ends the recursion when entries name each other.
 */
#include "tools/batch/nKivMarcacaoDadosLote_U.h"

void TnKivMarcacaoDadosLote::Preencher(const QStringList& ADescritores,
                                       const std::function<QString(const TnKivDescritorDado&)>& ACaption,
                                       const std::function<bool(const TnKivDescritorDado&)>& AHabilitado) {
  FItens.clear();
  for (const QString& texto : ADescritores) {
    TnItem item;
    item.Descritor = TnKivDescritorDado::Ler(texto);
    const TnKivDescritorDado& d = item.Descritor;
    item.Caption = d.Label;
    if (item.Caption.isEmpty() && !d.FieldCds.isEmpty() && ACaption) item.Caption = ACaption(d).trimmed();
    if (item.Caption.isEmpty()) item.Caption = d.Dado;
    item.Habilitado = !AHabilitado || AHabilitado(d);
    FItens.push_back(std::move(item));
  }
  Alterado(-1);
}

void TnKivMarcacaoDadosLote::Limpar() {
  FItens.clear();
  Alterado(-1);
}

int TnKivMarcacaoDadosLote::Indice(const QString& ADado) const {
  for (int i = 0; i < Quantidade(); ++i)
    if (FItens[i].Descritor.Dado == ADado) return i;
  return -1;
}

void TnKivMarcacaoDadosLote::Clicar(int AIndice, bool AMarcado) {
  if (AIndice < 0 || AIndice >= Quantidade()) return;
  Definir(AIndice, AMarcado);
  AplicarMarcacaoDado(AIndice, AMarcado);
}

// An entry already in the wanted state is skipped, so the target is not told of it again. A
// disabled entry is not set here, but the rule of an enabled one may still change it.
void TnKivMarcacaoDadosLote::SetarMarcacaoChecks(bool AMarcado) {
  for (int i = 0; i < Quantidade(); ++i)
    if (FItens[i].Habilitado) MarcarPelaRegra(i, AMarcado);
}

// With one group of two entries, the first unchecked and the second checked: the first gets
// checked and unchecks the second, which at its turn is checked again and unchecks the first, so
// the list ends as it began.
void TnKivMarcacaoDadosLote::InverterSelecao() {
  // each at its turn: an entry an earlier one's rule changed is inverted from its new state
  for (int i = 0; i < Quantidade(); ++i)
    if (FItens[i].Habilitado) MarcarPelaRegra(i, !FItens[i].Marcado);
}

QStringList TnKivMarcacaoDadosLote::NomesSelecionados() const {
  QStringList r;
  for (const TnItem& i : FItens)
    if (i.Marcado) r << i.Descritor.Dado;
  return r;
}

void TnKivMarcacaoDadosLote::AplicarMarcacaoDado(int AIndice, bool AMarcado) {
  const TnKivDescritorDado d = FItens[AIndice].Descritor;  // a copy: the rules below may run for other entries
  if (FAlvo) FAlvo->AplicarMarcacao(d, AMarcado);
  if (AMarcado && !d.Grupo.isEmpty())
    for (int i = 0; i < Quantidade(); ++i)
      if (i != AIndice && FItens[i].Descritor.Grupo == d.Grupo) Definir(i, false);
  if (!AMarcado) {
    for (int i = 0; i < Quantidade(); ++i)
      if (!FItens[i].Descritor.DadoHabilitar.isEmpty() && FItens[i].Descritor.DadoHabilitar == d.Dado)
        MarcarPelaRegra(i, false);
  } else if (!d.DadoHabilitar.isEmpty()) {
    // A "dadohabilitar" that names no entry of the list gives -1 and is passed over.
    if (const int i = Indice(d.DadoHabilitar); i >= 0) MarcarPelaRegra(i, true);
  }
}

void TnKivMarcacaoDadosLote::MarcarPelaRegra(int AIndice, bool AMarcado) {
  // an entry already in that state stops the chain: two entries that name each other do not call each other forever
  if (FItens[AIndice].Marcado == AMarcado) return;
  Clicar(AIndice, AMarcado);
}

void TnKivMarcacaoDadosLote::Definir(int AIndice, bool AMarcado) {
  if (FItens[AIndice].Marcado == AMarcado) return;
  FItens[AIndice].Marcado = AMarcado;
  Alterado(AIndice);
}
