#include "tools/reports/nKivRelatoriosCadastro_U.h"

#include "app/Nutilform_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilitarios_U.h"
#include "tools/reports/nKivRelatoriosRegistro_U.h"

namespace {

const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDPRelatCadProcedFluxoAtividade>(QStringLiteral("TnKivDPRelatCadProcedFluxoAtividade")),
     Nutilform::DefinirClasse<TnKivDPRelatCadProcedFluxoAtividadePorEmpresa>(
         QStringLiteral("TnKivDPRelatCadProcedFluxoAtividadePorEmpresa")),
     Nutilform::DefinirClasse<TnKivDPRelatRelacaoEmpresaPorUsuario>(
         QStringLiteral("TnKivDPRelatRelacaoEmpresaPorUsuario"))});
const NkivRelatorios::TnUnidadeRelatorios gRelatorios({QStringLiteral("TnKivDPRelatCadProcedFluxoAtividade"),
                                                       QStringLiteral("TnKivDPRelatCadProcedFluxoAtividadePorEmpresa"),
                                                       QStringLiteral("TnKivDPRelatRelacaoEmpresaPorUsuario")});

using F = TnFieldType;
using T = TnTipoParametro;

QString N(const char* ANome) { return QString::fromLatin1(ANome); }

// The interval filter of a parameter's text, its error raised on the parameter.
QString Intervalo(const TnParam& AParam, const QString& AColuna) {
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

QString TnKivDPRelatCadastro::Filtro(const char* AParam, const char* AColuna) const {
  const TnParam& p = Param(N(AParam));
  if (p.IsNull()) return {};
  return N(" and ") + Intervalo(p, N(AColuna));
}

void TnKivDPRelatCadastro::GerarDados() {
  NkivRelatorios::Esvaziar(*FDados);
  TnClientDataSet& r = *FDados;
  TnKivUtilitarios::ExecSql(MontarSql(), [&](TnClientDataSet& ALinha) {
    r.Append();
    for (const auto& [campo, coluna] : FColunas) {
      const TnField& origem = ALinha.FieldByName(coluna);
      TnField& destino = r.FieldByName(campo);
      if (origem.IsNull()) continue;
      if (destino.DataType() == F::ftDate)
        destino.SetAsDate(origem.AsDate());
      else
        destino.SetAsString(origem.AsString());
    }
    r.Post();
  });
  r.First();
}

// ---- Cadastros de Procedimentos / Fluxos / Atividades ----------------------------------------------------------------

TnKivDPRelatCadProcedFluxoAtividade::TnKivDPRelatCadProcedFluxoAtividade() {
  SetCaption(QStringLiteral("Cadastros de Procedimentos / Fluxos / Atividades"));
  AddParam({.Nome = N("pProcedimento"), .Caption = QStringLiteral("Procedimento"), .Tipo = T::Link,
            .Dicionario = N("CODKPROCEDIMENTO"), .LookUp = N("TnKivDCKivoProcedimentos")});
  AddParam({.Nome = N("pFluxos"), .Caption = QStringLiteral("Fluxos"), .Tipo = T::LinkMulti,
            .Dicionario = N("CODKFLUXO"), .LookUp = N("TnKivDCKIVOFLUXOS")});
  AddParam({.Nome = N("pAtividades"), .Caption = QStringLiteral("Atividades"), .Tipo = T::LinkMulti,
            .Dicionario = N("CODKATIVIDADE"), .LookUp = N("TnKivDCKIVOATIVIDADES")});
  FDados = NkivRelatorios::NovoDataSet({{"PROCEDIMENTO", F::ftString, 200, "Procedimento"},
                                        {"FLUXO", F::ftString, 200, "Fluxo"},
                                        {"ATIVIDADE", F::ftString, 200, "Atividade"}},
                                       N("PROCEDIMENTO;FLUXO;ATIVIDADE"));
  FColunas = {{N("PROCEDIMENTO"), N("P_NOME")}, {N("FLUXO"), N("F_NOME")}, {N("ATIVIDADE"), N("A_NOME")}};
}

QString TnKivDPRelatCadProcedFluxoAtividade::MontarSql() const {
  QString filtro;
  const TnParam& procedimento = Param(N("pProcedimento"));
  if (!procedimento.IsNull()) {
    bool ok = false;
    const qint64 id = procedimento.GetAsString().trimmed().toLongLong(&ok);
    if (!ok)
      throw EnParam(procedimento.Nome(),
                    QStringLiteral("'%1' não é um valor inteiro válido.").arg(procedimento.GetAsString()));
    filtro = N("and p.id = ") + Nutil::ValorParaSQL(id, F::ftLargeint);
  }
  filtro += Filtro("pFluxos", "f.id") + Filtro("pAtividades", "a.id");
  return N("select P.ID P_ID ,F.ID F_ID ,A.ID A_ID ,p.nome p_nome ,f.nome f_nome ,a.nome a_nome  from "
           "kivoprocedimentos p left join kivoprocedimentofluxos pf on pf.procedimentoid=p.id  left join kivofluxos f "
           "on f.id=pf.fluxoid  left join kivofluxoatividades fa on fa.fluxoid=f.id  left join kivoatividades a on "
           "a.id=fa.atividadeid  where p.ownerid is null  ") +
         filtro + N("  order by 1,2,3");
}

void TnKivDPRelatCadProcedFluxoAtividade::MontarLayout(TnDocumentoRelatorio& ADocumento) {
  TnBandaRelatorio b;
  b.DataSet = FDados.get();
  b.Grupos = {N("PROCEDIMENTO"), N("FLUXO")};
  b.Colunas = {{.Campo = N("ATIVIDADE")}};
  b.TextoVazio = QStringLiteral("Nenhum procedimento encontrado.");
  ADocumento.Bandas.push_back(std::move(b));
}

// ---- Cadastros de Procedimentos / Fluxos / Atividades por Empresa ----------------------------------------------------

TnKivDPRelatCadProcedFluxoAtividadePorEmpresa::TnKivDPRelatCadProcedFluxoAtividadePorEmpresa() {
  SetCaption(QStringLiteral("Cadastros de Procedimentos / Fluxos / Atividades por Empresa"));
  AddParam({.Nome = N("pCodigoEmpresa"), .Caption = QStringLiteral("Empresa"), .Dicionario = N("CODIGOEMPRESA")});
  AddParam({.Nome = N("pCodigoEstab"), .Caption = QStringLiteral("Filial"), .Dicionario = N("CODIGOESTAB")});
  AddParam({.Nome = N("pProcedimento"), .Caption = QStringLiteral("Procedimentos"), .Tipo = T::LinkMulti,
            .Dicionario = N("CODKPROCEDIMENTO"), .LookUp = N("TnKivDCKivoProcedimentos")});
  AddParam({.Nome = N("pFluxo"), .Caption = QStringLiteral("Fluxos"), .Tipo = T::LinkMulti,
            .Dicionario = N("CODKFLUXO"), .LookUp = N("TnKivDCKIVOFLUXOS")});
  AddParam({.Nome = N("pAtividade"), .Caption = QStringLiteral("Atividades"), .Tipo = T::LinkMulti,
            .Dicionario = N("CODKATIVIDADE"), .LookUp = N("TnKivDCKIVOATIVIDADES")});
  FDados = NkivRelatorios::NovoDataSet({{"EMPRESA", F::ftString, 200, "Empresa"},
                                        {"FILIAL", F::ftString, 200, "Filial"},
                                        {"PROCEDIMENTO", F::ftString, 200, "Procedimento"},
                                        {"FLUXO", F::ftString, 200, "Fluxo"},
                                        {"ATIVIDADE", F::ftString, 200, "Atividade"}},
                                       N("EMPRESA;FILIAL;PROCEDIMENTO;FLUXO;ATIVIDADE"));
  FColunas = {{N("EMPRESA"), N("EMPRESA")},
              {N("FILIAL"), N("FILIAL")},
              {N("PROCEDIMENTO"), N("PROCEDIMENTO")},
              {N("FLUXO"), N("FLUXO")},
              {N("ATIVIDADE"), N("ATIVIDADE")}};
}

QString TnKivDPRelatCadProcedFluxoAtividadePorEmpresa::MontarSql() const {
  // The configurations point to company copies; the look-ups offer templates, which the copies carry as owner.
  const QString filtro = Filtro("pCodigoEmpresa", "EMPRESA.CODIGOEMPRESA") + Filtro("pCodigoEstab", "ESTAB.CODIGOESTAB") +
                         Filtro("pProcedimento", "PROCEDIMENTO.OWNERID") + Filtro("pFluxo", "FLUXO.OWNERID") +
                         Filtro("pAtividade", "ATIVIDADE.OWNERID");
  return N(" SELECT    EMPRESA.NOMEEMPRESA AS EMPRESA          , ESTAB.NOMEESTAB     AS FILIAL          , "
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
         N("  ORDER BY EMPRESA.NOMEEMPRESA         , ESTAB.NOMEESTAB         , PROCEDIMENTO.NOME         , FLUXO.NOME  "
           "       , ATIVIDADE.NOME ");
}

void TnKivDPRelatCadProcedFluxoAtividadePorEmpresa::MontarLayout(TnDocumentoRelatorio& ADocumento) {
  TnBandaRelatorio b;
  b.DataSet = FDados.get();
  b.Grupos = {N("EMPRESA"), N("FILIAL"), N("PROCEDIMENTO"), N("FLUXO")};
  b.Colunas = {{.Campo = N("ATIVIDADE")}};
  b.TextoVazio = QStringLiteral("Nenhuma configuração de empresa ativa encontrada.");
  ADocumento.Bandas.push_back(std::move(b));
}

// ---- Cadastros Empresas por Usuário ----------------------------------------------------------------------------------

TnKivDPRelatRelacaoEmpresaPorUsuario::TnKivDPRelatRelacaoEmpresaPorUsuario() {
  SetCaption(QStringLiteral("Cadastros Empresas por Usuário"));
  AddParam({.Nome = N("pUsuario"), .Caption = QStringLiteral("Usuário"), .Tipo = T::LinkMulti,
            .Dicionario = N("CODIGOUSUARIO"), .LookUp = N("TnDuvDCUsuario")});
  AddParam({.Nome = N("pEmpresa"), .Caption = QStringLiteral("Empresa"), .Dicionario = N("CODIGOEMPRESA")});
  FDados = NkivRelatorios::NovoDataSet({{"USUARIO", F::ftString, 200, "Usuário"},
                                        {"FILIAL", F::ftString, 200, "Filial"},
                                        {"INSCRFEDERAL", F::ftString, 18, "Inscrição Federal"},
                                        {"PROCEDIMENTO", F::ftString, 200, "Procedimento"},
                                        {"DATAATIVACAO", F::ftDate, 0, "Ativação"},
                                        {"DATADESATIVACAO", F::ftDate, 0, "Desativação"}},
                                       N("USUARIO;FILIAL;INSCRFEDERAL;PROCEDIMENTO;DATAATIVACAO;DATADESATIVACAO"));
  FColunas = {{N("USUARIO"), N("USUARIO")},           {N("FILIAL"), N("FILIAL")},
              {N("INSCRFEDERAL"), N("INSCRFEDERAL")}, {N("PROCEDIMENTO"), N("PROCEDIMENTO")},
              {N("DATAATIVACAO"), N("DATAATIVACAO")}, {N("DATADESATIVACAO"), N("DATADESATIVACAO")}};
}

QString TnKivDPRelatRelacaoEmpresaPorUsuario::MontarFiltro() const {
  QString filtro;
  const TnParam& usuario = Param(N("pUsuario"));
  if (!usuario.IsNull()) filtro = Intervalo(usuario, N("U.CODIGOUSUARIO"));
  const TnParam& empresa = Param(N("pEmpresa"));
  if (!empresa.IsNull()) filtro = Nutil::Add(filtro, Intervalo(empresa, N("E.CODIGOEMPRESA")), N(" and "));
  return filtro.isEmpty() ? QString() : N(" WHERE ") + filtro;
}

QString TnKivDPRelatRelacaoEmpresaPorUsuario::MontarSql() const {
  return N("SELECT U.CODIGOUSUARIO,        U.CODIGOUSUARIO || ' - ' || U.NOMEUSUARIOCOMPL USUARIO,        "
           "E.CODIGOEMPRESA,        F.CODIGOESTAB,        E.CODIGOEMPRESA || ' / ' || F.CODIGOESTAB || ' - ' || "
           "F.NOMEESTAB FILIAL,        F.INSCRFEDERAL,        LP.ID           || ' - ' || LP.NOME PROCEDIMENTO,        "
           "LC.DATAATIVACAO,        LC.DATADESATIVACAO   FROM USUARIO U   LEFT JOIN KIVOGRUPOUSUUSUARIO LGU     ON "
           "(LGU.CODIGOUSUARIO = U.CODIGOUSUARIO)   LEFT JOIN KIVOGRUPOUSUESTAB LE     ON (LE.CODIGOGRUPOUSUARIO = "
           "LGU.CODKGRUPOUSU)   LEFT JOIN ESTAB F     ON ((F.CODIGOEMPRESA = LE.CODIGOEMPRESA)        AND "
           "(F.CODIGOESTAB = LE.CODIGOESTAB))  INNER JOIN EMPRESA E     ON (E.CODIGOEMPRESA = F.CODIGOEMPRESA)   LEFT "
           "JOIN KIVOCONFIGURACAO  LC     ON ((F.CODIGOEMPRESA = LC.CODIGOEMPRESA)        AND (F.CODIGOESTAB = "
           "LC.CODIGOESTAB))   LEFT JOIN KIVOPROCEDIMENTOS LP     ON (LP.ID = LC.PROCEDIMENTOID)") +
         MontarFiltro() +
         N(" GROUP BY        U.CODIGOUSUARIO,        USUARIO,        E.CODIGOEMPRESA,        F.CODIGOESTAB,        "
           "FILIAL,        F.INSCRFEDERAL,        PROCEDIMENTO,        DATAATIVACAO,        DATADESATIVACAO  ORDER BY "
           "       U.CODIGOUSUARIO,        E.CODIGOEMPRESA,        F.CODIGOESTAB ");
}

void TnKivDPRelatRelacaoEmpresaPorUsuario::MontarLayout(TnDocumentoRelatorio& ADocumento) {
  TnBandaRelatorio b;
  b.DataSet = FDados.get();
  b.Grupos = {N("USUARIO")};
  b.Colunas = {{.Campo = N("FILIAL"), .Largura = 34},       {.Campo = N("INSCRFEDERAL"), .Largura = 18},
               {.Campo = N("PROCEDIMENTO"), .Largura = 28}, {.Campo = N("DATAATIVACAO"), .Largura = 10},
               {.Campo = N("DATADESATIVACAO"), .Largura = 10}};
  b.TextoVazio = QStringLiteral("Nenhum usuário alcança estabelecimentos pelas permissões.");
  ADocumento.Bandas.push_back(std::move(b));
}
