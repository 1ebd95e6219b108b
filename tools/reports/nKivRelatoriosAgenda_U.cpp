#include "tools/reports/nKivRelatoriosAgenda_U.h"

#include "agenda/nKivUtilitariosAgenda_U.h"
#include "app/Nutilform_U.h"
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

const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDPRelatAtividadesPorPeriodo>(QStringLiteral("TnKivDPRelatAtividadesPorPeriodo")),
     Nutilform::DefinirClasse<TnKivDPRelatRelacaoAtivsPorFuncionarios>(
         QStringLiteral("TnKivDPRelatRelacaoAtivsPorFuncionarios")),
     Nutilform::DefinirClasse<TnKivDPRelatRelacaoAtivsPorSituacao>(QStringLiteral("TnKivDPRelatRelacaoAtivsPorSituacao")),
     Nutilform::DefinirClasse<TnKivDPRelatSituacaoAtivPorEmpresa>(QStringLiteral("TnKivDPRelatSituacaoAtivPorEmpresa"))});
const NkivRelatorios::TnUnidadeRelatorios gRelatorios(
    {QStringLiteral("TnKivDPRelatAtividadesPorPeriodo"), QStringLiteral("TnKivDPRelatRelacaoAtivsPorFuncionarios"),
     QStringLiteral("TnKivDPRelatRelacaoAtivsPorSituacao"), QStringLiteral("TnKivDPRelatSituacaoAtivPorEmpresa")});

using F = TnFieldType;
using NkivRelatorios::Esvaziar;
using NkivRelatorios::NovoDataSet;

QString N(const char* ANome) { return QString::fromLatin1(ANome); }

const char* const kContagens[] = {"QTDEPENDENTES", "QTDEATRASO", "QTDECONCLUIDASNOPRAZO", "QTDECONCLUIDASFORADOPRAZO"};

// The count field of a computed situation; nullptr for any other value.
const char* CampoContagem(const TnField& AStatus) {
  if (AStatus.IsNull()) return nullptr;
  const int s = AStatus.AsInteger();
  return s >= 0 && s <= 3 ? kContagens[s] : nullptr;
}

// The four counts as report columns, totalled.
std::vector<TnColunaRelatorio> ColunasContagem() {
  std::vector<TnColunaRelatorio> r;
  for (const char* c : kContagens)
    r.push_back({.Campo = N(c), .Largura = 13, .Total = TnTotalRelatorio::Soma});
  return r;
}

// A template activity's id as the reports key it: an activity without a template reads as 0.
qint64 IdModelo(const TnField& AOwnerId) { return AOwnerId.IsNull() ? 0 : AOwnerId.AsLargeInt(); }

// A code parameter holding one integer (the establishment's header query takes numbers only).
qint64 CodigoUnico(const TnParam& AParam) {
  bool ok = false;
  const qint64 v = AParam.GetAsString().trimmed().toLongLong(&ok);
  if (!ok)
    throw EnParam(AParam.Nome(), QStringLiteral("'%1' não é um valor inteiro válido.").arg(AParam.GetAsString()));
  return v;
}

}  // namespace

// ---- shared ----------------------------------------------------------------------------------------------------------

TnKivDPRelatAgenda::~TnKivDPRelatAgenda() = default;

