// The details of the catalogue's screens on a real database: each reads the rows of the records its screen reads,
// whatever the company copies hold. The screen of the templates ("Atividades", "Fluxos", "Procedimento") holds the
// templates' detail rows only, the editing of one company copy ("config") that copy's only, and a detail row edited
// on either is saved as before.
#include "catalogue/nKivDMAtividades_U.h"
#include "catalogue/nKivDMFluxos_U.h"
#include "catalogue/nKivDMProcedimentos_U.h"
#include "core/Nutil_U.h"
#include "nCatalogoFixture.h"

#include <algorithm>

using namespace Ncatalogo;
using Nfixtures::Exec;
using Nfixtures::Linhas;

namespace {

class CadastroDetalhes : public TnTesteCatalogo {
protected:
  void SetUp() override {
    TnTesteCatalogo::SetUp();
    // templates 1 and 2; 3 the company copy of 1, 4 of 2; a row of each in every detail of an activity
    Atividade(1, "Apuração");
    Atividade(2, "Folha");
    Atividade(3, "Apuração", "0", 1);
    Atividade(4, "Folha", "0", 2);
    Exec("insert into KIVOGRUPOS (ID, NOME) values (5, 'Fiscal')");
    Exec(QStringLiteral("insert into KIVOARQUIVOS (ID, NOME, CONTEUDO, DATA, USUARIOID) values (60, 'guia.pdf', %1, "
                        "%2, 0), (61, 'guia da filial.pdf', %1, %2, 0)")
             .arg(Nutil::ValorParaSQL(QByteArray("pdf")), Nutil::ValorParaSQL(QDate(2026, 1, 2))));
    for (const auto& [atividade, copia] : {std::pair{1, 3}, std::pair{2, 4}}) {
      for (const int a : {atividade, copia}) {
        const QString id = QString::number(a);
        Exec("insert into KIVOATIVIDADECHECKLIST (ATIVIDADEID, SEQ, NOME, ORDEM) values (" + id + ", 1, 'Conferir " +
             id + "', 1)");
        Exec("insert into KIVOATIVIDADEGRUPO (CODATIVIDADE, SEQ, GRUPOID) values (" + id + ", 1, 5)");
        Exec("insert into KIVOATIVIDADERESP (ATIVIDADEID, CODIGOUSUARIO) values (" + id + ", 3)");
      }
    }
    Exec("insert into KIVOATIVIDADEARQ (ATIVIDADEID, ARQUIVOID) values (1, 60), (3, 61)");
    // flow 10 with its copy 12, procedure 20 with its copy 21
    Exec("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, OWNERID) values (10, 'Fiscal', 1, NULL), "
         "(11, 'Pessoal', 1, NULL), (12, 'Fiscal', 1, 10)");
    Exec("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (10, 1, 1), (11, 2, 1), "
         "(12, 3, 1)");
    Exec("insert into KIVOFLUXORESP (FLUXOID, CODIGOUSUARIO) values (10, 3), (12, 7)");
    Exec("insert into KIVOPROCEDIMENTOS (ID, NOME, OWNERID) values (20, 'Mensal', NULL), (21, 'Mensal', 20)");
    Exec("insert into KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) values (20, 10, 1), "
         "(20, 11, 2), (21, 12, 1)");
  }

