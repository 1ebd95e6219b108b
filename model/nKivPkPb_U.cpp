// The module library. Its units register their classes with the framework when the library is loaded.
extern "C" const char* nKivPkPbVersao() { return "0.1"; }
