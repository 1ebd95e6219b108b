#include "app/nDPConfiguradorConsultaPersonalizada_U.h"

#include "app/Ndialogs_U.h"
#include "app/nConsultasSalvas_U.h"
#include "app/nDPConsultaPersonalizada_U.h"
#include "app/nGerenteGrid_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"

#include <algorithm>
#include <vector>

namespace {

QString N(const char* ATexto) { return QString::fromUtf8(ATexto); }

// "T1.CAMPO" split into its alias and column.
std::pair<QString, QString> AliasCampo(const QString& AValor) {
  const qsizetype ponto = AValor.indexOf(u'.');
  if (ponto <= 0) return {};
  return {AValor.left(ponto), AValor.mid(ponto + 1)};
}

std::unique_ptr<TnClientDataSet> DataSetGrade(std::initializer_list<std::pair<const char*, const char*>> ACampos) {
  auto cds = std::make_unique<TnClientDataSet>();
  for (const auto& [nome, titulo] : ACampos)
    cds->AddField(QString::fromLatin1(nome), TnFieldType::ftString, 200).DisplayLabel = QString::fromUtf8(titulo);
  cds->CreateDataSet();
  return cds;
}

void Esvaziar(TnClientDataSet& ACds) {
  ACds.Close();
  ACds.CreateDataSet();
}

}  // namespace

