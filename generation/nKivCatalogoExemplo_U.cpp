#include "generation/nKivCatalogoExemplo_U.h"

#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nDMConexao_U.h"
#include "db/nTravasEscrita_U.h"
#include "generation/nKivConfiguracaoEmpresaDAO_U.h"
#include "generation/nKivCriadorConfiguracao_U.h"
#include "model/nKivArquivosDAO_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivModels_U.h"
#include "suite/nEscritorioExemplo_U.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QHash>
#include <QList>
#include <QStringList>
#include <initializer_list>
#include <vector>

namespace {

using Ft = TnFieldType;
using Tp = TnKivTipoPeriodicidade;
using Sv = TnKivStatusVencimento;

constexpr const char* kTodosOsMeses = "1;2;3;4;5;6;7;8;9;10;11;12";

// The staff of the sample office (Nsuite): Maria may do everything, João works the calendar; the administrator, who
// starts the sample office first, transmits the DCTFWeb with Maria.
constexpr int kAdministrador = 0;
constexpr int kMaria = 1;
constexpr int kJoao = 2;

struct TnPeriodoExemplo {
  Tp Tipo = Tp::tprTodosDias;
  int Numero = 0;            // day of the month (4), working day (5), interval in weeks (2)
  const char* Lista = nullptr;  // months (4, 5) or week days 1 Monday .. 6 Saturday (2)
};

TnPeriodoExemplo NoDia(int ADia, const char* AMeses = kTodosOsMeses) { return {Tp::tprEmDiaEspecifico, ADia, AMeses}; }
TnPeriodoExemplo NoDiaUtil(int ADia) { return {Tp::tprEmDiaUtilEspecifico, ADia, kTodosOsMeses}; }
TnPeriodoExemplo Semanal(int ASemanas, const char* ADias) { return {Tp::tprSemanal, ASemanas, ADias}; }
// What the activity registration gives every new activity; a sporadic one keeps it.
TnPeriodoExemplo TodosOsDias() { return {}; }

struct TnAtividadeExemplo {
  const char* Nome;
  const char* Tipo;    // activity type
  const char* Ambito;  // scope
  TnPeriodoExemplo Periodo;
  Sv Vencimento;
  int PrazoInterno;  // days before the legal due date
  int XMeses;        // the competence is this many months before the raw due date
  int Horas;
  int Minutos;
  std::vector<const char*> Checklist;
  std::vector<int> Responsaveis;
  std::vector<int> Impostos;  // the suite's tax codes (variation 1); those the suite lacks are left out
  const char* Informacoes;
  bool Esporadico = false;
};

struct TnFluxoExemplo {
  const char* Nome;
  const char* Departamento;
  const char* Informacoes;
  std::vector<TnAtividadeExemplo> Atividades;
};

const std::vector<TnFluxoExemplo>& FluxosExemplo() {
  static const std::vector<TnFluxoExemplo> fluxos{
      {NkivExemplo::NomeFluxoImpostos,
       "Fiscal",
       "Apuração e recolhimento dos tributos sobre o faturamento e as declarações federais.",
       {
           {"ICMS - Apuração e Recolhimento", "Apuração e Recolhimento", "Estadual", NoDia(10), Sv::tsvPosterga, 2, 1,
            2, 0,
            {"Importar as notas fiscais de entrada e saída", "Conferir a apuração no livro de registro",
             "Emitir a guia e enviar ao cliente"},
            {kMaria, kJoao},
            {1},
            "Vencimento no dia 10; em dia não útil, prorrogado para o próximo dia útil."},
           {"PIS/COFINS - Apuração e Recolhimento", "Apuração e Recolhimento", "Federal", NoDia(25), Sv::tsvAntecipa, 3,
            1, 1, 30,
            {"Conferir as receitas do mês", "Calcular as contribuições", "Emitir o DARF e enviar ao cliente"},
            {kJoao},
            {3, 4},
            "Vencimento no dia 25; em dia não útil, antecipado para o dia útil anterior."},
           {"DCTFWeb - Transmissão", "Declaração", "Federal", NoDiaUtil(15), Sv::tsvPosterga, 2, 1, 1, 0,
            {"Conferir os débitos vindos do eSocial e da EFD-Reinf", "Transmitir a declaração e emitir o DARF"},
            {kMaria, kAdministrador},
            {},
            "Até o 15º dia útil de cada mês."},
           {"Simples Nacional - DAS", "Apuração e Recolhimento", "Federal", NoDia(20), Sv::tsvPosterga, 3, 1, 1, 0,
            {"Calcular a receita bruta dos últimos 12 meses", "Gerar o DAS no PGDAS-D e enviar ao cliente"},
            {kJoao},
            {9},
            "Vencimento no dia 20; em dia não útil, prorrogado para o próximo dia útil."},
           // the yearly return of the Simples covers the previous calendar year: competence in December
           {"DEFIS - Declaração Anual do Simples Nacional", "Declaração", "Federal", NoDia(31, "3"), Sv::tsvAntecipa,
            10, 3, 4, 0,
            {"Reunir as informações socioeconômicas do ano", "Transmitir a declaração e arquivar o recibo"},
            {kMaria},
            {9},
            "Entrega anual até 31 de março."},
       }},
      {NkivExemplo::NomeFluxoPessoal,
       "Pessoal",
       "Folha de pagamento, encargos e obrigações trabalhistas.",
       {
           {"FGTS - Recolhimento", "Apuração e Recolhimento", "Trabalhista", NoDia(7), Sv::tsvAntecipa, 2, 1, 0, 45,
            {"Conferir as bases da folha", "Emitir a guia do FGTS e enviar ao cliente"},
            {kJoao},
            {8},
            "Vencimento no dia 7; em dia não útil, antecipado para o dia útil anterior."},
           {"INSS/eSocial - Fechamento e Recolhimento", "Apuração e Recolhimento", "Trabalhista", NoDia(20),
            Sv::tsvAntecipa, 2, 1, 1, 0,
            {"Fechar os eventos periódicos do eSocial", "Conferir as contribuições previdenciárias"},
            {kMaria, kJoao},
            {7},
            "Vencimento no dia 20; em dia não útil, antecipado para o dia útil anterior."},
           {"Folha de Pagamento", "Rotina Interna", "Trabalhista", NoDiaUtil(5), Sv::tsvPosterga, 2, 1, 3, 0,
            {"Lançar os eventos variáveis do mês", "Calcular a folha e conferir os líquidos",
             "Enviar holerites e relatórios ao cliente"},
            {kMaria, kJoao},
            {},
            "Pagamento dos salários até o 5º dia útil do mês seguinte."},
           {"Conferência Semanal do Ponto", "Rotina Interna", "Trabalhista", Semanal(1, "5"), Sv::tsvAntecipa, 0, 0, 0,
            30,
            {"Receber os registros de ponto da semana", "Apontar faltas e horas extras"},
            {kJoao},
            {},
            "Toda sexta-feira."},
           {"Admissão de Funcionário", "Rotina Interna", "Trabalhista", TodosOsDias(), Sv::tsvAntecipa, 1, 0, 1, 0,
            {"Receber os documentos do funcionário", "Enviar o evento de admissão ao eSocial",
             "Registrar o contrato de trabalho"},
            {kMaria},
            {},
            "Aberta a pedido, a cada nova contratação.",
            true},
       }},
  };
  return fluxos;
}

// The tables whose rows mean the module's catalogue was already filled in: the sample never goes over them.
const char* const kTabelasCatalogo[] = {"KIVOESCRITORIOSETTING", "KIVOPROCEDIMENTOS", "KIVOFLUXOS",
                                        "KIVOATIVIDADES",        "KIVOCONFIGURACAO",  "KIVOAMBITOTIPOS",
                                        "KIVOATIVIDADETIPOS",    "KIVODEPARTAMENTOS", "KIVOGRUPOUSU"};

struct TnValor {
  const char* Coluna;
  QVariant Valor;
  Ft Tipo = Ft::ftUnknown;
};

// Writes rows on one connection; every value becomes a literal of its dialect.
class TnGravador {
public:
  explicit TnGravador(TnDMConexao& AConexao) : FConexao(AConexao) {}

