/*
 * Drives a query designer dialog in which the user picks catalogue tables, links them, ticks
 * columns and adds conditions, then runs, shows, saves or reopens the result. FConsulta is the
 * query being built: the buttons change it and then call AtualizarOpcoes, which rebuilds the
 * combos, the column list and the table and condition grids from it. RebuildNavBar has to fill the
 * catalogue grid before a table can be included. SQL comes from a builder made anew for each use,
 * and a builder also vets a query before it is kept or opened. FDefinicaoSalva holds the
 * definition as last saved, opened or cleared, and comparing with it tells whether closing or
 * opening another query would lose work.
 */
#include "app/nDPConfiguradorConsultaPersonalizada_U.h"

#include "app/Ndialogs_U.h"
#include "app/nConsultasSalvas_U.h"
#include "app/nDPConsultaPersonalizada_U.h"
#include "app/nGerenteGrid_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"

#include <algorithm>
#include <vector>

namespace {

using Nutiltexto::Utf8;

// Kept as text because a combo's value is its option's string. It is both the initial operator and
// the one restored after a condition is added or another field is chosen.
const QString kIgual = QString::number(static_cast<int>(TnOperadorConsulta::Igual));

// What a query is, whatever name it is kept under: the measure of work not saved.
QString Definicao(TnConsultaPersonalizada AConsulta) {
  // The argument is a copy, so blanking its name and module leaves the caller's query as it was.
  // Renaming a query or setting its module therefore does not count as a change.
  AConsulta.Nome.clear();
  AConsulta.Modulo = 0;
  return AConsulta.ParaJson();
}

// "T1.CAMPO" split into its alias and column.
std::pair<QString, QString> AliasCampo(const QString& AValor) {
  // Splits at the first dot: in "T1.FLUXOID" it is at position 2, giving "T1" and "FLUXOID".
  // Without a dot (-1), or with nothing before it (0), both parts come back empty, so callers test
  // the alias to learn that nothing was chosen.
  const qsizetype ponto = AValor.indexOf(u'.');
  if (ponto <= 0) return {};
  return {AValor.left(ponto), AValor.mid(ponto + 1)};
}

}  // namespace

