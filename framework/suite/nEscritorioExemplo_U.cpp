/*
 * Fills an empty suite database with a small set of starting rows and later tops up its national
 * holidays. CriarEscritorioExemplo checks that USUARIO is empty, then walks the constant tables
 * below inside one transaction block and hands each row to TnGravador, which turns it into an
 * INSERT. Holidays are computed, not stored: CalcularPascoa gives Easter, FeriadosNacionais
 * derives the movable dates from it, and InserirFeriados writes one year's list.
 * CompletarFeriadosExemplo reuses that last step for years that have no holiday yet, and relies on
 * the holiday table row the first method wrote.
 */
#include "suite/nEscritorioExemplo_U.h"

#include "app/nConfiguracaoUsuario_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "suite/nSuiteUsuario_U.h"

#include <QStringList>
#include <algorithm>

namespace {

// Writes one row; every value becomes a literal of the connection's dialect.
class TnGravador {
public:
  // Only a reference to the connection is kept, so a writer must not outlive it; both callers
  // create it inside their transaction block.
  explicit TnGravador(TnDMConexao& AConexao) : FConexao(AConexao) {}

  // Columns, values and types are matched by position. Table and column names enter the statement
  // exactly as given, so callers pass fixed names.
  void Inserir(const QString& ATabela, const QStringList& AColunas, const QList<QVariant>& AValores,
               const QList<TnFieldType>& ATipos) {
    QStringList literais;
    // The values set the number of literals. A type list that is too short does not fail: the
    // missing entries fall back to ftUnknown.
    for (qsizetype i = 0; i < AValores.size(); ++i)
      literais << Nutil::ValorParaSQL(AValores.at(i), ATipos.value(i, TnFieldType::ftUnknown), FConexao.Dialeto());
    // The parameter list stays empty because every value is already a literal in the text.
    Nutildb::ExecutarSQLDireto(QStringLiteral("INSERT INTO ") + ATabela + QStringLiteral(" (") + AColunas.join(", ") +
                                   QStringLiteral(") VALUES (") + literais.join(", ") + ')',
                               {}, &FConexao);
  }

private:
  TnDMConexao& FConexao;
};

using Ft = TnFieldType;

// One row of this struct becomes two database rows: the login and names go to USUARIO, the rights
// to USUARIODIREITO.
struct TnUsuarioExemplo {
  int Codigo;
  const char* Login;
  const char* Nome;
  // Stored beside the three masks and not derived from them, so a new entry has to fill in both.
  bool TodosDireitos;
  // Bit mask in which a TnDireitoMovimentacao value v occupies bit 1 << v; 0xFFFF sets the sixteen
  // lowest bits.
  int DireitosMovimentacao;
  int OpcoesBaixa;
  int DireitosEmpresa;
};

// The administrator and two staff members: one who may do everything, one who works the calendar only.
const TnUsuarioExemplo kUsuarios[] = {
    {Nsuite::CodigoAdministrador, "ADMIN", "Administrador", true, 0xFFFF, 0x7, 0x3F},
    {1, "MARIA", "Maria Aparecida Fernandes", true, 0xFFFF, 0x7, 0x3F},
    // notes, checklist, responsible users, finishing, reopening
    {2, "JOAO", "João Carlos Pereira", false,
     (1 << TnDireitoMovimentacao::Notas) | (1 << TnDireitoMovimentacao::Checklist) |
         (1 << TnDireitoMovimentacao::Responsaveis) | (1 << TnDireitoMovimentacao::Concluir) |
         (1 << TnDireitoMovimentacao::Reabrir),
     0x1, 0x0},
};

// An establishment is identified by the pair Empresa and Estab, since Estab starts again at 1 in
// each company.
struct TnEstabExemplo {
  int Empresa;
  int Estab;
  const char* Nome;
  const char* NomeCompleto;
  const char* Fantasia;
  const char* Apelido;
  // Goes to INSCRFEDERAL with its punctuation kept, next to a TIPOINSCR of 1 that is the same for
  // every entry.
  const char* Inscricao;
};

struct TnEmpresaExemplo {
  int Codigo;
  const char* Nome;
};

// The codes are repeated as Empresa in kEstabs; changing one here means changing it there too.
const TnEmpresaExemplo kEmpresas[] = {
    {1, "Padaria Pão Dourado Ltda"},
    {2, "Comercial Horizonte de Materiais de Construção Ltda"},
    {3, "Clínica Vida Plena Serviços Médicos S/S"},
};

// Every Empresa must be a code from kEmpresas. Company 2 shows the numbering: its head office is
// 2/1 and its branch 2/2.
const TnEstabExemplo kEstabs[] = {
    {1, 1, "Padaria Pão Dourado", "Padaria Pão Dourado Ltda", "Pão Dourado", "PAO DOURADO", "11.222.333/0001-81"},
    {2, 1, "Comercial Horizonte - Matriz", "Comercial Horizonte de Materiais de Construção Ltda - Matriz",
     "Horizonte Materiais", "HORIZONTE MATRIZ", "44.555.666/0001-81"},
    {2, 2, "Comercial Horizonte - Filial Campinas",
     "Comercial Horizonte de Materiais de Construção Ltda - Filial Campinas", "Horizonte Campinas",
     "HORIZONTE CAMPINAS", "44.555.666/0002-62"},
    {3, 1, "Clínica Vida Plena", "Clínica Vida Plena Serviços Médicos S/S", "Vida Plena", "VIDA PLENA",
     "77.888.999/0001-81"},
    // the unit the office no longer serves (Nsuite::EstabEncerradoExemplo)
    {Nsuite::EmpresaEncerradaExemplo, Nsuite::EstabEncerradoExemplo, "Clínica Vida Plena - Unidade Jardins",
     "Clínica Vida Plena Serviços Médicos S/S - Unidade Jardins", "Vida Plena Jardins", "VIDA PLENA JARDINS",
     "77.888.999/0002-62"},
};

struct TnImpostoExemplo {
  int Codigo;
  int Variacao;
  const char* Descricao;
};

// Code and variation are written together; every tax here has the single variation 1.
const TnImpostoExemplo kImpostos[] = {
    {1, 1, "ICMS"},   {2, 1, "ISS"},      {3, 1, "PIS"},  {4, 1, "COFINS"},
    {5, 1, "IRPJ"},   {6, 1, "CSLL"},     {7, 1, "INSS"}, {8, 1, "FGTS"},
    {9, 1, "Simples Nacional"},
};

// Does not look for rows already present, so the caller must know that the year is still empty:
// one caller has just created the holiday table, the other passes only years it found without
// holidays.
void InserirFeriados(TnGravador& AGravador, int AAno) {
  for (const Nsuite::TnFeriadoNacional& f : Nsuite::FeriadosNacionais(AAno))
    AGravador.Inserir(
        QStringLiteral("FERIADO"),
        {QStringLiteral("CODIGOTABFERIADO"), QStringLiteral("DATAFERIADO"), QStringLiteral("DESCRFERIADO")},
        {Nsuite::CodigoTabelaFeriadosExemplo, f.Data, f.Descricao}, {Ft::ftInteger, Ft::ftDate, Ft::ftString});
}

}  // namespace

