/*
 * Writes saved agenda filters as SQL text and reads them back into objects. Save leads to Create
 * or Edit, and both queue statements on one batch inside a transaction of
 * NkivEscritores::ConfiguracaoAgenda: first the main row, then its link rows, which need the ID to
 * be known already. Reading mirrors this in two steps, the main row first and the four link lists
 * after it. The insert, the update and the select each spell out their columns, so a new column
 * has to be added to each of them and to the mapping in GetConfiguracao.
 */
#include "agenda/nKivAgendaConfiguracaoDAO_U.h"

#include "app/nConfiguracaoUsuario_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nBlockCommand_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivUtilitarios_U.h"

#include <algorithm>

namespace {

using Nutildb::Literal;
using Nutiltexto::Numero;
// GetConfiguracao reads a flag as true only when the column holds 1, so the literal made here has
// to come back as 1 for true.
QString SimNao(bool AValor) { return Nutil::ValorParaSQL(AValor); }
// Codes and dates that mean "no filter" are stored as null.
QString NuloSeZero(qint64 AValor) { return AValor == 0 ? QStringLiteral("null") : Numero(AValor); }
// A default-constructed QDate is invalid and becomes null; GetConfiguracao turns null back into
// such a date, so "no date" survives a save and a reload.
QString NuloSeVazia(const QDate& AData) {
  return AData.isValid() ? Nutil::ValorParaSQL(AData, TnFieldType::ftDate) : QStringLiteral("null");
}
// Stores a column list as one text, for example {"ID", "STATUS"} as ID;STATUS. GetConfiguracao
// splits at the semicolon again, so an item must not contain one.
QString Lista(const QStringList& AItens) { return Literal(AItens.join(u';')); }

// Who sees and renames configurations: the user whose list the agenda shows.
int UsuarioLogado() { return ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().Codigo; }

// An access list left empty would hide the configuration from everyone: its owner keeps it.
QList<int> AcessoOuDono(const QList<int>& AAcesso, int ADono) { return AAcesso.isEmpty() ? QList<int>{ADono} : AAcesso; }

// Sorting comes first because std::unique drops only neighbouring equals: {7, 3, 7} becomes {3, 7,
// 7} and then {3, 7}. The list is taken by value, so the argument of the caller stays as it was.
template <class T>
QList<T> SemRepeticao(QList<T> ALista) {
  std::sort(ALista.begin(), ALista.end());
  ALista.erase(std::unique(ALista.begin(), ALista.end()), ALista.end());
  return ALista;
}

}  // namespace

// An ID of 0 is the only mark of a configuration not yet stored, which is why Create puts it back
// to 0 on failure.
qint64 TnKivAgendaConfiguracaoDAO::Save(TnKivAgendaConfiguracao& AConf) {
  return AConf.ID != 0 ? Edit(AConf) : Create(AConf);
}

// Changes AConf in place: it receives the new ID and, if its access list was empty, the owner as
// its single entry. Both changes are undone when the transaction fails.
qint64 TnKivAgendaConfiguracaoDAO::Create(TnKivAgendaConfiguracao& AConf) {
  const QList<int> acessoAntes = AConf.FuncionariosAcesso;
  // A new row has no stored owner yet, so the owner comes from the object, the same value the
  // insert writes to FUNCIONARIOID. Edit takes it from the database instead.
  AConf.FuncionariosAcesso = AcessoOuDono(AConf.FuncionariosAcesso, AConf.FUNCIONARIOID);
  try {
    NkivEscritores::ConfiguracaoAgenda.EmTransacao([&] {
      TAutoExecBlockCommand batch(&nDMConexao());
      // Has to run before CriarAssociacoes: it draws the ID that the link inserts copy into their
      // text, and it queues the row they refer to ahead of them.
      CriarAgendaConfiguracaoBasica(batch, AConf);
      CriarAssociacoes(batch, AConf);
      batch.Executar();
    });
  } catch (...) {
    // Nothing was stored: the object must not claim a row that a later save would try to update.
    AConf.ID = 0;
    // Without this, a retry with another FUNCIONARIOID would find the earlier owner in the list
    // and no longer treat it as empty.
    AConf.FuncionariosAcesso = acessoAntes;
    throw;
  }
  return AConf.ID;
}

