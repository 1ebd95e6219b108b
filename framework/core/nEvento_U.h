#pragma once
// Events with handlers that can go away: TnEvento<Args...> keeps its handlers in the order connected and runs them
// all, in that order, when fired. Conectar gives a TnConexao that disconnects its handler when it is destroyed (or
// asked to), so whoever connects keeps the handle exactly as long as the handler may run; Conectar with a receiver
// ties the handler to that QObject instead, the way a form subscribes to its data module's datasets. Either end may
// go first: a handle outliving its event does nothing.
//
// A handler may raise: the exception leaves the firing at once (a "before" event refuses the operation that way) and
// the later handlers do not run. Handlers connected while the event fires run from the next firing on; a handler
// disconnected while it fires does not run after that.
#include <QMetaObject>
#include <QObject>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TnConexao {
public:
  TnConexao() = default;
  explicit TnConexao(std::function<void()> ADesconectar) : FDesconectar(std::move(ADesconectar)) {}
  TnConexao(TnConexao&& AOutra) noexcept : FDesconectar(std::exchange(AOutra.FDesconectar, {})) {}
  TnConexao& operator=(TnConexao&& AOutra) noexcept {
    if (this != &AOutra) {
      Desconectar();
      FDesconectar = std::exchange(AOutra.FDesconectar, {});
    }
    return *this;
  }
  TnConexao(const TnConexao&) = delete;
  TnConexao& operator=(const TnConexao&) = delete;
  ~TnConexao() { Desconectar(); }

  void Desconectar() {
    if (auto d = std::exchange(FDesconectar, {})) d();
  }
  bool Conectada() const { return static_cast<bool>(FDesconectar); }

private:
  std::function<void()> FDesconectar;
};

// Handles kept together: all disconnect when the list goes.
using TnConexoes = std::vector<TnConexao>;

template <class... Args>
class TnEvento {
public:
  using TnManipulador = std::function<void(Args...)>;

  TnEvento() = default;
  TnEvento(const TnEvento&) = delete;
  TnEvento& operator=(const TnEvento&) = delete;

  [[nodiscard]] TnConexao Conectar(TnManipulador AManipulador) {
    const int id = Adicionar(std::move(AManipulador));
    return TnConexao([estado = std::weak_ptr<TnEstado>(FEstado), id] {
      if (const auto e = estado.lock()) Remover(*e, id);
    });
  }

  // Until AReceptor is destroyed.
  void Conectar(const QObject* AReceptor, TnManipulador AManipulador) {
    const int id = Adicionar(std::move(AManipulador));
    QObject::connect(AReceptor, &QObject::destroyed, [estado = std::weak_ptr<TnEstado>(FEstado), id] {
      if (const auto e = estado.lock()) Remover(*e, id);
    });
  }

  // Runs every handler, in the order connected.
  void operator()(Args... AArgs) const {
    Percorrer([&](const TnManipulador& AManipulador) { AManipulador(AArgs...); });
  }
  // Hands every handler to AChamar, in the order connected (a caller that guards each handler on its own).
  template <class F>
  void Percorrer(F&& AChamar) const {
    if (FEstado->Entradas.empty()) return;
    // on a copy: a handler may connect or disconnect others while this runs
    const std::vector<TnEntrada> entradas = FEstado->Entradas;
    for (const TnEntrada& e : entradas)
      if (Conectado(e.Id)) AChamar(*e.Manipulador);
  }

  bool Vazio() const { return FEstado->Entradas.empty(); }
  int Quantidade() const { return static_cast<int>(FEstado->Entradas.size()); }

private:
  struct TnEntrada {
    int Id;
    std::shared_ptr<const TnManipulador> Manipulador;
  };
  struct TnEstado {
    std::vector<TnEntrada> Entradas;
    int Proximo = 1;
  };

  int Adicionar(TnManipulador AManipulador) {
    const int id = FEstado->Proximo++;
    FEstado->Entradas.push_back({id, std::make_shared<const TnManipulador>(std::move(AManipulador))});
    return id;
  }
  static void Remover(TnEstado& AEstado, int AId) {
    std::erase_if(AEstado.Entradas, [AId](const TnEntrada& e) { return e.Id == AId; });
  }
  bool Conectado(int AId) const {
    for (const TnEntrada& e : FEstado->Entradas)
      if (e.Id == AId) return true;
    return false;
  }

  std::shared_ptr<TnEstado> FEstado = std::make_shared<TnEstado>();
};