TnDPConfiguradorConsultaPersonalizada::TnDPConfiguradorConsultaPersonalizada()
    : FCatalogo(std::make_unique<TnCatalogoConsultaPersonalizada>()) {
  SetCaption(QStringLiteral("Gerador de Consultas"));
  SetMsgExibir(true);
  SetPerguntarAoDescartar(false);
  FCdsCatalogo = DataSetGrade({{"GRUPO", "Grupo"},
                               {"SECAO", "Seção"},
                               {"TABELA", "Tabela"},
                               {"DISPONIVEL", "Disponível"},
                               {"CLASSE", "Cadastro"}});
  FCdsCatalogo->FieldByName(QStringLiteral("CLASSE")).Visible = false;
  FGradeCatalogo = std::make_unique<TnGerentecxGrid>(FCdsCatalogo.get(), nullptr, QStringLiteral("GradeCatalogoConsulta"));
  FCdsTabelas = DataSetGrade({{"ALIAS", "Apelido"}, {"TABELA", "Tabela"}, {"LIGACAO", "Ligação"}});
  FGradeTabelas = std::make_unique<TnGerentecxGrid>(FCdsTabelas.get(), nullptr, QStringLiteral("GradeTabelasConsulta"));
  FCdsCondicoes = DataSetGrade({{"CAMPO", "Campo"}, {"OPERADOR", "Operador"}, {"VALOR", "Valor"},
                                {"PERGUNTA", "Perguntar como"}, {"ORDEM", "Ordem"}});
  // the condition's place in the query, whatever order the user sorts the grid in
  FCdsCondicoes->FieldByName(QStringLiteral("ORDEM")).Visible = false;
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
  AddParam({.Nome = N("pCatalogo"), .Caption = N("Tabelas disponíveis"), .Tipo = T::Grid});
  Param(N("pCatalogo")).SetGerenteGrid(FGradeCatalogo.get());
  AddParam({.Nome = N("pTabelas"), .Caption = N("Tabelas da consulta"), .Tipo = T::Grid});
  Param(N("pTabelas")).SetGerenteGrid(FGradeTabelas.get());
  AddParam({.Nome = N("pLigar"), .Caption = N("Ligar"), .Tipo = T::Combo, .Separador = N("Ligação da última tabela")});
  AddParam({.Nome = N("pCom"), .Caption = N("Com"), .Tipo = T::Combo});
  AddParam({.Nome = N("pExterna"), .Caption = N("Manter as linhas sem correspondência"), .Dicionario = N("DICSIMNAO"),
            .Padrao = N("0")});
  AddParam({.Nome = N("pColunas"), .Caption = N("Colunas"), .Tipo = T::CheckList, .Separador = N("Colunas")});
  AddParam({.Nome = N("pCondCampo"), .Caption = N("Campo"), .Tipo = T::Combo, .Separador = N("Condições")});
  AddParam({.Nome = N("pCondOperador"), .Caption = N("Operador"), .Tipo = T::Combo,
            .Opcoes = Nconsultapersonalizada::OpcoesOperadores(), .Padrao = N("0")});
  AddParam({.Nome = N("pCondValor"), .Caption = N("Valor"), .Tipo = T::Texto});
  AddParam({.Nome = N("pCondPergunta"), .Caption = N("Perguntar ao executar como"), .Tipo = T::Texto});
  AddParam({.Nome = N("pCondicoes"), .Caption = N("Condições da consulta"), .Tipo = T::Grid});
  Param(N("pCondicoes")).SetGerenteGrid(FGradeCondicoes.get());
  AddParam({.Nome = N("pSQL"), .Caption = N("SQL"), .Tipo = T::Memo, .Habilitado = false});
  AddParam({.Nome = N("pNome"), .Caption = N("Nome da consulta"), .Tipo = T::Texto, .Separador = N("Consultas salvas")});
  AddParam({.Nome = N("pConsultaSalva"), .Caption = N("Consultas salvas"), .Tipo = T::Combo});

  CriarToolButton(N("Incluir Tabela"), N("Incluir na consulta a tabela escolhida"), {}, N("F2"), [this] { IncluirTabela(); });
  CriarToolButton(N("Ligar Tabela"), N("Ligar a última tabela pelos campos escolhidos"), {}, N("F3"),
                  [this] { LigarTabela(); });
  CriarToolButton(N("Remover Última Tabela"), N("Retirar da consulta a última tabela incluída"), {}, {},
                  [this] { RemoverUltimaTabela(); });
  CriarToolButton(N("Incluir Condição"), N("Incluir a condição escolhida"), {}, N("F4"), [this] { IncluirCondicao(); });
  CriarToolButton(N("Remover Condição"), N("Retirar da consulta a condição escolhida em \"Condições da consulta\""), {},
                  {}, [this] { RemoverCondicao(); });
  CriarToolButton(N("Mostrar SQL"), N("Mostrar o comando da consulta"), {}, N("F6"), [this] { ActMostrarSQLExecute(); });
  CriarToolButton(N("Exportar"), N("Gravar o resultado em CSV"), {}, {}, [this] { Exportar(); });
  CriarToolButton(N("Salvar"), N("Salvar a consulta com o nome informado"), {}, N("Ctrl+S"), [this] { SalvarConsulta(); });
  CriarToolButton(N("Abrir"), N("Abrir a consulta salva escolhida"), {}, {}, [this] { AbrirConsulta(); });
  CriarToolButton(N("Executar Salva"), N("Executar a consulta salva escolhida, com os seus parâmetros"), {}, {},
                  [this] { ExecutarSalva(); });
  CriarToolButton(N("Limpar"), N("Começar uma nova consulta (pergunta antes de descartar a atual)"), {}, {},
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
}

void TnDPConfiguradorConsultaPersonalizada::RebuildNavBar() {
  FConsulta.Modulo = FCatalogo->TipoAction();
  Esvaziar(*FCdsCatalogo);
  for (const auto& e : FCatalogo->Entradas()) {
    FCdsCatalogo->Append();
    FCdsCatalogo->FieldByName(N("GRUPO")).SetAsString(e.Grupo);
    FCdsCatalogo->FieldByName(N("SECAO")).SetAsString(e.Secao);
    FCdsCatalogo->FieldByName(N("TABELA")).SetAsString(e.Caption);
    FCdsCatalogo->FieldByName(N("DISPONIVEL")).SetAsString(FCatalogo->Disponivel(e.ClasseDM) ? N("Sim") : N("Não"));
    FCdsCatalogo->FieldByName(N("CLASSE")).SetAsString(e.ClasseDM);
    FCdsCatalogo->Post();
  }
  FCdsCatalogo->First();
  Param(N("pConsultaSalva")).SetOpcoes(Nconsultapersonalizada::ConsultasSalvas(FCatalogo->TipoAction()).join(u';'));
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
  Param(N("pLigar")).SetOpcoes(anteriores);
  Param(N("pCom")).SetOpcoes(FConsulta.Tabelas.size() > 1 ? ultima : QList<TnOpcaoParametro>{});
  Param(N("pColunas")).SetOpcoes(todos);
  Param(N("pCondCampo")).SetOpcoes(todos);
  Esvaziar(*FCdsTabelas);
  for (const auto& t : FConsulta.Tabelas) {
    QString ligacao;
    for (const auto& l : FConsulta.Ligacoes)
      if (l.AliasB == t.Alias)
        ligacao = t.Alias + u'.' + l.CampoB + (l.Externa ? QStringLiteral(" (externa) = ") : QStringLiteral(" = ")) +
                  l.AliasA + u'.' + l.CampoA;
    if (ligacao.isEmpty() && &t != &FConsulta.Tabelas.front()) ligacao = QStringLiteral("(falta ligar)");
    FCdsTabelas->Append();
    FCdsTabelas->FieldByName(N("ALIAS")).SetAsString(t.Alias);
    FCdsTabelas->FieldByName(N("TABELA")).SetAsString(t.Caption + QStringLiteral(" (") + t.Tabela + u')');
    FCdsTabelas->FieldByName(N("LIGACAO")).SetAsString(ligacao);
    FCdsTabelas->Post();
  }
  Esvaziar(*FCdsCondicoes);
  for (size_t i = 0; i < FConsulta.Condicoes.size(); ++i) {
    const TnCondicaoConsulta& c = FConsulta.Condicoes[i];
    // the column as the combos name it ("T1 Ocorrências: Data Vencimento Legal")
    QString campo = c.Alias + u'.' + c.Campo;
    for (const TnOpcaoParametro& o : todos)
      if (o.Valor == campo) campo = o.Caption;
    FCdsCondicoes->Append();
    FCdsCondicoes->FieldByName(N("CAMPO")).SetAsString(campo);
    FCdsCondicoes->FieldByName(N("ORDEM")).SetAsString(QString::number(i));
    FCdsCondicoes->FieldByName(N("OPERADOR")).SetAsString(Nconsultapersonalizada::TextoOperador(c.Operador));
    FCdsCondicoes->FieldByName(N("VALOR")).SetAsString(c.Valor);
    FCdsCondicoes->FieldByName(N("PERGUNTA")).SetAsString(c.Parametro);
    FCdsCondicoes->Post();
  }
  // a picked column that left with its table leaves the list too (the options dropped it); the rest stays picked
  QStringList marcadas;
  for (const auto& c : FConsulta.Colunas) marcadas << c.Alias + u'.' + c.Campo;
  Param(N("pColunas")).SetValoresMarcados(marcadas, TnNotificacao::Nunca);
}

void TnDPConfiguradorConsultaPersonalizada::npqPowerParamParamChange(TnParam& AParam) {
  if (AParam.Nome() == QLatin1String("pColunas")) AtualizarColunasDaConsulta();
}

void TnDPConfiguradorConsultaPersonalizada::AtualizarColunasDaConsulta() {
  FConsulta.Colunas.clear();
  for (const QString& valor : Param(N("pColunas")).GetValoresMarcados()) {
    const auto [alias, campo] = AliasCampo(valor);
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
  const QString classe = FCdsCatalogo->FieldByName(N("CLASSE")).AsString();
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
    const QList<TnOpcaoParametro>& ligar = Param(N("pLigar")).Opcoes();
    const QList<TnOpcaoParametro>& com = Param(N("pCom")).Opcoes();
    for (const TnOpcaoParametro& b : com)
      for (const TnOpcaoParametro& a : ligar)
        if (AliasCampo(a.Valor).second == AliasCampo(b.Valor).second) {
          Param(N("pLigar")).SetAsString(a.Valor, TnNotificacao::Nunca);
          Param(N("pCom")).SetAsString(b.Valor, TnNotificacao::Nunca);
          return;
        }
  }
}

void TnDPConfiguradorConsultaPersonalizada::LigarTabela() {
  if (FConsulta.Tabelas.size() < 2) throw Exception(QStringLiteral("Inclua uma segunda tabela para ligá-la à primeira."));
  const auto [aliasA, campoA] = AliasCampo(Param(N("pLigar")).GetAsString());
  const auto [aliasB, campoB] = AliasCampo(Param(N("pCom")).GetAsString());
  if (aliasA.isEmpty()) throw EnParam(N("pLigar"), QStringLiteral("Escolha o campo das tabelas anteriores."));
  if (aliasB.isEmpty() || aliasB != FConsulta.Tabelas.back().Alias)
    throw EnParam(N("pCom"), QStringLiteral("Escolha o campo da última tabela incluída."));
  std::erase_if(FConsulta.Ligacoes, [&](const TnLigacaoConsulta& l) { return l.AliasB == aliasB; });
  FConsulta.Ligacoes.push_back({aliasA, campoA, aliasB, campoB, Param(N("pExterna")).GetAsInteger() == 1});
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
  const auto [alias, campo] = AliasCampo(Param(N("pCondCampo")).GetAsString());
  if (alias.isEmpty()) throw EnParam(N("pCondCampo"), QStringLiteral("Escolha o campo da condição."));
  TnCondicaoConsulta c;
  c.Alias = alias;
  c.Campo = campo;
  c.Operador = static_cast<TnOperadorConsulta>(Param(N("pCondOperador")).GetAsInteger());
  c.Valor = Param(N("pCondValor")).GetAsString().trimmed();
  c.Parametro = Param(N("pCondPergunta")).GetAsString().trimmed();
  for (const auto& t : FConsulta.Tabelas)
    if (t.Alias == alias)
      for (const auto& f : FCatalogo->Campos(t.ClasseDM))
        if (f.Nome == campo) c.Tipo = f.Tipo;
  const bool semValor = c.Operador == TnOperadorConsulta::Vazio || c.Operador == TnOperadorConsulta::NaoVazio;
  if (!semValor && c.Valor.isEmpty())
    throw EnParam(N("pCondValor"), c.Parametro.isEmpty()
                                       ? QStringLiteral("Informe o valor da condição.")
                                       : QStringLiteral("Informe um valor para testar a consulta aqui; ao executá-la "
                                                        "salva, ele será perguntado."));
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
    if (!e.Message().contains(QStringLiteral("não está ligada"))) throw EnParam(N("pCondValor"), e.Message());
  }
  FConsulta.Condicoes.push_back(c);
  Param(N("pCondValor")).Clear(TnNotificacao::Nunca);
  Param(N("pCondPergunta")).Clear(TnNotificacao::Nunca);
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
  const int i = FCdsCondicoes->FieldByName(N("ORDEM")).AsString().toInt(&ok);
  if (!ok || i < 0 || size_t(i) >= FConsulta.Condicoes.size())
    throw Exception(QStringLiteral("Escolha em \"Condições da consulta\" a condição a remover."));
  FConsulta.Condicoes.erase(FConsulta.Condicoes.begin() + i);
  AtualizarOpcoes();
}

