#pragma once
// The saved custom queries (see app/nConsultaPersonalizada_U.h): the suite's table CONSULTAPERSONALIZADA, one row per
// module and name, the definition as JSON.
#include "app/nConsultaPersonalizada_U.h"

#include <QString>
#include <QStringList>

namespace Nconsultapersonalizada {
// The saved queries of a module by name, in name order.
QStringList ConsultasSalvas(int AModulo);
// Saves (a new name) or replaces (a name the module has) the query, in one transaction; raises on an empty name.
void Salvar(const TnConsultaPersonalizada& AConsulta);
// Raises "Consulta personalizada '%1' não encontrada." for an unknown name.
TnConsultaPersonalizada Carregar(int AModulo, const QString& ANome);
void Excluir(int AModulo, const QString& ANome);
}  // namespace Nconsultapersonalizada
