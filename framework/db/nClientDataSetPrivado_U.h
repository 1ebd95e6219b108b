#pragma once
// What the client dataset's units share (db/nClientDataSet_U.cpp: fields, cursor, controls; db/nCargaDataSet_U.cpp:
// loading rows and columns; db/nVisaoDataSet_U.cpp: order, filter, master link and search; db/nEdicaoDataSet_U.cpp:
// editing and the change log; db/nField_U.cpp: a field's value): the dataset's private state. Only they include it.
#include "db/nClientDataSet_U.h"
#include "db/nColunaDataSet_U.h"
#include "db/nDataSetFiltro_U.h"

#include <unordered_map>

class TnClientDataSetModel;

namespace Nclientdataset {

// Per row: its state in the change log; what a pending change needs besides (order and former values) is kept
// aside, for the few rows that have one.
struct TnLinha {
  TnStatusLinha Status = TnStatusLinha::usUnmodified;
  bool Excluida = false;  // gone from the data: deleted (pending) or discarded
};

struct TnPendencia {
  qint64 Seq = 0;               // order of the first pending change
  QVector<QVariant> Originais;  // values before the first pending change (modified or deleted rows)
};

}  // namespace Nclientdataset

struct TnClientDataSet::Impl {
  explicit Impl(TnClientDataSet* AQ) : Q(AQ) {}

  TnClientDataSet* Q;
  std::vector<std::unique_ptr<TnField>> Campos;

  bool Ativo = false;
  bool AbertoNotificado = false;
  TnDataSetState Estado = TnDataSetState::dsInactive;

  // Rows by slot; the slot is the bookmark and is never reused until Close. Values by column, one per field.
  std::vector<Nclientdataset::TnLinha> Linhas;
  std::vector<Nclientdataset::TnColuna> Colunas;
  std::unordered_map<int, Nclientdataset::TnPendencia> Pendencias;  // slot -> its pending change
  QVector<int> Natural;  // slots in load/insert order (deleted ones too, until merged)
  QVector<int> Ordem;    // slots in index order, when an index is set
  QVector<int> Visiveis; // what the cursor walks: base order, minus deleted, master link and filter
  mutable QVector<int> PosVisivel;  // slot -> visible position, built on demand
  mutable bool PosVisivelValida = false;
  int Cursor = -1;
  bool FBof = true, FEof = true;

  // Edit buffer
  QVector<QVariant> Buffer;
  int SlotEdicao = -1;
  int PosInsercao = 0;
  bool InsercaoNoFim = true;

  int SlotFixo = -1;    // FixarLinha
  bool DetalhesAposSoltar = false;  // a fixed row's link values changed (EscreverValorLinha)
  int SlotFiltro = -1;  // row under OnFilterRecord

  qint64 ProxSeq = 1;
  int Alteracoes = 0;

  QString IndiceTexto;
  QVector<int> IndiceCampos;

  QString FiltroTexto;
  std::unique_ptr<TnFiltroDataSet> Filtro;
  bool Filtrado = false;

  TnClientDataSet* Mestre = nullptr;
  QStringList CamposMestre, CamposDetalhe;
  QVector<int> IndicesDetalhe;
  QVector<TnClientDataSet*> Detalhes;
  QVector<QVariant> ValoresLigacao;
  bool LigacaoValida = false;

  int DisableCount = 0;
  bool DadosPendentes = false;
  bool CursorPendente = false;

  TnDataSetProvider* Provedor = nullptr;
  TnClientDataSetModel* Modelo = nullptr;

  // ---- helpers, and the cells of the current or any row (inline: every read of a field goes through them)
  void Disparar(const TnEvento<TnClientDataSet&>& AEvento) { AEvento(*Q); }

  void ExigirAtivo() const {
    if (!Ativo) throw Exception(QStringLiteral("Operação não permitida: o conjunto de dados está fechado."));
  }

  bool Editando() const { return Estado == TnDataSetState::dsEdit || Estado == TnDataSetState::dsInsert; }

  int SlotCursor() const { return Cursor >= 0 && Cursor < Visiveis.size() ? Visiveis[Cursor] : -1; }

  int SlotAtual() const {
    if (SlotFiltro >= 0) return SlotFiltro;
    if (SlotFixo >= 0) return SlotFixo;
    return SlotCursor();
  }

  QVariant Valor(int ASlot, int ACampo) const {
    if (ACampo < 0 || size_t(ACampo) >= Colunas.size()) return {};
    return Colunas[size_t(ACampo)].Ler(size_t(ASlot));
  }

  QVector<QVariant> LerLinha(int ASlot) const {
    QVector<QVariant> r(qsizetype(Campos.size()));
    for (size_t c = 0; c < Colunas.size(); ++c) r[qsizetype(c)] = Colunas[c].Ler(size_t(ASlot));
    return r;
  }

