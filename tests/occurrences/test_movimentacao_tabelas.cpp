// The tables after batch movements of mixed occurrences, compared row for row with what the engine is known to
// write: open, finished, reopened and ticket occurrences, sporadic and regular, with and without checklists and
// responsible users, over more than one chunk, finished, reopened and left in their state with checklist,
// responsible, due-date, note and service-status changes. The expected tables live next to this file, the same for
// both databases (KIV_GRAVAR_MOVIMENTACAO=<folder> writes them again from the engine as it stands).
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivEscritores_U.h"
#include "nFixturesOcorrencias.h"
#include "nTesteBanco.h"
#include "occurrences/nKivMovimentadorOcorrencias_U.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace Nfixtures;
using TnTipo = TnKivMovimentacaoTipo;

class KivMovimentacaoTabelas : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::DestruirUtilitario<TnKivConfiguracaoEscritorioDAO>();
    Nutil::FixarRelogio(kAgora);
    const TnConfiguracaoUsuario u = Nfixtures::AnaComTodosDireitos();
    FUsuario = std::make_unique<TnUsuarioLogadoEscopo>(u);
    nDMConexao().SetCodigoUsuarioLogado(1);
    Usuarios({"1, 'ana', 'Ana Lima'", "5, 'eva', 'Eva Souza'", "9, 'ivo', 'Ivo Dias'", "12, 'lia', 'Lia Reis'"});
    AtividadesDasOcorrencias(QStringLiteral("Visita"));
  }
  void TearDown() override {
    FUsuario.reset();
    Nutil::DestruirUtilitario<TnKivConfiguracaoEscritorioDAO>();
    TnTesteBanco::TearDown();
  }

  // 230 occurrences whose state varies with their number.
  static void Escritorio() {
    for (int n = 1; n <= 230; ++n) {
      TnOcorrenciaTeste o;
      o.N = n;
      o.Atividade = n % 5 == 0 ? 5002 : (n % 23 == 0 ? 9999 : 5001);
      o.Legal = QDate(2026, 3, 1).addDays(n % 17);  // before, on and after today (10/03)
      if (n % 3 == 0) o.Interno = QDate(2026, 3, 2).addDays(n % 11);
      if (n % 4 == 1) {
        o.Finalizacao = QDateTime(QDate(2026, 3, 2), QTime(9, n % 60));
        o.Status = 1 + n % 2;
      }
      o.Reaberta = n % 9 == 0;
      if (n % 6 == 0) {
        o.IdChamado = QStringLiteral("T-%1").arg(n);
        o.StatusAtend = QString::number(n % 4);
        if (n % 12 == 0) o.Complemento = QStringLiteral("aguardando");
      }
      Nfixtures::Ocorrencia(o);
      if (n % 2 == 0) Checklist(n, {{1, n % 4 == 0}, {2, false}, {3, true}});
      if (n % 3 != 0) Responsaveis(n, n % 2 ? QList<int>{9} : QList<int>{5, 12});
    }
  }

  static QList<int> Faixa(int ADe, int AAte, bool AInvertida = false) {
    QList<int> r;
    for (int n = ADe; n <= AAte; ++n) r << n;
    if (AInvertida) std::reverse(r.begin(), r.end());
    return r;
  }

  static void Movimentar(TnKivMovOcorrenciasRequest& ARequest) {
    const TnEscritorEscopo escritor(NkivEscritores::MovimentacaoLote);
    TnKivMovimentadorOcorrencias m;
    m.Movimentar(ARequest, false, false);
  }

  // The tables as text; history rows without their ids (sequence values), in the order they were written.
  static QString Tabelas() {
    return Nfixtures::Despejo(
        {"select ID, EDITADA, REABERTA, DATAFINALIZACAO, STATUS, RESPONSAVEIS, STATUSATEND, COMPLEMENTOSTATUS, "
         "DATAVENCIMENTOLEGAL, DATAVENCIMENTOINTERNO from KIVOATIVIDADEOCORRENCIAS order by ID",
         "select OCORRENCIAID, SEQ, CHECKED from KIVOOCORRENCIACHECKLIST order by 1, 2",
         "select OCORRENCIAID, CODIGOUSUARIO from KIVOOCORRENCIARESP order by 1, 2",
         "select ATIVIDADEOCORRENCIAID, MOVIMENTACAOTIPO, NOTA, ATUALIZACAOCHECKLIST, DATAATUALIZACAO, USUARIOID, "
         "RESPONSAVEISMARCADOS, RESPONSAVEISDESMARCADOS, ARQUIVOSINCLUIDOS, ARQUIVOSEXCLUIDOS, STATUSDIFERENTE, "
         "EHCOMENTARIOVEXTA, STATUSATEND, COMPLEMENTOSTATUS, NOMEUSUARIOCLIENTE, DATAVENCTOLEGAL, DATAVENCTOINTERNO "
         "from KIVOOCORRENCIAHISTORICOS order by ATIVIDADEOCORRENCIAID, ID"}, true);
  }

  QString Esperado(const QString& AObtido) const {
    const QString nome = QStringLiteral("movimentacao_tabelas.txt");
    const QString gravar = qEnvironmentVariable("KIV_GRAVAR_MOVIMENTACAO");
    if (!gravar.isEmpty()) {
      QFile f(QDir(gravar).filePath(nome));
      if (f.open(QIODevice::WriteOnly)) f.write(AObtido.toUtf8());
      return AObtido;
    }
    QFile f(QDir(QStringLiteral(QT_TESTCASE_SOURCEDIR "/occurrences")).filePath(nome));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("(sem o arquivo %1)").arg(f.fileName());
    return QString::fromUtf8(f.readAll());
  }

  std::unique_ptr<TnUsuarioLogadoEscopo> FUsuario;
};
KIV_TESTE_BANCO(KivMovimentacaoTabelas);

