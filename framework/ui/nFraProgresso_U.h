#pragma once
// The progress frame: a small window over the working window with a text, a total bar, a partial bar (the steps
// of the current item) and a cancel button. It lets the event loop run between the job's steps, so that the
// window repaints and the cancel button is heard; the job asks Cancelado between steps.
//
// Ownership: always by a smart pointer (the job's, or the factory's caller's), never by a Qt parent: the window it
// shows over is only where it goes.
#include "app/nProgresso_U.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

class TnFraProgresso : public QWidget, public InProgresso {
  Q_OBJECT

public:
  // Texto: one line; Simples: the line and one bar; Multiplo: total and partial bars with their texts.
  enum class TnModo : quint8 { Texto, Simples, Multiplo };

  explicit TnFraProgresso(QWidget* AJanela = nullptr);
  ~TnFraProgresso() override;

  // Show the frame in that form with that text.
  void MostrarTexto(const QString& ATexto);
  void MostrarSimples(const QString& ATexto);
  void MostrarMultiplo(const QString& ATextoTotal);
  void Ocultar();
  TnModo Modo() const { return FModo; }

  void ConfigurarProgressoTotal(int AMinimo, int AMaximo, const QString& ATexto = {});
  void ConfigurarProgressoParcial(int AMinimo, int AMaximo, const QString& ATexto = {});
  void IncProgressoTotal(int APassos = 1);
  void IncProgressoParcial(int APassos = 1);
  void SetTextoTotal(const QString& ATexto);
  void SetTextoParcial(const QString& ATexto);
  QString TextoTotal() const;
  QString TextoParcial() const;
  int PosicaoTotal() const;
  int MaximoTotal() const;
  int PosicaoParcial() const;
  int MaximoParcial() const;

  // The cancel button shows with the bars (a job that counts steps asks Cancelado) unless switched off here, and
  // in the one-line form only when switched on.
  void SetPermitirCancelar(bool AValor);
  QPushButton* BotaoCancelar() const { return FBotaoCancelar; }
  // What the cancel button does: marks the job cancelled and calls OnCancelar.
  void Cancelar();
  std::function<void()> OnCancelar;

  // InProgresso. A bar started while the frame shows less grows the frame to show it; Texto goes to the line of
  // the current step (the partial text in the two-bar form, the only text otherwise).
  void IniciarTotal(int AMaximo) override;
  void AvancarTotal(int APassos = 1) override;
  void IniciarParcial(int AMaximo) override;
  void AvancarParcial(int APassos = 1) override;
  void Texto(const QString& ATexto) override;
  // The line above the bars: the frame takes its two-bar form, so the steps' texts keep off it.
  void TextoTotal(const QString& ATexto) override;
  // Lets the event loop run first (at most every few milliseconds), so a click on cancel is seen here.
  bool Cancelado() const override;

  // Lets the event loop run now, or only when the last run is some milliseconds old.
  void Atualizar(bool AForcar = false);

private:
  void Mostrar(TnModo AModo);
  void AplicarModo();
  void Posicionar();

  QPointer<QWidget> FJanela;
  TnModo FModo = TnModo::Texto;
  std::optional<bool> FPermitirCancelar;
  bool FCancelado = false;
  QElapsedTimer FRelogio;
  QLabel* FTextoTotal = nullptr;
  QProgressBar* FBarraTotal = nullptr;
  QLabel* FTextoParcial = nullptr;
  QProgressBar* FBarraParcial = nullptr;
  QPushButton* FBotaoCancelar = nullptr;
};
