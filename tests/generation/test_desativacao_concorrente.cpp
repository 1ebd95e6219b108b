// "Desativar configuração" beside another desktop that moves one of the configuration's occurrences (a note, an item
// of its checklist ticked, a responsible user added) and holds its movement open while the deactivation starts: the
// moved occurrence stays whole, with every checklist item, history row and responsible link, RESPONSAVEIS agrees with
// the links, the deactivation removes the others and its message names the one it left. The other desktop is a
// helper process of this test program.
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "db/nDMConexao_U.h"
#include "generation/nKivConfiguracaoEmpresaDAO_U.h"
#include "generation/nKivGeradorAgenda_U.h"
#include "model/nKivEscritores_U.h"
#include "nFixturesModulo.h"
#include "nProcessoTeste.h"
#include "nTesteBanco.h"
#include "occurrences/nKivMovimentadorOcorrencias_U.h"

#include <QSet>
#include <gtest/gtest.h>

using Nutiltexto::Latin1;

namespace {

using namespace Nfixtures;

constexpr qint64 kConf = 100;
constexpr qint64 kAtividade = 700;
const QDateTime kAgora(Data(2026, 3, 10), QTime(9, 0));
const QString kNota = QStringLiteral("movida pelo outro desktop");

// Another desktop: moves occurrence KIV_TESTE_OCORRENCIA (a note, checklist item 2 ticked, Bia added to Ana as
// responsible) and keeps the movement open, written but not committed, until the test's job waits for it; prints "pronto"
// once it is written and "ok" after the commit (or "erro <message>").
int MoverSegurandoEmOutroProcesso() {
  Nutil::DefinirPastaDados(qEnvironmentVariable("KIV_TESTE_PASTA"));
  Nutil::DefinirPastaPrograma(qEnvironmentVariable("KIV_TESTE_PASTA"));
  Nutil::FixarRelogio(kAgora);
  Ndmconexao_u::Abrir(BancoTesteDoAmbiente());
  nDMConexao().SetCodigoUsuarioLogado(1);
  int codigo = 0;
  {
    TnUsuarioLogadoEscopo usuario(AnaComTodosDireitos());
    codigo = EscreverESegurarTransacao([] {
      TnKivMovOcorrenciasRequest pedido;
      pedido.OcorrenciaIdList = {qEnvironmentVariable("KIV_TESTE_OCORRENCIA").toLongLong()};
      pedido.MovimentacaoTipo = TnKivMovimentacaoTipo::mtNone;
      pedido.Notas = kNota;
      pedido.AlterarChecklist = true;
      pedido.CheckListItensMarcados = {2};
      pedido.AlterarResponsaveis = true;
      pedido.Responsaveis = {1, 2};
      const TnEscritorEscopo escritor(NkivEscritores::MovimentacaoOcorrencia);
      TnKivMovimentadorOcorrencias().Movimentar(pedido, false, false);
    });
  }
  Nutil::DestruirUtilitarios();
  Ndmconexao_u::Fechar();
  return codigo;
}
const TnRegistroProcessoTeste kMover("desativacao-mover-segurando", MoverSegurandoEmOutroProcesso);

class DesativacaoConcorrente : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::DestruirUtilitarios();
    Nutil::FixarRelogio(kAgora);
    nDMConexao().SetCodigoUsuarioLogado(1);
    Escritorio({Data(2026, 1, 1), Data(2026, 12, 25)});
    Exec("insert into USUARIO (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL) values (1, 'ana', 'Ana Lima'), "
         "(2, 'bia', 'Bia Souza')");
    Configuracao(kConf, 10, 1, Data(2026, 1, 1), {QStringLiteral("Estab"), QStringLiteral("Padaria Central Ltda")});
    // On day 20 of every month, with a checklist of three items and Ana responsible.
    AtividadeDia20(kAtividade, {"Apurar", "Conferir", "Transmitir"});
    Fluxo(kConf, 600, 60, {}, {kAtividade});
    TnKivGeradorAgendaRequest pedido;
    pedido.Configuracoes = QString::number(kConf);
    pedido.DataLimite = Data(2026, 12, 31);
    TnKivGeradorAgenda gerador(pedido);
    for (const auto& resumo : gerador.Gerar()) ASSERT_EQ(resumo.Erro, QString());
    ASSERT_EQ(Contar("select count(*) from KIVOATIVIDADEOCORRENCIAS"), 12);
  }
  void TearDown() override {
    Nutil::DestruirUtilitarios();
    TnTesteBanco::TearDown();
  }
  static qint64 DoMes(int AMes) {
    return Numero(QStringLiteral("select ID from KIVOATIVIDADEOCORRENCIAS where DATAVENCIMENTOLEGAL >= %1 and "
                                 "DATAVENCIMENTOLEGAL < %2")
                      .arg(Literal(Data(2026, AMes, 1)), Literal(Data(2026, AMes, 1).addMonths(1))));
  }

  TnUsuarioLogadoEscopo FUsuario{AnaComTodosDireitos()};
};
KIV_TESTE_BANCO(DesativacaoConcorrente);