TEST_P(KivMovimentacaoTabelas, LotesMistosGravamAsMesmasLinhas) {
  Escritorio();

  // Finish everything (three chunks, the ids in reverse), ticking items 1 and 3 and making 5 and 12 responsible.
  TnKivMovOcorrenciasRequest concluir = Pedido(Faixa(1, 231, true), TnTipo::mtFinalizada);  // 231 is not there
  concluir.AlterarChecklist = true;
  concluir.CheckListItensMarcados = {1, 3};
  concluir.AlterarResponsaveis = true;
  concluir.Responsaveis = {5, 12, 77};  // 77 is no user
  concluir.Notas = QStringLiteral("Entregue ao cliente");
  concluir.StatusAtendimento = QStringLiteral("3");
  concluir.ComplementoStatus = QStringLiteral("Encerrado pelo escritório");
  concluir.DataVenctoInterno = TnNullableDateTime(QDateTime(QDate(2026, 3, 20), QTime(0, 0)));
  Movimentar(concluir);

  // Reopen the first 120 with a new legal due date (sporadic ones take it) and every item unticked.
  TnKivMovOcorrenciasRequest reabrir = Pedido(Faixa(1, 120), TnTipo::mtReaberta);
  reabrir.AlterarChecklist = true;
  reabrir.DataVenctoLegal = TnNullableDateTime(QDateTime(QDate(2026, 4, 15), QTime(0, 0)));
  reabrir.EhComentarioVexta = true;
  reabrir.NomeUsuarioCliente = QStringLiteral("Cliente O'Neil");
  Movimentar(reabrir);

  // Leave 50 to 180 in their state with a forced late status, a note, responsible users 9 alone and item 2.
  TnKivMovOcorrenciasRequest nenhum = Pedido(Faixa(50, 180), TnTipo::mtNone);
  nenhum.ManutencaoStatus = TnKivOcorrenciaStatusForcado::osdConcluidaForaPrazo;
  nenhum.Notas = QStringLiteral("Conferido");
  nenhum.AlterarChecklist = true;
  nenhum.CheckListItensMarcados = {2};
  nenhum.AlterarResponsaveis = true;
  nenhum.Responsaveis = {9};
  nenhum.DataVenctoInterno = TnNullableDateTime(QDateTime(QDate(2026, 3, 25), QTime(0, 0)));
  Movimentar(nenhum);

  // Finish 100 to 140 again, the open ones with the forced on-time status.
  TnKivMovOcorrenciasRequest forcar = Pedido(Faixa(100, 140), TnTipo::mtFinalizada);
  forcar.ManutencaoStatus = TnKivOcorrenciaStatusForcado::osdConcluidaDentroPrazo;
  Movimentar(forcar);

  const QString obtido = Tabelas();
  const QStringList linhas = obtido.split(u'\n'), esperadas = Esperado(obtido).split(u'\n');
  for (qsizetype i = 0; i < std::min(linhas.size(), esperadas.size()); ++i)
    ASSERT_EQ(linhas[i].toStdString(), esperadas[i].toStdString()) << "linha " << i + 1;
  EXPECT_EQ(linhas.size(), esperadas.size());
}

}  // namespace
