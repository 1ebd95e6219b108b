#pragma once
// The interfaces the catalogue's registration data modules implement for company-configuration editing, field
// locking and batch alteration. Each is implemented on the data module itself, which its owner frees.
#include <QList>
#include <QString>
#include <QStringList>

class QObject;

// Editing one company copy of a catalogue row ("config" mode).
class InKivCadastroDeConfiguracaoDeEmpresa {
public:
  virtual ~InKivCadastroDeConfiguracaoDeEmpresa() = default;
  virtual void EditarRegistro(qint64 AId) = 0;
};

// A data module that can lock its fields as a whole; RestoreEnabledFields gives back its own enabling rules.
class InKivControleHabilitacaoCampos {
public:
  virtual ~InKivControleHabilitacaoCampos() = default;
  virtual void SetDisabled(bool AValor) = 0;
  virtual bool GetDisabled() const = 0;
  virtual void RestoreEnabledFields() = 0;
};

// One alterable datum of a batch alteration, as its descriptor text carries it: "dado=..;label=..;fieldcds=..;
// detalhe=..;grupo=..;dadohabilitar=..". dado names the datum; label is its caption; fieldcds a column enabled when it
// is chosen; detalhe a detail module enabled as a whole; data of one grupo exclude each other; dadohabilitar is
// switched on with it. Empty keys are left out of the text.
struct TnKivDescritorDado {
  QString Dado, Label, FieldCds, Detalhe, Grupo, DadoHabilitar;
  QString Texto() const;
  // Unknown keys are ignored; a pair without "=" raises Exception.
  static TnKivDescritorDado Ler(const QString& ATexto);
  bool operator==(const TnKivDescritorDado&) const = default;
};

// A data module embedded in a batch alteration.
class InKivCadastroAlteracaoLote {
public:
  virtual ~InKivCadastroAlteracaoLote() = default;
  virtual void SetEnableDado(const QString& ADado, bool AHabilitar) = 0;
  // Descriptors "dado=..;label=..;fieldcds=..;detalhe=..;grupo=..;dadohabilitar=..".
  virtual QStringList GetNomesDadosAlteraveis() = 0;
  // A new model object of the change, owned by the data module.
  virtual QObject* GetObjetoParaAlteracao(const QStringList& ADados) = 0;
  virtual void SetSufixo(const QString& ASufixo) = 0;
};
