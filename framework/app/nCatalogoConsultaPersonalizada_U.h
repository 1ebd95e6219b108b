#pragma once
// The catalogue of a module's custom queries: the tables it offers, each bound to the registration data module
// that describes its columns (see app/nConsultaPersonalizada_U.h).
#include "db/nClientDataSet_U.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// A catalogue entry: the data module class that describes the table, where it is listed and its table name (empty:
// the module's own), and further columns of the table the module does not declare.
struct TnEntradaConsultaPersonalizada {
  QString ClasseDM;
  QString Grupo;
  QString Secao;
  QString Complemento;  // the fourth text of the catalogue call; kept, unused
  QString Caption;
  QString Tabela;
  QStringList Campos;
};

// A column of a catalogue table.
struct TnCampoConsultaPersonalizada {
  QString Nome;     // the column's name in the table
  QString Titulo;   // the module's caption of it
  TnFieldType Tipo = TnFieldType::ftString;
};

// The tables a module offers. The columns of an entry come from its data module, made by name when first asked.
class TnCatalogoConsultaPersonalizada {
public:
  TnCatalogoConsultaPersonalizada();
  ~TnCatalogoConsultaPersonalizada();
  void SetTipoAction(int AModulo) { FModulo = AModulo; }
  int TipoAction() const { return FModulo; }
  void AddTabela(const QString& AClasseDM, const QString& AGrupo, const QString& ASecao, const QString& AComplemento,
                 const QString& ACaption, const QString& ATabela, const QStringList& ACampos = {});
  void Limpar();
  const std::vector<TnEntradaConsultaPersonalizada>& Entradas() const { return FEntradas; }
  // The groups in order of first use.
  QStringList Grupos() const;
  const TnEntradaConsultaPersonalizada* Entrada(const QString& AClasseDM) const;
  // Whether the entry's data module is registered in this installation.
  bool Disponivel(const QString& AClasseDM) const;
  // The table and columns of an entry (its data module's declared columns of the table, then the entry's own).
  // Raises "A tabela '%1' não está disponível nesta instalação." for an entry whose module is not registered.
  QString NomeTabela(const QString& AClasseDM) const;
  const std::vector<TnCampoConsultaPersonalizada>& Campos(const QString& AClasseDM) const;
  bool TemCampo(const QString& AClasseDM, const QString& ACampo) const;
  // Describes an entry's table and columns in place of its data module: a table no registration of this
  // installation describes (and a catalogue read without a database).
  void DescreverTabela(const QString& AClasseDM, const QString& ATabela, std::vector<TnCampoConsultaPersonalizada> ACampos);

private:
  struct TnDescricao;
  const TnDescricao& Descrever(const QString& AClasseDM) const;
  int FModulo = 0;
  std::vector<TnEntradaConsultaPersonalizada> FEntradas;
  mutable std::vector<std::unique_ptr<TnDescricao>> FDescricoes;
};
