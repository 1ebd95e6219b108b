#pragma once
// The registrations and consultations that give the framework's generic screens, look-ups and custom queries a way
// into the tables the calendar's generation and the occurrence handling write: the occurrences
// (KIVOATIVIDADEOCORRENCIAS), their checklists, histories and responsible users, and the company configurations
// (KIVOCONFIGURACAO). None has a menu item of its own; each is reached by its action.
#include "app/nDMClientDataSet_U.h"

class TnKivDMKIVOATIVIDADEOCORRENCIAS : public TnDMClientDataSet {
public:
  TnKivDMKIVOATIVIDADEOCORRENCIAS();
};

class TnKivDCKIVOATIVIDADEOCORRENCIAS : public TnDMClientDataSet {
public:
  TnKivDCKIVOATIVIDADEOCORRENCIAS();
  int PegarTipoObjeto() const override { return 2; }
};

class TnKivDMKIVOOCORRENCIACHECKLIST : public TnDMClientDataSet {
public:
  TnKivDMKIVOOCORRENCIACHECKLIST();
  QString ChavePrimaria() const override { return QStringLiteral("OCORRENCIAID;SEQ"); }
};

// The checklists' query form; it answers kind 1, as the suite's configurator expects of it.
class TnKivDCKIVOOCORRENCIACHECKLIST : public TnDMClientDataSet {
public:
  TnKivDCKIVOOCORRENCIACHECKLIST();
  QString ChavePrimaria() const override { return QStringLiteral("OCORRENCIAID;SEQ"); }
};

class TnKivDMKIVOOCORRENCIAHISTORICOS : public TnDMClientDataSet {
public:
  TnKivDMKIVOOCORRENCIAHISTORICOS();
};

class TnKivDCKIVOOCORRENCIAHISTORICOS : public TnDMClientDataSet {
public:
  TnKivDCKIVOOCORRENCIAHISTORICOS();
  int PegarTipoObjeto() const override { return 2; }
};

// Company configurations. STATUS is a number in the table and a yes/no character here: it is read as text
// ("1"/"0"), and the quoted digit written back is taken as the number by both databases.
class TnKivDMKIVOCONFIGURACAO : public TnDMClientDataSet {
public:
  TnKivDMKIVOCONFIGURACAO();
};

// The responsible users of occurrences.
class TnKivDMOcorrenciaResp : public TnDMClientDataSet {
public:
  TnKivDMOcorrenciaResp();
  QString ChavePrimaria() const override { return QStringLiteral("OCORRENCIAID;CODIGOUSUARIO"); }
};

class TnKivDCOcorrenciaResp : public TnDMClientDataSet {
public:
  TnKivDCOcorrenciaResp();
  QString ChavePrimaria() const override { return QStringLiteral("OCORRENCIAID;CODIGOUSUARIO"); }
};
