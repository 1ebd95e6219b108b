#pragma once
// What the header of "Movimentar Ocorrência" shows above the parameters: who, what and when of the occurrence. This
// is the header's state and its rules (which rows show, which captions change); the header frame of the dialog's
// window only draws it. The view model writes it while the dialog is set up, before any window exists.
//
// Layout it describes, top to bottom: the automatic-conclusion banner (hidden at start), the title, two columns of
// rows (caption in bold, then the value) and the group "Informações".
#include <QString>

struct TnKivLinhaCabecalho {
  QString Caption;
  QString Valor;
  bool Visivel = true;
};

class TnKivMovimentarOcorrenciaHeader {
public:
  // The hint of the banner's warning image.
  static QString AvisoBaixaAutomatica();

  TnKivMovimentarOcorrenciaHeader();

  // The setters take the text as it is shown.
  void InitHeader();
  void SetAtividade(const QString& AValor);  // the title
  void SetFluxo(const QString& AValor);
  void SetColaboradores(const QString& AValor);
  void SetRazaoSocial(const QString& AValor);  // the company row
  void SetStatus(const QString& AValor);
  void SetCompetencia(const QString& AValor);
  void SetVencimentoLegal(const QString& AValor);
  void SetVencimentoInterno(const QString& AValor);
  void SetTempoEstimado(const QString& AValor);
  // Value and hint; the row shows only when the trimmed text is not empty; the information group becomes "Mensagem"
  // in any case (the help-desk ticket's message).
  void SetAssunto(const QString& AValor);
  void SetConcluidoPor(const QString& AValor);     // row shows when the trimmed text is not empty
  void SetDataAbertura(const QString& AValor);     // row shows when the text is not empty
  void SetUsuarioAbertura(const QString& AValor);  // row shows when the text is not empty
  void SetStatusAtend(const QString& AValor);      // row shows when the text is not empty
  void SetInformacoes(const QString& AValor);      // the group shows when the trimmed text is not empty
  // A ticket shows its help-desk situation instead of "Status:"; the number itself is not displayed.
  void SetNumeroChamado(const QString& AValor);
  // The estimated-time value becomes the conclusion time, captioned "Hora Conclusão:".
  void SetHoraConclusao(const QString& AValor);
  void SetBaixaAutomatica(bool AValor);

  // ---- what is shown ---------------------------------------------------------------------------------------------
  bool BaixaAutomatica = false;  // the banner
  QString Titulo;
  // left column
  TnKivLinhaCabecalho Fluxo{QStringLiteral("Fluxo: "), {}, true};
  TnKivLinhaCabecalho Colaboradores{QStringLiteral("Colaboradores:"), {}, true};
  TnKivLinhaCabecalho Empresa{QStringLiteral("Empresa:"), {}, true};
  TnKivLinhaCabecalho Assunto{QStringLiteral("Assunto:"), {}, true};
  QString AssuntoHint;
  TnKivLinhaCabecalho UsuarioAbertura{QStringLiteral("Autor:"), {}, true};
  TnKivLinhaCabecalho ConcluidoPor{QStringLiteral("Concluído Por:"), {}, true};
  // right column
  TnKivLinhaCabecalho DataAbertura{QStringLiteral("Data Abertura:"), {}, true};
  TnKivLinhaCabecalho StatusAtendimento{QStringLiteral("Situação do Atendimento:"), {}, true};
  TnKivLinhaCabecalho VencimentoLegal{QStringLiteral("Vencimento Legal:"), {}, true};
  TnKivLinhaCabecalho VencimentoInterno{QStringLiteral("Vencimento Interno:"), {}, true};
  TnKivLinhaCabecalho Status{QStringLiteral("Status:"), {}, true};
  TnKivLinhaCabecalho Competencia{QStringLiteral("Competência"), {}, true};
  // The row stays hidden in the layout whatever is set; only its value label follows SetHoraConclusao.
  TnKivLinhaCabecalho TempoEstimado{QStringLiteral("Tempo Estimado:"), {}, false};
  bool TempoEstimadoValorVisivel = true;
  // the group under the rows
  QString CaptionInformacoes = QStringLiteral("Informações");
  QString Informacoes;
  bool InformacoesVisivel = true;

  // The texts as last set, one per setter.
  QString FAssunto, FAtividade, FColaboradores, FCompetencia, FConcluidoPor, FDataAbertura, FFluxo, FHoraConclusao,
      FInformacoes, FRazaoSocial, FStatus, FStatusAtend, FTempoEstimado, FUsuarioAbertura, FVencimentoInterno,
      FVencimentoLegal;
};
