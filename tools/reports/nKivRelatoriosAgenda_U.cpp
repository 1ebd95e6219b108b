/*
 * Builds four printed reports over the agenda's occurrences: totals per day, per responsible user,
 * per situation, and the occurrences of one establishment with their situations. Each constructor
 * declares its parameters through the shared base, whose by-name lookup then feeds them to the
 * agenda's own query helpers, so the reports filter on the same parameter names. GerarDados fills
 * the report's dataset, either with the query's own rows or by adding up or loading them into one
 * created in the constructor, and MontarLayout describes bands over that dataset. The rows must be
 * ordered by the band's group field, which each grouped report ensures through its dataset's
 * index. Two objects at the top register the classes and the sample parameters under the same
 * class names.
 */
#include "tools/reports/nKivRelatoriosAgenda_U.h"

#include "agenda/nKivUtilitariosAgenda_U.h"
#include "app/Nutilform_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilitarios_U.h"
#include "tools/reports/nKivRelatoriosRegistro_U.h"

#include <QHash>
#include <QMap>
#include <algorithm>

namespace {

// Built during static initialisation, in the order of definition within this source. Each string
// must equal the Classe of an entry in gRelatorios below, since the name is what the two lists
// have in common.
const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDPRelatAtividadesPorPeriodo>(QStringLiteral("TnKivDPRelatAtividadesPorPeriodo")),
     Nutilform::DefinirClasse<TnKivDPRelatRelacaoAtivsPorFuncionarios>(
         QStringLiteral("TnKivDPRelatRelacaoAtivsPorFuncionarios")),
     Nutilform::DefinirClasse<TnKivDPRelatRelacaoAtivsPorSituacao>(QStringLiteral("TnKivDPRelatRelacaoAtivsPorSituacao")),
     Nutilform::DefinirClasse<TnKivDPRelatSituacaoAtivPorEmpresa>(QStringLiteral("TnKivDPRelatSituacaoAtivPorEmpresa"))});
// the first quarter of the sample office's year; its bakery, which every staff member's groups reach
const QStringList kTrimestre{QStringLiteral("pDataInicial=01/01/2026"), QStringLiteral("pDataFinal=31/03/2026")};
// Must stay below kTrimestre, which it copies during static initialisation: placed above, it would
// read a list not yet constructed. The samples give values to the parameters their reports declare
// mandatory: the dates for the first report, company and establishment for the last, which takes
// the quarter too. The two reports without a sample declare no mandatory parameter.
const NkivRelatorios::TnUnidadeRelatorios gRelatorios(
    {{.Classe = QStringLiteral("TnKivDPRelatAtividadesPorPeriodo"), .Exemplo = kTrimestre},
     {.Classe = QStringLiteral("TnKivDPRelatRelacaoAtivsPorFuncionarios")},
     {.Classe = QStringLiteral("TnKivDPRelatRelacaoAtivsPorSituacao")},
     {.Classe = QStringLiteral("TnKivDPRelatSituacaoAtivPorEmpresa"),
      .Exemplo = kTrimestre + QStringList{QStringLiteral("pCodigoEmpresa=1"), QStringLiteral("pCodigoEstab=1")}}});

using F = TnFieldType;

using Nutiltexto::Latin1;

// Indexed by the situation code, 0 to 3, in the same order as the options of pSituacao. The names
// must also match the fields of both counting reports' datasets, and the order here is the order
// of the printed columns. Reordering one list alone would put counts under the wrong title.
const char* const kContagens[] = {"QTDEPENDENTES", "QTDEATRASO", "QTDECONCLUIDASNOPRAZO", "QTDECONCLUIDASFORADOPRAZO"};

// The count field of a computed situation; nullptr for any other value.
const char* CampoContagem(const TnField& AStatus) {
  if (AStatus.IsNull()) return nullptr;
  const int s = AStatus.AsInteger();
  // Code 2 gives QTDECONCLUIDASNOPRAZO, while 4 or -1 gives nullptr. The range test is what keeps
  // a code outside the list from indexing past the array, and the caller then adds nothing for
  // that row.
  return s >= 0 && s <= 3 ? kContagens[s] : nullptr;
}

// The four counts as report columns, totalled.
std::vector<TnColunaRelatorio> ColunasContagem() {
  // Four columns of width 13 make 52, which with the activity column of 48 in both layouts comes
  // to 100. Field names only: the titles come from the datasets' own definitions.
  std::vector<TnColunaRelatorio> r;
  for (const char* c : kContagens)
    r.push_back({.Campo = Latin1(c), .Largura = 13, .Total = TnTotalRelatorio::Soma});
  return r;
}

// A template activity's id as the reports key it: an activity without a template reads as 0.
qint64 IdModelo(const TnField& AOwnerId) { return AOwnerId.IsNull() ? 0 : AOwnerId.AsLargeInt(); }

