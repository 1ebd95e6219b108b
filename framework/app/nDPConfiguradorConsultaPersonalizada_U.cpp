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

const QString kIgual = QString::number(static_cast<int>(TnOperadorConsulta::Igual));

// What a query is, whatever name it is kept under: the measure of work not saved.
QString Definicao(TnConsultaPersonalizada AConsulta) {
  AConsulta.Nome.clear();
  AConsulta.Modulo = 0;
  return AConsulta.ParaJson();
}

// "T1.CAMPO" split into its alias and column.
std::pair<QString, QString> AliasCampo(const QString& AValor) {
  const qsizetype ponto = AValor.indexOf(u'.');
  if (ponto <= 0) return {};
  return {AValor.left(ponto), AValor.mid(ponto + 1)};
}

}  // namespace

TnDPConfiguradorConsultaPersonalizada::TnDPConfiguradorConsultaPersonalizada()
    : FCatalogo(std::make_unique<TnCatalogoConsultaPersonalizada>()) {
  SetCaption(QStringLiteral("Gerador de Consultas"));
  SetMsgExibir(true);
  SetPerguntarAoDescartar(false);
  constexpr auto kTexto = TnFieldType::ftString;
  FCdsCatalogo = TnClientDataSet::Novo(
      {{.Nome = "GRUPO", .Tipo = kTexto, .Tamanho = 200, .Titulo = "Grupo"},
       {.Nome = "SECAO", .Tipo = kTexto, .Tamanho = 200, .Titulo = "Seção"},
       {.Nome = "TABELA", .Tipo = kTexto, .Tamanho = 200, .Titulo = "Tabela"},
       {.Nome = "DISPONIVEL", .Tipo = kTexto, .Tamanho = 200, .Titulo = "Disponível"},
       {.Nome = "CLASSE", .Tipo = kTexto, .Tamanho = 200, .Titulo = "Cadastro", .Visivel = false}});
  FGradeCatalogo = std::make_unique<TnGerentecxGrid>(FCdsCatalogo.get(), nullptr, QStringLiteral("GradeCatalogoConsulta"));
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
  AddParam({.Nome = Utf8("pCatalogo"), .Caption = Utf8("Tabelas disponíveis"), .Tipo = T::Grid});
  Param(Utf8("pCatalogo")).SetGerenteGrid(FGradeCatalogo.get());
  AddParam({.Nome = Utf8("pTabelas"), .Caption = Utf8("Tabelas da consulta"), .Tipo = T::Grid});
  Param(Utf8("pTabelas")).SetGerenteGrid(FGradeTabelas.get());
  AddParam({.Nome = Utf8("pLigar"), .Caption = Utf8("Ligar"), .Tipo = T::Combo, .Separador = Utf8("Ligação da última tabela")});
  AddParam({.Nome = Utf8("pCom"), .Caption = Utf8("Com"), .Tipo = T::Combo});
  AddParam({.Nome = Utf8("pExterna"), .Caption = Utf8("Manter as linhas sem correspondência"), .Dicionario = Utf8("DICSIMNAO"),
            .Padrao = Utf8("0")});
  AddParam({.Nome = Utf8("pColunas"), .Caption = Utf8("Colunas"), .Tipo = T::CheckList, .Separador = Utf8("Colunas")});
  AddParam({.Nome = Utf8("pCondCampo"), .Caption = Utf8("Campo"), .Tipo = T::Combo, .Separador = Utf8("Condições")});
  // the operators of the field chosen, "igual a" first
  AddParam({.Nome = Utf8("pCondOperador"), .Caption = Utf8("Operador"), .Tipo = T::Combo,
            .Opcoes = Nconsultapersonalizada::OpcoesOperadores(TnFieldType::ftString), .Padrao = kIgual});
  AddParam({.Nome = Utf8("pCondValor"), .Caption = Utf8("Valor"), .Tipo = T::Texto});
  AddParam({.Nome = Utf8("pCondValorFinal"), .Caption = Utf8("Até (operador \"entre\")"), .Tipo = T::Texto,
            .Habilitado = false});
  AddParam({.Nome = Utf8("pCondPergunta"), .Caption = Utf8("Perguntar ao executar como"), .Tipo = T::Texto});
  AddParam({.Nome = Utf8("pCondicoes"), .Caption = Utf8("Condições da consulta"), .Tipo = T::Grid});
  Param(Utf8("pCondicoes")).SetGerenteGrid(FGradeCondicoes.get());
  AddParam({.Nome = Utf8("pSQL"), .Caption = Utf8("SQL"), .Tipo = T::Memo, .Habilitado = false});
  AddParam({.Nome = Utf8("pNome"), .Caption = Utf8("Nome da consulta"), .Tipo = T::Texto, .Separador = Utf8("Consultas salvas")});
  AddParam({.Nome = Utf8("pConsultaSalva"), .Caption = Utf8("Consultas salvas"), .Tipo = T::Combo});

  CriarToolButton(Utf8("Incluir Tabela"), Utf8("Incluir na consulta a tabela escolhida"), {}, Utf8("F2"), [this] { IncluirTabela(); });
  CriarToolButton(Utf8("Ligar Tabela"), Utf8("Ligar a última tabela pelos campos escolhidos"), {}, Utf8("F3"),
                  [this] { LigarTabela(); });
  CriarToolButton(Utf8("Remover Última Tabela"), Utf8("Retirar da consulta a última tabela incluída"), {}, {},
                  [this] { RemoverUltimaTabela(); });
  CriarToolButton(Utf8("Incluir Condição"), Utf8("Incluir a condição escolhida"), {}, Utf8("F4"), [this] { IncluirCondicao(); });
  CriarToolButton(Utf8("Remover Condição"), Utf8("Retirar da consulta a condição escolhida em \"Condições da consulta\""), {},
                  {}, [this] { RemoverCondicao(); });
  CriarToolButton(Utf8("Mostrar SQL"), Utf8("Mostrar o comando da consulta"), {}, Utf8("F6"), [this] { ActMostrarSQLExecute(); });
  CriarToolButton(Utf8("Exportar"), Utf8("Gravar o resultado em CSV"), {}, {}, [this] { Exportar(); });
  CriarToolButton(Utf8("Salvar"), Utf8("Salvar a consulta com o nome informado"), {}, Utf8("Ctrl+S"), [this] { SalvarConsulta(); });
  CriarToolButton(Utf8("Abrir"), Utf8("Abrir a consulta salva escolhida"), {}, {}, [this] { AbrirConsulta(); });
  CriarToolButton(Utf8("Executar Salva"), Utf8("Executar a consulta salva escolhida, com os seus parâmetros"), {}, {},
                  [this] { ExecutarSalva(); });
  CriarToolButton(Utf8("Limpar"), Utf8("Começar uma nova consulta (pergunta antes de descartar a atual)"), {}, {},
                  [this] { Limpar(); });
}

