/*
 * Lets the administrator edit the office's users and their rights in this module, with the users
 * in a grid and the selected one in the parameters. DepoisConfigurar builds the list of actions
 * that can be granted, then Recarregar fills the grid and CarregarUsuario shows one user; moving
 * the grid's cursor loads another. Salvar checks the fields, writes user and rights in one
 * transaction and reloads. FCodigo and FNovo say whose data is on screen, FCarregado holds the
 * values as loaded to detect edits, and FCarregando silences the handlers while the code itself
 * changes fields or cursor.
 */
#include "suite/nSuiteUsuariosDireitos_U.h"

#include "app/Ndialogs_U.h"
#include "app/Nutildireitousuario_U.h"
#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nGerenteGrid_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "suite/nSuiteUsuario_U.h"

#include <QHash>
#include <algorithm>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSet>

namespace {

// The screen reads and writes rights under this module's number alone, so a user's rights in other
// modules are left as they are.
constexpr int kModulo = ::ModuloKiv;

// "01 Cadastros\15 Manutenção Tabelas" -> "Cadastros / Manutenção Tabelas": the menu path as the user reads it.
QString CaminhoMenu(const QString& ACategoria) {
  // Takes off a leading number, the blank after it and an optional dash: "02 - Relatórios" leaves
  // "Relatórios" once trimmed. Digits with no blank after them stay, as part of the name.
  static const QRegularExpression numero(QStringLiteral("^\\s*\\d+\\s+-?"));
  QStringList partes;
  for (QString s : ACategoria.split(u'\\', Qt::SkipEmptyParts)) {
    s.remove(numero);
    // A part that is empty once its number is gone is left out, so that the path shows no
    // separator with nothing beside it.
    if (!s.trimmed().isEmpty()) partes << s.trimmed();
  }
  return partes.join(QStringLiteral(" / "));
}

// Turns a rights word into the values to tick, which are bit numbers as text: 5 with items for
// bits 0, 1 and 2 gives "0" and "2". A bit with no item is dropped; for the movement rights
// CarregarUsuario keeps such bits aside.
QStringList Marcados(int ABits, const QList<QPair<QString, int>>& AItens) {
  QStringList r;
  for (const auto& [caption, bit] : AItens)
    if ((ABits >> bit) & 1) r << QString::number(bit);
  return r;
}

// The inverse of Marcados: "0" and "2" give 1 | 4 = 5, and an empty list gives 0.
int Bits(const QStringList& AMarcados) {
  int r = 0;
  for (const QString& v : AMarcados) r |= 1 << v.toInt();
  return r;
}

// Writes the options as one text, "Editar=0;Adicionar Fluxo e Atividade=1". The signs = and ;
// separate the parts, so a caption must contain neither.
QString Opcoes(const QList<QPair<QString, int>>& AItens) {
  QStringList r;
  for (const auto& [caption, valor] : AItens) r << caption + u'=' + QString::number(valor);
  return r.join(u';');
}

const QList<QPair<QString, int>>& OpcoesBaixa() {
  static const QList<QPair<QString, int>> o{
      {QStringLiteral("Movimenta ele mesmo as ocorrências da baixa automática"), TnOpcaoBaixaAutomatica::MovimentaPropriasOcorrencias},
      {QStringLiteral("Baixa automática não limitada às próprias ocorrências"), TnOpcaoBaixaAutomatica::NaoLimitadaAoUsuario},
      {QStringLiteral("Movimenta à mão ocorrências de conclusão automática"),
       TnOpcaoBaixaAutomatica::MovimentarAutomaticasManualmente}};
  return o;
}

// Company-configuration flags, by bit number (flag value 1 << bit).
const QList<QPair<QString, int>>& OpcoesEmpresa() {
  // The numbers must agree with the DIREITOSEMPRESA entries of Nsuite::DireitosNaPalavra:
  // OpcoesRestantes compares them to find the options already offered as menu actions.
  static const QList<QPair<QString, int>> o{{QStringLiteral("Editar"), 0},
                                            {QStringLiteral("Adicionar Fluxo e Atividade"), 1},
                                            {QStringLiteral("Desativar Procedimento"), 2},
                                            {QStringLiteral("Editar Fluxo e Atividade"), 3},
                                            {QStringLiteral("Excluir Fluxo e Atividade"), 4},
                                            {QStringLiteral("Excluir Configuração"), 5}};
  return o;
}

// The database's own login beside the suite user, where the database authenticates its users.
bool LoginNoBanco() { return nDMConexao().Dialeto().AutenticaUsuarios(); }

}  // namespace

