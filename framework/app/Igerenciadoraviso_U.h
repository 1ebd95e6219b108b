#pragma once
// The notice manager: the suite records short notices for its users (a help-desk ticket opened or answered) and
// marks them read through FGerenciadorAviso, which the module library fills when it loads and clears when it unloads.
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QObject;

// A click on a notice balloon; ASender is whatever the balloon's owner passes (may be null).
using TnNotifyEvent = std::function<void(QObject* ASender)>;

struct TnAvisoRecord {
  QDateTime DataHora;
  QString Texto;
  QString Assunto;
  QString NumeroChamado;
  int CodigoUsuario = 0;      // author
  QList<int> Destinatarios;   // recipients' user codes
};

class IGerenciadorAviso {
public:
  virtual ~IGerenciadorAviso() = default;
  virtual void MarcarComoLido(int AUsuario, const QList<int>& AIdAvisos) = 0;
  // AIdAvisos: ","-separated notice numbers.
  virtual void MarcarComoLido(int AUsuario, const QString& AIdAvisos) = 0;
  virtual void RegistrarAviso(const TnAvisoRecord& AAviso) = 0;
  virtual void SetOnClickBallon(TnNotifyEvent AOnClick) = 0;
  virtual TnNotifyEvent GetOnClickBallon() const = 0;
};

namespace Igerenciadoraviso {
// Empty until a library installs its implementation.
std::shared_ptr<IGerenciadorAviso> FGerenciadorAviso();
void SetGerenciadorAviso(std::shared_ptr<IGerenciadorAviso> AGerenciador);
void LimparGerenciadorAviso();
}  // namespace Igerenciadoraviso