void TnKivDPRelatAgenda::CriarParametros(const TnParametrosPadrao& AQuais) {
  using T = TnTipoParametro;
  // one company and one establishment: the agenda's report query takes one of each
  AddParam({.Nome = N("pCodigoEmpresa"), .Caption = QStringLiteral("Empresa"), .Tipo = T::Link,
            .Dicionario = N("CODIGOEMPRESA"), .Obrigatorio = AQuais.EmpresaObrigatoria});
  AddParam({.Nome = N("pCodigoEstab"), .Caption = QStringLiteral("Filial"), .Tipo = T::Link,
            .Dicionario = N("CODIGOESTAB"), .Obrigatorio = AQuais.EmpresaObrigatoria});
  if (AQuais.Procedimento)
    AddParam({.Nome = N("pProcedimento"), .Caption = QStringLiteral("Procedimento"), .Tipo = T::Link,
              .Dicionario = N("CODKPROCEDIMENTO"), .LookUp = N("TnKivDCKivoProcedimentos")});
  AddParam({.Nome = N("pDataInicial"), .Caption = QStringLiteral("Data Inicial"), .Dicionario = N("DICDATA"),
            .Obrigatorio = AQuais.DatasObrigatorias});
  AddParam({.Nome = N("pDataFinal"), .Caption = QStringLiteral("Data Final"), .Dicionario = N("DICDATA"),
            .Obrigatorio = AQuais.DatasObrigatorias});
  if (AQuais.Situacao)
    AddParam({.Nome = N("pSituacao"), .Caption = QStringLiteral("Situação"), .Tipo = T::CheckList,
              .Opcoes = QStringLiteral("Pendente=0;Em Atraso=1;Concluída No Prazo=2;Concluída Em Atraso=3")});
  AddParam({.Nome = N("pFluxos"), .Caption = QStringLiteral("Fluxos"), .Tipo = T::LinkMulti,
            .Dicionario = N("CODKFLUXO"), .LookUp = N("TnKivDCKIVOFLUXOS")});
  AddParam({.Nome = N("pAtividades"), .Caption = QStringLiteral("Atividades"), .Tipo = T::LinkMulti,
            .Dicionario = N("CODKATIVIDADE"), .LookUp = N("TnKivDCKIVOATIVIDADES")});
  if (AQuais.Responsaveis)
    AddParam({.Nome = N("pResponsaveis"), .Caption = QStringLiteral("Responsáveis"), .Tipo = T::LinkMulti,
              .Dicionario = N("CODIGOUSUARIO"), .LookUp = N("TnDuvDCUsuario")});
}

QVariant TnKivDPRelatAgenda::LerParametro(const QString& ANome) const {
  const TnParam* p = EdFindFieldControl(ANome);
  if (!p || p->IsNull()) return {};
  if (p->Tipo() == TnTipoParametro::Data) return p->GetAsDate();
  return p->GetAsString();
}

std::unique_ptr<TnClientDataSet> TnKivDPRelatAgenda::ConsultarOcorrencias() const {
  return TnKivUtilitariosAgenda::ConsultarAgendaRelatorioPadrao([this](const QString& ANome) { return LerParametro(ANome); });
}

QString TnKivDPRelatAgenda::SqlTotais(const QString& AColunas, const QString& ATotais,
                                     const QString& AAgrupamento) const {
  return TnKivUtilitariosAgenda::SqlTotaisRelatorioPadrao([this](const QString& ANome) { return LerParametro(ANome); },
                                                          AColunas, ATotais, AAgrupamento);
}

// ---- Atividades Por Período ------------------------------------------------------------------------------------------

TnKivDPRelatAtividadesPorPeriodo::TnKivDPRelatAtividadesPorPeriodo() {
  SetCaption(QStringLiteral("Atividades Por Período"));
  CriarParametros({.DatasObrigatorias = true, .Situacao = true});
  FDados = NovoDataSet({{"DATA", F::ftDate, 0, "Dia Atividade"},
                        {"ATIVIDADE", F::ftString, 100, "Atividade"},
                        {"TOTAL", F::ftInteger, 0, "Total Atividades"},
                        {"PERIODO", F::ftString, 20, "Período"}},
                       N("DATA;ATIVIDADE"));
}

TnKivDPRelatAtividadesPorPeriodo::~TnKivDPRelatAtividadesPorPeriodo() = default;