TnDPConfiguradorConsultaPersonalizada::~TnDPConfiguradorConsultaPersonalizada() = default;

void TnDPConfiguradorConsultaPersonalizada::SetClasseConstrutor(TnFabricaConstrutorConsulta AFabrica) {
  FFabricaConstrutor = std::move(AFabrica);
}

std::unique_ptr<TnConstrutorConsultaPersonalizada> TnDPConfiguradorConsultaPersonalizada::CriarConstrutor() const {
  return FFabricaConstrutor ? FFabricaConstrutor(*FCatalogo) : std::make_unique<TnConstrutorConsultaPersonalizada>(*FCatalogo);
}

void TnDPConfiguradorConsultaPersonalizada::DepoisConfigurar() {
  TnDMPowerParamcxGrid::DepoisConfigurar();
  SetDataSetGrid(&CdsResultado());
  GuardarComoSalva();
}

void TnDPConfiguradorConsultaPersonalizada::GuardarComoSalva() { FDefinicaoSalva = Definicao(FConsulta); }

bool TnDPConfiguradorConsultaPersonalizada::ConsultaAlterada() const { return Definicao(FConsulta) != FDefinicaoSalva; }

bool TnDPConfiguradorConsultaPersonalizada::TemTrabalhoNaoGravado() const {
  return ConsultaAlterada() || !Param(Utf8("pCondValor")).GetAsString().trimmed().isEmpty();
}

void TnDPConfiguradorConsultaPersonalizada::RebuildNavBar() {
  FConsulta.Modulo = FCatalogo->TipoAction();
  FCdsCatalogo->Esvaziar();
  for (const auto& e : FCatalogo->Entradas()) {
    FCdsCatalogo->Append();
    FCdsCatalogo->FieldByName(Utf8("GRUPO")).SetAsString(e.Grupo);
    FCdsCatalogo->FieldByName(Utf8("SECAO")).SetAsString(e.Secao);
    FCdsCatalogo->FieldByName(Utf8("TABELA")).SetAsString(e.Caption);
    FCdsCatalogo->FieldByName(Utf8("DISPONIVEL")).SetAsString(FCatalogo->Disponivel(e.ClasseDM) ? Utf8("Sim") : Utf8("Não"));
    FCdsCatalogo->FieldByName(Utf8("CLASSE")).SetAsString(e.ClasseDM);
    FCdsCatalogo->Post();
  }
  FCdsCatalogo->First();
  Param(Utf8("pConsultaSalva")).SetOpcoes(Nconsultapersonalizada::ConsultasSalvas(FCatalogo->TipoAction()).join(u';'));
}

