/*
 * Repairs template data inside a running transaction by reading which rows are missing and
 * inserting them with SQL built from ids. The recreating class first tests which structure the
 * database has, then takes one of two paths; both search for owner ids without a row, copy a
 * surviving copy under that id and hand the search results back, which become the logs after the
 * commit. The adjusting class works only where the old order table exists and continues each
 * flow's numbering from its highest number. In both, parent rows have to be written before the
 * rows that name them.
 */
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
#include "generation/nKivUtilDuplicacao_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivPkPb_U.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <functional>

namespace {

// Built during static initialisation, so no call in the code below starts it. The string beside
// each class is the name it is defined under and is not derived from the type: renaming a class
// means changing both.
const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDPRecriarRegistrosOriginais>(QStringLiteral("TnKivDPRecriarRegistrosOriginais")),
     Nutilform::DefinirClasse<TnKivDPUtilAjustarClassifs>(QStringLiteral("TnKivDPUtilAjustarClassifs"))});

// Gives plain digits without group separators or quotes, whatever the user's locale, so the result
// can be placed in SQL text and in file names alike.
QString Num(qint64 AValor) { return QString::number(AValor); }

// A log file of this run in the user's temporary folder: "<base>_<date and time>.txt", numbered when a file of that
// name is there already, so that no earlier run's file is taken for this one's.
QString ArquivoLog(const QString& ABase) {
  // The folder and the base name are joined with nothing between them, so PegarDirTemp has to
  // return a path that ends in a separator.
  const QString pasta = Nutil::PegarDirTemp();
  // Read once, so that the numbered names tried below carry the same time as the first one.
  const QString carimbo = Nutil::Now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
  QString nome = pasta + ABase + u'_' + carimbo + QStringLiteral(".txt");
  // With "<base>_<time>.txt" taken, "<base>_<time>_2.txt" is tried, then "_3", until a name is
  // free; the first file has no number, hence the start at 2.
  for (int n = 2; QFile::exists(nome); ++n) nome = pasta + ABase + u'_' + carimbo + u'_' + Num(n) + QStringLiteral(".txt");
  return nome;
}

// The templates of ATabela deleted while copies of them remain, with the copy of smallest id each is recreated from
// (this program's structure: a template has no owner).
std::unique_ptr<TnClientDataSet> Faltantes(const QString& ATabela) {
  // If copies 40 and 57 carry owner 12 and no row 12 exists, the result has the one row (12, 40).
  // Callers read the columns by position: first the id to recreate, then the source. Owners null
  // and 0 both count as no owner.
  return Nutildb::ExecutarSQL(QStringLiteral("select OWNERID, min(ID) MID from %1 where OWNERID is not null and OWNERID <> 0 "
                                             "and OWNERID not in (select ID from %1) group by OWNERID order by OWNERID")
                                  .arg(ATabela));
}

// A recreated row is a template again: no owner.
QString SemDono(const QString& ATabela, const QString& AId) {
  // Has to run after the row AId was inserted; before that the update would match no row and the
  // recreated template would keep whatever owner its insertion gave it.
  return QStringLiteral("update %1 set OWNERID = null where ID = %2").arg(ATabela, AId);
}

// Writes the search's rows to a log of this run and gives its name.
QString GravarLog(TnClientDataSet& ABusca, const QString& ABase) {
  // The rows are those of the search for missing templates, so the log pairs each recreated id
  // with the id of the copy it came from.
  const QString arquivo = ArquivoLog(ABase);
  Nutil::GravarTXT(ABusca, arquivo);
  return arquivo;
}

}  // namespace

// ---- TnKivDPRecriarRegistrosOriginais ------------------------------------------------------------------------------

TnKivDPRecriarRegistrosOriginais::TnKivDPRecriarRegistrosOriginais() { SetCaption(QStringLiteral("Agenda Tributária")); }

// The flag is set after the base class's own creation code, so nothing done there can overwrite
// it.
void TnKivDPRecriarRegistrosOriginais::DataModuleCreate() {
  TnDMPowerParam::DataModuleCreate();
  SetMsgExibir(true);
}