// The datasets and grid managers are made before the parameters, because the grid parameters are
// given pointers to the managers and the managers pointers to the datasets. The lists stay empty
// here; RebuildNavBar and AtualizarOpcoes fill them.
TnDPConfiguradorConsultaPersonalizada::TnDPConfiguradorConsultaPersonalizada()
    : FCatalogo(std::make_unique<TnCatalogoConsultaPersonalizada>()) {
  SetCaption(QStringLiteral("Gerador de Consultas"));
  SetMsgExibir(true);
  // Choosing a combo entry or ticking a column is not typed work in itself. What closing would
  // lose is told by TemTrabalhoNaoGravado, which looks at the query's definition.
  SetPerguntarAoDescartar(false);
  constexpr auto kTexto = TnFieldType::ftString;
  // CLASSE is hidden from the user but is the row's key: IncluirTabela reads it back to find the
  // catalogue entry, since captions are for display.
  FCdsCatalogo = TnClientDataSet::Novo(
      {{.Nome = "GRUPO", .Tipo = kTexto, .Tamanho = 200, .Titulo = "Grupo"},
       {.Nome = "SECAO", .Tipo = kTexto, .Tamanho = 200, .Titulo = "Seção"},
       {.Nome = "TABELA", .Tipo = kTexto, .Tamanho = 200, .Titulo = "Tabela"},
       {.Nome = "DISPONIVEL", .Tipo = kTexto, .Tamanho = 200, .Titulo = "Disponível"},
       {.Nome = "CLASSE", .Tipo = kTexto, .Tamanho = 200, .Titulo = "Cadastro", .Visivel = false}});
  FGradeCatalogo = std::make_unique<TnGerentecxGrid>(FCdsCatalogo.get(), nullptr, QStringLiteral("GradeCatalogoConsulta"));
  // Display only: AtualizarOpcoes writes these rows and no step reads them back. Removing a table
  // works on the query's last one, whichever row is current.
  FCdsTabelas = TnClientDataSet::Novo(
      {{.Nome = "ALIAS", .Tipo = kTexto, .Tamanho = 200, .Titulo = "Apelido"},
       {.Nome = "TABELA", .Tipo = kTexto, .Tamanho = 200, .Titulo = "Tabela"},
       {.Nome = "LIGACAO", .Tipo = kTexto, .Tamanho = 200, .Titulo = "Ligação"}});
  FGradeTabelas = std::make_unique<TnGerentecxGrid>(FCdsTabelas.get(), nullptr, QStringLiteral("GradeTabelasConsulta"));
  FCdsCondicoes = TnClientDataSet::Novo(
      {{.Nome = "CAMPO", .Tipo = kTexto, .Tamanho = 200, .Titulo = "Campo"},
       {.Nome = "OPERADOR", .Tipo = kTexto, .Tamanho = 200, .Titulo = "Operador"},
       {.Nome = "VALOR", .Tipo = kTexto, .Tamanho = 200, .Titulo = "Valor"},
       {.Nome = "PERGUNTA", .Tipo = kTexto, .Tamanho = 200, .Titulo = "Perguntar como"},
       // the condition's place in the query, whatever order the user sorts the grid in
       {.Nome = "ORDEM", .Tipo = kTexto, .Tamanho = 200, .Titulo = "Ordem", .Visivel = false}});
  FGradeCondicoes =
      std::make_unique<TnGerentecxGrid>(FCdsCondicoes.get(), nullptr, QStringLiteral("GradeCondicoesConsulta"));
  // room for the catalogue's names and the joins' conditions
  for (const auto& [grade, larguras] :
       {std::pair{FGradeCatalogo.get(), std::vector<std::pair<const char*, int>>{
                                            {"GRUPO", 170}, {"SECAO", 90}, {"TABELA", 240}, {"DISPONIVEL", 80}}},
        std::pair{FGradeTabelas.get(),
                  std::vector<std::pair<const char*, int>>{{"ALIAS", 60}, {"TABELA", 260}, {"LIGACAO", 320}}},
        std::pair{FGradeCondicoes.get(), std::vector<std::pair<const char*, int>>{
                                             {"CAMPO", 220}, {"OPERADOR", 110}, {"VALOR", 160}, {"PERGUNTA", 160}}}})
    for (const auto& [campo, largura] : larguras)
      if (TnGerenteColuna* c = grade->GetColuna(QString::fromLatin1(campo))) c->SetLargura(largura);

  using T = TnTipoParametro;
  AddParam({.Nome = QStringLiteral("pCatalogo"), .Caption = QStringLiteral("Tabelas disponíveis"), .Tipo = T::Grid});
  // A parameter has to be added before it can be looked up, as Param raises for an unknown name.
  // The manager is set already in the constructor because a form takes it into account when it is
  // made.
  Param(QStringLiteral("pCatalogo")).SetGerenteGrid(FGradeCatalogo.get());
  AddParam({.Nome = QStringLiteral("pTabelas"), .Caption = QStringLiteral("Tabelas da consulta"), .Tipo = T::Grid});
  Param(QStringLiteral("pTabelas")).SetGerenteGrid(FGradeTabelas.get());
  // Offers the columns of all tables but the last, while pCom offers those of the last, so a link
  // joins the newest table to an earlier one. Both are empty until there are two tables.
  AddParam({.Nome = QStringLiteral("pLigar"), .Caption = QStringLiteral("Ligar"), .Tipo = T::Combo, .Separador = QStringLiteral("Ligação da última tabela")});
  AddParam({.Nome = QStringLiteral("pCom"), .Caption = QStringLiteral("Com"), .Tipo = T::Combo});
  AddParam({.Nome = QStringLiteral("pExterna"), .Caption = QStringLiteral("Manter as linhas sem correspondência"), .Dicionario = QStringLiteral("DICSIMNAO"),
            .Padrao = QStringLiteral("0")});
  AddParam({.Nome = QStringLiteral("pColunas"),
            .Caption = QStringLiteral("Colunas"),
            .Tipo = T::CheckList,
            .Separador = QStringLiteral("Colunas")});
  AddParam({.Nome = QStringLiteral("pCondCampo"),
            .Caption = QStringLiteral("Campo"),
            .Tipo = T::Combo,
            .Separador = QStringLiteral("Condições")});
  // the operators of the field chosen, "igual a" first
  AddParam({.Nome = QStringLiteral("pCondOperador"), .Caption = QStringLiteral("Operador"), .Tipo = T::Combo,
            .Opcoes = Nconsultapersonalizada::OpcoesOperadores(TnFieldType::ftString), .Padrao = kIgual});
  AddParam({.Nome = QStringLiteral("pCondValor"), .Caption = QStringLiteral("Valor"), .Tipo = T::Texto});
  // Starts disabled to match the initial operator; the change handler of pCondOperador enables it
  // for the operator "entre".
  AddParam({.Nome = QStringLiteral("pCondValorFinal"),
            .Caption = QStringLiteral("Até (operador \"entre\")"),
            .Tipo = T::Texto,
            .Habilitado = false});
  // A name typed here makes the condition ask for its value when the saved query runs. A value is
  // still needed in the dialog, so that the query can be tried out.
  AddParam({.Nome = QStringLiteral("pCondPergunta"),
            .Caption = QStringLiteral("Perguntar ao executar como"),
            .Tipo = T::Texto});
  AddParam({.Nome = QStringLiteral("pCondicoes"), .Caption = QStringLiteral("Condições da consulta"), .Tipo = T::Grid});
  Param(QStringLiteral("pCondicoes")).SetGerenteGrid(FGradeCondicoes.get());
  // Output only: it is disabled for the user, but the code can still set its text.
  AddParam({.Nome = QStringLiteral("pSQL"), .Caption = QStringLiteral("SQL"), .Tipo = T::Memo, .Habilitado = false});
  AddParam({.Nome = QStringLiteral("pNome"), .Caption = QStringLiteral("Nome da consulta"), .Tipo = T::Texto, .Separador = QStringLiteral("Consultas salvas")});
  AddParam({.Nome = QStringLiteral("pConsultaSalva"), .Caption = QStringLiteral("Consultas salvas"), .Tipo = T::Combo});

  // The actions capture this without owning it, which holds because the buttons belong to this
  // same data module and go with it.
  CriarToolButton(QStringLiteral("Incluir Tabela"), QStringLiteral("Incluir na consulta a tabela escolhida"), {}, QStringLiteral("F2"), [this] { IncluirTabela(); });
  CriarToolButton(QStringLiteral("Ligar Tabela"), QStringLiteral("Ligar a última tabela pelos campos escolhidos"), {},
                  QStringLiteral("F3"), [this] { LigarTabela(); });
  CriarToolButton(QStringLiteral("Remover Última Tabela"),
                  QStringLiteral("Retirar da consulta a última tabela incluída"), {}, {},
                  [this] { RemoverUltimaTabela(); });
  CriarToolButton(QStringLiteral("Incluir Condição"), QStringLiteral("Incluir a condição escolhida"), {}, QStringLiteral("F4"), [this] { IncluirCondicao(); });
  CriarToolButton(QStringLiteral("Remover Condição"), QStringLiteral("Retirar da consulta a condição escolhida em \"Condições da consulta\""), {},
                  {}, [this] { RemoverCondicao(); });
  CriarToolButton(QStringLiteral("Mostrar SQL"), QStringLiteral("Mostrar o comando da consulta"), {}, QStringLiteral("F6"), [this] { ActMostrarSQLExecute(); });
  CriarToolButton(QStringLiteral("Exportar"), QStringLiteral("Gravar o resultado em CSV"), {}, {},
                  [this] { Exportar(); });
  CriarToolButton(QStringLiteral("Salvar"), QStringLiteral("Salvar a consulta com o nome informado"), {}, QStringLiteral("Ctrl+S"), [this] { SalvarConsulta(); });
  CriarToolButton(QStringLiteral("Abrir"), QStringLiteral("Abrir a consulta salva escolhida"), {}, {},
                  [this] { AbrirConsulta(); });
  CriarToolButton(QStringLiteral("Executar Salva"),
                  QStringLiteral("Executar a consulta salva escolhida, com os seus parâmetros"), {}, {},
                  [this] { ExecutarSalva(); });
  CriarToolButton(QStringLiteral("Limpar"),
                  QStringLiteral("Começar uma nova consulta (pergunta antes de descartar a atual)"), {}, {},
                  [this] { Limpar(); });
}

