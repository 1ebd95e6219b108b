/*
 * Copies each text it is given into the row that the frame draws and, for most of them, into an F
 * field holding the text as last set. Rows for optional data also derive their visibility from the
 * text, some after trimming and some from the raw string. The setters are independent except where
 * two write the same row: SetTempoEstimado and SetHoraConclusao share TempoEstimado, so the later
 * call decides its value.
 */
#include "occurrences/nKivMovimentarOcorrenciaHeader_U.h"

QString TnKivMovimentarOcorrenciaHeader::AvisoBaixaAutomatica() {
  return QStringLiteral("Atenção: Esta atividade está configurada para ser concluída automaticamente!");
}

TnKivMovimentarOcorrenciaHeader::TnKivMovimentarOcorrenciaHeader() = default;

// Resets nothing: captions and visibility start from the member initialisers, and a caption
// changed by a setter stays changed if the object is filled again.
void TnKivMovimentarOcorrenciaHeader::InitHeader() {}

void TnKivMovimentarOcorrenciaHeader::SetAtividade(const QString& AValor) {
  FAtividade = AValor;
  Titulo = AValor;
}

void TnKivMovimentarOcorrenciaHeader::SetFluxo(const QString& AValor) {
  FFluxo = AValor;
  Fluxo.Valor = AValor;
}

void TnKivMovimentarOcorrenciaHeader::SetColaboradores(const QString& AValor) {
  FColaboradores = AValor;
  Colaboradores.Valor = AValor;
}

void TnKivMovimentarOcorrenciaHeader::SetRazaoSocial(const QString& AValor) {
  FRazaoSocial = AValor;
  Empresa.Valor = AValor;
}

void TnKivMovimentarOcorrenciaHeader::SetStatus(const QString& AValor) {
  FStatus = AValor;
  Status.Valor = AValor;
}

void TnKivMovimentarOcorrenciaHeader::SetCompetencia(const QString& AValor) {
  FCompetencia = AValor;
  Competencia.Valor = AValor;
}

void TnKivMovimentarOcorrenciaHeader::SetVencimentoLegal(const QString& AValor) {
  FVencimentoLegal = AValor;
  VencimentoLegal.Valor = AValor;
}

void TnKivMovimentarOcorrenciaHeader::SetVencimentoInterno(const QString& AValor) {
  FVencimentoInterno = AValor;
  VencimentoInterno.Valor = AValor;
}

void TnKivMovimentarOcorrenciaHeader::SetTempoEstimado(const QString& AValor) {
  FTempoEstimado = AValor;
  TempoEstimado.Valor = AValor;
}

void TnKivMovimentarOcorrenciaHeader::SetAssunto(const QString& AValor) {
  FAssunto = AValor;
  Assunto.Valor = AValor;
  AssuntoHint = AValor;
  Assunto.Visivel = !AValor.trimmed().isEmpty();
  CaptionInformacoes = QStringLiteral("Mensagem");
}

void TnKivMovimentarOcorrenciaHeader::SetConcluidoPor(const QString& AValor) {
  FConcluidoPor = AValor;
  ConcluidoPor.Valor = AValor;
  ConcluidoPor.Visivel = !AValor.trimmed().isEmpty();
}

// Tested without trimming, unlike SetAssunto and SetConcluidoPor: a text of one blank shows this
// row but would hide theirs.
void TnKivMovimentarOcorrenciaHeader::SetDataAbertura(const QString& AValor) {
  FDataAbertura = AValor;
  DataAbertura.Valor = AValor;
  DataAbertura.Visivel = !AValor.isEmpty();
}

void TnKivMovimentarOcorrenciaHeader::SetUsuarioAbertura(const QString& AValor) {
  FUsuarioAbertura = AValor;
  UsuarioAbertura.Valor = AValor;
  UsuarioAbertura.Visivel = !AValor.isEmpty();
}

void TnKivMovimentarOcorrenciaHeader::SetStatusAtend(const QString& AValor) {
  FStatusAtend = AValor;
  StatusAtendimento.Valor = AValor;
  StatusAtendimento.Visivel = !AValor.isEmpty();
}

void TnKivMovimentarOcorrenciaHeader::SetInformacoes(const QString& AValor) {
  FInformacoes = AValor;
  Informacoes = AValor;
  InformacoesVisivel = !AValor.trimmed().isEmpty();
}

// Keeps no copy of the number. An empty one brings the Status row back, while "123" hides it.
void TnKivMovimentarOcorrenciaHeader::SetNumeroChamado(const QString& AValor) {
  Status.Visivel = AValor.isEmpty();
}

void TnKivMovimentarOcorrenciaHeader::SetHoraConclusao(const QString& AValor) {
  FHoraConclusao = AValor;
  // Replaces what SetTempoEstimado wrote, so this call has to come second when both are used. The
  // row's own Visivel is left alone.
  TempoEstimado.Valor = AValor;
  TempoEstimado.Caption = QStringLiteral("Hora Conclusão:");
  TempoEstimadoValorVisivel = !AValor.isEmpty();
}

void TnKivMovimentarOcorrenciaHeader::SetBaixaAutomatica(bool AValor) {
  BaixaAutomatica = AValor;
}
