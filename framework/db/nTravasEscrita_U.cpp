#include "db/nTravasEscrita_U.h"

#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>

namespace {

// The rows of one table locked at one level, ascending: a row already held may be locked again (that cannot wait),
// a new one must come after the last.
struct TnPresas {
  QList<qint64> Ids;  // ascending, each once
  bool Contem(qint64 AId) const { return std::binary_search(Ids.cbegin(), Ids.cend(), AId); }
  qint64 Maior() const { return Ids.isEmpty() ? 0 : Ids.last(); }
  void Incluir(const QList<qint64>& AIds) {
    for (const qint64 id : AIds)
      if (!Contem(id)) Ids.insert(std::upper_bound(Ids.begin(), Ids.end(), id), id);
  }
};

// What each connection's open transaction has locked: the deepest level, and the rows locked by id at the levels
// whose order is by id (the heads, the rows under them), by table. Forgotten when the transaction ends.
struct TnTravas {
  TnNivelTrava Nivel = TnNivelTrava::Nenhum;
  QHash<QString, TnPresas> Presas;  // "<level>#<TABLE>"
  // a statement of the writer's own locked the rows of several tables at once, down to the last level (a batch's
  // copies with everything that hangs on them): what it changes afterwards it holds
  bool JuncaoFilhas = false;
};
QHash<const TnDMConexao*, TnTravas>& Travas() {
  static QHash<const TnDMConexao*, TnTravas> t;
  return t;
}
// The connections whose order is free for now, with their scopes' count.
QHash<const TnDMConexao*, int>& OrdemLivre() {
  static QHash<const TnDMConexao*, int> o;
  return o;
}

// ---- the registry ----
// The writers each connection runs now (a connection serves one thread at a time; the reading thread's writes
// nothing, but its statements are observed too).
QMutex& TravaAtivos() {
  static QMutex m;
  return m;
}
QHash<const TnDMConexao*, QList<const TnEscritor*>>& EscritoresAtivos() {
  static QHash<const TnDMConexao*, QList<const TnEscritor*>> a;
  return a;
}
using TnObservador = void (*)(TnDMConexao&, const QString&);
TnObservador gObservador = nullptr;

struct TnRegistro {
  QMap<QString, const TnEscritor*> Escritores;  // by name in lower case
  QList<QPair<QString, QString>> SemEncontro;   // tables no two writers meet on, with the reason
  QStringList Prefixos;                          // of the guarded tables, upper case
  QHash<QString, TnNivelTrava> Niveis;           // by table, from the writers' locks
};
TnRegistro& Registro() {
  static TnRegistro r;
  return r;
}
void RecalcularNiveis() {
  TnRegistro& r = Registro();
  r.Niveis.clear();
  for (const TnEscritor* e : std::as_const(r.Escritores))
    for (const TnTravaEscritor& t : e->Declaracao().Travas)
      // a table whose rows are heads of others of it (the catalogue's templates of their copies): a row it changes
      // counts at the deeper level, that of the rows it holds most
      if (t.Nivel != TnNivelTrava::Nenhum && t.Nivel > r.Niveis.value(t.Tabela, TnNivelTrava::Nenhum))
        r.Niveis.insert(t.Tabela, t.Nivel);
}

// ---- the check of a test process ----
std::function<void(const QString&)>& FalhaVerificacao() {
  static std::function<void(const QString&)> f;
  return f;
}
QMutex& TravaVerificacao() {
  static QMutex m;
  return m;
}
QSet<QString>& FalhasDitas() {
  static QSet<QString> f;
  return f;
}
// "<writer>|<table>" of every write seen, the innermost writer's (KIV_ESCRITAS_USO in the tests).
QSet<QString>& Usos() {
  static QSet<QString> u;
  return u;
}
QHash<const TnDMConexao*, int>& EscritaLivre() {
  static QHash<const TnDMConexao*, int> l;
  return l;
}
// Hands a fault found to the test once (AChave: what makes it the same fault).
void Falhar(const QString& AChave, const QString& ATexto) {
  std::function<void(const QString&)> falha;
  {
    QMutexLocker trava(&TravaVerificacao());
    if (!FalhaVerificacao() || FalhasDitas().contains(AChave)) return;
    FalhasDitas().insert(AChave);
    falha = FalhaVerificacao();
  }
  falha(ATexto);
}
bool Verificando() {
  QMutexLocker trava(&TravaVerificacao());
  return bool(FalhaVerificacao());
}

bool LivreDeVerificacao(const TnDMConexao& ACon) {
  QMutexLocker trava(&TravaVerificacao());
  return EscritaLivre().value(&ACon) > 0;
}

QString NomesEscritores(const TnDMConexao& ACon) {
  QStringList r;
  for (const TnEscritor* e : Nescritores::Ativos(ACon)) r << e->Nome();
  return r.join(QStringLiteral(" > "));
}

const char* NomeNivel(TnNivelTrava ANivel) {
  switch (ANivel) {
    case TnNivelTrava::Cabeca: return "registro principal (configuração)";
    case TnNivelTrava::Registros: return "registros (ocorrências)";
    case TnNivelTrava::Filhas: return "linhas dos registros";
    case TnNivelTrava::Nenhum: break;
  }
  return "nenhum";
}

QString ListaIn(const QString& AColuna, const QList<qint64>& AIds) {
  QStringList v;
  v.reserve(AIds.size());
  for (const qint64 id : AIds) v << QString::number(id);
  return AColuna + QStringLiteral(" in (") + v.join(u',') + u')';
}

[[noreturn]] void RecusarOrdem(const QString& ATexto) {
  const QString msg = QStringLiteral("Ordem de reserva de registros invertida: %1 na mesma transação. Nada foi gravado.")
                          .arg(ATexto);
  Falhar(msg, msg);
  throw Exception(msg);
}

// A lock of the connection's transaction at ANivel: of rows of ATabela (the table may be empty where the caller's
// own statement names it), AIds those it asks for when known. Raises when it comes out of order; records the level
// and, unless AGuardarDepois (the caller records those it got, Guardar), the rows.
void Avancar(TnDMConexao& ACon, TnNivelTrava ANivel, const QString& ATabela, const QList<qint64>& AIds,
             bool AGuardarDepois = false) {
  const QString tabela = ATabela.toUpper();
  if (!tabela.isEmpty() && Nescritores::Guardada(tabela) && Verificando() && !LivreDeVerificacao(ACon)) {
    bool declarada = false;
    const QList<const TnEscritor*> escritores = Nescritores::Ativos(ACon);
    for (const TnEscritor* e : escritores) declarada = declarada || e->Trava(ANivel, tabela);
    if (!declarada)
      Falhar(QStringLiteral("trava|%1|%2|%3").arg(NomesEscritores(ACon), tabela).arg(int(ANivel)),
             escritores.isEmpty()
                 ? QStringLiteral("%1 travada (%2) fora de um escritor registrado").arg(tabela, QString::fromUtf8(NomeNivel(ANivel)))
                 : QStringLiteral("o escritor %1 trava %2 (%3), o que a sua entrada no registro não diz")
                       .arg(NomesEscritores(ACon), tabela, QString::fromUtf8(NomeNivel(ANivel))));
  }
  TnTravas& t = Travas()[&ACon];
  const bool livre = OrdemLivre().contains(&ACon);
  const bool porId = ANivel == TnNivelTrava::Cabeca || ANivel == TnNivelTrava::Registros;
  const QString chave = QString::number(int(ANivel)) + u'#' + tabela;
  TnPresas* presas = porId && !tabela.isEmpty() ? &t.Presas[chave] : nullptr;
  const bool jaPresas = presas && !AIds.isEmpty() &&
                        std::all_of(AIds.begin(), AIds.end(), [&](qint64 AId) { return presas->Contem(AId); });
  if (!livre && ANivel < t.Nivel && !jaPresas)
    RecusarOrdem(QStringLiteral("%1 pedido depois de %2")
                     .arg(QString::fromUtf8(NomeNivel(ANivel)), QString::fromUtf8(NomeNivel(t.Nivel))));
  if (!livre && presas && !presas->Ids.isEmpty())
    for (const qint64 id : AIds)
      if (!presas->Contem(id) && id < presas->Maior())
        RecusarOrdem(QStringLiteral("%1 %2 pedido depois de %1 %3").arg(tabela).arg(id).arg(presas->Maior()));
  if (t.Nivel == TnNivelTrava::Nenhum) {
    const TnDMConexao* con = &ACon;
    ACon.AoTerminarTransacao([con] { Travas().remove(con); });
  }
  t.Nivel = std::max(t.Nivel, ANivel);
  if (ANivel == TnNivelTrava::Filhas && tabela.isEmpty()) t.JuncaoFilhas = true;
  if (presas && !AGuardarDepois) presas->Incluir(AIds);
}

// The rows a lock of ANivel got (those there, meeting its condition), for the order of the next ones.
void Guardar(TnDMConexao& ACon, TnNivelTrava ANivel, const QString& ATabela, const QList<qint64>& AIds) {
  if (ANivel != TnNivelTrava::Cabeca && ANivel != TnNivelTrava::Registros) return;
  Travas()[&ACon].Presas[QString::number(int(ANivel)) + u'#' + ATabela.toUpper()].Incluir(AIds);
}

// ---- what a statement writes ----
QString SemTextos(const QString& ASql) {
  static const QRegularExpression textos(QStringLiteral("'(?:[^']|'')*'"));
  return QString(ASql).replace(textos, QStringLiteral("''"));
}

QList<qint64> IdsDaCondicao(const QString& AResto) {
  static const QRegularExpression onde(QStringLiteral("\\bwhere\\b(.*)$"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression ou(QStringLiteral("\\bor\\b"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression id(
      QStringLiteral("^\\s*\\(?\\s*(?:\\w+\\.)?ID\\s*(?:=\\s*(\\d+)\\b|in\\s*\\(\\s*([\\d\\s,]+)\\))"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = onde.match(AResto);
  if (!m.hasMatch()) return {};
  const QString condicao = m.captured(1);
  if (condicao.contains(ou)) return {};
  const QRegularExpressionMatch i = id.match(condicao);
  if (!i.hasMatch()) return {};
  QList<qint64> r;
  const QString lista = i.captured(1).isEmpty() ? i.captured(2) : i.captured(1);
  for (const QString& v : lista.split(u',', Qt::SkipEmptyParts)) r << v.trimmed().toLongLong();
  std::sort(r.begin(), r.end());
  r.erase(std::unique(r.begin(), r.end()), r.end());
  return r;
}

}  // namespace

// ---- TnTravasEscrita -------------------------------------------------------------------------------------------------

TnTravasEscrita::TnTravasEscrita(TnDMConexao* AConexao) : FCon(AConexao ? *AConexao : nDMConexao()) {
  if (!FCon.InTransaction())
    throw Exception(QStringLiteral("Registros só podem ser reservados para escrita dentro de uma transação."));
}

TnNivelTrava TnTravasEscrita::NivelAtual(const TnDMConexao& AConexao) {
  return Travas().value(&AConexao).Nivel;
}

void TnTravasEscrita::TravadosPorEscrita(TnDMConexao& AConexao, TnNivelTrava ANivel, const QString& ATabela,
                                         const QList<qint64>& AIds) {
  if (!AConexao.InTransaction()) return;
  // rows the transaction holds already, at any level (a template is the head of its copies in the same table):
  // that cannot wait; and a statement that names no ids, on a table whose rows the transaction holds, changes those
  // it holds (a batch's copies, chosen by a join or a list of its own)
  if (const auto t = Travas().constFind(&AConexao); t != Travas().cend()) {
    if (t->JuncaoFilhas) return;
    bool presa = false;
    for (const TnNivelTrava n : {TnNivelTrava::Cabeca, TnNivelTrava::Registros}) {
      const auto p = t->Presas.constFind(QString::number(int(n)) + u'#' + ATabela.toUpper());
      if (p == t->Presas.cend()) continue;
      presa = true;
      if (!AIds.isEmpty() && std::all_of(AIds.cbegin(), AIds.cend(), [&](qint64 AId) { return p->Contem(AId); }))
        return;
    }
    if (presa && AIds.isEmpty()) return;
  }
  Avancar(AConexao, ANivel, ATabela, AIds);
}

QString TnTravasEscrita::Clausula(TnNivelTrava ANivel, const QString& ATabela, const QString& AOrdem) {
  Avancar(FCon, ANivel, ATabela, {});
  return QStringLiteral(" order by ") + AOrdem + FCon.Dialeto().ClausulaTravarRegistros();
}

std::unique_ptr<TnClientDataSet> TnTravasEscrita::TravarCabeca(const QString& ATabela, const QString& AColunaChave,
                                                               qint64 AChave, const QString& AColunas,
                                                               const QString& AMsgAusente) {
  Avancar(FCon, TnNivelTrava::Cabeca, ATabela, {AChave}, true);
  const QString sql = QStringLiteral("select ") + AColunas + QStringLiteral(" from ") + ATabela +
                      QStringLiteral(" where ") + AColunaChave + QStringLiteral(" = ") + QString::number(AChave) +
                      FCon.Dialeto().ClausulaTravarRegistros();
  std::unique_ptr<TnClientDataSet> r = Nutildb::ExecutarSQL(sql, {}, &FCon);
  if (r->IsEmpty()) throw Exception(AMsgAusente);
  Guardar(FCon, TnNivelTrava::Cabeca, ATabela, {AChave});
  r->First();
  return r;
}

QList<qint64> TnTravasEscrita::TravarCabecas(const QString& ATabela, const QString& AColunaChave,
                                             const QList<qint64>& AChaves) {
  return TravarLista(TnNivelTrava::Cabeca, ATabela, AColunaChave, AChaves, {});
}

QList<qint64> TnTravasEscrita::TravarRegistros(const QString& ATabela, const QString& AColunaId,
                                               const QList<qint64>& AIds, const QString& ACondicao) {
  return TravarLista(TnNivelTrava::Registros, ATabela, AColunaId, AIds, ACondicao);
}

QList<qint64> TnTravasEscrita::TravarOnde(TnNivelTrava ANivel, const QString& ATabela, const QString& AColunaId,
                                          const QString& ACondicao) {
  const QString sql = QStringLiteral("select ") + AColunaId + QStringLiteral(" from ") + ATabela +
                      QStringLiteral(" where ") + ACondicao + Clausula(ANivel, ATabela, AColunaId);
  QList<qint64> r;
  const std::unique_ptr<TnClientDataSet> ds = Nutildb::ExecutarSQL(sql, {}, &FCon);
  for (ds->First(); !ds->Eof(); ds->Next()) r << ds->Fields(0).AsLargeInt();
  // the rows it holds now count for the order of the next locks
  Guardar(FCon, ANivel, ATabela, r);
  return r;
}

QList<qint64> TnTravasEscrita::TravarLista(TnNivelTrava ANivel, const QString& ATabela, const QString& AColuna,
                                           QList<qint64> AIds, const QString& ACondicao) {
  std::sort(AIds.begin(), AIds.end());
  AIds.erase(std::unique(AIds.begin(), AIds.end()), AIds.end());
  Avancar(FCon, ANivel, ATabela, AIds, true);
  const QString clausula = QStringLiteral(" order by ") + AColuna + FCon.Dialeto().ClausulaTravarRegistros();
  QList<qint64> r;
  r.reserve(AIds.size());
  for (qsizetype i = 0; i < AIds.size(); i += ChavesPorComando) {
    QString sql = QStringLiteral("select ") + AColuna + QStringLiteral(" from ") + ATabela + QStringLiteral(" where ") +
                  ListaIn(AColuna, AIds.mid(i, ChavesPorComando));
    if (!ACondicao.trimmed().isEmpty()) sql += QStringLiteral(" and (") + ACondicao + u')';
    const std::unique_ptr<TnClientDataSet> ds = Nutildb::ExecutarSQL(sql + clausula, {}, &FCon);
    for (ds->First(); !ds->Eof(); ds->Next()) r << ds->Fields(0).AsLargeInt();
  }
  Guardar(FCon, ANivel, ATabela, r);
  return r;
}

TnTravasEscrita::TnOrdemLivreEscopo::TnOrdemLivreEscopo(TnDMConexao& AConexao) : FCon(AConexao) { ++OrdemLivre()[&FCon]; }

TnTravasEscrita::TnOrdemLivreEscopo::~TnOrdemLivreEscopo() {
  if (--OrdemLivre()[&FCon] <= 0) OrdemLivre().remove(&FCon);
}

// ---- the registry ----------------------------------------------------------------------------------------------------

TnEscritor::TnEscritor(TnDeclaracaoEscritor ADeclaracao) : FDeclaracao(std::move(ADeclaracao)) {
  for (QString& t : FDeclaracao.Tabelas) t = t.toUpper();
  FDeclaracao.Tabelas.removeDuplicates();
  for (TnTravaEscritor& t : FDeclaracao.Travas) t.Tabela = t.Tabela.toUpper();
  Registro().Escritores.insert(FDeclaracao.Nome.toLower(), this);
  RecalcularNiveis();
}

TnEscritor::~TnEscritor() {
  if (Registro().Escritores.value(FDeclaracao.Nome.toLower()) == this) Registro().Escritores.remove(FDeclaracao.Nome.toLower());
  RecalcularNiveis();
}

bool TnEscritor::Escreve(const QString& ATabela) const {
  return FDeclaracao.Tabelas.contains(ATabela, Qt::CaseInsensitive) || FDeclaracao.Tabelas.contains(QStringLiteral("*"));
}

bool TnEscritor::Trava(TnNivelTrava ANivel, const QString& ATabela) const {
  // the structure's writer: whatever its steps touch
  if (FDeclaracao.Tabelas.contains(QStringLiteral("*"))) return true;
  return std::any_of(FDeclaracao.Travas.cbegin(), FDeclaracao.Travas.cend(), [&](const TnTravaEscritor& t) {
    return t.Nivel == ANivel && t.Tabela.compare(ATabela, Qt::CaseInsensitive) == 0;
  });
}

TnEscritorEscopo::TnEscritorEscopo(const TnEscritor& AEscritor, TnDMConexao* AConexao)
    : FCon(AConexao ? *AConexao : nDMConexao()) {
  QMutexLocker trava(&TravaAtivos());
  EscritoresAtivos()[&FCon] << &AEscritor;
}

TnEscritorEscopo::~TnEscritorEscopo() {
  QMutexLocker trava(&TravaAtivos());
  auto it = EscritoresAtivos().find(&FCon);
  if (it == EscritoresAtivos().end()) return;
  it->removeLast();
  if (it->isEmpty()) EscritoresAtivos().erase(it);
}

namespace Nescritores {

QList<const TnEscritor*> Ativos(const TnDMConexao& AConexao) {
  QMutexLocker trava(&TravaAtivos());
  return EscritoresAtivos().value(&AConexao);
}

void ObservarComando(TnDMConexao& AConexao, const QString& ASql) {
  if (gObservador) gObservador(AConexao, ASql);
}

QList<const TnEscritor*> Todos() { return Registro().Escritores.values(); }

const TnEscritor* PorNome(const QString& ANome) { return Registro().Escritores.value(ANome.toLower(), nullptr); }

const TnEscritor* DoCadastro(const QString& AClasse) {
  for (const TnEscritor* e : std::as_const(Registro().Escritores))
    if (e->Declaracao().Cadastros.contains(AClasse, Qt::CaseInsensitive)) return e;
  return nullptr;
}

void TabelaSemEncontro(const QString& ATabela, const QString& AMotivo) {
  Registro().SemEncontro << qMakePair(ATabela.toUpper(), AMotivo);
}

QList<QPair<QString, QString>> TabelasSemEncontro() { return Registro().SemEncontro; }

TnEncontro Encontro(const TnEscritor& AUm, const TnEscritor& AOutro) {
  TnEncontro r;
  const auto semEncontro = [](const QString& ATabela) {
    return std::any_of(Registro().SemEncontro.cbegin(), Registro().SemEncontro.cend(),
                       [&](const QPair<QString, QString>& p) { return p.first == ATabela; });
  };
  for (const QString& t : AUm.Declaracao().Tabelas)
    if (AOutro.Escreve(t) && !r.Tabelas.contains(t) && !semEncontro(t)) r.Tabelas << t;
  for (const TnTravaEscritor& t : AUm.Declaracao().Travas)
    if (AOutro.Trava(t.Nivel, t.Tabela)) r.Travas << t;
  return r;
}

QString TextoDaEntrada(const TnEscritor& AEscritor) {
  QStringList travas, tabelas;
  for (const TnTravaEscritor& t : AEscritor.Declaracao().Travas)
    travas << (t.Nivel == TnNivelTrava::Nenhum ? QStringLiteral("the turn to number `%1`").arg(t.Tabela)
                                               : QStringLiteral("%1 `%2`").arg(int(t.Nivel)).arg(t.Tabela));
  for (const QString& t : AEscritor.Declaracao().Tabelas) tabelas << u'`' + t + u'`';
  return (travas.isEmpty() ? QStringLiteral("locks nothing") : QStringLiteral("locks ") + travas.join(QStringLiteral(", "))) +
         QStringLiteral("; writes ") + tabelas.join(QStringLiteral(", "));
}

void GuardarTabelas(const QString& APrefixo) {
  if (!Registro().Prefixos.contains(APrefixo.toUpper())) Registro().Prefixos << APrefixo.toUpper();
}

bool Guardada(const QString& ATabela) {
  for (const QString& p : std::as_const(Registro().Prefixos))
    if (ATabela.startsWith(p, Qt::CaseInsensitive)) return true;
  return false;
}

TnNivelTrava NivelDaTabela(const QString& ATabela) {
  return Registro().Niveis.value(ATabela.toUpper(), TnNivelTrava::Nenhum);
}

QList<TnEscritaComando> EscritasDoComando(const QString& ASql) {
  static const QRegularExpression escrita(
      QStringLiteral("\\b(?:(insert)\\s+(?:or\\s+\\w+\\s+)?into|(delete)\\s+from|(update))\\s+(?:main\\.)?\"?(\\w+)\"?"
                     "(?:\\s+(?:as\\s+)?(?!(?:set|where|values|select|default|on)\\b)\\w+)?(\\s+set\\b)?"),
      QRegularExpression::CaseInsensitiveOption);
  QList<TnEscritaComando> r;
  const QString sql = SemTextos(ASql);
  for (auto it = escrita.globalMatch(sql); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    TnEscritaComando e;
    e.Tabela = m.captured(4).toUpper();
    if (!m.captured(1).isEmpty()) {
      e.Tipo = TnEscritaComando::TnTipo::Insercao;
    } else if (!m.captured(2).isEmpty()) {
      e.Tipo = TnEscritaComando::TnTipo::Exclusao;
    } else {
      // "for update", "do update set": no table changed there
      if (m.captured(5).isEmpty() || e.Tabela == QStringLiteral("SET")) continue;
      e.Tipo = TnEscritaComando::TnTipo::Alteracao;
    }
    if (e.Tipo != TnEscritaComando::TnTipo::Insercao) {
      // the statement's own condition: up to the next statement of a batch
      const qsizetype fim = sql.indexOf(u';', m.capturedEnd());
      e.Ids = IdsDaCondicao(sql.mid(m.capturedEnd(), fim < 0 ? -1 : fim - m.capturedEnd()));
    }
    r << e;
  }
  return r;
}

namespace {

// The statement's writes, read once per text (a prepared statement runs again and again).
QList<TnEscritaComando> EscritasLembradas(const QString& ASql) {
  static QHash<QString, QList<TnEscritaComando>> lembradas;
  QMutexLocker trava(&TravaVerificacao());
  if (const auto it = lembradas.constFind(ASql); it != lembradas.cend()) return it.value();
  if (lembradas.size() > 20000) lembradas.clear();
  const QList<TnEscritaComando> r = EscritasDoComando(ASql);
  lembradas.insert(ASql, r);
  return r;
}

void Observar(TnDMConexao& ACon, const QString& ASql) {
  // a read goes at once
  qsizetype i = 0;
  while (i < ASql.size() && ASql.at(i).isSpace()) ++i;
  if (i >= ASql.size()) return;
  const QChar c = ASql.at(i).toUpper();
  if (c != u'I' && c != u'U' && c != u'D' && c != u'W' && c != u'R') return;
  const QList<TnEscritaComando> escritas = EscritasLembradas(ASql);
  if (escritas.isEmpty() || LivreDeVerificacao(ACon)) return;
  const QString exemplo = Nutildb::SQLParaLog(ASql).left(300);
  for (const TnEscritaComando& e : escritas) {
    if (!Guardada(e.Tabela)) continue;
    const QString escritores = NomesEscritores(ACon);
    const QList<const TnEscritor*> ativos = Ativos(ACon);
    if (ativos.isEmpty()) {
      Falhar(QStringLiteral("fora|") + e.Tabela + u'|' + exemplo.left(60),
             QStringLiteral("%1 escrita fora de um escritor registrado: %2").arg(e.Tabela, exemplo));
      continue;
    }
    if (!ACon.InTransaction())
      Falhar(QStringLiteral("semtransacao|") + escritores + u'|' + e.Tabela,
             QStringLiteral("o escritor %1 escreve %2 fora de uma transação: %3").arg(escritores, e.Tabela, exemplo));
    {
      QMutexLocker trava(&TravaVerificacao());
      Usos().insert(ativos.last()->Nome() + u'|' + e.Tabela);
    }
    bool declarada = false;
    for (const TnEscritor* w : ativos) declarada = declarada || w->Escreve(e.Tabela);
    if (!declarada)
      Falhar(QStringLiteral("tabela|") + escritores + u'|' + e.Tabela,
             QStringLiteral("o escritor %1 escreve %2, o que a sua entrada no registro não diz: %3")
                 .arg(escritores, e.Tabela, exemplo));
    // a row changed is a row locked, at its table's level
    const TnNivelTrava nivel = NivelDaTabela(e.Tabela);
    if (e.Tipo != TnEscritaComando::TnTipo::Insercao && nivel != TnNivelTrava::Nenhum)
      TnTravasEscrita::TravadosPorEscrita(ACon, nivel, e.Tabela, e.Ids);
  }
}

}  // namespace

void VerificarEscritas(std::function<void(const QString& AFalha)> AFalha) {
  {
    QMutexLocker trava(&TravaVerificacao());
    FalhaVerificacao() = std::move(AFalha);
    FalhasDitas().clear();
  }
  gObservador = FalhaVerificacao() ? &Observar : nullptr;
}

QStringList UsosObservados() {
  QMutexLocker trava(&TravaVerificacao());
  QStringList r(Usos().cbegin(), Usos().cend());
  r.sort();
  return r;
}

TnEscritaLivreEscopo::TnEscritaLivreEscopo(TnDMConexao* AConexao) : FCon(AConexao ? *AConexao : nDMConexao()) {
  QMutexLocker trava(&TravaVerificacao());
  ++EscritaLivre()[&FCon];
}

TnEscritaLivreEscopo::~TnEscritaLivreEscopo() {
  QMutexLocker trava(&TravaVerificacao());
  if (--EscritaLivre()[&FCon] <= 0) EscritaLivre().remove(&FCon);
}

}  // namespace Nescritores