// A code parameter holding one integer (the establishment's header query takes numbers only).
qint64 CodigoUnico(const TnParam& AParam) {
  // Surrounding blanks are accepted, so " 12 " reads as 12, but a list such as "1,2", an empty
  // text or a number beyond 64 bits leaves ok false and raises EnParam. The message quotes the
  // text as entered, before trimming.
  bool ok = false;
  const qint64 v = AParam.GetAsString().trimmed().toLongLong(&ok);
  if (!ok)
    throw EnParam(AParam.Nome(), QStringLiteral("'%1' não é um valor inteiro válido.").arg(AParam.GetAsString()));
  return v;
}

}  // namespace

// ---- shared ----------------------------------------------------------------------------------------------------------

TnKivDPRelatAgenda::~TnKivDPRelatAgenda() = default;

// Adds the parameters in the order below, leaving out those AQuais turns off. The names are a
// contract with the agenda's helpers, which ask for them through LerParametro, and with the code
// here that reads pCodigoEmpresa and pCodigoEstab directly. One left out needs no special
// handling, as the lookup answers it like an empty one.
void TnKivDPRelatAgenda::CriarParametros(const TnParametrosPadrao& AQuais) {
  using T = TnTipoParametro;
  // one company and one establishment: the agenda's report query takes one of each
  AddParam({.Nome = QStringLiteral("pCodigoEmpresa"), .Caption = QStringLiteral("Empresa"), .Tipo = T::Link,
            .Dicionario = QStringLiteral("CODIGOEMPRESA"), .Obrigatorio = AQuais.EmpresaObrigatoria});
  // Shares the flag of the company: the report that needs one needs both, since its header reads
  // an establishment by the pair.
  AddParam({.Nome = QStringLiteral("pCodigoEstab"), .Caption = QStringLiteral("Filial"), .Tipo = T::Link,
            .Dicionario = QStringLiteral("CODIGOESTAB"), .Obrigatorio = AQuais.EmpresaObrigatoria});
  if (AQuais.Procedimento)
    AddParam({.Nome = QStringLiteral("pProcedimento"), .Caption = QStringLiteral("Procedimento"), .Tipo = T::Link,
              .Dicionario = QStringLiteral("CODKPROCEDIMENTO"), .LookUp = QStringLiteral("TnKivDCKivoProcedimentos")});
  AddParam({.Nome = QStringLiteral("pDataInicial"),
            .Caption = QStringLiteral("Data Inicial"),
            .Dicionario = QStringLiteral("DICDATA"),
            .Obrigatorio = AQuais.DatasObrigatorias});
  AddParam({.Nome = QStringLiteral("pDataFinal"),
            .Caption = QStringLiteral("Data Final"),
            .Dicionario = QStringLiteral("DICDATA"),
            .Obrigatorio = AQuais.DatasObrigatorias});
  // The numbers are situation codes as the queries return them in STATUSBANCO, the same that index
  // kContagens.
  if (AQuais.Situacao)
    AddParam({.Nome = QStringLiteral("pSituacao"), .Caption = QStringLiteral("Situação"), .Tipo = T::CheckList,
              .Opcoes = QStringLiteral("Pendente=0;Em Atraso=1;Concluída No Prazo=2;Concluída Em Atraso=3")});
  AddParam({.Nome = QStringLiteral("pFluxos"), .Caption = QStringLiteral("Fluxos"), .Tipo = T::LinkMulti,
            .Dicionario = QStringLiteral("CODKFLUXO"), .LookUp = QStringLiteral("TnKivDCKIVOFLUXOS")});
  AddParam({.Nome = QStringLiteral("pAtividades"), .Caption = QStringLiteral("Atividades"), .Tipo = T::LinkMulti,
            .Dicionario = QStringLiteral("CODKATIVIDADE"), .LookUp = QStringLiteral("TnKivDCKIVOATIVIDADES")});
  if (AQuais.Responsaveis)
    AddParam({.Nome = QStringLiteral("pResponsaveis"), .Caption = QStringLiteral("Responsáveis"), .Tipo = T::LinkMulti,
              .Dicionario = QStringLiteral("CODIGOUSUARIO"), .LookUp = QStringLiteral("TnDuvDCUsuario")});
}

// The lookup handed to the agenda's helpers, giving an invalid QVariant, a date or a text.
QVariant TnKivDPRelatAgenda::LerParametro(const QString& ANome) const {
  const TnParam* p = EdFindFieldControl(ANome);
  // A parameter this report never declared and one left empty give the same answer, so the helpers
  // can ask for pResponsaveis or pSituacao whichever report is running.
  if (!p || p->IsNull()) return {};
  // Dates go out as date values, not as text, so the receiver has no display format to parse back.
  // Everything else, lists of codes included, goes as its text.
  if (p->Tipo() == TnTipoParametro::Data) return p->GetAsDate();
  return p->GetAsString();
}

// Reads the occurrences row by row, for the report that prints each one. It passes the same lookup
// as SqlTotais, so listing and totals take their filters from the same parameters.
std::unique_ptr<TnClientDataSet> TnKivDPRelatAgenda::ConsultarOcorrencias() const {
  return TnKivUtilitariosAgenda::ConsultarAgendaRelatorioPadrao([this](const QString& ANome) { return LerParametro(ANome); });
}

