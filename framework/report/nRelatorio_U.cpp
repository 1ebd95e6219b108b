#include "report/nRelatorio_U.h"

#include "app/nProgresso_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"
#include "report/nCsv_U.h"
#include "report/nPaginasRelatorio_U.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <limits>
#include <optional>

namespace {

QString TituloColuna(TnClientDataSet& ADataSet, const TnColunaRelatorio& AColuna) {
  if (!AColuna.Titulo.isEmpty()) return AColuna.Titulo;
  return ADataSet.FieldByName(AColuna.Campo).Rotulo();
}

// Walks the rows of one dataset with the fields fixed on each row, without moving the cursor; the row is let go on
// every way out.
class TnLinhaFixa {
public:
  TnLinhaFixa(TnClientDataSet& ADataSet, TnBookmark ALinha) : FDataSet(ADataSet) { FDataSet.FixarLinha(ALinha); }
  ~TnLinhaFixa() { FDataSet.SoltarLinha(); }
  TnLinhaFixa(const TnLinhaFixa&) = delete;
  TnLinhaFixa& operator=(const TnLinhaFixa&) = delete;

private:
  TnClientDataSet& FDataSet;
};

// A cell of the band's column: the field's kind decides (numbers and dates as they are); a text made by the column
// is text.
QString CelulaCsv(TnClientDataSet& ADataSet, const TnColunaRelatorio& AColuna) {
  if (AColuna.Texto) return Ncsv::Celula(AColuna.Texto(ADataSet));
  return Ncsv::CelulaCampo(ADataSet.FieldByName(AColuna.Campo));
}

// A group's cell: its heading as the page prints it, when the band writes one; else the field's value.
QString CelulaGrupo(TnClientDataSet& ADataSet, const TnBandaRelatorio& ABanda, int ANivel) {
  if (ABanda.TextoGrupo) return Ncsv::Celula(ABanda.TextoGrupo(ADataSet, ANivel));
  return Ncsv::CelulaCampo(ADataSet.FieldByName(ABanda.Grupos[ANivel]));
}

// The rows of a band and of its details.
int LinhasBanda(const TnBandaRelatorio& ABanda, bool ADetalhe = false) {
  int r = int(Nrelatorio::LinhasDaBanda(ABanda, ADetalhe).size());
  for (const TnBandaRelatorio& d : ABanda.Detalhes) r += LinhasBanda(d, true);
  return r;
}

// Hands each CSV line to its writer, telling AProgresso (when given) how far it got and stopping on its cancel.
class TnEscritorCsv {
public:
  TnEscritorCsv(const TnDocumentoRelatorio& ADocumento, std::function<void(const QStringList&)> ALinha,
                InProgresso* AProgresso)
      : FDocumento(ADocumento), FLinha(std::move(ALinha)), FProgresso(AProgresso) {
    if (!FProgresso) return;
    int total = 0;
    for (const TnBandaRelatorio& b : ADocumento.Bandas) total += LinhasBanda(b);
    FProgresso->IniciarTotal(total);
    FProgresso->Texto(QStringLiteral("Gravando os dados do relatório..."));
  }

  void Escrever() {
    bool primeira = true;
    for (const TnBandaRelatorio& b : FDocumento.Bandas) {
      Banda(b, {}, primeira);
      primeira = false;
    }
  }

private:
  // The lines of a band and of its details; an empty list separates bands.
  void Banda(const TnBandaRelatorio& ABanda, const QString& AChave, bool APrimeira) {
    if (!ABanda.DataSet) throw Exception(QStringLiteral("Banda de relatório sem conjunto de dados."));
    TnClientDataSet& ds = *ABanda.DataSet;
    if (!APrimeira) FLinha({});
    QStringList cabecalho;
    if (!AChave.isEmpty()) cabecalho << Ncsv::Celula(ds.FieldByName(AChave).Rotulo());
    for (const QString& g : ABanda.Grupos) cabecalho << Ncsv::Celula(ds.FieldByName(g).Rotulo());
    for (const auto& c : ABanda.Colunas) cabecalho << Ncsv::Celula(TituloColuna(ds, c));
    FLinha(cabecalho);
    for (const TnBookmark linha : Nrelatorio::LinhasDaBanda(ABanda, !AChave.isEmpty())) {
      {
        TnLinhaFixa fixa(ds, linha);
        QStringList valores;
        if (!AChave.isEmpty()) valores << Ncsv::CelulaCampo(ds.FieldByName(AChave));
        for (int g = 0; g < int(ABanda.Grupos.size()); ++g) valores << CelulaGrupo(ds, ABanda, g);
        for (const auto& c : ABanda.Colunas) valores << CelulaCsv(ds, c);
        FLinha(valores);
      }
      Avancar();
    }
    for (const TnBandaRelatorio& d : ABanda.Detalhes) Banda(d, d.CampoDetalhe, false);
  }

