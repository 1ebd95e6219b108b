#pragma once
// Start-up of the program: the module library and the database.
#include <QString>

namespace NkivInicio {
// Loads the module library from the program's folder once per process (its units register themselves).
void CarregarModulo();
// Opens the configured database; a new embedded database is created with the schema and the sample office,
// an older one is upgraded. Raises one clear message when the database cannot be opened or upgraded.
void AbrirBanco();
}  // namespace NkivInicio
