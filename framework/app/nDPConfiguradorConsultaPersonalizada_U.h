#pragma once
// "Gerador de Consultas", the configurator of a module's custom queries (see app/nConsultaPersonalizada_U.h).
#include "app/nCatalogoConsultaPersonalizada_U.h"
#include "app/nConstrutorConsultaPersonalizada_U.h"
#include "app/nConsultaPersonalizada_U.h"
#include "app/nDPResultadoConsulta_U.h"

#include <memory>

class TnClientDataSet;
class TnGerentecxGrid;

// "Gerador de Consultas": the catalogue in a grid (group, section, table, whether this installation has it);
// "Incluir Tabela" adds the current entry (a second table needs its link: the two fields chosen in "Ligar" and
// "Com"); the columns are ticked in "Colunas" (none: every column of every table); conditions are added with
// "Incluir Condição" (the operators offered are those of the field's type, "igual a" first; "entre" takes its end
// in "Até") and taken out one at a time with "Remover Condição"; "Mostrar SQL" shows the statement; OK runs it into
// the result grid, whose columns carry the catalogue's captions; "Exportar" writes the rows to CSV; "Salvar" keeps it
// under "Nome"; "Abrir" loads the saved query chosen in "Consultas salvas" and "Executar Salva" runs it through the
// module's runner; "Limpar" starts again, once the user confirms. A query changed since it was last saved, opened or
// cleared is not dropped without "Descartar as alterações?": on closing the window (also asked for a condition's value
// typed and not included) and on "Abrir".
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
  // The condition of the conditions grid's current row (the only one, when there is one).
  void RemoverCondicao();
  void RemoverUltimaTabela();
  virtual void ActMostrarSQLExecute();
  // OK: runs the query into the result grid.
  void Executar() override;
  void SalvarConsulta();
  void AbrirConsulta();
  void ExecutarSalva();
  // Asks before it discards a query that has anything ("Não" keeps it).
  void Limpar();

  // The query built and not saved, or a value on its way into a condition: closing the window asks before it goes.
  bool TemTrabalhoNaoGravado() const override;

protected:
  void DepoisConfigurar() override;
  void npqPowerParamParamChange(TnParam& AParam) override;

private:
  void AtualizarOpcoes();
  void AtualizarOperadores();
  TnFieldType TipoCampo(const QString& AAlias, const QString& ACampo) const;
  // The query as it stands is the one saved (or opened, or the empty one); and whether it changed since.
  void GuardarComoSalva();
  bool ConsultaAlterada() const;
  std::unique_ptr<TnConstrutorConsultaPersonalizada> CriarConstrutor() const;
  void AtualizarColunasDaConsulta();

  std::unique_ptr<TnCatalogoConsultaPersonalizada> FCatalogo;
  TnFabricaConstrutorConsulta FFabricaConstrutor;
  TnConsultaPersonalizada FConsulta;
  QString FDefinicaoSalva;
  std::unique_ptr<TnClientDataSet> FCdsCatalogo, FCdsTabelas, FCdsCondicoes;
  std::unique_ptr<TnGerentecxGrid> FGradeCatalogo, FGradeTabelas, FGradeCondicoes;
};
