#include "db/Nutildb_U.h"

#include "db/nTravasEscrita_U.h"

#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "db/nTravasEscrita_U.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QWaitCondition>
#include <atomic>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using Nutiltexto::Latin1;

namespace {

TnDMConexao& Con(TnDMConexao* AConexao) { return AConexao ? *AConexao : nDMConexao(); }

// Names pasted into a statement of the dialect's own: plain identifiers only.
void ExigirIdentificadores(const QStringList& ANomes) {
  static const QRegularExpression valido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  for (const QString& nome : ANomes)
    if (!valido.match(nome).hasMatch()) throw Exception(QStringLiteral("Nome de tabela ou coluna inválido: %1").arg(nome));
}

// Index of the character closing the bracket opened at APos (skipping quoted text); -1 when unbalanced.
int Fechamento(const QString& AText, int APos, QChar AAbre, QChar AFecha) {
  int nivel = 0;
  for (int i = APos; i < AText.size(); ++i) {
    const QChar c = AText[i];
    if (c == '\'' || c == '"') {
      const int fim = AText.indexOf(c, i + 1);
      if (fim < 0) return -1;
      i = fim;
      continue;
    }
    if (c == AAbre) ++nivel;
    else if (c == AFecha && --nivel == 0) return i;
  }
  return -1;
}

// Arguments at the top level of a parenthesised list, split on commas outside quotes and brackets.
QStringList Argumentos(const QString& AText) {
  QStringList r;
  int nivel = 0, inicio = 0;
  for (int i = 0; i < AText.size(); ++i) {
    const QChar c = AText[i];
    if (c == '\'' || c == '"') {
      const int fim = AText.indexOf(c, i + 1);
      if (fim < 0) break;
      i = fim;
    } else if (c == '(' || c == '{') {
      ++nivel;
    } else if (c == ')' || c == '}') {
      --nivel;
    } else if (c == ',' && nivel == 0) {
      r << AText.mid(inicio, i - inicio).trimmed();
      inicio = i + 1;
    }
  }
  const QString ultimo = AText.mid(inicio).trimmed();
  if (!ultimo.isEmpty() || !r.isEmpty()) r << ultimo;
  return r;
}

QString Traduzir(const QString& ASql, const TnDialeto& ADialeto) {
  if (!ASql.contains('{')) return ASql;
  QString r;
  r.reserve(ASql.size() + 32);
  for (int i = 0; i < ASql.size(); ++i) {
    const QChar c = ASql[i];
    if (c == '\'') {  // literals pass untouched, braces inside them included
      int fim = i + 1;
      while (true) {
        fim = ASql.indexOf('\'', fim);
        if (fim < 0 || fim + 1 >= ASql.size() || ASql[fim + 1] != '\'') break;
        fim += 2;
      }
      if (fim < 0) fim = ASql.size() - 1;
      r += QStringView(ASql).mid(i, fim - i + 1);
      i = fim;
      continue;
    }
    // Comments pass untouched too: a quote or a brace in them is no SQL.
    if (c == '-' && i + 1 < ASql.size() && ASql[i + 1] == '-') {
      int fim = ASql.indexOf('\n', i);
      if (fim < 0) fim = ASql.size() - 1;
      r += QStringView(ASql).mid(i, fim - i + 1);
      i = fim;
      continue;
    }
    if (c == '/' && i + 1 < ASql.size() && ASql[i + 1] == '*') {
      int fim = ASql.indexOf(QStringLiteral("*/"), i + 2);
      fim = fim < 0 ? ASql.size() - 1 : fim + 1;
      r += QStringView(ASql).mid(i, fim - i + 1);
      i = fim;
      continue;
    }
    if (c != '{') {
      r += c;
      continue;
    }
    const int fim = Fechamento(ASql, i, '{', '}');
    if (fim < 0) throw Exception(QStringLiteral("Comando SQL com chave não fechada: %1").arg(ASql.left(200)));
    QString corpo = ASql.mid(i + 1, fim - i - 1).trimmed();
    if (corpo.startsWith(QStringLiteral("fn "), Qt::CaseInsensitive)) corpo = corpo.mid(3).trimmed();
    const int abre = corpo.indexOf('(');
    const int fecha = abre < 0 ? -1 : Fechamento(corpo, abre, '(', ')');
    if (abre <= 0 || fecha != corpo.size() - 1)
      throw Exception(QStringLiteral("Escape SQL inválido: {%1}").arg(corpo));
    const QString nome = corpo.left(abre).trimmed();
    QStringList args = Argumentos(corpo.mid(abre + 1, fecha - abre - 1));
    for (QString& a : args) a = Traduzir(a, ADialeto);
    const QString traduzido = ADialeto.TraduzirEscape(nome, args);
    if (traduzido.isEmpty()) throw Exception(QStringLiteral("Função SQL desconhecida: %1").arg(nome));
    r += traduzido;
    i = fim;
  }
  return r;
}

QVariant ValorParametro(const QVariant& AValor, const TnDialeto& ADialeto) {
  if (!AValor.isValid() || AValor.isNull()) return AValor;
  switch (AValor.metaType().id()) {
    case QMetaType::Bool: return AValor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // Dates go as the wall-clock text on both databases: Qt's PostgreSQL driver sends a QDateTime as UTC with a
    // zone, which the server moves to its own time zone before storing it in a TIMESTAMP column.
    // An invalid date is no date: null, as its literal is.
    case QMetaType::QDate:
      if (!AValor.toDate().isValid()) return QVariant(QMetaType::fromType<QString>());
      return FormatarDataHoraSQL(AValor.toDate(), QTime(0, 0));
    case QMetaType::QDateTime: {
      const QDateTime dt = AValor.toDateTime();
      if (!dt.date().isValid()) return QVariant(QMetaType::fromType<QString>());
      return FormatarDataHoraSQL(dt.date(), dt.time());
    }
    default: return AValor;
  }
}

QSqlQuery Executar(TnDMConexao& ACon, const QString& ASql, const TnParams& AParams) {
  const QString sql = Traduzir(ASql, ACon.Dialeto());
  return ACon.Executar(sql, [&](QSqlQuery& q) {
    if (AParams.empty()) return q.exec(sql);
    if (!q.prepare(sql)) return false;
    for (const auto& [nome, valor] : AParams) {
      const QString marcador = nome.startsWith(':') ? nome : ':' + nome;
      q.bindValue(marcador, ValorParametro(valor, ACon.Dialeto()));
    }
    return q.exec();
  });
}

// The query's column for each field of a dataset whose fields were declared beforehand, by name in any letter case:
// a module that declares its fields in another order than its SELECT still gets each value in its own field. A
// declared field the SELECT does not bring, or a column no field takes, is refused naming both sides.
QVector<int> MapearColunas(const TnClientDataSet& ADataSet, const QSqlRecord& ARec, const QString& ASql) {
  QStringList colunas;
  for (int j = 0; j < ARec.count(); ++j) colunas << ARec.fieldName(j).toUpper();
  QStringList campos;
  for (int i = 0; i < ADataSet.FieldCount(); ++i) campos << ADataSet.Fields(i).FieldName().toUpper();
  const QString comando = Nutildb::SQLParaLog(ASql).left(300);
  QVector<int> mapa(ADataSet.FieldCount(), -1);
  QVector<bool> usada(ARec.count(), false);
  for (int i = 0; i < campos.size(); ++i) {
    const int j = static_cast<int>(colunas.indexOf(campos[i]));
    if (j < 0)
      throw Exception(QStringLiteral("O campo declarado '%1' não está entre as colunas do comando (%2): %3")
                          .arg(campos[i], colunas.join(QStringLiteral(", ")), comando));
    if (colunas.indexOf(campos[i], j + 1) >= 0)
      throw Exception(QStringLiteral("O comando devolve a coluna '%1' mais de uma vez: %2").arg(campos[i], comando));
    mapa[i] = j;
    usada[j] = true;
  }
  for (int j = 0; j < usada.size(); ++j)
    if (!usada[j])
      throw Exception(QStringLiteral("A coluna '%1' do comando não está entre os campos declarados (%2): %3")
                          .arg(colunas[j], campos.join(QStringLiteral(", ")), comando));
  return mapa;
}

// The watcher of long reads (TnAcompanhamentoLeituraEscopo).
std::function<void(int)> gAcompanharLeitura;
int gIntervaloLeitura = 1000;

// One column of a result, as a dataset defines its field.
struct TnColunaLida {
  QString Nome;
  TnFieldType Tipo = TnFieldType::ftString;
  int Tamanho = 0;
};

QVector<TnColunaLida> Colunas(const QSqlQuery& AQuery, const TnDialeto& ADialeto) {
  const QSqlRecord rec = AQuery.record();
  QVector<TnColunaLida> r;
  for (int i = 0; i < rec.count(); ++i) {
    const QSqlField f = rec.field(i);
    r.push_back({f.name().toUpper(), ADialeto.TipoCampo(AQuery, i), f.length() > 0 ? f.length() : 0});
  }
  return r;
}

// Closes ADataSet for the load (unless the rows come after those it holds, AAcrescentar) and gives, for each of its
// fields, the result's column: the fields are defined from the columns when it has none, its declared fields are
// found among them by name otherwise.
QVector<int> PrepararCarga(TnClientDataSet& ADataSet, const QVector<TnColunaLida>& AColunas, const QString& ASql,
                           bool AAcrescentar = false) {
  const bool definir = ADataSet.FieldCount() == 0;
  if (ADataSet.Active() && !AAcrescentar) ADataSet.Close();
  QVector<int> mapa;
  if (definir) {
    for (int i = 0; i < AColunas.size(); ++i) {
      ADataSet.AddField(AColunas[i].Nome, AColunas[i].Tipo, AColunas[i].Tamanho, false);
      mapa << i;
    }
    return mapa;
  }
  QSqlRecord rec;
  for (const TnColunaLida& c : AColunas) rec.append(QSqlField(c.Nome));
  return MapearColunas(ADataSet, rec, ASql);
}

// A read handed on a batch of rows at a time: every Linhas rows loaded, the dataset is opened with them and given to
// Tratar, then emptied for the next ones so that no more than a batch is held (Nutildb::PercorrerSQL), or, Manter,
// opened with every row read so far (Nutildb::AbrirSQLEmLotes). Tratar hears whether the batch is the last.
struct TnLotesCarga {
  int Linhas = 0;
  std::function<void(TnClientDataSet&, bool AUltimo)> Tratar;
  bool Manter = false;
  bool Acrescentar = false;  // Manter, after the rows the dataset holds
  int NoLote = 0;  // rows loaded since the last batch went