QList<QPair<QString, int>> TnDPUsuariosDireitos::BitsMovimentacao() {
  namespace D = TnDireitoMovimentacao;
  // This list also decides which bits the screen answers for. A bit left out of it is not shown,
  // but CarregarUsuario remembers it and Salvar writes it back.
  return {{QStringLiteral("Ver ocorrências de outros usuários"), D::VerOcorrenciasDeTerceiros},
          {QStringLiteral("Ver todos os históricos"), D::TodosHistoricos},
          {QStringLiteral("Notas"), D::Notas},
          {QStringLiteral("Manutenção de status"), D::ManutencaoStatus},
          {QStringLiteral("Movimentar ocorrências de outros usuários"), D::EditarOcorrenciasDeTerceiros},
          {QStringLiteral("Checklist"), D::Checklist},
          {QStringLiteral("Responsáveis"), D::Responsaveis},
          {QStringLiteral("Concluir"), D::Concluir},
          {QStringLiteral("Concluir atendimento Vexta"), D::ConcluirChamado},
          {QStringLiteral("Reabrir"), D::Reabrir},
          {QStringLiteral("Alterar filtros salvos de outros usuários"), D::AlterarFiltrosDeTerceiros},
          {QStringLiteral("Excluir filtros salvos de outros usuários"), D::ExcluirFiltrosDeTerceiros},
          {QStringLiteral("Alterar vencimento legal"), D::VencimentoLegal},
          {QStringLiteral("Alterar vencimento interno"), D::VencimentoInterno}};
}

void TnDPUsuariosDireitos::Registrar() {
  if (!Nutilform::ClasseRegistrada(NomeClasse))
    Nutilform::nRegisterClass(Nutilform::DefinirClasse<TnDPUsuariosDireitos>(NomeClasse));
}

void TnDPUsuariosDireitos::Desregistrar() { Nutilform::nUnRegisterClass(NomeClasse); }

void TnDPUsuariosDireitos::GerarPrincAction(TnActionList& AActionList, const TnOnExecute& AOnExecute,
                                            const TnPerModulos&) {
  // the suite's administration is there whatever modules the host runs
  TnAction& a = AActionList.Criar(Nutilform::NomeAction(NomeClasse));
  a.SetCategory(QStringLiteral("01 Configurações"));
  a.Caption = CaptionTela;
  a.Hint = QStringLiteral("Usuários do escritório e seus direitos neste módulo (somente o administrador)");
  a.Ordem = 1;
  a.OnExecute = AOnExecute;
  // MontarAcoes skips actions with this flag, so this screen does not appear among the rights that
  // can be granted.
  a.SomenteAdministrador = true;
}

// Starts with an empty data set so that FUsuarios is not null before Recarregar brings the first
// list.
TnDPUsuariosDireitos::TnDPUsuariosDireitos() : FUsuarios(std::make_unique<TnClientDataSet>()) {
  SetCaption(CaptionTela);
  // Disabled because the program chooses the code: Novo works out the next one, and Salvar uses it
  // as the key of the rows it writes.
  AddParam({.Nome = pCodigo, .Caption = QStringLiteral("Código"), .Tipo = TnTipoParametro::Inteiro, .Habilitado = false});
  AddParam({.Nome = pLogin, .Caption = QStringLiteral("Login"), .Tipo = TnTipoParametro::Texto, .Obrigatorio = true});
  AddParam({.Nome = pNome, .Caption = QStringLiteral("Nome completo"), .Tipo = TnTipoParametro::Texto,
            .Obrigatorio = true});
  AddParam({.Nome = pLoginBanco, .Caption = QStringLiteral("Papel no PostgreSQL"), .Tipo = TnTipoParametro::Texto});
  AddParam({.Nome = pTodosDireitos,
            .Caption = QStringLiteral("Todos os direitos do módulo"),
            .Tipo = TnTipoParametro::SimNao,
            .Padrao = QStringLiteral("0"),
            .Separador = QStringLiteral("Direitos neste módulo")});
  AddParam({.Nome = pDireitosMovimentacao,
            .Caption = QStringLiteral("Movimentação de ocorrências"),
            .Tipo = TnTipoParametro::CheckList,
            .Opcoes = Opcoes(BitsMovimentacao())});
  // The full list for now: MontarAcoes takes out of this parameter and the next the options that
  // also exist as menu actions.
  AddParam({.Nome = pOpcoesBaixa,
            .Caption = QStringLiteral("Baixas automáticas"),
            .Tipo = TnTipoParametro::CheckList,
            .Opcoes = Opcoes(OpcoesBaixa())});
  AddParam({.Nome = pDireitosEmpresa,
            .Caption = QStringLiteral("Configurações de empresas"),
            .Tipo = TnTipoParametro::CheckList,
            .Opcoes = Opcoes(OpcoesEmpresa())});
  // Has no options yet, since they depend on the libraries loaded; MontarAcoes fills them in.
  AddParam({.Nome = pAcoes,
            .Caption = QStringLiteral("Telas e ações do menu"),
            .Tipo = TnTipoParametro::CheckList,
            .OcupaAltura = true});
  CriarToolButton(QStringLiteral("Novo"), QStringLiteral("Novo usuário (Ctrl+N)"), {}, QStringLiteral("Ctrl+N"),
                  [this] { Novo(); });
  CriarToolButton(QStringLiteral("Marcar todas"), QStringLiteral("Marcar todas as telas e ações (Ctrl+T)"), {},
                  QStringLiteral("Ctrl+T"), [this] { MarcarTodasAcoes(true); });
  CriarToolButton(QStringLiteral("Desmarcar todas"), QStringLiteral("Desmarcar todas as telas e ações (Ctrl+D)"), {},
                  QStringLiteral("Ctrl+D"), [this] { MarcarTodasAcoes(false); });
  SetActionGravar(true);
  SetActionCancelar(true);
  SetMsgExibir(true);
  // the rights of a user and the screens of the menu side by side with the list of users
  SetTamanhoAbertura(1000, 650);
}

