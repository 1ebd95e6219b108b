/*
 * Turns one saved query into a parameter form and its answers into a result. SetConsulta has the
 * builder check the query, then adds a parameter for each value that Perguntas lists. Executar
 * walks the same list again, pairs each answer with its caption and hands builder, query and
 * answers to CarregarResultado. ExecutarConsultaSalva drives the whole path from a module number
 * and a query name.
 */
#include "app/nDPConsultaPersonalizada_U.h"

#include "app/Nutildialogo_U.h"
#include "app/Nutilform_U.h"
#include "app/nConsultasSalvas_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"

#include <QHash>
#include <vector>


namespace {

// A value the runner asks for: one for each asked condition, two for a range ("entre").
struct TnPergunta {
  QString Caption, Padrao;
  TnFieldType Tipo;
  bool Obrigatoria;
};

// The order of this list is a contract: SetConsulta and Executar both derive parameter names from
// positions in it. A "entre" condition asked as "Data" followed by one asked as "Nome" gives
// pConsulta1 (start), pConsulta2 (end) and pConsulta3 (Nome).
std::vector<TnPergunta> Perguntas(const TnConsultaPersonalizada& AConsulta) {
  std::vector<TnPergunta> r;
  for (const auto& c : AConsulta.Condicoes) {
    if (c.Parametro.trimmed().isEmpty()) continue;
    // An operator that SemValor accepts still gets its question, only not a required one.
    const bool obrigatoria = !Nconsultapersonalizada::SemValor(c.Operador);
    r.push_back({c.Parametro, c.Valor, c.Tipo, obrigatoria});
    if (c.Operador == TnOperadorConsulta::Entre)
      r.push_back({Nconsultapersonalizada::ParametroFinal(c.Parametro), c.ValorFinal, c.Tipo, obrigatoria});
  }
  return r;
}

QString NomePergunta(size_t AIndice) { return QStringLiteral("pConsulta%1").arg(AIndice + 1); }

}  // namespace

TnDPConsultaPersonalizada::TnDPConsultaPersonalizada() : FCatalogo(std::make_unique<TnCatalogoConsultaPersonalizada>()) {
  SetCaption(QStringLiteral("Consulta Personalizada"));
  SetMsgExibir(true);
  SetPerguntarAoDescartar(false);
  CriarToolButton(QStringLiteral("Exportar"), QStringLiteral("Gravar o resultado em CSV"), {}, {},
                  [this] { Exportar(); });
}

TnDPConsultaPersonalizada::~TnDPConsultaPersonalizada() = default;

// Virtual and called on first need, not from the constructor, where a module's override would not
// be reached. A builder set beforehand keeps it from being called.
void TnDPConsultaPersonalizada::CreateContructor() {
  FConstrutor = std::make_unique<TnConstrutorConsultaPersonalizada>(*FCatalogo);
}

void TnDPConsultaPersonalizada::SetConstrutor(std::unique_ptr<TnConstrutorConsultaPersonalizada> AConstrutor) {
  FConstrutor = std::move(AConstrutor);
}

void TnDPConsultaPersonalizada::SetConsulta(const TnConsultaPersonalizada& AConsulta) {
  if (Form()) throw Exception(QStringLiteral("A consulta é escolhida antes de a janela ser aberta."));
  if (!FConstrutor) CreateContructor();
  // Checked before anything is stored, so a query that raises here leaves the current query,
  // caption and parameters as they were.
  FConstrutor->Conferir(AConsulta);
  FConsulta = AConsulta;
  SetCaption(QStringLiteral("Consulta Personalizada - ") + AConsulta.Nome);
  const std::vector<TnPergunta> perguntas = Perguntas(AConsulta);
  for (size_t i = 0; i < perguntas.size(); ++i) {
    const TnPergunta& p = perguntas[i];
    if (EdFindFieldControl(NomePergunta(i))) continue;
    AddParam({.Nome = NomePergunta(i),
              .Caption = p.Caption,
              .Tipo = nEhTipoData(p.Tipo) ? TnTipoParametro::Data : TnTipoParametro::Texto,
              .Padrao = p.Padrao,
              .Obrigatorio = p.Obrigatoria});
  }
}

void TnDPConsultaPersonalizada::Executar() {
  TnDMPowerParamcxGrid::Executar();
  if (!FConstrutor) CreateContructor();
  // the asked values in their order, each by its parameter
  QHash<QString, QString> valores;
  const std::vector<TnPergunta> perguntas = Perguntas(FConsulta);
  for (size_t i = 0; i < perguntas.size(); ++i) valores.insert(perguntas[i].Caption, Param(NomePergunta(i)).GetAsString());
  // The lambda holds its own copy of the answers, since the local hash ends with this call; a
  // parameter not in it yields an empty string.
  CarregarResultado({.Construtor = FConstrutor,
                     .Consulta = FConsulta,
                     .Valores = [valores](const QString& AParametro) { return valores.value(AParametro); }});
}

namespace Nconsultapersonalizada {

void ExecutarConsultaSalva(int AModulo, const QString& ANome) {
  const Nutilform::TnFabricaDM fabrica = Nutilform::GetActionPowerInfo(static_cast<TnPerModulo>(AModulo));
  if (!fabrica)
    throw Exception(QStringLiteral("O módulo %1 não tem executor de consultas personalizadas.").arg(AModulo));
  std::unique_ptr<TnDataModule> dm = fabrica();
  // A null module fails this cast too and raises below. The pointer only borrows: dm stays the
  // owner until the modal window returns.
  auto* executor = dynamic_cast<TnDPConsultaPersonalizada*>(dm.get());
  if (!executor) throw Exception(QStringLiteral("O executor de consultas personalizadas do módulo %1 é inválido.").arg(AModulo));
  dm->DataModuleCreate();
  // Must come before ExibirModal, as SetConsulta refuses once the form exists.
  executor->SetConsulta(Carregar(AModulo, ANome));
  Nutildialogo::ExibirModal(*dm);
}

}  // namespace Nconsultapersonalizada