  // After each row loaded.
  void Depois(TnClientDataSet& ADataSet) {
    if (++NoLote < Linhas) return;
    if (Manter) ADataSet.MostrarCarregadas();
    else ADataSet.FinalizarCarga();
    NoLote = 0;
    Tratar(ADataSet, false);
    if (!Manter) ADataSet.Close();
  }
  // After the last row, the dataset opened: the rows of the last batch.
  void Concluir(TnClientDataSet& ADataSet) {
    if (NoLote > 0 || Manter) Tratar(ADataSet, true);
  }
};

// How often the waiting side of a watched read hears from the watcher: the event loop runs in it, so a window over a
// long read answers within a few of these.
constexpr int kMsAcompanhamento = 50;

void CarregarDireto(TnClientDataSet& ADataSet, TnDMConexao& ACon, const QString& ASql, const TnParams& AParams,
                    const std::function<void(int)>& AAcompanhar, int AIntervalo, TnLotesCarga* ALotes) {
  int lidas = 0;
  std::exception_ptr interrupcao;  // what the watcher raised inside the statement (the user cancelled)
  std::unique_ptr<TnDialeto::TnEscutaComandos> escuta;
  if (AAcompanhar) {
    AAcompanhar(0);
    // The statement itself is heard too, where the database can (the embedded one): a sorted read of a large office
    // runs seconds before its first row. The watcher lets the event loop run meanwhile, while nothing else may use
    // the connection.
    escuta = ACon.Dialeto().EscutarComandos(
        ACon.Banco(),
        [&]() noexcept {
          ACon.SetOcupada(true);
          const auto livre = qScopeGuard([&ACon] { ACon.SetOcupada(false); });
          try {
            AAcompanhar(lidas);
            return true;
          } catch (...) {
            interrupcao = std::current_exception();
            return false;
          }
        },
        kMsAcompanhamento);
  }
  const auto interrompida = [&interrupcao] {
    if (interrupcao) std::rethrow_exception(interrupcao);
  };
  std::optional<QSqlQuery> q;
  try {
    q.emplace(Executar(ACon, ASql, AParams));
  } catch (...) {
    interrompida();  // the cancel, not the interrupted statement's error
    throw;
  }
  const QVector<int> mapa = PrepararCarga(ADataSet, Colunas(*q, ACon.Dialeto()), ASql, ALotes && ALotes->Acrescentar);
  // Rows go into the closed dataset; FinalizarCarga opens it once, with every row there. The dataset keeps the
  // values, not the vector: one vector serves every row.
  const int campos = static_cast<int>(mapa.size());
  QVector<QVariant> linha(campos);
  const auto carregar = [&](const auto& AValor) {
    for (int i = 0; i < campos; ++i) linha[i] = AValor(mapa[i]);
    ADataSet.CarregarLinha(linha);
    if (AAcompanhar && ++lidas % AIntervalo == 0) AAcompanhar(lidas);
    if (ALotes) ALotes->Depois(ADataSet);
  };
  // the cancel is raised before the interrupted statement's error: see below
  QSqlError erro;
  if (q->next()) {
    carregar([&q](int AColuna) { return q->value(AColuna); });
    // the rest straight from the database, where the dialect reads cheaper than the driver
    if (const std::unique_ptr<TnDialeto::TnLeituraNativa> nativa = ACon.Dialeto().LerNativo(*q)) {
      // each cell as the database holds it, a QVariant made only of one the dataset would convert
      struct TnLinhaNativa final : InLinhaLida {
        const TnDialeto::TnLeituraNativa& Leitura;
        const QVector<int>& Mapa;
        TnLinhaNativa(const TnDialeto::TnLeituraNativa& ALeitura, const QVector<int>& AMapa)
            : Leitura(ALeitura), Mapa(AMapa) {}
        TnCelulaLida Celula(int ACampo) const override { return Leitura.Celula(Mapa[ACampo]); }
        QVariant Valor(int ACampo) const override { return Leitura.Valor(Mapa[ACampo]); }
      } linhaNativa(*nativa, mapa);
      while (nativa->Proxima()) {
        ADataSet.CarregarLinha(linhaNativa, campos);
        if (AAcompanhar && ++lidas % AIntervalo == 0) AAcompanhar(lidas);
        if (ALotes) ALotes->Depois(ADataSet);
      }
      erro = nativa->Erro();
    } else {
      while (q->next()) carregar([&q](int AColuna) { return q->value(AColuna); });
    }
  }
  escuta.reset();
  interrompida();
  // a read that failed half-way is no result, never part of the rows as if they were all
  if (!erro.isValid()) erro = q->lastError();
  if (erro.isValid()) ACon.LevantarErro(erro, ASql);
  ADataSet.FinalizarCarga();
  if (ALotes) ALotes->Concluir(ADataSet);
}

// Rows read by the reading thread: each cell as the database held it (a text copied into the batch's texts), or the
// driver's value where only the driver reads it; one row after the other.
struct TnLoteLido {
  // A text's or a date's Utf8 is null here and Inteiro its place in Textos; Outra's Inteiro is its place in Valores.
  std::vector<TnCelulaLida> Celulas;
  std::string Textos;
  std::vector<QVariant> Valores;

