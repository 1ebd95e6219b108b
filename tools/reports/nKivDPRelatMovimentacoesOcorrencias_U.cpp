/*
 * Builds the report of occurrence movements: its parameters become an agenda filter, the filter
 * becomes SQL, and the rows are loaded in batches and printed as occurrences with their histories
 * and items beneath. GerarDados drives the load, reading user names before the rows because each
 * batch resolves names while it is numbered and expanded into items. The layout's callbacks later
 * read the numbers, names and items kept in members, so these must stay in step with the dataset.
 * Rows must arrive grouped by occurrence, since a new one is recognised by comparing it with the
 * previous row.
 */
#include "tools/reports/nKivDPRelatMovimentacoesOcorrencias_U.h"

#include "agenda/nKivGeradorSqlMovimentacao_U.h"
#include "agenda/nKivUtilitariosAgenda_U.h"
#include "agenda/nKivUtilitariosMovimentacaoAtividades_U.h"
#include "app/Nutilform_U.h"
#include "app/nProgresso_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivMappers_U.h"
#include "model/nKivModels_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilitarios_U.h"
#include "tools/reports/nKivRelatoriosRegistro_U.h"

#include <QHash>
#include <functional>

namespace {

const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDPRelatMovimentacoesOcorrencias>(
        QStringLiteral("TnKivDPRelatMovimentacoesOcorrencias"))});
// "Movimentar Ocorrência" opens it by the suite's report name
const NkivRelatorios::TnUnidadeRelatorios gRelatorios(
    {{.Classe = QStringLiteral("TnKivDPRelatMovimentacoesOcorrencias"),
      .Nomes = {QStringLiteral("nKivRRMovimentacoesOcorrencias")},
      .Exemplo = {QStringLiteral("pDataInicial=01/01/2026"), QStringLiteral("pDataFinal=31/03/2026")}}});

using F = TnFieldType;

// Rows read and worked on at a time, the first ones (a few hundred pages) by a statement of their own.
constexpr int kLinhasPorLote = 2000;
// Also the test for completeness: a first read that returns fewer rows than this has read
// everything.
constexpr int kPrimeirasLinhas = 2000;

using Nutiltexto::Latin1;

// The report's statement: the agenda's filter, joins and access rules, with the columns the report prints. The
// history row's columns keep the history's own names, so that its record (CriarRecHistorico) reads them; the
// occurrence's that share a name with them are renamed.
class TnGeradorSqlRelatorio : public TnKivGeradorSqlMovimentacoesOcorrencias {
public:
  using TnKivGeradorSqlMovimentacoesOcorrencias::TnKivGeradorSqlMovimentacoesOcorrencias;
  // Replaces only the select list. TratarLote, RotularCampos and MontarLayout find the columns by
  // these names, so an alias changed here must change there too. COALESCE gives 0 for a null
  // EHCOMENTARIOVEXTA.
  QString GetCamposSqlOcorrencias() const override {
    return QStringLiteral(
               "KIVOATIVIDADEOCORRENCIAS.ID OCORRENCIA, KIVOATIVIDADES.NOME NOME_ATIVIDADE, KIVOFLUXOS.NOME NOME_FLUXO, "
               "ESTAB.NOMEESTAB NOMEEMPRESA, KIVODEPARTAMENTOS.DESCRDPTOESCRIT, KIVOATIVIDADEOCORRENCIAS.COMPETENCIA, "
               "KIVOATIVIDADEOCORRENCIAS.DATAVENCIMENTOLEGAL, KIVOATIVIDADEOCORRENCIAS.DATAVENCIMENTOINTERNO, "
               "TEMPSTATUS.STATUSBANCO, KIVOATIVIDADEOCORRENCIAS.DATAFINALIZACAO, ULTIMOCONLUIDO.CONCLUIDOPOR, "
               "KIVOATIVIDADEOCORRENCIAS.RESPONSAVEIS, KIVOATIVIDADEOCORRENCIAS.ASSUNTO, "
               "KIVOATIVIDADEOCORRENCIAS.STATUSATEND OCORRENCIASTATUSATEND, "
               "KIVOATIVIDADEOCORRENCIAS.COMPLEMENTOSTATUS OCORRENCIACOMPLEMENTOSTATUS, "
               "KIVOATIVIDADEOCORRENCIAS.INFORMACOES, "
               "OH.ID, OH.ATIVIDADEOCORRENCIAID, OH.MOVIMENTACAOTIPO, OH.ATUALIZACAOCHECKLIST, OH.NOTA, OH.USUARIOID, "
               "OH.DATAATUALIZACAO, OH.RESPONSAVEISMARCADOS, OH.RESPONSAVEISDESMARCADOS, OH.ARQUIVOSINCLUIDOS, "
               "OH.ARQUIVOSEXCLUIDOS, OH.STATUSDIFERENTE, COALESCE(OH.EHCOMENTARIOVEXTA, ") +
           Nutil::ValorParaSQL(QStringLiteral("0")) +
           QStringLiteral(
               ") EHCOMENTARIOVEXTA, OH.STATUSATEND, OH.COMPLEMENTOSTATUS, OH.NOMEUSUARIOCLIENTE, "
               "OH.DATAVENCTOLEGAL, OH.DATAVENCTOINTERNO, U.NOMEUSUARIO ");
  }
};

