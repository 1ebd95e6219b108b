#include "tools/maintenance/nKivDPRecriarRegistrosOriginais_U.h"

#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nProgresso_U.h"
#include "catalogue/nKivCadastrosComum_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nBlockCommand_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivPkPb_U.h"

#include <QDir>
#include <QFile>

namespace {

const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDPRecriarRegistrosOriginais>(QStringLiteral("TnKivDPRecriarRegistrosOriginais")),
     Nutilform::DefinirClasse<TnKivDPUtilAjustarClassifs>(QStringLiteral("TnKivDPUtilAjustarClassifs"))});

QString Num(qint64 AValor) { return QString::number(AValor); }

// A log file of this run in the user's temporary folder: "<base>_<date and time>.txt", numbered when a file of that
// name is there already, so that no earlier run's file is taken for this one's.
QString ArquivoLog(const QString& ABase) {
  const QString pasta = Nutil::PegarDirTemp();
  const QString carimbo = Nutil::Now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
  QString nome = pasta + ABase + u'_' + carimbo + QStringLiteral(".txt");
  for (int n = 2; QFile::exists(nome); ++n) nome = pasta + ABase + u'_' + carimbo + u'_' + Num(n) + QStringLiteral(".txt");
  return nome;
}

// Writes the search's rows to a log of this run and gives its name.
QString GravarLog(TnClientDataSet& ABusca, const QString& ABase) {
  const QString arquivo = ArquivoLog(ABase);
  Nutil::GravarTXT(ABusca, arquivo);
  return arquivo;
}

}  // namespace

// ---- TnKivDPRecriarRegistrosOriginais ------------------------------------------------------------------------------

TnKivDPRecriarRegistrosOriginais::TnKivDPRecriarRegistrosOriginais() { SetCaption(QStringLiteral("Agenda Tributária")); }

void TnKivDPRecriarRegistrosOriginais::DataModuleCreate() {
  TnDMPowerParam::DataModuleCreate();
  SetMsgExibir(true);
}