// Defined here, where the full type TnClientDataSet is known, because the unique_ptr needs it to
// delete the data set.
TnDPUsuariosDireitos::~TnDPUsuariosDireitos() = default;

// Asks the application layer for the logged user, whom LogarUsuario put there. It is called on
// opening, before a new user and again before saving, so these steps do not depend on the menu
// having hidden the action.
void TnDPUsuariosDireitos::ExigirAdministrador() const {
  if (!ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().EhAdministrador())
    throw Exception(QStringLiteral("Somente o administrador pode manter os usuários e seus direitos."));
}

void TnDPUsuariosDireitos::DepoisConfigurar() {
  TnDMPowerParamcxGrid::DepoisConfigurar();
  // The check comes before the lists are built and read. MontarAcoes must precede Recarregar,
  // because CarregarUsuario sets its ticks from FAcoes and FNaPalavra, which MontarAcoes fills.
  ExigirAdministrador();
  MontarAcoes();
  // the role a user connects as means something only on the office's server
  EdVisibleField(pLoginBanco, LoginNoBanco());
  Recarregar(ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().Codigo);
}

void TnDPUsuariosDireitos::ConfigurarCxGrid() {
  TnGerentecxGrid& g = *GetGerenteGrid();
  g.SetGridReadOnly(true);
  g.SetMostrarOcultarAgrupamento(false);
  if (TnGerenteColuna* c = g.GetColuna(QStringLiteral("NOMEUSUARIOCOMPL"))) c->SetLargura(320);
  if (TnGerenteColuna* c = g.GetColuna(QStringLiteral("LOGINBANCO"))) c->SetLargura(160);
}

void TnDPUsuariosDireitos::MontarAcoes() {
  // every action the loaded libraries offer this module's host, with the module's named rights
  TnActionList lista;
  // The handler is left empty: these actions are created to read their names, categories and
  // captions, not to be run.
  Nutilform::GerarActions(lista, {}, TnPerModulos{kModulo});
  Nutildireitousuario::CriarActions(kModulo, lista);
  FAcoes.clear();
  QList<TnOpcaoParametro> opcoes;
  QSet<QString> vistos;
  for (const auto& a : lista) {
    // Leaves out what cannot be granted: actions for the administrator alone, actions that the
    // rights do not control, and those without a caption, which would be a line with no name to
    // read.
    if (a->SomenteAdministrador || !a->GetControlaDireito() || a->Caption.trimmed().isEmpty()) continue;
    // Names are compared in upper case, as the stored rights are. Of two actions with one name the
    // first stays; a second line would be another tick for the same stored right.
    if (vistos.contains(a->Name().toUpper())) continue;
    vistos.insert(a->Name().toUpper());
    const QString caminho = CaminhoMenu(a->Category);
    const QString texto = caminho.isEmpty() ? a->Caption : caminho + QStringLiteral(" / ") + a->Caption;
    FAcoes << qMakePair(a->Name(), texto);
  }
  // Sorted by the text the user reads, under the rules of the locale, so that accented letters
  // fall in their place. Equal texts keep the order in which they were found.
  std::stable_sort(FAcoes.begin(), FAcoes.end(),
                   [](const auto& x, const auto& y) { return x.second.localeAwareCompare(y.second) < 0; });
  for (const auto& [nome, texto] : FAcoes) opcoes << TnOpcaoParametro{texto, nome};
  Param(pAcoes).SetOpcoes(opcoes);
  // a named right that stands for a bit of a rights word is ticked among the actions, once
  FNaPalavra.clear();
  // Which entries are copied depends on the actions offered now, so a bit may be ticked among the
  // actions in one session and in its own checklist in another.
  for (const auto& [nome, texto] : FAcoes)
    if (const Nsuite::TnDireitoNaPalavra* d = Nsuite::DireitoNaPalavra(nome)) FNaPalavra << *d;
  // Takes from a checklist the bits already offered as actions, so that one bit does not have two
  // ticks that could disagree. If the six company rights are among the actions, nothing remains
  // and the parameter is hidden; if the manual finishing right is there, the write-off list keeps
  // its other two options.
  const auto restringir = [this](const QString& AParam, const QList<QPair<QString, int>>& AOpcoes, const QString& AColuna) {
    const QList<QPair<QString, int>> restantes = OpcoesRestantes(AOpcoes, AColuna);
    Param(AParam).SetOpcoes(Opcoes(restantes));
    EdVisibleField(AParam, !restantes.isEmpty());
  };
  restringir(pOpcoesBaixa, OpcoesBaixa(), QStringLiteral("OPCOESBAIXAAUTOMATICA"));
  restringir(pDireitosEmpresa, OpcoesEmpresa(), QStringLiteral("DIREITOSEMPRESA"));
}

