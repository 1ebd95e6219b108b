/*
 * Turns the modules' schema texts into numbered sections and brings a database from its recorded
 * version of a module up to the last one known. Atualizar reads all the texts before it hands them
 * to Aplicar, which takes the conversion turn, compares versions and, for each missing section,
 * runs the registered code steps, then the translated statements, then records the version, all in
 * one transaction. The code steps come from a process-wide list that TnPassoSchema objects enter
 * and leave. ConferirArquivoEmbutido stands apart and has to run before a working connection opens
 * the SQLite file.
 */
#include "db/nSchema_U.h"

#include "core/Nutil_U.h"
#include "core/nConfiguracoes_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "db/nTravasEscrita_U.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>
#include <vector>

namespace {
const QString kTabelaVersao = QStringLiteral("NSCHEMAVERSAO");
// Subsystem order: what a later module's DDL refers to already exists.
const QStringList kModulos{QStringLiteral("framework"), QStringLiteral("model"),   QStringLiteral("generation"),
                           QStringLiteral("occurrences"), QStringLiteral("agenda"), QStringLiteral("catalogue"),
                           QStringLiteral("tools")};

QString Recurso(const QString& AModulo) { return QStringLiteral(":/schema/%1/schema.sql").arg(AModulo); }

struct TnPassoRegistrado {
  QString Modulo;
  int Versao;
  Nschema::TnPassoSchema::TnFuncao Funcao;
};
// A static inside the function, built at the first call, so that static objects of other units can
// register in whatever order the units are initialized. Complete before the first of them is, it
// is also destroyed after them.
std::vector<TnPassoRegistrado>& Passos() {
  static std::vector<TnPassoRegistrado> p;
  return p;
}

// Steps run in the order they registered, which is not fixed across units. A step must not create
// or destroy a TnPassoSchema, as that changes the vector being walked.
void ExecutarPassos(TnDMConexao& AConexao, const QString& AModulo, int AVersao) {
  for (const TnPassoRegistrado& p : Passos())
    if (p.Versao == AVersao && p.Modulo.compare(AModulo, Qt::CaseInsensitive) == 0) p.Funcao(AConexao);
}
}  // namespace

