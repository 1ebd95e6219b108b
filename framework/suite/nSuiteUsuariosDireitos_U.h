#pragma once
// "Usuários e Direitos": a stand-in of the suite's own user administration, for the administrator alone. It lists
// the suite's users and adds or edits one at a time: login, full name, the PostgreSQL role he connects as (on the
// office's server; the role itself is made by the office's IT, never by the program), this module's settings (the
// all-rights flag, the movement rights bit by bit, the automatic write-off options, the company-configuration
// rights) and his rights on each menu action of the module (every registered action, by category and caption).
//
// A grid parameter dialog: the users in the grid, the chosen one in the parameters above it. "Novo" starts a new
// user, "Gravar" writes him whole in one transaction (USUARIO, USUARIODIREITO and USUARIODIREITOACAO of this
// module) or refuses with a message and writes nothing. The suite's base module (the stand-in library nDuvPk)
// registers it when it loads; its action is the administrator's only.
#include "app/nDMPowerParam_U.h"
#include "suite/nSuiteUsuario_U.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TnClientDataSet;

class TnDPUsuariosDireitos : public TnDMPowerParamcxGrid {
public:
  static inline const QString NomeClasse = QStringLiteral("TnDPUsuariosDireitos");
  static inline const QString CaptionTela = QStringLiteral("Usuários e Direitos");

  // Registers the class (and its administrator-only action under "Configurações") / takes it back.
  static void Registrar();
  static void Desregistrar();
  static void GerarPrincAction(TnActionList& AActionList, const TnOnExecute& AOnExecute, const TnPerModulos& AModulos);

  // Parameter names.
  static inline const QString pCodigo = QStringLiteral("pCodigo");
  static inline const QString pLogin = QStringLiteral("pLogin");
  static inline const QString pNome = QStringLiteral("pNome");
  static inline const QString pLoginBanco = QStringLiteral("pLoginBanco");
  static inline const QString pTodosDireitos = QStringLiteral("pTodosDireitos");
  static inline const QString pDireitosMovimentacao = QStringLiteral("pDireitosMovimentacao");
  static inline const QString pOpcoesBaixa = QStringLiteral("pOpcoesBaixa");
  static inline const QString pDireitosEmpresa = QStringLiteral("pDireitosEmpresa");
  static inline const QString pAcoes = QStringLiteral("pAcoes");

  // The named movement-rights bits (caption and bit number), in bit order; bits without a name keep what is stored.
  static QList<QPair<QString, int>> BitsMovimentacao();

  TnDPUsuariosDireitos();
  ~TnDPUsuariosDireitos() override;

  // The users as the grid shows them, ordered by code.
  TnClientDataSet& Usuarios() const { return *FUsuarios; }
  // Reads the users again and shows the one of that code (the first when none).
  void Recarregar(int ACodigo = -1);
  // Puts the user of that code into the parameters (the grid's current row follows).
  void CarregarUsuario(int ACodigo);
  // Empty parameters for a new user, with the next free code.
  void Novo();
  bool EhNovo() const { return FNovo; }
  // The parameters differ from what was loaded (typed work that a reload would discard).
  bool TemAlteracoes() const;
  bool TemTrabalhoNaoGravado() const override { return TemAlteracoes(); }
  // Ticks or clears every action.
  void MarcarTodasAcoes(bool AMarcar);
  // Writes the user in one transaction and reads the list again; raises EnParam or Exception, writing nothing.
  void Salvar();
  // The menu actions offered (action name and the text shown), in menu order.
  const QList<QPair<QString, QString>>& Acoes() const { return FAcoes; }

protected:
  void DepoisConfigurar() override;
  void ConfigurarCxGrid() override;
  void actGravarExecute() override { Salvar(); }
  void actCancelarExecute() override;
  void npqPowerParamParamChange(TnParam& AParam) override;

private:
  void ExigirAdministrador() const;
  void MontarAcoes();
  void AoMoverCursor();
  QStringList Foto() const;  // the parameters' values, to tell typed work apart

  std::unique_ptr<TnClientDataSet> FUsuarios;
  QList<QPair<QString, QString>> FAcoes;
  QStringList FCarregado;
  int FCodigo = -1;
  int FBitsMovimentacaoOcultos = 0;  // stored bits without a name, kept as they are
  // The named rights offered that the suite keeps as bits of a rights word: ticked among the actions, their options
  // leave the word's own list.
  QList<Nsuite::TnDireitoNaPalavra> FNaPalavra;
  // The options of a word's list that no named right offered stands for.
  QList<QPair<QString, int>> OpcoesRestantes(const QList<QPair<QString, int>>& AOpcoes, const QString& AColuna) const;
  // The word's bits: its list's ticks and the ticked named rights that stand for its bits.
  int BitsPalavra(const QString& AParam, const QString& AColuna) const;
  bool FNovo = false;
  bool FCarregando = false;
};
