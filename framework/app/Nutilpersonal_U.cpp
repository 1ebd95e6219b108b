/*
 * Turns a module number into the names held in a fixed table, and keeps the number of the module
 * the host runs as. That number is one plain variable without a lock; setting it changes what
 * later reads return and nothing else.
 */
#include "app/Nutilpersonal_U.h"

namespace {

// A row carries no number: its position in kNomes is the module number, so moving or inserting a
// row renames the modules after it. With 16 rows, 4 gives nPerFiscal and 16 gives nPerModulo16.
struct TnNomeModulo {
  const char* Enumeracao;
  const char* Nome;
};

// The suite's modules that have names; the others are numbered.
constexpr TnNomeModulo kNomes[] = {
    {"nPerContabil", "Contábil"},           {"nPerLalur", "Lalur"},
    {"nPerFolha", "Folha de Pagamento"},    {"nPerPatrimonio", "Patrimônio"},
    {"nPerFiscal", "Escrita Fiscal"},       {"nPerProtocolo", "Protocolo"},
    {"nPerHonorarios", "Honorários"},       {"nPerFinanceiro", "Financeiro"},
    {"nPerAtualizar", "Atualizar"},         {"nPerPonto", "Ponto Eletrônico"},
    {"nPerDocumentos", "Documentos"},       {"nPerAdministrador", "Administrador"},
    {"nPerSocietario", "Societário"},       {"nPerCaixa", "Livro Caixa"},
    {"nPerMensageria", "Mensageria"},       {"nPerKivo", "Kivo"},
};
constexpr int kQuantidadeNomes = int(sizeof(kNomes) / sizeof(kNomes[0]));

TnPerModulo gModuloAtual = ModuloKiv;

}  // namespace

namespace Nutilpersonal {

QString NomeEnumeracaoModulo(TnPerModulo AModulo) {
  if (AModulo < kQuantidadeNomes) return QString::fromUtf8(kNomes[AModulo].Enumeracao);
  return QStringLiteral("nPerModulo%1").arg(AModulo);
}

QString STR_nPerModulo(TnPerModulo AModulo) {
  if (AModulo < kQuantidadeNomes) return QString::fromUtf8(kNomes[AModulo].Nome);
  return QStringLiteral("Módulo %1").arg(AModulo);
}

TnPerModulo PegarModuloAtual() { return gModuloAtual; }
void DefinirModuloAtual(TnPerModulo AModulo) { gModuloAtual = AModulo; }

}  // namespace Nutilpersonal