  void Inserir(const char* ATabela, std::initializer_list<TnValor> AValores) {
    QStringList colunas, literais;
    for (const TnValor& v : AValores) {
      colunas << QString::fromLatin1(v.Coluna);
      literais << Nutil::ValorParaSQL(v.Valor, v.Tipo, FConexao.Dialeto());
    }
    Nutildb::ExecutarSQLDireto(QStringLiteral("insert into %1 (%2) values (%3)")
                                   .arg(QString::fromLatin1(ATabela), colunas.join(QStringLiteral(", ")),
                                        literais.join(QStringLiteral(", "))),
                               {}, &FConexao);
  }

  qint64 ProximoId(const char* ASequencia) {
    return Nutilsequence::PegarProximaSequence(QString::fromLatin1(ASequencia), &FConexao);
  }

  // The row of that name in a name table (scopes, activity types, departments), made on first use.
  qint64 IdNome(const char* ATabela, const char* AColunaNome, const char* ASequencia, const char* ANome) {
    const QString chave = QString::fromLatin1(ATabela) + u'|' + QString::fromUtf8(ANome);
    if (const auto it = FIds.constFind(chave); it != FIds.constEnd()) return it.value();
    const qint64 id = ProximoId(ASequencia);
    Inserir(ATabela, {{"ID", id, Ft::ftLargeint}, {AColunaNome, QString::fromUtf8(ANome), Ft::ftString}});
    FIds.insert(chave, id);
    return id;
  }

