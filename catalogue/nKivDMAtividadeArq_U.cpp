/*
 * Keeps the links between activities and stored files, with look-ups over both. Adding goes one of
 * two ways in actAdicionarArquivo: for a saved activity, files and links are written straight to
 * the database; in a batch alteration, or with no saved activity, the files are stored and the
 * links are appended as dataset rows. FInsercaoAutomatica tells nClientDataSetBeforeInsert that an
 * insert is one of those appends, so it is true only around them. Deleting a link also clears away
 * a file left without use, and SalvarArquivo copies a file back to disk.
 */
#include "catalogue/nKivDMAtividadeArq_U.h"

#include "app/Nutilform_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "model/nKivArquivosDAO_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivModels_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilitarios_U.h"

namespace {

const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDMAtividadeArq>(QStringLiteral("TnKivDMAtividadeArq")),
     Nutilform::DefinirClasse<TnKivDMArquivo>(QStringLiteral("TnKivDMArquivo")),
     Nutilform::DefinirClasse<TnKivDCArquivo>(QStringLiteral("TnKivDCArquivo")),
     Nutilform::DefinirClasse<TnKivDCAtividadeArq>(QStringLiteral("TnKivDCAtividadeArq"))});

// A left join, so a link still shows, with an empty name, when its file is not found.
const QString kSqlVinculos = QStringLiteral(
    "Select t_t.ATIVIDADEID,t_t.ARQUIVOID,a.NOME NOMEARQUIVO from KIVOATIVIDADEARQ t_t left join KIVOARQUIVOS a on "
    "a.ID=t_t.ARQUIVOID ORDER BY t_t.ATIVIDADEID,t_t.ARQUIVOID");
// The content is left out: a file's bytes are read only when it is saved to disk.
const QString kSqlArquivos = QStringLiteral(
    "Select t_t.ID,t_t.NOME,t_t.TAMANHO,t_t.DATA,t_t.USUARIOID from KIVOARQUIVOS t_t ORDER BY t_t.ID");

// Shared by the registration and the consultation of files, which read the same SELECT; a column
// added to kSqlArquivos has to be declared here once for both.
void CamposArquivo(TnDMClientDataSet& ADM) {
  ADM.AddCampo({.FieldName = "ID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Código", .Required = true,
                .ReadOnly = true, .Definicao = {.Dicionario = "CODKARQUIVO"}});
  ADM.AddCampo({.FieldName = "NOME", .Size = 255, .DisplayLabel = "Nome ", .Required = true});
  ADM.AddCampo({.FieldName = "TAMANHO", .Size = 100, .DisplayLabel = "Tamanho "});
  ADM.AddCampo({.FieldName = "DATA", .Tipo = TnTipoCampoCad::TimeStamp, .DisplayLabel = "Data", .Required = true});
  ADM.AddCampo({.FieldName = "USUARIOID", .Tipo = TnTipoCampoCad::SmallInt, .DisplayLabel = "Usuário",
                .Required = true, .Definicao = {.Dicionario = "CODIGOUSUARIO"}});
}

void CamposVinculo(TnDMClientDataSet& ADM) {
  ADM.AddCampo({.FieldName = "ATIVIDADEID", .Tipo = TnTipoCampoCad::LargeInt, .Required = true, .Visible = false,
                .Definicao = {.Dicionario = "CODKATIVIDADE"}});
  ADM.AddCampo({.FieldName = "ARQUIVOID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Arquivo",
                .Required = true,
                .Definicao = {.Dicionario = "CODKARQUIVO", .LinkLookupCadastro = "TnKivDCArquivo",
                              .LinkLookupResultField = "NOME"}});
  // Comes from the join and is tied to ARQUIVOID as its description; it is not a column of the
  // link table.
  ADM.AddCampo({.FieldName = "NOMEARQUIVO", .Size = 255, .DisplayLabel = "Nome",
                .Definicao = {.DescricaoDe = "ARQUIVOID"}});
}

}  // namespace

