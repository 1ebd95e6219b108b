#pragma once
// TnVetorBlocos: a growing array of values kept in blocks of a fixed size, so that it grows without moving what it
// holds: a new block is added where a std::vector would copy everything into twice the room (a pause that grows
// with the array, and for a moment three times its memory). The first block grows as a vector does, up to the
// block's size, so a small array takes no more than a vector would; an array of N values holds at most one block
// of spare room. Indexing costs a shift and a mask over a vector's.
#include <cstddef>
#include <utility>
#include <vector>

template <class T, int kBitsBloco = 13>
class TnVetorBlocos {
public:
  static constexpr size_t kBloco = size_t(1) << kBitsBloco;

  size_t size() const { return FTamanho; }
  bool empty() const { return FTamanho == 0; }

  T& operator[](size_t AIndice) { return FBlocos[AIndice >> kBitsBloco][AIndice & kMascara]; }
  const T& operator[](size_t AIndice) const { return FBlocos[AIndice >> kBitsBloco][AIndice & kMascara]; }
  T& back() { return FBlocos.back().back(); }

  void push_back(const T& AValor) {
    Bloco().push_back(AValor);
    ++FTamanho;
  }
  template <class... A>
  T& emplace_back(A&&... AArgs) {
    T& r = Bloco().emplace_back(std::forward<A>(AArgs)...);
    ++FTamanho;
    return r;
  }
  void pop_back() {
    FBlocos.back().pop_back();
    if (FBlocos.back().empty()) FBlocos.pop_back();
    --FTamanho;
  }

  // N values in all: the new ones AValor, or the first N kept.
  void resize(size_t N, const T& AValor = T()) {
    while (FTamanho > N) {
      std::vector<T>& ultimo = FBlocos.back();
      const size_t tirar = std::min(FTamanho - N, ultimo.size());
      ultimo.resize(ultimo.size() - tirar);
      FTamanho -= tirar;
      if (ultimo.empty()) FBlocos.pop_back();
    }
    while (FTamanho < N) {
      std::vector<T>& bloco = Bloco();
      const size_t por = std::min(N - FTamanho, kBloco - bloco.size());
      bloco.resize(bloco.size() + por, AValor);
      FTamanho += por;
    }
  }

  // Room for N values in all, where the count is known beforehand: the first block takes what it will need.
  void reserve(size_t N) {
    FBlocos.reserve((N + kBloco - 1) / kBloco);
    if (FBlocos.empty() && N > 0) FBlocos.emplace_back().reserve(std::min(N, kBloco));
  }

  // The spare room of the last block goes back.
  void shrink_to_fit() {
    if (!FBlocos.empty()) FBlocos.back().shrink_to_fit();
    FBlocos.shrink_to_fit();
  }

  void clear() {
    FBlocos.clear();
    FTamanho = 0;
  }

private:
  static constexpr size_t kMascara = kBloco - 1;

  // The block the next value goes into: a new one, of the full size, once the last is full.
  std::vector<T>& Bloco() {
    if (FBlocos.empty() || FBlocos.back().size() == kBloco) {
      const bool primeiro = FBlocos.empty();
      std::vector<T>& novo = FBlocos.emplace_back();
      if (!primeiro) novo.reserve(kBloco);
    }
    return FBlocos.back();
  }

  std::vector<std::vector<T>> FBlocos;  // all full but the last
  size_t FTamanho = 0;
};