TnDPConfiguradorConsultaPersonalizada::~TnDPConfiguradorConsultaPersonalizada() = default;

// Takes effect from the next builder made; an empty factory brings back the standard builder.
void TnDPConfiguradorConsultaPersonalizada::SetClasseConstrutor(TnFabricaConstrutorConsulta AFabrica) {
  FFabricaConstrutor = std::move(AFabrica);
}

// Each call gives a new builder owned by the caller, with a reference to FCatalogo, so it must not
// be used after this dialog is gone.
std::unique_ptr<TnConstrutorConsultaPersonalizada> TnDPConfiguradorConsultaPersonalizada::CriarConstrutor() const {
  return FFabricaConstrutor ? FFabricaConstrutor(*FCatalogo) : std::make_unique<TnConstrutorConsultaPersonalizada>(*FCatalogo);
}

// Runs once per instance, through Configurar. The result dataset is tied to the grid under the
// parameters, and the still empty query becomes the baseline, so that closing an untouched dialog
// finds nothing to lose.
void TnDPConfiguradorConsultaPersonalizada::DepoisConfigurar() {
  TnDMPowerParamcxGrid::DepoisConfigurar();
  SetDataSetGrid(&CdsResultado());
  GuardarComoSalva();
}

// To be called whenever the query in the dialog is one the user can lose without harm: after
// configuring, saving, opening and clearing. Calling it earlier, before a save has succeeded,
// would hide unsaved work.
void TnDPConfiguradorConsultaPersonalizada::GuardarComoSalva() { FDefinicaoSalva = Definicao(FConsulta); }

// Compares contents, not actions: including a first table and removing it again leads back to the
// same definition and counts as unchanged.
bool TnDPConfiguradorConsultaPersonalizada::ConsultaAlterada() const { return Definicao(FConsulta) != FDefinicaoSalva; }

// A condition value typed but not yet included is not in FConsulta, so it is checked apart.
// IncluirCondicao clears that field, after which the condition counts through the definition
// instead.
bool TnDPConfiguradorConsultaPersonalizada::TemTrabalhoNaoGravado() const {
  return ConsultaAlterada() || !Param(QStringLiteral("pCondValor")).GetAsString().trimmed().isEmpty();
}