TnKivDMAtividadeArq::TnKivDMAtividadeArq() {
  DefinirModulo({.CommandText = kSqlVinculos, .Caption = QStringLiteral("Arquivos"), .TipoForm = TnTipoForm::ntfCadCxGrid});
  CamposVinculo(*this);
}

void TnKivDMAtividadeArq::DepoisConfigurar() {
  CriarToolButton(QStringLiteral("Salvar Arquivo"), QStringLiteral("Salvar Arquivo"), QStringLiteral("79"),
                  QStringLiteral("Ctrl+F3"), [this] { SalvarArquivo(); });
  // The file id is locked against typing. actAdicionarArquivo unlocks it for its own appends and
  // then puts the earlier state back.
  EdEnabledField(QStringLiteral("ARQUIVOID"), false);
  FInsercaoAutomatica = false;
}

void TnKivDMAtividadeArq::nClientDataSetBeforeInsert(TnClientDataSet&) {
  if (FInsercaoAutomatica) return;
  // "Novo" picks files: the empty row is never made
  actAdicionarArquivo();
  // Ends the insert that raised this event, whether files were added or the dialog was cancelled.
  // Rows appended by actAdicionarArquivo are not touched: their inserts came through this same
  // event with the flag set and returned at the top.
  throw EAbortSilencioso();
}

void TnKivDMAtividadeArq::nClientDataSetBeforeEdit(TnClientDataSet&) {
  // a link is added or deleted, never changed
  throw EAbortSilencioso();
}

QList<qint64> TnKivDMAtividadeArq::GravarArquivos(const QStringList& APaths) {
  // the one place that stores an activity's files
  TnKivArquivoInsertClass insert;
  QList<qint64> ids;
  // If the third file fails, the exception leaves the method and the first two are undone with the
  // caller's transaction, which is why it has to be called inside one.
  for (const QString& p : APaths) ids << insert.Insert(p);
  return ids;
}

void TnKivDMAtividadeArq::actAdicionarArquivo() {
  TnDMClientDataSet* mestre = DmMaster();
  if (mestre) {
    // Checked before the dialog opens, so that nobody picks files for an activity that cannot take
    // them yet.
    TnKivUtilitarios::ValidarDMMasterNaoInserindo(mestre->nClientDataSet());
    if (!mestre->Aberto() || mestre->nClientDataSet().IsEmpty())
      throw Exception(QStringLiteral("Inclua primeiro o registro principal."));
  }
  const QStringList paths = TnKivUtilitarios::ProcurarArquivos();
  if (paths.isEmpty()) return;
  // Zero means there is no activity to link to in the database, and sends the work to the second
  // way below.
  const qint64 atividade = mestre ? mestre->FieldByName(QStringLiteral("ID")).AsLargeInt() : 0;
  if (!EhLote() && atividade > 0) {
    // stored and linked together: a failure leaves neither a file nor a link
    NkivEscritores::CadastroAtividades.EmTransacao([&] {
      // Activity 15 with two files stored as 101 and 102 gets the rows (15, 101) and (15, 102).
      for (const qint64 id : GravarArquivos(paths))
        Nutildb::ExecutarSQLDireto(QStringLiteral("insert into KIVOATIVIDADEARQ (ATIVIDADEID, ARQUIVOID) values (%1, %2)")
                                       .arg(atividade)
                                       .arg(id));
    });
    // The links were written past the dataset, so it has to be read again to show them.
    Refresh();
    return;
  }
  // a batch alteration gathers the links only; the files must exist for it to copy them
  QList<qint64> ids;
  NkivEscritores::CadastroAtividades.EmTransacao([&] { ids = GravarArquivos(paths); });
  // Must be set before the first Append; otherwise nClientDataSetBeforeInsert would take it for
  // the user's "Novo", ask for files again and abort.
  FInsercaoAutomatica = true;
  const bool habilitado = EdEnabledField(QStringLiteral("ARQUIVOID"));
  EdEnabledField(QStringLiteral("ARQUIVOID"), true);
  try {
    ExecutarComMestrePendente([&] {
      for (const qint64 id : ids) {
        nClientDataSet().Append();
        FieldByName(QStringLiteral("ARQUIVOID")).SetAsLargeInt(id);
        nClientDataSet().Post();
      }
    });
  } catch (...) {
    // An append that fails midway leaves the dataset inserting. The unfinished row is dropped
    // first, then the flag and the field go back, and the error goes on to the caller.
    if (nClientDataSet().State() == TnDataSetState::dsInsert) nClientDataSet().Cancel();
    FInsercaoAutomatica = false;
    EdEnabledField(QStringLiteral("ARQUIVOID"), habilitado);
    throw;
  }
  FInsercaoAutomatica = false;
  EdEnabledField(QStringLiteral("ARQUIVOID"), habilitado);
}