QString TnKivDPRelatAtividadesPorPeriodo::MontarSql() const {
  return SqlTotais(N("KIVOATIVIDADES.NOME ATIVNOME, KIVOATIVIDADEOCORRENCIAS.DATAVENCIMENTOLEGAL VENCIMENTO"),
                   N("ATIVNOME, VENCIMENTO DATAVENCIMENTOLEGAL, COUNT(*) TOTAL"), N("ATIVNOME, VENCIMENTO"));
}

void TnKivDPRelatAtividadesPorPeriodo::GerarDados() {
  TnClientDataSet& r = *FDados;
  r.DisableControls();
  try {
    Esvaziar(r);
    // the moments of one day make one row
    std::unique_ptr<TnClientDataSet> totais = Nutildb::ExecutarSQL(MontarSql());
    const TnField& nome = totais->FieldByName(N("ATIVNOME"));
    const TnField& vencimento = totais->FieldByName(N("DATAVENCIMENTOLEGAL"));
    const TnField& total = totais->FieldByName(N("TOTAL"));
    TnField& totalDia = r.FieldByName(N("TOTAL"));
    QHash<QPair<QString, QDate>, TnBookmark> linhas;
    for (totais->First(); !totais->Eof(); totais->Next()) {
      const QDate dia = vencimento.IsNull() ? QDate() : vencimento.AsDate();
      const QPair<QString, QDate> chave{nome.AsString(), dia};
      if (const auto it = linhas.constFind(chave); it != linhas.cend()) {
        r.GotoBookmark(*it);
        r.Edit();
        totalDia.SetAsInteger(totalDia.AsInteger() + total.AsInteger());
        r.Post();
        continue;
      }
      r.Append();
      r.FieldByName(N("ATIVIDADE")).SetAsString(chave.first);
      if (dia.isValid()) r.FieldByName(N("DATA")).SetAsDate(dia);
      r.FieldByName(N("PERIODO")).SetAsString(dia.isValid() ? TnKivUtilitarios::GetPeriodoDescricao(dia) : QString());
      totalDia.SetAsInteger(total.AsInteger());
      r.Post();
      linhas.insert(chave, r.GetBookmark());
    }
    Nutildb::DestruirSQL(totais);
  } catch (...) {
    r.EnableControls();
    throw;
  }
  r.EnableControls();
  r.First();
}

void TnKivDPRelatAtividadesPorPeriodo::MontarLayout(TnDocumentoRelatorio& ADocumento) {
  TnBandaRelatorio b;
  b.DataSet = FDados.get();
  // the dataset is in the order of the days, so a month's days come together under its heading
  b.Grupos = {N("PERIODO")};
  b.TextoGrupo = [](TnClientDataSet& ACds, int) { return ACds.FieldByName(N("PERIODO")).AsString(); };
  b.Colunas = {{.Campo = N("DATA"), .Largura = 20},
               {.Campo = N("ATIVIDADE"), .Largura = 60},
               {.Campo = N("TOTAL"), .Largura = 20, .Total = TnTotalRelatorio::Soma}};
  b.TotalPorGrupo = b.TotalGeral = true;
  b.TextoVazio = QStringLiteral("Nenhuma ocorrência no período.");
  ADocumento.Bandas.push_back(std::move(b));
}

// ---- Atividades Por Funcionários -------------------------------------------------------------------------------------

TnKivDPRelatRelacaoAtivsPorFuncionarios::TnKivDPRelatRelacaoAtivsPorFuncionarios() {
  SetCaption(QStringLiteral("Atividades Por Funcionários"));
  CriarParametros({.Responsaveis = true});
  FDados = NovoDataSet({{"FUNCIONARIO", F::ftString, 200, "Funcionário"},
                        {"ATIVIDADE", F::ftString, 200, "Atividade"},
                        {"QTDEPENDENTES", F::ftInteger, 0, "Pendentes"},
                        {"QTDEATRASO", F::ftInteger, 0, "Em Atraso"},
                        {"QTDECONCLUIDASNOPRAZO", F::ftInteger, 0, "Concluídas no Prazo"},
                        {"QTDECONCLUIDASFORADOPRAZO", F::ftInteger, 0, "Concluídas em Atraso"}},
                       N("FUNCIONARIO;ATIVIDADE"));
}

