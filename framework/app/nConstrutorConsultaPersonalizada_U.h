#pragma once
// The statement of a custom query (see app/nConsultaPersonalizada_U.h): built from a query's definition and the
// catalogue of its module, without a window; Executar runs it.
#include "app/nConsultaPersonalizada_U.h"
#include "db/Nutildb_U.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TnCatalogoConsultaPersonalizada;
class TnClientDataSet;

// Builds the statement of a definition over the tables and columns its catalogue offers, and nothing else: a saved
// definition is only text, which anyone who may write the table of saved queries may have written. Every table of
// the query must be a catalogue entry under the entry's own table name, and every column (shown, joined or in a
// condition) one the catalogue gives that table; a condition's value is bound as the catalogue's column type. The
// catalogue outlives the builder.
class TnConstrutorConsultaPersonalizada {
public:
  explicit TnConstrutorConsultaPersonalizada(const TnCatalogoConsultaPersonalizada& ACatalogo);
  virtual ~TnConstrutorConsultaPersonalizada();

  // Raises, naming the table or column, when the query uses anything the catalogue does not offer (or a table
  // the catalogue offers whose registration this installation lacks), gives an alias twice or names something that
  // is not an identifier.
  void Conferir(const TnConsultaPersonalizada& AConsulta) const;
  // A column of the result: alias and column, the field's name in the rows ("T1_NOME") and its title.
  struct TnColunaResultado {
    QString Alias, Campo, Nome, Titulo;
  };
  // The columns the query gives, in order: those chosen, or every column the catalogue gives each of its tables.
  // Titled as chosen, or with the catalogue's caption of the column (and its table's, when the query has several).
  std::vector<TnColunaResultado> ColunasResultado(const TnConsultaPersonalizada& AConsulta) const;

  // The SELECT of the query and its bound values; AValores gives the value of each asked condition by caption
  // (without it, the value typed with the condition).
  // Raises as Conferir does, and on a query without tables, a table not linked to the ones before it and a value
  // that does not fit its column.
  QString MontarSql(const TnConsultaPersonalizada& AConsulta, TnParams& AParams,
                    const std::function<QString(const QString& AParametro)>& AValores = {}) const;
  // The statement as the user reads it, values in place of their markers.
  QString MontarSqlLegivel(const TnConsultaPersonalizada& AConsulta,
                           const std::function<QString(const QString& AParametro)>& AValores = {}) const;
  // Runs it; the caller owns the rows, each field titled as ColunasResultado says. With ALimite, at most that many
  // rows are read (the database stops after them) and ACortado tells whether the query had more.
  std::unique_ptr<TnClientDataSet> Executar(const TnConsultaPersonalizada& AConsulta,
                                            const std::function<QString(const QString& AParametro)>& AValores = {},
                                            qint64 ALimite = 0, bool* ACortado = nullptr) const;
  // Runs it and hands every row to ALote, a batch at a time, none held after its batch (an export of a result of
  // any size); titled as Executar's. Heard and stopped as any read (Nutildb::PercorrerSQL).
  void Percorrer(const TnConsultaPersonalizada& AConsulta,
                 const std::function<QString(const QString& AParametro)>& AValores,
                 const std::function<void(TnClientDataSet& ALote)>& ALote) const;

protected:
  const TnCatalogoConsultaPersonalizada& Catalogo() const { return FCatalogo; }
  // Each join as it is added to the statement ("LEFT JOIN TABLE T2 ON T2.X = T1.Y"); ATipo 0 inner, 1 left. A
  // module may change or extend it.
  virtual void OnIncluirJoinLigacao(QStringList& AJoinList, int ATipo) const { (void)AJoinList, (void)ATipo; }
  // Conditions of the module's own on the query's tables (alias and the catalogue's table name), ANDed with the
  // user's.
  virtual void OnIncluirCondicoes(const std::vector<std::pair<QString, QString>>& ATabelas, QStringList& ACondicoes,
                                  TnParams& AParams) const {
    (void)ATabelas, (void)ACondicoes, (void)AParams;
  }

private:
  struct TnTabelaConferida;
  std::vector<TnTabelaConferida> ConferirTabelas(const TnConsultaPersonalizada& AConsulta) const;
  QString Juncoes(const TnConsultaPersonalizada& AConsulta, const std::vector<TnTabelaConferida>& ATabelas) const;
  TnFieldType TipoColuna(const std::vector<TnTabelaConferida>& ATabelas, const QString& AAlias,
                         const QString& ACampo) const;
  void Titular(TnClientDataSet& ALinhas, const TnConsultaPersonalizada& AConsulta) const;

  const TnCatalogoConsultaPersonalizada& FCatalogo;
};

// Makes the builder of a configurator over its catalogue (a module's own builder class).
using TnFabricaConstrutorConsulta =
    std::function<std::unique_ptr<TnConstrutorConsultaPersonalizada>(const TnCatalogoConsultaPersonalizada&)>;