// Reads the stored owner, updates the row and replaces the link rows, all in one transaction, so a
// failure between the delete and the inserts does not leave the configuration without links.
// AConf.ID is not touched on failure, since it names a row that Create stored earlier.
qint64 TnKivAgendaConfiguracaoDAO::Edit(TnKivAgendaConfiguracao& AConf) {
  const QList<int> acessoAntes = AConf.FuncionariosAcesso;
  try {
    NkivEscritores::ConfiguracaoAgenda.EmTransacao([&] {
      // This read serves twice: it supplies the stored owner and it proves that the row exists. An
      // update that matches no row is not an error in SQL, so a configuration deleted meanwhile
      // would otherwise go unnoticed until the link inserts.
      const QVariant dono = Nutildb::PegarValorCampo(QStringLiteral("KIVOAGENDACONFIGURACAO"),
                                                     QStringLiteral("FUNCIONARIOID"), QStringLiteral("ID=") + Numero(AConf.ID));
      if (!dono.isValid())
        throw Exception(QStringLiteral("Configuração de agenda %1 não encontrada.").arg(AConf.ID));
      // The stored owner, not the user saving now, keeps a configuration nobody was left to see.
      AConf.FuncionariosAcesso = AcessoOuDono(AConf.FuncionariosAcesso, Nutil::VarToIntDef(dono, 0));
      TAutoExecBlockCommand batch(&nDMConexao());
      EditarAgendaConfiguracaoBasica(batch, AConf);
      // The old links go before the new ones are queued, so the delete cannot catch the new rows.
      // Changing the activities from {4, 9} to {9, 12} deletes both old rows and then inserts 9
      // and 12; 9 is written again although it did not change.
      DeletarAssociacoes(batch, AConf);
      batch.Executar();
      CriarAssociacoes(batch, AConf);
      batch.Executar();
    });
  } catch (...) {
    AConf.FuncionariosAcesso = acessoAntes;
    throw;
  }
  return AConf.ID;
}

// Only queues the insert, but sets AConf.ID at once, before any statement has run. A caller other
// than Create must therefore reset the ID itself if the batch fails.
void TnKivAgendaConfiguracaoDAO::CriarAgendaConfiguracaoBasica(TAutoExecBlockCommand& ABatch,
                                                               TnKivAgendaConfiguracao& AConf) {
  // The number is fetched here rather than left to the insert as SQL text, because the link rows
  // and the caller need the same value.
  AConf.ID = Nutilsequence::PegarProximaSequence(QStringLiteral("GLAGENDACONFIGURACAO"));
  // The values are matched to the columns purely by position, so this list and the column list
  // below must keep the same order. Swapping two neighbours of the same kind, such as two SITUACAO
  // flags, would raise no error and store them crossed. EMPRESAID and ESTABID go to the columns
  // CODIGOEMPRESA and CODIGOESTAB.
  const QStringList valores{
      Numero(AConf.ID),
      Literal(AConf.DESCRICAO),
      Literal(AConf.PASTA),
      Numero(AConf.OPCAOFILTRODATA),
      NuloSeVazia(AConf.DATAINICIAL),
      NuloSeVazia(AConf.DATAFINAL),
      Numero(AConf.QTDEDIASLISTARATIVSVENCIMENTO),
      NuloSeZero(AConf.EMPRESAID),
      NuloSeZero(AConf.ESTABID),
      NuloSeZero(AConf.DEPARTAMENTOID),
      NuloSeZero(AConf.PROCEDIMENTOID),
      SimNao(AConf.SITUACAOPENDENTE),
      SimNao(AConf.SITUACAOEMATRASO),
      SimNao(AConf.SITUACAOCONCLUIDANOPRAZO),
      SimNao(AConf.SITUACAOCONCLUIDAEMATRASO),
      SimNao(AConf.SOMENTEATVIDADESREABERTAS),
      Lista(AConf.COLUNAAGRUPAMENTOLIST),
      Lista(AConf.COLUNAVISIVELLIST),
      SimNao(AConf.FILTRARVENCIMENTOINTERNO),
      Literal(AConf.CODIGOOCORRENCIA),
      Numero(AConf.FUNCIONARIOID),
      SimNao(AConf.STATUSATENDNOVO),
      SimNao(AConf.STATUSATENDEMANALISE),
      SimNao(AConf.STATUSATENDCONCLUIDO),
      SimNao(AConf.STATUSATENDCANCELADO),
      SimNao(AConf.STATUSATENDRESPONDIDO),
      SimNao(AConf.STATUSATENDPRESCRITO),
  };
  ABatch.Add(QStringLiteral(
                 "insert into KIVOAGENDACONFIGURACAO (  ID , DESCRICAO , PASTA , OPCAOFILTRODATA , DATAINICIAL , "
                 "DATAFINAL , QTDEDIASLISTARATIVSVENCIMENTO , CODIGOEMPRESA , CODIGOESTAB , DEPARTAMENTOID , "
                 "PROCEDIMENTOID , SITUACAOPENDENTE , SITUACAOEMATRASO , SITUACAOCONCLUIDANOPRAZO , "
                 "SITUACAOCONCLUIDAEMATRASO , SOMENTEATVIDADESREABERTAS , COLUNAAGRUPAMENTOLIST , COLUNAVISIVELLIST , "
                 "FILTRARVENCIMENTOINTERNO , CODIGOOCORRENCIA , FUNCIONARIOID , STATUSATENDNOVO , "
                 "STATUSATENDEMANALISE , STATUSATENDCONCLUIDO , STATUSATENDCANCELADO , STATUSATENDRESPONDIDO , "
                 "STATUSATENDPRESCRITO ) values ( ") +
             valores.join(QStringLiteral(" , ")) + QStringLiteral(" ) "));
}

