#pragma once
// Two desks racing on shared rows, made to meet at one chosen moment rather than by chance.
//
// The first desk runs its writer until a chosen statement of its transaction (after an INSERT, UPDATE or DELETE on a
// table) and stops there, holding what it locked and wrote: the pause is put into the database from outside the
// program's code. On PostgreSQL a trigger of the test's schema calls a function that waits on an advisory lock the
// test holds (for that desk's session only, by its application name); on SQLite a function registered on that
// desk's own connection, called by a TEMP trigger of that connection, prints "pausado" and waits for a line on its
// input. While it stands, the second desk runs the other writer until it waits for the first (a session waiting on a
// lock, seen on the server; SQLite's busy handler of its connection, which prints "esperando") or is done. Then the
// first is released, both finish, and the order their work reached the database in is known: the second waited,
// so the first committed first; or the second was done before the release.
//
// Each desk is this test program started again as a helper process (nProcessoTeste.h): it opens the test's
// database, logs in, runs one writer by name through the program's own path and prints one line,
// "desfecho ok <what it said>" or "desfecho recusa <the message the user read>".
#include "nProcessoTeste.h"
#include "nTesteBanco.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <functional>
#include <memory>

namespace Ncorrida {

// The sample office's day, and what the writers write: each mark tells its writer's rows apart.
inline const QDateTime kAgora(QDate(2026, 3, 10), QTime(10, 15, 30));
inline const QDate kLimiteGeracao(2027, 12, 31);
inline constexpr const char* kNotaMovimento = "corrida: movimento";
inline constexpr const char* kNotaOutroMovimento = "corrida: outro movimento";
inline constexpr const char* kNotaLote = "corrida: lote";
inline constexpr const char* kNotaComentario = "corrida: comentário do cliente";
inline constexpr const char* kStatusChamado = "3";
inline constexpr const char* kIdChamadoNovo = "corrida-chamado-novo";
inline constexpr const char* kIdChamadoVazia = "corrida-chamado-da-configuracao-vazia";
inline constexpr const char* kInformacaoEsporadica = "corrida: esporádica";
inline constexpr const char* kInformacaoLote = "corrida: alteração em lote";
inline constexpr const char* kInformacaoTela = "corrida: tela do catálogo";
inline constexpr const char* kDescricaoCategoria = "corrida: categoria";
inline constexpr const char* kIdChamadoSemModelo = "corrida-chamado-sem-modelo";
inline constexpr const char* kIdChamadoSemModeloVazia = "corrida-chamado-sem-modelo-da-vazia";
inline constexpr const char* kTipoSemModelo = "corrida-tipo-sem-modelo";  // a help-desk category with no template yet
inline constexpr int kUsuarioIncluidoNoGrupo = 2;  // "Inserir Usuário" of the copied group: João, not in it yet

// Where the first desk stops: after (or before) the first row its transaction inserts, updates or deletes in ATabela;
// or, QualquerEscritaEm given, after the first row it writes in any of those tables, whatever the statement.
struct TnPausa {
  bool Depois = true;
  const char* Evento = "INSERT";  // INSERT, UPDATE or DELETE
  const char* Tabela = "";
  // PostgreSQL: at the statement itself, whether it touches a row or none (SQLite, which has no statement triggers:
  // at its first row)
  bool PorComando = false;
  // The writer may be refused before it reaches the statement: then it is done first, and the other desk runs after
  // it.
  bool PodeTerminarAntes = false;
  QStringList QualquerEscritaEm{};
};

// What the desks work on, made by the fixture and handed to them through the environment.
struct TnAlvos {
  qint64 Conf = 0;              // the configuration every writer works on (the sample ticket's)
  qint64 ConfVazia = 0;         // a configuration never generated (no occurrence)
  qint64 Procedimento = 0;      // the procedure copy of Conf
  qint64 Fluxo = 0;             // a flow copy of Conf that holds occurrences
  qint64 AtividadeNova = 0;     // an activity copy just added to Fluxo (no occurrence yet)
  qint64 FluxoNovo = 0;         // a flow copy just added to Conf's procedure (no occurrence yet)
  qint64 AtividadeModelo = 0;   // a template activity not copied into Fluxo, the one of FluxoModelo
  qint64 FluxoModelo = 0;       // a template flow not copied into ConfVazia's procedure
  qint64 ModeloLote = 0;        // the template of Fluxo's first activity (batch alteration; added to FluxoNovo)
  qint64 Esporadica = 0;        // a sporadic activity copy just added to Fluxo (no occurrence), EsporadicaFluxo
  qint64 EsporadicaFluxo = 0;
  qint64 AtividadeLoteVazia = 0;    // ConfVazia's copy of ModeloLote (no occurrence)
  qint64 AtividadeChamadoVazia = 0; // ConfVazia's copy of the template a new ticket of its establishment takes
  qint64 ProcedimentoModelo = 0;  // the template procedure the configurations are made from
  qint64 GrupoModeloLote = 0;     // the staff group of ModeloLote's responsible users
  int UsuarioForaDoGrupo = 0;     // a user not in that group
  qint64 AtividadeModeloLivre = 0;  // a template activity nothing uses yet (no copy, in no flow)
  qint64 FluxoModeloLivre = 0;      // a template flow nothing uses yet, holding AtividadeModelo
  qint64 ProcedimentoModeloLivre = 0;  // a template procedure without copies, holding FluxoModelo
  qint64 FluxoDaVazia = 0;          // ConfVazia's copy of Fluxo's template
  qint64 EmpresaLivre = 0, EstabLivre = 0;  // an establishment without a configuration
  qint64 GrupoCopiado = 0;          // a copy of a sample permission group, the highest code
  qint64 Chamado = 0;           // the sample ticket's occurrence
  QString IdChamado;            // its id in the help desk
  QList<qint64> Ocorrencias;    // open, unmoved occurrences of Conf due after Desativacao, ascending
  QDate Desativacao;            // the day a deactivation is given