  void GravarLinha(int ASlot, const QVector<QVariant>& AValores) {
    for (size_t c = 0; c < Colunas.size(); ++c)
      Colunas[c].Gravar(size_t(ASlot), qsizetype(c) < AValores.size() ? AValores[qsizetype(c)] : QVariant());
  }

  void AnularLinha(int ASlot) {
    for (auto& c : Colunas) c.GravarNulo(size_t(ASlot));
  }

  QVariant ValorCampo(int ACampo) const {
    if (SlotFiltro < 0 && Editando()) return ACampo < Buffer.size() ? Buffer[ACampo] : QVariant();
    const int s = SlotAtual();
    if (s < 0) return {};
    return Valor(s, ACampo);
  }

  bool CampoNulo(int ACampo) const {
    if (SlotFiltro < 0 && Editando()) return ACampo >= Buffer.size() || Nclientdataset::EhNulo(Buffer[ACampo]);
    const int s = SlotAtual();
    if (s < 0 || size_t(ACampo) >= Colunas.size()) return true;
    return Colunas[size_t(ACampo)].Nula(size_t(s));
  }

  TnFieldType Tipo(int ACampo) const { return Campos[size_t(ACampo)]->DataType(); }

  bool TemIndice() const { return !IndiceCampos.isEmpty(); }

  bool FiltroAtivo() const { return Filtrado && ((Filtro && !Filtro->Vazio()) || Q->OnFilterRecord); }

  // ---- fields and notifications (db/nClientDataSet_U.cpp)
  QVariant ValorAntigo(int ACampo) const;
  int AcharCampo(QStringView ANome) const;
  int CampoObrigatorio(const QString& ANome) const;
  QVector<int> ListaCampos(const QString& ANomes) const;
  void NotificarDados();
  void NotificarLinha(int APos);
  void Rolou();
  void AtualizarDetalhes();
  void IrPara(int APos);

  // ---- storage and loading (db/nCargaDataSet_U.cpp)
  // One column per field, made when rows first come (fields added since get null cells).
  void GarantirColunas();
  void LimparDados();
  int NovaLinha();
  // After a load: the spare room of the growing arrays goes back (up to half of what the rows hold).
  void AjustarCapacidade();
  // The dataset opened over the rows loaded (the indexes and the filter over them), on the row AManter or else the
  // first one; AAjustar: the load has ended, the spare room of its arrays goes back.
  void AbrirCarga(bool AAjustar, int AManter);
  // Rows loaded at the end of an open dataset that shows every row in load order (no index, filter or master link,
  // nothing pending): they follow the visible ones. False where the rows are to be laid out again.
  bool AcrescentarVisiveis();
  void DescartarUltimaLinha();
  // A cell as the database's reading gives it, where the column stores it as it comes: what CarregarCelula does with
  // the driver's QVariant of it, without the QVariant. False: nothing written, the cell goes through CarregarCelula.
  bool CarregarCelulaLida(int ASlot, int ACampo, const TnCelulaLida& ACelula);
  // A loaded value: converted to the field's type, the texts the databases give for dates read directly.
  void CarregarCelula(int ASlot, int ACampo, const QVariant& AValor);

  // ---- order, filter, master link and search (db/nVisaoDataSet_U.cpp)
  int CompararLinhas(int A, int B) const;
  // At open: the index and the master link by name (the fields may have been defined after they were set).
  void ResolverIndice();
  void Ordenar();
  int PosicaoOrdenada(const QVector<int>& AVetor, int ASlot) const;
  void VincularFiltro();
  bool CalcularLigacao(QVector<QVariant>& AValores) const;
  bool CasaLigacao(int ASlot) const;
  bool PassaLinha(int ASlot);
  // Rebuilds the visible list; keeps AManter (a slot) as the current row when still visible, else the same position
  // (or the first row with APrimeiro).
  void Reconstruir(int AManter, bool APrimeiro);
  int PosicaoVisivel(int ASlot) const;
  void AoMoverMestre();
  void DesligarMestre();
  // Values converted to the fields' types; false when one cannot be (then nothing can match).
  bool ConverterChave(const QVector<int>& ACampos, const QVariantList& AValores, QVector<QVariant>& AChave,
                      bool AManterTexto) const;
  int CompararPrefixo(int ASlot, const QVector<int>& ACampos, const QVector<QVariant>& AChave) const;
  // Binary search over the visible rows (sorted by the index); -1 when not found.
  int BuscarIndice(const QVector<QVariant>& AChave) const;
  int Procurar(const QString& ACampos, const QVariantList& AValores, bool ACaseInsensitive, bool AParcial) const;

  // ---- change log (db/nEdicaoDataSet_U.cpp)
  // The first pending change of an unchanged row takes the next place in the log and, unless it is an insert,
  // keeps the row's values as they were.
  void MarcarAlterada(int ASlot, TnStatusLinha AStatus);
  // Drops a row's pending change from the log (its values stay as they are).
  void Aceitar(int ASlot);
  // Reverts one row's pending change.
  void Desfazer(int ASlot);
  void ReconstruirTudo();
};