  template <class F>
  void Acrescentar(TnCelulaLida ACelula, const F& AValorDoDriver) {
    using T = TnCelulaLida::TnTipo;
    if (ACelula.Tipo == T::Texto || ACelula.Tipo == T::Data) {
      ACelula.Inteiro = qint64(Textos.size());
      Textos.append(ACelula.Utf8, size_t(ACelula.Bytes));
      ACelula.Utf8 = nullptr;
    } else if (ACelula.Tipo == T::Outra) {
      ACelula.Inteiro = qint64(Valores.size());
      Valores.push_back(AValorDoDriver());
    }
    Celulas.push_back(ACelula);
  }

  TnCelulaLida Celula(size_t ACelula) const {
    TnCelulaLida c = Celulas[ACelula];
    if (c.Tipo == TnCelulaLida::TnTipo::Texto || c.Tipo == TnCelulaLida::TnTipo::Data) c.Utf8 = Textos.data() + c.Inteiro;
    return c;
  }
};

// What the driver makes of a cell it gave as it is held (the dataset asks it where it stores the cell converted).
QVariant ValorDoDriver(const TnCelulaLida& ACelula) {
  using T = TnCelulaLida::TnTipo;
  switch (ACelula.Tipo) {
  case T::Inteiro:
    return ACelula.Driver == QMetaType::Int ? QVariant(int(ACelula.Inteiro)) : QVariant(qlonglong(ACelula.Inteiro));
  case T::Real: return ACelula.Real;
  case T::Texto: return ACelula.Bytes ? QString::fromUtf8(ACelula.Utf8, ACelula.Bytes) : QStringLiteral("");
  case T::Data: {
    const QString texto = QString::fromLatin1(ACelula.Utf8, ACelula.Bytes);
    return ACelula.Driver == QMetaType::QDate ? QVariant(QDate::fromString(texto, Qt::ISODate))
                                              : QVariant(QDateTime::fromString(texto, Qt::ISODate));
  }
  case T::Nula:
  case T::Outra: break;
  }
  return {};
}

// A row of a batch, for the dataset's load: field i is the batch's column AMapa[i].
class TnLinhaDoLote final : public InLinhaLida {
public:
  TnLinhaDoLote(const TnLoteLido& ALote, size_t AInicio, const QVector<int>& AMapa)
      : FLote(ALote), FInicio(AInicio), FMapa(AMapa) {}
  TnCelulaLida Celula(int ACampo) const override { return FLote.Celula(FInicio + size_t(FMapa[ACampo])); }
  QVariant Valor(int ACampo) const override {
    const TnCelulaLida c = Celula(ACampo);
    return c.Tipo == TnCelulaLida::TnTipo::Outra ? FLote.Valores[size_t(c.Inteiro)] : ValorDoDriver(c);
  }

private:
  const TnLoteLido& FLote;
  size_t FInicio;
  const QVector<int>& FMapa;
};

// A watched read on a server whose statements another session can stop: what a reading thread and the
// user-interface thread share. Both hold it, so that it outlives the side that finishes first.
struct TnLeituraSegundoPlano {
  QString Sql;
  TnParams Params;
  QMutex Mutex;
  QWaitCondition Aviso;
  bool ColunasProntas = false;
  QVector<TnColunaLida> ColunasLidas;
  // Read, not loaded yet, handed over whole.
  std::vector<TnLoteLido> Lotes;
  bool Fim = false;
  std::exception_ptr Erro;
  std::atomic<qint64> Sessao{0};  // the server's code of the reading session, once known
  std::atomic<bool> Cancelar{false};
};

// Rows handed over at a time, and the batches the reading thread may have read ahead of the loader: a read handed
// on a batch at a time (an export) holds no more than those, whatever the size of the result.
constexpr size_t kLinhasPorEntrega = 256;
constexpr size_t kEntregasAdiante = 64;

// The reading thread of a program connection, with a connection of its own to the same database as the same user.
// Connecting costs the server a new session (and its cold caches) each time, so the connection is made at the
// first watched read and kept for the next ones, until the program's connection closes; it is made again when the
// server closed it, and after a read the user cancelled (a stop request sent late must not reach a later
// statement). Qt's connections belong to the thread that made them: this thread makes, uses and closes it.
// One read at a time.
class TnLeitorSegundoPlano final : public TnDMConexao::TnAcompanhante {
public:
  TnLeitorSegundoPlano(const TnConfiguracaoBanco& AConfiguracao, const QString& ASenha)
      : FConfiguracao(AConfiguracao), FSenha(ASenha), FThread([this] { Laco(); }) {}
  ~TnLeitorSegundoPlano() override {
    {
      QMutexLocker trava(&FMutex);
      FParar = true;
    }
    FAviso.wakeAll();
    FThread.join();
  }
  TnLeitorSegundoPlano(const TnLeitorSegundoPlano&) = delete;
  TnLeitorSegundoPlano& operator=(const TnLeitorSegundoPlano&) = delete;