// Can run again at any time, since the grid is emptied first. Setting the module does not mark the
// query as altered, because Definicao leaves the module out.
void TnDPConfiguradorConsultaPersonalizada::RebuildNavBar() {
  FConsulta.Modulo = FCatalogo->TipoAction();
  FCdsCatalogo->Esvaziar();
  for (const auto& e : FCatalogo->Entradas()) {
    FCdsCatalogo->Append();
    FCdsCatalogo->FieldByName(QStringLiteral("GRUPO")).SetAsString(e.Grupo);
    FCdsCatalogo->FieldByName(QStringLiteral("SECAO")).SetAsString(e.Secao);
    FCdsCatalogo->FieldByName(QStringLiteral("TABELA")).SetAsString(e.Caption);
    // Informative only: the row can still be picked, and IncluirTabela is where a class that is
    // not registered gets refused.
    FCdsCatalogo->FieldByName(QStringLiteral("DISPONIVEL")).SetAsString(FCatalogo->Disponivel(e.ClasseDM) ? QStringLiteral("Sim") : QStringLiteral("Não"));
    FCdsCatalogo->FieldByName(QStringLiteral("CLASSE")).SetAsString(e.ClasseDM);
    FCdsCatalogo->Post();
  }
  // Appending leaves the cursor on the last row; going back to the first gives IncluirTabela a
  // sensible row when the grid has no current one.
  FCdsCatalogo->First();
  Param(QStringLiteral("pConsultaSalva"))
      .SetOpcoes(Nconsultapersonalizada::ConsultasSalvas(FCatalogo->TipoAction()).join(u';'));
}

// Rebuilds what the dialog shows from FConsulta and must follow each change to its tables, links
// or conditions. It changes nothing in FConsulta itself: replacing options drops vanished values
// quietly, and the ticks are restored without running the change handler.
void TnDPConfiguradorConsultaPersonalizada::AtualizarOpcoes() {
  QList<TnOpcaoParametro> todos, anteriores, ultima;
  for (size_t i = 0; i < FConsulta.Tabelas.size(); ++i) {
    const TnTabelaConsulta& t = FConsulta.Tabelas[i];
    for (const auto& c : FCatalogo->Campos(t.ClasseDM)) {
      // The label is for reading, the value is the key the other methods split again: "T1
      // Ocorrências: Data Vencimento Legal" stands for "T1." plus the column's name. With tables
      // T1, T2 and T3, the columns of T1 and T2 go to anteriores and those of T3 to ultima.
      const TnOpcaoParametro o{t.Alias + u' ' + t.Caption + QStringLiteral(": ") + c.Titulo, t.Alias + u'.' + c.Nome};
      todos << o;
      (i + 1 == FConsulta.Tabelas.size() ? ultima : anteriores) << o;
    }
  }
  Param(QStringLiteral("pLigar")).SetOpcoes(anteriores);
  // With a single table, ultima holds that table's columns although there is nothing to link them
  // to, so the combo is left empty.
  Param(QStringLiteral("pCom")).SetOpcoes(FConsulta.Tabelas.size() > 1 ? ultima : QList<TnOpcaoParametro>{});
  Param(QStringLiteral("pColunas")).SetOpcoes(todos);
  Param(QStringLiteral("pCondCampo")).SetOpcoes(todos);
  FCdsTabelas->Esvaziar();
  for (const auto& t : FConsulta.Tabelas) {
    // Reads from the newer table to the older, as in "T2.FLUXOID = T1.FLUXOID", with " (externa)"
    // before the equals sign when rows without a match are kept.
    QString ligacao;
    for (const auto& l : FConsulta.Ligacoes)
      if (l.AliasB == t.Alias)
        ligacao = t.Alias + u'.' + l.CampoB + (l.Externa ? QStringLiteral(" (externa) = ") : QStringLiteral(" = ")) +
                  l.AliasA + u'.' + l.CampoA;
    // The first table needs no link. It is recognised by its address, so the loop has to go over
    // references; a copy would never match.
    if (ligacao.isEmpty() && &t != &FConsulta.Tabelas.front()) ligacao = QStringLiteral("(falta ligar)");
    FCdsTabelas->Append();
    FCdsTabelas->FieldByName(QStringLiteral("ALIAS")).SetAsString(t.Alias);
    FCdsTabelas->FieldByName(QStringLiteral("TABELA")).SetAsString(t.Caption + QStringLiteral(" (") + t.Tabela + u')');
    FCdsTabelas->FieldByName(QStringLiteral("LIGACAO")).SetAsString(ligacao);
    FCdsTabelas->Post();
  }
  FCdsCondicoes->Esvaziar();
  for (size_t i = 0; i < FConsulta.Condicoes.size(); ++i) {
    // A column that is no longer among the options keeps its plain "alias.column" text instead of
    // a label.
    const TnCondicaoConsulta& c = FConsulta.Condicoes[i];
    // the column as the combos name it ("T1 Ocorrências: Data Vencimento Legal")
    QString campo = c.Alias + u'.' + c.Campo;
    for (const TnOpcaoParametro& o : todos)
      if (o.Valor == campo) campo = o.Caption;
    FCdsCondicoes->Append();
    FCdsCondicoes->FieldByName(QStringLiteral("CAMPO")).SetAsString(campo);
    // The zero-based index in FConsulta.Condicoes, which RemoverCondicao uses to erase. It holds
    // only until the list changes, hence the refill after each change.
    FCdsCondicoes->FieldByName(QStringLiteral("ORDEM")).SetAsString(QString::number(i));
    FCdsCondicoes->FieldByName(QStringLiteral("OPERADOR"))
        .SetAsString(Nconsultapersonalizada::TextoOperador(c.Operador));
    FCdsCondicoes->FieldByName(QStringLiteral("VALOR")).SetAsString(c.Valor);
    FCdsCondicoes->FieldByName(QStringLiteral("PERGUNTA")).SetAsString(c.Parametro);
    FCdsCondicoes->Post();
  }
  // a picked column that left with its table leaves the list too (the options dropped it); the rest stays picked
  QStringList marcadas;
  for (const auto& c : FConsulta.Colunas) marcadas << c.Alias + u'.' + c.Campo;
  // Quiet, because the handler would write the ticks back into FConsulta.Colunas, the very list
  // they were just taken from.
  Param(QStringLiteral("pColunas")).SetValoresMarcados(marcadas, TnNotificacao::Nunca);
}

