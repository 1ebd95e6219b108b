/*
 * Keeps one type-erased instance per type in a single list, each with the function that destroys
 * it. An instance enters the list after its creator returns, so singletons its constructor asked
 * for normally stand before it and outlive it when the list is emptied from the back. Removal
 * takes the entry out first and only then runs the destructor, which may itself call back into the
 * keeper.
 */
#include "app/nUtilitarios_U.h"

#include "core/nException_U.h"

#include <QString>
#include <algorithm>
#include <vector>

namespace Nutil {

namespace {

struct TnUtilitario {
  std::type_index Tipo;
  void* Instancia;
  Detalhe::TnDestruidor Destruidor;
};

struct TnGuarda {
  std::vector<TnUtilitario> Itens;     // in creation order
  // Types whose creator is running now; a second request for one of them raises.
  std::vector<std::type_index> EmCriacao;

  ~TnGuarda() {
    while (!Itens.empty()) {
      // Copied because pop_back destroys the entry while its instance and destructor are still
      // needed.
      TnUtilitario u = Itens.back();
      Itens.pop_back();
      u.Destruidor(u.Instancia);
    }
  }
};

TnGuarda& Guarda() {
  static TnGuarda g;
  return g;
}

// The iterator holds only until the list changes, so callers search again after running code that
// may add or remove singletons.
std::vector<TnUtilitario>::iterator Achar(std::type_index ATipo) {
  auto& itens = Guarda().Itens;
  return std::find_if(itens.begin(), itens.end(), [&](const TnUtilitario& u) { return u.Tipo == ATipo; });
}

QString NomeTipo(std::type_index ATipo) { return QString::fromLatin1(ATipo.name()); }

}  // namespace

namespace Detalhe {

void* CriarOuObterUtilitario(std::type_index ATipo, TnCriador ACriador, TnDestruidor ADestruidor) {
  if (auto it = Achar(ATipo); it != Guarda().Itens.end()) return it->Instancia;
  auto& emCriacao = Guarda().EmCriacao;
  if (std::find(emCriacao.begin(), emCriacao.end(), ATipo) != emCriacao.end())
    throw Exception(QStringLiteral("Utilitário %1 pedido durante a sua própria criação.").arg(NomeTipo(ATipo)));
  emCriacao.push_back(ATipo);
  void* p = nullptr;
  try {
    p = ACriador();
  } catch (...) {
    // Without this a constructor that failed once would leave its type marked, and each later
    // request would raise as if it were recursive.
    emCriacao.erase(std::find(emCriacao.begin(), emCriacao.end(), ATipo));
    throw;
  }
  emCriacao.erase(std::find(emCriacao.begin(), emCriacao.end(), ATipo));
  // A constructor may have registered itself (RegistrarUtilitarios): then that one is kept and this is a duplicate.
  if (auto it = Achar(ATipo); it != Guarda().Itens.end()) {
    if (it->Instancia != p) ADestruidor(p);
    return it->Instancia;
  }
  Guarda().Itens.push_back({ATipo, p, ADestruidor});
  return p;
}

void* ObterUtilitario(std::type_index ATipo) {
  auto it = Achar(ATipo);
  return it == Guarda().Itens.end() ? nullptr : it->Instancia;
}

void* RegistrarUtilitario(std::type_index ATipo, void* AInstancia, TnDestruidor ADestruidor) {
  if (!AInstancia) throw Exception(QStringLiteral("Utilitário nulo não pode ser registrado."));
  if (auto it = Achar(ATipo); it != Guarda().Itens.end()) {
    // Registering the same pointer again changes nothing. When this function raises, the instance
    // still belongs to the caller, because RegistrarUtilitarios releases its unique_ptr only
    // afterwards.
    if (it->Instancia == AInstancia) return AInstancia;
    throw Exception(QStringLiteral("Já existe um utilitário registrado do tipo %1.").arg(NomeTipo(ATipo)));
  }
  Guarda().Itens.push_back({ATipo, AInstancia, ADestruidor});
  return AInstancia;
}

bool DestruirUtilitario(std::type_index ATipo) {
  auto it = Achar(ATipo);
  if (it == Guarda().Itens.end()) return false;
  TnUtilitario u = *it;
  Guarda().Itens.erase(it);
  u.Destruidor(u.Instancia);
  return true;
}

}  // namespace Detalhe

void DesregistrarUtilitarios(const void* AInstancia) {
  auto& itens = Guarda().Itens;
  // Entries are matched by address, not by type, so the pointer must equal the one that was kept.
  itens.erase(std::remove_if(itens.begin(), itens.end(), [&](const TnUtilitario& u) { return u.Instancia == AInstancia; }),
              itens.end());
}

void DestruirUtilitarios() {
  auto& itens = Guarda().Itens;
  // One at a time, newest first: a destructor may still reach an older singleton, or even make a new one.
  while (!itens.empty()) {
    TnUtilitario u = itens.back();
    itens.pop_back();
    u.Destruidor(u.Instancia);
  }
}

int QuantidadeUtilitarios() { return static_cast<int>(Guarda().Itens.size()); }

}  // namespace Nutil