  QVariant Valor(const QString& ATabela, const QString& AExpressao, const QString& ACondicao = {}) {
    return Nutildb::PegarValorCampo(ATabela, AExpressao, ACondicao, &FConexao);
  }

  std::unique_ptr<TnClientDataSet> Consultar(const QString& ASql) { return Nutildb::ExecutarSQL(ASql, {}, &FConexao); }

  TnDMConexao& Conexao() { return FConexao; }

private:
  TnDMConexao& FConexao;
  QHash<QString, qint64> FIds;
};

std::vector<NkivExemplo::TnEtapaExemplo>& Etapas() {
  static std::vector<NkivExemplo::TnEtapaExemplo> etapas;
  return etapas;
}

bool CatalogoVazio(TnGravador& AGravador) {
  for (const char* tabela : kTabelasCatalogo)
    if (Nutil::VarToIntDef(AGravador.Valor(QString::fromLatin1(tabela), QStringLiteral("COUNT(*)")), 0) > 0)
      return false;
  return true;
}

QList<int> ImpostosDaSuite(TnGravador& AGravador) {
  QList<int> r;
  auto ds = AGravador.Consultar(QStringLiteral("select CODIGOIMPOSTO from IMPOSTO where VARIACAOIMPOSTO = 1"));
  for (ds->First(); !ds->Eof(); ds->Next()) r << ds->Fields(0).AsInteger();
  return r;
}

struct TnEstab {
  int Empresa;
  int Estab;
};

std::vector<TnEstab> Estabelecimentos(TnGravador& AGravador) {
  std::vector<TnEstab> r;
  auto ds = AGravador.Consultar(QStringLiteral("select CODIGOEMPRESA, CODIGOESTAB from ESTAB order by CODIGOEMPRESA, CODIGOESTAB"));
  for (ds->First(); !ds->Eof(); ds->Next()) r.push_back({ds->Fields(0).AsInteger(), ds->Fields(1).AsInteger()});
  return r;
}

void GravarConfiguracaoEscritorio(TnGravador& g) {
  // The generator needs the holiday table; the help-desk integration stays off, as on a new settings row.
  g.Inserir("KIVOESCRITORIOSETTING", {{"ID", 1, Ft::ftLargeint},
                                      {"ISSATURDAYWORKINGDAY", false, Ft::ftBoolean},
                                      {"TABELAFERIADOID", Nsuite::CodigoTabelaFeriadosExemplo, Ft::ftInteger},
                                      {"DIASAVENCER", NkivExemplo::DiasAVencerExemplo, Ft::ftInteger},
                                      {"CONFERIRATIVSBAIXASAUTOMATICAS", true, Ft::ftBoolean},
                                      {"INTEGRARVEXTA", false, Ft::ftBoolean}});
}

qint64 GravarAtividade(TnGravador& g, const TnAtividadeExemplo& A, const QDate& AInicio, const QList<int>& AImpostos) {
  const qint64 id = g.ProximoId("GLATIVIDADES");
  g.Inserir("KIVOATIVIDADES",
            {{"ID", id, Ft::ftLargeint},
             {"NOME", QString::fromUtf8(A.Nome), Ft::ftString},
             {"ATIVIDADETIPOID", g.IdNome("KIVOATIVIDADETIPOS", "NOME", "GLATIVIDADETIPOS", A.Tipo), Ft::ftLargeint},
             {"AMBITOTIPOID", g.IdNome("KIVOAMBITOTIPOS", "NOME", "GLAMBITOTIPOS", A.Ambito), Ft::ftLargeint},
             {"ESPORADICO", A.Esporadico, Ft::ftBoolean},
             {"APARTIRDE", AInicio, Ft::ftDate},
             {"ISSATURDAYWORKINGDAY", false, Ft::ftBoolean},
             {"TEMPOESTIMADOHORAS", A.Horas, Ft::ftInteger},
             {"TEMPOESTIMADOMINUTOS", A.Minutos, Ft::ftInteger},
             {"XMESESANTESVENCPERIOD", A.XMeses, Ft::ftInteger},
             {"STATUSVENCIMENTO", static_cast<int>(A.Vencimento), Ft::ftSmallint},
             {"PRAZOINTERNO", A.PrazoInterno, Ft::ftInteger},
             {"INFORMACOESCOMPLEMENTARES", QString::fromUtf8(A.Informacoes), Ft::ftString}});

  // Only the columns of the kind; the others stay null, as the registration leaves them.
  const TnPeriodoExemplo& p = A.Periodo;
  const QVariant lista = p.Lista ? QVariant(QString::fromLatin1(p.Lista)) : QVariant();
  const QVariant numero = p.Tipo == Tp::tprTodosDias ? QVariant() : QVariant(p.Numero);
  const auto se = [&](Tp ATipo, const QVariant& AValor) { return p.Tipo == ATipo ? AValor : QVariant(); };
  g.Inserir("KIVOATIVIDADEPERIOD", {{"ATIVIDADEID", id, Ft::ftLargeint},
                                    {"TIPOPERIODICIDADE", static_cast<int>(p.Tipo), Ft::ftSmallint},
                                    {"REPETESECADAXSEMANASXSEM", se(Tp::tprSemanal, numero), Ft::ftInteger},
                                    {"REPETESECADAXSEMANASXDIAS", se(Tp::tprSemanal, lista), Ft::ftString},
                                    {"CADAXDIASMESESXDIAS", se(Tp::tprEmDiaEspecifico, numero), Ft::ftInteger},
                                    {"CADAXDIASMESESXMESES", se(Tp::tprEmDiaEspecifico, lista), Ft::ftString},
                                    {"NODIAXUTILMESESDIAX", se(Tp::tprEmDiaUtilEspecifico, numero), Ft::ftInteger},
                                    {"NODIAXUTILMESESMESES", se(Tp::tprEmDiaUtilEspecifico, lista), Ft::ftString}});

  int seq = 0;
  for (const char* item : A.Checklist) {
    ++seq;
    g.Inserir("KIVOATIVIDADECHECKLIST", {{"ATIVIDADEID", id, Ft::ftLargeint},
                                         {"SEQ", seq, Ft::ftInteger},
                                         {"NOME", QString::fromUtf8(item), Ft::ftString},
                                         {"ORDEM", seq, Ft::ftInteger}});
  }
  // the default group every new activity starts in, then its own responsible users
  g.Inserir("KIVOATIVIDADEGRUPO",
            {{"CODATIVIDADE", id, Ft::ftLargeint}, {"SEQ", 1, Ft::ftInteger}, {"GRUPOID", 0, Ft::ftLargeint}});
  for (int usuario : A.Responsaveis)
    g.Inserir("KIVOATIVIDADERESP", {{"ATIVIDADEID", id, Ft::ftLargeint}, {"CODIGOUSUARIO", usuario, Ft::ftInteger}});
  for (int imposto : A.Impostos)
    if (AImpostos.contains(imposto))
      g.Inserir("KIVOATIVIDADEIMPOSTOS", {{"ATIVIDADEID", id, Ft::ftLargeint},
                                          {"CODIGOIMPOSTO", imposto, Ft::ftInteger},
                                          {"VARIACAOIMPOSTO", 1, Ft::ftSmallint}});
  return id;
}

// A template flow with its activities; returns the flow id and fills AAtividades in flow order.
qint64 GravarFluxo(TnGravador& g, const TnFluxoExemplo& F, const QDate& AInicio, const QList<int>& AImpostos,
                   QList<qint64>& AAtividades) {
  const qint64 id = g.ProximoId("GLFLUXOS");
  // Maria reviews both flows (the reviewer of help-desk occurrences); RESPONSAVEIS mirrors KIVOFLUXORESP.
  g.Inserir("KIVOFLUXOS",
            {{"ID", id, Ft::ftLargeint},
             {"NOME", QString::fromUtf8(F.Nome), Ft::ftString},
             {"DEPARTAMENTOID", g.IdNome("KIVODEPARTAMENTOS", "DESCRDPTOESCRIT", "GLDEPARTAMENTOS", F.Departamento),
              Ft::ftLargeint},
             {"INFORMACOES", QString::fromUtf8(F.Informacoes), Ft::ftString},
             {"RESPONSAVEIS", QString::number(kMaria), Ft::ftString}});
  g.Inserir("KIVOFLUXORESP", {{"FLUXOID", id, Ft::ftLargeint}, {"CODIGOUSUARIO", kMaria, Ft::ftInteger}});
  int classificacao = 0;
  for (const TnAtividadeExemplo& a : F.Atividades) {
    const qint64 ativ = GravarAtividade(g, a, AInicio, AImpostos);
    g.Inserir("KIVOFLUXOATIVIDADES", {{"FLUXOID", id, Ft::ftLargeint},
                                      {"ATIVIDADEID", ativ, Ft::ftLargeint},
                                      {"CLASSIFICACAO", ++classificacao, Ft::ftInteger}});
    AAtividades << ativ;
  }
  return id;
}

// The staff reach every establishment and both flows: without a group their occurrences would carry no
// responsible user and João would see none of them.
void GravarGrupoPermissao(TnGravador& g, const QList<qint64>& AFluxos, const std::vector<TnEstab>& AEstabs) {
  const int codigo = Nutil::VarToIntDef(g.Valor(QStringLiteral("KIVOGRUPOUSU"), QStringLiteral("MAX(CODKGRUPOUSU)")), 0) + 1;
  g.Inserir("KIVOGRUPOUSU", {{"CODKGRUPOUSU", codigo, Ft::ftInteger},
                             {"NOME", QStringLiteral("Equipe do Escritório"), Ft::ftString},
                             {"DESCRICAO", QStringLiteral("Acesso a todas as empresas e fluxos de exemplo."), Ft::ftString}});
  for (int usuario : {kAdministrador, kMaria, kJoao})
    g.Inserir("KIVOGRUPOUSUUSUARIO", {{"CODKGRUPOUSU", codigo, Ft::ftInteger}, {"CODIGOUSUARIO", usuario, Ft::ftInteger}});
  for (qint64 fluxo : AFluxos)
    g.Inserir("KIVOGRUPOUSUFLUXO", {{"CODIGOGRUPOUSUARIO", codigo, Ft::ftInteger}, {"FLUXOID", fluxo, Ft::ftLargeint}});
  for (const TnEstab& e : AEstabs)
    g.Inserir("KIVOGRUPOUSUESTAB", {{"CODIGOGRUPOUSUARIO", codigo, Ft::ftInteger},
                                    {"CODIGOEMPRESA", e.Empresa, Ft::ftInteger},
                                    {"CODIGOESTAB", e.Estab, Ft::ftInteger}});
  // a narrower group beside it, as an office splits its work: Maria on the first flow of the first establishment
  // (she reaches them through the team's group already, so nobody sees more or less)
  if (AFluxos.isEmpty() || AEstabs.empty()) return;
  g.Inserir("KIVOGRUPOUSU", {{"CODKGRUPOUSU", codigo + 1, Ft::ftInteger},
                             {"NOME", QStringLiteral("Fiscal da Matriz"), Ft::ftString},
                             {"DESCRICAO", QStringLiteral("Obrigações do primeiro fluxo na primeira empresa."), Ft::ftString}});
  g.Inserir("KIVOGRUPOUSUUSUARIO", {{"CODKGRUPOUSU", codigo + 1, Ft::ftInteger}, {"CODIGOUSUARIO", kMaria, Ft::ftInteger}});
  g.Inserir("KIVOGRUPOUSUFLUXO",
            {{"CODIGOGRUPOUSUARIO", codigo + 1, Ft::ftInteger}, {"FLUXOID", AFluxos.first(), Ft::ftLargeint}});
  g.Inserir("KIVOGRUPOUSUESTAB", {{"CODIGOGRUPOUSUARIO", codigo + 1, Ft::ftInteger},
                                  {"CODIGOEMPRESA", AEstabs.front().Empresa, Ft::ftInteger},
                                  {"CODIGOESTAB", AEstabs.front().Estab, Ft::ftInteger}});
}

// A responsible group with the two staff users, taken by the payroll (whose responsible users they are already), and
// a stored file on the ICMS activity: what the activity screen's "Responsáveis" and "Arquivos" pages show. Before
// the companies' copies are made, which copy both.
void GravarEquipeEArquivo(TnGravador& g, const QHash<QString, qint64>& AAtividades) {
  const qint64 equipe = g.ProximoId("GLGRUPOS");
  g.Inserir("KIVOGRUPOS", {{"ID", equipe, Ft::ftLargeint},
                           {"NOME", QString::fromUtf8(NkivExemplo::NomeGrupoEquipeExemplo), Ft::ftString}});
  for (int usuario : {kMaria, kJoao})
    g.Inserir("KIVOGRUPOFUNCIONARIOS", {{"GRUPOID", equipe, Ft::ftLargeint}, {"USUARIOID", usuario, Ft::ftInteger}});
  if (const qint64 folha = AAtividades.value(QStringLiteral("Folha de Pagamento")))
    Nutildb::ExecutarSQLDireto(QStringLiteral("update KIVOATIVIDADEGRUPO set GRUPOID=%1 where CODATIVIDADE=%2")
                                   .arg(equipe)
                                   .arg(folha));
  const qint64 icms = AAtividades.value(QStringLiteral("ICMS - Apuração e Recolhimento"));
  if (!icms) return;
  QTemporaryDir pasta;
  if (!pasta.isValid()) throw Exception(QStringLiteral("Pasta temporária indisponível para o arquivo de exemplo."));
  const QString caminho = pasta.filePath(QString::fromUtf8(NkivExemplo::NomeArquivoAtividadeExemplo));
  QFile arquivo(caminho);
  if (!arquivo.open(QIODevice::WriteOnly))
    throw Exception(QStringLiteral("Não foi possível gravar o arquivo de exemplo ") + caminho);
  arquivo.write(QStringLiteral("Roteiro de apuração do ICMS\n"
                               "1. Importar as notas fiscais de entrada e saída\n"
                               "2. Conferir créditos e débitos no livro de apuração\n"
                               "3. Emitir a guia até o dia 10\n")
                    .toUtf8());
  arquivo.close();
  const qint64 id = TnKivArquivoInsertClass().Insert(caminho);
  g.Inserir("KIVOATIVIDADEARQ", {{"ATIVIDADEID", icms, Ft::ftLargeint}, {"ARQUIVOID", id, Ft::ftLargeint}});
}

// The client the office no longer serves left on the day his configuration began: it stays, deactivated, and nothing
// of his is generated.
void DesativarEstabEncerrado(TnGravador& g, const QDate& AInicio) {
  const QVariant id = g.Valor(QStringLiteral("KIVOCONFIGURACAO"), QStringLiteral("MAX(ID)"),
                              QStringLiteral("CODIGOEMPRESA = %1 AND CODIGOESTAB = %2")
                                  .arg(Nsuite::EmpresaEncerradaExemplo)
                                  .arg(Nsuite::EstabEncerradoExemplo));
  if (!id.isNull()) ConfiguracaoEmpresaDAO().DesativarConfiguracao(id.toLongLong(), AInicio);
}

}  // namespace