// Values set with TnNotificacao::Nunca do not come here. Code that sets them that way has to bring
// FConsulta and the dependent fields up to date itself.
void TnDPConfiguradorConsultaPersonalizada::npqPowerParamParamChange(TnParam& AParam) {
  if (AParam.Nome() == QStringLiteral("pColunas")) AtualizarColunasDaConsulta();
  else if (AParam.Nome() == QStringLiteral("pCondCampo")) AtualizarOperadores();
  else if (AParam.Nome() == QStringLiteral("pCondOperador"))
    Param(QStringLiteral("pCondValorFinal")).SetHabilitado(AParam.GetAsString() ==
                                                 QString::number(static_cast<int>(TnOperadorConsulta::Entre)));
}

TnFieldType TnDPConfiguradorConsultaPersonalizada::TipoCampo(const QString& AAlias, const QString& ACampo) const {
  for (const auto& t : FConsulta.Tabelas)
    if (t.Alias == AAlias)
      for (const auto& f : FCatalogo->Campos(t.ClasseDM))
        if (f.Nome == ACampo) return f.Tipo;
  // No field chosen, or one the catalogue does not offer, is treated as text, so the operator
  // combo still has a list to show.
  return TnFieldType::ftString;
}

void TnDPConfiguradorConsultaPersonalizada::AtualizarOperadores() {
  const auto [alias, campo] = AliasCampo(Param(QStringLiteral("pCondCampo")).GetAsString());
  TnParam& operador = Param(QStringLiteral("pCondOperador"));
  // Replacing the options quietly drops an operator the new type lacks. The reset that follows
  // notifies, so going from "entre" to "igual a" runs the change handler and disables
  // pCondValorFinal again.
  operador.SetOpcoes(Nconsultapersonalizada::OpcoesOperadores(TipoCampo(alias, campo)));
  // each condition starts from "igual a", not from the last one's operator
  operador.SetAsString(kIgual);
}

void TnDPConfiguradorConsultaPersonalizada::AtualizarColunasDaConsulta() {
  // Ticks come in option order, but the query keeps its own. With columns T1.B, T1.A and ticks
  // T1.A, T1.B, T1.C, nothing is erased, the first two are found already present, and T1.C is
  // appended: T1.B, T1.A, T1.C.
  const QStringList marcadas = Param(QStringLiteral("pColunas")).GetValoresMarcados();
  // the columns still ticked keep their place and title (a saved query's own), those ticked now follow
  std::erase_if(FConsulta.Colunas,
                [&marcadas](const TnColunaConsulta& c) { return !marcadas.contains(c.Alias + u'.' + c.Campo); });
  for (const QString& valor : marcadas) {
    const auto par = AliasCampo(valor);
    const QString &alias = par.first, &campo = par.second;
    if (std::any_of(FConsulta.Colunas.begin(), FConsulta.Colunas.end(),
                    [&](const TnColunaConsulta& c) { return c.Alias == alias && c.Campo == campo; }))
      continue;
    // The column is added only when its table is in the query and the catalogue offers it; a
    // ticked value that matches neither is passed over.
    for (const auto& t : FConsulta.Tabelas)
      if (t.Alias == alias)
        for (const auto& c : FCatalogo->Campos(t.ClasseDM))
          if (c.Nome == campo) FConsulta.Colunas.push_back({alias, campo, {}});  // titled by the catalogue
  }
}