TnKivDPRelatRelacaoAtivsPorFuncionarios::~TnKivDPRelatRelacaoAtivsPorFuncionarios() = default;

void TnKivDPRelatRelacaoAtivsPorFuncionarios::GerarDados() {
  Esvaziar(*FDados);
  // Each user counts the occurrences he is responsible for, per template activity; an occurrence without responsible
  // users counts for nobody. The database counts per responsible list, template activity and situation; each list
  // gives its counts to every user in it.
  struct TnContagem {
    int Quantidades[4] = {0, 0, 0, 0};
  };
  QMap<QPair<qint64, qint64>, TnContagem> contagens;  // (user, template activity)
  QHash<qint64, QString> nomesAtividades;
  std::unique_ptr<TnClientDataSet> totais = Nutildb::ExecutarSQL(
      SqlTotais(N("KIVOATIVIDADEOCORRENCIAS.RESPONSAVEIS RESPONSAVEIS, KIVOATIVIDADES.OWNERID ATIVOWNERID, "
                  "TEMPSTATUS.STATUSBANCO STATUSBANCO, KIVOATIVIDADES.NOME ATIVNOME"),
                N("RESPONSAVEIS, ATIVOWNERID, STATUSBANCO, MIN(ATIVNOME) ATIVNOME, COUNT(*) TOTAL"),
                N("RESPONSAVEIS, ATIVOWNERID, STATUSBANCO")));
  const TnField& responsaveis = totais->FieldByName(N("RESPONSAVEIS"));
  const TnField& dono = totais->FieldByName(N("ATIVOWNERID"));
  const TnField& nome = totais->FieldByName(N("ATIVNOME"));
  const TnField& status = totais->FieldByName(N("STATUSBANCO"));
  const TnField& total = totais->FieldByName(N("TOTAL"));
  for (totais->First(); !totais->Eof(); totais->Next()) {
    if (responsaveis.IsNull()) continue;
    const qint64 atividade = IdModelo(dono);
    const auto conhecido = nomesAtividades.constFind(atividade);
    if (conhecido == nomesAtividades.cend() || nome.AsString() < *conhecido) nomesAtividades.insert(atividade, nome.AsString());
    const int s = status.IsNull() ? -1 : status.AsInteger();
    QStringList partes;
    for (const QString& p : responsaveis.AsString().split(u','))
      if (!p.trimmed().isEmpty()) partes << p.trimmed();
    QList<qint64> codigos = TnKivUtilitarios::StrToLargeIntArray(partes.join(u';'));
    std::sort(codigos.begin(), codigos.end());
    codigos.erase(std::unique(codigos.begin(), codigos.end()), codigos.end());
    for (const qint64 codigo : codigos) {
      TnContagem& c = contagens[{codigo, atividade}];
      if (s >= 0 && s <= 3) c.Quantidades[s] += total.AsInteger();
    }
  }
  Nutildb::DestruirSQL(totais);

  QHash<qint64, QString> usuarios;
  TnKivUtilitarios::ExecSql(N("select codigousuario, nomeusuario, nomeusuariocompl from usuario order by codigousuario"),
                            [&usuarios](TnClientDataSet& ACds) {
                              usuarios.insert(ACds.Fields(0).AsLargeInt(), ACds.Fields(1).AsString());
                            });
  TnClientDataSet& r = *FDados;
  for (auto it = contagens.cbegin(); it != contagens.cend(); ++it) {
    const qint64 codigo = it.key().first;
    r.Append();
    // a code of no user shows as the code itself
    r.FieldByName(N("FUNCIONARIO")).SetAsString(usuarios.value(codigo, QString::number(codigo)));
    r.FieldByName(N("ATIVIDADE")).SetAsString(nomesAtividades.value(it.key().second));
    for (int i = 0; i < 4; ++i) r.FieldByName(N(kContagens[i])).SetAsInteger(it->Quantidades[i]);
    r.Post();
  }
  r.First();
}

