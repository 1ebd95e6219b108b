#pragma once
// The library's reports in the framework's report runner: a unit names its report classes at static
// initialisation; they join the runner when the library is installed (after its classes register) and leave it when
// the library is uninstalled.
//   static const NkivRelatorios::TnUnidadeRelatorios gRelatorios({"TnKivDPRelatAtividadesPorPeriodo"});
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <tuple>

class TnClientDataSet;
enum class TnFieldType : quint8;

namespace NkivRelatorios {

// An in-memory result dataset: its fields (name, type, size, caption) and its index.
using TnDefCampoRelatorio = std::tuple<const char*, TnFieldType, int, const char*>;
std::unique_ptr<TnClientDataSet> NovoDataSet(std::initializer_list<TnDefCampoRelatorio> ACampos,
                                             const QString& AIndice = {});
// Drops every row, keeping the fields, the index and the mappers bound to it.
void Esvaziar(TnClientDataSet& ACds);

class TnUnidadeRelatorios {
public:
  // ANomes: other names of the first class (the names other screens open it by).
  explicit TnUnidadeRelatorios(const QStringList& AClasses, const QStringList& ANomes = {});
};

}  // namespace NkivRelatorios
