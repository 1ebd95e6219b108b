#pragma once
// The office settings (the one row of KIVOESCRITORIOSETTING), kept in memory because every generation and movement
// asks for them, and the suite's holiday tables with their dates.
#include <QString>
#include <QtGlobal>
#include <memory>

class TnKivConfiguracaoEscritorio;
class TnKivTabelaFeriados;

class TnKivConfiguracaoEscritorioDAO {
public:
  TnKivConfiguracaoEscritorioDAO();
  ~TnKivConfiguracaoEscritorioDAO();
  TnKivConfiguracaoEscritorioDAO(const TnKivConfiguracaoEscritorioDAO&) = delete;
  TnKivConfiguracaoEscritorioDAO& operator=(const TnKivConfiguracaoEscritorioDAO&) = delete;

  // The kept settings with the holiday dates, read on first use and again after Refresh was set. Shared and
  // read-only: a caller that holds the object keeps it, unchanged, across a refresh (the next call hands out a new
  // one). Without a settings row raises "Antes de continuar, por favor configure o escritório através do menu
  // Configurações / Opções e Definições Gerais Kivo" and keeps nothing, so the next call reads the table again.
  std::shared_ptr<const TnKivConfiguracaoEscritorio> GetConfiguracaoEscritorio();

  // A new settings object from the first row; empty when the table has none. Without the dates the holiday table
  // holds only its code.
  std::unique_ptr<TnKivConfiguracaoEscritorio> ConsultarConfiguracaoEscritorio(bool ACarregarDatasFeriados) const;

  // The client portal's address: the office settings' (URLOZI), else the desktop's portal/host of kiv.ini; empty when
  // neither names one. A missing settings row is no error here.
  QString GetUrlOzi() const;
  // What a caller says when the address is missing: where the user sets it.
  static const QString MsgUrlOziNaoInformada;

  // True makes the next GetConfiguracaoEscritorio read the row again (after the settings are saved, when the agenda
  // starts, before each generation).
  bool Refresh() const { return FRefresh; }
  void SetRefresh(bool AValue) { FRefresh = AValue; }

private:
  std::shared_ptr<const TnKivConfiguracaoEscritorio> FConfiguracaoEscritorio;
  bool FRefresh = false;
};

class TnKivTabelaFeriadosDAO {
public:
  // The holiday table with its dates in ascending order (repeated dates kept, rows without a date skipped). The
  // object comes back with Id = the code also when the table has no row.
  std::unique_ptr<TnKivTabelaFeriados> GetTabelaFeriados(qint64 ACodigoTabFeriados) const;
};

// The singletons, made on first use and kept by the framework.
TnKivConfiguracaoEscritorioDAO& ConfiguracaoEscritorioDAO();
TnKivTabelaFeriadosDAO& TabelaFeriadosDAO();

// The message of GetConfiguracaoEscritorio when the office has no settings yet.
extern const char* const kMsgEscritorioNaoConfigurado;
