#pragma once
// The framework's keeper of singletons: utility and data-access objects are made once, on first use, and kept until
// the end of the program (or DestruirUtilitarios, which tests call between cases). They are destroyed in the reverse
// order of their creation. A library whose singletons' code leaves with it calls DestruirUtilitarios when it unloads.
// Everything here runs on the user-interface thread.
#include <memory>
#include <typeindex>
#include <typeinfo>

namespace Nutil {

namespace Detalhe {
using TnCriador = void* (*)();
using TnDestruidor = void (*)(void*);
void* CriarOuObterUtilitario(std::type_index ATipo, TnCriador ACriador, TnDestruidor ADestruidor);
void* ObterUtilitario(std::type_index ATipo);
void* RegistrarUtilitario(std::type_index ATipo, void* AInstancia, TnDestruidor ADestruidor);
bool DestruirUtilitario(std::type_index ATipo);
}  // namespace Detalhe

// The one instance of T, made with T's default constructor on the first call. A constructor of T that asks for T
// again raises instead of recursing.
template <class T>
T& CriarUtilitarios() {
  return *static_cast<T*>(Detalhe::CriarOuObterUtilitario(
      typeid(T), []() -> void* { return new T(); }, [](void* p) { delete static_cast<T*>(p); }));
}

// The instance of T when one was made or registered, else nullptr.
template <class T>
T* PegarUtilitarios() {
  return static_cast<T*>(Detalhe::ObterUtilitario(typeid(T)));
}

// Hands a self-made singleton to the keeper, which owns it from then on. One of the same type already kept raises.
template <class T>
T& RegistrarUtilitarios(std::unique_ptr<T> AInstancia) {
  T* p = AInstancia.get();
  Detalhe::RegistrarUtilitario(typeid(T), p, [](void* q) { delete static_cast<T*>(q); });
  AInstancia.release();
  return *p;
}

// The keeper forgets AInstancia without freeing it: for a singleton's destructor, so that an instance destroyed by
// other means is not freed twice. Nothing happens for an instance the keeper does not hold (as when the keeper
// itself is destroying it).
void DesregistrarUtilitarios(const void* AInstancia);

// Destroys the instance of T now (the next CriarUtilitarios<T> makes a new one); false when there was none.
template <class T>
bool DestruirUtilitario() {
  return Detalhe::DestruirUtilitario(typeid(T));
}

// Destroys every kept singleton, newest first.
void DestruirUtilitarios();
int QuantidadeUtilitarios();

}  // namespace Nutil
