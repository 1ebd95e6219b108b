/*
 * Turns the sporadic-activity dialog into a ticket form by changing parameters and handlers after
 * the base class has set them up. Each portal look-up loads its rows on opening, hands them to the
 * view model and then reports every cursor move, so the view model knows the choice. The order
 * matters: the user look-up needs the configuration and the service type chosen before it. At
 * execution the attached paths are filtered and passed to the view model.
 */
#include "occurrences/nKivDPAdicionarAtividadeVexta_U.h"

#include "core/Nutiltexto_U.h"
#include "app/Nutilform_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilConsultas_U.h"
#include "model/nKivUtilitarios_U.h"
#include "occurrences/nKivDCTipoAtendimentoOZI_U.h"
#include "occurrences/nKivDCUSUARIOOZI_U.h"

#include <QFileInfo>

using namespace NkivAtividadeEsporadica;

namespace {

const Nutilform::TnUnidadeClasses gClasses(NkivPkPb::ClassesDaBiblioteca(),
                                           {Nutilform::DefinirClasse<TnKivDPAdicionarAtividadeVexta>(
                                               QStringLiteral("TnKivDPAdicionarAtividadeVexta"))});

using Nutiltexto::Latin1;

bool Eh(const TnParam& AParam, const char* ANome) { return AParam.Nome().compare(Latin1(ANome), Qt::CaseInsensitive) == 0; }

}  // namespace

void TnKivDPAdicionarAtividadeVexta::AntesConfigurar() {
  TnKivDPAdicionarAtividadeEsporadica::AntesConfigurar();
  Param(Latin1(pCodigoUsuario)).SetCaption(QStringLiteral("Colaborador Responsável"));
  // The base constructor declared these hidden and optional; here the user must fill them in.
  for (const char* p : {pUsuarioOZI, pAssunto, pTipoAtendimentoOzi}) {
    Param(Latin1(p)).SetVisivel(true);
    Param(Latin1(p)).SetObrigatorio(true);
  }
  Param(Latin1(pArquivoOzi)).SetCaption(QStringLiteral("Anexos do Chamado"));
  SetCaption(QStringLiteral("Adicionar chamado Vexta"));
}

void TnKivDPAdicionarAtividadeVexta::DepoisConfigurar() {
  TnKivDPAdicionarAtividadeEsporadica::DepoisConfigurar();
  // The view model fills them from the service type.
  for (const char* p : {pFluxo, pAtividades}) {
    // Both steps are needed: a hidden parameter that stayed required would ask for a value the
    // user has no field to enter.
    Param(Latin1(p)).SetVisivel(false);
    Param(Latin1(p)).SetObrigatorio(false);
  }
  // The attachment manager gets no files in this dialog, so its save action would have nothing to
  // work on.
  FBotaoSalvar->SetVisivel(false);

  Param(Latin1(pTipoAtendimentoOzi)).OnPrepararLookUp = [this](TnParam&, TnDataModule& ALookUp) {
    auto* dc = dynamic_cast<TnKivDCTipoAtendimentoOZI*>(&ALookUp);
    if (!dc || !ViewModel()) return;
    dc->CarregarRegistrosDoOzi();
    ViewModel()->SetTiposAtendimento(dc->Linhas());
    // The row under the cursor is reported at once, so a user who accepts it without moving has
    // still made a choice. The connection comes after the load, so filling the grid does not
    // report each appended row.
    ViewModel()->SetTipoAtendimentoAtual(dc->LinhaAtual());
    // the row the user leaves the look-up on is the one he picked
    QObject::connect(&dc->nClientDataSet(), &TnClientDataSet::CursorMovido, &dc->nClientDataSet(),
                     [this, dc] { ViewModel()->SetTipoAtendimentoAtual(dc->LinhaAtual()); });
  };
  Param(Latin1(pUsuarioOZI)).OnPrepararLookUp = [this](TnParam&, TnDataModule& ALookUp) {
    auto* dc = dynamic_cast<TnKivDCUSUARIOOZI*>(&ALookUp);
    if (!dc || !ViewModel()) return;
    // The chosen service type's IdCategoria narrows the users, which is why OnLookUp below refuses
    // this look-up until a type is chosen.
    dc->CarregarRegistrosDoOzi(ViewModel()->GetInscricaoFederal(), ViewModel()->TipoAtendimento().IdCategoria);
    ViewModel()->SetUsuariosOzi(dc->Linhas());
    ViewModel()->SetUsuarioOziAtual(dc->LinhaAtual());
    QObject::connect(&dc->nClientDataSet(), &TnClientDataSet::CursorMovido, &dc->nClientDataSet(),
                     [this, dc] { ViewModel()->SetUsuarioOziAtual(dc->LinhaAtual()); });
  };
  // Before any URL is built: the configuration and the service type the portal's users depend on.
  OnLookUp = [this, anterior = OnLookUp](TnParam& AParam, const QString& AFiltro, QString& AValor) {
    if (Eh(AParam, pUsuarioOZI)) {
      if (Param(Latin1(pCodigoEmpresaConfiguracao)).GetAsString().trimmed().isEmpty())
        throw EnParam(Latin1(pCodigoEmpresaConfiguracao), QString::fromUtf8(kMsgInformeConfiguracao));
      if (Param(Latin1(pTipoAtendimentoOzi)).IsNull() || ViewModel()->TipoAtendimento().IdCategoria.isEmpty())
        throw EnParam(Latin1(pTipoAtendimentoOzi), QString::fromUtf8(kMsgEscolhaTipoAtendimento));
    }
    // The base handler was copied into the capture before OnLookUp was replaced, so its date,
    // configuration and flow checks still apply to the other parameters.
    return anterior(AParam, AFiltro, AValor);
  };
}

void TnKivDPAdicionarAtividadeVexta::AdicionarAnexos() {
  // The rows have no attachment record behind them, so all share order number 0, and the path
  // alone tells them apart.
  for (const QString& path : TnKivUtilitarios::ProcurarArquivos()) AdicionarLinhaAnexo(path, 0);
}

void TnKivDPAdicionarAtividadeVexta::RemoverAnexo() {
  if (!CdsAnexos().IsEmpty()) CdsAnexos().Delete();
}

void TnKivDPAdicionarAtividadeVexta::PrepararExecucao() {
  QStringList existentes;
  for (const QString& path : PathsAnexos())
    if (QFileInfo(path).isFile()) existentes << path;
  ViewModel()->SetArquivosEnviar(existentes);
}