void TnKivDPRecriarRegistrosOriginais::Executar() {
  TnDMPowerParam::Executar();
  // Emptied before any work: after a run that fails, or that writes no log of one kind, the
  // accessors must not give an earlier run's file name.
  FLogFluxos.clear();
  FLogAtividades.clear();
  FLogProcedimentos.clear();
  // this program's structure keeps an activity's responsible users in a table of their own, the old one does not
  const bool atual = Nutildb::TabelaExiste(QStringLiteral("KIVOATIVIDADERESP"));
  // the logs are written once the work is committed: a run undone leaves none that claims it
  std::unique_ptr<TnClientDataSet> procedimentos, fluxos, atividades;
  // Only a database error is turned into the message for the user; an exception of another type
  // passes through unchanged.
  try {
    NkivEscritores::RecriarRegistrosOriginais.EmTransacao([&] {
      if (atual) RecriarEstruturaAtual(procedimentos, fluxos, atividades);
      else RecriarEstruturaAntiga(fluxos, atividades);
    });
  } catch (const EnDatabaseError& e) {
    // The log gets the database's text before the exception is replaced by one with the fixed
    // message. Throwing here also skips the logs and messages below, so the three file names stay
    // empty.
    Nutil::WriteLog(QStringLiteral("TnKivDPRecriarRegistrosOriginais"), e.Message() + u' ' + e.TextoBanco());
    throw Exception(MsgNaoRecriados);
  }
  // The old structure's path never fills this dataset, so the pointer is tested before its
  // content.
  if (procedimentos && !procedimentos->IsEmpty())
    FLogProcedimentos = GravarLog(*procedimentos, QStringLiteral("procedimentos_recriados"));
  // Unlike the other two logs, this one is written even when no flow was missing, so a finished
  // run always has a flow log to name.
  FLogFluxos = GravarLog(*fluxos, QStringLiteral("fluxos_recriados"));
  if (!atividades->IsEmpty()) FLogAtividades = GravarLog(*atividades, QStringLiteral("atividades_recriadas"));
  // The messages start once all the logs are written. An empty name means no log, hence no
  // message; native separators are for display only and the stored name keeps its form.
  if (!FLogProcedimentos.isEmpty())
    Msg(TnTipoMensagem::tmInformacao,
        QStringLiteral("Log procedimentos recriados: ") + QDir::toNativeSeparators(FLogProcedimentos));
  Msg(TnTipoMensagem::tmInformacao, QStringLiteral("Log fluxos recriados: ") + QDir::toNativeSeparators(FLogFluxos));
  if (!FLogAtividades.isEmpty())
    Msg(TnTipoMensagem::tmInformacao,
        QStringLiteral("Log atividades recriadas: ") + QDir::toNativeSeparators(FLogAtividades));
}

