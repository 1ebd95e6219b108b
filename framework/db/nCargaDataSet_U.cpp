// Loading a client dataset: rows as a reading gives them, a batch at a time, by columns from another dataset, or
// copied; and opening or closing it over them.
#include "db/nClientDataSetPrivado_U.h"

#include "db/nDataHoraTexto_U.h"

#include <QScopeGuard>
#include <algorithm>

using namespace Nclientdataset;

void TnClientDataSet::Impl::GarantirColunas() {
  if (Colunas.size() == Campos.size()) return;
  if (Colunas.size() > Campos.size()) Colunas.clear();
  for (size_t c = Colunas.size(); c < Campos.size(); ++c) {
    Colunas.emplace_back(Campos[c]->DataType());
    Colunas.back().Reservar(Linhas.size());
    for (size_t s = 0; s < Linhas.size(); ++s) Colunas.back().Acrescentar();
  }
}

void TnClientDataSet::Impl::LimparDados() {
  std::vector<TnLinha>().swap(Linhas);
  std::vector<TnColuna>().swap(Colunas);
  Pendencias.clear();
}

int TnClientDataSet::Impl::NovaLinha() {
  GarantirColunas();
  for (auto& c : Colunas) c.Acrescentar();
  Linhas.emplace_back();
  return int(Linhas.size()) - 1;
}

void TnClientDataSet::Impl::AjustarCapacidade() {
  for (auto& c : Colunas) {
    c.Dados.shrink_to_fit();
    c.Marcas.shrink_to_fit();
    c.Variantes.shrink_to_fit();
    c.Textos.squeeze();
  }
  Linhas.shrink_to_fit();
  Natural.squeeze();
}

void TnClientDataSet::Impl::AbrirCarga(bool AAjustar, int AManter) {
  if (Campos.empty()) throw Exception(QStringLiteral("Nenhum campo definido para carregar linhas."));
  GarantirColunas();
  if (AAjustar) AjustarCapacidade();
  ResolverIndice();
  VincularFiltro();
  Ativo = true;
  Estado = TnDataSetState::dsBrowse;
  Ordenar();
  Reconstruir(AManter, AManter < 0);
  if (!AbertoNotificado) {
    AbertoNotificado = true;
    Disparar(Q->AfterOpen);
  }
  NotificarDados();
  Rolou();
}

bool TnClientDataSet::Impl::AcrescentarVisiveis() {
  if (TemIndice() || Mestre || FiltroAtivo() || Editando() || Alteracoes > 0) return false;
  const qsizetype n = Visiveis.size();
  // the visible rows are the first ones loaded, all of them
  if (n > Natural.size() || (n > 0 && Visiveis.back() != Natural[n - 1])) return false;
  GarantirColunas();
  Visiveis.reserve(Natural.size());
  for (qsizetype i = n; i < Natural.size(); ++i)
    if (!Linhas[size_t(Natural[i])].Excluida) Visiveis.push_back(Natural[i]);
  return true;
}

void TnClientDataSet::Impl::DescartarUltimaLinha() {
  for (auto& c : Colunas) c.RemoverUltima();
  Linhas.pop_back();
}