// Queues the update for the row named by AConf.ID. A changed FUNCIONARIOID in AConf is ignored, so
// an edit by another user does not move the ownership.
void TnKivAgendaConfiguracaoDAO::EditarAgendaConfiguracaoBasica(TAutoExecBlockCommand& ABatch,
                                                                const TnKivAgendaConfiguracao& AConf) {
  // Each value is paired with its column name here, so the order is free, unlike in the insert.
  const QList<std::pair<const char*, QString>> valores{
      {"DESCRICAO", Literal(AConf.DESCRICAO)},
      {"PASTA", Literal(AConf.PASTA)},
      {"OPCAOFILTRODATA", Numero(AConf.OPCAOFILTRODATA)},
      {"DATAINICIAL", NuloSeVazia(AConf.DATAINICIAL)},
      {"DATAFINAL", NuloSeVazia(AConf.DATAFINAL)},
      {"QTDEDIASLISTARATIVSVENCIMENTO", Numero(AConf.QTDEDIASLISTARATIVSVENCIMENTO)},
      {"CODIGOEMPRESA", NuloSeZero(AConf.EMPRESAID)},
      {"CODIGOESTAB", NuloSeZero(AConf.ESTABID)},
      {"DEPARTAMENTOID", NuloSeZero(AConf.DEPARTAMENTOID)},
      {"PROCEDIMENTOID", NuloSeZero(AConf.PROCEDIMENTOID)},
      {"SITUACAOPENDENTE", SimNao(AConf.SITUACAOPENDENTE)},
      {"SITUACAOEMATRASO", SimNao(AConf.SITUACAOEMATRASO)},
      {"SITUACAOCONCLUIDANOPRAZO", SimNao(AConf.SITUACAOCONCLUIDANOPRAZO)},
      {"SITUACAOCONCLUIDAEMATRASO", SimNao(AConf.SITUACAOCONCLUIDAEMATRASO)},
      {"SOMENTEATVIDADESREABERTAS", SimNao(AConf.SOMENTEATVIDADESREABERTAS)},
      {"COLUNAAGRUPAMENTOLIST", Lista(AConf.COLUNAAGRUPAMENTOLIST)},
      {"COLUNAVISIVELLIST", Lista(AConf.COLUNAVISIVELLIST)},
      {"FILTRARVENCIMENTOINTERNO", SimNao(AConf.FILTRARVENCIMENTOINTERNO)},
      {"CODIGOOCORRENCIA", Literal(AConf.CODIGOOCORRENCIA)},
      {"STATUSATENDNOVO", SimNao(AConf.STATUSATENDNOVO)},
      {"STATUSATENDEMANALISE", SimNao(AConf.STATUSATENDEMANALISE)},
      {"STATUSATENDCONCLUIDO", SimNao(AConf.STATUSATENDCONCLUIDO)},
      {"STATUSATENDCANCELADO", SimNao(AConf.STATUSATENDCANCELADO)},
      {"STATUSATENDRESPONDIDO", SimNao(AConf.STATUSATENDRESPONDIDO)},
      {"STATUSATENDPRESCRITO", SimNao(AConf.STATUSATENDPRESCRITO)},
  };
  QStringList atribuicoes;
  // Gives pieces such as DATAINICIAL=null; in a set clause this clears the column, which is how a
  // filter that was removed is erased from the row.
  for (const auto& [coluna, valor] : valores) atribuicoes << QString::fromLatin1(coluna) + u'=' + valor;
  // ID and FUNCIONARIOID (the owner) never change.
  ABatch.Add(QStringLiteral("update KIVOAGENDACONFIGURACAO set  ") + atribuicoes.join(QStringLiteral(" , ")) +
             QStringLiteral("  where id=") + Numero(AConf.ID));
}