// The captions (and formats) of the columns the report prints.
struct TnCampoImpresso {
  const char* Campo;
  const char* Titulo;
  // Null leaves the field's display format as it is.
  const char* Formato = nullptr;
};
// The names must match the aliases of the statement. The movement's number and NOMEUSUARIO are not
// listed because MontarLayout gives them their titles.
const TnCampoImpresso kCamposImpressos[] = {
    {"OCORRENCIA", "Ocorrência"},
    {"NOME_ATIVIDADE", "Atividade"},
    {"NOME_FLUXO", "Fluxo"},
    {"NOMEEMPRESA", "Empresa"},
    {"DESCRDPTOESCRIT", "Departamento"},
    {"COMPETENCIA", "Competência", "MM/yyyy"},
    {"DATAVENCIMENTOLEGAL", "Vencimento Legal", "dd/MM/yyyy"},
    {"DATAVENCIMENTOINTERNO", "Vencimento Interno", "dd/MM/yyyy"},
    {"STATUSBANCO", "Situação"},
    {"DATAFINALIZACAO", "Finalização", "dd/MM/yyyy"},
    {"CONCLUIDOPOR", "Concluído por"},
    {"RESPONSAVEIS", "Responsáveis"},
    {"ASSUNTO", "Assunto"},
    {"OCORRENCIASTATUSATEND", "Situação Atendimento"},
    {"OCORRENCIACOMPLEMENTOSTATUS", "Complemento Situação"},
    {"INFORMACOES", "Informações"},
    {"ATIVIDADEOCORRENCIAID", "Ocorrência"},
    {"DATAATUALIZACAO", "Data", "dd/MM/yyyy HH:mm"},
    {"MOVIMENTACAOTIPO", "Movimentação"},
};

}  // namespace

