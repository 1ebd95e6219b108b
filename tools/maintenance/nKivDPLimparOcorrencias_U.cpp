#include "tools/maintenance/nKivDPLimparOcorrencias_U.h"

#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/Nutiltabelas_U.h"
#include "app/nProgresso_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nComandoPreparado_U.h"
#include "db/nDialeto_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivArquivosDAO_U.h"
#include "model/nKivFluxosDAO_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QSet>
#include <algorithm>
#include <charconv>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

namespace {

const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDPLimparOcorrencias>(QStringLiteral("TnKivDPLimparOcorrencias")),
     Nutilform::DefinirClasse<TnKivDPTemplate>(QStringLiteral("TnKivDPTemplate"))});

using Nutiltexto::Latin1;

constexpr qint64 kMaiorCodigo = 99999999999999LL;  // ids of 14 digits

// The session's tables of the occurrences a clearing counted, and of those it locked when not all of them.
const QString kTabelaContadas = QStringLiteral("KIVTMPLIMPEZACONTADAS");
const QString kTabelaTravadas = QStringLiteral("KIVTMPLIMPEZA");
// The table of ids, new and empty: made again rather than emptied, whose dead rows and index pages PostgreSQL would
// go through again when it is filled.
// On SQLite the id is the row's own key (an INTEGER PRIMARY KEY): no index beside the rows to fill and to look up.
// On PostgreSQL the key comes once the table is filled (Chavear): built from the sorted ids, it costs half of a key
// kept up row by row.
void PrepararTabela(TnDMConexao& ACon, const QString& ATabela) {
  ACon.ExecuteDirect(Latin1("DROP TABLE IF EXISTS ") + ATabela);
  ACon.ExecuteDirect(Latin1("CREATE TEMPORARY TABLE ") + ATabela +
                     (Ndmconexao_u::PegarTipoCon() == 1 ? Latin1(" (ID BIGINT NOT NULL)")
                                                        : Latin1(" (ID INTEGER PRIMARY KEY)")));
}

// The filled table's key (on PostgreSQL), then what the planner must know of it.
void Chavear(TnDMConexao& ACon, const QString& ATabela) {
  if (Ndmconexao_u::PegarTipoCon() == 1)
    ACon.ExecuteDirect(Latin1("ALTER TABLE ") + ATabela + Latin1(" ADD PRIMARY KEY (ID)"));
  for (const QString& c : ACon.Dialeto().ComandosAtualizarEstatisticas({{ATabela}})) ACon.ExecuteDirect(c);
}

}  // namespace

TnKivDPLimparOcorrencias::TnKivDPLimparOcorrencias() {
  SetCaption(QStringLiteral("Agenda Tributária"));
  using T = TnTipoParametro;
  AddParam({.Nome = Latin1("pDataInicial"),
            .Caption = QStringLiteral("Data Inicial"),
            .Dicionario = Latin1("DICDATA"),
            .Obrigatorio = true});
  AddParam({.Nome = Latin1("pDataFinal"),
            .Caption = QStringLiteral("Data Final"),
            .Dicionario = Latin1("DICDATA"),
            .Obrigatorio = true});
  AddParam({.Nome = Latin1("pCodigoEmpresaMulti"),
            .Tipo = T::LinkMulti,
            .Dicionario = Latin1("CODIGOEMPRESA"),
            .Obrigatorio = true});
  AddParam({.Nome = Latin1("pCodigoEstabMulti"),
            .Tipo = T::LinkMulti,
            .Dicionario = Latin1("CODIGOESTAB"),
            .Obrigatorio = true});
  AddParam({.Nome = Latin1("pCodigoConfiguracaoMulti"),
            .Caption = QStringLiteral("Configurações de empresas"),
            .Tipo = T::LinkMulti,
            .Dicionario = Latin1("CODKCONFIGURACAO"),
            .LookUp = Latin1("TnKivDCKIVOCONFIGURACAO")});
  AddParam({.Nome = Latin1("pCodigoFluxoMulti"),
            .Caption = QStringLiteral("Fluxos"),
            .Tipo = T::LinkMulti,
            .Dicionario = Latin1("CODKFLUXO"),
            .LookUp = Latin1("TnKivDCKIVOFLUXOS")});
  AddParam({.Nome = Latin1("pCodigoAtividadeMulti"),
            .Caption = QStringLiteral("Atividade"),
            .Tipo = T::LinkMulti,
            .Dicionario = Latin1("CODKATIVIDADE"),
            .LookUp = Latin1("TnKivDCKIVOATIVIDADES")});
  AddParam({.Nome = Latin1("pCodigoOcorrenciaInicial"),
            .Caption = QStringLiteral("Ocorrência Inicial"),
            .Tipo = T::Inteiro,
            .Dicionario = Latin1("CODKATIVIDADEOCORRENCIA"),
            .Minimo = 1,
            .Maximo = kMaiorCodigo});
  AddParam({.Nome = Latin1("pCodigoOcorrenciaFinal"),
            .Caption = QStringLiteral("Ocorrência Final"),
            .Tipo = T::Inteiro,
            .Dicionario = Latin1("CODKATIVIDADEOCORRENCIA"),
            .Minimo = 1,
            .Maximo = kMaiorCodigo});
  AddParam({.Nome = Latin1("pSomenteSemMovimento"),
            .Caption = QStringLiteral("Somente Sem Movimento"),
            .Dicionario = Latin1("DICSIMNAO"),
            .Padrao = QStringLiteral("1"),
            .Obrigatorio = true});
}