bool TnClientDataSet::Impl::CarregarCelulaLida(int ASlot, int ACampo, const TnCelulaLida& ACelula) {
  using T = TnCelulaLida::TnTipo;
  TnColuna& col = Colunas[size_t(ACampo)];
  const size_t s = size_t(ASlot);
  // the cell's text as a date of a date column; false when it reads as none
  const auto gravarData = [&] {
    QDate d;
    QTime t;
    qint64 p;
    if (!Ndatahoratexto::Ler(ACelula.Utf8, ACelula.Bytes, d, t) || !EmpacotarDataHora(d, t, p)) return false;
    col.GravarPalavra(s, col.Armazem == TnArmazem::Data ? d.toJulianDay() : p);
    return true;
  };
  switch (ACelula.Tipo) {
  case T::Nula: col.GravarNulo(s); return true;
  case T::Inteiro: {
    const qint64 v = ACelula.Inteiro;
    if (col.Armazem == TnArmazem::Inteiro &&
        (col.Campo == TnFieldType::ftLargeint ||
         (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()))) {
      col.GravarPalavra(s, v);
      return true;
    }
    if (col.Armazem == TnArmazem::Real) {
      col.GravarPalavra(s, std::bit_cast<qint64>(double(v)));
      return true;
    }
    return false;
  }
  case T::Real:
    if (col.Armazem != TnArmazem::Real) return false;
    col.GravarPalavra(s, std::bit_cast<qint64>(ACelula.Real));
    return true;
  case T::Texto:
    switch (col.Armazem) {
    case TnArmazem::Texto:
      // an empty text stays apart from null
      col.GravarPalavra(s, col.Internado(ACelula.Bytes ? QString::fromUtf8(ACelula.Utf8, ACelula.Bytes)
                                                       : QStringLiteral("")));
      return true;
    case TnArmazem::Data:
    case TnArmazem::DataHora: return gravarData();
    case TnArmazem::Logico:
      if (ACelula.Bytes != 1 || (ACelula.Utf8[0] != '0' && ACelula.Utf8[0] != '1')) return false;
      col.GravarPalavra(s, ACelula.Utf8[0] == '1' ? 1 : 0);
      return true;
    default: return false;
    }
  case T::Data:
    // a date column's value into a date field; into any other, as the driver's date converts
    return (col.Armazem == TnArmazem::Data || col.Armazem == TnArmazem::DataHora) && gravarData();
  case T::Outra: return false;
  }
  return false;
}

void TnClientDataSet::Impl::CarregarCelula(int ASlot, int ACampo, const QVariant& AValor) {
  TnColuna& col = Colunas[size_t(ACampo)];
  const size_t s = size_t(ASlot);
  if (!AValor.isValid() || AValor.isNull()) {
    col.GravarNulo(s);
    return;
  }
  const int id = AValor.typeId();
  switch (col.Armazem) {
  case TnArmazem::Inteiro:
    if (id == QMetaType::LongLong || id == QMetaType::Int) {
      const qint64 v = id == QMetaType::Int ? Ref<int>(AValor) : Ref<qlonglong>(AValor);
      if (col.Campo == TnFieldType::ftLargeint ||
          (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()))
        return col.GravarPalavra(s, v);
    }
    break;
  case TnArmazem::Real:
    if (id == QMetaType::Double) return col.GravarPalavra(s, std::bit_cast<qint64>(Ref<double>(AValor)));
    // SQLite gives whole numbers of a real column as integers
    if (id == QMetaType::LongLong) return col.GravarPalavra(s, std::bit_cast<qint64>(double(Ref<qlonglong>(AValor))));
    if (id == QMetaType::Int) return col.GravarPalavra(s, std::bit_cast<qint64>(double(Ref<int>(AValor))));
    break;
  case TnArmazem::Texto:
    if (id == QMetaType::QString) return col.GravarPalavra(s, col.Internado(Ref<QString>(AValor)));
    break;
  case TnArmazem::Data:
  case TnArmazem::DataHora:
    if (id == QMetaType::QString) {
      QDate d;
      QTime t;
      qint64 p;
      if (Ndatahoratexto::Ler(Ref<QString>(AValor), d, t) && EmpacotarDataHora(d, t, p))
        return col.GravarPalavra(s, col.Armazem == TnArmazem::Data ? d.toJulianDay() : p);
    }
    break;
  case TnArmazem::Logico:
    if (id == QMetaType::QString && Ref<QString>(AValor).size() == 1) {
      const QChar ch = Ref<QString>(AValor)[0];
      if (ch == u'1' || ch == u'0') return col.GravarPalavra(s, ch == u'1' ? 1 : 0);
    }
    break;
  case TnArmazem::Variante: break;
  }
  if (col.Campo == TnFieldType::ftUnknown || id == TipoCanonico(col.Campo)) col.Gravar(s, AValor);
  else col.Gravar(s, nConverterValor(col.Campo, AValor));
}