namespace Nschema {

TnPassoSchema::TnPassoSchema(QString AModulo, int AVersao, TnFuncao AFuncao)
    : FModulo(std::move(AModulo)), FVersao(AVersao) {
  Passos().push_back({FModulo, FVersao, std::move(AFuncao)});
}

TnPassoSchema::~TnPassoSchema() {
  auto& p = Passos();
  for (auto it = p.begin(); it != p.end(); ++it)
    if (it->Versao == FVersao && it->Modulo == FModulo) {
      p.erase(it);
      break;
    }
}

QStringList ModulosDisponiveis() {
  QStringList r;
  for (const QString& m : kModulos)
    if (QFile::exists(Recurso(m))) r << m;
  return r;
}

// Gathers lines into a statement until a line ending in ";", a new header or the end of the text
// closes it. The lines "-- versao 1", "CREATE TABLE A (" and "ID BIGINT);" give version 1 with one
// command of two lines, its ";" removed.
QList<TnSecaoSchema> LerSchema(const QString& ATexto) {
  static const QRegularExpression cabecalho(QStringLiteral(R"(^\s*--\s*versao\s+(\d+)\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
  QList<TnSecaoSchema> r;
  QString comando;
  auto fechar = [&] {
    const QString c = comando.trimmed();
    if (!c.isEmpty()) {
      if (r.isEmpty()) throw Exception(QStringLiteral("Esquema sem cabeçalho de versão antes de: %1").arg(c.left(80)));
      r.last().Comandos << c;
    }
    comando.clear();
  };
  for (const QString& linha : ATexto.split('\n')) {
    const auto m = cabecalho.match(linha);
    if (m.hasMatch()) {
      fechar();
      const int v = m.captured(1).toInt();
      // With the start at 1 required below, this makes the last section's number the highest,
      // which Aplicar relies on. A number too large for an int reads as 0 and is refused too.
      if (!r.isEmpty() && v != r.last().Versao + 1)
        throw Exception(QStringLiteral("Versões do esquema fora de ordem: %1 depois de %2.").arg(v).arg(r.last().Versao));
      if (r.isEmpty() && v != 1) throw Exception(QStringLiteral("O esquema deve começar pela versão 1."));
      r << TnSecaoSchema{v, {}};
      continue;
    }
    const QString t = linha.trimmed();
    // Dropped even inside a statement. A comment after the ";" on the same line is not: that line
    // no longer ends in ";", so the statement runs on into the next one.
    if (t.startsWith(QStringLiteral("--")) || t.isEmpty()) continue;
    comando += linha + '\n';
    if (t.endsWith(';')) {
      comando = comando.trimmed();
      // Trimmed first because a newline was just added: chop would take that and leave the ";".
      comando.chop(1);
      fechar();
    }
  }
  fechar();
  return r;
}

QList<TnSecaoSchema> LerSchemaModulo(const QString& AModulo) {
  QFile f(Recurso(AModulo));
  if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Esquema do módulo %1 não encontrado.").arg(AModulo));
  return LerSchema(QString::fromUtf8(f.readAll()));
}

void TravarConversao(TnDMConexao& AConexao) {
  const QString comando = AConexao.Dialeto().ComandoTravaConversao();
  if (!comando.isEmpty()) Nutildb::ExecutarSQL(comando, {}, &AConexao);
}

bool BancoNovo(TnDMConexao& AConexao) { return !AConexao.Dialeto().TabelaExiste(AConexao.Banco(), kTabelaVersao); }

void ConferirArquivoEmbutido(const TnConfiguracaoBanco& AConfiguracao) {
  if (AConfiguracao.Tipo != TnTipoBanco::SQLite) return;
  const QString arquivo = AConfiguracao.ArquivoSQLite();
  const QFileInfo info(arquivo);
  if (!info.exists() || (info.isFile() && info.size() == 0)) return;  // new or empty: this program's to fill
  const QString nome = QDir::toNativeSeparators(info.absoluteFilePath());
  const QString indicar = QStringLiteral(" Indique outro arquivo em banco/caminho no kiv.ini.");

  // Read only: a connection for work would switch the file's journal and add this program's tables to it.
  sqlite3* banco = nullptr;
  // Opening can succeed on a file that is no database, since SQLite reads the header only when a
  // statement needs it. The prepare and the steps below are therefore checked for errors as well.
  const int aberto = sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &banco, SQLITE_OPEN_READONLY, nullptr);
  QStringList tabelas;
  QString erro;
  if (aberto != SQLITE_OK) {
    erro = QString::fromUtf8(banco ? sqlite3_errmsg(banco) : sqlite3_errstr(aberto));
  } else {
    sqlite3_stmt* consulta = nullptr;
    if (sqlite3_prepare_v2(banco, "SELECT upper(name) FROM sqlite_master WHERE type IN ('table', 'view') "
                                  "AND name NOT LIKE 'sqlite%'", -1, &consulta, nullptr) != SQLITE_OK) {
      erro = QString::fromUtf8(sqlite3_errmsg(banco));
    } else {
      int passo;
      while ((passo = sqlite3_step(consulta)) == SQLITE_ROW)
        tabelas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(consulta, 0)));
      // The loop also ends on an error, and a list cut short could pass for that of a new
      // database.
      if (passo != SQLITE_DONE) erro = QString::fromUtf8(sqlite3_errmsg(banco));
    }
    // Before the close: sqlite3_close refuses a connection that still has a statement, and the
    // file would stay open.
    sqlite3_finalize(consulta);
  }
  sqlite3_close(banco);

  if (!erro.isEmpty())
    throw EnDatabaseError(QStringLiteral("O arquivo '%1' não é um banco de dados SQLite e não foi alterado.%2 (%3)")
                              .arg(nome, indicar, erro),
                          TnTipoErroBanco::Conexao, erro);
  // What a connection of this program creates before the schema: a start that stopped there left a file of ours.
  tabelas.removeAll(QStringLiteral("NSEQUENCES"));
  // NSEQUENCES alone leaves the list empty and passes; NSEQUENCES with some other table passes
  // only if the version table is there too.
  if (tabelas.isEmpty() || tabelas.contains(kTabelaVersao)) return;
  throw EnDatabaseError(QStringLiteral("O arquivo '%1' é um banco de dados de outro programa (tem tabelas, mas não a "
                                       "tabela de versão do KIV) e não foi alterado.%2")
                            .arg(nome, indicar),
                        TnTipoErroBanco::Conexao);
}

int VersaoAtual(TnDMConexao& AConexao, const QString& AModulo) {
  // Asked first because the query below names the version table. Sections start at 1, so 0 means
  // that all of them are due.
  if (BancoNovo(AConexao)) return 0;
  const QVariant v = Nutildb::PegarValorCampo(
      kTabelaVersao, QStringLiteral("VERSAO"),
      QStringLiteral("MODULO = ") + Nutil::ValorParaSQL(AModulo, TnFieldType::ftString, AConexao.Dialeto()), &AConexao);
  return Nutil::VarToIntDef(v, 0);
}