void TnKivDPRecriarRegistrosOriginais::Executar() {
  TnDMPowerParam::Executar();
  FLogFluxos.clear();
  FLogAtividades.clear();
  // the logs are written once the work is committed: a run undone leaves none that claims it
  std::unique_ptr<TnClientDataSet> fluxos, atividades;
  nDMConexao().EmTransacao([&] {
    TBlockCommand comando1(50), comando2(50), comando3(50);

    // template flows whose copies remain
    fluxos = Nutildb::ExecutarSQL(
        QStringLiteral("select ownerid, min(id) mid from kivofluxos where ownerid <> 0 and ownerid not in (select id "
                       "from kivofluxos) group by ownerid"));
    for (fluxos->First(); !fluxos->Eof(); fluxos->Next()) {
      const QString dono = Num(fluxos->Fields(0).AsLargeInt()), origem = Num(fluxos->Fields(1).AsLargeInt());
      comando1.Add(QStringLiteral("insert into KIVOFLUXOS (  ID , DEPARTAMENTOID , OWNERID , NOME , INFORMACOES , "
                                  "RESPONSAVEIS ) select %1 , DEPARTAMENTOID , 0 , NOME , INFORMACOES , RESPONSAVEIS "
                                  "from KIVOFLUXOS where id = %2")
                       .arg(dono, origem));
      comando2.Add(QStringLiteral("insert into KIVORESPONSAVEIS (FLUXOID , ATIVIDADEID , FUNCIONARIOID , "
                                  "ATIVIDADEOCORRENCIAID , TIPO ) select %1 , ATIVIDADEID , FUNCIONARIOID , "
                                  "ATIVIDADEOCORRENCIAID , TIPO from KIVORESPONSAVEIS WHERE FLUXOID=%2")
                       .arg(dono, origem));
    }

    // template activities whose copies remain
    atividades = Nutildb::ExecutarSQL(
        QStringLiteral("select ownerid, min(id) mid from kivoatividades where ownerid <> 0 and ownerid not in (select "
                       "id from kivoatividades) group by ownerid"));
    if (!atividades->IsEmpty()) {
      const QList<qint64> periodicidades =
          Nutilsequence::PegarProximasSequencesAsArray(QStringLiteral("GLPERIODICIDADES"), atividades->RecordCount());
      int k = 0;
      for (atividades->First(); !atividades->Eof(); atividades->Next(), ++k) {
        const QString dono = Num(atividades->Fields(0).AsLargeInt()), origem = Num(atividades->Fields(1).AsLargeInt());
        const QString periodicidade = Num(periodicidades.at(k));
        comando1.Add(
            QStringLiteral(
                "insert into KIVOPERIODICIDADES (  ID , DIASEMANAID , TIPOPERIODICIDADE , ACADAXDIASXDIAS , "
                "REPETESECADAXSEMANASXSEM , DIAXDIAYCADAXMESESDIAX , DIAXDIAYCADAXMESESDIAY , DIAXDIAYCADAXMESESMES , "
                "CADAXDIASMESESXDIAS , MESJANEIRO , MESFEVEREIRO , MESMARCO , MESABRIL , MESMAIO , MESJUNHO , "
                "MESJULHO , MESAGOSTO , MESSETEMBRO , MESOUTUBRO , MESNOVEMBRO , MESDEZEMBRO , MESDIAUTILABRIL , "
                "NODIAXUTILMESESDIAX , MESDIAUTILAGOSTO , MESDIAUTILJANEIRO , MESDIAUTILDEZEMBRO , MESDIAUTILMARCO , "
                "MESDIAUTILFEVEREIRO , MESDIAUTILJULHO , MESDIAUTILMAIO , MESDIAUTILJUNHO , MESDIAUTILNOVEMBRO , "
                "MESDIAUTILSETEMBRO , MESDIAUTILOUTUBRO ) select %1 , DIASEMANAID , TIPOPERIODICIDADE , "
                "ACADAXDIASXDIAS , REPETESECADAXSEMANASXSEM , DIAXDIAYCADAXMESESDIAX , DIAXDIAYCADAXMESESDIAY , "
                "DIAXDIAYCADAXMESESMES , CADAXDIASMESESXDIAS , MESJANEIRO , MESFEVEREIRO , MESMARCO , MESABRIL , "
                "MESMAIO , MESJUNHO , MESJULHO , MESAGOSTO , MESSETEMBRO , MESOUTUBRO , MESNOVEMBRO , MESDEZEMBRO , "
                "MESDIAUTILABRIL , NODIAXUTILMESESDIAX , MESDIAUTILAGOSTO , MESDIAUTILJANEIRO , MESDIAUTILDEZEMBRO , "
                "MESDIAUTILMARCO , MESDIAUTILFEVEREIRO , MESDIAUTILJULHO , MESDIAUTILMAIO , MESDIAUTILJUNHO , "
                "MESDIAUTILNOVEMBRO , MESDIAUTILSETEMBRO , MESDIAUTILOUTUBRO from KIVOPERIODICIDADES p join "
                "kivoatividades a on a.periodicidadeid=p.id and a.id=%2")
                .arg(periodicidade, origem));
        comando2.Add(
            QStringLiteral(
                "insert into KIVOATIVIDADES (  ID , AMBITOTIPOID , ATIVIDADETIPOID , PERIODICIDADEID , OWNERID , "
                "PRAZOINTERNO , PRAZOLEGAL , ATIVO , ESPORADICO , NOME , INFORMACOESCOMPLEMENTARES , APARTIRDE , "
                "ENCERRASEEM , TEMPOESTIMADO , STATUSVENCIMENTO , CHECKLIST , GRUPOID , XMESESANTESVENCPERIOD , "
                "ISSATURDAYWORKINGDAY ) select %1 , AMBITOTIPOID , ATIVIDADETIPOID , %2 , 0 , PRAZOINTERNO , "
                "PRAZOLEGAL , ATIVO , ESPORADICO , NOME , INFORMACOESCOMPLEMENTARES , APARTIRDE , ENCERRASEEM , "
                "TEMPOESTIMADO , STATUSVENCIMENTO , CHECKLIST , GRUPOID , XMESESANTESVENCPERIOD , "
                "ISSATURDAYWORKINGDAY from KIVOATIVIDADES where id=%3")
                .arg(dono, periodicidade, origem));
        comando3.Add(QStringLiteral("insert into KIVORESPONSAVEIS (FLUXOID , ATIVIDADEID , FUNCIONARIOID , "
                                    "ATIVIDADEOCORRENCIAID , TIPO ) select FLUXOID , %1 , FUNCIONARIOID , "
                                    "ATIVIDADEOCORRENCIAID , TIPO from KIVORESPONSAVEIS WHERE ATIVIDADEID=%2")
                         .arg(dono, origem));
        comando3.Add(QStringLiteral("Insert into KIVOATIVIDADEARQ (  ATIVIDADEID , ARQUIVOID ) select %1 , ARQUIVOID "
                                    "from KIVOATIVIDADEARQ where atividadeid=%2")
                         .arg(dono, origem));
        // joined to the template flow of each flow its source stands in; a flow that is itself a template (owner 0
        // or none) gives no link
        comando3.Add(QStringLiteral("insert into kivofluxoatividades (fluxoid, atividadeid)  select f.ownerid, "
                                    "a.ownerid from kivoatividades a join kivofluxoatividades fa on "
                                    "fa.atividadeid=a.id join kivofluxos f on f.id=fa.fluxoid where a.id = %1 and "
                                    "f.ownerid is not null and f.ownerid <> 0")
                         .arg(origem));
      }
    }

    comando1.Executar();
    comando2.Executar();
    comando3.Executar();
  });
  FLogFluxos = GravarLog(*fluxos, QStringLiteral("fluxos_recriados"));
  if (!atividades->IsEmpty()) FLogAtividades = GravarLog(*atividades, QStringLiteral("atividades_recriadas"));
  Msg(TnTipoMensagem::tmInformacao, QStringLiteral("Log fluxos recriados: ") + QDir::toNativeSeparators(FLogFluxos));
  if (!FLogAtividades.isEmpty())
    Msg(TnTipoMensagem::tmInformacao,
        QStringLiteral("Log atividades recriadas: ") + QDir::toNativeSeparators(FLogAtividades));
}