// Queues one insert per list entry and none for an empty list. Repeated entries are not filtered
// out, and the owner is not filled in for an empty access list: Create and Edit do that
// beforehand. AConf.ID must be set already.
void TnKivAgendaConfiguracaoDAO::CriarAssociacoes(TAutoExecBlockCommand& ABatch, const TnKivAgendaConfiguracao& AConf) {
  const QString id = Numero(AConf.ID);
  for (const qint64 atividade : AConf.Atividades)
    ABatch.Add(QStringLiteral("insert into KIVOAGENDACONFATIVIDADES (  AGENDACONFIGURACAOID , ATIVIDADEID ) values ( ") +
               id + QStringLiteral(" , ") + Numero(atividade) + QStringLiteral(" ) "));
  for (const qint64 fluxo : AConf.Fluxos)
    ABatch.Add(QStringLiteral("insert into KIVOAGENDACONFFLUXOS (  AGENDACONFIGURACAOID , FLUXOID ) values ( ") + id +
               QStringLiteral(" , ") + Numero(fluxo) + QStringLiteral(" ) "));
  // This is SQL text and not a number: it is pasted into each insert, so the database draws the
  // row's ID when the statement runs. The activity and flow tables above have no ID column and
  // need no sequence.
  const QString seqFunc = TnKivUtilitarios::ComandoProximaSeqConformeBanco(QStringLiteral("GLAGENDACONFIGURACAOFUNC"), false);
  for (const int usuario : AConf.Funcionarios)
    ABatch.Add(QStringLiteral("insert into KIVOAGENDACONFIGFUNC (  ID , AGENDACONFIGURACAOID , FUNCIONARIOID ) values ( ") +
               seqFunc + QStringLiteral(" , ") + id + QStringLiteral(" , ") + Numero(usuario) + QStringLiteral(" )"));
  const QString seqAcesso =
      TnKivUtilitarios::ComandoProximaSeqConformeBanco(QStringLiteral("GLAGENDACONFIGFUNCACESSO"), false);
  // These rows decide who sees the configuration, as GetConfiguracoesResumo joins on them. The
  // Funcionarios rows above belong to the filter itself and grant no access.
  for (const int usuario : AConf.FuncionariosAcesso)
    ABatch.Add(
        QStringLiteral("insert into KIVOAGENDACONFIGFUNCACESSO ( ID , AGENDACONFIGURACAOID , FUNCIONARIOID ) values ( ") +
        seqAcesso + QStringLiteral(" , ") + id + QStringLiteral(" , ") + Numero(usuario) + QStringLiteral(" )"));
}

// Deletes by configuration ID alone and does not look at the lists in AConf, so Edit can call it
// with the new lists already in place. The main row stays, so the cascade of the tables does not
// help here.
void TnKivAgendaConfiguracaoDAO::DeletarAssociacoes(TAutoExecBlockCommand& ABatch, const TnKivAgendaConfiguracao& AConf) {
  for (const char* tabela :
       {"KIVOAGENDACONFATIVIDADES", "KIVOAGENDACONFFLUXOS", "KIVOAGENDACONFIGFUNC", "KIVOAGENDACONFIGFUNCACESSO"})
    ABatch.Add(QStringLiteral("delete from ") + QString::fromLatin1(tabela) +
               QStringLiteral(" where agendaconfiguracaoid=") + Numero(AConf.ID));
}

// Removes the configuration for all users who see it, whoever is logged in. To take it away from
// the logged user only, use DeletarLigacaoComUserLogado.
void TnKivAgendaConfiguracaoDAO::Deletar(qint64 AId) {
  NkivEscritores::ConfiguracaoAgenda.EmTransacao(
      [&] { Nutildb::ExecutarSQLDireto(QStringLiteral("delete from kivoagendaconfiguracao where id=") + Numero(AId)); });
}