// Declares the parameters by the names CriarAgendaFiltro reads them with, and creates the empty
// item dataset that each run refills.
TnKivDPRelatMovimentacoesOcorrencias::TnKivDPRelatMovimentacoesOcorrencias() {
  SetCaption(QStringLiteral("Histórico de movimentações das ocorrências"));
  using T = TnTipoParametro;
  AddParam({.Nome = QStringLiteral("pDataInicial"),
            .Caption = QStringLiteral("Data Inicial"),
            .Dicionario = QStringLiteral("DICDATA"),
            .Obrigatorio = true});
  AddParam({.Nome = QStringLiteral("pDataFinal"),
            .Caption = QStringLiteral("Data Final"),
            .Dicionario = QStringLiteral("DICDATA"),
            .Obrigatorio = true});
  AddParam(
      {.Nome = QStringLiteral("pCodigoEmpresa"), .Tipo = T::LinkMulti, .Dicionario = QStringLiteral("CODIGOEMPRESA")});
  AddParam({.Nome = QStringLiteral("pCodigoEstab"), .Tipo = T::LinkMulti, .Dicionario = QStringLiteral("CODIGOESTAB")});
  AddParam({.Nome = QStringLiteral("pProcedimento"), .Caption = QStringLiteral("Procedimentos"), .Tipo = T::LinkMulti,
            .Dicionario = QStringLiteral("CODKPROCEDIMENTO"), .LookUp = QStringLiteral("TnKivDCKivoProcedimentos")});
  AddParam({.Nome = QStringLiteral("pFluxo"), .Caption = QStringLiteral("Fluxos"), .Tipo = T::LinkMulti,
            .Dicionario = QStringLiteral("CODKFLUXO"), .LookUp = QStringLiteral("TnKivDCKIVOFLUXOS")});
  AddParam({.Nome = QStringLiteral("pAtividade"), .Caption = QStringLiteral("Atividades"), .Tipo = T::LinkMulti,
            .Dicionario = QStringLiteral("CODKATIVIDADE"), .LookUp = QStringLiteral("TnKivDCKIVOATIVIDADES")});
  AddParam(
      {.Nome = QStringLiteral("pCodigoOcorrencia"), .Caption = QStringLiteral("Código Ocorrência"), .Tipo = T::Texto});
  // Hidden, but still read: with pVexta at 1, CriarAgendaFiltro takes the kind of date from
  // pPesquisar and the status from pStatus.
  AddParam({.Nome = QStringLiteral("pPesquisar"), .Tipo = T::Texto, .Visivel = false});
  AddParam({.Nome = QStringLiteral("pStatus"), .Caption = QStringLiteral("Situação Atendimento"), .Tipo = T::Texto,
            .Dicionario = QStringLiteral("KIVOSTATUSATEND"), .Visivel = false});
  AddParam({.Nome = QStringLiteral("pChamado"), .Tipo = T::Texto, .Visivel = false});
  AddParam({.Nome = QStringLiteral("pResponsavel"), .Caption = QStringLiteral("Responsáveis"), .Tipo = T::LinkMulti,
            .Dicionario = QStringLiteral("CODIGOUSUARIO"), .Visivel = false});
  AddParam({.Nome = QStringLiteral("pVexta"), .Caption = QStringLiteral("Atendimentos Vexta"), .Dicionario = QStringLiteral("DICSIMNAO"),
            .Padrao = QStringLiteral("0")});
  // The office's own movements are notes of the office: shown unless the report goes to a client (a hidden
  // parameter left empty would hide every movement that did not come from the help desk).
  AddParam({.Nome = QStringLiteral("pNotaPrivada"), .Caption = QStringLiteral("Exibir notas privadas"), .Dicionario = QStringLiteral("DICSIMNAO"),
            .Padrao = QStringLiteral("1")});

  // in the order of their history rows, which is the order they are printed in
  FItens = TnClientDataSet::Novo({{.Nome = "IDMASTER", .Tipo = F::ftLargeint, .Titulo = "Histórico"},
                                  {.Nome = "Item", .Tipo = F::ftString, .Tamanho = 50, .Titulo = "Item"},
                                  {.Nome = "ACAO", .Tipo = F::ftString, .Tamanho = 250, .Titulo = "Ação"}});
}

// Defaulted here, where the type behind FOcorrencia is complete, as deleting through a unique_ptr
// requires.
TnKivDPRelatMovimentacoesOcorrencias::~TnKivDPRelatMovimentacoesOcorrencias() = default;