  void Ler(std::shared_ptr<TnLeituraSegundoPlano> ALeitura) {
    {
      QMutexLocker trava(&FMutex);
      FPedido = std::move(ALeitura);
    }
    FAviso.wakeAll();
  }
  // Set by the user-interface thread while a read of this thread runs.
  bool Ocupado = false;

private:
  void Laco() {
    while (true) {
      std::shared_ptr<TnLeituraSegundoPlano> leitura;
      {
        QMutexLocker trava(&FMutex);
        while (!FParar && !FPedido) FAviso.wait(&FMutex);
        if (!FPedido) break;
        leitura = std::move(FPedido);
      }
      Atender(*leitura);
    }
    FCon.reset();
  }

  // The session's code, asked of the kept connection before each read: also the proof that it is still there.
  void Conectar(TnLeituraSegundoPlano& AL) {
    if (FCon) {
      QSqlQuery q(FCon->Banco());
      if (q.exec(FCon->Dialeto().ComandoCodigoSessao()) && q.next()) {
        AL.Sessao = q.value(0).toLongLong();
        return;
      }
      FCon.reset();
      // the server dropped it: said as the program's connection says it when it cannot be remade
      try {
        FCon = std::make_unique<TnDMConexao>(FConfiguracao, FSenha);
      } catch (const EAbort&) {
        throw;
      } catch (const Exception& e) {
        throw EnDatabaseError(
            QStringLiteral("A conexão com o banco de dados foi perdida e não pôde ser refeita. (%1)").arg(e.Message()),
            TnTipoErroBanco::Conexao);
      }
    }
    if (!FCon) FCon = std::make_unique<TnDMConexao>(FConfiguracao, FSenha);
    QSqlQuery q = Executar(*FCon, FCon->Dialeto().ComandoCodigoSessao(), {});
    if (q.next()) AL.Sessao = q.value(0).toLongLong();
  }

  void Atender(TnLeituraSegundoPlano& AL) {
    try {
      Conectar(AL);
      if (!AL.Cancelar) {
        QSqlQuery q = Executar(*FCon, AL.Sql, AL.Params);
        const QVector<TnColunaLida> colunas = Colunas(q, FCon->Dialeto());
        {
          QMutexLocker trava(&AL.Mutex);
          AL.ColunasLidas = colunas;
          AL.ColunasProntas = true;
        }
        AL.Aviso.wakeAll();
        const int n = static_cast<int>(colunas.size());
        TnLoteLido lote;
        const auto novoLote = [&] {
          lote = {};
          lote.Celulas.reserve(size_t(n) * kLinhasPorEntrega);
        };
        novoLote();
        const auto entregar = [&] {
          {
            QMutexLocker trava(&AL.Mutex);
            while (AL.Lotes.size() >= kEntregasAdiante && !AL.Cancelar) AL.Aviso.wait(&AL.Mutex, kMsAcompanhamento);
            AL.Lotes.push_back(std::move(lote));
          }
          AL.Aviso.wakeAll();
          novoLote();
        };
        // the cells as the database holds them where the dialect reads them so, the driver's values otherwise
        bool temLinha = !AL.Cancelar && q.next();
        const std::unique_ptr<TnDialeto::TnLeituraNativa> nativa = temLinha ? FCon->Dialeto().LerNativo(q) : nullptr;
        while (temLinha) {
          for (int i = 0; i < n; ++i)
            lote.Acrescentar(nativa ? nativa->Celula(i) : TnCelulaLida{},
                             [&] { return nativa ? nativa->Valor(i) : q.value(i); });
          if (n > 0 && lote.Celulas.size() >= size_t(n) * kLinhasPorEntrega) entregar();
          temLinha = !AL.Cancelar && (nativa ? nativa->Proxima() : q.next());
        }
        // A failure after the first rows is the read's failure, unless the user stopped the read.
        QSqlError erro = nativa ? nativa->Erro() : QSqlError();
        if (!erro.isValid()) erro = q.lastError();
        if (!AL.Cancelar && erro.isValid()) FCon->LevantarErro(erro, AL.Sql);
        if (!lote.Celulas.empty()) entregar();
      }
    } catch (...) {
      AL.Erro = std::current_exception();
    }
    bool cancelada = false;
    {
      QMutexLocker trava(&AL.Mutex);
      AL.Fim = true;
      // The other side sends stop requests only after setting Cancelar and finding Fim unset, under this lock.
      cancelada = AL.Cancelar;
    }
    AL.Aviso.wakeAll();
    if (cancelada || (FCon && FCon->ConexaoPerdida())) FCon.reset();
  }

  const TnConfiguracaoBanco FConfiguracao;
  const QString FSenha;
  QMutex FMutex;
  QWaitCondition FAviso;
  std::shared_ptr<TnLeituraSegundoPlano> FPedido;
  bool FParar = false;
  std::unique_ptr<TnDMConexao> FCon;  // this thread's only
  std::thread FThread;                // last: runs once everything above is there
};

// A read handed to a reading thread: the thread (the one kept in AMantido, or one of its own while that one is busy
// with another read, which lets the event loop run) and what both sides share. The thread is free again when this
// goes; the read must have ended by then (received whole, or Encerrar).
struct TnLeituraEntregue {
  std::unique_ptr<TnLeitorSegundoPlano> Avulso;
  TnLeitorSegundoPlano* Leitor = nullptr;
  std::shared_ptr<TnLeituraSegundoPlano> L;

  TnLeituraEntregue(TnDMConexao& ACon, std::unique_ptr<TnDMConexao::TnAcompanhante>& AMantido, const QString& ASql,
                    const TnParams& AParams) {
    if (!AMantido) AMantido = std::make_unique<TnLeitorSegundoPlano>(ACon.Configuracao(), ACon.Banco().password());
    Leitor = static_cast<TnLeitorSegundoPlano*>(AMantido.get());
    if (Leitor->Ocupado) {
      Avulso = std::make_unique<TnLeitorSegundoPlano>(ACon.Configuracao(), ACon.Banco().password());
      Leitor = Avulso.get();
    }
    L = std::make_shared<TnLeituraSegundoPlano>();
    L->Sql = ASql;
    L->Params = AParams;
    Leitor->Ocupado = true;
    Leitor->Ler(L);
  }
  ~TnLeituraEntregue() { Leitor->Ocupado = false; }
  TnLeituraEntregue(const TnLeituraEntregue&) = delete;
  TnLeituraEntregue& operator=(const TnLeituraEntregue&) = delete;