void TnKivDPRelatRelacaoAtivsPorFuncionarios::MontarLayout(TnDocumentoRelatorio& ADocumento) {
  TnBandaRelatorio b;
  b.DataSet = FDados.get();
  b.Grupos = {N("FUNCIONARIO")};
  b.Colunas = {{.Campo = N("ATIVIDADE"), .Largura = 48}};
  for (TnColunaRelatorio& c : ColunasContagem()) b.Colunas.push_back(std::move(c));
  b.TotalPorGrupo = b.TotalGeral = true;
  b.TextoVazio = QStringLiteral("Nenhuma ocorrência com responsáveis no período.");
  ADocumento.Bandas.push_back(std::move(b));
}

// ---- Atividades Por Situação -----------------------------------------------------------------------------------------

TnKivDPRelatRelacaoAtivsPorSituacao::TnKivDPRelatRelacaoAtivsPorSituacao() {
  SetCaption(QStringLiteral("Atividades Por Situação"));
  CriarParametros({});
  FDados = NovoDataSet({{"ATIVIDADE", F::ftString, 200, "Atividade"},
                        {"QTDEPENDENTES", F::ftInteger, 0, "Pendentes"},
                        {"QTDEATRASO", F::ftInteger, 0, "Em Atraso"},
                        {"QTDECONCLUIDASNOPRAZO", F::ftInteger, 0, "Concluídas no Prazo"},
                        {"QTDECONCLUIDASFORADOPRAZO", F::ftInteger, 0, "Concluídas em Atraso"},
                        {"ID", F::ftLargeint, 0, "Código"}},
                       N("ID"));
}

TnKivDPRelatRelacaoAtivsPorSituacao::~TnKivDPRelatRelacaoAtivsPorSituacao() = default;

void TnKivDPRelatRelacaoAtivsPorSituacao::GerarDados() {
  TnClientDataSet& r = *FDados;
  Esvaziar(r);
  // the database counts per template activity and situation
  std::unique_ptr<TnClientDataSet> totais = Nutildb::ExecutarSQL(
      SqlTotais(N("KIVOATIVIDADES.OWNERID ATIVOWNERID, TEMPSTATUS.STATUSBANCO STATUSBANCO, KIVOATIVIDADES.NOME ATIVNOME"),
                N("ATIVOWNERID, STATUSBANCO, MIN(ATIVNOME) ATIVNOME, COUNT(*) TOTAL"), N("ATIVOWNERID, STATUSBANCO")));
  const TnField& dono = totais->FieldByName(N("ATIVOWNERID"));
  const TnField& nome = totais->FieldByName(N("ATIVNOME"));
  const TnField& status = totais->FieldByName(N("STATUSBANCO"));
  const TnField& total = totais->FieldByName(N("TOTAL"));
  TnField& atividade = r.FieldByName(N("ATIVIDADE"));
  for (totais->First(); !totais->Eof(); totais->Next()) {
    const qint64 id = IdModelo(dono);
    if (!r.FindKey({id})) {
      r.Append();
      r.FieldByName(N("ID")).SetAsLargeInt(id);
      atividade.SetAsString(nome.AsString());
      for (const char* c : kContagens) r.FieldByName(N(c)).SetAsInteger(0);
      r.Post();
      r.FindKey({id});
    } else if (nome.AsString() < atividade.AsString()) {
      r.Edit();
      atividade.SetAsString(nome.AsString());
      r.Post();
    }
    if (const char* campo = CampoContagem(status)) {
      r.Edit();
      r.FieldByName(N(campo)).SetAsInteger(r.FieldByName(N(campo)).AsInteger() + total.AsInteger());
      r.Post();
    }
  }
  Nutildb::DestruirSQL(totais);
  r.First();
}

