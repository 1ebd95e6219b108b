#pragma once
// TnKivJobCadastro: what the program does after the database was converted (created or upgraded). Installed as the
// start-up's after-conversion hook when the program's units are initialised.
class QObject;

class TnKivJobCadastro {
public:
  static void DepoisConverter(QObject* ASender);
};
