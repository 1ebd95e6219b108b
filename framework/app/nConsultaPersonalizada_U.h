#pragma once
// Custom queries ("Consultas Personalizadas"), the suite's facility in a small form of our own. A module declares a
// catalogue of tables, each bound to the registration data module that describes its columns; in the configurator a
// user picks tables from it, joins them on their fields, picks the columns and the conditions (a condition's value is
// typed or asked when the query runs), sees the SQL and the rows, exports them, and saves the query by name. The
// runner of a module (Nutilform::SetActionPowerInfo) runs a saved query and asks for its parameters.
//
// No free SQL and no formulas: table and column names come only from the catalogue's data modules, operators from a
// fixed list, and every value reaches the database as a bound parameter. The SQL is built by a query builder
// (TnConstrutorConsultaPersonalizada) that a module may derive from to add conditions of its own (who may see what);
// the facility itself knows no permission.
//
// Saved queries live in the suite's table CONSULTAPERSONALIZADA (one row per module and name, the definition as JSON).
#include "app/nDMPowerParam_U.h"
#include "db/Nutildb_U.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TnClientDataSet;
class TnDMClientDataSet;
class TnGerentecxGrid;

// ---- the definition of a query ---------------------------------------------------------------------------------------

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

enum class TnOperadorConsulta : quint8 { Igual, Diferente, Maior, MaiorIgual, Menor, MenorIgual, Contem, ComecaCom,
                                         Vazio, NaoVazio };

struct TnTabelaConsulta {
  QString Alias;     // "T1", "T2"...
  QString ClasseDM;  // its catalogue entry
  QString Tabela;    // the table's name, as the catalogue gave it when the table was added
  QString Caption;
};
struct TnLigacaoConsulta {
  QString AliasA, CampoA;  // a table already in the query
  QString AliasB, CampoB;  // the table it joins
  bool Externa = false;    // LEFT JOIN
};
struct TnColunaConsulta {
  QString Alias, Campo, Titulo;
};
struct TnCondicaoConsulta {
  QString Alias, Campo;
  TnFieldType Tipo = TnFieldType::ftString;  // the column's: the value is bound as one of its kind
  TnOperadorConsulta Operador = TnOperadorConsulta::Igual;
  QString Valor;      // typed in the configurator
  QString Parametro;  // not empty: asked when the query runs, under this caption
};

struct TnConsultaPersonalizada {
  int Modulo = 0;
  QString Nome;
  std::vector<TnTabelaConsulta> Tabelas;  // the first is the query's FROM; each other one joined by one link
  std::vector<TnLigacaoConsulta> Ligacoes;
  std::vector<TnColunaConsulta> Colunas;
  std::vector<TnCondicaoConsulta> Condicoes;

  QString ParaJson() const;
  // Raises "Definição de consulta personalizada inválida." on a text that is not one.
  static TnConsultaPersonalizada DeJson(const QString& AJson);
};

// ---- the catalogue ---------------------------------------------------------------------------------------------------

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

private:
  struct TnDescricao;
  const TnDescricao& Descrever(const QString& AClasseDM) const;
  int FModulo = 0;
  std::vector<TnEntradaConsultaPersonalizada> FEntradas;
  mutable std::vector<std::unique_ptr<TnDescricao>> FDescricoes;
};

// ---- the builder -----------------------------------------------------------------------------------------------------

// Builds the statement from a query's definition alone, so that a saved query runs without its catalogue; every
// name in it is checked to be a plain identifier.
class TnConstrutorConsultaPersonalizada {
public:
  TnConstrutorConsultaPersonalizada();
  virtual ~TnConstrutorConsultaPersonalizada();

  // The SELECT of the query and its bound values; AValores gives the value of each asked condition by caption
  // (without it, the value typed with the condition).
  // Raises on a query without tables, a table not linked to the ones before it, a name that is not an identifier
  // and a value that does not fit its column.
  QString MontarSql(const TnConsultaPersonalizada& AConsulta, TnParams& AParams,
                    const std::function<QString(const QString& AParametro)>& AValores = {}) const;
  // The statement as the user reads it, values in place of their markers.
  QString MontarSqlLegivel(const TnConsultaPersonalizada& AConsulta,
                           const std::function<QString(const QString& AParametro)>& AValores = {}) const;
  // Runs it; the caller owns the rows.
  std::unique_ptr<TnClientDataSet> Executar(const TnConsultaPersonalizada& AConsulta,
                                            const std::function<QString(const QString& AParametro)>& AValores = {}) const;

protected:
  // Each join as it is added to the statement ("LEFT JOIN TABLE T2 ON T2.X = T1.Y"); ATipo 0 inner, 1 left. A
  // module may change or extend it.
  virtual void OnIncluirJoinLigacao(QStringList& AJoinList, int ATipo) const { (void)AJoinList, (void)ATipo; }
  // Conditions of the module's own on the query's tables (alias and table name), ANDed with the user's.
  virtual void OnIncluirCondicoes(const std::vector<std::pair<QString, QString>>& ATabelas, QStringList& ACondicoes,
                                  TnParams& AParams) const {
    (void)ATabelas, (void)ACondicoes, (void)AParams;
  }
};

using TnFabricaConstrutorConsulta = std::function<std::unique_ptr<TnConstrutorConsultaPersonalizada>()>;

// ---- storage ---------------------------------------------------------------------------------------------------------