void TnDPConfiguradorConsultaPersonalizada::ActMostrarSQLExecute() {
  AtualizarColunasDaConsulta();
  Param(N("pSQL")).SetAsString(CriarConstrutor()->MontarSqlLegivel(FConsulta), TnNotificacao::Nunca);
}

void TnDPConfiguradorConsultaPersonalizada::Executar() {
  TnDMPowerParamcxGrid::Executar();
  AtualizarColunasDaConsulta();
  CarregarResultado([this] { return CriarConstrutor()->Executar(FConsulta); });
  Param(N("pSQL")).SetAsString(CriarConstrutor()->MontarSqlLegivel(FConsulta), TnNotificacao::Nunca);
}

void TnDPConfiguradorConsultaPersonalizada::SalvarConsulta() {
  AtualizarColunasDaConsulta();
  // a query that does not build is not kept
  TnParams params;
  CriarConstrutor()->MontarSql(FConsulta, params);
  TnConsultaPersonalizada c = FConsulta;
  c.Nome = Param(N("pNome")).GetAsString().trimmed();
  c.Modulo = FCatalogo->TipoAction();
  Nconsultapersonalizada::Salvar(c);
  FConsulta.Nome = c.Nome;
  Param(N("pConsultaSalva")).SetOpcoes(Nconsultapersonalizada::ConsultasSalvas(c.Modulo).join(u';'));
  Param(N("pConsultaSalva")).SetAsString(c.Nome, TnNotificacao::Nunca);
  Msg(TnTipoMensagem::tmSucesso, QStringLiteral("Consulta \"%1\" salva.").arg(c.Nome));
}