void TnDPConfiguradorConsultaPersonalizada::IncluirTabela() {
  if (FCdsCatalogo->IsEmpty()) throw Exception(QStringLiteral("O catálogo de tabelas está vazio."));
  // the row the user picked (the dataset's cursor follows the grid's current row)
  const TnBookmark atual = FGradeCatalogo->BookmarkAtual();
  // A negative bookmark means the grid has no current row; the dataset then stays where its own
  // cursor is.
  if (atual >= 0) FCdsCatalogo->GotoBookmark(atual);
  const QString classe = FCdsCatalogo->FieldByName(QStringLiteral("CLASSE")).AsString();
  if (classe.isEmpty()) throw Exception(QStringLiteral("Escolha uma tabela em \"Tabelas disponíveis\"."));
  // N tables need N - 1 links. One table with no link passes (1 > 1 is false), two tables with no
  // link are refused (2 > 1). Adding 1 on the right instead of subtracting on the left keeps the
  // unsigned sizes from wrapping when the query is empty, and the test being true guarantees that
  // back() exists.
  if (FConsulta.Tabelas.size() > FConsulta.Ligacoes.size() + 1)
    throw Exception(QStringLiteral("Ligue a tabela '%1' antes de incluir outra.").arg(FConsulta.Tabelas.back().Caption));
  const TnEntradaConsultaPersonalizada* entrada = FCatalogo->Entrada(classe);
  // Done before the query is touched, so when it raises the query stays as it was.
  const QString tabela = FCatalogo->NomeTabela(classe);  // raises for a module of no registered class
  // One more than the highest number in use, not the count of tables: with T1 and T3 the next is
  // T4, where counting would give T3 twice. Aliases tie links, columns and conditions to their
  // table and must not repeat.
  int n = 1;
  for (const auto& t : FConsulta.Tabelas) n = std::max(n, t.Alias.mid(1).toInt() + 1);
  FConsulta.Tabelas.push_back({QStringLiteral("T%1").arg(n), entrada->ClasseDM, tabela, entrada->Caption});
  // Has to come before the search for a link, which reads the options this call puts in pLigar and
  // pCom.
  AtualizarOpcoes();
  // a likely link: the new table's column named as a column of the others (FLUXOID beside FLUXOID), else its first
  if (FConsulta.Tabelas.size() > 1) {
    const QList<TnOpcaoParametro>& ligar = Param(QStringLiteral("pLigar")).Opcoes();
    const QList<TnOpcaoParametro>& com = Param(QStringLiteral("pCom")).Opcoes();
    // The new table's columns are tried in order, each against the earlier tables' columns, and
    // the first equal name wins. This only preselects the two combos; the link exists once
    // LigarTabela runs.
    for (const TnOpcaoParametro& b : com)
      for (const TnOpcaoParametro& a : ligar)
        if (AliasCampo(a.Valor).second == AliasCampo(b.Valor).second) {
          Param(QStringLiteral("pLigar")).SetAsString(a.Valor, TnNotificacao::Nunca);
          Param(QStringLiteral("pCom")).SetAsString(b.Valor, TnNotificacao::Nunca);
          return;
        }
  }
}

void TnDPConfiguradorConsultaPersonalizada::LigarTabela() {
  if (FConsulta.Tabelas.size() < 2) throw Exception(QStringLiteral("Inclua uma segunda tabela para ligá-la à primeira."));
  const auto [aliasA, campoA] = AliasCampo(Param(QStringLiteral("pLigar")).GetAsString());
  const auto [aliasB, campoB] = AliasCampo(Param(QStringLiteral("pCom")).GetAsString());
  if (aliasA.isEmpty())
    throw EnParam(QStringLiteral("pLigar"), QStringLiteral("Escolha o campo das tabelas anteriores."));
  // Links are kept by their newer side, so the second field has to be of the last table; anything
  // else would replace the link of another one.
  if (aliasB.isEmpty() || aliasB != FConsulta.Tabelas.back().Alias)
    throw EnParam(QStringLiteral("pCom"), QStringLiteral("Escolha o campo da última tabela incluída."));
  // Linking the same table again replaces its link instead of adding a second. IncluirTabela
  // relies on this, as it judges by the number of links whether a table is still loose.
  std::erase_if(FConsulta.Ligacoes, [&](const TnLigacaoConsulta& l) { return l.AliasB == aliasB; });
  FConsulta.Ligacoes.push_back({aliasA, campoA, aliasB, campoB, Param(QStringLiteral("pExterna")).GetAsInteger() == 1});
  AtualizarOpcoes();
}

void TnDPConfiguradorConsultaPersonalizada::RemoverUltimaTabela() {
  if (FConsulta.Tabelas.empty()) return;
  // A copy, since the table it comes from is destroyed by the next line while the alias is still
  // needed for the three clean-ups.
  const QString alias = FConsulta.Tabelas.back().Alias;
  FConsulta.Tabelas.pop_back();
  // Only the last table can be taken out, and links go from a newer table to an earlier one, so no
  // remaining table loses the one it was linked to. With T1 and T2 linked, removing T2 leaves T1
  // without links, ready for another table.
  std::erase_if(FConsulta.Ligacoes, [&](const TnLigacaoConsulta& l) { return l.AliasA == alias || l.AliasB == alias; });
  std::erase_if(FConsulta.Colunas, [&](const TnColunaConsulta& c) { return c.Alias == alias; });
  std::erase_if(FConsulta.Condicoes, [&](const TnCondicaoConsulta& c) { return c.Alias == alias; });
  AtualizarOpcoes();
}