  // Stops the read: the reading side told, and the server told to stop the statement, from the program's
  // connection, until the reading side ended.
  void Encerrar(TnDMConexao& ACon) {
    L->Cancelar = true;
    while (true) {
      {
        QMutexLocker trava(&L->Mutex);
        if (L->Fim) break;
      }
      if (const qint64 sessao = L->Sessao) {
        try {
          Executar(ACon, ACon.Dialeto().ComandoCancelarSessao(sessao), {});
        } catch (const std::exception&) {
          // the reading thread still stops at its next row
        }
      }
      QMutexLocker trava(&L->Mutex);
      if (!L->Fim) L->Aviso.wait(&L->Mutex, 200);
    }
  }

  // Loads the rows the reading thread hands over into ADataSet, in this (the user-interface) thread, hearing the
  // watcher also while the server has not answered yet. When the watcher raises (the user cancelled), the read is
  // stopped (Encerrar); ADataSet is left as a cancelled direct read leaves it.
  void Receber(TnClientDataSet& ADataSet, TnDMConexao& ACon, const std::function<void(int)>& AAcompanhar,
               int AIntervalo, TnLotesCarga* ALotes) {
    try {
      AAcompanhar(0);
      QVector<int> mapa;
      int colunas = 0;
      bool preparado = false;
      int lidas = 0;
      QElapsedTimer desdeAviso;
      desdeAviso.start();
      std::vector<TnLoteLido> lotes;
      while (true) {
        bool fim = false;
        QVector<TnColunaLida> colunasLidas;
        bool colunasNovas = false;
        {
          QMutexLocker trava(&L->Mutex);
          if (!L->Fim && L->Lotes.empty() && (preparado || !L->ColunasProntas))
            L->Aviso.wait(&L->Mutex, kMsAcompanhamento);
          lotes.swap(L->Lotes);
          fim = L->Fim;
          if (!preparado && L->ColunasProntas) {
            colunasLidas = L->ColunasLidas;
            colunasNovas = true;
          }
        }
        if (!lotes.empty()) L->Aviso.wakeAll();  // a reader that ran ahead goes on
        if (colunasNovas) {
          mapa = PrepararCarga(ADataSet, colunasLidas, L->Sql, ALotes && ALotes->Acrescentar);
          colunas = static_cast<int>(colunasLidas.size());
          preparado = true;
        }
        for (const TnLoteLido& lote : lotes) {
          for (size_t base = 0; colunas > 0 && base + colunas <= lote.Celulas.size(); base += colunas) {
            ADataSet.CarregarLinha(TnLinhaDoLote(lote, base, mapa), int(mapa.size()));
            if (++lidas % AIntervalo == 0) {
              AAcompanhar(lidas);
              desdeAviso.restart();
            }
            if (ALotes) ALotes->Depois(ADataSet);
          }
        }
        lotes.clear();
        if (fim) break;
        if (desdeAviso.elapsed() >= kMsAcompanhamento) {
          AAcompanhar(lidas);
          desdeAviso.restart();
        }
      }
      if (L->Erro) std::rethrow_exception(L->Erro);
      ADataSet.FinalizarCarga();
      if (ALotes) ALotes->Concluir(ADataSet);
    } catch (...) {
      Encerrar(ACon);
      throw;
    }
  }
};

// Whether a read on ACon may run in a reading thread: a server whose statements another session can stop, outside a
// transaction (another session would not see its work).
bool PodeLerEmSegundoPlano(TnDMConexao& ACon) {
  return !ACon.InTransaction() && !ACon.Dialeto().ComandoCodigoSessao().isEmpty() && !ACon.ConexaoPerdida();
}

void Carregar(TnClientDataSet& ADataSet, TnDMConexao& ACon, const QString& ASql, const TnParams& AParams,
              TnLotesCarga* ALotes = nullptr) {
  const std::function<void(int)> acompanhar = gAcompanharLeitura;
  const int intervalo = qMax(1, gIntervaloLeitura);
  // A watched read of a server waits for the server away from the user-interface thread, in the connection's
  // reading thread; everything else reads here.
  if (acompanhar && PodeLerEmSegundoPlano(ACon))
    TnLeituraEntregue(ACon, ACon.Leitor(), ASql, AParams).Receber(ADataSet, ACon, acompanhar, intervalo, ALotes);
  else
    CarregarDireto(ADataSet, ACon, ASql, AParams, acompanhar, intervalo, ALotes);
}

QVariantList ParamsParaLista(const TnParams& AParams) {
  QVariantList r;
  for (const auto& [nome, valor] : AParams) r << nome << valor;
  return r;
}

TnParams ListaParaParams(const QVariantList& ALista) {
  TnParams r;
  for (int i = 0; i + 1 < ALista.size(); i += 2) r.emplace_back(ALista[i].toString(), ALista[i + 1]);
  return r;
}

}  // namespace

namespace Nutildb {

QString TraduzirSQL(const QString& ASql, const TnDialeto& ADialeto) { return Traduzir(ASql, ADialeto); }

QString SQLParaLog(const QString& ASql) {
  constexpr int kTamanhoMaximo = 2000;
  constexpr int kTextoCurto = 4;  // '1', 'S', 'Q': flags and kinds say nothing about anyone
  static const QRegularExpression data(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}( \d{2}:\d{2}:\d{2})?$)"));
  QString r;
  r.reserve(qMin(ASql.size(), qsizetype(kTamanhoMaximo)) + 8);
  qsizetype i = 0;
  for (; i < ASql.size() && r.size() < kTamanhoMaximo; ++i) {
    const QChar c = ASql[i];
    if (c == '-' && i + 1 < ASql.size() && ASql[i + 1] == '-') {  // a comment: no literal inside
      qsizetype fim = ASql.indexOf('\n', i);
      if (fim < 0) fim = ASql.size() - 1;
      r += QStringView(ASql).mid(i, fim - i + 1);
      i = fim;
      continue;
    }
    if (c != '\'') {
      r += c;
      continue;
    }
    qsizetype fim = i + 1;  // the closing quote, doubled quotes inside skipped
    while (true) {
      fim = ASql.indexOf('\'', fim);
      if (fim < 0 || fim + 1 >= ASql.size() || ASql[fim + 1] != '\'') break;
      fim += 2;
    }
    if (fim < 0) fim = ASql.size();
    const QString texto = ASql.mid(i + 1, fim - i - 1);
    if (texto.size() <= kTextoCurto || data.match(texto).hasMatch())
      r += '\'' + texto + '\'';
    else
      r += QStringLiteral("'***'");
    i = fim;
  }
  if (i < ASql.size() || r.size() > kTamanhoMaximo) {
    r.truncate(kTamanhoMaximo);
    r += QStringLiteral("...");
  }
  return r;
}

std::unique_ptr<TnClientDataSet> ExecutarSQL(const QString& ASql, const TnParams& AParams, TnDMConexao* AConexao) {
  auto ds = std::make_unique<TnClientDataSet>();
  AbrirSQL(*ds, ASql, AParams, AConexao);
  return ds;
}