void TnKivDPLimparOcorrencias::DataModuleCreate() {
  TnDMPowerParam::DataModuleCreate();
  SetMsgExibir(true);
}

std::unique_ptr<InProgresso> TnKivDPLimparOcorrencias::CriarProgresso() const { return CriarProgressoForm(); }

void TnKivDPLimparOcorrencias::DepoisConfigurar() {
  TnDMPowerParam::DepoisConfigurar();
  Param(Latin1("pCodigoConfiguracaoMulti")).OnDepoisCriarFiltro = [this](TnParam&, QString& AFiltro) {
    FiltrarConfiguracoes(AFiltro);
  };
  Param(Latin1("pCodigoAtividadeMulti")).OnDepoisCriarFiltro = [this](TnParam&, QString& AFiltro) {
    FiltrarAtividades(AFiltro);
  };
}

void TnKivDPLimparOcorrencias::FiltrarConfiguracoes(QString& AFiltro) const {
  const QString empresas = Param(Latin1("pCodigoEmpresaMulti")).GetAsString();
  if (!empresas.trimmed().isEmpty())
    AFiltro = Nutil::Add(AFiltro, Nutilinclusao::FilterInterval(Latin1("CODIGOEMPRESA"), empresas), Latin1(" and "));
  const QString estabs = Param(Latin1("pCodigoEstabMulti")).GetAsString();
  if (!estabs.trimmed().isEmpty())
    AFiltro = Nutil::Add(AFiltro, Nutilinclusao::FilterInterval(Latin1("CODIGOESTAB"), estabs), Latin1(" and "));
}

void TnKivDPLimparOcorrencias::FiltrarAtividades(QString& AFiltro) const {
  const QString fluxos = Param(Latin1("pCodigoFluxoMulti")).GetAsString();
  if (fluxos.trimmed().isEmpty()) return;
  const QList<qint64> atividades = FluxosDAO().GetAtividadesDosFluxos(fluxos);
  // flows without activities offer none, rather than every activity
  AFiltro = atividades.isEmpty() ? Latin1("(1=0)")
                                 : Nutilinclusao::FilterInterval(
                                       Latin1("ID"), TnKivUtilitarios::Join(Latin1(";"), atividades, Latin1("%d")));
}

void TnKivDPLimparOcorrencias::ValidarDado() {
  TnDMPowerParam::ValidarDado();
  const TnParam& inicial = Param(Latin1("pCodigoOcorrenciaInicial"));
  const TnParam& final = Param(Latin1("pCodigoOcorrenciaFinal"));
  if (!inicial.IsNull() && !final.IsNull() && final.GetAsLargeInt() < inicial.GetAsLargeInt())
    throw EnParam(inicial.Nome(),
                  QStringLiteral("Código de ocorrência inicial deve ser inferior ao código de ocorrência final"));
}