QList<QPair<QString, int>> TnDPUsuariosDireitos::OpcoesRestantes(const QList<QPair<QString, int>>& AOpcoes,
                                                                   const QString& AColuna) const {
  QList<QPair<QString, int>> r;
  // Column and bit must both match, since bit 0 of one word and bit 0 of the other are different
  // rights.
  for (const auto& o : AOpcoes)
    if (std::none_of(FNaPalavra.cbegin(), FNaPalavra.cend(),
                     [&](const Nsuite::TnDireitoNaPalavra& d) { return d.Coluna == AColuna && d.Bit == o.second; }))
      r << o;
  return r;
}

// Builds a word from its two sources, the ticks in its own checklist and those among the menu
// actions. With empresas_Editar (bit 0) and empresas_ExcluirConfiguracao (bit 5) ticked as actions
// and an empty checklist, the result is 1 | 32 = 33.
int TnDPUsuariosDireitos::BitsPalavra(const QString& AParam, const QString& AColuna) const {
  int r = Bits(Param(AParam).GetValoresMarcados());
  const QStringList marcadas = Param(pAcoes).GetValoresMarcados();
  for (const Nsuite::TnDireitoNaPalavra& d : FNaPalavra)
    if (d.Coluna == AColuna && marcadas.contains(d.Acao, Qt::CaseInsensitive)) r |= 1 << d.Bit;
  return r;
}

// Replaces the list of users and shows the one with code ACodigo; a negative or unknown code shows
// the first row.
void TnDPUsuariosDireitos::Recarregar(int ACodigo) {
  auto novo = Nutildb::ExecutarSQL(QStringLiteral(
      "SELECT CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL, LOGINBANCO FROM USUARIO ORDER BY CODIGOUSUARIO"));
  novo->FieldByName(QStringLiteral("CODIGOUSUARIO")).DisplayLabel = QStringLiteral("Código");
  novo->FieldByName(QStringLiteral("NOMEUSUARIO")).DisplayLabel = QStringLiteral("Login");
  novo->FieldByName(QStringLiteral("NOMEUSUARIOCOMPL")).DisplayLabel = QStringLiteral("Nome completo");
  novo->FieldByName(QStringLiteral("LOGINBANCO")).DisplayLabel = QStringLiteral("Papel no PostgreSQL");
  novo->FieldByName(QStringLiteral("LOGINBANCO")).Visible = LoginNoBanco();
  {
    const QScopedValueRollback<bool> guarda(FCarregando, true);
    // The grid gets the new data set before the move below frees the old one, which it was showing
    // until now. The guard keeps cursor moves during the exchange from loading a user.
    SetDataSetGrid(novo.get());
    FUsuarios = std::move(novo);
    // The data set is its own context object, so the connection ends with it and has to be made
    // again for the new one at each reload.
    QObject::connect(FUsuarios.get(), &TnClientDataSet::CursorMovido, FUsuarios.get(), [this] { AoMoverCursor(); });
  }
  // With no user there is no row to load, so the screen goes straight to entering one.
  if (FUsuarios->IsEmpty()) {
    Novo();
    return;
  }
  const bool achou = ACodigo >= 0 && FUsuarios->Locate(QStringLiteral("CODIGOUSUARIO"), {ACodigo});
  if (!achou) FUsuarios->First();
  CarregarUsuario(FUsuarios->FieldByName(QStringLiteral("CODIGOUSUARIO")).AsInteger());
}

