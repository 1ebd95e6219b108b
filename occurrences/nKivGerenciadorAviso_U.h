#pragma once
// The module's notice manager behind the framework's IGerenciadorAviso: help-desk notices ('Q') go into the suite's
// tables DVWAVISO (one row per notice) and DVWAVISODESTIN (one row per recipient). A recipient row whose
// DATAHORALEITURA holds the zero date-time (DataHoraNaoLido) is unread; the agenda's unread-tickets filter compares
// with that same value.
#include "app/Igerenciadoraviso_U.h"

#include <QDateTime>
#include <QList>
#include <QString>

class TnKivGerenciadorAvisos : public IGerenciadorAviso {
public:
  // The notice type this module writes and marks: help-desk tickets.
  static QString TipoAviso() { return QStringLiteral("Q"); }
  // Two desktops that read the same greatest number collide on the insert; the loser takes a new number, but not
  // forever: a table that keeps refusing is reported.
  static constexpr int MaxTentativasRegistro = 10;
  // Notice numbers per update statement when marking read.
  static constexpr int NumerosPorComando = 50;

  // Marks the notices read for AUsuario. Runs on the main thread (the caller waits when it is another thread), in a
  // transaction of its own.
  void MarcarComoLido(int AUsuario, const QList<int>& AIdAvisos) override;
  // AIdAvisos: notice numbers separated by ","; blanks around them and empty pieces are ignored, anything that is not
  // an integer raises before the database is touched.
  void MarcarComoLido(int AUsuario, const QString& AIdAvisos) override;
  // Writes the notice with the next number of type 'Q' and one unread row per recipient (a recipient listed twice
  // gets one row). Runs in the caller's transaction, in a savepoint of its own.
  void RegistrarAviso(const TnAvisoRecord& AAviso) override;
  void SetOnClickBallon(TnNotifyEvent AOnClick) override { FOnClickBallon = std::move(AOnClick); }
  TnNotifyEvent GetOnClickBallon() const override { return FOnClickBallon; }

  // The numbers of a ","-separated text (see MarcarComoLido).
  static QList<int> InterpretarNumeros(const QString& AIdAvisos);
  // The date-time that stands for "not read yet" (the value 0 of the suite's date-times: 30/12/1899 00:00).
  static QDateTime DataHoraNaoLido();

protected:
  // Greatest number of type 'Q' plus 1 (1 for the first notice).
  virtual int ProximoNumero();

private:
  TnNotifyEvent FOnClickBallon;
};

namespace Nkivgerenciadoraviso {
// Puts a new TnKivGerenciadorAvisos in the framework's slot (library load).
void InstalarGerenciadorAviso();
// Empties the slot when it holds this module's manager (library unload); another library's manager stays.
void DesinstalarGerenciadorAviso();
}  // namespace Nkivgerenciadoraviso