void TnClientDataSet::CreateDataSet() {
  auto& d = *FImpl;
  if (d.Campos.empty()) throw Exception(QStringLiteral("Nenhum campo definido para criar o conjunto de dados."));
  if (d.Ativo || !d.Linhas.empty()) Close();
  d.GarantirColunas();
  d.ResolverIndice();
  d.VincularFiltro();
  d.Ativo = true;
  d.Estado = TnDataSetState::dsBrowse;
  d.Ordenar();
  d.Reconstruir(-1, true);
  d.AbertoNotificado = true;
  d.Disparar(AfterOpen);
  d.NotificarDados();
  d.Rolou();
}

void TnClientDataSet::Esvaziar() {
  Close();
  CreateDataSet();
}

void TnClientDataSet::Close() {
  auto& d = *FImpl;
  if (d.Ativo) d.Disparar(BeforeClose);
  d.Estado = TnDataSetState::dsInactive;
  d.Ativo = false;
  d.AbertoNotificado = false;
  d.Buffer.clear();
  d.SlotEdicao = -1;
  d.SlotFixo = -1;
  d.LimparDados();
  d.Natural = {};
  d.Ordem = {};
  d.Visiveis = {};
  d.PosVisivel = {};
  d.PosVisivelValida = false;
  d.Cursor = -1;
  d.FBof = d.FEof = true;
  d.Alteracoes = 0;
  d.ProxSeq = 1;
  d.LigacaoValida = false;
  d.NotificarDados();
  d.AtualizarDetalhes();
}

void TnClientDataSet::CarregarLinha(const QVector<QVariant>& AValores) {
  auto& d = *FImpl;
  const int n = int(d.Campos.size());
  if (n == 0) throw Exception(QStringLiteral("Nenhum campo definido para carregar linhas."));
  if (AValores.size() > n)
    throw Exception(QStringLiteral("Linha com %1 valores para %2 campos.").arg(AValores.size()).arg(n));
  const int slot = d.NovaLinha();
  try {
    for (int i = 0; i < AValores.size(); ++i) d.CarregarCelula(slot, i, AValores[i]);
  } catch (...) {
    d.DescartarUltimaLinha();  // a value that does not convert leaves no half row behind
    throw;
  }
  d.Natural.push_back(slot);
}

void TnClientDataSet::CarregarLinha(const InLinhaLida& ALinha, int ACampos) {
  auto& d = *FImpl;
  const int n = int(d.Campos.size());
  if (n == 0) throw Exception(QStringLiteral("Nenhum campo definido para carregar linhas."));
  if (ACampos > n) throw Exception(QStringLiteral("Linha com %1 valores para %2 campos.").arg(ACampos).arg(n));
  const int slot = d.NovaLinha();
  try {
    for (int i = 0; i < ACampos; ++i)
      if (!d.CarregarCelulaLida(slot, i, ALinha.Celula(i))) d.CarregarCelula(slot, i, ALinha.Valor(i));
  } catch (...) {
    d.DescartarUltimaLinha();
    throw;
  }
  d.Natural.push_back(slot);
}

void TnClientDataSet::ReservarLinhas(int ALinhas) {
  auto& d = *FImpl;
  if (ALinhas <= 0 || size_t(ALinhas) <= d.Linhas.size()) return;
  d.GarantirColunas();
  for (auto& c : d.Colunas) c.Reservar(size_t(ALinhas));
  d.Linhas.reserve(size_t(ALinhas));
  d.Natural.reserve(ALinhas);
}

void TnClientDataSet::FinalizarCarga() { FImpl->AbrirCarga(true, -1); }