QString TnKivDPLimparOcorrencias::CondicaoOcorrencia() const {
  // never an occurrence of a help-desk ticket
  QStringList partes{Latin1("OC.IDCHAMADO is null")};
  const TnParam& dataInicial = Param(Latin1("pDataInicial"));
  const TnParam& dataFinal = Param(Latin1("pDataFinal"));
  if (!dataInicial.IsNull())
    partes << Latin1("OC.DATAVENCIMENTOLEGAL >= ") + Nutil::ValorParaSQL(dataInicial.GetAsDate(), TnFieldType::ftDate);
  if (!dataFinal.IsNull())
    partes << Latin1("OC.DATAVENCIMENTOLEGAL <= ") + Nutil::ValorParaSQL(dataFinal.GetAsDate(), TnFieldType::ftDate);
  const TnParam& inicial = Param(Latin1("pCodigoOcorrenciaInicial"));
  const TnParam& final = Param(Latin1("pCodigoOcorrenciaFinal"));
  if (!inicial.IsNull())
    partes << Latin1("OC.ID >= ") + Nutil::ValorParaSQL(inicial.GetAsLargeInt(), TnFieldType::ftLargeint);
  if (!final.IsNull())
    partes << Latin1("OC.ID <= ") + Nutil::ValorParaSQL(final.GetAsLargeInt(), TnFieldType::ftLargeint);
  if (Param(Latin1("pSomenteSemMovimento")).GetAsInteger() == 1) partes << Latin1("OC.EDITADA=0");
  return partes.join(Latin1(" AND "));
}

QString TnKivDPLimparOcorrencias::CondicaoCatalogo() const {
  QStringList partes;
  const auto intervalo = [&](const char* AParam, const char* AColuna) {
    const QString texto = Param(Latin1(AParam)).GetAsString();
    if (!texto.trimmed().isEmpty()) partes << Nutilinclusao::FilterInterval(Latin1(AColuna), texto);
  };
  intervalo("pCodigoEmpresaMulti", "C.CODIGOEMPRESA");
  intervalo("pCodigoEstabMulti", "C.CODIGOESTAB");
  intervalo("pCodigoConfiguracaoMulti", "C.ID");
  // flows and activities are chosen as templates: their company copies carry them as owner
  intervalo("pCodigoFluxoMulti", "F.OWNERID");
  intervalo("pCodigoAtividadeMulti", "A.OWNERID");
  partes.removeIf([](const QString& p) { return p.trimmed().isEmpty(); });
  return partes.join(Latin1(" AND "));
}

QList<qint64> TnKivDPLimparOcorrencias::SelecionarOcorrencias(InProgresso* AProgresso) const {
  // The activities first, once (an activity reached through two flows or configurations is one activity), then
  // their occurrences: each occurrence comes once, and the work grows with what is selected.
  const QString catalogo = CondicaoCatalogo();
  const QString sql = Latin1("select OC.ID from KIVOATIVIDADEOCORRENCIAS OC where ") + CondicaoOcorrencia() +
                      Latin1(
                          " AND OC.ATIVIDADEID in (select FA.ATIVIDADEID from KIVOFLUXOATIVIDADES FA "
                          "join KIVOATIVIDADES A on A.ID = FA.ATIVIDADEID "
                          "join KIVOFLUXOS F on F.ID = FA.FLUXOID "
                          "join KIVOPROCEDIMENTOFLUXOS PF on PF.FLUXOID = F.ID "
                          "join KIVOCONFIGURACAO C on C.PROCEDIMENTOID = PF.PROCEDIMENTOID") +
                      (catalogo.isEmpty() ? QString() : Latin1(" where ") + catalogo) + Latin1(") order by OC.ID");
  QList<qint64> r;
  if (Ndmconexao_u::PegarTipoCon() == 1) {
    // a server's ids as one text: a row per id costs its driver a result of its own each
    TnComandoPreparado q(Latin1("select string_agg(CAST(ID AS TEXT), ',' order by ID) from (") + sql + Latin1(") S"));
    if (q.Proxima() && !q.Nulo(0)) {
      const QByteArray texto = q.Texto(0).toLatin1();
      r.reserve(texto.count(',') + 1);
      for (const char *p = texto.constData(), *fim = p + texto.size(); p < fim; ++p) {
        qint64 id = 0;
        p = std::from_chars(p, fim, id).ptr;
        r << id;
      }
    }
  } else {
    TnComandoPreparado q(sql);
    while (q.Proxima()) {
      r << q.Inteiro(0);
      if (AProgresso && r.size() % 8192 == 0 && AProgresso->Cancelado()) throw EAbort();
    }
  }
  if (AProgresso && AProgresso->Cancelado()) throw EAbort();
  return r;
}