void TnDPConfiguradorConsultaPersonalizada::IncluirCondicao() {
  const auto [alias, campo] = AliasCampo(Param(QStringLiteral("pCondCampo")).GetAsString());
  if (alias.isEmpty()) throw EnParam(QStringLiteral("pCondCampo"), QStringLiteral("Escolha o campo da condição."));
  TnCondicaoConsulta c;
  c.Alias = alias;
  c.Campo = campo;
  c.Tipo = TipoCampo(alias, campo);
  c.Operador = static_cast<TnOperadorConsulta>(Param(QStringLiteral("pCondOperador")).GetAsInteger());
  // The combo follows the field through the change handler, which a quiet change of the field does
  // not run, so the pair is checked again before it enters the query.
  if (!Nconsultapersonalizada::OperadoresDoTipo(c.Tipo).contains(c.Operador))
    throw EnParam(QStringLiteral("pCondOperador"), QStringLiteral("O operador \"%1\" não vale para o campo escolhido.")
                                             .arg(Nconsultapersonalizada::TextoOperador(c.Operador)));
  c.Valor = Param(QStringLiteral("pCondValor")).GetAsString().trimmed();
  c.Parametro = Param(QStringLiteral("pCondPergunta")).GetAsString().trimmed();
  const QString paraTestar = QStringLiteral("Informe um valor para testar a consulta aqui; ao executá-la salva, ele "
                                            "será perguntado.");
  // Operators that take no value skip this check. For the others a value is required even when it
  // will be asked for later, and the message then explains that it serves to test.
  if (!Nconsultapersonalizada::SemValor(c.Operador) && c.Valor.isEmpty())
    throw EnParam(QStringLiteral("pCondValor"),
                  c.Parametro.isEmpty() ? QStringLiteral("Informe o valor da condição.") : paraTestar);
  // The end of the interval is read for this operator alone; for the others ValorFinal stays
  // empty, whatever the disabled field holds.
  if (c.Operador == TnOperadorConsulta::Entre) {
    c.ValorFinal = Param(QStringLiteral("pCondValorFinal")).GetAsString().trimmed();
    if (c.ValorFinal.isEmpty())
      throw EnParam(QStringLiteral("pCondValorFinal"),
                    c.Parametro.isEmpty() ? QStringLiteral("Informe o fim do intervalo (\"Até\").") : paraTestar);
  }
  // the value is checked against its column now, not when the query runs
  TnConsultaPersonalizada teste;
  // A trial query with the present tables and links but just the new condition, so that an error
  // is about this one. Its question name is cleared so that the typed value itself is what gets
  // checked. The SQL and its parameters are thrown away.
  teste.Tabelas = FConsulta.Tabelas;
  teste.Ligacoes = FConsulta.Ligacoes;
  teste.Condicoes = {c};
  teste.Condicoes.front().Parametro.clear();
  try {
    TnParams params;
    TnConstrutorConsultaPersonalizada(*FCatalogo).MontarSql(teste, params);
  } catch (const EnParam&) {
    // Already names the parameter at fault, so it goes on unchanged. This clause has to stand
    // before the general one, as handlers are tried in order.
    throw;
  } catch (const Exception& e) {
    // A table included but not linked yet must not stop the user from adding conditions, so that
    // error is let pass; others are reported on the value field. The test is on the message's
    // wording, so the two texts have to change together.
    if (!e.Message().contains(QStringLiteral("não está ligada")))
      throw EnParam(QStringLiteral("pCondValor"), e.Message());
  }
  FConsulta.Condicoes.push_back(c);
  // The chosen field stays, for another condition on it. The values are cleared quietly, while the
  // operator is reset with notification so that the end of the interval gets disabled again.
  for (const char* p : {"pCondValor", "pCondValorFinal", "pCondPergunta"}) Param(Utf8(p)).Clear(TnNotificacao::Nunca);
  Param(QStringLiteral("pCondOperador")).SetAsString(kIgual);
  AtualizarOpcoes();
}

void TnDPConfiguradorConsultaPersonalizada::RemoverCondicao() {
  if (FConsulta.Condicoes.empty()) throw Exception(QStringLiteral("A consulta não tem condições."));
  // the condition of the grid's current row; with one condition, that one
  const TnBookmark atual = FGradeCondicoes->BookmarkAtual();
  // With several conditions and no current row there is no telling which is meant, so nothing is
  // removed; a lone condition needs no choice.
  if (atual < 0 && FConsulta.Condicoes.size() > 1)
    throw Exception(QStringLiteral("Escolha em \"Condições da consulta\" a condição a remover."));
  if (atual >= 0) FCdsCondicoes->GotoBookmark(atual);
  else FCdsCondicoes->First();
  bool ok = false;
  const int i = FCdsCondicoes->FieldByName(QStringLiteral("ORDEM")).AsString().toInt(&ok);
  // An empty or non-numeric ORDEM makes the conversion fail. The sign is tested before the cast,
  // because a negative number turned into size_t would become a huge one.
  if (!ok || i < 0 || size_t(i) >= FConsulta.Condicoes.size())
    throw Exception(QStringLiteral("Escolha em \"Condições da consulta\" a condição a remover."));
  // With three conditions, ORDEM "1" erases the second; the refresh after it renumbers the old "2"
  // to "1", so the next removal finds the right one.
  FConsulta.Condicoes.erase(FConsulta.Condicoes.begin() + i);
  AtualizarOpcoes();
}

// The ticks are taken over first, so that columns set without notification are in the SQL too.
// When building raises, the text shown before stays.
void TnDPConfiguradorConsultaPersonalizada::ActMostrarSQLExecute() {
  AtualizarColunasDaConsulta();
  Param(QStringLiteral("pSQL")).SetAsString(CriarConstrutor()->MontarSqlLegivel(FConsulta), TnNotificacao::Nunca);
}