namespace Nsuite {

// Integer arithmetic only. For 2024: a = 10, b = 20, c = 24, h = 4, l = 5 and m = 0, so h + l +
// 114 = 123, which gives month 123 / 31 = 3 and day 123 % 31 + 1 = 31, that is 31 March.
QDate CalcularPascoa(int AAno) {
  // The Gregorian computus holds from the calendar's adoption on.
  if (AAno < 1583 || AAno > 9999)
    throw Exception(QStringLiteral("Ano %1 fora do calendário gregoriano suportado (1583 a 9999).").arg(AAno));
  // The year's place in the 19-year cycle after which the moon's phases fall on nearly the same
  // dates.
  const int a = AAno % 19;
  const int b = AAno / 100;
  const int c = AAno % 100;
  // d, e, f and g carry the century corrections: the leap days the Gregorian calendar drops and
  // the slow drift of the lunar cycle.
  const int d = b / 4;
  const int e = b % 4;
  const int f = (b + 8) / 25;
  const int g = (b - f + 1) / 3;
  const int h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4;
  const int k = c % 4;
  // Days from the full moon to the Sunday that follows. The 32 keeps the operand from going
  // negative, as h + k is at most 29 + 3; a negative operand would give a negative remainder in
  // C++.
  const int l = (32 + 2 * e + 2 * i - h - k) % 7;
  // Either 0 or 1; a 1 moves the date back one week. In 1981, a = 5, h = 29 and l = 6 give 456 /
  // 451 = 1, so Easter is 19 April and not 26 April.
  const int m = (a + 11 * h + 22 * l) / 451;
  // The offset 114 makes the earliest case, h + l = 0, come out as month 3 and day 22; the
  // quotient is the month and the remainder the day less one.
  const int mes = (h + l - 7 * m + 114) / 31;
  const int dia = (h + l - 7 * m + 114) % 31 + 1;
  return QDate(AAno, mes, dia);
}

// A year outside the range of CalcularPascoa raises its exception here too. For 2024, with Easter
// on 31 March, the movable days are 12 and 13 February, 29 March and 30 May. A year normally
// yields 13 entries.
QList<TnFeriadoNacional> FeriadosNacionais(int AAno) {
  const QDate pascoa = CalcularPascoa(AAno);
  QList<TnFeriadoNacional> r{
      {QDate(AAno, 1, 1), QStringLiteral("Confraternização Universal")},
      {QDate(AAno, 4, 21), QStringLiteral("Tiradentes")},
      {QDate(AAno, 5, 1), QStringLiteral("Dia do Trabalho")},
      {QDate(AAno, 9, 7), QStringLiteral("Independência do Brasil")},
      {QDate(AAno, 10, 12), QStringLiteral("Nossa Senhora Aparecida")},
      {QDate(AAno, 11, 2), QStringLiteral("Finados")},
      {QDate(AAno, 11, 15), QStringLiteral("Proclamação da República")},
      {QDate(AAno, 11, 20), QStringLiteral("Dia Nacional de Zumbi e da Consciência Negra")},
      {QDate(AAno, 12, 25), QStringLiteral("Natal")},
      {pascoa.addDays(-48), QStringLiteral("Carnaval (segunda-feira)")},
      {pascoa.addDays(-47), QStringLiteral("Carnaval (terça-feira)")},
      {pascoa.addDays(-2), QStringLiteral("Sexta-feira Santa")},
      {pascoa.addDays(60), QStringLiteral("Corpus Christi")},
  };
  // Good Friday may fall on 21/04 (as in 2000 and 2079): the day is one holiday, listed once.
  std::stable_sort(r.begin(), r.end(), [](const auto& x, const auto& y) { return x.Data < y.Data; });
  // unique compares neighbours only, so it needs the sorted list. The stable sort keeps
  // Tiradentes, listed first above, ahead of Good Friday on the same date, and so Tiradentes is
  // the name that stays.
  r.erase(std::unique(r.begin(), r.end(), [](const auto& x, const auto& y) { return x.Data == y.Data; }), r.end());
  return r;
}

bool CriarEscritorioExemplo(TnDMConexao& AConexao) {
  // A null count is read as 0, the same as an empty table.
  const int usuarios = Nutil::VarToIntDef(
      Nutildb::PegarValorCampo(QStringLiteral("USUARIO"), QStringLiteral("COUNT(*)"), {}, &AConexao), 0);
  if (usuarios > 0) return false;

  // Rows that others refer to are written first: each user before his rights, the holiday table
  // and the companies before the establishments that carry their codes.
  AConexao.EmTransacao([&] {
    TnGravador g(AConexao);

    g.Inserir(QStringLiteral("ESCRITORIO"), {QStringLiteral("CODIGOESCRITORIO"), QStringLiteral("NOMEESCRITORIO")},
              {1, QString::fromUtf8(NomeEscritorioExemplo)}, {Ft::ftInteger, Ft::ftString});
    for (const auto& u : kUsuarios) {
      g.Inserir(QStringLiteral("USUARIO"), {QStringLiteral("CODIGOUSUARIO"), QStringLiteral("NOMEUSUARIO"),
                                            QStringLiteral("NOMEUSUARIOCOMPL")},
                {u.Codigo, QString::fromUtf8(u.Login), QString::fromUtf8(u.Nome)},
                {Ft::ftInteger, Ft::ftString, Ft::ftString});
      // Rights are stored per user and module; these apply to ModuloKiv only.
      g.Inserir(QStringLiteral("USUARIODIREITO"),
                {QStringLiteral("CODIGOUSUARIO"), QStringLiteral("MODULO"), QStringLiteral("TODOSDIREITOS"),
                 QStringLiteral("DIREITOSMOVIMENTACAO"), QStringLiteral("OPCOESBAIXAAUTOMATICA"),
                 QStringLiteral("DIREITOSEMPRESA")},
                {u.Codigo, ModuloKiv, u.TodosDireitos, u.DireitosMovimentacao, u.OpcoesBaixa, u.DireitosEmpresa},
                {Ft::ftInteger, Ft::ftSmallint, Ft::ftBoolean, Ft::ftInteger, Ft::ftInteger, Ft::ftInteger});
    }

    g.Inserir(QStringLiteral("TABELAFERIADO"), {QStringLiteral("CODIGOTABFERIADO"), QStringLiteral("DESCRTABELAFERIADO")},
              {CodigoTabelaFeriadosExemplo, QStringLiteral("Feriados Nacionais")}, {Ft::ftInteger, Ft::ftString});
    // The year is read once, so the whole loop works from the same start: in 2025 it writes 2025,
    // 2026 and 2027.
    const int ano = Nutil::DataAtual().year();
    for (int a = ano; a < ano + AnosFeriadosExemplo; ++a) InserirFeriados(g, a);

    for (const auto& e : kEmpresas)
      g.Inserir(QStringLiteral("EMPRESA"), {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("NOMEEMPRESA")},
                {e.Codigo, QString::fromUtf8(e.Nome)}, {Ft::ftInteger, Ft::ftString});
    for (const auto& es : kEstabs)
      g.Inserir(QStringLiteral("ESTAB"),
                {QStringLiteral("CODIGOEMPRESA"), QStringLiteral("CODIGOESTAB"), QStringLiteral("NOMEESTAB"),
                 QStringLiteral("NOMEESTABCOMPLETO"), QStringLiteral("NOMEFANTASIA"), QStringLiteral("APELIDOESTAB"),
                 QStringLiteral("TIPOINSCR"), QStringLiteral("INSCRFEDERAL"), QStringLiteral("CODIGOTABFERIADO")},
                {es.Empresa, es.Estab, QString::fromUtf8(es.Nome), QString::fromUtf8(es.NomeCompleto),
                 QString::fromUtf8(es.Fantasia), QString::fromUtf8(es.Apelido), 1, QString::fromUtf8(es.Inscricao),
                 CodigoTabelaFeriadosExemplo},
                {Ft::ftInteger, Ft::ftInteger, Ft::ftString, Ft::ftString, Ft::ftString, Ft::ftString, Ft::ftSmallint,
                 Ft::ftString, Ft::ftInteger});

    for (const auto& i : kImpostos)
      g.Inserir(QStringLiteral("IMPOSTO"),
                {QStringLiteral("CODIGOIMPOSTO"), QStringLiteral("VARIACAOIMPOSTO"), QStringLiteral("DESCRIMPOSTO")},
                {i.Codigo, i.Variacao, QString::fromUtf8(i.Descricao)}, {Ft::ftInteger, Ft::ftSmallint, Ft::ftString});
  });
  Nutil::WriteLog(QStringLiteral("Nsuite"), QStringLiteral("Escritório de exemplo criado."));
  return true;
}

// A database created in 2025 holds holidays up to 2027; run in 2026, this finds only 2028 missing,
// adds it and returns 1.
int CompletarFeriadosExemplo(TnDMConexao& AConexao) {
  const TnDialeto& dialeto = AConexao.Dialeto();
  const QString tabela = Nutil::ValorParaSQL(CodigoTabelaFeriadosExemplo, Ft::ftInteger, dialeto);
  // Without the sample's holiday table there is nothing to complete, so FERIADO is not even read.
  if (Nutildb::PegarValorCampo(QStringLiteral("TABELAFERIADO"), QStringLiteral("CODIGOTABFERIADO"),
                               QStringLiteral("CODIGOTABFERIADO = ") + tabela, &AConexao)
          .isNull())
    return 0;
  QList<int> faltantes;
  const int ano = Nutil::DataAtual().year();
  for (int a = ano; a < ano + AnosFeriadosExemplo; ++a) {
    // A half-open range, from 1 January up to but excluding the next 1 January, covers the whole
    // year without a date function that depends on the dialect.
    const QString condicao = QStringLiteral("CODIGOTABFERIADO = %1 AND DATAFERIADO >= %2 AND DATAFERIADO < %3")
                                 .arg(tabela, Nutil::ValorParaSQL(QDate(a, 1, 1), Ft::ftDate, dialeto),
                                      Nutil::ValorParaSQL(QDate(a + 1, 1, 1), Ft::ftDate, dialeto));
    // One holiday of any kind is enough for the year to count as filled; a partly filled year is
    // left as it is.
    const QVariant algum =
        Nutildb::PegarValorCampo(QStringLiteral("FERIADO"), QStringLiteral("DATAFERIADO"), condicao, &AConexao);
    if (algum.isNull()) faltantes << a;
  }
  // Returns before a transaction block is opened when no year is missing.
  if (faltantes.isEmpty()) return 0;
  AConexao.EmTransacao([&] {
    TnGravador g(AConexao);
    for (int a : faltantes) InserirFeriados(g, a);
  });
  // Counts years, not the holiday rows written for them.
  return static_cast<int>(faltantes.size());
}

}  // namespace Nsuite
