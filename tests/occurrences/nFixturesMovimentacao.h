#pragma once
// The movement dialogs' tests start from the sample office as a new embedded database gets it (the suite's users,
// companies and holidays, the sample catalogue and the sample occurrences) on a fixed clock, with both dialogs
// registered by class name, and read the tables afterwards.
#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nPlomUtils_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "generation/nKivCatalogoExemplo_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivMappers_U.h"
#include "model/nKivOcorrenciasDAO_U.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"
#include "occurrences/nKivDPMovimentarOcorrencia_U.h"
#include "occurrences/nKivDPMovimentarOcorrenciasLote_U.h"
#include "occurrences/nKivMovimentadorOcorrencias_U.h"
#include "occurrences/nKivOcorrenciasExemplo_U.h"
#include "suite/nEscritorioExemplo_U.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace Nfixtures {

// Tuesday 2026-03-10, 10:15:30. The sample occurrences fall due on Friday 13/03 and Tuesday 17/03.
inline const QDateTime kAgoraExemplo(QDate(2026, 3, 10), QTime(10, 15, 30));

// Movement-rights bits.
inline constexpr quint16 Bit(int ABit) { return quint16(1u << ABit); }
inline constexpr quint16 kTodosBits = 0xFFFF;

inline TnConfiguracaoUsuario UsuarioExemplo(int ACodigo, bool ATodos, quint16 ABits, quint8 AOpcoesBaixa = 0) {
  TnConfiguracaoUsuario u;
  u.Codigo = ACodigo;
  u.NomeUsuario = ACodigo == 1 ? QStringLiteral("MARIA") : QStringLiteral("JOAO");
  u.TodosDireitos = ATodos;
  u.DireitosMovimentacao = ABits;
  u.OpcoesBaixaAutomatica = AOpcoesBaixa;
  return u;
}