// Used for the main statement and for the checklist query, so both cover the same occurrences. It
// sets only the fields the report controls; the caller prepares the rest with CriarFiltroVazio.
void TnKivDPRelatMovimentacoesOcorrencias::CriarAgendaFiltro(TnKivAgendaFiltroServiceModel& AFiltro) {
  try {
    // A failure in the typed codes is reported as an error of this parameter. An EnParam already
    // names its parameter and passes through unchanged.
    AFiltro.OcorrenciaIds = TnKivUtilitariosAgenda::ValidarCodigoOcorrencia(Param(QStringLiteral("pCodigoOcorrencia")).GetAsString());
  } catch (const EnParam&) {
    throw;
  } catch (const Exception& e) {
    throw EnParam(QStringLiteral("pCodigoOcorrencia"), e.Message());
  }
  AFiltro.TipoFiltroData = TnKivAgendaFiltroDataTipo::agendaFiltroDataVencimento;
  AFiltro.DataInicial = Param(QStringLiteral("pDataInicial")).GetAsDate();
  AFiltro.DataFinal = Param(QStringLiteral("pDataFinal")).GetAsDate();
  AFiltro.CodigoEmpresaIncl = Param(QStringLiteral("pCodigoEmpresa")).GetAsString();
  AFiltro.CodigoEstabIncl = Param(QStringLiteral("pCodigoEstab")).GetAsString();
  AFiltro.ProcedimentoIncl = Param(QStringLiteral("pProcedimento")).GetAsString();
  AFiltro.Fluxos = Param(QStringLiteral("pFluxo")).GetAsString();
  AFiltro.Atividades = Param(QStringLiteral("pAtividade")).GetAsString();
  AFiltro.ExibirNotaPrivada = Param(QStringLiteral("pNotaPrivada")).GetAsString().trimmed() == u'1';
  AFiltro.FiltrarVencimentoInterno = false;
  // In this mode the kind of date comes from pPesquisar instead of being fixed to the due date.
  // Whole numbers from 0 to 6 are accepted; "7", "-1", "abc" and an empty text all fall back to 0.
  // The range test comes before the cast so that no other number reaches the enumeration.
  if (Param(QStringLiteral("pVexta")).GetAsString().trimmed() == u'1') {
    bool ok = false;
    const int tipo = Param(QStringLiteral("pPesquisar")).GetAsString().trimmed().toInt(&ok);
    AFiltro.TipoFiltroData = static_cast<TnKivAgendaFiltroDataTipo>(ok && tipo >= 0 && tipo <= 6 ? tipo : 0);
    AFiltro.StatusAtendimento = Param(QStringLiteral("pStatus")).GetAsString();
  }
}

// Zero for both arguments asks for the whole statement: no starting occurrence and no row limit.
QString TnKivDPRelatMovimentacoesOcorrencias::MontarSql() { return MontarSql(0, 0); }

// The filter is rebuilt from the parameters at each call, so the limited statement and the one for
// the remaining rows select by the same rules. ADesdeOcorrencia is inclusive: CarregarOcorrencias
// relies on that to read the discarded occurrence again.
QString TnKivDPRelatMovimentacoesOcorrencias::MontarSql(qint64 ADesdeOcorrencia, int ALimiteLinhas) {
  TnKivAgendaFiltroServiceModel filtro;
  TnKivUtilitariosAgenda::CriarFiltroVazio(filtro);
  CriarAgendaFiltro(filtro);
  TnGeradorSqlRelatorio gerador(filtro, false);
  gerador.DesdeOcorrencia = ADesdeOcorrencia;
  gerador.LimiteLinhas = ALimiteLinhas;
  return gerador.BuildSqlOcorrencias();
}

void TnKivDPRelatMovimentacoesOcorrencias::GerarDados() {
  Progresso().TextoTotal(QStringLiteral("Carregando dados ..."));
  // Two steps, matched by the two AvancarTotal calls below.
  Progresso().IniciarTotal(2);
  // Clears everything tied to the rows together. FTratadas and FOrdem refer to positions in the
  // dataset, so keeping them over a new load would skip rows or show old numbers. FUsuarios is not
  // here because CarregarUsuarios clears it itself.
  const auto esvaziar = [this] {
    SetDados(nullptr);
    FItens->Esvaziar();
    FOrdem.clear();
    FResponsaveis.clear();
    FOcorrencia.reset();
    FTratadas = 0;
    FOcorrenciaAnterior = QVariant();
    FNumero = 0;
  };
  esvaziar();
  // a run stopped half-way leaves nothing a document could show
  try {
    CarregarUsuarios();
    Progresso().AvancarTotal();
    Progresso().Texto(QStringLiteral("Carregando Ocorrencias de Atividade ..."));
    // Needed only while loading: TratarLote lends it the rows batch by batch, and it keeps the
    // checklists once they are read.
    FOcorrencia = std::make_unique<TnKivMovimentacaoOcorrenciaDados>();
    CarregarOcorrencias();
    // Ends the loading of items only after the last batch, since every batch may add some.
    FItens->FinalizarCarga();
    FOcorrencia.reset();
    Progresso().AvancarTotal();
  } catch (...) {
    esvaziar();
    throw;
  }
}