namespace Nconsultapersonalizada {
// The saved queries of a module by name, in name order.
QStringList ConsultasSalvas(int AModulo);
// Saves (a new name) or replaces (a name the module has) the query, in one transaction; raises on an empty name.
void Salvar(const TnConsultaPersonalizada& AConsulta);
// Raises "Consulta personalizada '%1' não encontrada." for an unknown name.
TnConsultaPersonalizada Carregar(int AModulo, const QString& ANome);
void Excluir(int AModulo, const QString& ANome);
// The caption of an operator, and the operators as options ("caption=value" lines).
QString TextoOperador(TnOperadorConsulta AOperador);
QString OpcoesOperadores();
}  // namespace Nconsultapersonalizada

// ---- the configurator ------------------------------------------------------------------------------------------------

// A dialog that shows a query's rows in its result grid and writes them to CSV ("Exportar"): the query builder and
// the runner of a saved query.
class TnDPResultadoConsulta : public TnDMPowerParamcxGrid {
public:
  TnDPResultadoConsulta();
  ~TnDPResultadoConsulta() override;
  TnClientDataSet& CdsResultado() const { return *FCdsResultado; }
  // Writes the rows shown to AArquivo (empty: asks where); false when the user gives up.
  bool Exportar(const QString& AArquivo = {});

protected:
  // Shows ALinhas in the result grid, its columns sized to their content, and tells how many rows came.
  void MostrarResultado(std::unique_ptr<TnClientDataSet> ALinhas);

private:
  std::unique_ptr<TnClientDataSet> FCdsResultado;
};

// "Gerador de Consultas": the catalogue in a grid (group, section, table, whether this installation has it); "Incluir Tabela" adds the current
// entry (a second table needs its link: the two fields chosen in "Ligar" and "Com"); the columns are ticked in
// "Colunas" (none: every column of every table); conditions are added with "Incluir Condição"; "Mostrar SQL" shows the
// statement; OK runs it into the result grid; "Exportar" writes the rows to CSV; "Salvar" keeps it under "Nome";
// "Abrir" loads the saved query chosen in "Consultas salvas" and "Executar Salva" runs it through the module's runner.
class TnDPConfiguradorConsultaPersonalizada : public TnDPResultadoConsulta {
public:
  TnDPConfiguradorConsultaPersonalizada();
  ~TnDPConfiguradorConsultaPersonalizada() override;

  TnCatalogoConsultaPersonalizada& Catalogo() { return *FCatalogo; }
  // The builder class of this dialog (a module's own, in AntesConfigurar).
  void SetClasseConstrutor(TnFabricaConstrutorConsulta AFabrica);
  // The grids (catalogue, tables, conditions, result), for the form and the tests.
  TnClientDataSet& CdsCatalogo() const { return *FCdsCatalogo; }
  TnGerentecxGrid& GradeCatalogo() const { return *FGradeCatalogo; }
  const TnConsultaPersonalizada& Consulta() const { return FConsulta; }
  // Rebuilds the catalogue grid from the catalogue's entries.
  void RebuildNavBar();

  // The actions (the tool buttons).
  void IncluirTabela();
  void LigarTabela();
  void IncluirCondicao();
  void RemoverUltimaTabela();
  virtual void ActMostrarSQLExecute();
  // OK: runs the query into the result grid.
  void Executar() override;
  void SalvarConsulta();
  void AbrirConsulta();
  void ExecutarSalva();
  void Limpar();

protected:
  void DepoisConfigurar() override;
  void npqPowerParamParamChange(TnParam& AParam) override;

private:
  void AtualizarOpcoes();
  std::unique_ptr<TnConstrutorConsultaPersonalizada> CriarConstrutor() const;
  void AtualizarColunasDaConsulta();

  std::unique_ptr<TnCatalogoConsultaPersonalizada> FCatalogo;
  TnFabricaConstrutorConsulta FFabricaConstrutor;
  TnConsultaPersonalizada FConsulta;
  std::unique_ptr<TnClientDataSet> FCdsCatalogo, FCdsTabelas, FCdsCondicoes;
  std::unique_ptr<TnGerentecxGrid> FGradeCatalogo, FGradeTabelas, FGradeCondicoes;
};

// ---- the runner ------------------------------------------------------------------------------------------------------

// Runs one saved query: a parameter for each condition asked, OK fills the result grid, "Exportar" writes it.
class TnDPConsultaPersonalizada : public TnDPResultadoConsulta {
public:
  TnDPConsultaPersonalizada();
  ~TnDPConsultaPersonalizada() override;

  // Before the form: the query (its asked conditions become parameters).
  void SetConsulta(const TnConsultaPersonalizada& AConsulta);
  const TnConsultaPersonalizada& Consulta() const { return FConsulta; }
  void SetConstrutor(std::unique_ptr<TnConstrutorConsultaPersonalizada> AConstrutor);
  TnConstrutorConsultaPersonalizada* Construtor() const { return FConstrutor.get(); }
  void Executar() override;

protected:
  // Makes the builder (the framework's); a module's runner sets its own after calling this.
  virtual void CreateContructor();

private:
  TnConsultaPersonalizada FConsulta;
  std::unique_ptr<TnConstrutorConsultaPersonalizada> FConstrutor;
};

namespace Nconsultapersonalizada {
// Opens a saved query of the module in its runner (Nutilform::GetActionPowerInfo), modally; raises "O módulo %1 não
// tem executor de consultas personalizadas." when it has none.
void ExecutarConsultaSalva(int AModulo, const QString& ANome);
// Writes a dataset's visible columns and rows through the one CSV writer (report/nCsv_U.h).
void ExportarCsv(TnClientDataSet& ADados, const QString& AArquivo);
}  // namespace Nconsultapersonalizada
