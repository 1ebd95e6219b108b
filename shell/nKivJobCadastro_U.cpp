#include "shell/nKivJobCadastro_U.h"

#include "core/Nutil_U.h"
#include "shell/nKivInicio_U.h"

#include <QtGlobal>

void TnKivJobCadastro::DepoisConverter(QObject* ASender) {
  // The suite's default job registrations would be inserted or updated here; the framework keeps none yet, so the
  // conversion is only recorded.
  Q_UNUSED(ASender);
  Nutil::WriteLog(NkivInicio::Remetente(), QStringLiteral("Banco convertido: cadastro padrão de jobs sem alterações."));
}

namespace {
// The hook stays set for the life of the process.
const bool gDepoisConverterInstalado = [] {
  NkivInicio::SetDepoisConverter(&TnKivJobCadastro::DepoisConverter);
  return true;
}();
}  // namespace
