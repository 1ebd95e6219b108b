#pragma once
// The suite's catalogue of document searches ("pesquisas"), shared with other modules of the suite: the search
// (PESQUISA) with this module's settings of it (PESQUISAKIVO: how a found document is matched to an occurrence, and
// whether the search is active here), the menus it runs from, how a document is identified, the documents it yields
// and the values read from them, the processing types with their fields, and the searches expected for an occurrence
// (KIVOOCORRENCIAPESQUISA, written by the calendar's generation). None has a menu item: they are reached by their
// actions and by the look-ups of the dictionary entry CODIGOPESQUISA.
#include "app/nDMClientDataSet_U.h"

class TnKivDMPESQUISA : public TnDMClientDataSet {
public:
  TnKivDMPESQUISA();
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOPESQUISA"); }
  // A new search is stamped with the moment it is made when it has no homologation date and time.
  void ConfigurarAutoValor() override;
};

// The searches with their tax group, this module's settings and, in a desktop installation, the activities and
// publishing categories linked to them: one row per distinct combination (a search run from several menus is listed
// once). The statement is made before each opening; the two desktop-only columns are declared once per instance.
class TnKivDCPESQUISA : public TnDMClientDataSet {
public:
  TnKivDCPESQUISA();
  int PegarTipoObjeto() const override { return 2; }
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOPESQUISA"); }
  void PrepararSQL() override;
  // The statement for a cloud installation or a desktop one.
  static QString MontarSQL(bool ANuvem);
};

class TnKivDMPESQUISAKIVO : public TnDMClientDataSet {
public:
  TnKivDMPESQUISAKIVO();
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOPESQUISA"); }
};

class TnKivDMPESQUISAMENU : public TnDMClientDataSet {
public:
  TnKivDMPESQUISAMENU();
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOPESQUISA;SEQ"); }
};

class TnKivDCPESQUISAMENU : public TnDMClientDataSet {
public:
  TnKivDCPESQUISAMENU();
  int PegarTipoObjeto() const override { return 2; }
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOPESQUISA;SEQ"); }
};

class TnKivDMPesquisaIdentificador : public TnDMClientDataSet {
public:
  TnKivDMPesquisaIdentificador();
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOPESQUISA;TIPOIDENTIFICADOR;SEQ"); }
};

class TnKivDCPesquisaIdentificador : public TnDMClientDataSet {
public:
  TnKivDCPesquisaIdentificador();
  int PegarTipoObjeto() const override { return 2; }
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOPESQUISA;TIPOIDENTIFICADOR;SEQ"); }
};

class TnKivDMPesquisaDocumento : public TnDMClientDataSet {
public:
  TnKivDMPesquisaDocumento();
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOPESQUISA;SEQDOCUMENTO"); }
};

class TnKivDCPesquisaDocumento : public TnDMClientDataSet {
public:
  TnKivDCPesquisaDocumento();
  int PegarTipoObjeto() const override { return 2; }
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOPESQUISA;SEQDOCUMENTO"); }
};

class TnKivDMPesquisaDocumentoValor : public TnDMClientDataSet {
public:
  TnKivDMPesquisaDocumentoValor();
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOPESQUISA;SEQDOCUMENTO;SEQVALOR"); }
};

class TnKivDCPesquisaDocumentoValor : public TnDMClientDataSet {
public:
  TnKivDCPesquisaDocumentoValor();
  int PegarTipoObjeto() const override { return 2; }
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOPESQUISA;SEQDOCUMENTO;SEQVALOR"); }
};

class TnKivDMTipoProcessamento : public TnDMClientDataSet {
public:
  TnKivDMTipoProcessamento();
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOTIPOPROC"); }
};

class TnKivDCTipoProcessamento : public TnDMClientDataSet {
public:
  TnKivDCTipoProcessamento();
  int PegarTipoObjeto() const override { return 2; }
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOTIPOPROC"); }
};

class TnKivDMTipoProcessamentoCampo : public TnDMClientDataSet {
public:
  TnKivDMTipoProcessamentoCampo();
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOTIPOPROC;SEQPROCCAMPO"); }
};

class TnKivDCTipoProcessamentoCampo : public TnDMClientDataSet {
public:
  TnKivDCTipoProcessamentoCampo();
  int PegarTipoObjeto() const override { return 2; }
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOTIPOPROC;SEQPROCCAMPO"); }
};

class TnKivDMKIVOOCORRENCIAPESQUISA : public TnDMClientDataSet {
public:
  TnKivDMKIVOOCORRENCIAPESQUISA();
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOPESQUISA;CONCLUIDO;CODKATIVIDADEOCORRENCIA"); }
};

class TnKivDCKIVOOCORRENCIAPESQUISA : public TnDMClientDataSet {
public:
  TnKivDCKIVOOCORRENCIAPESQUISA();
  int PegarTipoObjeto() const override { return 2; }
  QString ChavePrimaria() const override { return QStringLiteral("CODIGOPESQUISA;CONCLUIDO;CODKATIVIDADEOCORRENCIA"); }
};
