/*
 * Builds three registration reports that share one path from parameters to printed band. A
 * constructor declares the parameters and an empty dataset; MontarSql turns the filled parameters
 * into a statement, and the shared GerarDados runs it and loads the dataset by column name.
 * MontarLayout then describes one band that groups and prints those same rows. The dataset's field
 * names are therefore the link between the three steps: an alias in the statement, a field in the
 * constructor and a name in the layout have to change together. Two static objects announce the
 * classes and the reports to the library.
 */
#include "tools/reports/nKivRelatoriosCadastro_U.h"

#include "app/Nutilform_U.h"
#include "core/Nutil_U.h"
#include "core/Nutiltexto_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilitarios_U.h"
#include "tools/reports/nKivRelatoriosRegistro_U.h"

namespace {

// The abstract base TnKivDPRelatCadastro is not listed, since it cannot be instantiated. The names
// given here have to match the Classe texts in gRelatorios below, so a new report needs an entry
// in both lists.
const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDPRelatCadProcedFluxoAtividade>(QStringLiteral("TnKivDPRelatCadProcedFluxoAtividade")),
     Nutilform::DefinirClasse<TnKivDPRelatCadProcedFluxoAtividadePorEmpresa>(
         QStringLiteral("TnKivDPRelatCadProcedFluxoAtividadePorEmpresa")),
     Nutilform::DefinirClasse<TnKivDPRelatRelacaoEmpresaPorUsuario>(
         QStringLiteral("TnKivDPRelatRelacaoEmpresaPorUsuario"))});
// Exemplo stays empty because the constructors below mark no parameter as required.
const NkivRelatorios::TnUnidadeRelatorios gRelatorios(
    {{.Classe = QStringLiteral("TnKivDPRelatCadProcedFluxoAtividade")},
     {.Classe = QStringLiteral("TnKivDPRelatCadProcedFluxoAtividadePorEmpresa")},
     {.Classe = QStringLiteral("TnKivDPRelatRelacaoEmpresaPorUsuario")}});

using F = TnFieldType;
using T = TnTipoParametro;

using Nutiltexto::Latin1;

// The interval filter of a parameter's text, its error raised on the parameter.
QString Intervalo(const TnParam& AParam, const QString& AColuna) {
  // The order of the handlers matters: an error that already names its parameter leaves unchanged,
  // and only other errors are rebuilt with this parameter's name and the original message.
  try {
    return Nutilinclusao::FilterInterval(AColuna, AParam.GetAsString());
  } catch (const EnParam&) {
    throw;
  } catch (const Exception& e) {
    throw EnParam(AParam.Nome(), e.Message());
  }
}

}  // namespace

// ---- shared ----------------------------------------------------------------------------------------------------------

TnKivDPRelatCadastro::~TnKivDPRelatCadastro() = default;

// The leading " and " means the result can only follow an existing WHERE condition. Several calls
// can be chained freely: an empty parameter adds nothing, and two filled ones give " and <first>
// and <second>". The column name goes into the statement as written, so it must use the alias of
// that statement's FROM clause.
QString TnKivDPRelatCadastro::Filtro(const char* AParam, const char* AColuna) const {
  const TnParam& p = Param(Latin1(AParam));
  if (p.IsNull()) return {};
  return QStringLiteral(" and ") + Intervalo(p, Latin1(AColuna));
}

// The statement's columns carry the dataset's names: each field takes its column's cells (no copy where they are
// stored alike), in the dataset's own order and types.
void TnKivDPRelatCadastro::GerarDados() {
  TnClientDataSet& dados = cdsDados();
  dados.Esvaziar();
  // MontarSql can raise on a parameter before anything is queried; the rows of an earlier run have
  // been cleared by then.
  std::unique_ptr<TnClientDataSet> lidos = Nutildb::ExecutarSQL(MontarSql());
  std::vector<TnCampoCarga> campos;
  // The mapping is driven by the dataset, not by the statement. Columns without a field of the
  // same name, such as P_ID, F_ID and A_ID in the first report, are left out of the load, and the
  // order of the select list does not matter.
  for (int i = 0; i < dados.FieldCount(); ++i) {
    TnCampoCarga& c = campos.emplace_back();
    c.Campo = i;
    c.Origem = {lidos->FieldByName(dados.Fields(i).FieldName()).Index()};
  }
  InProgresso& progresso = Progresso();
  progresso.Texto(QStringLiteral("Montando as linhas do relatório..."));
  // Progress is counted in fields, not rows: the first report has 3 steps, the second 5 and the
  // third 6, however many rows were read.
  progresso.IniciarParcial(int(campos.size()));
  // The query result is moved from here, so lidos must not be read afterwards; campos holds only
  // indexes and stays valid. Cancelling throws out of the load, which skips FinalizarCarga.
  dados.CarregarColunas(std::move(*lidos), campos, [&progresso](int, int) {
    progresso.AvancarParcial();
    if (progresso.Cancelado()) throw EAbort();
  });
  dados.FinalizarCarga();
}

