/*
 * Gives two sample users their rights rows for this module, through a step registered while the
 * program's static objects are set up. CriarDireitosExemplo first collects the action names, menu
 * actions and named rights apart, then goes through the users inside one EmTransacao call and
 * writes only for a user who exists and has no row for the module yet. A later run finds the rows
 * of the first and leaves them as they are.
 */
#include "catalogue/nKivDireitosExemplo_U.h"

#include "app/Nutildireitousuario_U.h"
#include "app/Nutilform_U.h"
#include "app/nAction_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "generation/nKivCatalogoExemplo_U.h"
#include "suite/nSuiteUsuario_U.h"

#include <QSet>

namespace {

// Maria may do everything; João works the calendar (the suite's sample office).
constexpr int kMaria = 1;
constexpr int kJoao = 2;

// The comma expression makes the flag true whatever the registration returns. The rows are written
// only when the lambda is called with a connection.
const bool gRegistrado =
    (NkivExemplo::RegistrarEtapaExemplo([](TnDMConexao& AConexao) { NkivExemplo::CriarDireitosExemplo(AConexao); }),
     true);

bool TemUsuario(TnDMConexao& AConexao, int ACodigo) {
  return Nutil::VarToIntDef(Nutildb::PegarValorCampo(QStringLiteral("USUARIO"), QStringLiteral("COUNT(*)"),
                                                     QStringLiteral("CODIGOUSUARIO = %1").arg(ACodigo), &AConexao),
                            0) > 0;
}

// A single row of the module is enough: a user with one grant left counts as set up, so rights
// taken away later are not filled in again.
bool TemDireitos(TnDMConexao& AConexao, int ACodigo) {
  return Nutil::VarToIntDef(
             Nutildb::PegarValorCampo(QStringLiteral("USUARIODIREITOACAO"), QStringLiteral("COUNT(*)"),
                                      QStringLiteral("CODIGOUSUARIO = %1 AND MODULO = %2").arg(ACodigo).arg(ModuloKiv),
                                      &AConexao),
             0) > 0;
}

void Conceder(TnDMConexao& AConexao, int ACodigo, const QStringList& AAcoes) {
  for (const QString& acao : AAcoes)
    Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO USUARIODIREITOACAO (CODIGOUSUARIO, MODULO, NOMEACAO, DIREITOS) "
                                              "VALUES (:CODIGO, :MODULO, :ACAO, :DIREITOS)"),
                               {{QStringLiteral("CODIGO"), ACodigo},
                                {QStringLiteral("MODULO"), ModuloKiv},
                                {QStringLiteral("ACAO"), acao},
                                {QStringLiteral("DIREITOS"), qint64(Nsuite::DireitosAcaoConcedida)}},
                               &AConexao);
}

}  // namespace

namespace NkivExemplo {

QStringList AcoesJoaoExemplo() {
  return {Nutilform::NomeAction(QStringLiteral("TnKivDPKivoAgenda")),
          Nutilform::NomeAction(QStringLiteral("TnKivDPMovimentarOcorrencia")),
          Nutilform::NomeAction(QStringLiteral("TnKivDPMovimentarOcorrenciasLote")),
          Nutilform::NomeAction(QStringLiteral("TnKivDPGerarAgenda")),
          Nutilform::NomeAction(QStringLiteral("TnKivDPConfiguradorConsultaPersonalizada"))};
}

void CriarDireitosExemplo(TnDMConexao& AConexao) {
  (void)gRegistrado;
  // every action of this module's host that rights govern, as the rights screen lists them
  TnActionList lista;
  Nutilform::GerarActions(lista, {}, TnPerModulos{ModuloKiv});
  QStringList todas;
  QSet<QString> vistas;
  // Names are compared in upper case, so ActAgenda and ACTAGENDA would give one entry, under the
  // first spelling. The set only answers whether a name was seen; the list keeps the menu's order.
  for (const auto& a : lista)
    if (a->GetControlaDireito() && !a->SomenteAdministrador && !vistas.contains(a->Name().toUpper())) {
      vistas.insert(a->Name().toUpper());
      todas << a->Name();
    }
  // and the module's named rights (company configurations, automatic write-offs), as the rights tree builds them
  TnActionList nomeados;
  // Kept out of the first list because these names are granted by a different call,
  // ConcederDireitosNomeados.
  Nutildireitousuario::CriarActions(ModuloKiv, nomeados);
  QStringList direitosNomeados;
  for (const auto& a : nomeados) direitosNomeados << a->Name();
  AConexao.EmTransacao([&] {
    if (TemUsuario(AConexao, kMaria) && !TemDireitos(AConexao, kMaria)) {
      Conceder(AConexao, kMaria, todas);
      Nsuite::ConcederDireitosNomeados(AConexao, kMaria, direitosNomeados);
    }
    // João's names come from a fixed list and are not checked against the actions collected above.
    if (TemUsuario(AConexao, kJoao) && !TemDireitos(AConexao, kJoao)) Conceder(AConexao, kJoao, AcoesJoaoExemplo());
  });
}

}  // namespace NkivExemplo