// With users 5 and 8 linked, 5 leaving deletes one row, resta reads 1 and the configuration stays;
// when 8 leaves too, no row is found and the configuration is deleted. Both steps share a
// transaction, so a failure in the second brings the access row back.
void TnKivAgendaConfiguracaoDAO::DeletarLigacaoComUserLogado(qint64 AId) {
  NkivEscritores::ConfiguracaoAgenda.EmTransacao([&] {
    Nutildb::ExecutarSQLDireto(QStringLiteral("delete from KIVOAGENDACONFIGFUNCACESSO where AGENDACONFIGURACAOID=") +
                               Numero(AId) + QStringLiteral(" and funcionarioid=") + Numero(UsuarioLogado()));
    // Selecting the constant 1 is an existence test: with no row left, the value falls back to 0.
    // It must follow the delete above, or the user's own row would still count.
    const QVariant resta = Nutildb::PegarValorCampo(QStringLiteral("KIVOAGENDACONFIGFUNCACESSO"), QStringLiteral("1"),
                                                    QStringLiteral(" AGENDACONFIGURACAOID=") + Numero(AId));
    // The last one out takes the configuration, and with it its activity, flow and user rows.
    if (Nutil::VarToIntDef(resta, 0) == 0)
      Nutildb::ExecutarSQLDireto(QStringLiteral("delete from kivoagendaconfiguracao where id=") + Numero(AId));
  });
}

// The folder is just a text on the configuration row, so the new name shows for everyone who
// shares a renamed configuration, and choosing a name already in use merges the two folders. The
// names are bound as parameters, so quotes in them need no escaping.
void TnKivAgendaConfiguracaoDAO::EditarPasta(const QString& ANomeAntigo, const QString& ANomeNovo) {
  NkivEscritores::ConfiguracaoAgenda.EmTransacao([&] {
    Nutildb::ExecutarSQLDireto(
        QStringLiteral("update kivoagendaconfiguracao set pasta=:pNovo where coalesce(pasta, '')=:pAntigo and id in "
                       "(select aa.AGENDACONFIGURACAOID from KIVOAGENDACONFIGFUNCACESSO aa where aa.FUNCIONARIOID=") +
            Numero(UsuarioLogado()) + u')',
        {{QStringLiteral("pNovo"), ANomeNovo}, {QStringLiteral("pAntigo"), ANomeAntigo}});
  });
}

