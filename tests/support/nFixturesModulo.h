#pragma once
// Set-up shared by the module's database tests, on the process connection: short SQL helpers, files, the portal
// settings, and the small office the generation tests build (holidays, office settings, companies with their
// configurations, flows, permission groups). Plain SQL only: the support library does not link the module.
// A test file takes what it needs by name (`using Nfixtures::Exec;`), or `using namespace Nfixtures;` where none of
// its own helpers has the name and parameters of one of these.
#include "core/Nutiltexto_U.h"

#include <QByteArray>
#include <initializer_list>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

struct TnConfiguracaoUsuario;

namespace Nfixtures {

// ---- SQL -----------------------------------------------------------------------------------------------------------
void Exec(const QString& ASql);     // one statement, in the caller's transaction
QString Literal(const QVariant& AValor);  // the literal of a value for the connection
using Nutiltexto::Latin1;
using Nutiltexto::Utf8;
QDate Data(int AAno, int AMes, int ADia);
QVariant Valor(const QString& ASql);          // first column of the first row; null without a row
int Contar(const QString& ASql);              // the same as an integer; -1 without a row
qint64 Numero(const QString& ASql);           // first column of the first row as 64 bits; 0 when null
QList<qint64> Coluna(const QString& ASql);    // first column of every row as 64 bits
QStringList Linhas(const QString& ASql);      // every row as its values joined by "|"
// Takes those occurrences back to open (no finishing date, status 0, no finishing history): the sample office
// finishes its past jobs, and a test may need some of them still to do.
void ReabrirOcorrencias(const QList<qint64>& AIds);
// The rows of each query as text, to compare a database before and after: values joined by "|", a line per row,
// "--" after each query; nulls as "<null>" when AMarcarNulos (else as empty texts).
QString Despejo(std::initializer_list<const char*> AConsultas, bool AMarcarNulos = false);

// Everything a movement of occurrences may touch, as one text, to compare before and after a refusal or a failure.
inline QString FotoMovimentacao() {
  return Despejo(
      {"select ID, EDITADA, REABERTA, DATAFINALIZACAO, STATUS, RESPONSAVEIS, STATUSATEND, COMPLEMENTOSTATUS, "
       "DATAVENCIMENTOLEGAL, DATAVENCIMENTOINTERNO from KIVOATIVIDADEOCORRENCIAS order by ID",
       "select OCORRENCIAID, SEQ, CHECKED from KIVOOCORRENCIACHECKLIST order by 1, 2",
       "select OCORRENCIAID, CODIGOUSUARIO from KIVOOCORRENCIARESP order by 1, 2",
       "select OCORRENCIAID, ARQUIVOID from KIVOOCORRENCIAARQ order by 1, 2",
       "select ID, NOME, TAMANHO, IDARQUIVOVEXTA from KIVOARQUIVOS order by 1",
       "select ID, ATIVIDADEOCORRENCIAID from KIVOOCORRENCIAHISTORICOS order by 1"});
}
// Sets a named sequence so that the next value it hands out is AValor + 1 (ids beyond 32 bits, say).
void AvancarSequencia(const QString& ASequencia, qint64 AValor);

// ---- failures, files, settings -------------------------------------------------------------------------------------
QString Erro(const std::function<void()>& AChamada);  // the message of the Exception AChamada raises ("" when none)
QByteArray LerArquivo(const QString& ACaminho);       // "<sem arquivo>" when it cannot be read
void GravarArquivo(const QString& ACaminho, const QByteArray& ABytes);
void DefinirPortal(const QString& AHost, const QString& AChave);  // client-portal host and access key in the settings

// ---- the office ----------------------------------------------------------------------------------------------------
void TabelaFeriados(int ACodigo, const QList<QDate>& ADatas);
// Holiday table 1 with AFeriados and the office settings on it: Saturday no working day, 5 days to fall due.
void Escritorio(const QList<QDate>& AFeriados);

struct TnEstabelecimentoTeste {
  QString Nome = QStringLiteral("Matriz");
  QString NomeCompleto{};  // empty: null
  QString Apelido{};       // empty: null
};
// Company AEmpresa ("Empresa <n>") with its establishment 1 on holiday table ATabelaFeriados, the procedure copy
// AConf + 400 (of template 50) and the configuration AConf of that establishment, active from AAtivacao.
void Configuracao(qint64 AConf, int AEmpresa, int ATabelaFeriados, const QDate& AAtivacao,
                  const TnEstabelecimentoTeste& AEstab = {});
// Flow copy AFluxo (of template AOwner) in the procedure of configuration AConf, with its activities in order.
void Fluxo(qint64 AConf, qint64 AFluxo, qint64 AOwner, const QVariant& AEncerraSeEm, const QList<qint64>& AAtividades);
// Activity AId ("ICMS", of template 70, from 01/01/2026) due on day 20 of every month with two days of internal lead
// time, AChecklist its checklist items in order, user 1 responsible.
void AtividadeDia20(qint64 AId, const QStringList& AChecklist);
// User 1, "ana", with every right and every movement right.
TnConfiguracaoUsuario AnaComTodosDireitos();
// Permission group: its users, the template flows and the companies (establishment 1) it grants.
void Grupo(int ACodigo, const QList<int>& AUsuarios, const QList<qint64>& AFluxos, const QList<int>& AEmpresas);

}  // namespace Nfixtures