// Reads all names in one query, keyed by user code, so that naming the responsible users needs no
// query per occurrence.
void TnKivDPRelatMovimentacoesOcorrencias::CarregarUsuarios() {
  FUsuarios.clear();
  std::unique_ptr<TnClientDataSet> usuarios =
      Nutildb::ExecutarSQL(QStringLiteral("select CODIGOUSUARIO, NOMEUSUARIOCOMPL from USUARIO"));
  TnLacoRelatorio laco(Progresso(), QStringLiteral("Carregando os nomes dos usuários ..."), usuarios->RecordCount());
  for (usuarios->First(); !usuarios->Eof(); usuarios->Next()) {
    laco.Passo();
    FUsuarios.insert(usuarios->Fields(0).AsLargeInt(), usuarios->Fields(1).AsString());
  }
}

// The first rows by a statement of their own, limited (a server plans it to answer at once, where the whole statement
// sorts every row before its first), then the rest from the last occurrence they held, which they may hold only in
// part. Each batch is worked on as it comes, and the preview may open on the first ones: the rows come in the order
// they print.
void TnKivDPRelatMovimentacoesOcorrencias::CarregarOcorrencias() {
  // This reference stays good across TratarLote, which moves ownership of the dataset away and
  // then gives the same object back.
  TnClientDataSet& dados = cdsDados();
  Nutildb::AbrirSQL(dados, MontarSql(0, kPrimeirasLinhas));
  if (dados.RecordCount() < kPrimeirasLinhas) {
    TratarLote();
    return;
  }
  // At least kPrimeirasLinhas rows are present here, so last() has a row to return.
  const QVector<TnBookmark> linhas = dados.LinhasVisiveis();
  const int ocorrencia = dados.FieldByName(QStringLiteral("OCORRENCIA")).Index();
  const qint64 ultima = dados.ValorLinha(linhas.last(), ocorrencia).toLongLong();
  // Counts back over the rows of the last occurrence. If the final 3 of 2000 rows belong to
  // occurrence 812, those 3 are discarded, 1997 are worked on, and the next statement starts at
  // 812 and reads it whole. The size test ends the count when a single occurrence fills the entire
  // first read.
  int daUltima = 0;
  while (daUltima < linhas.size() && dados.ValorLinha(linhas[linhas.size() - 1 - daUltima], ocorrencia) == ultima)
    ++daUltima;
  dados.DescartarUltimasCarregadas(daUltima);
  TratarLote();
  // Called after TratarLote, so the rows a preview may show already have their numbers, names and
  // items.
  PrimeirasLinhasLidas();
  Nutildb::AcrescentarSQLEmLotes(dados, MontarSql(ultima, 0), {}, kLinhasPorLote,
                                 [this](TnClientDataSet&, bool AUltimas) {
                                   // The callback handles each batch before the next is appended.
                                   // The last one is not announced, because GerarDados finishes
                                   // right after it.
                                   TratarLote();
                                   if (!AUltimas) PrimeirasLinhasLidas();
                                 });
}

