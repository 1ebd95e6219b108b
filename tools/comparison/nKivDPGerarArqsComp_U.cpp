/*
 * Asks for a destination folder and has the comparison files written into it. Executar stores the
 * trimmed folder and the structure found in the database, and CriarGerador picks the generator
 * from them, so both must be set before it is called. The collection and the file writer belong to
 * the dialog and are passed on by reference, so they must outlive the generator.
 */
#include "tools/comparison/nKivDPGerarArqsComp_U.h"

#include "app/Nutilform_U.h"
#include "app/nProgresso_U.h"
#include "core/nException_U.h"
#include "model/nKivPkPb_U.h"

#include <QDir>
#include <QFileInfo>

namespace {

const Nutilform::TnUnidadeClasses gClasses(NkivPkPb::ClassesDaBiblioteca(),
                                           {Nutilform::DefinirClasse<TnKivDPGerarArqsComp>(
                                               QStringLiteral("TnKivDPGerarArqsComp"))});

const QString kPasta = QStringLiteral("pPasta");

}  // namespace

TnKivDPGerarArqsComp::TnKivDPGerarArqsComp() {
  SetCaption(QStringLiteral("Agenda Tributária"));
  AddParam({.Nome = kPasta, .Caption = QStringLiteral("Pasta Destino"), .Dicionario = QStringLiteral("DICDIRETORIO"),
            .Obrigatorio = true});
}

TnKivDPGerarArqsComp::~TnKivDPGerarArqsComp() = default;

void TnKivDPGerarArqsComp::DataModuleCreate() {
  TnDMPowerParam::DataModuleCreate();
  SetMsgExibir(true);
}

void TnKivDPGerarArqsComp::ValidarDado() {
  TnDMPowerParam::ValidarDado();
  const QString pasta = Param(kPasta).GetAsString().trimmed();
  // isDir is false for a missing path and also for one that names a plain file, so both are
  // refused.
  if (!QFileInfo(QDir::fromNativeSeparators(pasta)).isDir())
    throw EnParam(kPasta, QStringLiteral("A pasta '%1' não existe.").arg(pasta));
}

std::unique_ptr<TnGeradorAbstrato> TnKivDPGerarArqsComp::CriarGerador() {
  if (!FGeradorColecao) FGeradorColecao = std::make_unique<TnGeradorColecao>();
  if (!FGravador) FGravador = std::make_unique<TnGravadorArquivoNormal>();
  if (FEstruturaBase == TnKivCompEstrutura::compAntes)
    return std::make_unique<TnGeradorAntesConversao>(FPasta, *FGeradorColecao, *FGravador);
  return std::make_unique<TnGeradorDepoisConversao>(FPasta, *FGeradorColecao, *FGravador);
}

void TnKivDPGerarArqsComp::Executar() {
  TnDMPowerParam::Executar();
  FPasta = Param(kPasta).GetAsString().trimmed();
  FEstruturaBase = NkivComparacao::GetEstruturaBase();
  const std::unique_ptr<InProgresso> progresso = CriarProgressoForm();
  // The generator is a temporary that lives until this statement ends. An exception from it skips
  // the success message.
  CriarGerador()->Gerar(progresso.get());
  Msg(TnTipoMensagem::tmSucesso, QStringLiteral("Geração de arquivos executada com sucesso"));
}