void TnClientDataSet::MostrarCarregadas() {
  auto& d = *FImpl;
  if (!d.Ativo || !d.AcrescentarVisiveis()) return d.AbrirCarga(false, d.Ativo ? d.SlotCursor() : -1);
  d.NotificarDados();
  if (d.Cursor >= 0) {
    // rows came after the cursor: a walk goes on to them
    if (d.Cursor < d.Visiveis.size() - 1) d.FEof = false;
    return;
  }
  d.Cursor = d.Visiveis.isEmpty() ? -1 : 0;
  d.FBof = true;
  d.FEof = d.Visiveis.isEmpty();
  d.Rolou();
}

void TnClientDataSet::DescartarUltimasCarregadas(int ALinhas) {
  auto& d = *FImpl;
  if (ALinhas <= 0) return;
  if (ALinhas > d.Natural.size() || d.Alteracoes > 0 || d.Editando())
    throw Exception(QStringLiteral("Operação não permitida: não há tantas linhas carregadas a descartar."));
  // the last slots, last in load order: rows loaded and nothing else done to them
  for (int i = 1; i <= ALinhas; ++i)
    if (d.Natural[d.Natural.size() - i] != int(d.Linhas.size()) - i)
      throw Exception(QStringLiteral("Operação não permitida: não há tantas linhas carregadas a descartar."));
  const int desde = int(d.Linhas.size()) - ALinhas;
  for (int i = 0; i < ALinhas; ++i) d.DescartarUltimaLinha();
  d.Natural.resize(d.Natural.size() - ALinhas);
  if (!d.Ativo) return;
  d.Visiveis.removeIf([desde](int s) { return s >= desde; });
  d.Ordem.removeIf([desde](int s) { return s >= desde; });
  if (d.Cursor >= d.Visiveis.size()) {
    d.Cursor = int(d.Visiveis.size()) - 1;
    d.FEof = true;
  }
  d.NotificarDados();
  d.Rolou();
}

