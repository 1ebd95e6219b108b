#include "agenda/nKivGridView_U.h"

#include "ui/nDMPowerParam_U.h"
#include "ui/nGerenteGrid_U.h"

TnKivViewGridPadraoCx::TnKivViewGridPadraoCx(TnDMPowerParamcxGrid& ADP) : FDP(&ADP), FViewPadrao(ADP) {}

// ---- parameters: the common adapter's
int TnKivViewGridPadraoCx::GetValorParametroAsInteger(const QString& _ANome) {
  return FViewPadrao.GetValorParametroAsInteger(_ANome);
}
QVariant TnKivViewGridPadraoCx::GetValorParametroAsVariant(const QString& _ANome) {
  return FViewPadrao.GetValorParametroAsVariant(_ANome);
}
bool TnKivViewGridPadraoCx::GetValorParametroAsSimNao(const QString& _ANome) {
  return FViewPadrao.GetValorParametroAsSimNao(_ANome);
}
QList<int> TnKivViewGridPadraoCx::GetValorParametroAsIntegerArray(const QString& _ANome) {
  return FViewPadrao.GetValorParametroAsIntegerArray(_ANome);
}
QList<qint64> TnKivViewGridPadraoCx::GetValorParametroAsLargeIntArray(const QString& _ANome) {
  return FViewPadrao.GetValorParametroAsLargeIntArray(_ANome);
}
QStringList TnKivViewGridPadraoCx::GetCheckListOpcoesSelecionadas(const QString& _ANome) {
  return FViewPadrao.GetCheckListOpcoesSelecionadas(_ANome);
}
QString TnKivViewGridPadraoCx::GetValorParametroAsString(const QString& _ANome) {
  return FViewPadrao.GetValorParametroAsString(_ANome);
}
QDateTime TnKivViewGridPadraoCx::GetValorParametroAsDateTime(const QString& _ANome) {
  return FViewPadrao.GetValorParametroAsDateTime(_ANome);
}
bool TnKivViewGridPadraoCx::GetValorParametroIsNull(const QString& _ANome) {
  return FViewPadrao.GetValorParametroIsNull(_ANome);
}
void TnKivViewGridPadraoCx::SetValorParametroAsInteger(const QString& _ANome, int _AValor) {
  FViewPadrao.SetValorParametroAsInteger(_ANome, _AValor);
}
void TnKivViewGridPadraoCx::SetValorParametroAsSimNao(const QString& _ANome, bool _AValor) {
  FViewPadrao.SetValorParametroAsSimNao(_ANome, _AValor);
}
void TnKivViewGridPadraoCx::SetValorParametroAsLargeInt(const QString& _ANome, qint64 _AValor) {
  FViewPadrao.SetValorParametroAsLargeInt(_ANome, _AValor);
}
void TnKivViewGridPadraoCx::SetValorParametroAsString(const QString& _ANome, const QString& _AValor) {
  FViewPadrao.SetValorParametroAsString(_ANome, _AValor);
}
void TnKivViewGridPadraoCx::SetValorParametroAsDateTime(const QString& _ANome, const QDateTime& _AValor) {
  FViewPadrao.SetValorParametroAsDateTime(_ANome, _AValor);
}
void TnKivViewGridPadraoCx::SetValorNull(const QString& _ANome) { FViewPadrao.SetValorNull(_ANome); }
void TnKivViewGridPadraoCx::SetEnabled(const QString& _ANome, bool _AEnabled) {
  FViewPadrao.SetEnabled(_ANome, _AEnabled);
}
void TnKivViewGridPadraoCx::SetVisible(const QString& _ANome, bool _AVisible) {
  FViewPadrao.SetVisible(_ANome, _AVisible);
}
void TnKivViewGridPadraoCx::SetRequired(const QString& _ANome, bool _ARequired) {
  FViewPadrao.SetRequired(_ANome, _ARequired);
}
void TnKivViewGridPadraoCx::CarregarOpcoes(const QString& _ANomeCampo, TnClientDataSet& _ACds,
                                           const QString& _ANomeCampoId, const QString& _ANomeCampoDescricao) {
  FViewPadrao.CarregarOpcoes(_ANomeCampo, _ACds, _ANomeCampoId, _ANomeCampoDescricao);
}
void TnKivViewGridPadraoCx::CarregarOpcoes(const QString& _ANomeCampo, const QString& _ANomeValores) {
  FViewPadrao.CarregarOpcoes(_ANomeCampo, _ANomeValores);
}
void TnKivViewGridPadraoCx::MarcarOpcoes(const QString& _ANomeCampo, const QString& _AIdList) {
  FViewPadrao.MarcarOpcoes(_ANomeCampo, _AIdList);
}
bool TnKivViewGridPadraoCx::GetEnabled(const QString& _ANome) { return FViewPadrao.GetEnabled(_ANome); }
bool TnKivViewGridPadraoCx::GetVisible(const QString& _ANome) { return FViewPadrao.GetVisible(_ANome); }
bool TnKivViewGridPadraoCx::GetRequired(const QString& _ANome) { return FViewPadrao.GetRequired(_ANome); }
void TnKivViewGridPadraoCx::SetEnabledTodosParams(bool _AEnabled) { FViewPadrao.SetEnabledTodosParams(_AEnabled); }
void TnKivViewGridPadraoCx::LimparTodosParams() { FViewPadrao.LimparTodosParams(); }
void TnKivViewGridPadraoCx::Fechar() { FViewPadrao.Fechar(); }

// ---- columns: the grid manager's
TnGerentecxGrid& TnKivViewGridPadraoCx::Gerente() const { return *FDP->GetGerenteGrid(); }

void TnKivViewGridPadraoCx::SetVisibleColumn(const QString& ANomeColuna, bool AVisible) {
  Gerente().SetVisibleColumn(ANomeColuna, AVisible);
}

void TnKivViewGridPadraoCx::SetGroupColumn(const QString& ANomeColuna, bool AGrouped) {
  Gerente().SetGroupColumn(ANomeColuna, AGrouped);
}

void TnKivViewGridPadraoCx::SetVisibleAllColumns(bool AVisible) { Gerente().SetVisibleAllColumns(AVisible); }

void TnKivViewGridPadraoCx::RemoveAllGroups() { Gerente().RemoveAllGroups(); }

bool TnKivViewGridPadraoCx::ColumnExists(const QString& ANomeColuna) const {
  return Gerente().ColumnExists(ANomeColuna);
}

void TnKivViewGridPadraoCx::SetColumnPosition(const QString& AColumnName, int AIndex) {
  Gerente().SetColumnPosition(AColumnName, AIndex);
}

bool TnKivViewGridPadraoCx::ColumnIsVisible(const QString& AColumnName) const {
  return Gerente().ColumnIsVisible(AColumnName);
}

QStringList TnKivViewGridPadraoCx::GetGroupColumns() const { return Gerente().GetGroupColumns(); }

QStringList TnKivViewGridPadraoCx::GetVisibleColumns() const { return Gerente().GetVisibleColumns(); }

void TnKivViewGridPadraoCx::SetSortDirectionColumn(const QString& ANomeColuna, const QString& ADirection) {
  Gerente().SetSortDirectionColumn(ANomeColuna, ADirection);
}

QString TnKivViewGridPadraoCx::GetSortDirectionColumn(const QString& ANomeColuna) const {
  return Gerente().GetSortDirectionColumn(ANomeColuna);
}

QStringList TnKivViewGridPadraoCx::GetNomesColunas() const { return Gerente().GetNomesColunas(); }