// ---- TnKivDPUtilAjustarClassifs ------------------------------------------------------------------------------------

TnKivDPUtilAjustarClassifs::TnKivDPUtilAjustarClassifs() { SetCaption(QStringLiteral("Agenda Tributária")); }

void TnKivDPUtilAjustarClassifs::DataModuleCreate() {
  TnDMPowerParam::DataModuleCreate();
  SetMsgExibir(true);
}

void TnKivDPUtilAjustarClassifs::Executar() {
  TnDMPowerParam::Executar();
  // Only the old structure keeps the order of a flow's activities in a table of their own; a database this program
  // created (or one already converted) keeps it beside the link and has nothing to adjust.
  if (!Nutildb::TabelaExiste(QStringLiteral("KIVOCLASSIFICACOES"))) {
    Msg(TnTipoMensagem::tmAlerta, MsgSemEstruturaAntiga);
    return;
  }
  const std::unique_ptr<InProgresso> progresso = CriarProgressoForm();
  int criadas = 0;
  nDMConexao().EmTransacao([&] {
    // Two desks adjusting at once take turns here, and each reads the links still missing after the other's numbers
    // (on SQLite the writing transaction already holds the database).
    Nkivcadastros::TravarNumeracao(QStringLiteral("KIVOCLASSIFICACOES"));
    std::unique_ptr<TnClientDataSet> busca = Nutildb::ExecutarSQL(QStringLiteral(
        "select fa.fluxoid, fa.atividadeid, coalesce(aux.proxClassif, 1) proxClassif from kivofluxoatividades fa  left "
        "join (select c2.fluxoid, max(valor) + 1 proxClassif from kivoclassificacoes c2 where c2.tipo=0 group by "
        "c2.fluxoid) aux on aux.fluxoid=fa.fluxoid  where not exists (select 1 from kivoclassificacoes cl where "
        "cl.tipo=0 and cl.fluxoid=fa.fluxoid and cl.atividadeid=fa.atividadeid) order by fa.fluxoid,  fa.atividadeid"));
    if (progresso) {
      progresso->TextoTotal(QStringLiteral("Criando Classificações..."));
      progresso->IniciarTotal(busca->RecordCount());
    }
    qint64 fluxoAtual = 0, proximo = 1;
    for (busca->First(); !busca->Eof(); busca->Next()) {
      const qint64 fluxo = busca->Fields(0).AsLargeInt();
      if (fluxo != fluxoAtual) {
        fluxoAtual = fluxo;
        proximo = busca->Fields(2).AsLargeInt();
      }
      Nutildb::ExecutarSQLDireto(
          QStringLiteral("insert into kivoclassificacoes (tipo, fluxoid, atividadeid, valor) values (0, %1, %2, %3)")
              .arg(Nutil::ValorParaSQL(fluxo), Nutil::ValorParaSQL(busca->Fields(1).AsLargeInt()),
                   Nutil::ValorParaSQL(proximo)));
      ++proximo;
      if (progresso) progresso->AvancarTotal();
    }
    criadas = busca->RecordCount();
  });
  Msg(TnTipoMensagem::tmSucesso, QStringLiteral("%1 classificação(ões) de atividades criada(s).").arg(criadas));
}