namespace {

// The stored cells of a row's Origem fields: the key of a computed value.
struct TnChaveCelulas {
  std::array<qint64, TnCampoCarga::kMaxOrigens> Dados{};
  quint8 Nulas = 0;
  bool operator==(const TnChaveCelulas&) const = default;
};

struct TnHashChave {
  size_t operator()(const TnChaveCelulas& AChave) const {
    quint64 h = AChave.Nulas;
    for (const qint64 d : AChave.Dados) h = (h ^ quint64(d)) * 0x9E3779B97F4A7C15ULL;
    return size_t(h ^ (h >> 29));
  }
};

// A computed cell, ready to be written again: its stored word, or (a loose cell, an untyped column) its value.
struct TnCelulaPronta {
  bool Palavra = false;
  quint8 Marca = kCelulaNula;
  qint64 Dado = 0;
  QVariant Valor;
};

// The day of a packed date-time (DesempacotarDataHora's).
qint64 Dia(qint64 AValor) { return AValor / kMsDia - (AValor % kMsDia < 0 ? 1 : 0); }

// Past this many distinct keys, with most rows bringing a new one, a field's values are no longer kept.
constexpr size_t kMaxValoresGuardados = 4096;

// The cells of one source field copied to rows AInicio.. of field ACampo: as stored when both columns store alike,
// else each value loaded as CarregarLinha loads it.
void CopiarColuna(TnClientDataSet::Impl& ADestino, int ACampo, const TnClientDataSet::Impl& AOrigem, int ACampoOrigem,
                  const QVector<int>& ALinhas, size_t AInicio) {
  if (size_t(ACampoOrigem) >= AOrigem.Colunas.size()) return;  // a field added after the rows: all null
  TnColuna& dc = ADestino.Colunas[size_t(ACampo)];
  const TnColuna& sc = AOrigem.Colunas[size_t(ACampoOrigem)];
  enum class TnModo { Palavra, Inteiro32, DiaDaDataHora, Valor } modo = TnModo::Valor;
  if (dc.Armazem == TnArmazem::Variante || sc.Armazem == TnArmazem::Variante) {
    modo = TnModo::Valor;
  } else if (dc.Armazem == TnArmazem::Texto && sc.Armazem == TnArmazem::Texto) {
    // a column with no texts of its own takes the source's pool: the words keep meaning the same texts
    if (dc.Textos.size() == 1) {
      dc.Textos = sc.Textos;
      dc.IndiceTextos = sc.IndiceTextos;
      dc.Internar = sc.Internar;
      modo = TnModo::Palavra;
    }
  } else if (dc.Armazem == sc.Armazem) {
    // a 64-bit integer into a narrower field: each value checked as a load checks it
    modo = dc.Armazem == TnArmazem::Inteiro && dc.Campo != TnFieldType::ftLargeint && sc.Campo == TnFieldType::ftLargeint
               ? TnModo::Inteiro32
               : TnModo::Palavra;
  } else if (dc.Armazem == TnArmazem::Data && sc.Armazem == TnArmazem::DataHora) {
    modo = TnModo::DiaDaDataHora;
  }
  for (qsizetype i = 0; i < ALinhas.size(); ++i) {
    const size_t s = size_t(ALinhas[i]), t = AInicio + size_t(i);
    if (modo != TnModo::Valor) {
      const quint8 m = sc.Marcas[s];
      if (m & kCelulaNula) continue;  // the new cell is null already
      if (m == 0) {
        const qint64 v = sc.Dados[s];
        if (modo == TnModo::Palavra ||
            (modo == TnModo::Inteiro32 && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())) {
          dc.Dados[t] = v;
          dc.Marcas[t] = 0;
          continue;
        }
        if (modo == TnModo::DiaDaDataHora) {
          dc.Dados[t] = Dia(v);
          dc.Marcas[t] = 0;
          continue;
        }
      }
    }
    ADestino.CarregarCelula(int(t), ACampo, sc.Ler(s));
  }
}

// The values of a computed field on rows AInicio..: each distinct combination of its Origem cells computed once.
void CalcularColuna(TnClientDataSet::Impl& ADestino, TnClientDataSet::Impl& AOrigem, const TnCampoCarga& ACampo,
                    const QVector<int>& ALinhas, size_t AInicio) {
  TnColuna& dc = ADestino.Colunas[size_t(ACampo.Campo)];
  std::unordered_map<TnChaveCelulas, TnCelulaPronta, TnHashChave> prontas;
  bool guardar = !ACampo.PorLinha;
  const TnCelulaPronta* ultima = nullptr;  // rows often come in runs of the same key
  TnChaveCelulas chaveUltima;
  const int slotFixo = AOrigem.SlotFixo;
  const auto soltar = qScopeGuard([&AOrigem, slotFixo] { AOrigem.SlotFixo = slotFixo; });
  for (qsizetype i = 0; i < ALinhas.size(); ++i) {
    const size_t s = size_t(ALinhas[i]), t = AInicio + size_t(i);
    TnChaveCelulas chave;
    bool comChave = guardar;
    for (qsizetype k = 0; comChave && k < ACampo.Origem.size(); ++k) {
      const size_t c = size_t(ACampo.Origem[k]);
      if (c >= AOrigem.Colunas.size()) {
        chave.Nulas |= quint8(1u << k);
        continue;
      }
      const TnColuna& sc = AOrigem.Colunas[c];
      // a loose or untyped cell has no word to stand for its value
      if (sc.Armazem == TnArmazem::Variante || (sc.Marcas[s] & kCelulaSolta)) comChave = false;
      else if (sc.Marcas[s] & kCelulaNula) chave.Nulas |= quint8(1u << k);
      else if (ACampo.PorDia && sc.Armazem == TnArmazem::DataHora) chave.Dados[size_t(k)] = Dia(sc.Dados[s]);
      else chave.Dados[size_t(k)] = sc.Dados[s];
    }
    const TnCelulaPronta* pronta = nullptr;
    if (comChave) {
      if (ultima && chave == chaveUltima) {
        pronta = ultima;
      } else {
        const auto it = prontas.find(chave);
        if (it != prontas.end()) pronta = &it->second;
      }
    }
    if (pronta) {
      if (pronta->Palavra) {
        dc.Dados[t] = pronta->Dado;
        dc.Marcas[t] = pronta->Marca;
      } else {
        ADestino.CarregarCelula(int(t), ACampo.Campo, pronta->Valor);
      }
    } else {
      AOrigem.SlotFixo = int(s);
      const QVariant v = ACampo.Valor();
      ADestino.CarregarCelula(int(t), ACampo.Campo, v);
      if (comChave) {
        TnCelulaPronta p;
        if (dc.Armazem != TnArmazem::Variante && !(dc.Marcas[t] & kCelulaSolta)) {
          p.Palavra = true;
          p.Marca = dc.Marcas[t];
          p.Dado = dc.Dados[t];
        } else {
          p.Valor = v;
        }
        pronta = &prontas.emplace(chave, std::move(p)).first->second;
        // mostly distinct keys: keeping their values costs more than it saves
        if (prontas.size() > kMaxValoresGuardados && prontas.size() * 2 > size_t(i)) {
          guardar = false;
          prontas = {};
          pronta = nullptr;
        }
      }
    }
    ultima = pronta;
    chaveUltima = chave;
  }
}

}  // namespace