  // The detail at APath ("class" or "class/class of its detail") of the screen.
  static TnDMClientDataSet* DetalheEm(TnDMClientDataSet& ATela, const QString& ACaminho) {
    TnDMClientDataSet* dm = &ATela;
    for (const QString& classe : ACaminho.split(u'/')) {
      dm = TnDMClientDataSetHelper::FindDMDetail(*dm, classe);
      if (!dm) return nullptr;
    }
    return dm;
  }
  // The link column of every row the detail read, whichever row of its master is current, in ascending order.
  static QList<qint64> Lidas(TnDMClientDataSet& ADetalhe) {
    const TnClientDataSet& c = ADetalhe.nClientDataSet();
    const int campo = c.FieldByName(ADetalhe.GetDetailKeys().split(u';').first()).Index();
    QList<qint64> r;
    for (TnBookmark bm = 0; c.BookmarkValid(bm); ++bm) r << c.ValorLinha(bm, campo).toLongLong();
    std::sort(r.begin(), r.end());
    return r;
  }
};
KIV_TESTE_BANCO(CadastroDetalhes);

struct DetalheLido {
  const char* Caminho;
  QList<qint64> Modelos;  // what the screen of the templates reads
  QList<qint64> Copia;    // what the editing of the copy reads
};

TEST_P(CadastroDetalhes, CadaTelaLeSoOsDetalhesDosSeusRegistros) {
  struct Caso {
    const char* Nome;
    const char* Classe;
    qint64 Copia;  // 0: the screen edits no company copy
    std::vector<DetalheLido> Detalhes;
  };
  const std::vector<Caso> casos = {
      {"Atividades",
       "TnKivDMKIVOATIVIDADES",
       3,
       {{"TnKivDMKivoAtividadePeriod", {1, 2}, {3}},
        {"TnKivDMAtividadeChecklist", {1, 2}, {3}},
        {"TnKivDMAtividadeGrupo", {1, 2}, {3}},
        {"TnKivDMAtividadeGrupo/TnKivDMAtividadeResp", {1, 2}, {3}},
        {"TnKivDMAtividadeArq", {1}, {3}}}},
      // a copy's flow shows its reviewers only
      {"Fluxos", "TnKivDMKIVOFLUXOS", 12, {{"TnKivDMFLUXOATIVIDADES", {10, 11}, {}}, {"TnKivDMFluxoResp", {10}, {12}}}},
      {"Procedimento", "TnKivDMKivoProcedimentos", 0, {{"TnKivDMProcedimentoFluxo", {20, 20}, {}}}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.Nome);
    TnDMClientDataSet* tela = Abrir(caso.Classe);
    for (const DetalheLido& d : caso.Detalhes) {
      SCOPED_TRACE(d.Caminho);
      TnDMClientDataSet* detalhe = DetalheEm(*tela, QString::fromLatin1(d.Caminho));
      ASSERT_NE(detalhe, nullptr);
      EXPECT_EQ(Lidas(*detalhe), d.Modelos);
    }
    if (!caso.Copia) continue;
    auto copia = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(QString::fromLatin1(caso.Classe));
    bool mostrou = false;
    FForms->AoMostrar = [&](TnDMClientDataSet& ADM) {
      mostrou = true;
      for (const DetalheLido& d : caso.Detalhes) {
        SCOPED_TRACE(d.Caminho);
        TnDMClientDataSet* detalhe = DetalheEm(ADM, QString::fromLatin1(d.Caminho));
        if (!detalhe && d.Copia.isEmpty()) continue;  // not made for a copy
        ASSERT_NE(detalhe, nullptr);
        EXPECT_EQ(Lidas(*detalhe), d.Copia);
      }
    };
    dynamic_cast<InKivCadastroDeConfiguracaoDeEmpresa&>(*copia).EditarRegistro(caso.Copia);
    EXPECT_TRUE(mostrou);
    FForms->AoMostrar = {};
  }
}

// The rows shown for each record are its own, and an edit of a detail row is saved, on the screen of the templates
// and on the editing of a copy.
TEST_P(CadastroDetalhes, DetalheMostradoEGravadoComoAntes) {
  auto* atividades = Abrir<TnKivDMKIVOATIVIDADES>("TnKivDMKIVOATIVIDADES");
  TnDMClientDataSet* checklist = Detalhe(*atividades, "TnKivDMAtividadeChecklist");
  for (const qint64 id : {1, 2}) {
    ASSERT_TRUE(atividades->nClientDataSet().Locate("ID", {id}));
    ASSERT_EQ(checklist->nClientDataSet().RecordCount(), 1);
    EXPECT_EQ(checklist->FieldByName("NOME").AsString(), QStringLiteral("Conferir %1").arg(id));
  }
  checklist->nClientDataSet().Edit();
  checklist->FieldByName("NOME").SetAsString("Conferir a folha");
  ASSERT_TRUE(atividades->Gravar());

  auto copia = Nutilform::CriarDMNovoComo<TnKivDMKIVOATIVIDADES>("TnKivDMKIVOATIVIDADES");
  FForms->AoMostrar = [&](TnDMClientDataSet& ADM) {
    TnDMClientDataSet* itens = Detalhe(ADM, "TnKivDMAtividadeChecklist");
    ASSERT_EQ(itens->nClientDataSet().RecordCount(), 1);
    EXPECT_EQ(itens->FieldByName("NOME").AsString(), "Conferir 4");
    itens->Novo();
    itens->FieldByName("NOME").SetAsString("Enviar a guia da filial");
    EXPECT_TRUE(ADM.Gravar());
  };
  copia->EditarRegistro(4);
  EXPECT_EQ(Linhas("select ATIVIDADEID, SEQ, NOME from KIVOATIVIDADECHECKLIST order by 1, 2"),
            (QStringList{"1|1|Conferir 1", "2|1|Conferir a folha", "3|1|Conferir 3", "4|1|Conferir 4",
                         "4|2|Enviar a guia da filial"}));
}

}  // namespace
