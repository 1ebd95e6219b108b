// A read handed on a batch at a time (Nutildb::PercorrerSQL), as an export of a result of any size reads: every row
// once, in order, typed as a whole read types it, no batch larger than asked; watched or not (on PostgreSQL a watched
// read runs in the reading thread, which must not run away from a slow taker); a stop raised by the taker ends the
// read and the connection answers at once. The same read keeping its rows (Nutildb::AbrirSQLEmLotes), as a report
// that works on its first rows while the rest is read: each batch sees every row so far, as it was; and the rows of a
// second statement after those of a first one, read past where it should stop and cut back.
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "nTesteBanco.h"

#include <QThread>
#include <algorithm>
#include <functional>
#include <optional>

namespace {

class LeituraEmLotesTest : public TnTesteBanco {
protected:
  QStringList ModulosSchema() const override { return {}; }
  // ATeste as a plain read and as a watched one.
  static void SemEComAcompanhar(const std::function<void()>& ATeste) {
    for (const bool acompanhada : {false, true}) {
      SCOPED_TRACE(acompanhada ? "acompanhada" : "sem acompanhar");
      std::optional<Nutildb::TnAcompanhamentoLeituraEscopo> escopo;
      if (acompanhada) escopo.emplace([](int) {}, 500);
      ATeste();
    }
  }
};
KIV_TESTE_BANCO(LeituraEmLotesTest);

constexpr int kLinhas = 40000, kPorLote = 1000;
const QString kSql = QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
                                    "SELECT I, 'nome ' || I AS NOME FROM N ORDER BY I")
                         .arg(kLinhas);

}  // namespace

TEST_P(LeituraEmLotesTest, CadaLinhaUmaVezEmLotesDoTamanhoPedido) {
  SemEComAcompanhar([] {
    qint64 esperado = 1;
    int lotes = 0, maior = 0;
    bool emOrdem = true, tipado = true;
    Nutildb::PercorrerSQL(kSql, {}, kPorLote, [&](TnClientDataSet& ALote) {
      // the first batches taken slowly: the reading side waits instead of holding the whole result
      if (++lotes <= 3) QThread::msleep(50);
      maior = std::max(maior, ALote.RecordCount());
      tipado = tipado && ALote.FieldByName(QStringLiteral("I")).DataType() != TnFieldType::ftString;
      for (ALote.First(); !ALote.Eof(); ALote.Next(), ++esperado)
        emOrdem = emOrdem && ALote.FieldByName(QStringLiteral("I")).AsLargeInt() == esperado &&
                  ALote.FieldByName(QStringLiteral("NOME")).AsString() == QStringLiteral("nome %1").arg(esperado);
    });
    EXPECT_EQ(esperado - 1, kLinhas);
    EXPECT_TRUE(emOrdem);
    EXPECT_TRUE(tipado);
    EXPECT_EQ(maior, kPorLote);
    EXPECT_EQ(lotes, kLinhas / kPorLote);
  });
}

TEST_P(LeituraEmLotesTest, ParadaDoTomadorEncerraALeitura) {
  SemEComAcompanhar([] {
    int lotes = 0;
    EXPECT_THROW(Nutildb::PercorrerSQL(kSql, {}, kPorLote,
                                       [&lotes](TnClientDataSet&) {
                                         if (++lotes == 2) throw EAbort();
                                       }),
                 EAbort);
    EXPECT_EQ(lotes, 2);
    EXPECT_EQ(Nutildb::ExecutarSQL(QStringLiteral("SELECT 1 AS UM"))->RecordCount(), 1);
  });
}

TEST_P(LeituraEmLotesTest, LotesGuardamAsLinhasLidas) {
  SemEComAcompanhar([] {
    TnClientDataSet ds;
    int lotes = 0, ultimas = 0;
    bool comoLidas = true;
    TnBookmark primeira = -1;
    Nutildb::AbrirSQLEmLotes(ds, kSql, {}, kPorLote, [&](TnClientDataSet& ADs, bool AUltimas) {
      ++lotes;
      ultimas += AUltimas ? 1 : 0;
      EXPECT_EQ(&ADs, &ds);
      EXPECT_TRUE(ADs.Active());
      // every row so far, in the order read; the first keeps its place and the cursor its row
      comoLidas = comoLidas && ADs.RecordCount() == std::min(lotes * kPorLote, kLinhas);
      if (primeira < 0) {
        ADs.First();
        primeira = ADs.GetBookmark();
      }
      comoLidas = comoLidas && ADs.GetBookmark() == primeira;
      const QVector<TnBookmark> linhas = ADs.LinhasVisiveis();
      comoLidas = comoLidas && linhas.first() == primeira &&
                  ADs.ValorLinha(linhas.last(), 0).toLongLong() == linhas.size() &&
                  ADs.ValorLinha(linhas.first(), 1).toString() == QStringLiteral("nome 1");
    });
    EXPECT_TRUE(comoLidas);
    EXPECT_EQ(lotes, kLinhas / kPorLote + 1);
    EXPECT_EQ(ultimas, 1);
    EXPECT_EQ(ds.RecordCount(), kLinhas);
    ds.Last();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("I")).AsLargeInt(), kLinhas);
  });
}

TEST_P(LeituraEmLotesTest, ParadaNosLotesGuardadosNaoDeixaLinhas) {
  SemEComAcompanhar([] {
    TnClientDataSet ds;
    int lotes = 0;
    EXPECT_THROW(Nutildb::AbrirSQLEmLotes(ds, kSql, {}, kPorLote,
                                          [&lotes](TnClientDataSet&, bool) {
                                            if (++lotes == 2) throw EAbort();
                                          }),
                 EAbort);
    EXPECT_EQ(lotes, 2);
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.LinhasVisiveis().size(), 0);
    EXPECT_EQ(Nutildb::ExecutarSQL(QStringLiteral("SELECT 1 AS UM"))->RecordCount(), 1);
  });
}

TEST_P(LeituraEmLotesTest, SegundoComandoAcrescentaAsLinhasDepoisDasLidas) {
  const QString primeiras = QStringLiteral("SELECT * FROM (%1) T WHERE I <= 1500 ORDER BY I").arg(kSql);
  const QString resto = QStringLiteral("SELECT * FROM (%1) T WHERE I > 1000 ORDER BY I").arg(kSql);
  SemEComAcompanhar([&] {
    TnClientDataSet ds;
    Nutildb::AbrirSQL(ds, primeiras);
    ASSERT_EQ(ds.RecordCount(), 1500);
    ds.DescartarUltimasCarregadas(500);
    ASSERT_EQ(ds.RecordCount(), 1000);
    ds.First();
    const TnBookmark primeira = ds.GetBookmark();
    int lotes = 0;
    bool comoLidas = true;
    Nutildb::AcrescentarSQLEmLotes(ds, resto, {}, kPorLote, [&](TnClientDataSet& ADs, bool AUltimas) {
      ++lotes;
      const QVector<TnBookmark> linhas = ADs.LinhasVisiveis();
      comoLidas = comoLidas && linhas.first() == primeira && (AUltimas || linhas.size() == 1000 + lotes * kPorLote);
      for (qsizetype i = 0; i < linhas.size(); i += 97)
        comoLidas = comoLidas && ADs.ValorLinha(linhas[i], 0).toLongLong() == i + 1;
    });
    EXPECT_TRUE(comoLidas);
    EXPECT_EQ(ds.RecordCount(), kLinhas);
    EXPECT_EQ(lotes, (kLinhas - 1000) / kPorLote + 1);
    ds.Last();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("nome %1").arg(kLinhas));
  });
}