// The rows read since the last batch, in their order: each occurrence's responsible users named (once per list as
// written: the same lists come again and again), its history rows numbered from the latest, and the items of each.
void TnKivDPRelatMovimentacoesOcorrencias::TratarLote() {
  // The fields exist only once the first statement has been opened, so they are labelled here and
  // not in the constructor.
  if (FTratadas == 0) RotularCampos();
  // the rows lend themselves to the history's record (its columns have the history's names) and come back to the
  // report whatever happens
  FOcorrencia->CdsHistorico = TomarDados();
  // The destructor returns the dataset on every way out, including an exception from a bad user
  // code or from the checklist query. Without it the report would be left with no rows to clear or
  // print.
  struct TnDevolver {
    TnKivDPRelatMovimentacoesOcorrencias& R;
    ~TnDevolver() { R.SetDados(std::move(R.FOcorrencia->CdsHistorico)); }
  } devolver{*this};
  // Done after the dataset is lent, so that the record's fields refer to it.
  FOcorrencia->MapearDataSets();
  TnClientDataSet& d = *FOcorrencia->CdsHistorico;
  const TnField& ocorrencia = d.FieldByName(QStringLiteral("OCORRENCIA"));
  const TnField& historico = d.FieldByName(QStringLiteral("ID"));
  const TnField& responsaveis = d.FieldByName(QStringLiteral("RESPONSAVEIS"));
  const TnField& checklist = d.FieldByName(QStringLiteral("ATUALIZACAOCHECKLIST"));
  const int ate = d.RecordCount();
  TnLacoRelatorio laco(Progresso(), QStringLiteral("Numerando as movimentações ..."), ate - FTratadas);
  // Record numbers start at 1 and FTratadas counts the rows already done: after 1997 rows the work
  // resumes at record 1998.
  d.SetRecNo(FTratadas + 1);
  for (; FTratadas < ate; ++FTratadas, d.Next()) {
    laco.Passo();
    QVariant id = ocorrencia.Value();
    // The previous occurrence and the running number are members, so numbering survives a batch
    // boundary. Five movements split as three and two are numbered 1, 2, 3 and then 4, 5.
    if (id != FOcorrenciaAnterior) {
      FOcorrenciaAnterior = std::move(id);
      FNumero = 0;
      const QString codigos = responsaveis.AsString();
      // The key is the list exactly as stored, which is what the layout looks up when printing.
      if (!FResponsaveis.contains(codigos)) FResponsaveis.insert(codigos, NomesResponsaveis(codigos, ocorrencia.AsString()));
    }
    const TnBookmark linha = d.GetBookmark();
    // FOrdem is indexed by row bookmark, not by history id. It grows even for a row without
    // history, whose entry stays 0.
    if (size_t(linha) >= FOrdem.size()) FOrdem.resize(size_t(linha) + 1, 0);
    // An occurrence without movements still has a row, but takes no number and yields no items.
    if (historico.IsNull()) continue;
    FOrdem[size_t(linha)] = ++FNumero;
    // "[]" is how the write-offs write "no item changed"
    if (!FOcorrencia->CdsChecklist && !checklist.IsNull() && checklist.AsString().trimmed() != QStringLiteral("[]"))
      CarregarChecklist();
    // Reads the current row through the mapped fields, so it must run before d.Next() and, when
    // the movement changed checklist items, after the checklists are loaded.
    const TnHistorico registro = TnKivUtilitariosMovimentacaoAtividades::CriarRecHistorico(*FOcorrencia);
    // The history's id goes into IDMASTER, the field by which the layout finds the items of a
    // movement.
    for (const TnHistoricoItem& item : registro.Itens) FItens->CarregarLinha({registro.Id, item.Item, item.Acao});
  }
  // Shows this batch's items before the caller announces its rows.
  FItens->MostrarCarregadas();
}

void TnKivDPRelatMovimentacoesOcorrencias::RotularCampos() {
  // A column the dataset does not have is passed over, so a missing name costs only its label.
  for (const TnCampoImpresso& c : kCamposImpressos)
    if (TnField* f = cdsDados().FindField(Latin1(c.Campo))) {
      f->DisplayLabel = QString::fromUtf8(c.Titulo);
      if (c.Formato) f->DisplayFormat = Latin1(c.Formato);
    }
}