void TnKivDPLimparOcorrencias::Executar() {
  TnDMPowerParam::Executar();
  try {
    QList<qint64> ids;
    {
      const std::unique_ptr<InProgresso> progresso = CriarProgresso();
      if (progresso) progresso->Texto(QStringLiteral("Selecionando ocorrências..."));
      ids = SelecionarOcorrencias(progresso.get());
    }
    if (ids.isEmpty()) {
      Msg(TnTipoMensagem::tmAlerta, QStringLiteral("Não constam ocorrências para os filtros informados"));
      return;
    }
    const QString aviso =
        QStringLiteral("Atenção! Ao executar essa rotina, serão excluídas %1 ocorrências de acordo com os parâmetros "
                       "informados, independente das permissões de atividades do funcionário que esteja executando "
                       "essa rotina. \r\nApós a exclusão, somente será possivel restaurar os registros mediante a "
                       "backup do banco de dados.\r\nDeseja continuar ?")
            .arg(ids.size());
    const QStringList botoes{QStringLiteral("Sim"), QStringLiteral("Não")};
    if (Ndialogs::nMessageDlg(aviso, TnMsgDlgType::mtWarning, botoes, 1) != 0) return;

    TnResultado r;
    {
      const std::unique_ptr<InProgresso> progresso = CriarProgresso();
      r = Excluir(ids, progresso.get());
    }
    Msg(TnTipoMensagem::tmSucesso,
        QString::number(r.Removidas) + QStringLiteral(" ocorrência(s) removida(s) com sucesso"));
    if (!r.Alteradas.isEmpty()) {
      constexpr int kNomeadas = 100;
      QString lista = TnKivUtilitarios::Join(Latin1(", "), r.Alteradas.mid(0, kNomeadas), Latin1("%d"));
      if (r.Alteradas.size() > kNomeadas) lista += QStringLiteral(" e mais %1").arg(r.Alteradas.size() - kNomeadas);
      Msg(TnTipoMensagem::tmAlerta,
          QStringLiteral("Atenção: %1 ocorrência(s) foram movimentadas ou alteradas por outro usuário depois da "
                         "contagem e não foram excluídas: %2.")
              .arg(r.Alteradas.size())
              .arg(lista));
    }
  } catch (const EAbort&) {
    Msg(TnTipoMensagem::tmAlerta, MsgCancelada);
  }
}