void PercorrerSQL(const QString& ASql, const TnParams& AParams, int ALinhas,
                  const std::function<void(TnClientDataSet&)>& ALote, TnDMConexao* AConexao) {
  TnClientDataSet lote;
  TnLotesCarga lotes{.Linhas = qMax(1, ALinhas), .Tratar = [&ALote](TnClientDataSet& ADataSet, bool) { ALote(ADataSet); }};
  Carregar(lote, Con(AConexao), ASql, AParams, &lotes);
}

void AbrirSQLEmLotes(TnClientDataSet& ADataSet, const QString& ASql, const TnParams& AParams, int ALinhas,
                     const std::function<void(TnClientDataSet&, bool AUltimas)>& ALote, TnDMConexao* AConexao) {
  TnLotesCarga lotes{.Linhas = qMax(1, ALinhas), .Tratar = ALote, .Manter = true};
  try {
    Carregar(ADataSet, Con(AConexao), ASql, AParams, &lotes);
  } catch (...) {
    ADataSet.Close();  // no part of a read that did not end is a result
    throw;
  }
}

void AcrescentarSQLEmLotes(TnClientDataSet& ADataSet, const QString& ASql, const TnParams& AParams, int ALinhas,
                           const std::function<void(TnClientDataSet&, bool AUltimas)>& ALote, TnDMConexao* AConexao) {
  TnLotesCarga lotes{.Linhas = qMax(1, ALinhas), .Tratar = ALote, .Manter = true, .Acrescentar = true};
  try {
    Carregar(ADataSet, Con(AConexao), ASql, AParams, &lotes);
  } catch (...) {
    ADataSet.Close();
    throw;
  }
}

TnAcompanhamentoLeituraEscopo::TnAcompanhamentoLeituraEscopo(std::function<void(int)> AAcompanhar, int AIntervalo)
    : FAnterior(gAcompanharLeitura), FIntervaloAnterior(gIntervaloLeitura) {
  gAcompanharLeitura = std::move(AAcompanhar);
  gIntervaloLeitura = AIntervalo;
}

TnAcompanhamentoLeituraEscopo::~TnAcompanhamentoLeituraEscopo() {
  gAcompanharLeitura = std::move(FAnterior);
  gIntervaloLeitura = FIntervaloAnterior;
}

namespace {
// What RefreshSQL reads the dataset again by.
void LembrarSQL(TnClientDataSet& ADataSet, const QString& ASql, const TnParams& AParams, TnDMConexao* AConexao) {
  // The connection it was read from, by name (empty: the process connection, whichever is open at refresh).
  ADataSet.setProperty("nSQLConexao", AConexao ? AConexao->NomeConexao() : QString());
  ADataSet.setProperty("nSQL", ASql);
  ADataSet.setProperty("nSQLParams", ParamsParaLista(AParams));
}
}  // namespace

void AbrirSQL(TnClientDataSet& ADataSet, const QString& ASql, const TnParams& AParams, TnDMConexao* AConexao) {
  Carregar(ADataSet, Con(AConexao), ASql, AParams);
  LembrarSQL(ADataSet, ASql, AParams, AConexao);
}

struct TnLeituraAntecipada::TnEstado {
  TnDMConexao* Conexao = nullptr;  // as given: null is the process connection
  QString Sql;
  TnParams Params;
  std::optional<TnLeituraEntregue> Entregue;
};

TnLeituraAntecipada::TnLeituraAntecipada(const QString& ASql, const TnParams& AParams, TnDMConexao* AConexao)
    : F(std::make_unique<TnEstado>()) {
  F->Conexao = AConexao;
  F->Sql = ASql;
  F->Params = AParams;
  TnDMConexao& con = Con(AConexao);
  if (PodeLerEmSegundoPlano(con)) F->Entregue.emplace(con, con.LeitorAntecipado(), ASql, AParams);
}

TnLeituraAntecipada::~TnLeituraAntecipada() {
  if (F->Entregue) F->Entregue->Encerrar(Con(F->Conexao));
}

std::unique_ptr<TnClientDataSet> TnLeituraAntecipada::Resultado() {
  auto ds = std::make_unique<TnClientDataSet>();
  if (!F->Entregue) {
    AbrirSQL(*ds, F->Sql, F->Params, F->Conexao);
    return ds;
  }
  // taken once: the read has ended when Receber returns or raises
  const auto entregue = qScopeGuard([this] { F->Entregue.reset(); });
  const std::function<void(int)> acompanhar = gAcompanharLeitura ? gAcompanharLeitura : [](int) {};
  F->Entregue->Receber(*ds, Con(F->Conexao), acompanhar, qMax(1, gIntervaloLeitura), nullptr);
  LembrarSQL(*ds, F->Sql, F->Params, F->Conexao);
  return ds;
}

void DestruirSQL(std::unique_ptr<TnClientDataSet>& ADataSet) { ADataSet.reset(); }

void RefreshSQL(TnClientDataSet& ADataSet) {
  const QString sql = ADataSet.property("nSQL").toString();
  if (sql.isEmpty()) throw Exception(QStringLiteral("O conjunto de dados não veio de um comando SQL."));
  const TnBookmark marca = ADataSet.IsEmpty() ? -1 : ADataSet.GetBookmark();
  const int recno = ADataSet.RecNo();
  const QString nomeConexao = ADataSet.property("nSQLConexao").toString();
  TnDMConexao* con = nomeConexao.isEmpty() ? &nDMConexao() : Ndmconexao_u::PorNome(nomeConexao);
  if (!con) throw Exception(QStringLiteral("A conexão de onde o conjunto de dados foi lido já foi fechada."));
  Carregar(ADataSet, *con, sql, ListaParaParams(ADataSet.property("nSQLParams").toList()));
  // the same slot after the reload may be a row the master link or the filter hides
  if (marca >= 0 && ADataSet.BookmarkValid(marca) && ADataSet.LinhasVisiveis().contains(marca))
    ADataSet.GotoBookmark(marca);
  else if (recno > 0 && ADataSet.RecordCount() > 0)
    ADataSet.SetRecNo(qMin(recno, ADataSet.RecordCount()));
}

int ExecutarSQLDireto(const QString& ASql, const TnParams& AParams, TnDMConexao* AConexao) {
  QSqlQuery q = Executar(Con(AConexao), ASql, AParams);
  return q.numRowsAffected();
}

bool TabelaExiste(const QString& ATabela, TnDMConexao* AConexao) {
  TnDMConexao& c = AConexao ? *AConexao : nDMConexao();
  return c.Dialeto().TabelaExiste(c.Banco(), ATabela);
}