bool Atualizar(TnDMConexao& AConexao, const QStringList& AModulos) {
  QList<QPair<QString, QList<TnSecaoSchema>>> schemas;
  try {
    // All modules are read before the transaction, so a bad text in the last one stops the upgrade
    // with the database untouched.
    for (const QString& modulo : AModulos) schemas.append({modulo, LerSchemaModulo(modulo)});
  } catch (const Exception& e) {
    throw EnDatabaseError(QStringLiteral("Não foi possível atualizar o banco de dados: ") + e.Message(),
                          TnTipoErroBanco::Outro);
  }
  return Aplicar(AConexao, schemas);
}

namespace {
// The structure's own writer: its steps rebuild tables and move their rows, whatever the module's tables are.
const TnEscritor kAtualizacaoBanco({
    .Nome = QStringLiteral("atualizar-banco"),
    .Descricao = QStringLiteral("Criação e atualização da estrutura do banco (na abertura do programa)"),
    .Tabelas = {QStringLiteral("*")},
    .SemOutraMesa = QStringLiteral("a vez de converter o banco (TravarConversao) passa uma abertura de cada vez, antes "
                                   "de o programa escrever qualquer outra coisa"),
});
}  // namespace

bool Aplicar(TnDMConexao& AConexao, const QList<QPair<QString, QList<TnSecaoSchema>>>& ASchemas) {
  bool aplicou = false;
  QString etapa;
  QStringList modulos;
  try {
    kAtualizacaoBanco.EmTransacao([&] {
      // Before any version is looked at: two programs starting together could otherwise both find
      // no version table and both try to create it.
      TravarConversao(AConexao);
      if (BancoNovo(AConexao))
        AConexao.ExecuteDirect(QStringLiteral("CREATE TABLE ") + kTabelaVersao +
                               QStringLiteral(" (MODULO VARCHAR(40) NOT NULL PRIMARY KEY, VERSAO INTEGER NOT NULL)"));
      for (const auto& [modulo, secoes] : ASchemas) {
        modulos << modulo;
        const int atual = VersaoAtual(AConexao, modulo);
        const int conhecida = secoes.isEmpty() ? 0 : secoes.last().Versao;
        if (atual > conhecida)
          throw Exception(QStringLiteral("o banco está na versão %1 do módulo %2, mais nova que a deste programa (%3). "
                                         "Atualize o programa.")
                              .arg(atual)
                              .arg(modulo)
                              .arg(conhecida));
        for (const TnSecaoSchema& s : secoes) {
          // At version 2, with sections 1 to 4 known, 3 and 4 are run.
          if (s.Versao <= atual) continue;
          etapa = QStringLiteral("%1 versão %2: passo do programa").arg(modulo).arg(s.Versao);
          // The step sees the tables as the version before left them, with rows that the
          // statements below may move or drop.
          ExecutarPassos(AConexao, modulo, s.Versao);
          for (const QString& cmd : s.Comandos) {
            etapa = QStringLiteral("%1 versão %2: %3").arg(modulo).arg(s.Versao).arg(cmd.left(120));
            for (const QString& traduzido : AConexao.Dialeto().TraduzirDDL(cmd)) AConexao.ExecuteDirect(traduzido);
          }
          // Recorded section by section but in the same transaction: if version 4 fails, the
          // record of version 3 is undone along with its tables.
          Nutildb::Upsert(kTabelaVersao, {QStringLiteral("MODULO")},
                          {{QStringLiteral("MODULO"), modulo}, {QStringLiteral("VERSAO"), s.Versao}}, &AConexao);
          aplicou = true;
        }
      }
    }, &AConexao);
  } catch (const Exception& e) {
    QString msg = QStringLiteral("Não foi possível atualizar o banco de dados: ") + e.Message();
    // The log alone gets the last step begun; a failure before the first step leaves etapa empty
    // and is not logged here.
    if (!etapa.isEmpty()) Nutil::WriteLog(QStringLiteral("Nschema"), msg + QStringLiteral(" [") + etapa + ']');
    throw EnDatabaseError(msg, TnTipoErroBanco::Outro);
  }
  if (aplicou) Nutil::WriteLog(QStringLiteral("Nschema"), QStringLiteral("Banco atualizado: ") + modulos.join(','));
  return aplicou;
}

}  // namespace Nschema