// The link lists of the result stay unfilled. Do not pass it to Save in that state: Edit would
// delete the stored links and write only what the lists hold.
std::unique_ptr<TnKivAgendaConfiguracao> TnKivAgendaConfiguracaoDAO::GetConfiguracao(qint64 AId) const {
  auto ds = Nutildb::ExecutarSQL(
      QStringLiteral("select ac.ID , ac.DESCRICAO , ac.PASTA , ac.OPCAOFILTRODATA , ac.DATAINICIAL , ac.DATAFINAL , "
                     "ac.QTDEDIASLISTARATIVSVENCIMENTO , ac.CODIGOEMPRESA , ac.DEPARTAMENTOID , ac.PROCEDIMENTOID , "
                     "ac.CODIGOESTAB , ac.SITUACAOPENDENTE , ac.SITUACAOEMATRASO , ac.SITUACAOCONCLUIDANOPRAZO , "
                     "ac.SITUACAOCONCLUIDAEMATRASO , ac.SOMENTEATVIDADESREABERTAS , ac.COLUNAAGRUPAMENTOLIST , "
                     "ac.COLUNAVISIVELLIST , ac.FILTRARVENCIMENTOINTERNO , ac.FUNCIONARIOID , ac.CODIGOOCORRENCIA , "
                     "ac.STATUSATENDNOVO , ac.STATUSATENDEMANALISE , ac.STATUSATENDCONCLUIDO , "
                     "ac.STATUSATENDCANCELADO , ac.STATUSATENDRESPONDIDO , ac.STATUSATENDPRESCRITO  "
                     "from KIVOAGENDACONFIGURACAO  ac  where id=") +
      Numero(AId));
  if (ds->IsEmpty()) return nullptr;
  ds->First();
  // Undoes NuloSeZero: a DEPARTAMENTOID of 0 is stored as null and comes back as 0, again meaning
  // no filter.
  const auto inteiro = [&](const char* ACampo) -> qint64 {
    const TnField& f = ds->FieldByName(QString::fromLatin1(ACampo));
    return f.IsNull() ? 0 : f.AsLargeInt();
  };
  const auto sim = [&](const char* ACampo) { return inteiro(ACampo) == 1; };
  const auto texto = [&](const char* ACampo) { return ds->FieldByName(QString::fromLatin1(ACampo)).AsString(); };
  const auto data = [&](const char* ACampo) {
    const TnField& f = ds->FieldByName(QString::fromLatin1(ACampo));
    return f.IsNull() ? QDate() : f.AsDate();
  };
  // Splitting an empty text would otherwise give a list with one empty name instead of an empty
  // list.
  const auto lista = [&](const char* ACampo) { return texto(ACampo).split(u';', Qt::SkipEmptyParts); };

  auto r = std::make_unique<TnKivAgendaConfiguracao>();
  r->ID = inteiro("ID");
  r->DESCRICAO = texto("DESCRICAO");
  r->PASTA = texto("PASTA");
  r->OPCAOFILTRODATA = static_cast<int>(inteiro("OPCAOFILTRODATA"));
  r->DATAINICIAL = data("DATAINICIAL");
  r->DATAFINAL = data("DATAFINAL");
  r->QTDEDIASLISTARATIVSVENCIMENTO = static_cast<int>(inteiro("QTDEDIASLISTARATIVSVENCIMENTO"));
  r->EMPRESAID = static_cast<int>(inteiro("CODIGOEMPRESA"));
  r->ESTABID = static_cast<int>(inteiro("CODIGOESTAB"));
  r->DEPARTAMENTOID = inteiro("DEPARTAMENTOID");
  r->PROCEDIMENTOID = inteiro("PROCEDIMENTOID");
  r->SITUACAOPENDENTE = sim("SITUACAOPENDENTE");
  r->SITUACAOEMATRASO = sim("SITUACAOEMATRASO");
  r->SITUACAOCONCLUIDANOPRAZO = sim("SITUACAOCONCLUIDANOPRAZO");
  r->SITUACAOCONCLUIDAEMATRASO = sim("SITUACAOCONCLUIDAEMATRASO");
  r->SOMENTEATVIDADESREABERTAS = sim("SOMENTEATVIDADESREABERTAS");
  r->COLUNAAGRUPAMENTOLIST = lista("COLUNAAGRUPAMENTOLIST");
  r->COLUNAVISIVELLIST = lista("COLUNAVISIVELLIST");
  r->FILTRARVENCIMENTOINTERNO = sim("FILTRARVENCIMENTOINTERNO");
  r->FUNCIONARIOID = static_cast<int>(inteiro("FUNCIONARIOID"));
  r->CODIGOOCORRENCIA = texto("CODIGOOCORRENCIA");
  r->STATUSATENDNOVO = sim("STATUSATENDNOVO");
  r->STATUSATENDEMANALISE = sim("STATUSATENDEMANALISE");
  r->STATUSATENDCONCLUIDO = sim("STATUSATENDCONCLUIDO");
  r->STATUSATENDCANCELADO = sim("STATUSATENDCANCELADO");
  r->STATUSATENDRESPONDIDO = sim("STATUSATENDRESPONDIDO");
  r->STATUSATENDPRESCRITO = sim("STATUSATENDPRESCRITO");
  return r;
}