// Returns only the statement, so a caller can run it or wrap it in a further SELECT. AColunas
// names the columns taken from the agenda's tables with their aliases; ATotais and AAgrupamento
// then speak of those aliases alone. AComSituacao is passed as true by the callers whose AColunas
// use TEMPSTATUS.STATUSBANCO.
QString TnKivDPRelatAgenda::SqlTotais(const QString& AColunas, const QString& ATotais, const QString& AAgrupamento,
                                     bool AComSituacao) const {
  return TnKivUtilitariosAgenda::SqlTotaisRelatorioPadrao([this](const QString& ANome) { return LerParametro(ANome); },
                                                          AColunas, ATotais, AAgrupamento, AComSituacao);
}

// ---- Atividades Por Período ------------------------------------------------------------------------------------------

TnKivDPRelatAtividadesPorPeriodo::TnKivDPRelatAtividadesPorPeriodo() {
  // No dataset is created here, unlike in the other three reports: GerarDados hands over the
  // query's own.
  SetCaption(QStringLiteral("Atividades Por Período"));
  CriarParametros({.DatasObrigatorias = true, .Situacao = true});
}

TnKivDPRelatAtividadesPorPeriodo::~TnKivDPRelatAtividadesPorPeriodo() = default;

// The database counts the occurrences per activity and due moment (the agenda's statement, its access rules and
// filters), then adds up the moments of each day: the few rows of totals are all the program reads.
QString TnKivDPRelatAtividadesPorPeriodo::MontarSql() const {
  // Groups on the full due moment. If an activity has 2 occurrences due on 10/03/2026 at 09:00 and
  // 3 at 14:00, this level gives two rows, and the outer statement joins them into one row for day
  // 10 with TOTAL 5.
  const QString momentos =
      SqlTotais(QStringLiteral("KIVOATIVIDADES.NOME ATIVNOME, KIVOATIVIDADEOCORRENCIAS.DATAVENCIMENTOLEGAL VENCIMENTO"),
                QStringLiteral("ATIVNOME, VENCIMENTO, COUNT(*) TOTAL"), QStringLiteral("ATIVNOME, VENCIMENTO"), false);
  // PERIODO is year and month in one number that sorts by time: 2026 * 100 + 3 = 202603. It needs
  // no place in the GROUP BY because it is computed from ANO and MES, which are there. The CAST
  // keeps TOTAL an integer, as a SUM may come back in a wider type.
  return QStringLiteral("SELECT ANO * 100 + MES PERIODO, ANO, MES, DIA, ATIVNOME ATIVIDADE, "
                        "CAST(SUM(TOTAL) AS INTEGER) TOTAL FROM (SELECT {EXTRACT(YEAR, VENCIMENTO)} ANO, "
                        "{EXTRACT(MONTH, VENCIMENTO)} MES, {EXTRACT(DAY, VENCIMENTO)} DIA, ATIVNOME, TOTAL FROM (") +
         momentos + QStringLiteral(") MOMENTOS) DIAS GROUP BY ANO, MES, DIA, ATIVNOME");
}

// The statement's rows are the report's, printed in place, in the order of the days.
void TnKivDPRelatAtividadesPorPeriodo::GerarDados() {
  // Comes first because the label and the index belong to the dataset, and each run brings a new
  // one: set before this line, they would go to the dataset being replaced.
  SetDados(Nutildb::ExecutarSQL(MontarSql()));
  cdsDados().FieldByName(QStringLiteral("PERIODO")).DisplayLabel = QStringLiteral("Período");
  // PERIODO must lead, or the days of one month would be split over several group headings. DIA is
  // a number, so day 9 sorts before day 10.
  cdsDados().SetIndexFieldNames(QStringLiteral("PERIODO;DIA;ATIVIDADE"));
}

void TnKivDPRelatAtividadesPorPeriodo::MontarLayout(TnDocumentoRelatorio& ADocumento) {
  // Rebuilds the date of the current row from its three integer columns. The text functions below
  // capture it by value, as they outlive this method inside the document.
  const auto dia = [](TnClientDataSet& ADados) {
    return QDate(ADados.FieldByName(QStringLiteral("ANO")).AsInteger(), ADados.FieldByName(QStringLiteral("MES")).AsInteger(),
                 ADados.FieldByName(QStringLiteral("DIA")).AsInteger());
  };
  TnBandaRelatorio b;
  b.DataSet = &cdsDados();
  // PERIODO is the month (yyyymm): its days come together under its name
  b.Grupos = {QStringLiteral("PERIODO")};
  // The rows of a group share year and month, so whichever row is current yields the same period
  // description, whatever its day.
  b.TextoGrupo = [dia](TnClientDataSet& ADados, int) { return TnKivUtilitarios::GetPeriodoDescricao(dia(ADados)); };
  // Prints the full date although the field holds just the day number, so order and grouping stay
  // numeric while the reader sees 10/03/2026.
  b.Colunas = {{.Campo = QStringLiteral("DIA"), .Titulo = QStringLiteral("Dia Atividade"), .Largura = 20,
                .Alinhamento = TnAlinhamentoRelatorio::Esquerda,
                .Texto = [dia](TnClientDataSet& ADados) { return dia(ADados).toString(QStringLiteral("dd/MM/yyyy")); }},
               {.Campo = QStringLiteral("ATIVIDADE"), .Titulo = QStringLiteral("Atividade"), .Largura = 60},
               {.Campo = QStringLiteral("TOTAL"), .Titulo = QStringLiteral("Total Atividades"), .Largura = 20,
                .Total = TnTotalRelatorio::Soma}};
  b.TotalPorGrupo = b.TotalGeral = true;
  b.TextoVazio = QStringLiteral("Nenhuma ocorrência no período.");
  ADocumento.Bandas.push_back(std::move(b));
}