void TnDPConfiguradorConsultaPersonalizada::AtualizarOpcoes() {
  QList<TnOpcaoParametro> todos, anteriores, ultima;
  for (size_t i = 0; i < FConsulta.Tabelas.size(); ++i) {
    const TnTabelaConsulta& t = FConsulta.Tabelas[i];
    for (const auto& c : FCatalogo->Campos(t.ClasseDM)) {
      const TnOpcaoParametro o{t.Alias + u' ' + t.Caption + QStringLiteral(": ") + c.Titulo, t.Alias + u'.' + c.Nome};
      todos << o;
      (i + 1 == FConsulta.Tabelas.size() ? ultima : anteriores) << o;
    }
  }
  Param(Utf8("pLigar")).SetOpcoes(anteriores);
  Param(Utf8("pCom")).SetOpcoes(FConsulta.Tabelas.size() > 1 ? ultima : QList<TnOpcaoParametro>{});
  Param(Utf8("pColunas")).SetOpcoes(todos);
  Param(Utf8("pCondCampo")).SetOpcoes(todos);
  FCdsTabelas->Esvaziar();
  for (const auto& t : FConsulta.Tabelas) {
    QString ligacao;
    for (const auto& l : FConsulta.Ligacoes)
      if (l.AliasB == t.Alias)
        ligacao = t.Alias + u'.' + l.CampoB + (l.Externa ? QStringLiteral(" (externa) = ") : QStringLiteral(" = ")) +
                  l.AliasA + u'.' + l.CampoA;
    if (ligacao.isEmpty() && &t != &FConsulta.Tabelas.front()) ligacao = QStringLiteral("(falta ligar)");
    FCdsTabelas->Append();
    FCdsTabelas->FieldByName(Utf8("ALIAS")).SetAsString(t.Alias);
    FCdsTabelas->FieldByName(Utf8("TABELA")).SetAsString(t.Caption + QStringLiteral(" (") + t.Tabela + u')');
    FCdsTabelas->FieldByName(Utf8("LIGACAO")).SetAsString(ligacao);
    FCdsTabelas->Post();
  }
  FCdsCondicoes->Esvaziar();
  for (size_t i = 0; i < FConsulta.Condicoes.size(); ++i) {
    const TnCondicaoConsulta& c = FConsulta.Condicoes[i];
    // the column as the combos name it ("T1 Ocorrências: Data Vencimento Legal")
    QString campo = c.Alias + u'.' + c.Campo;
    for (const TnOpcaoParametro& o : todos)
      if (o.Valor == campo) campo = o.Caption;
    FCdsCondicoes->Append();
    FCdsCondicoes->FieldByName(Utf8("CAMPO")).SetAsString(campo);
    FCdsCondicoes->FieldByName(Utf8("ORDEM")).SetAsString(QString::number(i));
    FCdsCondicoes->FieldByName(Utf8("OPERADOR")).SetAsString(Nconsultapersonalizada::TextoOperador(c.Operador));
    FCdsCondicoes->FieldByName(Utf8("VALOR")).SetAsString(c.Valor);
    FCdsCondicoes->FieldByName(Utf8("PERGUNTA")).SetAsString(c.Parametro);
    FCdsCondicoes->Post();
  }
  // a picked column that left with its table leaves the list too (the options dropped it); the rest stays picked
  QStringList marcadas;
  for (const auto& c : FConsulta.Colunas) marcadas << c.Alias + u'.' + c.Campo;
  Param(Utf8("pColunas")).SetValoresMarcados(marcadas, TnNotificacao::Nunca);
}

void TnDPConfiguradorConsultaPersonalizada::npqPowerParamParamChange(TnParam& AParam) {
  if (AParam.Nome() == QLatin1String("pColunas")) AtualizarColunasDaConsulta();
  else if (AParam.Nome() == QLatin1String("pCondCampo")) AtualizarOperadores();
  else if (AParam.Nome() == QLatin1String("pCondOperador"))
    Param(Utf8("pCondValorFinal")).SetHabilitado(AParam.GetAsString() ==
                                                 QString::number(static_cast<int>(TnOperadorConsulta::Entre)));
}

