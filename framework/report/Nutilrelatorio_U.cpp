/*
 * Keeps the process-wide registry of reports and the installed output service, and builds report
 * modules from a name. Registration fills three function-local statics: class names in order,
 * alternative names, and example parameter values. Lookups first turn a name into a class and then
 * ask Nutilform whether that class can be created, so a report needs both registrations to be
 * listed. Nothing here locks the shared state.
 */
#include "report/Nutilrelatorio_U.h"

#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nDMPowerParam_U.h"
#include "app/nDataModule_U.h"
#include "core/Nutiltexto_U.h"
#include "report/nPaginasRelatorio_U.h"

#include <QFileInfo>
#include <QHash>
#include <iterator>

using Nutiltexto::Latin1;

namespace {

std::shared_ptr<InSaidaRelatorio>& Saida() {
  static std::shared_ptr<InSaidaRelatorio> s;
  return s;
}

QStringList& Registrados() {
  static QStringList r;
  return r;
}

// Other names of reports (upper case) and their classes.
QHash<QString, QString>& Nomes() {
  static QHash<QString, QString> r;
  return r;
}

// The example values of each report's required parameters, by class (upper case).
QHash<QString, QStringList>& Exemplos() {
  static QHash<QString, QStringList> r;
  return r;
}

}  // namespace

void InSaidaRelatorio::Definir(std::shared_ptr<InSaidaRelatorio> ASaida) { Saida() = std::move(ASaida); }

// Non-owning pointer, null when nothing is installed; a later Definir can destroy the object
// behind it.
InSaidaRelatorio* InSaidaRelatorio::Instalada() { return Saida().get(); }

// Default for outputs without a preview: returns null, and the pages passed in are destroyed with
// the argument.
std::unique_ptr<InPreviaRelatorio> InSaidaRelatorio::AbrirPrevia(const TnDocumentoRelatorio&,
                                                                 std::unique_ptr<TnPaginasRelatorio>) {
  return nullptr;
}

namespace Nutilrelatorio {

// Registering a class again, in whatever case, keeps its first spelling and position but replaces
// its examples. An alternative name already in use moves to the latest class.
void RegistrarRelatorio(const QString& AClasse, const QStringList& ANomes, const QStringList& AExemplo) {
  const QString nome = AClasse.trimmed();
  if (nome.isEmpty()) return;
  if (!Registrados().contains(nome, Qt::CaseInsensitive)) Registrados() << nome;
  Exemplos().insert(nome.toUpper(), AExemplo);
  for (const QString& outro : ANomes)
    if (!outro.trimmed().isEmpty()) Nomes().insert(outro.trimmed().toUpper(), nome);
}

void RemoverRelatorio(const QString& AClasse) {
  const QString nome = AClasse.trimmed();
  Registrados().removeIf([&](const QString& n) { return n.compare(nome, Qt::CaseInsensitive) == 0; });
  Exemplos().remove(nome.toUpper());
  // Alternative names are keyed by name, not class, so the whole table is scanned; erase returns
  // the next valid iterator.
  for (auto it = Nomes().begin(); it != Nomes().end();)
    it = it.value().compare(nome, Qt::CaseInsensitive) == 0 ? Nomes().erase(it) : std::next(it);
}

// A name with no entry comes back trimmed, so class names work here too.
QString ClasseDoRelatorio(const QString& ANome) { return Nomes().value(ANome.trimmed().toUpper(), ANome.trimmed()); }

QStringList ParametrosExemplo(const QString& ANome) { return Exemplos().value(ClasseDoRelatorio(ANome).toUpper()); }

bool Existe(const QString& ANome) { return Nutilform::ClasseRegistrada(ClasseDoRelatorio(ANome)); }

QStringList Relatorios() {
  QStringList r;
  for (const QString& n : Registrados())
    if (Nutilform::ClasseRegistrada(n)) r << Nutilform::NomeClasseRegistrada(n);
  return r;
}

// Takes class names only; alternative names are not resolved.
bool EhRelatorio(const QString& AClasse) {
  return Registrados().contains(AClasse.trimmed(), Qt::CaseInsensitive) && Nutilform::ClasseRegistrada(AClasse);
}

std::unique_ptr<TnDataModule> CriarRelatorio(const QString& ANome, const QStringList& AParametros) {
  std::unique_ptr<TnDataModule> relatorio = Nutilform::CriarDMNovo(ClasseDoRelatorio(ANome));
  if (auto* dp = dynamic_cast<TnDMPowerParam*>(relatorio.get()))
    for (const QString& entrada : AParametros) {
      const qsizetype igual = entrada.indexOf(u'=');
      // Skips entries with no "=" or nothing before it. The first "=" splits, so "A=b=c" sets A to
      // "b=c".
      if (igual <= 0) continue;
      if (TnParam* p = dp->EdFindFieldControl(entrada.left(igual)))
        p->SetAsString(entrada.mid(igual + 1), TnNotificacao::Nunca);
    }
  return relatorio;
}

void AvisarArquivoGravado(TnDMPowerParam& ADialogo, const QString& ATexto, const QString& AArquivo) {
  ADialogo.Msg(TnTipoMensagem::tmSucesso, ATexto);
  // with a window, the user is there to open what he asked for; a run without one only leaves the message
  InSaidaRelatorio* saida = InSaidaRelatorio::Instalada();
  if (!ADialogo.Form() || !saida) return;
  const int resposta = Ndialogs::nMessageDlg(ATexto, TnMsgDlgType::mtInformation,
                                             {Latin1(BotaoAbrirArquivo),
                                              Latin1(BotaoAbrirPasta), QStringLiteral("OK")},
                                             2);
  // Answers are positions in the button list above: 0 opens the file, 1 its folder; reordering the
  // buttons must change these tests.
  if (resposta == 0) saida->Abrir(AArquivo);
  else if (resposta == 1) saida->Abrir(QFileInfo(AArquivo).absolutePath());
}

TnRelatoriosEscopo::TnRelatoriosEscopo(QStringList AClasses) : FClasses(std::move(AClasses)) {
  for (const QString& c : FClasses) RegistrarRelatorio(c);
}

// Removes by class name, also dropping alternative names and examples added during the scope.
TnRelatoriosEscopo::~TnRelatoriosEscopo() {
  for (const QString& c : FClasses) RemoverRelatorio(c);
}

}  // namespace Nutilrelatorio