// The other desktop's movement of September is written and not committed when the deactivation on 30/06 starts: the
// deactivation waits for it, and September, moved meanwhile, stays as that desktop left it.
TEST_P(DesativacaoConcorrente, OcorrenciaMovimentadaDuranteADesativacaoFicaInteira) {
  const qint64 setembro = DoMes(9);
  ASSERT_NE(setembro, 0);
  QProcessEnvironment ambiente = AmbienteBancoTeste(FCfg);
  ambiente.insert(QStringLiteral("KIV_TESTE_PASTA"), FDir->path());
  ambiente.insert(QStringLiteral("KIV_TESTE_OCORRENCIA"), QString::number(setembro));
  const QString sinal = FDir->filePath(QStringLiteral("espera"));
  ambiente.insert(QStringLiteral("KIV_TESTE_SINAL"), sinal);
  std::unique_ptr<QProcess> outro = IniciarProcessoTeste(QStringLiteral("desativacao-mover-segurando"), ambiente);
  QByteArray saida;
  ASSERT_EQ(RespostaProcessoTeste(*outro, saida, {QStringLiteral("pronto"), QStringLiteral("erro ")}),
            QStringLiteral("pronto"))
      << saida.toStdString();

  const TnKivResultadoDesativacao r = [&] {
    TnSinalEsperaEscopo espera(sinal);
    return ConfiguracaoEmpresaDAO().DesativarConfiguracao(kConf, Data(2026, 6, 30));
  }();

  EXPECT_EQ(RespostaProcessoTeste(*outro, saida, {QStringLiteral("ok"), QStringLiteral("erro ")}), QStringLiteral("ok"))
      << saida.toStdString();
  const TnFimProcessoTeste fim = AguardarProcessoTeste(*outro);
  EXPECT_TRUE(fim.Terminou && !fim.Caiu && fim.Codigo == 0) << fim.Saida.toStdString();

  // July to December went, but September
  EXPECT_EQ(r.Removidas, 5);
  EXPECT_EQ(r.Mantidas, QList<qint64>{setembro});
  EXPECT_EQ(r.Aviso(), QStringLiteral("Atenção: a ocorrência %1 foi movimentada por outro usuário durante a "
                                      "desativação e não foi excluída.")
                           .arg(setembro));
  EXPECT_EQ(Coluna("select ID from KIVOATIVIDADEOCORRENCIAS where DATAVENCIMENTOLEGAL > " + Literal(Data(2026, 6, 30))),
            QList<qint64>{setembro});
  // September as the other desktop left it: every item, the one ticked included, its note, both responsible users
  EXPECT_EQ(Linhas(QStringLiteral("select SEQ, CHECKED from KIVOOCORRENCIACHECKLIST where OCORRENCIAID = %1 order by "
                                  "SEQ")
                       .arg(setembro)),
            (QStringList{"1|0", "2|1", "3|0"}));
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID = %1 and "
                                  "NOTA = %2")
                       .arg(setembro)
                       .arg(Literal(kNota))),
            1);
  EXPECT_EQ(Coluna(QStringLiteral("select CODIGOUSUARIO from KIVOOCORRENCIARESP where OCORRENCIAID = %1 order by 1")
                       .arg(setembro)),
            (QList<qint64>{1, 2}));
  // RESPONSAVEIS says what the links say, on every occurrence left
  for (const QString& l : Linhas("select ID, RESPONSAVEIS from KIVOATIVIDADEOCORRENCIAS")) {
    const qint64 id = l.section(u'|', 0, 0).toLongLong();
    QSet<qint64> coluna;
    for (const QString& u : l.section(u'|', 1).split(u',', Qt::SkipEmptyParts)) coluna.insert(u.trimmed().toLongLong());
    const QList<qint64> vinculos =
        Coluna(QStringLiteral("select CODIGOUSUARIO from KIVOOCORRENCIARESP where OCORRENCIAID = %1").arg(id));
    EXPECT_EQ(coluna, QSet<qint64>(vinculos.begin(), vinculos.end())) << "ocorrência " << id;
  }
  for (const auto& [tabela, coluna] : {std::pair{"KIVOOCORRENCIACHECKLIST", "OCORRENCIAID"},
                                       std::pair{"KIVOOCORRENCIARESP", "OCORRENCIAID"},
                                       std::pair{"KIVOOCORRENCIAHISTORICOS", "ATIVIDADEOCORRENCIAID"}})
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from %1 f where not exists (select 1 from "
                                    "KIVOATIVIDADEOCORRENCIAS o where o.ID = f.%2)")
                         .arg(Latin1(tabela), Latin1(coluna))),
              0)
        << tabela;
}

}  // namespace