  void Avancar() {
    if (!FProgresso || ++FFeitas % 500 != 0) return;
    FProgresso->AvancarTotal(500);
    if (FProgresso->Cancelado()) throw EAbort();
  }

  const TnDocumentoRelatorio& FDocumento;
  std::function<void(const QStringList&)> FLinha;
  InProgresso* FProgresso;
  int FFeitas = 0;
};

// The pages' preparation before an output, heard on the output's progress without bars of its own: the frame's bar is
// the pages'.
class TnPreparacaoOuvida : public InProgresso {
public:
  explicit TnPreparacaoOuvida(InProgresso& AProgresso) : FProgresso(AProgresso) {}
  void IniciarTotal(int) override {}
  void AvancarTotal(int) override {}
  void IniciarParcial(int) override {}
  void AvancarParcial(int) override {}
  void Texto(const QString& ATexto) override { FProgresso.Texto(ATexto); }
  bool Cancelado() const override { return FProgresso.Cancelado(); }

private:
  InProgresso& FProgresso;
};

[[noreturn]] void ErroGravar(const QString& AArquivo, const QString& AMotivo) {
  throw Exception(QStringLiteral("Não foi possível gravar o arquivo '%1'. %2").arg(AArquivo, AMotivo).trimmed());
}

}  // namespace

namespace Nrelatorio {

void Imprimir(const TnDocumentoRelatorio& ADocumento, QPagedPaintDevice& ADispositivo, InProgresso* AProgresso,
              const std::function<void()>& AAoCancelar) {
  std::optional<TnPreparacaoOuvida> preparacao;
  if (AProgresso) preparacao.emplace(*AProgresso);
  TnPaginasRelatorio paginas(ADocumento, preparacao ? &*preparacao : nullptr);
  if (AProgresso) {
    AProgresso->IniciarTotal(0);
    AProgresso->Texto(QStringLiteral("Contando as páginas do relatório..."));
  }
  const int total = paginas.ContarTodas(AProgresso);
  if (AProgresso) AProgresso->IniciarTotal(total);
  QPainter p;
  if (!p.begin(&ADispositivo)) throw Exception(QStringLiteral("Não foi possível iniciar a impressão do relatório."));
  TnPaginasRelatorio::PosicionarPintor(p, ADispositivo);
  for (int i = 0; i < total; ++i) {
    if (i > 0) ADispositivo.newPage();
    paginas.Desenhar(i, p);
    if (!AProgresso) continue;
    AProgresso->Texto(QStringLiteral("Página %1 de %2").arg(i + 1).arg(total));
    AProgresso->AvancarTotal();
    if (AProgresso->Cancelado()) {
      if (AAoCancelar) AAoCancelar();
      p.end();
      throw EAbort();
    }
  }
  p.end();
}

void GerarPdf(const TnDocumentoRelatorio& ADocumento, const QString& AArquivo, InProgresso* AProgresso) {
  QSaveFile arquivo(AArquivo);
  if (!arquivo.open(QIODevice::WriteOnly)) ErroGravar(AArquivo, arquivo.errorString());
  {
    QPdfWriter pdf(&arquivo);
    pdf.setTitle(ADocumento.Titulo);
    pdf.setCreator(QStringLiteral("KIV"));
    pdf.setPageLayout(TnPaginasRelatorio::Folha());
    pdf.setResolution(int(TnPaginasRelatorio::PontosPorPolegada));
    Imprimir(ADocumento, pdf, AProgresso);
  }
  // only a whole report takes the name: QSaveFile drops its temporary file on any way out before this
  if (!arquivo.commit()) ErroGravar(AArquivo, arquivo.errorString());
}

QStringList LinhasCsv(const TnDocumentoRelatorio& ADocumento) {
  QStringList r;
  TnEscritorCsv(ADocumento, [&r](const QStringList& ACelulas) { r << Ncsv::Linha(ACelulas); }, nullptr).Escrever();
  return r;
}

void GerarCsv(const TnDocumentoRelatorio& ADocumento, const QString& AArquivo, InProgresso* AProgresso) {
  Ncsv::TnArquivoCsv arquivo(AArquivo);
  TnEscritorCsv escritor(
      ADocumento,
      [&arquivo](const QStringList& ACelulas) {
        if (ACelulas.isEmpty())
          arquivo.EscreverLinhaVazia();
        else
          arquivo.EscreverLinha(ACelulas);
      },
      AProgresso);
  escritor.Escrever();
  arquivo.Concluir();
}

}  // namespace Nrelatorio
