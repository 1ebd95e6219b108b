#pragma once
// Every test process holds the program's writes to its registry of writers (Nescritores::VerificarEscritas, in
// db/nTravasEscrita_U.h): a write to the module's tables outside a registered writer's transaction, or to a table
// its entry does not name, a lock it does not name or a row changed out of the lock order. In a helper process (a
// desk of the race table or of the eight-desk soak, nProcessoTeste.h) it is printed and the helper's exit code says
// so, which fails the test that started it (where its environment asks for it: the race table's desks); elsewhere
// it is printed.
#include <QStringList>

// For the tests of this process (the test mains).
void VerificarEscritasNosTestes();
// For the helper process about to run (ExecutarProcessoTesteSolicitado).
void VerificarEscritasNoAjudante();
// What the helper's writes broke so far.
QStringList FalhasEscritasAjudante();
// Set in a helper's environment, its faults fail it (the race table's desks); else they are printed.
inline constexpr const char* kVarEscritasFatais = "KIV_ESCRITAS_FATAIS";
// The exit code of a helper whose writes broke the registry's rule.
inline constexpr int CodigoFalhaEscritas = 7;