  QProcessEnvironment Ambiente() const;
  static TnAlvos DoAmbiente();
};

// What a desk said of its writer.
struct TnDesfecho {
  bool Ok = false;
  QString Texto;
  bool Valido = false;  // the line came
};

// Runs the race between two writers on the database of ACfg and returns when both desks are done (or failed, which
// it reports through gtest).
class TnCorrida {
public:
  TnCorrida(const TnConfiguracaoBanco& ACfg, const QString& APasta, const TnAlvos& AAlvos);
  ~TnCorrida();

  struct TnResultado {
    TnDesfecho Primeiro, Segundo;
    bool SegundoEsperou = false;  // the second waited for the first, so the first committed first
    bool Completa = false;        // the first reached the pause (or ended before it, where it may) and both ended
                                  // within their time
    QString Saidas;               // what both printed, for a failure
  };
  TnResultado Correr(const QString& APrimeiro, const TnPausa& APausa, const QString& ASegundo);

private:
  std::unique_ptr<QProcess> Iniciar(const QString& AEscritor, const QString& AAplicacao, const TnPausa* APausa);
  bool AguardarPausa(QProcess& AProcesso, QByteArray& ASaida);
  bool AguardarEspera(QProcess& AProcesso, QByteArray& ASaida);
  void Liberar(QProcess& AProcesso);
  int SessoesEsperando(const QString& AAplicacao, bool AAdvisory);

  TnConfiguracaoBanco FCfg;
  QString FPasta;
  TnAlvos FAlvos;
  bool FPG;
  std::unique_ptr<TnDMConexao> FControle;  // PostgreSQL: holds the pause's advisory lock and watches the sessions
  qint64 FChave = 0;
  QString FAplicacao;
};

// ---- the desk's side (in the helper process) ----------------------------------------------------------------------

// The writer this helper runs, and its pause (the first desk) or its report of a wait (the second, on SQLite), put
// on the process connection once it is open.
QString EscritorDoAmbiente();
void PrepararMesaDoAmbiente();

// What another desk did before this desk's job (a group deleted while this desk's screen still showed it), played by
// this desk on its own connection: the pause leaves these statements alone, on PostgreSQL by a setting of the
// session, on SQLite by a word to the pause's function; a wait of theirs is still this desk's wait.
class TnOutraMesaEscopo {
public:
  TnOutraMesaEscopo();
  ~TnOutraMesaEscopo();
  TnOutraMesaEscopo(const TnOutraMesaEscopo&) = delete;
  TnOutraMesaEscopo& operator=(const TnOutraMesaEscopo&) = delete;
};

// "Criar Configurações de Empresas" of the establishment from AAtivacao, with the template procedure's flows and
// activities in their order (AProcedimento; the sample's when 0).
void ConfigurarDoModelo(int AEmpresa, int AEstab, const QDate& AAtivacao, qint64 AProcedimento = 0);

// A writer as a desk runs it: its outcome (a refusal is a Portuguese message the user read).
using TnTrabalhoMesa = std::function<TnDesfecho(const TnAlvos&)>;
// A desk's way of running one writer of the program's registry (model/nKivEscritores_U.h): the writer it runs, the
// rows it works on (two desks meet when they work on the same: "conf" the configuration every writer works on,
// "conf-vazia" the one never generated, "chamado" the sample ticket, "modelo-lote" the batch's template and its
// copies...) and the job (nEscritoresCorrida.cpp).
struct TnMesa {
  QString Nome;        // "gerar-nova"
  QString Escritor;    // "gerar-agenda"
  QStringList Alvos;   // {"conf"}
  TnTrabalhoMesa Trabalho;
};
// Every desk, in the order the table draws its pairs from: a writer's first desk is its usual one.
const QList<TnMesa>& Mesas();
const TnMesa* Mesa(const QString& ANome);

}  // namespace Ncorrida
