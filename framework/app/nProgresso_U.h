#pragma once
// Progress of a long job: a total bar (e.g. configurations) and a partial bar (steps of the current one), a text
// and the cancel button. The job asks Cancelado between steps; the progress frame implements this for the screen.
#include <QString>
#include <QStringList>
#include <functional>

class InProgresso {
public:
  virtual ~InProgresso() = default;
  virtual void IniciarTotal(int AMaximo) = 0;
  virtual void AvancarTotal(int APassos = 1) = 0;
  virtual void IniciarParcial(int AMaximo) = 0;
  virtual void AvancarParcial(int APassos = 1) = 0;
  virtual void Texto(const QString& ATexto) = 0;
  // The overall text above both bars ("Gerando agenda..."); the steps' Texto then goes to the line of the current
  // step and leaves it standing. Without two lines it is the only text.
  virtual void TextoTotal(const QString& ATexto) { Texto(ATexto); }
  virtual bool Cancelado() const = 0;
};

// For jobs run without a window.
class TnProgressoNulo : public InProgresso {
public:
  void IniciarTotal(int) override {}
  void AvancarTotal(int = 1) override {}
  void IniciarParcial(int) override {}
  void AvancarParcial(int = 1) override {}
  void Texto(const QString&) override {}
  bool Cancelado() const override { return false; }
};

// Keeps the positions and texts; Cancelar (or the AoAvancarTotal hook) stands in for the user's cancel button.
class TnProgressoRegistrado : public InProgresso {
public:
  void IniciarTotal(int AMaximo) override;
  void AvancarTotal(int APassos = 1) override;
  void IniciarParcial(int AMaximo) override;
  void AvancarParcial(int APassos = 1) override;
  void Texto(const QString& ATexto) override;
  void TextoTotal(const QString& ATexto) override;
  bool Cancelado() const override { return FCancelado; }
  void Cancelar() { FCancelado = true; }

  QString TextoTotalAtual;
  QStringList TextosTotal;

  int MaximoTotal = 0;
  int PosicaoTotal = 0;
  int MaximoParcial = 0;
  int PosicaoParcial = 0;
  QString TextoAtual;
  QStringList Textos;
  // Called after each step of the total bar with the new position.
  std::function<void(TnProgressoRegistrado&, int APosicao)> AoAvancarTotal;

private:
  bool FCancelado = false;
};
