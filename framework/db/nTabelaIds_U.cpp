/*
 * Keeps a list of ids in a temporary table, filled by prepared statements that take a whole batch
 * as one JSON parameter, and reads ids back from a SELECT. Criar comes first, then the fills, then
 * Chavear; FChaveada tells Chavear whether the key was already made. The prepared statements are
 * built at the first fill that needs them, survive Esvaziar and are discarded by Criar.
 * IdsOrdenados and Selecionar are static and need no table.
 */
#include "db/nTabelaIds_U.h"

#include "core/nException_U.h"
#include "db/nComandoPreparado_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>

namespace {

void ExigirIdentificador(const QString& ANome) {
  // Names and types are joined into the SQL text, where they cannot be bound as parameters. A type
  // with a length, such as VARCHAR(40), is refused as well.
  static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!ident.match(ANome).hasMatch()) throw Exception(QStringLiteral("Nome de tabela ou coluna inválido: %1").arg(ANome));
}

// How many runs of consecutive ids AIds holds.
size_t Faixas(std::span<const qint64> AIds) {
  // The first id starts a run, and so does each id that is not its predecessor plus one: 1,2,3,7,8
  // gives 2, an empty list 0.
  size_t r = 0;
  for (size_t i = 0; i < AIds.size(); ++i)
    if (i == 0 || AIds[i] != AIds[i - 1] + 1) ++r;
  return r;
}

// The ids as one JSON text, flat ("[1,2,3]") or as runs ("[[1,3]]"): the digits written straight into one buffer, a
// text per id would cost more than the statement.
QString Json(std::span<const qint64> AIds, bool AEmFaixas, size_t AFaixas) {
  // Room for the worst case, as the writes below are not checked. A qint64 takes up to 20
  // characters, so an id with its comma takes 21 and a pair 44: two numbers, two brackets and two
  // commas. AFaixas must be the count for these same ids, or the buffer overruns.
  QByteArray texto(qsizetype(AEmFaixas ? AFaixas * 44 : AIds.size() * 21) + 2, Qt::Uninitialized);
  char* p = texto.data();
  const auto numero = [&p](qint64 AId) { p = std::to_chars(p, p + 20, AId).ptr; };
  *p++ = '[';
  for (size_t i = 0; i < AIds.size();) {
    if (i > 0) *p++ = ',';
    if (!AEmFaixas) {
      numero(AIds[i++]);
      continue;
    }
    // 5,6,7,9 becomes [[5,7],[9,9]]: an id on its own is a run from itself to itself.
    size_t j = i;
    while (j + 1 < AIds.size() && AIds[j + 1] == AIds[j] + 1) ++j;
    *p++ = '[';
    numero(AIds[i]);
    *p++ = ',';
    numero(AIds[j]);
    *p++ = ']';
    i = j + 1;
  }
  *p++ = ']';
  texto.truncate(p - texto.constData());
  return QString::fromLatin1(texto);
}

}  // namespace

TnTabelaIds::TnTabelaIds(const QString& ANome, const QList<TnColuna>& AColunas, TnChave AChave, TnDMConexao* ACon)
    : FCon(ACon ? *ACon : nDMConexao()), FNome(ANome), FColunas(AColunas), FChave(AChave) {
  ExigirIdentificador(ANome);
  for (const TnColuna& c : AColunas) {
    ExigirIdentificador(c.Nome);
    ExigirIdentificador(c.Tipo);
  }
}

// Defined here, where TnComandoPreparado is a complete type; the header only declares it, and
// unique_ptr needs the whole type to delete it.
TnTabelaIds::~TnTabelaIds() = default;

QString TnTabelaIds::Ids() const { return QStringLiteral("select ID from ") + FNome; }

void TnTabelaIds::Criar(bool AChaveJa) {
  FIncluirIds.reset();
  FIncluirFaixas.reset();
  FIncluirLinhas.reset();
  const TnDialeto& dialeto = FCon.Dialeto();
  QStringList colunas{FChave == TnChave::Unica ? dialeto.ColunaIdTabelaIds() : QStringLiteral("ID BIGINT NOT NULL")};
  for (const TnColuna& c : FColunas) colunas << c.Nome + u' ' + c.Tipo;
  FCon.ExecuteDirect(QStringLiteral("DROP TABLE IF EXISTS ") + FNome);
  FCon.ExecuteDirect(QStringLiteral("CREATE TEMPORARY TABLE ") + FNome + QStringLiteral(" (") +
                     colunas.join(QStringLiteral(", ")) + u')');
  FChaveada = AChaveJa;
  if (AChaveJa && FChave == TnChave::Unica)
    for (const QString& c : dialeto.ComandosChavearTabelaIds(FNome)) FCon.ExecuteDirect(c);
}

void TnTabelaIds::Esvaziar() { FCon.ExecuteDirect(QStringLiteral("DELETE FROM ") + FNome); }