// ---- Atividades Por Funcionários -------------------------------------------------------------------------------------

TnKivDPRelatRelacaoAtivsPorFuncionarios::TnKivDPRelatRelacaoAtivsPorFuncionarios() {
  SetCaption(QStringLiteral("Atividades Por Funcionários"));
  CriarParametros({.Responsaveis = true});
  // The index does the sorting: rows can be appended in the order of user codes and still be read
  // by name, which brings each user's activities together for the group band.
  SetDados(TnClientDataSet::Novo(
      {{.Nome = "FUNCIONARIO", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Funcionário"},
       {.Nome = "ATIVIDADE", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Atividade"},
       {.Nome = "QTDEPENDENTES", .Tipo = F::ftInteger, .Titulo = "Pendentes"},
       {.Nome = "QTDEATRASO", .Tipo = F::ftInteger, .Titulo = "Em Atraso"},
       {.Nome = "QTDECONCLUIDASNOPRAZO", .Tipo = F::ftInteger, .Titulo = "Concluídas no Prazo"},
       {.Nome = "QTDECONCLUIDASFORADOPRAZO", .Tipo = F::ftInteger, .Titulo = "Concluídas em Atraso"}},
      QStringLiteral("FUNCIONARIO;ATIVIDADE")));
}

TnKivDPRelatRelacaoAtivsPorFuncionarios::~TnKivDPRelatRelacaoAtivsPorFuncionarios() = default;

// Works in three passes: the totals are gathered in memory per user and activity, the users' names
// are read once into a hash, and then one row is written per pair. Gathering first is needed
// because a user can appear in many responsible lists, each with its own total.
void TnKivDPRelatRelacaoAtivsPorFuncionarios::GerarDados() {
  // The dataset lives as long as the report, so without this a second run would add its rows to
  // those of the first.
  cdsDados().Esvaziar();
  // Each user counts the occurrences he is responsible for, per template activity; an occurrence without responsible
  // users counts for nobody. The database counts per responsible list, template activity and situation; each list
  // gives its counts to every user in it.
  struct TnContagem {
    // One place per situation code, in the order of kContagens, which the writing loop relies on.
    int Quantidades[4] = {0, 0, 0, 0};
  };
  QMap<QPair<qint64, qint64>, TnContagem> contagens;  // (user, template activity)
  QHash<qint64, QString> nomesAtividades;
  // Activities sharing an OWNERID may have different names, and those with none all fall together,
  // so the name is not part of the grouping: MIN picks one per row, and the loop below settles on
  // one per activity.
  std::unique_ptr<TnClientDataSet> totais = Nutildb::ExecutarSQL(SqlTotais(
      QStringLiteral("KIVOATIVIDADEOCORRENCIAS.RESPONSAVEIS RESPONSAVEIS, KIVOATIVIDADES.OWNERID ATIVOWNERID, "
                     "TEMPSTATUS.STATUSBANCO STATUSBANCO, KIVOATIVIDADES.NOME ATIVNOME"),
      QStringLiteral("RESPONSAVEIS, ATIVOWNERID, STATUSBANCO, MIN(ATIVNOME) ATIVNOME, COUNT(*) TOTAL"),
      QStringLiteral("RESPONSAVEIS, ATIVOWNERID, STATUSBANCO"), true));
  // These references follow the current row as the loop moves on, and belong to totais: they must
  // not be used after DestruirSQL below.
  const TnField& responsaveis = totais->FieldByName(QStringLiteral("RESPONSAVEIS"));
  const TnField& dono = totais->FieldByName(QStringLiteral("ATIVOWNERID"));
  const TnField& nome = totais->FieldByName(QStringLiteral("ATIVNOME"));
  const TnField& status = totais->FieldByName(QStringLiteral("STATUSBANCO"));
  const TnField& total = totais->FieldByName(QStringLiteral("TOTAL"));
  TnLacoRelatorio laco(Progresso(), QStringLiteral("Contando as atividades de cada responsável..."),
                       totais->RecordCount());
  for (totais->First(); !totais->Eof(); totais->Next()) {
    laco.Passo();
    // Checked after the progress step, so rows without responsible users still count towards the
    // record total the progress was given.
    if (responsaveis.IsNull()) continue;
    const qint64 atividade = IdModelo(dono);
    const auto conhecido = nomesAtividades.constFind(atividade);
    // Keeps the lowest name among the rows of the activity, whatever order the database returns
    // them in. With "Folha B" read first and "Folha A" later, the report shows "Folha A".
    if (conhecido == nomesAtividades.cend() || nome.AsString() < *conhecido) nomesAtividades.insert(atividade, nome.AsString());
    // A null situation becomes -1, which fails the range test below: the pair still gets its
    // entry, and so a printed row, but no count is raised.
    const int s = status.IsNull() ? -1 : status.AsInteger();
    QStringList partes;
    // Drops blanks and empty pieces and changes the separator for the parser: "12, ,7," becomes
    // "12;7".
    for (const QString& p : responsaveis.AsString().split(u','))
      if (!p.trimmed().isEmpty()) partes << p.trimmed();
    QList<qint64> codigos = TnKivUtilitarios::StrToLargeIntArray(partes.join(u';'));
    // std::unique removes only neighbouring repeats, so the sort must come first. A list "7,12,7"
    // ends as 7 and 12; otherwise user 7 would receive the row's total twice.
    std::sort(codigos.begin(), codigos.end());
    codigos.erase(std::unique(codigos.begin(), codigos.end()), codigos.end());
    for (const qint64 codigo : codigos) {
      // The first access creates the entry with four zeros. A row with list "7,12", situation 1
      // and TOTAL 5 adds 5 to the overdue count of user 7 and again to that of user 12.
      TnContagem& c = contagens[{codigo, atividade}];
      if (s >= 0 && s <= 3) c.Quantidades[s] += total.AsInteger();
    }
  }
  // What the rest of the method needs has been copied into contagens and nomesAtividades by now.
  Nutildb::DestruirSQL(totais);

  QHash<qint64, QString> usuarios;
  // Reads the whole user table in one query, rather than one query per user found in the lists.
  std::unique_ptr<TnClientDataSet> lidos = Nutildb::ExecutarSQL(QStringLiteral("select codigousuario, nomeusuario from usuario"));
  TnLacoRelatorio nomes(Progresso(), QStringLiteral("Carregando os nomes dos usuários..."), lidos->RecordCount());
  for (lidos->First(); !lidos->Eof(); lidos->Next()) {
    nomes.Passo();
    usuarios.insert(lidos->Fields(0).AsLargeInt(), lidos->Fields(1).AsString());
  }
  TnClientDataSet& r = cdsDados();
  TnLacoRelatorio linhas(Progresso(), QStringLiteral("Montando as linhas do relatório..."), contagens.size());
  for (auto it = contagens.cbegin(); it != contagens.cend(); ++it) {
    linhas.Passo();
    const qint64 codigo = it.key().first;
    r.Append();
    // a code of no user shows as the code itself
    r.FieldByName(QStringLiteral("FUNCIONARIO")).SetAsString(usuarios.value(codigo, QString::number(codigo)));
    // The name is always found: the counting loop stores it before it creates a pair for that
    // activity.
    r.FieldByName(QStringLiteral("ATIVIDADE")).SetAsString(nomesAtividades.value(it.key().second));
    for (int i = 0; i < 4; ++i) r.FieldByName(Latin1(kContagens[i])).SetAsInteger(it->Quantidades[i]);
    r.Post();
  }
  r.First();
}

void TnKivDPRelatRelacaoAtivsPorFuncionarios::MontarLayout(TnDocumentoRelatorio& ADocumento) {
  TnBandaRelatorio b;
  b.DataSet = &cdsDados();
  b.Grupos = {QStringLiteral("FUNCIONARIO")};
  b.Colunas = {{.Campo = QStringLiteral("ATIVIDADE"), .Largura = 48}};
  // The loop moves the columns out of a temporary vector, which lives until the loop ends and is
  // then discarded.
  for (TnColunaRelatorio& c : ColunasContagem()) b.Colunas.push_back(std::move(c));
  // An occurrence with three responsible users is counted under each of them, so the grand total
  // here can exceed the number of occurrences.
  b.TotalPorGrupo = b.TotalGeral = true;
  b.TextoVazio = QStringLiteral("Nenhuma ocorrência com responsáveis no período.");
  ADocumento.Bandas.push_back(std::move(b));
}

// ---- Atividades Por Situação -----------------------------------------------------------------------------------------

TnKivDPRelatRelacaoAtivsPorSituacao::TnKivDPRelatRelacaoAtivsPorSituacao() {
  SetCaption(QStringLiteral("Atividades Por Situação"));
  CriarParametros({});
  // Indexed by ID because GerarDados looks rows up by it with FindKey. ID is left out of the
  // printed columns, and the rows therefore come out in the order of the template activity's id,
  // not of its name.
  SetDados(TnClientDataSet::Novo(
      {{.Nome = "ATIVIDADE", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Atividade"},
       {.Nome = "QTDEPENDENTES", .Tipo = F::ftInteger, .Titulo = "Pendentes"},
       {.Nome = "QTDEATRASO", .Tipo = F::ftInteger, .Titulo = "Em Atraso"},
       {.Nome = "QTDECONCLUIDASNOPRAZO", .Tipo = F::ftInteger, .Titulo = "Concluídas no Prazo"},
       {.Nome = "QTDECONCLUIDASFORADOPRAZO", .Tipo = F::ftInteger, .Titulo = "Concluídas em Atraso"},
       {.Nome = "ID", .Tipo = F::ftLargeint, .Titulo = "Código"}},
      QStringLiteral("ID")));
}

TnKivDPRelatRelacaoAtivsPorSituacao::~TnKivDPRelatRelacaoAtivsPorSituacao() = default;

// Uses the report's dataset itself as the accumulator: up to one row per situation arrives for
// each activity, and each is added to the activity's single row. Rows (id 4, situation 0, TOTAL 3)
// and (id 4, situation 1, TOTAL 2) end as one row with 3 pending and 2 overdue.
void TnKivDPRelatRelacaoAtivsPorSituacao::GerarDados() {
  TnClientDataSet& r = cdsDados();
  r.Esvaziar();
  // the database counts per template activity and situation
  std::unique_ptr<TnClientDataSet> totais = Nutildb::ExecutarSQL(
      SqlTotais(QStringLiteral("KIVOATIVIDADES.OWNERID ATIVOWNERID, TEMPSTATUS.STATUSBANCO STATUSBANCO, KIVOATIVIDADES.NOME ATIVNOME"),
                QStringLiteral("ATIVOWNERID, STATUSBANCO, MIN(ATIVNOME) ATIVNOME, COUNT(*) TOTAL"), QStringLiteral("ATIVOWNERID, STATUSBANCO"),
                true));
  const TnField& dono = totais->FieldByName(QStringLiteral("ATIVOWNERID"));
  const TnField& nome = totais->FieldByName(QStringLiteral("ATIVNOME"));
  const TnField& status = totais->FieldByName(QStringLiteral("STATUSBANCO"));
  const TnField& total = totais->FieldByName(QStringLiteral("TOTAL"));
  TnField& atividade = r.FieldByName(QStringLiteral("ATIVIDADE"));
  TnLacoRelatorio laco(Progresso(), QStringLiteral("Somando as atividades por situação..."), totais->RecordCount());
  for (totais->First(); !totais->Eof(); totais->Next()) {
    laco.Passo();
    const qint64 id = IdModelo(dono);
    // A hit leaves the cursor on the activity's row, which the edits below depend on. Activities
    // without a template share the row of id 0.
    if (!r.FindKey({id})) {
      r.Append();
      r.FieldByName(QStringLiteral("ID")).SetAsLargeInt(id);
      atividade.SetAsString(nome.AsString());
      // The counts start at 0 rather than null, so the addition below has a number to start from
      // and situations that never occur print as 0.
      for (const char* c : kContagens) r.FieldByName(Latin1(c)).SetAsInteger(0);
      r.Post();
      // Looks the new row up again so that the cursor is surely on it for the count that follows,
      // wherever Post left it in the index.
      r.FindKey({id});
    } else if (nome.AsString() < atividade.AsString()) {
      // Settles on the lowest name, as the report by user does, so the name does not depend on the
      // order of the totals.
      r.Edit();
      atividade.SetAsString(nome.AsString());
      r.Post();
    }
    // A null or unlisted situation leaves the counts alone, but the activity's row already exists
    // and is printed.
    if (const char* campo = CampoContagem(status)) {
      r.Edit();
      r.FieldByName(Latin1(campo)).SetAsInteger(r.FieldByName(Latin1(campo)).AsInteger() + total.AsInteger());
      r.Post();
    }
  }
  Nutildb::DestruirSQL(totais);
  r.First();
}

void TnKivDPRelatRelacaoAtivsPorSituacao::MontarLayout(TnDocumentoRelatorio& ADocumento) {
  TnBandaRelatorio b;
  b.DataSet = &cdsDados();
  b.Colunas = {{.Campo = QStringLiteral("ATIVIDADE"), .Largura = 48}};
  for (TnColunaRelatorio& c : ColunasContagem()) b.Colunas.push_back(std::move(c));
  b.TotalGeral = true;
  b.TextoVazio = QStringLiteral("Nenhuma ocorrência no período.");
  ADocumento.Bandas.push_back(std::move(b));
}

// ---- Atividades Por Empresa ------------------------------------------------------------------------------------------

TnKivDPRelatSituacaoAtivPorEmpresa::TnKivDPRelatSituacaoAtivPorEmpresa() {
  SetCaption(QStringLiteral("Atividades Por Empresa"));
  // Company and establishment are mandatory because GerarCabecalho turns each into one number and
  // would raise EnParam on an empty one. The dates stay optional here.
  CriarParametros({.Procedimento = false, .EmpresaObrigatoria = true, .Situacao = true});
  // Kept apart from cdsDados because it feeds a band of its own. It holds one row at most, so it
  // needs no index.
  FCabecalho = TnClientDataSet::Novo(
      {{.Nome = "NOMEESTAB", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Estabelecimento"},
       {.Nome = "APELIDOESTAB", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Apelido"},
       {.Nome = "NOMEFANTASIA", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Nome Fantasia"},
       {.Nome = "PROCEDIMENTO", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Procedimento"},
       {.Nome = "CODIGOEMPRESA", .Tipo = F::ftInteger, .Titulo = "Empresa"},
       {.Nome = "CODIGOESTAB", .Tipo = F::ftInteger, .Titulo = "Filial"}});
  SetDados(TnClientDataSet::Novo(
      {{.Nome = "FLUXO", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Fluxo"},
       {.Nome = "ATIVIDADE", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Atividade"},
       {.Nome = "SITUACAO", .Tipo = F::ftString, .Tamanho = 50, .Titulo = "Situação"},
       {.Nome = "SITUACAOIX", .Tipo = F::ftInteger, .Titulo = "Situação"}},
      QStringLiteral("FLUXO;ATIVIDADE")));
}

TnKivDPRelatSituacaoAtivPorEmpresa::~TnKivDPRelatSituacaoAtivPorEmpresa() = default;

// The header goes first: a code that is not an integer raises EnParam there, before the
// occurrences are queried.
void TnKivDPRelatSituacaoAtivPorEmpresa::GerarDados() {
  GerarCabecalho();
  GerarOcorrencias();
}

// Writes a single row for the establishment, joining the names of its procedures into one text.
void TnKivDPRelatSituacaoAtivPorEmpresa::GerarCabecalho() {
  TnClientDataSet& r = *FCabecalho;
  r.Esvaziar();
  const qint64 empresa = CodigoUnico(Param(QStringLiteral("pCodigoEmpresa")));
  const qint64 estab = CodigoUnico(Param(QStringLiteral("pCodigoEstab")));
  // The left joins keep an establishment that has no configuration: it comes back as one row with
  // null p_ and c_ columns. Otherwise there is one row per configuration, in the order of c.id.
  // The codes were converted to integers above, so no text typed by the user enters the statement.
  std::unique_ptr<TnClientDataSet> q = Nutildb::ExecutarSQL(
      QStringLiteral(
          "select p.id p_id  ,p.nome p_nome  ,es.codigoempresa es_codigoempresa  ,es.codigoestab es_codigoestab  "
          ",es.nomeestab es_nomeestab  ,es.APELIDOESTAB es_APELIDOESTAB  ,es.NOMEFANTASIA es_NOMEFANTASIA  "
          ",c.datadesativacao c_datadesativacao  from estab es  left join kivoconfiguracao c on "
          "es.codigoempresa=c.CODIGOEMPRESA and es.codigoestab=c.CODIGOESTAB  left join kivoprocedimentos p on "
          "p.id=c.procedimentoid  where es.codigoempresa=") +
      Nutil::ValorParaSQL(empresa, TnFieldType::ftInteger) + QStringLiteral("  and es.codigoestab=") +
      Nutil::ValorParaSQL(estab, TnFieldType::ftInteger) + QStringLiteral(" order by c.id"));
  // An unknown establishment leaves the header dataset empty, and its band then has its "não
  // encontrado" text to show.
  if (q->IsEmpty()) return;
  q->First();
  r.Append();
  // The es_ columns repeat the same establishment on every row of the join, so the first row is
  // enough for them.
  r.FieldByName(QStringLiteral("NOMEESTAB")).SetValue(q->FieldByName(QStringLiteral("es_nomeestab")).Value());
  r.FieldByName(QStringLiteral("APELIDOESTAB")).SetValue(q->FieldByName(QStringLiteral("es_apelidoestab")).Value());
  r.FieldByName(QStringLiteral("NOMEFANTASIA")).SetValue(q->FieldByName(QStringLiteral("es_nomefantasia")).Value());
  r.FieldByName(QStringLiteral("CODIGOEMPRESA")).SetValue(q->FieldByName(QStringLiteral("es_codigoempresa")).Value());
  r.FieldByName(QStringLiteral("CODIGOESTAB")).SetValue(q->FieldByName(QStringLiteral("es_codigoestab")).Value());
  QString procedimentos;
  if (q->FieldByName(QStringLiteral("p_id")).IsNull()) {
    procedimentos = QStringLiteral("Nenhum procedimento configurado para esta empresa");
  } else {
    TnLacoRelatorio laco(Progresso(), QStringLiteral("Lendo os procedimentos do estabelecimento..."), q->RecordCount());
    for (; !q->Eof(); q->Next()) {
      laco.Passo();
      // A configuration may have no matching procedure; it is passed over so that it leaves no
      // empty name between commas.
      if (q->FieldByName(QStringLiteral("p_id")).IsNull()) continue;
      if (!procedimentos.isEmpty()) procedimentos += QStringLiteral(", ");
      procedimentos += q->FieldByName(QStringLiteral("p_nome")).AsString();
      const TnField& desativacao = q->FieldByName(QStringLiteral("c_datadesativacao"));
      // The mark is attached to the name just added, giving for example "Folha, Fiscal(Desativado
      // em 31/01/2026)".
      if (!desativacao.IsNull())
        procedimentos +=
            QStringLiteral("(Desativado em ") + desativacao.AsDate().toString(QStringLiteral("dd/MM/yyyy")) + u')';
    }
  }
  r.FieldByName(QStringLiteral("PROCEDIMENTO")).SetAsString(procedimentos);
  r.Post();
}

// The occurrences as the agenda's query reads them: the flow's and the activity's names and the situation's code take
// the query's cells; the situation's text is written once per code.
void TnKivDPRelatSituacaoAtivPorEmpresa::GerarOcorrencias() {
  TnClientDataSet& r = cdsDados();
  r.Esvaziar();
  std::unique_ptr<TnClientDataSet> ocorrencias = ConsultarOcorrencias();
  const TnField& status = ocorrencias->FieldByName(QStringLiteral("STATUSBANCO"));
  // Pairs a field of the report with the query's column that fills it, by their positions in the
  // two datasets.
  const auto campo = [&r](const char* ANome, const TnField& AOrigem) {
    TnCampoCarga c;
    c.Campo = r.FieldByName(Latin1(ANome)).Index();
    c.Origem = {AOrigem.Index()};
    return c;
  };
  // The order matters: campos[2] below means SITUACAO. The situation is loaded twice, once to be
  // turned into text and once as the plain code in SITUACAOIX.
  std::vector<TnCampoCarga> campos{campo("FLUXO", ocorrencias->FieldByName(QStringLiteral("FLUXONOME"))),
                                   campo("ATIVIDADE", ocorrencias->FieldByName(QStringLiteral("ATIVNOME"))),
                                   campo("SITUACAO", status), campo("SITUACAOIX", status)};
  // A null situation stays null in the report instead of being described. The reference to status
  // holds because ocorrencias lives until the end of the method.
  campos[2].Valor = [&status]() -> QVariant {
    return status.IsNull() ? QVariant() : QVariant(TnKivUtilitariosAgenda::GetDescricaoStatus(status.AsInteger()));
  };
  InProgresso& progresso = Progresso();
  progresso.Texto(QStringLiteral("Descrevendo as ocorrências..."));
  // Sized by the four entries of campos, and the callback moves it one step per call.
  progresso.IniciarParcial(int(campos.size()));
  // The query's dataset is given up to the load, so its rows must not be read after this call. On
  // cancellation EAbort leaves the method from inside the load, and FinalizarCarga is not reached.
  r.CarregarColunas(std::move(*ocorrencias), campos, [&progresso](int, int) {
    progresso.AvancarParcial();
    if (progresso.Cancelado()) throw EAbort();
  });
  r.FinalizarCarga();
}

void TnKivDPRelatSituacaoAtivPorEmpresa::MontarLayout(TnDocumentoRelatorio& ADocumento) {
  // The header band is added before the occurrences' band and has its own empty text, so an
  // establishment that is not found and one without occurrences give different messages.
  TnBandaRelatorio cabecalho;
  cabecalho.DataSet = FCabecalho.get();
  cabecalho.Ficha = true;
  cabecalho.TextoVazio = QStringLiteral("Estabelecimento não encontrado.");
  cabecalho.Colunas = {{.Campo = QStringLiteral("CODIGOEMPRESA")}, {.Campo = QStringLiteral("CODIGOESTAB")},  {.Campo = QStringLiteral("NOMEESTAB")},
                       {.Campo = QStringLiteral("APELIDOESTAB")},  {.Campo = QStringLiteral("NOMEFANTASIA")}, {.Campo = QStringLiteral("PROCEDIMENTO")}};
  ADocumento.Bandas.push_back(std::move(cabecalho));

  TnBandaRelatorio b;
  b.DataSet = &cdsDados();
  b.Grupos = {QStringLiteral("FLUXO")};
  // Each row is one occurrence, so counting the rows under SITUACAO gives the number of
  // occurrences, for the flow and for the whole report. The widths add up to 100.
  b.Colunas = {{.Campo = QStringLiteral("ATIVIDADE"), .Largura = 65},
               {.Campo = QStringLiteral("SITUACAO"), .Largura = 35, .Total = TnTotalRelatorio::Contagem}};
  b.TotalPorGrupo = b.TotalGeral = true;
  b.TextoTotal = QStringLiteral("Ocorrências do fluxo");
  b.TextoTotalGeral = QStringLiteral("Ocorrências");
  b.TextoVazio = QStringLiteral("Nenhuma ocorrência no período.");
  ADocumento.Bandas.push_back(std::move(b));
}