// ---- Cadastros de Procedimentos / Fluxos / Atividades ----------------------------------------------------------------

TnKivDPRelatCadProcedFluxoAtividade::TnKivDPRelatCadProcedFluxoAtividade() {
  SetCaption(QStringLiteral("Cadastros de Procedimentos / Fluxos / Atividades"));
  // A single link, unlike the two multiple ones after it; MontarSql accepts one integer here, not
  // a list of codes.
  AddParam({.Nome = QStringLiteral("pProcedimento"), .Caption = QStringLiteral("Procedimento"), .Tipo = T::Link,
            .Dicionario = QStringLiteral("CODKPROCEDIMENTO"), .LookUp = QStringLiteral("TnKivDCKivoProcedimentos")});
  AddParam({.Nome = QStringLiteral("pFluxos"), .Caption = QStringLiteral("Fluxos"), .Tipo = T::LinkMulti,
            .Dicionario = QStringLiteral("CODKFLUXO"), .LookUp = QStringLiteral("TnKivDCKIVOFLUXOS")});
  AddParam({.Nome = QStringLiteral("pAtividades"), .Caption = QStringLiteral("Atividades"), .Tipo = T::LinkMulti,
            .Dicionario = QStringLiteral("CODKATIVIDADE"), .LookUp = QStringLiteral("TnKivDCKIVOATIVIDADES")});
  SetDados(TnClientDataSet::Novo(
      {{.Nome = "PROCEDIMENTO", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Procedimento"},
       {.Nome = "FLUXO", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Fluxo"},
       {.Nome = "ATIVIDADE", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Atividade"}},
      QStringLiteral("PROCEDIMENTO;FLUXO;ATIVIDADE")));
}

// The procedure is compared as one integer, while flows and activities go through the interval
// filter. The pieces are appended after the fixed "ownerid is null" condition, which keeps the
// report to templates and gives the " and " something to follow.
QString TnKivDPRelatCadProcedFluxoAtividade::MontarSql() const {
  QString filtro;
  const TnParam& procedimento = Param(QStringLiteral("pProcedimento"));
  if (!procedimento.IsNull()) {
    bool ok = false;
    // Surrounding blanks are tolerated: " 12 " gives 12, while "1;3" or a text of blanks fails. A
    // failed conversion returns 0, so without the check the report would silently search for
    // procedure 0.
    const qint64 id = procedimento.GetAsString().trimmed().toLongLong(&ok);
    if (!ok)
      throw EnParam(procedimento.Nome(),
                    QStringLiteral("'%1' não é um valor inteiro válido.").arg(procedimento.GetAsString()));
    // No space is needed before "and", because the fixed text it follows ends in blanks.
    filtro = QStringLiteral("and p.id = ") + Nutil::ValorParaSQL(id, F::ftLargeint);
  }
  filtro += Filtro("pFluxos", "f.id") + Filtro("pAtividades", "a.id");
  // Left joins multiply rows downwards: a procedure with 2 flows of 3 activities each gives 6
  // rows, and one without flows gives 1. A filter on f.id or a.id sits in the WHERE, so it also
  // drops the rows where that side is null. The ids are selected for the ORDER BY, which refers to
  // them by position; inserting a column before them would change the order.
  return QStringLiteral(
             "select P.ID P_ID ,F.ID F_ID ,A.ID A_ID ,p.nome PROCEDIMENTO ,f.nome FLUXO ,a.nome ATIVIDADE  from "
             "kivoprocedimentos p left join kivoprocedimentofluxos pf on pf.procedimentoid=p.id  left join kivofluxos f "
             "on f.id=pf.fluxoid  left join kivofluxoatividades fa on fa.fluxoid=f.id  left join kivoatividades a on "
             "a.id=fa.atividadeid  where p.ownerid is null  ") +
         filtro + QStringLiteral("  order by 1,2,3");
}

void TnKivDPRelatCadProcedFluxoAtividade::MontarLayout(TnDocumentoRelatorio& ADocumento) {
  TnBandaRelatorio b;
  // The band keeps a pointer to the report's dataset, so the dataset has to outlive the use of the
  // document.
  b.DataSet = &cdsDados();
  // The groups are the leading fields of the dataset's index, outermost first, so the rows of one
  // group lie together; change both lists together.
  b.Grupos = {QStringLiteral("PROCEDIMENTO"), QStringLiteral("FLUXO")};
  b.Colunas = {{.Campo = QStringLiteral("ATIVIDADE")}};
  b.TextoVazio = QStringLiteral("Nenhum procedimento encontrado.");
  ADocumento.Bandas.push_back(std::move(b));
}

// ---- Cadastros de Procedimentos / Fluxos / Atividades por Empresa ----------------------------------------------------

TnKivDPRelatCadProcedFluxoAtividadePorEmpresa::TnKivDPRelatCadProcedFluxoAtividadePorEmpresa() {
  SetCaption(QStringLiteral("Cadastros de Procedimentos / Fluxos / Atividades por Empresa"));
  AddParam({.Nome = QStringLiteral("pCodigoEmpresa"), .Caption = QStringLiteral("Empresa"), .Dicionario = QStringLiteral("CODIGOEMPRESA")});
  // The two codes filter independently: establishment 1 without a company selects establishment 1
  // of all companies.
  AddParam({.Nome = QStringLiteral("pCodigoEstab"),
            .Caption = QStringLiteral("Filial"),
            .Dicionario = QStringLiteral("CODIGOESTAB")});
  AddParam({.Nome = QStringLiteral("pProcedimento"), .Caption = QStringLiteral("Procedimentos"), .Tipo = T::LinkMulti,
            .Dicionario = QStringLiteral("CODKPROCEDIMENTO"), .LookUp = QStringLiteral("TnKivDCKivoProcedimentos")});
  AddParam({.Nome = QStringLiteral("pFluxo"), .Caption = QStringLiteral("Fluxos"), .Tipo = T::LinkMulti,
            .Dicionario = QStringLiteral("CODKFLUXO"), .LookUp = QStringLiteral("TnKivDCKIVOFLUXOS")});
  AddParam({.Nome = QStringLiteral("pAtividade"), .Caption = QStringLiteral("Atividades"), .Tipo = T::LinkMulti,
            .Dicionario = QStringLiteral("CODKATIVIDADE"), .LookUp = QStringLiteral("TnKivDCKIVOATIVIDADES")});
  SetDados(TnClientDataSet::Novo(
      {{.Nome = "EMPRESA", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Empresa"},
       {.Nome = "FILIAL", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Filial"},
       {.Nome = "PROCEDIMENTO", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Procedimento"},
       {.Nome = "FLUXO", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Fluxo"},
       {.Nome = "ATIVIDADE", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Atividade"}},
      QStringLiteral("EMPRESA;FILIAL;PROCEDIMENTO;FLUXO;ATIVIDADE")));
}

// A filled procedure, flow or activity filter also removes rows whose OWNERID is null, including
// those the left joins keep for missing flows or activities.
QString TnKivDPRelatCadProcedFluxoAtividadePorEmpresa::MontarSql() const {
  // The configurations point to company copies; the look-ups offer templates, which the copies carry as owner.
  const QString filtro = Filtro("pCodigoEmpresa", "EMPRESA.CODIGOEMPRESA") + Filtro("pCodigoEstab", "ESTAB.CODIGOESTAB") +
                         Filtro("pProcedimento", "PROCEDIMENTO.OWNERID") + Filtro("pFluxo", "FLUXO.OWNERID") +
                         Filtro("pAtividade", "ATIVIDADE.OWNERID");
  // The inner joins require the company and the establishment to exist, while the left joins keep
  // a configuration whose structure is incomplete. The condition on DATADESATIVACAO limits the
  // report to active configurations and is what the optional filters attach to, so it must stay
  // ahead of them.
  return QStringLiteral(" SELECT    EMPRESA.NOMEEMPRESA AS EMPRESA          , ESTAB.NOMEESTAB     AS FILIAL          , "
           "PROCEDIMENTO.NOME   AS PROCEDIMENTO          , FLUXO.NOME          AS FLUXO          , ATIVIDADE.NOME      "
           "AS ATIVIDADE       FROM KIVOCONFIGURACAO CONFIG       JOIN EMPRESA EMPRESA         ON CONFIG.CODIGOEMPRESA "
           "= EMPRESA.CODIGOEMPRESA       JOIN ESTAB ESTAB         ON CONFIG.CODIGOEMPRESA = ESTAB.CODIGOEMPRESA        "
           "AND CONFIG.CODIGOESTAB   = ESTAB.CODIGOESTAB  LEFT JOIN KIVOPROCEDIMENTOS PROCEDIMENTO         ON "
           "PROCEDIMENTO.ID      = CONFIG.PROCEDIMENTOID  LEFT JOIN KIVOPROCEDIMENTOFLUXOS PF         ON "
           "PF.PROCEDIMENTOID    = PROCEDIMENTO.ID  LEFT JOIN KIVOFLUXOS FLUXO         ON FLUXO.ID             = "
           "PF.FLUXOID  LEFT JOIN KIVOFLUXOATIVIDADES FA         ON FA.FLUXOID           = FLUXO.ID  LEFT JOIN "
           "KIVOATIVIDADES ATIVIDADE         ON ATIVIDADE.ID         = FA.ATIVIDADEID      WHERE "
           "CONFIG.DATADESATIVACAO IS NULL  ") +
         filtro +
         QStringLiteral("  ORDER BY EMPRESA.NOMEEMPRESA         , ESTAB.NOMEESTAB         , PROCEDIMENTO.NOME         , FLUXO.NOME  "
           "       , ATIVIDADE.NOME ");
}

void TnKivDPRelatCadProcedFluxoAtividadePorEmpresa::MontarLayout(TnDocumentoRelatorio& ADocumento) {
  TnBandaRelatorio b;
  b.DataSet = &cdsDados();
  b.Grupos = {QStringLiteral("EMPRESA"), QStringLiteral("FILIAL"), QStringLiteral("PROCEDIMENTO"),
              QStringLiteral("FLUXO")};
  b.Colunas = {{.Campo = QStringLiteral("ATIVIDADE")}};
  b.TextoVazio = QStringLiteral("Nenhuma configuração de empresa ativa encontrada.");
  ADocumento.Bandas.push_back(std::move(b));
}

// ---- Cadastros Empresas por Usuário ----------------------------------------------------------------------------------

TnKivDPRelatRelacaoEmpresaPorUsuario::TnKivDPRelatRelacaoEmpresaPorUsuario() {
  SetCaption(QStringLiteral("Cadastros Empresas por Usuário"));
  AddParam({.Nome = QStringLiteral("pUsuario"), .Caption = QStringLiteral("Usuário"), .Tipo = T::LinkMulti,
            .Dicionario = QStringLiteral("CODIGOUSUARIO"), .LookUp = QStringLiteral("TnDuvDCUsuario")});
  AddParam({.Nome = QStringLiteral("pEmpresa"),
            .Caption = QStringLiteral("Empresa"),
            .Dicionario = QStringLiteral("CODIGOEMPRESA")});
  SetDados(TnClientDataSet::Novo(
      {{.Nome = "USUARIO", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Usuário"},
       {.Nome = "FILIAL", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Filial"},
       {.Nome = "INSCRFEDERAL", .Tipo = F::ftString, .Tamanho = 18, .Titulo = "Inscrição Federal"},
       {.Nome = "PROCEDIMENTO", .Tipo = F::ftString, .Tamanho = 200, .Titulo = "Procedimento"},
       {.Nome = "DATAATIVACAO", .Tipo = F::ftDate, .Titulo = "Ativação"},
       {.Nome = "DATADESATIVACAO", .Tipo = F::ftDate, .Titulo = "Desativação"}},
      QStringLiteral("USUARIO;FILIAL;INSCRFEDERAL;PROCEDIMENTO;DATAATIVACAO;DATADESATIVACAO")));
}

// This statement has no fixed condition, so Filtro with its leading " and " does not fit and the
// WHERE is built here. No filled parameter gives an empty text, the user alone gives " WHERE
// <user>", and both give " WHERE <user> and <company>".
QString TnKivDPRelatRelacaoEmpresaPorUsuario::MontarFiltro() const {
  QString filtro;
  const TnParam& usuario = Param(QStringLiteral("pUsuario"));
  if (!usuario.IsNull()) filtro = Intervalo(usuario, QStringLiteral("U.CODIGOUSUARIO"));
  const TnParam& empresa = Param(QStringLiteral("pEmpresa"));
  // With only the company filled, filtro is still empty at this point, so the join relies on
  // Nutil::Add leaving the separator out.
  if (!empresa.IsNull())
    filtro = Nutil::Add(filtro, Intervalo(empresa, QStringLiteral("E.CODIGOEMPRESA")), QStringLiteral(" and "));
  return filtro.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filtro;
}

QString TnKivDPRelatRelacaoEmpresaPorUsuario::MontarSql() const {
  // The inner join to EMPRESA cancels the effect of the left joins before it: a user who reaches
  // no establishment has a null company code and drops out. Configurations are joined after it, so
  // an establishment without one keeps a row, and deactivated ones appear too. The GROUP BY has no
  // totals; it merges duplicates, as when two groups of a user grant the same establishment. A
  // column added to the select list must be added there as well.
  return QStringLiteral("SELECT U.CODIGOUSUARIO,        U.CODIGOUSUARIO || ' - ' || U.NOMEUSUARIOCOMPL USUARIO,        "
           "E.CODIGOEMPRESA,        F.CODIGOESTAB,        E.CODIGOEMPRESA || ' / ' || F.CODIGOESTAB || ' - ' || "
           "F.NOMEESTAB FILIAL,        F.INSCRFEDERAL,        LP.ID           || ' - ' || LP.NOME PROCEDIMENTO,        "
           "LC.DATAATIVACAO,        LC.DATADESATIVACAO   FROM USUARIO U   LEFT JOIN KIVOGRUPOUSUUSUARIO LGU     ON "
           "(LGU.CODIGOUSUARIO = U.CODIGOUSUARIO)   LEFT JOIN KIVOGRUPOUSUESTAB LE     ON (LE.CODIGOGRUPOUSUARIO = "
           "LGU.CODKGRUPOUSU)   LEFT JOIN ESTAB F     ON ((F.CODIGOEMPRESA = LE.CODIGOEMPRESA)        AND "
           "(F.CODIGOESTAB = LE.CODIGOESTAB))  INNER JOIN EMPRESA E     ON (E.CODIGOEMPRESA = F.CODIGOEMPRESA)   LEFT "
           "JOIN KIVOCONFIGURACAO  LC     ON ((F.CODIGOEMPRESA = LC.CODIGOEMPRESA)        AND (F.CODIGOESTAB = "
           "LC.CODIGOESTAB))   LEFT JOIN KIVOPROCEDIMENTOS LP     ON (LP.ID = LC.PROCEDIMENTOID)") +
         MontarFiltro() +
         QStringLiteral(" GROUP BY        U.CODIGOUSUARIO,        USUARIO,        E.CODIGOEMPRESA,        F.CODIGOESTAB,        "
           "FILIAL,        F.INSCRFEDERAL,        PROCEDIMENTO,        DATAATIVACAO,        DATADESATIVACAO  ORDER BY "
           "       U.CODIGOUSUARIO,        E.CODIGOEMPRESA,        F.CODIGOESTAB ");
}

void TnKivDPRelatRelacaoEmpresaPorUsuario::MontarLayout(TnDocumentoRelatorio& ADocumento) {
  TnBandaRelatorio b;
  b.DataSet = &cdsDados();
  b.Grupos = {QStringLiteral("USUARIO")};
  // The widths add up to 100 (34 + 18 + 28 + 10 + 10). USUARIO is left out because it heads the
  // group.
  b.Colunas = {{.Campo = QStringLiteral("FILIAL"), .Largura = 34},
               {.Campo = QStringLiteral("INSCRFEDERAL"), .Largura = 18},
               {.Campo = QStringLiteral("PROCEDIMENTO"), .Largura = 28},
               {.Campo = QStringLiteral("DATAATIVACAO"), .Largura = 10},
               {.Campo = QStringLiteral("DATADESATIVACAO"), .Largura = 10}};
  b.TextoVazio = QStringLiteral("Nenhum usuário alcança estabelecimentos pelas permissões.");
  ADocumento.Bandas.push_back(std::move(b));
}
