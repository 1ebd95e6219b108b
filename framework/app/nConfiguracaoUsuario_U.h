#pragma once
// The logged user and his rights. The suite's loader reads the user from the database and hands him over with
// DefinirUsuarioLogado; everything else only reads him, fresh at every check, through GetConfiguracaoUsuarioLogado.
#include <QHash>
#include <QString>

// Rights bits of one menu action (bit n = value 1 << n).
using TnDireitos = quint32;
// What a user gets on an action without rights control, and what the administrator gets everywhere.
inline constexpr TnDireitos DireitosTodos = 0xFFFFFFFFu;

// Editing rights of a registration module's action: three bits whose sum, 56, reads as full rights. Insertion (the
// "Novo" button, the bulk-insert tool buttons) needs the bit of value 8, the order-column tool button the bit of
// value 16; no screen reads the bit of value 32 alone.
namespace TnDireitoCadastro {
inline constexpr TnDireitos Inserir = 8;
inline constexpr TnDireitos Classificar = 16;
inline constexpr TnDireitos Alterar = 32;
inline constexpr TnDireitos Completos = Inserir | Classificar | Alterar;
}  // namespace TnDireitoCadastro

// Bits of the 16-bit movement-rights word (bit n = value 1 << n); every check names its right here.
namespace TnDireitoMovimentacao {
inline constexpr int VerOcorrenciasDeTerceiros = 0;  // value 0x1: the agenda shows occurrences assigned to others only
inline constexpr int TodosHistoricos = 1;            // value 0x2: every history row, not only the user's own
inline constexpr int Notas = 2;
inline constexpr int ManutencaoStatus = 5;
inline constexpr int EditarOcorrenciasDeTerceiros = 6;  // value 0x40: move occurrences assigned to other users
inline constexpr int Checklist = 7;
inline constexpr int Responsaveis = 8;
inline constexpr int Concluir = 9;
inline constexpr int ConcluirChamado = 10;
inline constexpr int Reabrir = 11;
inline constexpr int AlterarFiltrosDeTerceiros = 12;  // value 0x1000: change agenda filters saved by other users
inline constexpr int ExcluirFiltrosDeTerceiros = 13;  // value 0x2000: delete agenda filters saved by other users
inline constexpr int VencimentoLegal = 14;
inline constexpr int VencimentoInterno = 15;
}  // namespace TnDireitoMovimentacao

// Members of the automatic write-off options.
namespace TnOpcaoBaixaAutomatica {
inline constexpr int MovimentaPropriasOcorrencias = 0;  // the user moves the matching occurrences himself
inline constexpr int NaoLimitadaAoUsuario = 1;          // not limited to the occurrences he is responsible for
inline constexpr int MovimentarAutomaticasManualmente = 2;
}  // namespace TnOpcaoBaixaAutomatica

// Company-configuration rights flags (values, not bit numbers).
namespace TnDireitoEmpresa {
inline constexpr quint8 Editar = 1;
inline constexpr quint8 AdicionarFluxoAtividade = 2;
inline constexpr quint8 DesativarProcedimento = 4;
inline constexpr quint8 EditarFluxoAtividade = 8;
inline constexpr quint8 ExcluirFluxoAtividade = 16;
inline constexpr quint8 ExcluirConfiguracao = 32;
inline constexpr quint8 Todos = 63;
}  // namespace TnDireitoEmpresa

struct TnConfiguracaoUsuario {
  int Codigo = -1;  // -1: nobody logged in; 0: the administrator
  QString NomeUsuario;
  bool TodosDireitos = false;
  quint16 DireitosMovimentacao = 0;
  quint8 OpcoesBaixaAutomatica = 0;  // bit n = option n (TnOpcaoBaixaAutomatica)
  quint8 DireitosEmpresas = 0;       // TnDireitoEmpresa flags
  // Rights per action name; names compare without regard to case (keys are kept upper-cased).
  QHash<QString, TnDireitos> DireitosActions;

  bool Logado() const { return Codigo >= 0; }
  bool EhAdministrador() const { return Codigo == 0; }

  // Bit ABit (0..15) of the movement-rights word. The all-rights flag stands in only for checklist, responsible
  // users, finishing, finishing a ticket and reopening (bits 7 to 11); notes, status maintenance and due dates
  // must be granted one by one.
  bool TemDireito(int ABit) const;
  bool TemOpcaoBaixaAutomatica(int AOpcao) const;
  bool TemDireitoEmpresa(quint8 AFlag) const { return (DireitosEmpresas & AFlag) == AFlag && AFlag != 0; }

  void DefinirDireitoAction(const QString& AAction, TnDireitos ADireitos);
  // The stored bits; 0 when the action has no entry.
  TnDireitos DireitoAction(const QString& AAction) const;
};
using TnKivConfiguracaoUsuario = TnConfiguracaoUsuario;

class TnConfiguracaoUsuarioDAO {
public:
  const TnConfiguracaoUsuario& GetConfiguracaoUsuarioLogado() const { return FUsuario; }
  void DefinirUsuarioLogado(TnConfiguracaoUsuario AUsuario);
  // Back to "nobody logged in".
  void LimparUsuarioLogado();

private:
  TnConfiguracaoUsuario FUsuario;
};
using TnKivConfiguracaoUsuarioDAO = TnConfiguracaoUsuarioDAO;

TnConfiguracaoUsuarioDAO& ConfiguracaoUsuarioDAO();

// Logs a user in for the lifetime of the object and puts the previous one back (tests, jobs run on behalf of
// another user).
class TnUsuarioLogadoEscopo {
public:
  explicit TnUsuarioLogadoEscopo(TnConfiguracaoUsuario AUsuario);
  ~TnUsuarioLogadoEscopo();
  TnUsuarioLogadoEscopo(const TnUsuarioLogadoEscopo&) = delete;
  TnUsuarioLogadoEscopo& operator=(const TnUsuarioLogadoEscopo&) = delete;

private:
  TnConfiguracaoUsuario FAnterior;
};

namespace Nutil {
// The logged user's temporary folder (inside the data folder, "temp/usuario<code>", readable by its owner only),
// created when missing, ending with a separator. Files one user leaves there (logs of a screen, say) are not mixed
// with another's who works on the same desktop.
QString PegarDirTemp();
}  // namespace Nutil