void TnDPConfiguradorConsultaPersonalizada::Executar() {
  // Comes first: it empties the messages of the last run and raises on invalid parameters before
  // any query is run.
  TnDMPowerParamcxGrid::Executar();
  AtualizarColunasDaConsulta();
  // The builder is handed over with a copy of the query, so a second one is made for the SQL text
  // below. No answers are passed: conditions with a question run here on the test value they were
  // given. The SQL field changes after the load has succeeded.
  CarregarResultado({.Construtor = CriarConstrutor(), .Consulta = FConsulta, .Valores = {}});
  Param(QStringLiteral("pSQL")).SetAsString(CriarConstrutor()->MontarSqlLegivel(FConsulta), TnNotificacao::Nunca);
}

void TnDPConfiguradorConsultaPersonalizada::SalvarConsulta() {
  AtualizarColunasDaConsulta();
  // a query that does not build is not kept
  TnParams params;
  // Built just for its errors; the SQL and the parameters are not used.
  CriarConstrutor()->MontarSql(FConsulta, params);
  // Name and module are set on a copy, so that if saving raises, FConsulta keeps its old name and
  // still counts as altered. The name and the new baseline are taken over after Salvar returns.
  TnConsultaPersonalizada c = FConsulta;
  c.Nome = Param(QStringLiteral("pNome")).GetAsString().trimmed();
  c.Modulo = FCatalogo->TipoAction();
  Nconsultapersonalizada::Salvar(c);
  FConsulta.Nome = c.Nome;
  GuardarComoSalva();
  // The list is refreshed before the name is chosen in it, since a new query's name is not among
  // the old options.
  Param(QStringLiteral("pConsultaSalva")).SetOpcoes(Nconsultapersonalizada::ConsultasSalvas(c.Modulo).join(u';'));
  Param(QStringLiteral("pConsultaSalva")).SetAsString(c.Nome, TnNotificacao::Nunca);
  Msg(TnTipoMensagem::tmSucesso, QStringLiteral("Consulta \"%1\" salva.").arg(c.Nome));
}

void TnDPConfiguradorConsultaPersonalizada::AbrirConsulta() {
  const QString nome = Param(QStringLiteral("pConsultaSalva")).GetAsString();
  if (nome.isEmpty()) throw EnParam(QStringLiteral("pConsultaSalva"), QStringLiteral("Escolha a consulta salva."));
  // Loaded and checked in a local, before the user is asked anything: a query that is missing or
  // no longer valid raises and leaves the one being built intact.
  TnConsultaPersonalizada c = Nconsultapersonalizada::Carregar(FCatalogo->TipoAction(), nome);
  CriarConstrutor()->Conferir(c);  // only what the catalogue offers, every table still in this installation
  // The first test keeps the question away when the query itself is unchanged; PodeDescartar alone
  // would also ask over a condition value typed but not included, which opening does not erase.
  if (ConsultaAlterada() && !PodeDescartar()) return;  // the query being built, not saved, would go
  FConsulta = c;
  Param(QStringLiteral("pNome")).SetAsString(c.Nome, TnNotificacao::Nunca);
  AtualizarOpcoes();
  // Must follow the assignment above, so that the query just opened is the new baseline and counts
  // as unaltered.
  GuardarComoSalva();
}

void TnDPConfiguradorConsultaPersonalizada::ExecutarSalva() {
  const QString nome = Param(QStringLiteral("pConsultaSalva")).GetAsString();
  if (nome.isEmpty()) throw EnParam(QStringLiteral("pConsultaSalva"), QStringLiteral("Escolha a consulta salva."));
  // Runs what is stored under that name; changes made in the dialog since the last save are not
  // part of it.
  Nconsultapersonalizada::ExecutarConsultaSalva(FCatalogo->TipoAction(), nome);
}

void TnDPConfiguradorConsultaPersonalizada::Limpar() {
  // Links and columns need no test of their own, as both depend on a table. Text in the value
  // fields alone does not bring the question up.
  const bool temConsulta = !FConsulta.Tabelas.empty() || !FConsulta.Condicoes.empty() ||
                           !Param(QStringLiteral("pNome")).GetAsString().trimmed().isEmpty();
  // Continues only on 0, the position of "Sim"; any other answer leaves everything as it is.
  if (temConsulta &&
      Ndialogs::nMessageDlg(QStringLiteral("Limpar a consulta? As tabelas, ligações, colunas e condições incluídas "
                                           "serão descartadas (uma consulta salva continua salva)."),
                            TnMsgDlgType::mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1) != 0)
    return;
  FConsulta = TnConsultaPersonalizada{};
  // The fresh query has lost its module, so it is set again as RebuildNavBar did.
  FConsulta.Modulo = FCatalogo->TipoAction();
  for (const char* p : {"pNome", "pSQL", "pCondValor", "pCondValorFinal", "pCondPergunta"})
    Param(Utf8(p)).Clear(TnNotificacao::Nunca);
  AtualizarOpcoes();
  // The empty query becomes the baseline, so that closing right after clearing finds nothing to
  // lose.
  GuardarComoSalva();
}