// Fetches the four lists with one query whose rows carry a tag in tipo, then sends each code to
// the list of its tag. Entries already in AConf are kept, even those with no row in the database.
TnKivAgendaConfiguracao& TnKivAgendaConfiguracaoDAO::PreencherDadosVinculados(TnKivAgendaConfiguracao& AConf) const {
  // The casts give the codes of the four branches one common type for the union. The tag keeps
  // equal codes apart: user 5 as both funcionario and acesso gives two rows.
  auto ds = Nutildb::ExecutarSQL(
      QStringLiteral(
          "select tipo, codigo from (select 'funcionario' tipo ,AGENDACONFIGURACAOID , CAST(FUNCIONARIOID AS BIGINT) codigo from "
          "KIVOAGENDACONFIGFUNC where AGENDACONFIGURACAOID=:pId union select 'atividade' tipo ,AGENDACONFIGURACAOID , "
          "CAST(ATIVIDADEID AS BIGINT) codigo from KIVOAGENDACONFATIVIDADES where AGENDACONFIGURACAOID=:pId union select 'fluxo' tipo "
          ",AGENDACONFIGURACAOID , CAST(FLUXOID AS BIGINT) codigo from KIVOAGENDACONFFLUXOS where AGENDACONFIGURACAOID=:pId union "
          "select 'acesso' tipo ,AGENDACONFIGURACAOID , CAST(FUNCIONARIOID AS BIGINT) codigo from KIVOAGENDACONFIGFUNCACESSO where "
          "AGENDACONFIGURACAOID=:pId ) vinculos order by tipo, codigo"),
      {{QStringLiteral("pId"), AConf.ID}});
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const QString tipo = ds->Fields(0).AsString();
    const qint64 codigo = ds->Fields(1).AsLargeInt();
    if (tipo == QStringLiteral("funcionario")) AConf.Funcionarios << static_cast<int>(codigo);
    else if (tipo == QStringLiteral("atividade")) AConf.Atividades << codigo;
    else if (tipo == QStringLiteral("fluxo")) AConf.Fluxos << codigo;
    else if (tipo == QStringLiteral("acesso")) AConf.FuncionariosAcesso << static_cast<int>(codigo);
  }
  // The query result is sorted already, but the lists may have held entries before: Fluxos {8}
  // plus rows 3 and 8 gives {8, 3, 8} and ends as {3, 8}.
  AConf.Funcionarios = SemRepeticao(AConf.Funcionarios);
  AConf.Atividades = SemRepeticao(AConf.Atividades);
  AConf.Fluxos = SemRepeticao(AConf.Fluxos);
  AConf.FuncionariosAcesso = SemRepeticao(AConf.FuncionariosAcesso);
  return AConf;
}

// The form to load before editing, as it holds both the row and the links that Edit rewrites. With
// no row the second query is skipped and null is returned.
std::unique_ptr<TnKivAgendaConfiguracao> TnKivAgendaConfiguracaoDAO::GetConfiguracaoCompleta(qint64 AId) const {
  auto r = GetConfiguracao(AId);
  if (r) PreencherDadosVinculados(*r);
  return r;
}

// The inner join drops configurations without an access row for this user, even his own. The
// objects carry an ID but only four fields, so saving one would overwrite the remaining columns;
// load it with GetConfiguracaoCompleta first.
TnKivAgendaConfiguracaoList TnKivAgendaConfiguracaoDAO::GetConfiguracoesResumo(int ACodigoUsuario) const {
  TnKivAgendaConfiguracaoList r;
  auto ds = Nutildb::ExecutarSQL(
      QStringLiteral("select ac.ID , ac.DESCRICAO , ac.PASTA , ac.FUNCIONARIOID  from KIVOAGENDACONFIGURACAO  ac  "
                     "join KIVOAGENDACONFIGFUNCACESSO aa on aa.AGENDACONFIGURACAOID=ac.id and aa.FUNCIONARIOID=") +
      Numero(ACodigoUsuario) + QStringLiteral("  order by ac.pasta, ac.descricao, ac.id"));
  for (ds->First(); !ds->Eof(); ds->Next()) {
    auto c = std::make_unique<TnKivAgendaConfiguracao>();
    c->ID = ds->FieldByName(QStringLiteral("ID")).AsLargeInt();
    c->DESCRICAO = ds->FieldByName(QStringLiteral("DESCRICAO")).AsString();
    c->PASTA = ds->FieldByName(QStringLiteral("PASTA")).AsString();
    const TnField& dono = ds->FieldByName(QStringLiteral("FUNCIONARIOID"));
    c->FUNCIONARIOID = dono.IsNull() ? 0 : dono.AsInteger();
    r.push_back(std::move(c));
  }
  return r;
}

// Within a folder the order of the query is kept, since entries are appended as they come. The
// folders themselves follow the comparison of QString in the map, which can differ from the
// database's sort order.
std::map<QString, TnKivAgendaConfiguracaoList> TnKivAgendaConfiguracaoDAO::GetArvoreConfiguracoesResumo(
    int ACodigoUsuario) const {
  std::map<QString, TnKivAgendaConfiguracaoList> r;
  // The returned list lives until the loop ends, so its objects can be moved into the map one by
  // one without copying.
  for (auto& c : GetConfiguracoesResumo(ACodigoUsuario)) {
    const QString pasta = c->PASTA;
    r[pasta].push_back(std::move(c));
  }
  return r;
}

TnKivAgendaConfiguracaoDAO& AgendaConfiguracaoDAO() { return Nutil::CriarUtilitarios<TnKivAgendaConfiguracaoDAO>(); }