// A code of no user is left out; a part that is no number stops the report with its message.
QString TnKivDPRelatMovimentacoesOcorrencias::NomesResponsaveis(const QString& ACodigos, const QString& AOcorrencia) const {
  // For "3, 8,,15" where 8 is no known user, the result is the names of 3 and 15 in that order,
  // joined by a comma and a space. The blank part is skipped before conversion, so it does not
  // raise the error.
  QStringList nomes;
  for (const QString& parte : ACodigos.split(u',')) {
    if (parte.trimmed().isEmpty()) continue;
    bool ok = false;
    const qint64 codigo = parte.trimmed().toLongLong(&ok);
    if (!ok)
      throw Exception(QStringLiteral("'%1' não é um código de usuário válido (ocorrência %2).").arg(parte.trimmed(), AOcorrencia));
    if (const auto it = FUsuarios.constFind(codigo); it != FUsuarios.cend()) nomes << *it;
  }
  return nomes.join(QStringLiteral(", "));
}

// The checklists of the report's occurrences (the agenda's query once more), read when a movement first names their
// items.
void TnKivDPRelatMovimentacoesOcorrencias::CarregarChecklist() {
  // Runs at most once per load, because TratarLote calls it only while CdsChecklist is null. It
  // therefore reads the checklists for the whole filter, not just for the current batch.
  Progresso().Texto(QStringLiteral("Carregando itens de CheckList ..."));
  TnKivAgendaFiltroServiceModel filtro;
  TnKivUtilitariosAgenda::CriarFiltroVazio(filtro);
  CriarAgendaFiltro(filtro);
  TnKivGeradorSqlChecklists gerador(filtro, false);
  FOcorrencia->CdsChecklist = Nutildb::ExecutarSQL(gerador.BuildSqlOcorrencias());
  FOcorrencia->CdsChecklist->SetIndexFieldNames(QStringLiteral("OCORRENCIAID;SEQ"));
  // Mapped again because the checklist dataset did not exist when TratarLote first mapped the
  // record.
  FOcorrencia->MapearDataSets();
}

