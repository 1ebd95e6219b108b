// A read handed on a batch at a time (Nutildb::PercorrerSQL), as an export of a result of any size reads: every row
// once, in order, typed as a whole read types it, no batch larger than asked; watched or not (on PostgreSQL a watched
// read runs in the reading thread, which must not run away from a slow taker); a stop raised by the taker ends the
// read and the connection answers at once.
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nLeituraEmLotes_U.h"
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
