#pragma once
// The one failure type of the framework and the module. Every failure carries a message fit to show a user.
#include <QString>
#include <exception>
#include <string>

class Exception : public std::exception {
public:
  explicit Exception(QString AMessage) : FMessage(std::move(AMessage)), FUtf8(FMessage.toStdString()) {}
  const QString& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return FUtf8.c_str(); }

private:
  QString FMessage;
  std::string FUtf8;
};

// A validation error bound to a field of a dataset or a form.
class EnField : public Exception {
public:
  EnField(QString AFieldName, QString AMessage) : Exception(std::move(AMessage)), FFieldName(std::move(AFieldName)) {}
  const QString& FieldName() const noexcept { return FFieldName; }

private:
  QString FFieldName;
};

// A validation error bound to a parameter of a parameter dialog.
class EnParam : public Exception {
public:
  EnParam(QString AParamName, QString AMessage) : Exception(std::move(AMessage)), FParamName(std::move(AParamName)) {}
  const QString& ParamName() const noexcept { return FParamName; }

private:
  QString FParamName;
};

// What the database said, classified so that callers can answer key violations with their own message.
// Conflito: the database undid the statement's transaction because another session's transaction held what it
// needed (a deadlock, a serialization failure, a lock it waited on too long); the same job run again may pass.
enum class TnTipoErroBanco : quint8 { Outro, ViolacaoChave, ViolacaoChaveEstrangeira, NaoNulo, Conexao, Conflito };

class EnDatabaseError : public Exception {
public:
  EnDatabaseError(QString AMessage, TnTipoErroBanco ATipo, QString ATextoBanco = {})
      : Exception(std::move(AMessage)), FTipo(ATipo), FTextoBanco(std::move(ATextoBanco)) {}
  TnTipoErroBanco Tipo() const noexcept { return FTipo; }
  bool EhViolacaoChave() const noexcept { return FTipo == TnTipoErroBanco::ViolacaoChave; }
  bool EhConflito() const noexcept { return FTipo == TnTipoErroBanco::Conflito; }
  // The driver's own text, for logs.
  const QString& TextoBanco() const noexcept { return FTextoBanco; }

private:
  TnTipoErroBanco FTipo;
  QString FTextoBanco;
};

// The framework's silent abort: a handler stops what the user started (an edit that may not be, a new row replaced
// by the module's own job) and nothing is shown.
class EAbortSilencioso : public Exception {
public:
  EAbortSilencioso() : Exception(QString()) {}
};

// A job stopped on the user's request (cancel button of the progress frame).
class EAbort : public Exception {
public:
  EAbort() : Exception(QStringLiteral("Operação cancelada pelo usuário.")) {}
};