QVariant PegarValorCampo(const QString& ATabela, const QString& AExpressao, const QString& ACondicao,
                         TnDMConexao* AConexao) {
  QString sql = QStringLiteral("SELECT ") + AExpressao + QStringLiteral(" FROM ") + ATabela;
  if (!ACondicao.trimmed().isEmpty()) sql += QStringLiteral(" WHERE ") + ACondicao;
  sql += QStringLiteral(" LIMIT 1");
  TnDMConexao& con = Con(AConexao);
  QSqlQuery q = Executar(con, sql, {});
  if (!con.Proxima(q, sql)) return {};
  return q.value(0);
}

int TravarRegistros(const QString& ATabela, const QString& ACondicao, TnDMConexao* AConexao) {
  TnDMConexao& con = Con(AConexao);
  if (!con.InTransaction())
    throw Exception(QStringLiteral("Registros de %1 só podem ser reservados dentro de uma transação.").arg(ATabela));
  // in the program's one lock order, at the level the writers lock the table's rows (the rows under a head when
  // none declares it)
  const TnNivelTrava nivel = Nescritores::NivelDaTabela(ATabela);
  return int(TnTravasEscrita(&con)
                 .TravarOnde(nivel == TnNivelTrava::Nenhum ? TnNivelTrava::Registros : nivel, ATabela,
                             QStringLiteral("ID"), ACondicao)
                 .size());
}

void InserirComArquivo(const QString& ATabela, const std::vector<std::pair<QString, QVariant>>& AValores,
                       const QString& AColunaBlob, const QString& AArquivo, qint64 ATamanho, TnDMConexao* AConexao) {
  TnDMConexao& con = Con(AConexao);
  QFile arquivo(AArquivo);
  if (!arquivo.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                        .arg(QDir::toNativeSeparators(AArquivo), arquivo.errorString()));
  const qint64 tamanho = arquivo.size();
  if (ATamanho >= 0 && tamanho != ATamanho)
    throw Exception(QStringLiteral("O arquivo %1 mudou de tamanho (%2 bytes, eram %3); nada foi gravado.")
                        .arg(QDir::toNativeSeparators(AArquivo))
                        .arg(tamanho)
                        .arg(ATamanho));
  QStringList colunas;
  QVariantList valores;
  for (const auto& [coluna, valor] : AValores) {
    colunas << coluna;
    valores << valor;
  }
  ExigirIdentificadores(QStringList(colunas) << ATabela << AColunaBlob);
  con.EmTransacao([&] {
    con.ExecutarNativo(QStringLiteral("INSERT INTO ") + ATabela + QStringLiteral(" (...) ") + AColunaBlob +
                           QStringLiteral(" de ") + QString::number(tamanho) + QStringLiteral(" bytes"),
                       [&] {
                         return con.Dialeto().InserirComBlob(con.Banco(), ATabela, colunas, valores, AColunaBlob,
                                                             arquivo, tamanho);
                       });
  });
}

bool LerBlob(const QString& ATabela, const QString& AColunaBlob, const QString& AColunaChave, qint64 AChave,
             QIODevice& ADestino, TnDMConexao* AConexao) {
  ExigirIdentificadores({ATabela, AColunaBlob, AColunaChave});
  TnDMConexao& con = Con(AConexao);
  bool encontrou = false;
  con.ExecutarNativo(QStringLiteral("SELECT ") + AColunaBlob + QStringLiteral(" FROM ") + ATabela +
                         QStringLiteral(" WHERE ") + AColunaChave + QStringLiteral(" = ") + QString::number(AChave),
                     [&] {
                       return con.Dialeto().LerBlob(con.Banco(), ATabela, AColunaBlob, AColunaChave, AChave, ADestino,
                                                    encontrou);
                     });
  return encontrou;
}

int Upsert(const QString& ATabela, const QStringList& AChaves, const std::vector<std::pair<QString, QVariant>>& AValores,
           TnDMConexao* AConexao) {
  TnDMConexao& con = Con(AConexao);
  QStringList colunas, valores;
  for (const auto& [coluna, valor] : AValores) {
    colunas << coluna;
    valores << Nutil::ValorParaSQL(valor, TnFieldType::ftUnknown, con.Dialeto());
  }
  return ExecutarSQLDireto(con.Dialeto().Upsert(ATabela, AChaves, colunas, valores), {}, &con);
}

}  // namespace Nutildb