void TnTabelaIds::Incluir(std::span<const qint64> AIds, const std::function<void()>& AAposLote, qsizetype ATamanhoLote) {
  const TnDialeto& dialeto = FCon.Dialeto();
  const QString faixas = dialeto.SelectFaixasIdsJson();
  // At least 1, since a step of 0 would never end the loop.
  const size_t tamanho = size_t(std::max<qsizetype>(1, ATamanhoLote));
  for (size_t i = 0; i < AIds.size(); i += tamanho) {
    const std::span<const qint64> lote = AIds.subspan(i, std::min(tamanho, AIds.size() - i));
    // runs where they hold more than two ids on average: the shorter text then
    const size_t n = faixas.isEmpty() ? 0 : Faixas(lote);
    // Ten ids in 5 runs go as pairs (10 <= 10), in 6 runs as a flat list.
    const bool emFaixas = !faixas.isEmpty() && 2 * n <= lote.size();
    std::unique_ptr<TnComandoPreparado>& comando = emFaixas ? FIncluirFaixas : FIncluirIds;
    if (!comando)
      comando = std::make_unique<TnComandoPreparado>(QStringLiteral("INSERT INTO ") + FNome +
                                                         QStringLiteral(" (ID) SELECT C0 FROM (") +
                                                         (emFaixas ? faixas : dialeto.SelectIdsJson()) +
                                                         QStringLiteral(") IDS"),
                                                     &FCon);
    comando->Definir(0, Json(lote, emFaixas, n));
    comando->Executar();
    // If this raises, the batches already run stay in the table unless the caller's transaction is
    // rolled back.
    if (AAposLote) AAposLote();
  }
}

void TnTabelaIds::IncluirLinhas(const QString& AJson) {
  if (!FIncluirLinhas) {
    QStringList colunas{QStringLiteral("ID")}, tipos{QStringLiteral("BIGINT")};
    for (const TnColuna& c : FColunas) {
      colunas << c.Nome;
      tipos << c.Tipo;
    }
    FIncluirLinhas = std::make_unique<TnComandoPreparado>(QStringLiteral("INSERT INTO ") + FNome + QStringLiteral(" (") +
                                                              colunas.join(QStringLiteral(", ")) +
                                                              QStringLiteral(") ") +
                                                              FCon.Dialeto().SelectLinhasJson(tipos),
                                                          &FCon);
  }
  FIncluirLinhas->Definir(0, AJson);
  FIncluirLinhas->Executar();
}

void TnTabelaIds::IncluirConsulta(const QString& ASelect) {
  TnComandoPreparado(QStringLiteral("INSERT INTO ") + FNome + QStringLiteral(" (ID) ") + ASelect, &FCon).Executar();
}

void TnTabelaIds::Chavear() {
  const TnDialeto& dialeto = FCon.Dialeto();
  QStringList comandos;
  // FChaveada keeps a second call from making the key again; the figures are still refreshed.
  if (FChave == TnChave::Unica && !FChaveada) comandos << dialeto.ComandosChavearTabelaIds(FNome);
  FChaveada = true;
  comandos << dialeto.ComandosAtualizarEstatisticas({{FNome}});
  if (comandos.isEmpty()) return;
  const auto executar = [&] {
    for (const QString& c : std::as_const(comandos)) FCon.ExecuteDirect(c);
  };
  // the figures' settings hold for a transaction
  if (FCon.InTransaction()) executar();
  else FCon.EmTransacao(executar);
}

QList<qint64> TnTabelaIds::IdsOrdenados(const QList<qint64>& AIds) {
  // Looks for a neighbour not smaller than the next. 3,5,5 has one and becomes 3,5; with none, the
  // list is returned as it is, sharing its data.
  if (std::adjacent_find(AIds.cbegin(), AIds.cend(), std::greater_equal<>()) == AIds.cend()) return AIds;
  QList<qint64> r = AIds;
  std::sort(r.begin(), r.end());
  r.erase(std::unique(r.begin(), r.end()), r.end());
  return r;
}

QList<qint64> TnTabelaIds::Selecionar(const QString& ASelect, const std::function<void()>& AAcompanhar,
                                      TnDMConexao* ACon) {
  TnDMConexao& con = ACon ? *ACon : nDMConexao();
  QList<qint64> r;
  // An empty text means that the dialect reads row by row, below; AAcompanhar is called only
  // there.
  if (const QString emTexto = con.Dialeto().SelectIdsEmTexto(ASelect); !emTexto.isEmpty()) {
    TnComandoPreparado q(emTexto, &con);
    if (q.Proxima() && !q.Nulo(0)) {
      const QByteArray texto = q.Texto(0).toLatin1();
      r.reserve(texto.count(',') + 1);
      // from_chars stops at the comma and ++p steps over it. The text must have no blanks: each
      // would add an id 0.
      for (const char *p = texto.constData(), *fim = p + texto.size(); p < fim; ++p) {
        qint64 id = 0;
        p = std::from_chars(p, fim, id).ptr;
        r << id;
      }
    }
    return r;
  }
  TnComandoPreparado q(ASelect, &con);
  while (q.Proxima()) {
    r << q.Inteiro(0);
    if (AAcompanhar && r.size() % 8192 == 0) AAcompanhar();
  }
  return r;
}
