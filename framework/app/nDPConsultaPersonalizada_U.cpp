#include "app/nDPConsultaPersonalizada_U.h"

#include "app/Nutildialogo_U.h"
#include "app/Nutilform_U.h"
#include "app/nConsultasSalvas_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"

#include <QHash>

using Nconsultapersonalizada::EhTipoData;

namespace {

QString Utf8(const char* ATexto) { return QString::fromUtf8(ATexto); }

}  // namespace

TnDPConsultaPersonalizada::TnDPConsultaPersonalizada() : FCatalogo(std::make_unique<TnCatalogoConsultaPersonalizada>()) {
  SetCaption(QStringLiteral("Consulta Personalizada"));
  SetMsgExibir(true);
  SetPerguntarAoDescartar(false);
  CriarToolButton(Utf8("Exportar"), Utf8("Gravar o resultado em CSV"), {}, {}, [this] { Exportar(); });
}

TnDPConsultaPersonalizada::~TnDPConsultaPersonalizada() = default;

void TnDPConsultaPersonalizada::CreateContructor() {
  FConstrutor = std::make_unique<TnConstrutorConsultaPersonalizada>(*FCatalogo);
}

void TnDPConsultaPersonalizada::SetConstrutor(std::unique_ptr<TnConstrutorConsultaPersonalizada> AConstrutor) {
  FConstrutor = std::move(AConstrutor);
}

void TnDPConsultaPersonalizada::SetConsulta(const TnConsultaPersonalizada& AConsulta) {
  if (Form()) throw Exception(QStringLiteral("A consulta é escolhida antes de a janela ser aberta."));
  if (!FConstrutor) CreateContructor();
  FConstrutor->Conferir(AConsulta);
  FConsulta = AConsulta;
  SetCaption(QStringLiteral("Consulta Personalizada - ") + AConsulta.Nome);
  int n = 0;
  for (const auto& c : AConsulta.Condicoes) {
    if (c.Parametro.trimmed().isEmpty()) continue;
    const QString nome = QStringLiteral("pConsulta%1").arg(++n);
    if (EdFindFieldControl(nome)) continue;
    AddParam({.Nome = nome,
              .Caption = c.Parametro,
              .Tipo = EhTipoData(c.Tipo) ? TnTipoParametro::Data : TnTipoParametro::Texto,
              .Padrao = c.Valor,
              .Obrigatorio = c.Operador != TnOperadorConsulta::Vazio && c.Operador != TnOperadorConsulta::NaoVazio});
  }
}

void TnDPConsultaPersonalizada::Executar() {
  TnDMPowerParamcxGrid::Executar();
  if (!FConstrutor) CreateContructor();
  // the asked conditions in their order, each by its parameter
  QHash<QString, QString> valores;
  int n = 0;
  for (const auto& c : FConsulta.Condicoes)
    if (!c.Parametro.trimmed().isEmpty()) valores.insert(c.Parametro, Param(QStringLiteral("pConsulta%1").arg(++n)).GetAsString());
  CarregarResultado([this, &valores] {
    return FConstrutor->Executar(FConsulta, [&valores](const QString& AParametro) { return valores.value(AParametro); });
  });
}

namespace Nconsultapersonalizada {

void ExecutarConsultaSalva(int AModulo, const QString& ANome) {
  const Nutilform::TnFabricaDM fabrica = Nutilform::GetActionPowerInfo(static_cast<TnPerModulo>(AModulo));
  if (!fabrica)
    throw Exception(QStringLiteral("O módulo %1 não tem executor de consultas personalizadas.").arg(AModulo));
  std::unique_ptr<TnDataModule> dm = fabrica();
  auto* executor = dynamic_cast<TnDPConsultaPersonalizada*>(dm.get());
  if (!executor) throw Exception(QStringLiteral("O executor de consultas personalizadas do módulo %1 é inválido.").arg(AModulo));
  dm->DataModuleCreate();
  executor->SetConsulta(Carregar(AModulo, ANome));
  Nutildialogo::ExibirModal(*dm);
}

}  // namespace Nconsultapersonalizada
