#pragma once
// What the sporadic-activity view model asks of its dialog: whether it opens a help-desk call on the client portal
// (the call dialog) or only creates sporadic occurrences.
class InKivCriarAtividadeEsporadica {
public:
  virtual ~InKivCriarAtividadeEsporadica() = default;
  virtual bool EhCriacaoChamado() = 0;
};