void TnKivDPRelatRelacaoAtivsPorSituacao::MontarLayout(TnDocumentoRelatorio& ADocumento) {
  TnBandaRelatorio b;
  b.DataSet = FDados.get();
  b.Colunas = {{.Campo = N("ATIVIDADE"), .Largura = 48}};
  for (TnColunaRelatorio& c : ColunasContagem()) b.Colunas.push_back(std::move(c));
  b.TotalGeral = true;
  b.TextoVazio = QStringLiteral("Nenhuma ocorrência no período.");
  ADocumento.Bandas.push_back(std::move(b));
}

// ---- Atividades Por Empresa ------------------------------------------------------------------------------------------

TnKivDPRelatSituacaoAtivPorEmpresa::TnKivDPRelatSituacaoAtivPorEmpresa() {
  SetCaption(QStringLiteral("Atividades Por Empresa"));
  CriarParametros({.Procedimento = false, .EmpresaObrigatoria = true, .Situacao = true});
  FCabecalho = NovoDataSet({{"NOMEESTAB", F::ftString, 200, "Estabelecimento"},
                            {"APELIDOESTAB", F::ftString, 200, "Apelido"},
                            {"NOMEFANTASIA", F::ftString, 200, "Nome Fantasia"},
                            {"PROCEDIMENTO", F::ftString, 200, "Procedimento"},
                            {"CODIGOEMPRESA", F::ftInteger, 0, "Empresa"},
                            {"CODIGOESTAB", F::ftInteger, 0, "Filial"}});
  FOcorrencias = NovoDataSet({{"FLUXO", F::ftString, 200, "Fluxo"},
                              {"ATIVIDADE", F::ftString, 200, "Atividade"},
                              {"SITUACAO", F::ftString, 50, "Situação"},
                              {"SITUACAOIX", F::ftInteger, 0, "Situação"}},
                             N("FLUXO;ATIVIDADE"));
}

TnKivDPRelatSituacaoAtivPorEmpresa::~TnKivDPRelatSituacaoAtivPorEmpresa() = default;

void TnKivDPRelatSituacaoAtivPorEmpresa::GerarDados() {
  GerarCabecalho();
  GerarOcorrencias();
}

void TnKivDPRelatSituacaoAtivPorEmpresa::GerarCabecalho() {
  TnClientDataSet& r = *FCabecalho;
  Esvaziar(r);
  const qint64 empresa = CodigoUnico(Param(N("pCodigoEmpresa")));
  const qint64 estab = CodigoUnico(Param(N("pCodigoEstab")));
  std::unique_ptr<TnClientDataSet> q = Nutildb::ExecutarSQL(
      N("select p.id p_id  ,p.nome p_nome  ,es.codigoempresa es_codigoempresa  ,es.codigoestab es_codigoestab  "
        ",es.nomeestab es_nomeestab  ,es.APELIDOESTAB es_APELIDOESTAB  ,es.NOMEFANTASIA es_NOMEFANTASIA  "
        ",c.datadesativacao c_datadesativacao  from estab es  left join kivoconfiguracao c on "
        "es.codigoempresa=c.CODIGOEMPRESA and es.codigoestab=c.CODIGOESTAB  left join kivoprocedimentos p on "
        "p.id=c.procedimentoid  where es.codigoempresa=") +
      Nutil::ValorParaSQL(empresa, TnFieldType::ftInteger) + N("  and es.codigoestab=") +
      Nutil::ValorParaSQL(estab, TnFieldType::ftInteger) + N(" order by c.id"));
  if (q->IsEmpty()) return;
  q->First();
  r.Append();
  r.FieldByName(N("NOMEESTAB")).SetValue(q->FieldByName(N("es_nomeestab")).Value());
  r.FieldByName(N("APELIDOESTAB")).SetValue(q->FieldByName(N("es_apelidoestab")).Value());
  r.FieldByName(N("NOMEFANTASIA")).SetValue(q->FieldByName(N("es_nomefantasia")).Value());
  r.FieldByName(N("CODIGOEMPRESA")).SetValue(q->FieldByName(N("es_codigoempresa")).Value());
  r.FieldByName(N("CODIGOESTAB")).SetValue(q->FieldByName(N("es_codigoestab")).Value());
  QString procedimentos;
  if (q->FieldByName(N("p_id")).IsNull()) {
    procedimentos = QStringLiteral("Nenhum procedimento configurado para esta empresa");
  } else {
    for (; !q->Eof(); q->Next()) {
      if (q->FieldByName(N("p_id")).IsNull()) continue;
      if (!procedimentos.isEmpty()) procedimentos += QStringLiteral(", ");
      procedimentos += q->FieldByName(N("p_nome")).AsString();
      const TnField& desativacao = q->FieldByName(N("c_datadesativacao"));
      if (!desativacao.IsNull())
        procedimentos += QStringLiteral("(Desativado em ") + desativacao.AsDate().toString(N("dd/MM/yyyy")) + u')';
    }
  }
  r.FieldByName(N("PROCEDIMENTO")).SetAsString(procedimentos);
  r.Post();
}