// Reads the user, his words and his actions before touching a field: if his row is gone, the
// exception leaves the previous user on the screen as he was.
void TnDPUsuariosDireitos::CarregarUsuario(int ACodigo) {
  const TnParams chave{{QStringLiteral("CODIGO"), ACodigo}, {QStringLiteral("MODULO"), kModulo}};
  auto u = Nutildb::ExecutarSQL(
      QStringLiteral("SELECT NOMEUSUARIO, NOMEUSUARIOCOMPL, LOGINBANCO FROM USUARIO WHERE CODIGOUSUARIO = :CODIGO"),
      {chave.front()});
  if (u->IsEmpty()) throw Exception(QStringLiteral("Usuário de código %1 não cadastrado.").arg(ACodigo));
  auto d = Nutildb::ExecutarSQL(QStringLiteral("SELECT TODOSDIREITOS, DIREITOSMOVIMENTACAO, OPCOESBAIXAAUTOMATICA, "
                                               "DIREITOSEMPRESA FROM USUARIODIREITO "
                                               "WHERE CODIGOUSUARIO = :CODIGO AND MODULO = :MODULO"),
                                chave);
  auto acoes = Nutildb::ExecutarSQL(QStringLiteral("SELECT NOMEACAO, DIREITOS FROM USUARIODIREITOACAO "
                                                   "WHERE CODIGOUSUARIO = :CODIGO AND MODULO = :MODULO"),
                                    chave);
  // Rows holding 0 count as not granted. The names go in upper case so that stored and offered
  // names may differ in case.
  QSet<QString> concedidas;
  for (acoes->First(); !acoes->Eof(); acoes->Next())
    if (acoes->FieldByName(QStringLiteral("DIREITOS")).AsLargeInt() != 0)
      concedidas.insert(acoes->FieldByName(QStringLiteral("NOMEACAO")).AsString().trimmed().toUpper());

  // Lasts to the end of the method. Loading must not be taken for typing, and the Locate at the
  // end must not come back through AoMoverCursor.
  const QScopedValueRollback<bool> guarda(FCarregando, true);
  const auto nunca = TnNotificacao::Nunca;
  Param(pCodigo).SetAsInteger(ACodigo, nunca);
  Param(pLogin).SetAsString(u->FieldByName(QStringLiteral("NOMEUSUARIO")).AsString(), nunca);
  Param(pNome).SetAsString(u->FieldByName(QStringLiteral("NOMEUSUARIOCOMPL")).AsString(), nunca);
  Param(pLoginBanco).SetAsString(u->FieldByName(QStringLiteral("LOGINBANCO")).AsString(), nunca);
  const bool linha = !d->IsEmpty();
  const int mov = linha ? int(d->FieldByName(QStringLiteral("DIREITOSMOVIMENTACAO")).AsLargeInt() & 0xFFFF) : 0;
  // Collects the bits that have a caption; what else the stored word holds goes to
  // FBitsMovimentacaoOcultos. If the captions covered bits 1 and 2 alone (6), a stored 14 would
  // leave 8 aside.
  int named = 0;
  for (const auto& [c, bit] : BitsMovimentacao()) named |= 1 << bit;
  FBitsMovimentacaoOcultos = mov & ~named;
  Param(pTodosDireitos).SetAsBoolean(linha && d->FieldByName(QStringLiteral("TODOSDIREITOS")).AsBoolean(), nunca);
  Param(pDireitosMovimentacao).SetValoresMarcados(Marcados(mov, BitsMovimentacao()), nunca);
  const int baixa = linha ? int(d->FieldByName(QStringLiteral("OPCOESBAIXAAUTOMATICA")).AsLargeInt()) : 0;
  const int empresa = linha ? int(d->FieldByName(QStringLiteral("DIREITOSEMPRESA")).AsLargeInt()) : 0;
  Param(pOpcoesBaixa).SetValoresMarcados(
      Marcados(baixa, OpcoesRestantes(OpcoesBaixa(), QStringLiteral("OPCOESBAIXAAUTOMATICA"))), nunca);
  Param(pDireitosEmpresa)
      .SetValoresMarcados(Marcados(empresa, OpcoesRestantes(OpcoesEmpresa(), QStringLiteral("DIREITOSEMPRESA"))),
                          nunca);
  // Bits offered as menu actions become ticks there: a company word of 33 shifted right by 5 is 1,
  // so empresas_ExcluirConfiguracao is ticked. This has to run before marcadas is built from
  // concedidas.
  for (const Nsuite::TnDireitoNaPalavra& nomeado : FNaPalavra)
    if (((nomeado.Coluna == QStringLiteral("DIREITOSEMPRESA") ? empresa : baixa) >> nomeado.Bit) & 1)
      concedidas.insert(nomeado.Acao.toUpper());
  QStringList marcadas;
  // The ticks take the spelling of FAcoes, not that of the stored row, because Salvar looks them
  // up by that exact name. A granted action that is not offered here gets no tick, and Salvar
  // leaves its row alone.
  for (const auto& [nome, texto] : FAcoes)
    if (concedidas.contains(nome.toUpper())) marcadas << nome;
  Param(pAcoes).SetValoresMarcados(marcadas, nunca);
  // the administrator has every right whatever is stored: nothing of his to tick
  for (const QString& p : {pTodosDireitos, pDireitosMovimentacao, pOpcoesBaixa, pDireitosEmpresa, pAcoes})
    EdEnabledField(p, ACodigo != Nsuite::CodigoAdministrador);
  FCodigo = ACodigo;
  FNovo = false;
  // Taken after the last parameter is set; taken earlier, the values still to come would look like
  // edits.
  FCarregado = Foto();
  SetTemAlteracao(false);
  // Brings the grid to the user shown when the call did not come from the grid.
  if (FUsuarios->FieldByName(QStringLiteral("CODIGOUSUARIO")).AsInteger() != ACodigo)
    FUsuarios->Locate(QStringLiteral("CODIGOUSUARIO"), {ACodigo});
}

