#pragma once
// TnFrmSplash: the window shown while the program starts: the title, the names of the suite's modules and a line
// of progress that the start-up updates step by step.
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;

class TnFrmSplash : public QWidget {
  Q_OBJECT
public:
  explicit TnFrmSplash(const QString& ATitulo = {}, QWidget* AParent = nullptr);

  void SetTitulo(const QString& ATitulo);
  QString Titulo() const;
  // Shows the text at once, also while the start-up keeps the event loop busy.
  void SetProgresso(const QString& ATexto);
  QString Progresso() const;
  void SetImagemFundo(const QPixmap& AImagem);
  // The list of module names, from GetListaSplashItens (called when first shown, or here).
  void AtualizarItens();
  QStringList Itens() const { return FItensMostrados; }

protected:
  // The names of the suite's other modules shown under the title.
  virtual QStringList GetListaSplashItens() const { return {}; }
  void showEvent(QShowEvent* AEvento) override;
  void paintEvent(QPaintEvent* AEvento) override;

private:
  QLabel* FTitulo;
  QLabel* FItens;
  QLabel* FProgresso;
  QPixmap FFundo;
  QStringList FItensMostrados;
  bool FItensLidos = false;
};