TnFieldType TnDPConfiguradorConsultaPersonalizada::TipoCampo(const QString& AAlias, const QString& ACampo) const {
  for (const auto& t : FConsulta.Tabelas)
    if (t.Alias == AAlias)
      for (const auto& f : FCatalogo->Campos(t.ClasseDM))
        if (f.Nome == ACampo) return f.Tipo;
  return TnFieldType::ftString;
}

void TnDPConfiguradorConsultaPersonalizada::AtualizarOperadores() {
  const auto [alias, campo] = AliasCampo(Param(Utf8("pCondCampo")).GetAsString());
  TnParam& operador = Param(Utf8("pCondOperador"));
  operador.SetOpcoes(Nconsultapersonalizada::OpcoesOperadores(TipoCampo(alias, campo)));
  // each condition starts from "igual a", not from the last one's operator
  operador.SetAsString(kIgual);
}

void TnDPConfiguradorConsultaPersonalizada::AtualizarColunasDaConsulta() {
  const QStringList marcadas = Param(Utf8("pColunas")).GetValoresMarcados();
  // the columns still ticked keep their place and title (a saved query's own), those ticked now follow
  std::erase_if(FConsulta.Colunas,
                [&marcadas](const TnColunaConsulta& c) { return !marcadas.contains(c.Alias + u'.' + c.Campo); });
  for (const QString& valor : marcadas) {
    const auto par = AliasCampo(valor);
    const QString &alias = par.first, &campo = par.second;
    if (std::any_of(FConsulta.Colunas.begin(), FConsulta.Colunas.end(),
                    [&](const TnColunaConsulta& c) { return c.Alias == alias && c.Campo == campo; }))
      continue;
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
  if (atual >= 0) FCdsCatalogo->GotoBookmark(atual);
  const QString classe = FCdsCatalogo->FieldByName(Utf8("CLASSE")).AsString();
  if (classe.isEmpty()) throw Exception(QStringLiteral("Escolha uma tabela em \"Tabelas disponíveis\"."));
  if (FConsulta.Tabelas.size() > FConsulta.Ligacoes.size() + 1)
    throw Exception(QStringLiteral("Ligue a tabela '%1' antes de incluir outra.").arg(FConsulta.Tabelas.back().Caption));
  const TnEntradaConsultaPersonalizada* entrada = FCatalogo->Entrada(classe);
  const QString tabela = FCatalogo->NomeTabela(classe);  // raises for a module of no registered class
  int n = 1;
  for (const auto& t : FConsulta.Tabelas) n = std::max(n, t.Alias.mid(1).toInt() + 1);
  FConsulta.Tabelas.push_back({QStringLiteral("T%1").arg(n), entrada->ClasseDM, tabela, entrada->Caption});
  AtualizarOpcoes();
  // a likely link: the new table's column named as a column of the others (FLUXOID beside FLUXOID), else its first
  if (FConsulta.Tabelas.size() > 1) {
    const QList<TnOpcaoParametro>& ligar = Param(Utf8("pLigar")).Opcoes();
    const QList<TnOpcaoParametro>& com = Param(Utf8("pCom")).Opcoes();
    for (const TnOpcaoParametro& b : com)
      for (const TnOpcaoParametro& a : ligar)
        if (AliasCampo(a.Valor).second == AliasCampo(b.Valor).second) {
          Param(Utf8("pLigar")).SetAsString(a.Valor, TnNotificacao::Nunca);
          Param(Utf8("pCom")).SetAsString(b.Valor, TnNotificacao::Nunca);
          return;
        }
  }
}

void TnDPConfiguradorConsultaPersonalizada::LigarTabela() {
  if (FConsulta.Tabelas.size() < 2) throw Exception(QStringLiteral("Inclua uma segunda tabela para ligá-la à primeira."));
  const auto [aliasA, campoA] = AliasCampo(Param(Utf8("pLigar")).GetAsString());
  const auto [aliasB, campoB] = AliasCampo(Param(Utf8("pCom")).GetAsString());
  if (aliasA.isEmpty()) throw EnParam(Utf8("pLigar"), QStringLiteral("Escolha o campo das tabelas anteriores."));
  if (aliasB.isEmpty() || aliasB != FConsulta.Tabelas.back().Alias)
    throw EnParam(Utf8("pCom"), QStringLiteral("Escolha o campo da última tabela incluída."));
  std::erase_if(FConsulta.Ligacoes, [&](const TnLigacaoConsulta& l) { return l.AliasB == aliasB; });
  FConsulta.Ligacoes.push_back({aliasA, campoA, aliasB, campoB, Param(Utf8("pExterna")).GetAsInteger() == 1});
  AtualizarOpcoes();
}

void TnDPConfiguradorConsultaPersonalizada::RemoverUltimaTabela() {
  if (FConsulta.Tabelas.empty()) return;
  const QString alias = FConsulta.Tabelas.back().Alias;
  FConsulta.Tabelas.pop_back();
  std::erase_if(FConsulta.Ligacoes, [&](const TnLigacaoConsulta& l) { return l.AliasA == alias || l.AliasB == alias; });
  std::erase_if(FConsulta.Colunas, [&](const TnColunaConsulta& c) { return c.Alias == alias; });
  std::erase_if(FConsulta.Condicoes, [&](const TnCondicaoConsulta& c) { return c.Alias == alias; });
  AtualizarOpcoes();
}

void TnDPConfiguradorConsultaPersonalizada::IncluirCondicao() {
  const auto [alias, campo] = AliasCampo(Param(Utf8("pCondCampo")).GetAsString());
  if (alias.isEmpty()) throw EnParam(Utf8("pCondCampo"), QStringLiteral("Escolha o campo da condição."));
  TnCondicaoConsulta c;
  c.Alias = alias;
  c.Campo = campo;
  c.Tipo = TipoCampo(alias, campo);
  c.Operador = static_cast<TnOperadorConsulta>(Param(Utf8("pCondOperador")).GetAsInteger());
  if (!Nconsultapersonalizada::OperadoresDoTipo(c.Tipo).contains(c.Operador))
    throw EnParam(Utf8("pCondOperador"), QStringLiteral("O operador \"%1\" não vale para o campo escolhido.")
                                             .arg(Nconsultapersonalizada::TextoOperador(c.Operador)));
  c.Valor = Param(Utf8("pCondValor")).GetAsString().trimmed();
  c.Parametro = Param(Utf8("pCondPergunta")).GetAsString().trimmed();
  const QString paraTestar = QStringLiteral("Informe um valor para testar a consulta aqui; ao executá-la salva, ele "
                                            "será perguntado.");
  if (!Nconsultapersonalizada::SemValor(c.Operador) && c.Valor.isEmpty())
    throw EnParam(Utf8("pCondValor"),
                  c.Parametro.isEmpty() ? QStringLiteral("Informe o valor da condição.") : paraTestar);
  if (c.Operador == TnOperadorConsulta::Entre) {
    c.ValorFinal = Param(Utf8("pCondValorFinal")).GetAsString().trimmed();
    if (c.ValorFinal.isEmpty())
      throw EnParam(Utf8("pCondValorFinal"),
                    c.Parametro.isEmpty() ? QStringLiteral("Informe o fim do intervalo (\"Até\").") : paraTestar);
  }
  // the value is checked against its column now, not when the query runs
  TnConsultaPersonalizada teste;
  teste.Tabelas = FConsulta.Tabelas;
  teste.Ligacoes = FConsulta.Ligacoes;
  teste.Condicoes = {c};
  teste.Condicoes.front().Parametro.clear();
  try {
    TnParams params;
    TnConstrutorConsultaPersonalizada(*FCatalogo).MontarSql(teste, params);
  } catch (const EnParam&) {
    throw;
  } catch (const Exception& e) {
    if (!e.Message().contains(QStringLiteral("não está ligada"))) throw EnParam(Utf8("pCondValor"), e.Message());
  }
  FConsulta.Condicoes.push_back(c);
  for (const char* p : {"pCondValor", "pCondValorFinal", "pCondPergunta"}) Param(Utf8(p)).Clear(TnNotificacao::Nunca);
  Param(Utf8("pCondOperador")).SetAsString(kIgual);
  AtualizarOpcoes();
}

void TnDPConfiguradorConsultaPersonalizada::RemoverCondicao() {
  if (FConsulta.Condicoes.empty()) throw Exception(QStringLiteral("A consulta não tem condições."));
  // the condition of the grid's current row; with one condition, that one
  const TnBookmark atual = FGradeCondicoes->BookmarkAtual();
  if (atual < 0 && FConsulta.Condicoes.size() > 1)
    throw Exception(QStringLiteral("Escolha em \"Condições da consulta\" a condição a remover."));
  if (atual >= 0) FCdsCondicoes->GotoBookmark(atual);
  else FCdsCondicoes->First();
  bool ok = false;
  const int i = FCdsCondicoes->FieldByName(Utf8("ORDEM")).AsString().toInt(&ok);
  if (!ok || i < 0 || size_t(i) >= FConsulta.Condicoes.size())
    throw Exception(QStringLiteral("Escolha em \"Condições da consulta\" a condição a remover."));
  FConsulta.Condicoes.erase(FConsulta.Condicoes.begin() + i);
  AtualizarOpcoes();
}

void TnDPConfiguradorConsultaPersonalizada::ActMostrarSQLExecute() {
  AtualizarColunasDaConsulta();
  Param(Utf8("pSQL")).SetAsString(CriarConstrutor()->MontarSqlLegivel(FConsulta), TnNotificacao::Nunca);
}

void TnDPConfiguradorConsultaPersonalizada::Executar() {
  TnDMPowerParamcxGrid::Executar();
  AtualizarColunasDaConsulta();
  CarregarResultado({.Construtor = CriarConstrutor(), .Consulta = FConsulta, .Valores = {}});
  Param(Utf8("pSQL")).SetAsString(CriarConstrutor()->MontarSqlLegivel(FConsulta), TnNotificacao::Nunca);
}

void TnDPConfiguradorConsultaPersonalizada::SalvarConsulta() {
  AtualizarColunasDaConsulta();
  // a query that does not build is not kept
  TnParams params;
  CriarConstrutor()->MontarSql(FConsulta, params);
  TnConsultaPersonalizada c = FConsulta;
  c.Nome = Param(Utf8("pNome")).GetAsString().trimmed();
  c.Modulo = FCatalogo->TipoAction();
  Nconsultapersonalizada::Salvar(c);
  FConsulta.Nome = c.Nome;
  GuardarComoSalva();
  Param(Utf8("pConsultaSalva")).SetOpcoes(Nconsultapersonalizada::ConsultasSalvas(c.Modulo).join(u';'));
  Param(Utf8("pConsultaSalva")).SetAsString(c.Nome, TnNotificacao::Nunca);
  Msg(TnTipoMensagem::tmSucesso, QStringLiteral("Consulta \"%1\" salva.").arg(c.Nome));
}

void TnDPConfiguradorConsultaPersonalizada::AbrirConsulta() {
  const QString nome = Param(Utf8("pConsultaSalva")).GetAsString();
  if (nome.isEmpty()) throw EnParam(Utf8("pConsultaSalva"), QStringLiteral("Escolha a consulta salva."));
  TnConsultaPersonalizada c = Nconsultapersonalizada::Carregar(FCatalogo->TipoAction(), nome);
  CriarConstrutor()->Conferir(c);  // only what the catalogue offers, every table still in this installation
  if (ConsultaAlterada() && !PodeDescartar()) return;  // the query being built, not saved, would go
  FConsulta = c;
  Param(Utf8("pNome")).SetAsString(c.Nome, TnNotificacao::Nunca);
  AtualizarOpcoes();
  GuardarComoSalva();
}

void TnDPConfiguradorConsultaPersonalizada::ExecutarSalva() {
  const QString nome = Param(Utf8("pConsultaSalva")).GetAsString();
  if (nome.isEmpty()) throw EnParam(Utf8("pConsultaSalva"), QStringLiteral("Escolha a consulta salva."));
  Nconsultapersonalizada::ExecutarConsultaSalva(FCatalogo->TipoAction(), nome);
}

void TnDPConfiguradorConsultaPersonalizada::Limpar() {
  const bool temConsulta = !FConsulta.Tabelas.empty() || !FConsulta.Condicoes.empty() ||
                           !Param(Utf8("pNome")).GetAsString().trimmed().isEmpty();
  if (temConsulta &&
      Ndialogs::nMessageDlg(QStringLiteral("Limpar a consulta? As tabelas, ligações, colunas e condições incluídas "
                                           "serão descartadas (uma consulta salva continua salva)."),
                            TnMsgDlgType::mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1) != 0)
    return;
  FConsulta = TnConsultaPersonalizada{};
  FConsulta.Modulo = FCatalogo->TipoAction();
  for (const char* p : {"pNome", "pSQL", "pCondValor", "pCondValorFinal", "pCondPergunta"})
    Param(Utf8(p)).Clear(TnNotificacao::Nunca);
  AtualizarOpcoes();
  GuardarComoSalva();
}