namespace {

// Ids in ascending order, each once, and a chunk of them.
using TnIds = std::span<const qint64>;

// AIds in parts of ATamanho ids (the last one shorter): TnKivUtilitarios::DividirEmLotes without copying the ids.
std::vector<TnIds> Partes(TnIds AIds, qsizetype ATamanho) {
  std::vector<TnIds> r;
  for (size_t i = 0; i < AIds.size(); i += size_t(ATamanho))
    r.push_back(AIds.subspan(i, std::min(AIds.size() - i, size_t(ATamanho))));
  return r;
}

// A chunk of ids for one statement, as one bound text: nothing parsed per id on the client side, and no statement
// text that grows with the chunk.
struct TnIdsLigados {
  bool EmFaixas = false;  // runs of ids, read by SelectFaixasIds; otherwise single ids, read by SelectIds
  QString Texto;
};
// A flat JSON array of ids ("[1,2]"): PostgreSQL reads the array's elements as text several times quicker than rows
// of one-column arrays.
QString SelectIds() {
  return Ndmconexao_u::PegarTipoCon() == 1
             ? QStringLiteral("select CAST(value AS BIGINT) C0 from json_array_elements_text(CAST(? AS json))")
             : QStringLiteral("select value C0 from json_each(?)");
}
// On PostgreSQL, runs of consecutive ids as [first,last] pairs ("[[1,200],[401,600]]"), each run made rows by
// generate_series: occurrences are generated a company at a time, so those of the companies a clearing chose come
// mostly in runs, and a run costs the server what one id of the flat array does. A chunk whose runs hold two ids
// or fewer on average goes as the flat array, which is then the shorter text.
QString SelectFaixasIds() {
  return QStringLiteral(
      "select generate_series(CAST(value->>0 AS BIGINT), CAST(value->>1 AS BIGINT)) C0 "
      "from json_array_elements(CAST(? AS json))");
}
TnIdsLigados IdsLigados(TnIds AIds, bool AServidor) {
  size_t faixas = 0;
  for (size_t i = 0; i < AIds.size(); ++i)
    if (i == 0 || AIds[i] != AIds[i - 1] + 1) ++faixas;
  const bool emFaixas = AServidor && 2 * faixas <= AIds.size();
  // the digits written straight into one buffer: a text per id would cost more than the statement
  QByteArray texto(qsizetype(emFaixas ? faixas * 44 : AIds.size() * 21) + 2, Qt::Uninitialized);
  char* p = texto.data();
  const auto numero = [&p](qint64 AId) { p = std::to_chars(p, p + 20, AId).ptr; };
  *p++ = '[';
  for (size_t i = 0; i < AIds.size();) {
    if (i > 0) *p++ = ',';
    if (!emFaixas) {
      numero(AIds[i++]);
      continue;
    }
    size_t j = i;
    while (j + 1 < AIds.size() && AIds[j + 1] == AIds[j] + 1) ++j;
    *p++ = '[';
    numero(AIds[i]);
    *p++ = ',';
    numero(AIds[j]);
    *p++ = ']';
    i = j + 1;
  }
  *p++ = ']';
  texto.truncate(p - texto.constData());
  return {emFaixas, QString::fromLatin1(texto)};
}

void VerificarCancelamento(InProgresso& AProgresso) {
  if (AProgresso.Cancelado()) throw EAbort();
}

// What hangs on an occurrence, then the occurrence itself: (table, column naming the occurrence).
constexpr std::pair<const char*, const char*> kTabelas[] = {{"KIVOOCORRENCIAHISTORICOS", "ATIVIDADEOCORRENCIAID"},
                                                            {"KIVOOCORRENCIACHECKLIST", "OCORRENCIAID"},
                                                            {"KIVOOCORRENCIARESP", "OCORRENCIAID"},
                                                            {"KIVOOCORRENCIAPESQUISA", "CODKATIVIDADEOCORRENCIA"},
                                                            {"KIVOOCORRENCIAARQ", "OCORRENCIAID"},
                                                            {"KIVOATIVIDADEOCORRENCIAS", "ID"}};

}  // namespace