void TnKivDPRelatSituacaoAtivPorEmpresa::GerarOcorrencias() {
  TnClientDataSet& r = *FOcorrencias;
  Esvaziar(r);
  std::unique_ptr<TnClientDataSet> ocorrencias = ConsultarOcorrencias();
  const TnField& fluxo = ocorrencias->FieldByName(N("FLUXONOME"));
  const TnField& nome = ocorrencias->FieldByName(N("ATIVNOME"));
  const TnField& status = ocorrencias->FieldByName(N("STATUSBANCO"));
  for (ocorrencias->First(); !ocorrencias->Eof(); ocorrencias->Next()) {
    r.Append();
    r.FieldByName(N("FLUXO")).SetAsString(fluxo.AsString());
    r.FieldByName(N("ATIVIDADE")).SetAsString(nome.AsString());
    if (!status.IsNull()) {
      r.FieldByName(N("SITUACAO")).SetAsString(TnKivUtilitariosAgenda::GetDescricaoStatus(status.AsInteger()));
      r.FieldByName(N("SITUACAOIX")).SetAsInteger(status.AsInteger());
    }
    r.Post();
  }
  Nutildb::DestruirSQL(ocorrencias);
  r.First();
}

void TnKivDPRelatSituacaoAtivPorEmpresa::MontarLayout(TnDocumentoRelatorio& ADocumento) {
  TnBandaRelatorio cabecalho;
  cabecalho.DataSet = FCabecalho.get();
  cabecalho.Ficha = true;
  cabecalho.TextoVazio = QStringLiteral("Estabelecimento não encontrado.");
  cabecalho.Colunas = {{.Campo = N("CODIGOEMPRESA")}, {.Campo = N("CODIGOESTAB")},  {.Campo = N("NOMEESTAB")},
                       {.Campo = N("APELIDOESTAB")},  {.Campo = N("NOMEFANTASIA")}, {.Campo = N("PROCEDIMENTO")}};
  ADocumento.Bandas.push_back(std::move(cabecalho));

  TnBandaRelatorio b;
  b.DataSet = FOcorrencias.get();
  b.Grupos = {N("FLUXO")};
  b.Colunas = {{.Campo = N("ATIVIDADE"), .Largura = 65},
               {.Campo = N("SITUACAO"), .Largura = 35, .Total = TnTotalRelatorio::Contagem}};
  b.TotalPorGrupo = b.TotalGeral = true;
  b.TextoTotal = QStringLiteral("Ocorrências do fluxo");
  b.TextoTotalGeral = QStringLiteral("Ocorrências");
  b.TextoVazio = QStringLiteral("Nenhuma ocorrência no período.");
  ADocumento.Bandas.push_back(std::move(b));
}