void TnDPConfiguradorConsultaPersonalizada::AbrirConsulta() {
  const QString nome = Param(N("pConsultaSalva")).GetAsString();
  if (nome.isEmpty()) throw EnParam(N("pConsultaSalva"), QStringLiteral("Escolha a consulta salva."));
  TnConsultaPersonalizada c = Nconsultapersonalizada::Carregar(FCatalogo->TipoAction(), nome);
  CriarConstrutor()->Conferir(c);  // only what the catalogue offers, every table still in this installation
  FConsulta = c;
  Param(N("pNome")).SetAsString(c.Nome, TnNotificacao::Nunca);
  AtualizarOpcoes();
}

void TnDPConfiguradorConsultaPersonalizada::ExecutarSalva() {
  const QString nome = Param(N("pConsultaSalva")).GetAsString();
  if (nome.isEmpty()) throw EnParam(N("pConsultaSalva"), QStringLiteral("Escolha a consulta salva."));
  Nconsultapersonalizada::ExecutarConsultaSalva(FCatalogo->TipoAction(), nome);
}

void TnDPConfiguradorConsultaPersonalizada::Limpar() {
  const bool temConsulta = !FConsulta.Tabelas.empty() || !FConsulta.Condicoes.empty() ||
                           !Param(N("pNome")).GetAsString().trimmed().isEmpty();
  if (temConsulta &&
      Ndialogs::nMessageDlg(QStringLiteral("Limpar a consulta? As tabelas, ligações, colunas e condições incluídas "
                                           "serão descartadas (uma consulta salva continua salva)."),
                            TnMsgDlgType::mtConfirmation, {QStringLiteral("Sim"), QStringLiteral("Não")}, 1) != 0)
    return;
  FConsulta = TnConsultaPersonalizada{};
  FConsulta.Modulo = FCatalogo->TipoAction();
  for (const char* p : {"pNome", "pSQL", "pCondValor", "pCondPergunta"}) Param(N(p)).Clear(TnNotificacao::Nunca);
  AtualizarOpcoes();
}