// Describes three nested bands: occurrence, movements and items. The first two read the same
// dataset, in which each row joins an occurrence with one of its movements, while the items come
// from FItens.
void TnKivDPRelatMovimentacoesOcorrencias::MontarLayout(TnDocumentoRelatorio& ADocumento) {
  // Columns made this way take their titles and formats from RotularCampos; those made by the next
  // helper also compute the text they print.
  const auto campo = [](const char* ACampo) { return TnColunaRelatorio{.Campo = QString::fromLatin1(ACampo)}; };
  const auto texto = [](const char* ACampo, std::function<QString(TnClientDataSet&)> ATexto) {
    return TnColunaRelatorio{.Campo = QString::fromLatin1(ACampo), .Texto = std::move(ATexto)};
  };
  TnBandaRelatorio ocorrencias;
  ocorrencias.DataSet = &cdsDados();
  ocorrencias.Ficha = true;
  // The occurrence's columns repeat on each of its movement rows, so the unique field prints it
  // once: three movements give one record with three lines below. The same field is the master
  // that the movements are matched to.
  ocorrencias.CampoUnico = ocorrencias.CampoMestre = QStringLiteral("OCORRENCIA");
  ocorrencias.TextoVazio = QStringLiteral("Nenhuma ocorrência encontrada para os filtros informados.");
  ocorrencias.Colunas = {
      campo("OCORRENCIA"),
      campo("NOME_ATIVIDADE"),
      campo("NOME_FLUXO"),
      campo("NOMEEMPRESA"),
      campo("DESCRDPTOESCRIT"),
      campo("COMPETENCIA"),
      campo("DATAVENCIMENTOLEGAL"),
      campo("DATAVENCIMENTOINTERNO"),
      texto("STATUSBANCO",
            [](TnClientDataSet& ADados) {
              const TnField& status = ADados.FieldByName(QStringLiteral("STATUSBANCO"));
              // Null is tested before conversion so that a missing status prints blank instead of
              // being described as a number.
              return status.IsNull() ? QString() : TnKivUtilitariosAgenda::GetDescricaoStatus(status.AsInteger());
            }),
      campo("DATAFINALIZACAO"),
      campo("CONCLUIDOPOR"),
      texto("RESPONSAVEIS",
            [this](TnClientDataSet& ADados) {
              // A list not found in the table prints as empty text.
              return FResponsaveis.value(ADados.FieldByName(QStringLiteral("RESPONSAVEIS")).AsString());
            }),
      campo("ASSUNTO"),
      texto("OCORRENCIASTATUSATEND",
            [](TnClientDataSet& ADados) {
              return TnKivUtilitariosAgenda::GetDescricaoVextaStatusAtend(
                  ADados.FieldByName(QStringLiteral("OCORRENCIASTATUSATEND")).AsString());
            }),
      campo("OCORRENCIACOMPLEMENTOSTATUS"),
      campo("INFORMACOES")};

  TnBandaRelatorio historicos;
  historicos.DataSet = &cdsDados();
  // Compared with the master's OCORRENCIA. A row without history has no value here, so such an
  // occurrence shows the text for no movements.
  historicos.CampoDetalhe = QStringLiteral("ATIVIDADEOCORRENCIAID");
  historicos.CampoMestre = QStringLiteral("ID");
  historicos.TextoVazio = QStringLiteral("Sem movimentações.");
  // The number comes from FOrdem by the position of the row being printed, the same index
  // TratarLote wrote it under. at() throws for a position outside the table, so rows must go
  // through TratarLote before they are printed.
  historicos.Colunas = {
      {.Campo = QStringLiteral("ID"), .Titulo = QStringLiteral("Nº"), .Largura = 6,
       .Alinhamento = TnAlinhamentoRelatorio::Esquerda,
       .Texto = [this](TnClientDataSet& ADados) { return QString::number(FOrdem.at(size_t(ADados.LinhaFixada()))); }},
      {.Campo = QStringLiteral("DATAATUALIZACAO"), .Largura = 20},
      {.Campo = QStringLiteral("NOMEUSUARIO"), .Titulo = QStringLiteral("Movimentado por"), .Largura = 30,
       .Texto =
           [](TnClientDataSet& ADados) {
             // A client's name, when present, replaces the user. Otherwise the user's code and
             // name are joined, as in "7 - " followed by the name.
             const TnField& cliente = ADados.FieldByName(QStringLiteral("NOMEUSUARIOCLIENTE"));
             return cliente.IsNull() ? ADados.FieldByName(QStringLiteral("USUARIOID")).AsString() + QStringLiteral(" - ") +
                                           ADados.FieldByName(QStringLiteral("NOMEUSUARIO")).AsString()
                                     : cliente.AsString();
           }},
      {.Campo = QStringLiteral("MOVIMENTACAOTIPO"), .Largura = 44, .Alinhamento = TnAlinhamentoRelatorio::Esquerda,
       .Texto = [](TnClientDataSet& ADados) {
         const TnField& f = ADados.FieldByName(QStringLiteral("MOVIMENTACAOTIPO"));
         return f.IsNull() ? QString() : TnKivUtilitariosMovimentacaoAtividades::DescrMovimentacaoTipo(f.AsInteger());
       }}};
  TnBandaRelatorio itens;
  itens.DataSet = FItens.get();
  // Matched to the movement's ID, the value TratarLote stored with each item. No empty text is set
  // for movements without items.
  itens.CampoDetalhe = QStringLiteral("IDMASTER");
  itens.Colunas = {{.Campo = QStringLiteral("Item"), .Largura = 30}, {.Campo = QStringLiteral("ACAO"), .Largura = 70}};
  // Each band is moved into its parent, so the nesting is closed from the innermost outwards; a
  // change made to a band after its move would not reach the document.
  historicos.Detalhes.push_back(std::move(itens));
  ocorrencias.Detalhes.push_back(std::move(historicos));
  ADocumento.Bandas.push_back(std::move(ocorrencias));
}
