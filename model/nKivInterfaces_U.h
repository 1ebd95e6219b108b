#pragma once
// The interfaces the catalogue's registration data modules implement for company-configuration editing, field
// locking and batch alteration. Each is implemented on the data module itself, which its owner frees.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <variant>

class TnKivAtividade;
class TnKivFluxo;
class TnKivProcedimento;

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

// The model of a batch alteration that a module builds from its current row and its details: an activity, a flow
// or a procedure (the plain model classes of nKivModels_U.h), handed to the caller, who owns it; empty when the
// module builds none.
using TnKivObjetoAlteracao = std::variant<std::monostate, std::unique_ptr<TnKivAtividade>, std::unique_ptr<TnKivFluxo>,
                                          std::unique_ptr<TnKivProcedimento>>;

// The model of that kind inside an alteration object; nullptr when it holds another.
template <class T>
T* ModeloAlteracao(const TnKivObjetoAlteracao& AObjeto) {
  const auto* p = std::get_if<std::unique_ptr<T>>(&AObjeto);
  return p ? p->get() : nullptr;
}

// A data module embedded in a batch alteration.
class InKivCadastroAlteracaoLote {
public:
  virtual ~InKivCadastroAlteracaoLote() = default;
  virtual void SetEnableDado(const QString& ADado, bool AHabilitar) = 0;
  // Descriptors "dado=..;label=..;fieldcds=..;detalhe=..;grupo=..;dadohabilitar=..".
  virtual QStringList GetNomesDadosAlteraveis() = 0;
  // A new model of the change, whatever data are named (they name what the alteration will copy).
  virtual TnKivObjetoAlteracao GetObjetoParaAlteracao(const QStringList& ADados) = 0;
  virtual void SetSufixo(const QString& ASufixo) = 0;
};

// The activities detail of a flow in a batch alteration: it reads again which activities it lists, so that it does
// not list one twice (the flow module calls it after each scroll).
class InKivFluxoAtividades {
public:
  virtual ~InKivFluxoAtividades() = default;
  virtual void PreencherArrayAtividades() = 0;
};
