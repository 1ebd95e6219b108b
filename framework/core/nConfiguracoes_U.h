#pragma once
// The program's settings: one QSettings file (kiv.ini) in the user's configuration folder.
#include <QString>

enum class TnTipoBanco : quint8 { SQLite, PostgreSQL };

struct TnConfiguracaoBanco {
  TnTipoBanco Tipo = TnTipoBanco::SQLite;
  QString Caminho;   // SQLite: the database file; empty = kiv.db in the data folder
  QString Host;      // PostgreSQL
  int Porta = 5432;
  QString Nome;
  QString Usuario;
  QString Esquema;   // optional search path
  // The password is never kept in the settings: it comes from KIV_DB_PASSWORD or libpq's own ~/.pgpass.
  QString Senha() const;
  QString ArquivoSQLite() const;
  // For messages and logs: never holds the password.
  QString Descricao() const;
};

struct TnConfiguracoes {
  TnConfiguracaoBanco Banco;
  QString PortalHost;        // client portal host, such as https://portal.example
  QString PortalChaveAcesso; // access key of the portal; never logged
  QString UsuarioEmbutido;   // suite user on the embedded database (login name); empty = administrator
  bool Nuvem = false;        // a cloud installation of the suite (Nutil::EhCloud)
  // The largest file that may be attached, in MB (MiB); 0 or less, or a value beyond what the database keeps, is
  // taken as the default or the database's limit by whoever checks it.
  static constexpr int AnexoTamanhoMaximoPadraoMB = 100;
  int AnexoTamanhoMaximoMB = AnexoTamanhoMaximoPadraoMB;
  // The most rows a custom query reads into its grid (its CSV export takes them all); in the file, anything but a
  // whole number above 0 is the default, and more than the maximum is the maximum: the grid holds its rows in
  // memory, and the bound goes into the statement as one more than itself.
  static constexpr qint64 ConsultaLimiteLinhasPadrao = 1000000;
  static constexpr qint64 ConsultaLimiteLinhasMaximo = 10000000;
  qint64 ConsultaLimiteLinhas = ConsultaLimiteLinhasPadrao;

  static QString ArquivoIni();
  static TnConfiguracoes Carregar();
  void Salvar() const;
};
