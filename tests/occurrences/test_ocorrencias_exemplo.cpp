// The sample occurrences a new embedded database gets over the sample catalogue, on SQLite and PostgreSQL: one moved
// twice (history, a checklist ticked in part, responsible users, an attached file), one that concludes automatically
// (a document-search row, the agenda's automatic-conclusion flag); nothing written a second time; a failure of this
// part undoes the whole sample.
#include "nFixturesMovimentacao.h"

namespace {

using namespace Nfixtures;

class KivOcorrenciasExemplo : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::DestruirUtilitarios();
    Nutil::FixarRelogio(kAgoraExemplo);
    ASSERT_TRUE(Nsuite::CriarEscritorioExemplo(nDMConexao()));
  }
  void TearDown() override {
    Nutil::DestruirUtilitarios();
    TnTesteBanco::TearDown();
  }
};

}  // namespace

TEST_P(KivOcorrenciasExemplo, DuasOcorrenciasComHistoricoArquivoEPesquisa) {
  ASSERT_TRUE(NkivExemplo::CriarDadosExemplo(nDMConexao()));
  const QList<qint64> ids = Coluna(QStringLiteral("select ID from KIVOATIVIDADEOCORRENCIAS order by ID"));
  ASSERT_EQ(ids.size(), 2);
  const qint64 movimentada = ids[0], automatica = ids[1];

  auto hist = Nutildb::ExecutarSQL(QStringLiteral("select MOVIMENTACAOTIPO, ATUALIZACAOCHECKLIST, USUARIOID, "
                                                  "RESPONSAVEISMARCADOS, ARQUIVOSINCLUIDOS from "
                                                  "KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID=%1 order by ID")
                                       .arg(movimentada));
  QStringList linhas;
  for (hist->First(); !hist->Eof(); hist->Next())
    linhas << QStringLiteral("%1|%2|%3|%4")
                  .arg(hist->Fields(0).AsString(), hist->Fields(1).AsString(), hist->Fields(2).AsString(),
                       hist->Fields(4).AsString().isEmpty() ? QStringLiteral("-") : QStringLiteral("arquivo"));
  EXPECT_EQ(linhas, (QStringList{"2|1=t|1|-", "2|2=t|1|arquivo"}));
  EXPECT_EQ(Coluna(QStringLiteral("select SEQ from KIVOOCORRENCIACHECKLIST where OCORRENCIAID=%1 and CHECKED='1' "
                                  "order by SEQ")
                       .arg(movimentada)),
            (QList<qint64>{1, 2}));
  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIACHECKLIST where OCORRENCIAID=%1").arg(movimentada)), 3);
  EXPECT_EQ(Coluna(QStringLiteral("select CODIGOUSUARIO from KIVOOCORRENCIARESP where OCORRENCIAID=%1 order by 1")
                       .arg(movimentada)),
            (QList<qint64>{1, 2}));
  auto arquivo = Nutildb::ExecutarSQL(QStringLiteral("select A.NOME, A.CONTEUDO, A.USUARIOID from KIVOOCORRENCIAARQ L "
                                                     "join KIVOARQUIVOS A on A.ID = L.ARQUIVOID where L.OCORRENCIAID=%1")
                                          .arg(movimentada));
  ASSERT_EQ(arquivo->RecordCount(), 1);
  EXPECT_EQ(arquivo->Fields(0).AsString(), QString::fromUtf8(NkivExemplo::NomeArquivoFichaRegistro));
  EXPECT_TRUE(arquivo->Fields(1).AsBytes().startsWith("Ficha de registro de empregado"));
  EXPECT_EQ(arquivo->Fields(2).AsInteger(), 1);

  EXPECT_EQ(Contar(QStringLiteral("select count(*) from KIVOOCORRENCIAHISTORICOS where ATIVIDADEOCORRENCIAID=%1")
                       .arg(automatica)),
            0);
  EXPECT_EQ(Valor(QStringLiteral("select p.NOME from KIVOOCORRENCIAPESQUISA op join PESQUISA p on "
                                 "p.CODIGOPESQUISA=op.CODIGOPESQUISA where op.CODKATIVIDADEOCORRENCIA=%1 and "
                                 "op.CONCLUIDO='0'")
                      .arg(automatica))
                .toString(),
            QString::fromUtf8(NkivExemplo::NomePesquisaAdmissao));
  TnUsuarioLogadoEscopo maria(UsuarioExemplo(1, true, kTodosBits, 0x7));  // the agenda query is the user's
  for (const qint64 id : ids) {
    auto dados = OcorrenciasDAO().GetMovimentacaoOcorrenciaDados(id);
    ASSERT_EQ(dados->CdsOcorrencia->RecordCount(), 1);
    EXPECT_EQ(dados->MapOcorrencias->BaixaAutomatica->AsInteger(), id == automatica ? 1 : 0);
    EXPECT_EQ(dados->MapOcorrencias->ATIVNOME->AsString(), QString::fromUtf8(NkivExemplo::NomeAtividadeAdmissao));
    EXPECT_EQ(dados->MapOcorrencias->ORIGEM->AsInteger(), 1);
    EXPECT_EQ(dados->MapOcorrencias->statusbanco->AsInteger(), 0);  // pending
  }
  EXPECT_EQ(Coluna(QStringLiteral("select CODIGOUSUARIO from KIVOOCORRENCIARESP where OCORRENCIAID=%1").arg(automatica)),
            (QList<qint64>{2}));
  EXPECT_EQ(nDMConexao().GetCodigoUsuarioLogado(), 0);  // Maria only for the job

  // A second time nothing is written.
  const QString antes = FotoMovimentacao();
  const NkivExemplo::TnOcorrenciasExemplo de_novo = NkivExemplo::CriarOcorrenciasExemplo(nDMConexao());
  EXPECT_EQ(de_novo.Movimentada, 0);
  EXPECT_FALSE(NkivExemplo::CriarDadosExemplo(nDMConexao()));
  EXPECT_EQ(FotoMovimentacao(), antes);
}

// The sample goes in whole or not at all: a failing occurrence part takes the catalogue with it.
TEST_P(KivOcorrenciasExemplo, FalhaDesfazOCatalogoTambem) {
  Exec(QStringLiteral("drop table KIVOOCORRENCIAPESQUISA"));
  EXPECT_FALSE(Erro([] { NkivExemplo::CriarDadosExemplo(nDMConexao()); }).isEmpty());
  EXPECT_EQ(nDMConexao().Profundidade(), 0);
  for (const char* t : {"KIVOATIVIDADES", "KIVOCONFIGURACAO", "KIVOATIVIDADEOCORRENCIAS", "KIVOOCORRENCIAHISTORICOS",
                        "KIVOARQUIVOS", "PESQUISA"})
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from ") + QString::fromLatin1(t)), 0) << t;
}

KIV_TESTE_BANCO(KivOcorrenciasExemplo);