TnKivDPLimparOcorrencias::TnResultado TnKivDPLimparOcorrencias::Excluir(const QList<qint64>& AIds,
                                                                       InProgresso* AProgresso) const {
  TnProgressoNulo semJanela;
  InProgresso& progresso = AProgresso ? *AProgresso : semJanela;
  const int tamanho = std::max(1, TamanhoLote);
  // the count's list is in ascending order, each id once, already: sorted only when it is not
  QList<qint64> ordenadas = AIds;
  if (std::adjacent_find(ordenadas.cbegin(), ordenadas.cend(), std::greater_equal<>()) != ordenadas.cend()) {
    std::sort(ordenadas.begin(), ordenadas.end());
    ordenadas.erase(std::unique(ordenadas.begin(), ordenadas.end()), ordenadas.end());
  }
  const TnIds todas(ordenadas.constData(), size_t(ordenadas.size()));
  const std::vector<TnIds> lotes = Partes(todas, tamanho);
  // the deletions go by ranges of several chunks of the list: each of their statements is one join
  const std::vector<TnIds> faixas = Partes(todas, qsizetype(tamanho) * LotesPorFaixa);
  const QString condicao = CondicaoOcorrencia();
  TnDMConexao& con = nDMConexao();
  const QString clausulaTravar = con.Dialeto().ClausulaTravarRegistros();
  const bool servidor = Ndmconexao_u::PegarTipoCon() == 1;

  TnResultado r;
  // Run again whole when the database undoes it for a clash with another desktop.
  con.RepetirEmConflito([&](int) {
    r = {};
    progresso.TextoTotal(QStringLiteral("Removendo ocorrências..."));
    progresso.IniciarTotal(static_cast<int>(lotes.size() + std::size(kTabelas) * faixas.size()));
    con.EmTransacao([&] {
      PrepararTabela(con, kTabelaContadas);
      PrepararTabela(con, kTabelaTravadas);
      progresso.Texto(QStringLiteral("Reservando as ocorrências..."));
      {
        // the counted ids into their table, a chunk a statement, by one of two statements (made when first used)
        std::unique_ptr<TnComandoPreparado> guardar[2];
        for (const TnIds lote : lotes) {
          VerificarCancelamento(progresso);
          const TnIdsLigados ligados = IdsLigados(lote, servidor);
          std::unique_ptr<TnComandoPreparado>& comando = guardar[ligados.EmFaixas ? 1 : 0];
          if (!comando)
            comando = std::make_unique<TnComandoPreparado>(
                Latin1("insert into ") + kTabelaContadas + Latin1(" (ID) select C0 from (") +
                (ligados.EmFaixas ? SelectFaixasIds() : SelectIds()) + Latin1(") IDS"));
          comando->Definir(0, ligados.Texto);
          comando->Executar();
          progresso.AvancarTotal();
        }
      }
      Chavear(con, kTabelaContadas);
      VerificarCancelamento(progresso);
      // the stored files they used, to drop once nothing else refers to them (one an occurrence left still uses stays)
      QList<qint64> arquivos;
      {
        TnComandoPreparado q(Latin1("select distinct ARQUIVOID from KIVOOCORRENCIAARQ where OCORRENCIAID in (select "
                                    "ID from ") +
                             kTabelaContadas + u')');
        while (q.Proxima()) arquivos << q.Inteiro(0);
      }
      // The rows of ATabela that name an occurrence of the table AIds by AColuna (alias OC), and meet ACondicao when
      // given: a range of chunks of the list a statement, each table's pages and indexes read and written once in
      // ascending order. Returns how many went.
      const auto apagar = [&](const char* ATabela, const char* AColuna, const QString& AIds,
                              const QString& ACondicao = {}) {
        // A server reads the range of the table's index beside that of the ids' (a merge of the two) when the
        // range bounds its column too, rather than the whole table for each range; SQLite would then go through
        // all the ids for each range.
        const QString coluna = Latin1("OC.") + Latin1(AColuna);
        TnComandoPreparado comando(Latin1("delete from ") + Latin1(ATabela) + Latin1(" as OC where ") +
                                   (servidor ? coluna + Latin1(" between ? and ? AND ") : QString()) + coluna +
                                   Latin1(" in (select ID from ") + AIds + Latin1(" where ID between ? and ?)") +
                                   (ACondicao.isEmpty() ? QString() : Latin1(" AND ") + ACondicao));
        qint64 n = 0;
        for (const TnIds faixa : faixas) {
          VerificarCancelamento(progresso);
          for (int i = 0; i < (servidor ? 4 : 2); i += 2) {
            comando.DefinirInteiro(i, faixa.front());
            comando.DefinirInteiro(i + 1, faixa.back());
          }
          n += comando.Executar();
          progresso.AvancarTotal();
        }
        return n;
      };
      // Those of the counted ones that are still there, after the ones in AApagadas went: changed by another desktop
      // since the count.
      const auto alteradas = [&](const QString& AApagadas) {
        TnComandoPreparado q(Latin1("select C.ID from ") + kTabelaContadas +
                             Latin1(" C join KIVOATIVIDADEOCORRENCIAS OC on OC.ID = C.ID where not exists (select 1 "
                                    "from ") +
                             AApagadas + Latin1(" T where T.ID = C.ID) order by C.ID"));
        while (q.Proxima()) r.Alteradas << q.Inteiro(0);
      };
      const auto& [tabelaOcorrencias, colunaOcorrencias] = kTabelas[std::size(kTabelas) - 1];
      const auto filhas = std::span(kTabelas).first(std::size(kTabelas) - 1);

      if (clausulaTravar.isEmpty()) {
        // The whole database is this transaction's, nothing to lock row by row: the occurrences go first, those that
        // still match as the count left them, in the same pass that reads them; then what hangs on those gone.
        progresso.Texto(QStringLiteral("Excluindo ocorrências..."));
        r.Removidas = int(apagar(tabelaOcorrencias, colunaOcorrencias, kTabelaContadas, condicao));
        QString apagadas = kTabelaContadas;
        if (r.Removidas != ordenadas.size()) {
          // not all of them: the rows of those still there stay (those gone before have none to leave)
          TnComandoPreparado(Latin1("insert into ") + kTabelaTravadas + Latin1(" (ID) select C.ID from ") +
                             kTabelaContadas +
                             Latin1(" C where not exists (select 1 from KIVOATIVIDADEOCORRENCIAS OC where OC.ID = "
                                    "C.ID) order by C.ID"))
              .Executar();
          Chavear(con, kTabelaTravadas);
          alteradas(kTabelaTravadas);
          apagadas = kTabelaTravadas;
        }
        for (const auto& [tabela, coluna] : filhas) apagar(tabela, coluna, apagadas);
      } else {
        // Locked in ascending id order, as movements and the generation lock them, before any row is deleted, by
        // one statement; the lock reads the occurrence as it stands, so one moved meanwhile no longer matches and
        // stays.
        const QString travar = Latin1("select OC.ID from KIVOATIVIDADEOCORRENCIAS OC where ") + condicao +
                               Latin1(" AND OC.ID in (select ID from ") + kTabelaContadas +
                               Latin1(") order by OC.ID") + clausulaTravar;
        qint64 travadas = 0;
        {
          TnComandoPreparado contar(Latin1("select count(*) from (") + travar + Latin1(") T"));
          if (contar.Proxima()) travadas = contar.Inteiro(0);
        }
        QString apagadas = kTabelaContadas;  // what the deletions go by: the occurrences locked
        if (travadas != ordenadas.size()) {
          // Not all of them, as the count left them: the locked ones into a table of their own (their locks held
          // already, and one that matches again by now locked too); those still there were changed by another
          // desktop, the others are gone already.
          TnComandoPreparado(Latin1("insert into ") + kTabelaTravadas + Latin1(" (ID) ") + travar).Executar();
          Chavear(con, kTabelaTravadas);
          alteradas(kTabelaTravadas);
          apagadas = kTabelaTravadas;
        }
        progresso.Texto(QStringLiteral("Excluindo ocorrências..."));
        for (const auto& [tabela, coluna] : filhas) apagar(tabela, coluna, apagadas);
        r.Removidas = int(apagar(tabelaOcorrencias, colunaOcorrencias, apagadas));
      }
      ArquivosDAO().RemoverArquivosSeNaoReferenciados(arquivos);
      // the last moment to change one's mind: nothing is committed yet
      VerificarCancelamento(progresso);
    });
  });
  // the open windows over the occurrences read them again
  Nutiltabelas::AvisarAlteracao({Latin1("KIVOATIVIDADEOCORRENCIAS"), Latin1("KIVOOCORRENCIAHISTORICOS"),
                                 Latin1("KIVOOCORRENCIACHECKLIST"), Latin1("KIVOOCORRENCIARESP"),
                                 Latin1("KIVOOCORRENCIAPESQUISA"), Latin1("KIVOOCORRENCIAARQ"),
                                 Latin1("KIVOARQUIVOS")});
  return r;
}

// ---- TnKivDPTemplate -------------------------------------------------------------------------------------------------

TnKivDPTemplate::TnKivDPTemplate() {
  SetCaption(QStringLiteral("Agenda Tributária"));
  AddParam({.Nome = Latin1("pArquivo"),
            .Caption = QStringLiteral("Arquivo de testes"),
            .Dicionario = Latin1("DICARQUIVOABRIR"),
            .Obrigatorio = true});
  AddParam({.Nome = Latin1("class"), .Caption = QStringLiteral("class"), .Tipo = TnTipoParametro::Texto});
  AddParam({.Nome = Latin1("janela"), .Caption = QStringLiteral("janela"), .Tipo = TnTipoParametro::Texto});
}

void TnKivDPTemplate::Executar() { TnDMPowerParam::Executar(); }