namespace {

// The fields of a load by columns that may take their source's cells (see CarregarColunas from a source given up),
// by field of the dataset loaded: whole rows in load order into an empty dataset, the source field read by no other
// field, stored alike and with nothing to convert or check.
std::vector<bool> CamposTomados(const TnClientDataSet::Impl& ADestino, const TnClientDataSet::Impl& AOrigem,
                                const std::vector<TnCampoCarga>& ACampos, const QVector<int>& ALinhas) {
  std::vector<bool> r(ADestino.Campos.size(), false);
  if (!ADestino.Linhas.empty() || ALinhas.size() != qsizetype(AOrigem.Linhas.size())) return r;
  for (qsizetype i = 0; i < ALinhas.size(); ++i)
    if (ALinhas[i] != i) return r;
  std::vector<int> leituras(AOrigem.Campos.size(), 0), destinos(ADestino.Campos.size(), 0);
  for (const TnCampoCarga& c : ACampos) {
    ++destinos[size_t(c.Campo)];
    for (const int f : c.Origem) ++leituras[size_t(f)];
  }
  for (const TnCampoCarga& c : ACampos) {
    if (c.Valor || destinos[size_t(c.Campo)] != 1) continue;
    const int f = c.Origem.front();
    if (leituras[size_t(f)] != 1 || size_t(f) >= AOrigem.Colunas.size()) continue;
    const TnColuna& dc = ADestino.Colunas[size_t(c.Campo)];
    const TnColuna& sc = AOrigem.Colunas[size_t(f)];
    if (dc.Armazem != sc.Armazem || dc.Armazem == TnArmazem::Variante) continue;
    if (dc.Armazem == TnArmazem::Texto && dc.Textos.size() != 1) continue;  // texts of its own: words differ
    if (dc.Armazem == TnArmazem::Inteiro && dc.Campo != TnFieldType::ftLargeint &&
        sc.Campo == TnFieldType::ftLargeint)
      continue;  // each value checked against the narrower field
    // loose cells are loaded again as the field's type
    if (dc.Campo != sc.Campo && sc.Soltos.size() != sc.SoltosLivres.size()) continue;
    r[size_t(c.Campo)] = true;
  }
  return r;
}

// For each source column, the position in ACampos of the last field that reads it, or -1: none reads it, or a
// field takes it whole (it changes hands at the end).
std::vector<int> UltimasLeituras(const TnClientDataSet::Impl& AOrigem, const std::vector<TnCampoCarga>& ACampos,
                                 const std::vector<bool>& ATomados) {
  std::vector<int> r(AOrigem.Colunas.size(), -1);
  std::vector<bool> tomada(AOrigem.Colunas.size(), false);
  for (size_t k = 0; k < ACampos.size(); ++k) {
    const TnCampoCarga& c = ACampos[k];
    for (const int f : c.Origem)
      if (size_t(f) < r.size()) r[size_t(f)] = int(k);
    if (!c.Valor && ATomados[size_t(c.Campo)] && size_t(c.Origem.front()) < r.size())
      tomada[size_t(c.Origem.front())] = true;
  }
  for (size_t f = 0; f < r.size(); ++f)
    if (tomada[f]) r[f] = -1;
  return r;
}

void CarregarPorColunas(TnClientDataSet::Impl& d, TnClientDataSet& AOrigem, const std::vector<TnCampoCarga>& ACampos,
                        const std::function<void(int, int)>& AAcompanhar, bool ATomar, bool ALiberarLidas) {
  auto& o = AOrigem.D();
  if (d.Campos.empty()) throw Exception(QStringLiteral("Nenhum campo definido para carregar linhas."));
  for (const TnCampoCarga& c : ACampos) {
    if (c.Campo < 0 || size_t(c.Campo) >= d.Campos.size())
      throw Exception(QStringLiteral("Índice de campo %1 fora do intervalo.").arg(c.Campo));
    for (const int f : c.Origem)
      if (f < 0 || size_t(f) >= o.Campos.size())
        throw Exception(QStringLiteral("Índice de campo %1 fora do intervalo.").arg(f));
    if (c.Valor ? c.Origem.size() > TnCampoCarga::kMaxOrigens : c.Origem.size() != 1)
      throw Exception(QStringLiteral("Campo '%1': origem inválida para a carga por colunas.")
                          .arg(d.Campos[size_t(c.Campo)]->FieldName()));
  }
  AOrigem.CheckBrowseMode();
  const QVector<int> linhas = o.Visiveis;
  d.GarantirColunas();
  const size_t inicio = d.Linhas.size(), fim = inicio + size_t(linhas.size());
  // A column taken is not given room here: its cells would be written twice, and a large load touches that much
  // fresh memory for nothing.
  const std::vector<bool> tomados =
      ATomar ? CamposTomados(d, o, ACampos, linhas) : std::vector<bool>(d.Campos.size(), false);
  // A field loaded here gets its room just before it is filled; where the source's fields may go as they are read,
  // one read for the last time goes at once, so that the next field's cells take the memory it held (fresh pages
  // cost more than the cells written into them).
  const std::vector<int> ultimaLeitura =
      ATomar && ALiberarLidas ? UltimasLeituras(o, ACampos, tomados) : std::vector<int>();
  std::vector<bool> carregado(d.Colunas.size(), false);
  for (const TnCampoCarga& c : ACampos) carregado[size_t(c.Campo)] = true;
  for (size_t c = 0; c < d.Colunas.size(); ++c)
    if (!tomados[c] && !carregado[c]) d.Colunas[c].Redimensionar(fim);
  try {
    for (size_t k = 0; k < ACampos.size(); ++k) {
      const TnCampoCarga& c = ACampos[k];
      if (!tomados[size_t(c.Campo)]) d.Colunas[size_t(c.Campo)].Redimensionar(fim);
      if (c.Valor) CalcularColuna(d, o, c, linhas, inicio);
      else if (!tomados[size_t(c.Campo)]) CopiarColuna(d, c.Campo, o, c.Origem.front(), linhas, inicio);
      for (size_t f = 0; f < ultimaLeitura.size(); ++f)
        if (ultimaLeitura[f] == int(k)) o.Colunas[f] = TnColuna(o.Colunas[f].Campo);
      if (AAcompanhar) AAcompanhar(int(k) + 1, int(ACampos.size()));
    }
  } catch (...) {
    for (size_t c = 0; c < d.Colunas.size(); ++c)
      if (!tomados[c]) d.Colunas[c].Truncar(inicio);
    throw;
  }
  // nothing raises from here: the source's cells change hands only once every other field is filled
  for (const TnCampoCarga& c : ACampos) {
    if (!tomados[size_t(c.Campo)]) continue;
    TnColuna& dc = d.Colunas[size_t(c.Campo)];
    const TnFieldType tipo = dc.Campo;
    dc = std::move(o.Colunas[size_t(c.Origem.front())]);
    dc.Campo = tipo;
  }
  d.Linhas.resize(fim);
  d.Natural.reserve(qsizetype(fim));
  for (size_t s = inicio; s < fim; ++s) d.Natural.push_back(int(s));
}

}  // namespace

