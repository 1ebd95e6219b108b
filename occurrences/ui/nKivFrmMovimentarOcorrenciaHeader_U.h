#pragma once
// The header frame of "Movimentar Ocorrência": draws the header's state (TnKivMovimentarOcorrenciaHeader) above the
// dialog's tabs. Top to bottom: the automatic-conclusion banner (lgBaixaAutomatica), the title (liValorTitulo), two
// columns of rows (caption in bold, then the value label: lblFluxo, lblColaboradores, lblEmpresa, lblAssunto,
// lblUsuarioAbertura, lblConcluidoPor on the left; lblDataAbertura, lblStatusAtendimento, lblVencimentoLegal,
// lblVencimentoInterno, lblStatus, lblCompetencia, lblTempoEstimado on the right) and the group "Informações"
// (lblInformacoes). It holds no rule of its own: Atualizar reads the state again.
#include <QWidget>
#include <vector>

class QFormLayout;
class QGroupBox;
class QLabel;
class TnKivMovimentarOcorrenciaHeader;
struct TnKivLinhaCabecalho;

class TnKivFrmMovimentarOcorrenciaHeader : public QWidget {
public:
  // The state outlives the frame (the dialog keeps both; the window goes first).
  explicit TnKivFrmMovimentarOcorrenciaHeader(const TnKivMovimentarOcorrenciaHeader& AHeader,
                                              QWidget* AParent = nullptr);
  // The control the dialog places on its form.
  QWidget* GetPanelPrincipal() { return this; }
  void Atualizar();

private:
  struct TnLinha {
    const TnKivLinhaCabecalho* Estado;
    QFormLayout* Coluna;
    QLabel* Caption;
    QLabel* Valor;
  };
  void AddLinha(QFormLayout* AColuna, const TnKivLinhaCabecalho& AEstado, const char* ANome, bool AQuebrarTexto);

  const TnKivMovimentarOcorrenciaHeader& FHeader;
  QWidget* FBaixaAutomatica;
  QLabel* FTitulo;
  QGroupBox* FInformacoes;
  QLabel* FLblInformacoes;
  std::vector<TnLinha> FLinhas;
};