void TnKivDMAtividadeArq::SalvarArquivo() {
  if (!Aberto() || nClientDataSet().IsEmpty())
    throw Exception(QStringLiteral("Selecione um arquivo para salvar em disco"));
  const qint64 id = FieldByName(QStringLiteral("ARQUIVOID")).AsLargeInt();
  // a file stored without content has nothing to save: the dialog does not open
  const QVariant nome = Nutildb::PegarValorCampo(
      QStringLiteral("KIVOARQUIVOS"), QStringLiteral("NOME"),
      QStringLiteral("ID=%1 and CONTEUDO is not null and CONTEUDO <> %2")
          .arg(id)
          .arg(nDMConexao().Dialeto().LiteralBlob({})));
  // No value means the file is gone or its content is null or empty; the method ends without a
  // message.
  if (!nome.isValid() || nome.isNull()) return;
  // from the database to the file in pieces, whatever the file's size
  TnKivUtilitarios::SalvarArquivoPrompt(nome.toString(), [id](const QString& ADestino) {
    // The name was read before the user chose a destination, and the file may have been removed in
    // the meantime.
    if (!ArquivosDAO().SalvarConteudoArquivo(id, ADestino))
      throw Exception(QStringLiteral("O arquivo não existe mais no banco de dados."));
  });
}

void TnKivDMAtividadeArq::nDataSetProviderAfterUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind) {
  // Inserted links need no clearing. For deletes this runs after the link itself has gone, so that
  // link no longer counts: file 101, used by activities 15 and 16 alone, stays when 15 drops it
  // and is removed when 16 does.
  if (AKind != TnUpdateKind::ukDelete) return;
  // in the transaction of the delete: the file nothing links any more goes, or both stay
  ArquivosDAO().RemoverArquivosSeNaoReferenciados({ADataSet.FieldByName(QStringLiteral("ARQUIVOID")).AsLargeInt()});
}

TnKivDMArquivo::TnKivDMArquivo() {
  DefinirModulo({.CommandText = kSqlArquivos, .Caption = QStringLiteral("Arquivos"), .TipoForm = TnTipoForm::ntfCadGrid,
                 .Indexs = QStringLiteral("ID")});
  CamposArquivo(*this);
}

TnKivDCArquivo::TnKivDCArquivo() {
  DefinirModulo(ModuloConsulta({.CommandText = kSqlArquivos, .Caption = QStringLiteral("Arquivos"),
                                .Indexs = QStringLiteral("ID")}));
  CamposArquivo(*this);
}

TnKivDCAtividadeArq::TnKivDCAtividadeArq() {
  // Both columns are needed to tell links apart, since an activity can have several files and a
  // file can serve several activities.
  DefinirModulo(ModuloConsulta({.CommandText = kSqlVinculos, .Caption = QStringLiteral("Arquivos"),
                                .Indexs = QStringLiteral("ATIVIDADEID;ARQUIVOID")}));
  CamposVinculo(*this);
}