// Recreates flows and activities under the old structure, where a template has owner 0. The
// statements are sorted into three blocks by dependency, not by subject, and the closing calls
// execute the blocks in that order.
void TnKivDPRecriarRegistrosOriginais::RecriarEstruturaAntiga(std::unique_ptr<TnClientDataSet>& AFluxos,
                                                               std::unique_ptr<TnClientDataSet>& AAtividades) {
  // comando1 takes rows that need no other new row (flows, periodicities), comando2 those that
  // name them (activities, a flow's responsible users), comando3 what names an activity. Moving a
  // statement to an earlier block can make it refer to a row not yet there.
  TBlockCommand comando1(50), comando2(50), comando3(50);

  // template flows whose copies remain
  AFluxos = Nutildb::ExecutarSQL(
      QStringLiteral("select ownerid, min(id) mid from kivofluxos where ownerid <> 0 and ownerid not in (select id "
                     "from kivofluxos) group by ownerid"));
  for (AFluxos->First(); !AFluxos->Eof(); AFluxos->Next()) {
    const QString dono = Num(AFluxos->Fields(0).AsLargeInt()), origem = Num(AFluxos->Fields(1).AsLargeInt());
    // The id is given explicitly and no sequence is used: with copies 40 and 57 of owner 12, row
    // 12 is inserted from 40, and both copies have their template again without being updated.
    comando1.Add(QStringLiteral("insert into KIVOFLUXOS (  ID , DEPARTAMENTOID , OWNERID , NOME , INFORMACOES , "
                                "RESPONSAVEIS ) select %1 , DEPARTAMENTOID , 0 , NOME , INFORMACOES , RESPONSAVEIS "
                                "from KIVOFLUXOS where id = %2")
                     .arg(dono, origem));
    // Copies the source's rows with only FLUXOID replaced; the source keeps its own.
    comando2.Add(QStringLiteral("insert into KIVORESPONSAVEIS (FLUXOID , ATIVIDADEID , FUNCIONARIOID , "
                                "ATIVIDADEOCORRENCIAID , TIPO ) select %1 , ATIVIDADEID , FUNCIONARIOID , "
                                "ATIVIDADEOCORRENCIAID , TIPO from KIVORESPONSAVEIS WHERE FLUXOID=%2")
                     .arg(dono, origem));
  }

  // template activities whose copies remain
  AAtividades = Nutildb::ExecutarSQL(
      QStringLiteral("select ownerid, min(id) mid from kivoatividades where ownerid <> 0 and ownerid not in (select "
                     "id from kivoatividades) group by ownerid"));
  // With no activity missing, no sequence numbers are requested.
  if (!AAtividades->IsEmpty()) {
    // One new periodicity id per missing activity, taken in a single call. The loop reads them by
    // index, so k has to advance together with the dataset and RecordCount has to cover every row.
    const QList<qint64> periodicidades =
        Nutilsequence::PegarProximasSequencesAsArray(QStringLiteral("GLPERIODICIDADES"), AAtividades->RecordCount());
    int k = 0;
    for (AAtividades->First(); !AAtividades->Eof(); AAtividades->Next(), ++k) {
      const QString dono = Num(AAtividades->Fields(0).AsLargeInt()), origem = Num(AAtividades->Fields(1).AsLargeInt());
      const QString periodicidade = Num(periodicidades.at(k));
      // The periodicity is copied under a new id, not shared. If activity 12 is recreated from 40
      // and the number is 900, periodicity 900 repeats that of 40 and activity 12 points to 900,
      // so a later change to the template's schedule leaves the copy's alone.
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
      // The second parameter is the periodicity id queued just above in comando1, the reason this
      // insertion waits in comando2. OWNERID is the literal 0, which makes the row a template
      // here.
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
      // Only the link is copied: source and template then name the same ARQUIVOID.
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

  // The order matters also between the two kinds: comando3 links activities to template flows,
  // some of which comando1 has just inserted.
  comando1.Executar();
  comando2.Executar();
  comando3.Executar();
}

// Collects statements first and executes them all at the end, so the three searches see the
// database as it was before any insertion.
void TnKivDPRecriarRegistrosOriginais::RecriarEstruturaAtual(std::unique_ptr<TnClientDataSet>& AProcedimentos,
                                                              std::unique_ptr<TnClientDataSet>& AFluxos,
                                                              std::unique_ptr<TnClientDataSet>& AAtividades) {
  // rows, then the rows that hang on them, then what the recreated hold, then where they stand: each phase after the
  // one before, whole
  QStringList linhas, filhas, contidos, vinculos;
  // Passes the id to recreate and then the source id, as text, for each row Faltantes found; an
  // empty search calls nothing.
  const auto paraCada = [](TnClientDataSet& AFaltantes, const std::function<void(const QString&, const QString&)>& AFazer) {
    for (AFaltantes.First(); !AFaltantes.Eof(); AFaltantes.Next())
      AFazer(Num(AFaltantes.Fields(0).AsLargeInt()), Num(AFaltantes.Fields(1).AsLargeInt()));
  };
  // The links of the link table ATabela (parent column APai, child column AFilho) a recreated template ADono gets
  // from its source AOrigem, each numbered after what the parent holds already: as a child (AComoFilho) it joins the
  // templates of the parents its source stands in; as a parent it holds the templates of what its source holds.
  const auto vincular = [](const QString& ATabela, const QString& APai, const QString& AFilho, const QString& ATabelaPai,
                           const QString& ATabelaFilho, bool AComoFilho, const QString& ADono, const QString& AOrigem) {
    // One side of the link is the recreated template itself, the other the owner of the row found.
    // Activity 12 from source 40, which stands in flow 70 of owner 7, gives (7, 12); seen from
    // flow 7 recreated from 70, the same pair results.
    const QString pai = AComoFilho ? QStringLiteral("o.OWNERID") : ADono;
    const QString filho = AComoFilho ? ADono : QStringLiteral("o.OWNERID");
    // A parent whose highest number is 3 takes a source link numbered 2 as 5; an empty parent
    // counts as 0 and keeps the source's numbers, so the relative order survives. The closing "not
    // exists" drops a pair that is already linked.
    return QStringLiteral("insert into %1 (%2, %3, CLASSIFICACAO) select %4, %5, (select coalesce(max(x.CLASSIFICACAO), 0) "
                          "from %1 x where x.%2 = %4) + v.CLASSIFICACAO from %1 v join %6 o on o.ID = v.%7 where v.%8 = %9 "
                          "and o.OWNERID is not null and o.OWNERID <> 0 and not exists (select 1 from %1 x where x.%2 = "
                          "%4 and x.%3 = %5)")
        .arg(ATabela, APai, AFilho, pai, filho, AComoFilho ? ATabelaPai : ATabelaFilho, AComoFilho ? APai : AFilho,
             AComoFilho ? AFilho : APai, AOrigem);
  };
  const QString pf = QStringLiteral("KIVOPROCEDIMENTOFLUXOS"), fa = QStringLiteral("KIVOFLUXOATIVIDADES");
  const QString procedimentoId = QStringLiteral("PROCEDIMENTOID"), fluxoId = QStringLiteral("FLUXOID"),
                atividadeId = QStringLiteral("ATIVIDADEID");
  const QString procedimentos = QStringLiteral("KIVOPROCEDIMENTOS"), fluxos = QStringLiteral("KIVOFLUXOS"),
                atividades = QStringLiteral("KIVOATIVIDADES");

  AProcedimentos = Faltantes(procedimentos);
  // A procedure is only ever a parent in the links built here, so it adds to contidos and never to
  // vinculos.
  paraCada(*AProcedimentos, [&](const QString& ADono, const QString& AOrigem) {
    // The duplicating functions take the source first and the new id second, the reverse of this
    // lambda's parameters.
    linhas << TnKivDupProcedimento::GetSqlDuplicarProcedimento(AOrigem.toLongLong(), ADono.toLongLong());
    filhas << SemDono(procedimentos, ADono);
    contidos << vincular(pf, procedimentoId, fluxoId, procedimentos, fluxos, false, ADono, AOrigem);
  });
  AFluxos = Faltantes(fluxos);
  paraCada(*AFluxos, [&](const QString& ADono, const QString& AOrigem) {
    const qint64 dono = ADono.toLongLong(), origem = AOrigem.toLongLong();
    linhas << TnKivDupFluxo::GetSqlDuplicarFluxo(origem, dono);
    filhas << SemDono(fluxos, ADono) << TnKivDupFluxo::GetSqlDuplicarResponsaveis(origem, dono);
    // A flow can be child and parent. When its procedure was recreated too, the procedure's
    // statement in contidos has already made this pair, and this one then inserts nothing.
    vinculos << vincular(pf, procedimentoId, fluxoId, procedimentos, fluxos, true, ADono, AOrigem);
    contidos << vincular(fa, fluxoId, atividadeId, fluxos, atividades, false, ADono, AOrigem);
  });
  AAtividades = Faltantes(atividades);
  paraCada(*AAtividades, [&](const QString& ADono, const QString& AOrigem) {
    const qint64 dono = ADono.toLongLong(), origem = AOrigem.toLongLong();
    linhas << TnKivDupAtividade::GetSqlDuplicacaoAtividade(origem, dono);
    // These rows name the activity inserted by linhas, so they wait for the second phase.
    filhas << SemDono(atividades, ADono) << TnKivDupAtividade::GetSqlDuplicacaoResponsaveis(origem, dono)
           << TnKivDupAtividade::GetSqlDuplicacaoGrupo(origem, dono)
           << TnKivDupAtividade::GetSqlDuplicacaoArquivos(origem, dono)
           << TnKivDupAtividade::GetSqlDuplicacaoPeriodicidade(origem, dono)
           << TnKivDupAtividade::GetSqlDuplicacaoImpostos(origem, dono)
           << TnKivDupAtividade::GetSqlDuplicacaoChecklist(origem, dono);
    vinculos << vincular(fa, fluxoId, atividadeId, fluxos, atividades, true, ADono, AOrigem);
  });
  // Running phase by phase across all three kinds lets a procedure's link name a flow template
  // recreated in the same run: the flow's row comes from linhas, well before contidos. Running
  // each template's statements together would lose that.
  for (const QStringList* fase : {&linhas, &filhas, &contidos, &vinculos})
    for (const QString& sql : *fase) Nutildb::ExecutarSQLDireto(sql);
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
  // May be null, hence the tests before each use; it is created outside the transaction and
  // released when the method ends, also by an exception.
  const std::unique_ptr<InProgresso> progresso = CriarProgressoForm();
  // Set inside the transaction's function but shown only after EmTransacao returns, so a failed
  // run reports no count.
  int criadas = 0;
  NkivEscritores::AjustarClassificacoes.EmTransacao([&] {
    // Two desks adjusting at once take turns here, and each reads the links still missing after the other's numbers
    // (on SQLite the writing transaction already holds the database).
    Nkivcadastros::TravarNumeracao(QStringLiteral("KIVOCLASSIFICACOES"));
    // Each row carries its flow's next free number, or 1 when the flow has none. A flow numbered
    // 1, 2 and 5 that lacks activities 30 and 31 gives two rows, both with 6: gaps are not filled,
    // and the loop does the counting.
    std::unique_ptr<TnClientDataSet> busca = Nutildb::ExecutarSQL(QStringLiteral(
        "select fa.fluxoid, fa.atividadeid, coalesce(aux.proxClassif, 1) proxClassif from kivofluxoatividades fa  left "
        "join (select c2.fluxoid, max(valor) + 1 proxClassif from kivoclassificacoes c2 where c2.tipo=0 group by "
        "c2.fluxoid) aux on aux.fluxoid=fa.fluxoid  where not exists (select 1 from kivoclassificacoes cl where "
        "cl.tipo=0 and cl.fluxoid=fa.fluxoid and cl.atividadeid=fa.atividadeid) order by fa.fluxoid,  fa.atividadeid"));
    if (progresso) {
      progresso->TextoTotal(QStringLiteral("Criando Classificações..."));
      progresso->IniciarTotal(busca->RecordCount());
    }
    // One counter is enough because the search is ordered by flow, which keeps a flow's rows
    // together.
    qint64 fluxoAtual = 0, proximo = 1;
    for (busca->First(); !busca->Eof(); busca->Next()) {
      const qint64 fluxo = busca->Fields(0).AsLargeInt();
      // The search's number is taken only at a flow's first row, as later rows repeat it: in the
      // example, 30 gets 6 and 31 gets 7.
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
    // Each row of the search caused one insertion, so its count is the number created.
    criadas = busca->RecordCount();
  });
  // Also shown, with 0, when no activity lacked a number.
  Msg(TnTipoMensagem::tmSucesso, QStringLiteral("%1 classificação(ões) de atividades criada(s).").arg(criadas));
}