void TnClientDataSet::CarregarColunas(TnClientDataSet& AOrigem, const std::vector<TnCampoCarga>& ACampos,
                                      const std::function<void(int, int)>& AAcompanhar) {
  if (&AOrigem == this) throw Exception(QStringLiteral("Um conjunto de dados não carrega as próprias linhas."));
  CarregarPorColunas(*FImpl, AOrigem, ACampos, AAcompanhar, false, false);
}

void TnClientDataSet::CarregarColunas(TnClientDataSet&& AOrigem, const std::vector<TnCampoCarga>& ACampos,
                                      const std::function<void(int, int)>& AAcompanhar, bool ALiberarLidas) {
  if (&AOrigem == this) throw Exception(QStringLiteral("Um conjunto de dados não carrega as próprias linhas."));
  try {
    CarregarPorColunas(*FImpl, AOrigem, ACampos, AAcompanhar, true, ALiberarLidas);
  } catch (...) {
    // columns of it may be gone: the rest of it goes too
    if (ALiberarLidas) AOrigem.Close();
    throw;
  }
  // some of its columns may be gone: the rest of it goes too
  AOrigem.Close();
}

void TnClientDataSet::CopyFrom(const TnClientDataSet& AOther) {
  if (&AOther == this) return;
  const auto& o = AOther.D();
  Close();
  ClearFields();
  for (const auto& f : o.Campos) {
    TnField& n = AddField(f->FieldName(), f->DataType(), f->Size(), f->Required);
    n.ReadOnly = f->ReadOnly;
    n.Visible = f->Visible;
    n.DisplayLabel = f->DisplayLabel;
    n.DisplayFormat = f->DisplayFormat;
    n.DisplayWidth = f->DisplayWidth;
    n.InKey = f->InKey;
    n.InUpdate = f->InUpdate;
  }
  auto& d = *FImpl;
  d.GarantirColunas();
  const size_t comuns = std::min(d.Colunas.size(), o.Colunas.size());
  for (size_t c = 0; c < comuns; ++c) {
    // the same pool of texts: the copied cells keep their indexes
    TnColuna& col = d.Colunas[c];
    col.Textos = o.Colunas[c].Textos;
    col.IndiceTextos = o.Colunas[c].IndiceTextos;
    col.Internar = o.Colunas[c].Internar;
    col.Reservar(size_t(o.Visiveis.size()));
  }
  d.Linhas.reserve(size_t(o.Visiveis.size()));
  for (int s : o.Visiveis) {
    for (size_t c = 0; c < d.Colunas.size(); ++c) {
      if (c < comuns) d.Colunas[c].AcrescentarDe(o.Colunas[c], size_t(s));
      else d.Colunas[c].Acrescentar();
    }
    d.Natural.push_back(int(d.Linhas.size()));
    d.Linhas.emplace_back();
  }
  FinalizarCarga();
}