namespace NkivExemplo {

bool CriarCatalogoExemplo(TnDMConexao& AConexao) {
  // The configuration creator writes through the process connection: another one would split the job in two.
  if (!Ndmconexao_u::Aberta() || &AConexao != &nDMConexao())
    throw Exception(QStringLiteral("O catálogo de exemplo só pode ser criado na conexão principal do programa."));

  TnGravador g(AConexao);
  if (!CatalogoVazio(g)) return false;
  if (g.Valor(QStringLiteral("TABELAFERIADO"), QStringLiteral("CODIGOTABFERIADO"),
              QStringLiteral("CODIGOTABFERIADO = ") +
                  Nutil::ValorParaSQL(Nsuite::CodigoTabelaFeriadosExemplo, Ft::ftInteger, AConexao.Dialeto()))
          .isNull())
    return false;

  const QDate inicio(Nutil::DataAtual().year(), 1, 1);
  NkivEscritores::DadosExemplo.EmTransacao([&] {
    GravarConfiguracaoEscritorio(g);
    const QList<int> impostos = ImpostosDaSuite(g);
    const std::vector<TnEstab> estabs = Estabelecimentos(g);

    const qint64 procedimento = g.ProximoId("GLPROCEDIMENTOS");
    g.Inserir("KIVOPROCEDIMENTOS",
              {{"ID", procedimento, Ft::ftLargeint},
               {"NOME", QString::fromUtf8(NomeProcedimentoExemplo), Ft::ftString},
               {"INFORMACOES", QStringLiteral("Rotina mensal de exemplo: apuração de impostos e departamento pessoal."),
                Ft::ftString}});

    TnKivCriadorConfiguracoesEmpresas criador;
    criador.SetProcedimento(procedimento);
    QList<qint64> fluxos;
    QHash<QString, qint64> atividadesPorNome;
    int classificacao = 0;
    for (const TnFluxoExemplo& f : FluxosExemplo()) {
      QList<qint64> atividades;
      const qint64 fluxo = GravarFluxo(g, f, inicio, impostos, atividades);
      g.Inserir("KIVOPROCEDIMENTOFLUXOS", {{"PROCEDIMENTOID", procedimento, Ft::ftLargeint},
                                           {"FLUXOID", fluxo, Ft::ftLargeint},
                                           {"CLASSIFICACAO", ++classificacao, Ft::ftInteger}});
      criador.AdicionarFluxo(fluxo, atividades);
      for (qsizetype i = 0; i < atividades.size() && i < static_cast<qsizetype>(f.Atividades.size()); ++i)
        atividadesPorNome.insert(QString::fromUtf8(f.Atividades[static_cast<size_t>(i)].Nome), atividades[i]);
      fluxos << fluxo;
    }
    GravarEquipeEArquivo(g, atividadesPorNome);
    GravarGrupoPermissao(g, fluxos, estabs);

    for (const TnEstab& e : estabs) criador.AdicionarEmpresa(e.Empresa, e.Estab, inicio);
    if (!estabs.empty()) criador.Executar();
    DesativarEstabEncerrado(g, inicio);
  }, &AConexao);

  // whoever kept the office settings reads them again (the generator refreshes them anyway)
  if (auto* dao = Nutil::PegarUtilitarios<TnKivConfiguracaoEscritorioDAO>()) dao->SetRefresh(true);
  Nutil::WriteLog(QStringLiteral("NkivExemplo"), QStringLiteral("Catálogo de exemplo criado."));
  return true;
}

void RegistrarEtapaExemplo(TnEtapaExemplo AEtapa) {
  if (AEtapa) Etapas().push_back(std::move(AEtapa));
}

bool CriarDadosExemplo(TnDMConexao& AConexao) {
  bool criado = false;
  // The sample's steps (occurrences made, moved, generated, a ticket received) run one after the other in one
  // transaction, each locking as it would on its own, while the database is being made: nobody can wait on them.
  const TnTravasEscrita::TnOrdemLivreEscopo ordemLivre(AConexao);
  NkivEscritores::DadosExemplo.EmTransacao([&] {
    criado = CriarCatalogoExemplo(AConexao);
    // the later parts stand on the sample catalogue: over a catalogue of the office's own they would not fit
    if (criado)
      for (const TnEtapaExemplo& etapa : Etapas()) etapa(AConexao);
  }, &AConexao);
  return criado;
}

}  // namespace NkivExemplo

extern "C" void nKivCriarDadosExemplo() { NkivExemplo::CriarDadosExemplo(nDMConexao()); }