void TnDPUsuariosDireitos::Novo() {
  ExigirAdministrador();
  // Asked before a field is touched, so that a refusal leaves the current user and his edits on
  // the screen.
  if (!PodeDescartar()) return;
  // The highest code plus one: 7 gives 8. An empty table has no maximum and falls back to 0, which
  // gives 1, so the first user created here does not take the administrator's code 0. No row is
  // written until Salvar.
  const int codigo =
      Nutil::VarToIntDef(Nutildb::PegarValorCampo(QStringLiteral("USUARIO"), QStringLiteral("MAX(CODIGOUSUARIO)"), {}), 0) +
      1;
  const QScopedValueRollback<bool> guarda(FCarregando, true);
  const auto nunca = TnNotificacao::Nunca;
  Param(pCodigo).SetAsInteger(codigo, nunca);
  for (const QString& p : {pLogin, pNome, pLoginBanco}) Param(p).Clear(nunca);
  Param(pTodosDireitos).SetAsBoolean(false, nunca);
  for (const QString& p : {pDireitosMovimentacao, pOpcoesBaixa, pDireitosEmpresa, pAcoes})
    Param(p).SetValoresMarcados({}, nunca);
  // The user shown before may have been the administrator, for whom CarregarUsuario disables these
  // parameters.
  for (const QString& p : {pTodosDireitos, pDireitosMovimentacao, pOpcoesBaixa, pDireitosEmpresa, pAcoes})
    EdEnabledField(p, true);
  // Without this, Salvar would give the new user the hidden bits of the user shown before.
  FBitsMovimentacaoOcultos = 0;
  FCodigo = codigo;
  FNovo = true;
  FCarregado = Foto();
  SetTemAlteracao(false);
  FocarParametro(pLogin);
}

QStringList TnDPUsuariosDireitos::Foto() const {
  QStringList r;
  for (const auto& p : Params()) r << p->GetAsString();
  return r;
}

// Compares contents instead of noting that something was typed: a letter typed and deleted again
// leaves no change. A negative FCodigo means that no user is open, so there is nothing to lose.
bool TnDPUsuariosDireitos::TemAlteracoes() const { return FCodigo >= 0 && Foto() != FCarregado; }

void TnDPUsuariosDireitos::MarcarTodasAcoes(bool AMarcar) {
  // The parameter is disabled while the administrator is shown, and the two buttons then do
  // nothing.
  if (!Param(pAcoes).Habilitado()) return;
  QStringList todas;
  if (AMarcar)
    for (const auto& [nome, texto] : FAcoes) todas << nome;
  // Set without Nunca, unlike the loading code, because this is an edit by the user and has to
  // count as one.
  Param(pAcoes).SetValoresMarcados(todas);
}

void TnDPUsuariosDireitos::npqPowerParamParamChange(TnParam& AParam) {
  TnDMPowerParamcxGrid::npqPowerParamParamChange(AParam);
  // While the code fills the fields the flag is left alone; CarregarUsuario and Novo set it to
  // false themselves.
  if (!FCarregando) SetTemAlteracao(TemAlteracoes());
}

void TnDPUsuariosDireitos::actCancelarExecute() {
  // A new user has no row to read back, so cancelling returns to the first of the list; an
  // existing one is read again from the database.
  if (FNovo || FCodigo < 0) Recarregar(-1);
  else CarregarUsuario(FCodigo);
}

void TnDPUsuariosDireitos::AoMoverCursor() {
  if (FCarregando || FUsuarios->IsEmpty()) return;
  const int codigo = FUsuarios->FieldByName(QStringLiteral("CODIGOUSUARIO")).AsInteger();
  // Loading the row already open again would throw away what was typed in it. A new user has no
  // row in the grid, so a move made then goes on to the question below.
  if (codigo == FCodigo && !FNovo) return;
  // Loading can raise, and an exception must not travel out of a handler called by a Qt signal.
  Ndialogs::ExecutarProtegido([&] {
    if (!PodeDescartar()) {
      // the typed work stays, and so does its row
      const QScopedValueRollback<bool> guarda(FCarregando, true);
      // Runs under the guard, or the way back would call this method again. For a new user there
      // is no row to return to.
      if (!FNovo) FUsuarios->Locate(QStringLiteral("CODIGOUSUARIO"), {FCodigo});
      return;
    }
    CarregarUsuario(codigo);
  });
}