class TnEscritorioExemploTeste : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::DestruirUtilitarios();
    Nutil::FixarRelogio(kAgoraExemplo);
    TnPlomUtils::DefinirVerificador({});
    ASSERT_TRUE(Nsuite::CriarEscritorioExemplo(nDMConexao()));
    ASSERT_TRUE(NkivExemplo::CriarDadosExemplo(nDMConexao()));
    // The two admissions are the sample's first occurrences; the generated calendar and its moved jobs follow.
    const QList<qint64> ids = Coluna(QStringLiteral("select ID from KIVOATIVIDADEOCORRENCIAS order by ID"));
    ASSERT_GE(ids.size(), 2);
    FMovimentada = ids[0];
    FBaixaAutomatica = ids[1];
    Logar(UsuarioExemplo(1, true, kTodosBits, 0x7));
  }

  void TearDown() override {
    FUsuario.reset();
    TnPlomUtils::DefinirVerificador({});
    Nutil::DestruirUtilitarios();
    TnTesteBanco::TearDown();
  }

  void Logar(const TnConfiguracaoUsuario& AUsuario) {
    FUsuario.reset();
    FUsuario = std::make_unique<TnUsuarioLogadoEscopo>(AUsuario);
    nDMConexao().SetCodigoUsuarioLogado(AUsuario.Codigo);
  }

  // An occurrence of the sample activity ANomeAtividade in the configuration of company AEmpresa, establishment 1,
  // written directly (as the calendar generator or the help desk would have): open, due on ALegal.
  static qint64 OcorrenciaDireta(const char* ANomeAtividade, int AEmpresa, const QDate& ALegal,
                                 const QString& AIdChamado = {}, int AOrigem = 1, const QString& AStatusAtend = {}) {
    const qint64 atividade = Numero(
        QStringLiteral("select a.ID from KIVOCONFIGURACAO c join KIVOPROCEDIMENTOFLUXOS pf on pf.PROCEDIMENTOID = "
                       "c.PROCEDIMENTOID join KIVOFLUXOATIVIDADES fa on fa.FLUXOID = pf.FLUXOID join KIVOATIVIDADES a "
                       "on a.ID = fa.ATIVIDADEID where c.CODIGOEMPRESA = %1 and c.CODIGOESTAB = 1 and a.NOME = %2")
            .arg(AEmpresa)
            .arg(Literal(QString::fromUtf8(ANomeAtividade))));
    EXPECT_NE(atividade, 0) << ANomeAtividade;
    const qint64 id = Numero(QStringLiteral("select max(ID) from KIVOATIVIDADEOCORRENCIAS")) + 1;
    Exec(QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, DATAVENCIMENTOLEGAL, "
                        "DATAVENCIMENTOINTERNO, COMPETENCIA, RESPONSAVEIS, IDCHAMADO, NROCHAMADO, STATUSATEND, "
                        "ORIGEMOCORRENCIA, ASSUNTO) values (%1, %2, %3, %3, %4, '2', %5, %6, %7, %8, %9)")
             .arg(id)
             .arg(atividade)
             .arg(Literal(ALegal), Literal(QDate(ALegal.year(), ALegal.month(), 1)),
                  AIdChamado.isEmpty() ? QStringLiteral("NULL") : Literal(AIdChamado),
                  AIdChamado.isEmpty() ? QStringLiteral("NULL") : Literal(QString(QStringLiteral("N-") + AIdChamado)),
                  AStatusAtend.isEmpty() ? QStringLiteral("NULL") : AStatusAtend, QString::number(AOrigem),
                  AIdChamado.isEmpty() ? QStringLiteral("NULL") : Literal(QStringLiteral("Dúvida sobre a guia"))));
    Exec(QStringLiteral("insert into KIVOOCORRENCIARESP (OCORRENCIAID, CODIGOUSUARIO) values (%1, 2)").arg(id));
    return id;
  }

  // A new single dialog over the movement data of that occurrence, set up as the tax-calendar window does it.
  struct TnDialogo {
    std::unique_ptr<TnKivMovimentacaoOcorrenciaDados> Dados;
    std::unique_ptr<TnKivDPMovimentarOcorrencia> Dp;
    TnKivMovimentarOcorrenciaViewModel& Vm() const { return *Dp->ViewModel(); }
    TnParam& P(const QString& ANome) const { return Dp->Param(ANome); }
  };
  static TnDialogo AbrirDialogo(qint64 AOcorrencia) {
    TnDialogo d;
    d.Dados = OcorrenciasDAO().GetMovimentacaoOcorrenciaDados(AOcorrencia);
    d.Dp = Nutilform::CriarDMNovoComo<TnKivDPMovimentarOcorrencia>(QStringLiteral("TnKivDPMovimentarOcorrencia"));
    d.Dp->SetDados(d.Dados.get());
    d.Dp->Configurar();
    return d;
  }

  static std::unique_ptr<TnKivDPMovimentarOcorrenciasLote> AbrirLote(const QList<qint64>& AIds) {
    auto dp =
        Nutilform::CriarDMNovoComo<TnKivDPMovimentarOcorrenciasLote>(QStringLiteral("TnKivDPMovimentarOcorrenciasLote"));
    dp->SetDados(AIds);
    dp->Configurar();
    return dp;
  }

  // Another desktop moves the occurrences, as user 2, on a connection of its own to the same database: the engine
  // runs there and commits before this returns.
  void MovimentarPorOutroDesktop(const QList<qint64>& AIds, TnKivMovimentacaoTipo ATipo, const QString& ANota) const {
    std::unique_ptr<TnDMConexao> desteDesktop = Ndmconexao_u::Retirar();
    Ndmconexao_u::Definir(NovaConexao());
    nDMConexao().SetCodigoUsuarioLogado(2);
    try {
      const TnEscritorEscopo escritor(NkivEscritores::MovimentacaoLote);  // that desktop's batch movement
      TnKivMovOcorrenciasRequest pedido;
      pedido.OcorrenciaIdList = AIds;
      pedido.MovimentacaoTipo = ATipo;
      pedido.Notas = ANota;
      TnKivMovimentadorOcorrencias().Movimentar(pedido, false, false);
    } catch (...) {
      Ndmconexao_u::Definir(std::move(desteDesktop));
      throw;
    }
    Ndmconexao_u::Definir(std::move(desteDesktop));
  }

  QString ArquivoLocal(const QString& ANome, const QByteArray& AConteudo) const {
    const QString caminho = FDir->path() + u'/' + ANome;
    GravarArquivo(caminho, AConteudo);
    return caminho;
  }

  static QList<qint64> Ids(const QString& ASql) { return Coluna(ASql); }
  static QList<int> Marcados(qint64 AId) {
    QList<int> r;
    for (qint64 v : Coluna(QStringLiteral("select SEQ from KIVOOCORRENCIACHECKLIST where OCORRENCIAID=%1 and "
                                          "CHECKED='1' order by SEQ")
                               .arg(AId)))
      r << int(v);
    return r;
  }
  static QList<int> Resp(qint64 AId) {
    QList<int> r;
    for (qint64 v :
         Coluna(QStringLiteral("select CODIGOUSUARIO from KIVOOCORRENCIARESP where OCORRENCIAID=%1 order by 1").arg(AId)))
      r << int(v);
    return r;
  }

  Nutilform::TnRegistroClassesEscopo FClasses{
      {Nutilform::DefinirClasse<TnKivDPMovimentarOcorrencia>(QStringLiteral("TnKivDPMovimentarOcorrencia")),
       Nutilform::DefinirClasse<TnKivDPMovimentarOcorrenciasLote>(QStringLiteral("TnKivDPMovimentarOcorrenciasLote"))}};
  Ndialogs::TnDialogosRoteirizadosEscopo FRoteiro;
  std::unique_ptr<TnUsuarioLogadoEscopo> FUsuario;
  qint64 FMovimentada = 0;
  qint64 FBaixaAutomatica = 0;
};

}  // namespace Nfixtures