namespace Nutil {

QString ValorParaSQL(const QVariant& AValor, TnFieldType ATipo) {
  return ValorParaSQL(AValor, ATipo, nDMConexao().Dialeto());
}

QString ValorParaSQL(const QVariant& AValor, TnFieldType ATipo, const TnDialeto& ADialeto) {
  if (!AValor.isValid() || AValor.isNull()) return QStringLiteral("NULL");
  const int tipoVar = AValor.metaType().id();
  auto inteiro = [&]() -> QString {
    if (tipoVar == QMetaType::QString) {
      const QString t = AValor.toString().trimmed();
      if (t.isEmpty()) return QStringLiteral("NULL");  // an empty text is no number: store nothing
      bool ok = false;
      const qint64 v = t.toLongLong(&ok);
      if (!ok) throw Exception(QStringLiteral("Valor inválido para um número inteiro: '%1'.").arg(t));
      return QString::number(v);
    }
    if (tipoVar == QMetaType::Bool) return AValor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // Unsigned values above the signed 64-bit range would come out negative: no column of the database holds them.
    if ((tipoVar == QMetaType::ULongLong || tipoVar == QMetaType::ULong) &&
        AValor.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
      throw Exception(QStringLiteral("Valor fora do limite de um número inteiro de 64 bits: '%1'.").arg(AValor.toULongLong()));
    if (tipoVar == QMetaType::Double || tipoVar == QMetaType::Float) {
      const double d = AValor.toDouble();
      // 2^63 is the first double past the signed range (the largest qint64 rounds up to it).
      if (!qIsFinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        throw Exception(QStringLiteral("Valor fora do limite de um número inteiro de 64 bits: '%1'.").arg(AValor.toString()));
    }
    bool ok = false;
    const qint64 v = AValor.toLongLong(&ok);
    if (!ok) throw Exception(QStringLiteral("Valor inválido para um número inteiro: '%1'.").arg(AValor.toString()));
    return QString::number(v);
  };
  auto real = [&]() -> QString {
    if (tipoVar == QMetaType::QString && AValor.toString().trimmed().isEmpty()) return QStringLiteral("NULL");
    bool ok = false;
    const double d = tipoVar == QMetaType::QString ? AValor.toString().trimmed().replace(',', '.').toDouble(&ok)
                                                   : AValor.toDouble(&ok);
    if (!ok || !qIsFinite(d)) throw Exception(QStringLiteral("Valor inválido para um número: '%1'.").arg(AValor.toString()));
    return QString::number(d, 'g', 17);
  };
  auto booleano = [&]() -> QString {
    if (tipoVar == QMetaType::QString) {
      const QString t = AValor.toString().trimmed().toUpper();
      static const QStringList sim = {QStringLiteral("1"), QStringLiteral("S"), QStringLiteral("T"),
                                      QStringLiteral("TRUE"), QStringLiteral("SIM")};
      return ADialeto.LiteralBooleano(sim.contains(t));
    }
    return ADialeto.LiteralBooleano(AValor.toBool());
  };
  auto dataHora = [&](bool ADiaInteiro) -> QString {
    QDate data;
    QTime hora(0, 0);
    if (tipoVar == QMetaType::QDate) {
      data = AValor.toDate();
    } else if (tipoVar == QMetaType::QDateTime) {
      const QDateTime dt = AValor.toDateTime();
      data = dt.date();
      hora = dt.time();
    } else if (tipoVar == QMetaType::QString) {
      const QString t = AValor.toString().trimmed();
      if (t.isEmpty()) return QStringLiteral("NULL");
      QDateTime dt;
      for (const char* fmt : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy"}) {
        dt = QDateTime::fromString(t, Latin1(fmt));
        if (dt.isValid()) break;
      }
      if (!dt.isValid()) dt = QDateTime::fromString(t, Qt::ISODate);
      if (!dt.isValid()) throw Exception(QStringLiteral("Data inválida: '%1'.").arg(t));
      data = dt.date();
      hora = dt.time();
    } else {
      throw Exception(QStringLiteral("Valor inválido para uma data: '%1'.").arg(AValor.toString()));
    }
    if (!data.isValid()) return QStringLiteral("NULL");
    if (ADiaInteiro) return ADialeto.LiteralData(data);
    return ADialeto.LiteralDataHora(data, QTime(hora.hour(), hora.minute(), hora.second()));
  };

  switch (ATipo) {
    case TnFieldType::ftString:
    case TnFieldType::ftMemo: return ADialeto.LiteralTexto(AValor.toString());
    case TnFieldType::ftSmallint:
    case TnFieldType::ftInteger:
    case TnFieldType::ftLargeint: return inteiro();
    case TnFieldType::ftFloat: return real();
    case TnFieldType::ftBoolean: return booleano();
    case TnFieldType::ftDate: return dataHora(true);
    case TnFieldType::ftDateTime: return dataHora(false);
    case TnFieldType::ftBlob: return ADialeto.LiteralBlob(AValor.toByteArray());
    case TnFieldType::ftUnknown: break;
  }
  switch (tipoVar) {
    case QMetaType::Bool: return ADialeto.LiteralBooleano(AValor.toBool());
    case QMetaType::SChar:  // qint8 and quint8 (byte enumerations) are numbers, not characters
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return inteiro();
    case QMetaType::Float:
    case QMetaType::Double: return real();
    case QMetaType::QDate: return dataHora(true);
    case QMetaType::QDateTime: return dataHora(false);
    case QMetaType::QByteArray: return ADialeto.LiteralBlob(AValor.toByteArray());
    default: return ADialeto.LiteralTexto(AValor.toString());
  }
}

QString EscaparLike(const QString& AText) {
  QString r;
  r.reserve(AText.size() + 4);
  for (const QChar c : AText) {
    if (c == '\\' || c == '%' || c == '_') r += '\\';
    r += c;
  }
  return r;
}

void GravarTXT(TnClientDataSet& ADataSet, QIODevice& ADestino) {
  const auto linha = [&ADestino](const QStringList& AValores) {
    ADestino.write(AValores.join(u'|').toUtf8());
    ADestino.write("\r\n");
  };
  QStringList nomes;
  for (int i = 0; i < ADataSet.FieldCount(); ++i) nomes << ADataSet.Fields(i).FieldName();
  linha(nomes);
  for (const TnBookmark b : ADataSet.LinhasVisiveis()) {
    QStringList valores;
    ADataSet.FixarLinha(b);
    for (int i = 0; i < ADataSet.FieldCount(); ++i) {
      const TnField& f = ADataSet.Fields(i);
      QString texto = f.IsNull() ? QString() : f.AsString();
      valores << texto.replace(QStringLiteral("\r\n"), QStringLiteral("\\n")).replace(u'\n', QStringLiteral("\\n"));
    }
    ADataSet.SoltarLinha();
    linha(valores);
  }
}

void GravarTXT(TnClientDataSet& ADataSet, const QString& AArquivo) {
  QFile arquivo(AArquivo);
  if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw Exception(QStringLiteral("Não foi possível gravar o arquivo '%1'. %2").arg(AArquivo, arquivo.errorString()));
  GravarTXT(ADataSet, arquivo);
}

}  // namespace Nutil

namespace Nutilinclusao {

namespace {
struct TnItemIntervalo {
  qint64 De, Ate;
};

QList<TnItemIntervalo> Interpretar(const QString& ATexto) {
  static const QRegularExpression item(QStringLiteral(R"(^\s*(\d{1,18})\s*(?:\.\.\s*(\d{1,18})\s*)?$)"));
  QList<TnItemIntervalo> r;
  const QStringList partes = ATexto.split(';');
  for (const QString& p : partes) {
    if (p.trimmed().isEmpty()) continue;
    const auto m = item.match(p);
    if (!m.hasMatch())
      throw Exception(QStringLiteral("Seleção inválida: \"%1\". Informe códigos separados por \";\" e intervalos "
                                     "no formato inicial..final (ex.: 1;3;5..9).")
                          .arg(p.trimmed()));
    qint64 de = m.captured(1).toLongLong();
    qint64 ate = m.captured(2).isEmpty() ? de : m.captured(2).toLongLong();
    if (ate < de) std::swap(de, ate);
    r << TnItemIntervalo{de, ate};
  }
  return r;
}
}  // namespace

QString FilterInterval(const QString& AColuna, const QString& ATexto) {
  const QList<TnItemIntervalo> itens = Interpretar(ATexto);
  if (itens.isEmpty()) return {};
  QStringList simples, condicoes;
  for (const auto& i : itens) {
    if (i.De == i.Ate) simples << QString::number(i.De);
    else condicoes << AColuna + QStringLiteral(" BETWEEN %1 AND %2").arg(i.De).arg(i.Ate);
  }
  if (simples.size() == 1) condicoes.prepend(AColuna + QStringLiteral(" = ") + simples.first());
  else if (simples.size() > 1) condicoes.prepend(AColuna + QStringLiteral(" IN (") + simples.join(',') + ')');
  return '(' + condicoes.join(QStringLiteral(" OR ")) + ')';
}

QList<qint64> StrToIntArray(const QString& ATexto) {
  constexpr qint64 kMaxPorIntervalo = 100000;
  QList<qint64> r;
  for (const auto& i : Interpretar(ATexto)) {
    if (i.Ate - i.De >= kMaxPorIntervalo)
      throw Exception(QStringLiteral("Intervalo grande demais: %1..%2.").arg(i.De).arg(i.Ate));
    for (qint64 v = i.De; v <= i.Ate; ++v) r << v;
  }
  return r;
}

}  // namespace Nutilinclusao