// The checks come first and raise, most of them naming the parameter to correct; the tables are
// written only in the transaction after them.
void TnDPUsuariosDireitos::Salvar() {
  ExigirAdministrador();
  LimparMensagens();
  const int codigo = FCodigo;
  if (codigo < 0) throw Exception(QStringLiteral("Nenhum usuário para gravar."));
  const QString login = Param(pLogin).GetAsString().trimmed();
  const QString nome = Param(pNome).GetAsString().trimmed();
  const QString papel = Param(pLoginBanco).GetAsString().trimmed();
  if (login.isEmpty()) throw EnParam(pLogin, QStringLiteral("Informe o login do usuário."));
  if (login.size() > 30) throw EnParam(pLogin, QStringLiteral("O login tem no máximo 30 caracteres."));
  if (nome.isEmpty()) throw EnParam(pNome, QStringLiteral("Informe o nome completo do usuário."));
  if (nome.size() > 100) throw EnParam(pNome, QStringLiteral("O nome completo tem no máximo 100 caracteres."));
  const auto conta = [](const QString& ACondicao, const TnParams& AParams) {
    auto ds = Nutildb::ExecutarSQL(QStringLiteral("SELECT COUNT(*) N FROM USUARIO WHERE ") + ACondicao, AParams);
    return ds->Fields(0).AsInteger();
  };
  // Logins are compared without case because CarregarUsuarioPorLogin searches that way and refuses
  // two matches: "ana" beside "Ana" would keep both out. The user's own row is excluded, or saving
  // him with his login unchanged would fail.
  if (conta(QStringLiteral("{UCASE(NOMEUSUARIO)} = :LOGIN AND CODIGOUSUARIO <> :CODIGO"),
            {{QStringLiteral("LOGIN"), login.toUpper()}, {QStringLiteral("CODIGO"), codigo}}) > 0)
    throw EnParam(pLogin, QStringLiteral("Já existe um usuário com o login \"%1\".").arg(login));
  // The person's role is made by the office's IT on the server: the program only names it. A new user needs one to
  // work at all; one registered before without it (by the suite's own registration) may still be edited.
  if (LoginNoBanco() && papel.isEmpty() && FNovo)
    throw EnParam(pLoginBanco, QStringLiteral("Informe o papel (usuário) do PostgreSQL com que a pessoa entra."));
  if (LoginNoBanco() && !papel.isEmpty()) {
    if (papel.size() > 63) throw EnParam(pLoginBanco, QStringLiteral("O papel do PostgreSQL tem no máximo 63 caracteres."));
    // The role is compared exactly, as CarregarUsuarioPorLoginBanco does. One role on two users
    // would make that search find two rows and raise for both.
    if (conta(QStringLiteral("LOGINBANCO = :PAPEL AND CODIGOUSUARIO <> :CODIGO"),
              {{QStringLiteral("PAPEL"), papel}, {QStringLiteral("CODIGO"), codigo}}) > 0)
      throw EnParam(pLoginBanco, QStringLiteral("O papel \"%1\" já está ligado a outro usuário.").arg(papel));
    // pg_roles is PostgreSQL's own view of the server's roles. A misspelt role is caught here and
    // not when the person first tries to enter.
    auto existe = Nutildb::ExecutarSQL(QStringLiteral("SELECT COUNT(*) N FROM pg_roles WHERE rolname = :PAPEL"),
                                       {{QStringLiteral("PAPEL"), papel}});
    if (existe->Fields(0).AsInteger() == 0)
      throw EnParam(pLoginBanco,
                    QStringLiteral("O papel \"%1\" não existe no servidor. A TI do escritório o cria (CREATE ROLE) e "
                                   "lhe dá acesso às tabelas; o programa não cria papéis.")
                        .arg(papel));
    // Naming another role would leave the one in use without a user, and the next login under it
    // would find nobody.
    if (codigo == Nsuite::CodigoAdministrador && papel != Nsuite::LoginBancoAtual(nDMConexao()))
      throw EnParam(pLoginBanco,
                    QStringLiteral("O administrador continua ligado ao papel com que está conectado (\"%1\").")
                        .arg(Nsuite::LoginBancoAtual(nDMConexao())));
  }

  const bool administrador = codigo == Nsuite::CodigoAdministrador;
  const bool todos = Param(pTodosDireitos).GetAsBoolean();
  // Puts back the bits that have no box on the screen: ticks worth 6 and a hidden 8 are saved as
  // 14.
  const int mov = (Bits(Param(pDireitosMovimentacao).GetValoresMarcados()) | FBitsMovimentacaoOcultos) & 0xFFFF;
  const int baixa = BitsPalavra(pOpcoesBaixa, QStringLiteral("OPCOESBAIXAAUTOMATICA"));
  const int empresa = BitsPalavra(pDireitosEmpresa, QStringLiteral("DIREITOSEMPRESA"));
  const QStringList marcadas = Param(pAcoes).GetValoresMarcados();

  // One transaction covers the user, the words and the action rows, since a failure halfway could
  // otherwise leave him without the rights row that is deleted and written anew below.
  nDMConexao().EmTransacao([&] {
    // An empty role is sent as a null text, so that LOGINBANCO receives NULL and not an empty
    // string.
    const TnParams usuario{{QStringLiteral("CODIGO"), codigo},
                           {QStringLiteral("LOGIN"), login},
                           {QStringLiteral("NOME"), nome},
                           {QStringLiteral("PAPEL"), papel.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : papel}};
    if (FNovo)
      Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL, "
                                                "LOGINBANCO) VALUES (:CODIGO, :LOGIN, :NOME, :PAPEL)"),
                                 usuario);
    else
      Nutildb::ExecutarSQLDireto(QStringLiteral("UPDATE USUARIO SET NOMEUSUARIO = :LOGIN, NOMEUSUARIOCOMPL = :NOME, "
                                                "LOGINBANCO = :PAPEL WHERE CODIGOUSUARIO = :CODIGO"),
                                 usuario);
    if (administrador) return;  // his rights are all, whatever is stored
    const TnParams chave{{QStringLiteral("CODIGO"), codigo}, {QStringLiteral("MODULO"), kModulo}};
    // Deleting and inserting serves the user who has a row and the one who has none. The new row
    // replaces the old words whole, which is why the hidden bits had to be put back into mov.
    Nutildb::ExecutarSQLDireto(
        QStringLiteral("DELETE FROM USUARIODIREITO WHERE CODIGOUSUARIO = :CODIGO AND MODULO = :MODULO"), chave);
    Nutildb::ExecutarSQLDireto(
        QStringLiteral("INSERT INTO USUARIODIREITO (CODIGOUSUARIO, MODULO, TODOSDIREITOS, DIREITOSMOVIMENTACAO, "
                       "OPCOESBAIXAAUTOMATICA, DIREITOSEMPRESA) VALUES (:CODIGO, :MODULO, :TODOS, :MOV, :BAIXA, "
                       ":EMPRESA)"),
        {chave[0], chave[1], {QStringLiteral("TODOS"), todos ? QStringLiteral("1") : QStringLiteral("0")},
         {QStringLiteral("MOV"), mov}, {QStringLiteral("BAIXA"), baixa}, {QStringLiteral("EMPRESA"), empresa}});
    // Rows of actions this screen does not offer (a library not loaded now) stay as they are; a ticked action keeps
    // the bits it had, a new one gets them all.
    auto existentes = Nutildb::ExecutarSQL(QStringLiteral("SELECT NOMEACAO, DIREITOS FROM USUARIODIREITOACAO "
                                                          "WHERE CODIGOUSUARIO = :CODIGO AND MODULO = :MODULO"),
                                           chave);
    // Keyed by the name in upper case, with the stored spelling kept in the value: the DELETE and
    // UPDATE below compare NOMEACAO exactly and need the name as the row has it.
    QHash<QString, QPair<QString, qint64>> atuais;
    for (existentes->First(); !existentes->Eof(); existentes->Next()) {
      const QString n = existentes->FieldByName(QStringLiteral("NOMEACAO")).AsString();
      atuais.insert(n.trimmed().toUpper(), {n, existentes->FieldByName(QStringLiteral("DIREITOS")).AsLargeInt()});
    }
    for (const auto& [acao, texto] : FAcoes) {
      if (Nsuite::DireitoNaPalavra(acao)) continue;  // kept in its word above
      const bool marcada = marcadas.contains(acao);
      const auto it = atuais.constFind(acao.toUpper());
      const TnParams linha{chave[0], chave[1],
                           {QStringLiteral("ACAO"), it != atuais.constEnd() ? it->first : acao},
                           {QStringLiteral("DIREITOS"), qint64(Nsuite::DireitosAcaoConcedida)}};
      // An unticked action loses its row, a ticked one without a row gains one, and a ticked one
      // whose row holds 0 gets the full bits. In the other cases nothing is written, so a ticked
      // action stored with 5 stays at 5 and is not widened.
      if (!marcada && it != atuais.constEnd())
        Nutildb::ExecutarSQLDireto(QStringLiteral("DELETE FROM USUARIODIREITOACAO WHERE CODIGOUSUARIO = :CODIGO "
                                                  "AND MODULO = :MODULO AND NOMEACAO = :ACAO"),
                                   {chave[0], chave[1], linha[2]});
      else if (marcada && it == atuais.constEnd())
        Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO USUARIODIREITOACAO (CODIGOUSUARIO, MODULO, NOMEACAO, "
                                                  "DIREITOS) VALUES (:CODIGO, :MODULO, :ACAO, :DIREITOS)"),
                                   linha);
      else if (marcada && it->second == 0)
        Nutildb::ExecutarSQLDireto(QStringLiteral("UPDATE USUARIODIREITOACAO SET DIREITOS = :DIREITOS WHERE "
                                                  "CODIGOUSUARIO = :CODIGO AND MODULO = :MODULO AND NOMEACAO = :ACAO"),
                                   linha);
    }
  });
  Nutil::WriteLog(QStringLiteral("Nsuite"),
                  QStringLiteral("Usuário %1 - %2 gravado pelo administrador.").arg(codigo).arg(login));
  // Cleared before Recarregar: the user now has a row, and while the flag is set AoMoverCursor
  // would not take that row for the one already open and would ask about discarding.
  FNovo = false;
  // Reads the saved user back, so that the screen shows what the database holds and FCarregado is
  // taken anew.
  Recarregar(codigo);
  Msg(TnTipoMensagem::tmSucesso,
      QStringLiteral("Usuário %1 - %2 gravado. Os direitos valem a partir do próximo início do programa por ele.")
          .arg(codigo)
          .arg(login));
}
