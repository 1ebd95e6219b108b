#include "app/nConstrutorConsultaPersonalizada_U.h"

#include "app/nCatalogoConsultaPersonalizada_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"

#include <QDate>
#include <QLocale>
#include <QSet>

using Nconsultapersonalizada::Identificador;

namespace {

// A day as the user types it (31/12/2026) or as a saved query may hold it (2026-12-31); invalid otherwise.
QDate LerDia(const QString& ATexto) {
  const QDate dia = QDate::fromString(ATexto, QStringLiteral("dd/MM/yyyy"));
  return dia.isValid() ? dia : QDate::fromString(ATexto, Qt::ISODate);
}

// The value of a condition on a column that is no date, bound as the column's kind; raises, quoting it, on a value
// that is no number for a column of numbers.
QVariant ValorDoTipo(const QString& ATexto, TnFieldType ATipo, const QString& ARotulo) {
  bool ok = false;
  if (nEhTipoInteiro(ATipo)) {
    const qlonglong v = ATexto.toLongLong(&ok);
    if (!ok) throw Exception(QStringLiteral("'%1' não é um valor inteiro válido para '%2'.").arg(ATexto, ARotulo));
    return v;
  }
  if (ATipo == TnFieldType::ftFloat) {
    // "1.500,75" as written here, or "1500.75"
    double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(ATexto, &ok);
    if (!ok) v = QLocale::c().toDouble(ATexto, &ok);
    if (!ok) throw Exception(QStringLiteral("'%1' não é um número válido para '%2'.").arg(ATexto, ARotulo));
    return v;
  }
  return ATexto;
}

// The date of a column as the user writes it, dd/mm/yyyy: both databases give a date's text as
// "YYYY-MM-DD HH:MM:SS" (SQLite keeps it so; PostgreSQL writes a timestamp so in the session's ISO style).
QString DataComoDigitada(const QString& AColuna) {
  const QString texto = QStringLiteral("CAST(") + AColuna + QStringLiteral(" AS VARCHAR(19))");
  const auto parte = [&texto](int AInicio, int ATamanho) {
    return QStringLiteral("SUBSTR(%1, %2, %3)").arg(texto).arg(AInicio).arg(ATamanho);
  };
  return parte(9, 2) + QStringLiteral(" || '/' || ") + parte(6, 2) + QStringLiteral(" || '/' || ") + parte(1, 4);
}

// A column of the query as the statement names it.
QString Coluna(const QString& AAlias, const QString& ACampo) {
  return Identificador(AAlias) + u'.' + Identificador(ACampo);
}

// A day typed for a condition; raises, quoting it, on one that is no day.
QDate DiaDaCondicao(const QString& ATexto, const QString& ARotulo) {
  const QDate d = LerDia(ATexto);
  if (!d.isValid()) throw Exception(QStringLiteral("'%1' não é uma data válida para '%2'.").arg(ATexto, ARotulo));
  return d;
}

// The conditions of a query, written by their operator's family: empty or not; a text found in the column; a day,
// the whole day whatever time the column keeps; a value compared as the column's type. Every value is bound under a
// marker of its own (":pc1", ":pc2"...), numbered in the order the conditions take them.
class TnCondicoesConsulta {
public:
  TnCondicoesConsulta(TnParams& AParams, const std::function<QString(const QString&)>& AValores)
      : FParams(AParams), FValores(AValores) {}

  QString Montar(const TnCondicaoConsulta& ACondicao, const QString& AColuna, TnFieldType ATipo) {
    const O operador = ACondicao.Operador;
    if (Nconsultapersonalizada::SemValor(operador))
      return AColuna + (operador == O::Vazio ? QStringLiteral(" IS NULL") : QStringLiteral(" IS NOT NULL"));
    const TnValores valores = Ler(ACondicao);
    if (operador == O::Contem || operador == O::ComecaCom) return Texto(operador, AColuna, ATipo, valores.Texto);
    if (nEhTipoData(ATipo)) return Dia(operador, AColuna, valores);
    return Valor(operador, AColuna, ATipo, valores);
  }

private:
  using O = TnOperadorConsulta;
  // The values of a condition as typed or asked, and the captions a refusal names them by.
  struct TnValores {
    QString Rotulo, Texto;
    QString RotuloFinal, TextoFinal;  // the end of a range ("entre")
  };

  TnValores Ler(const TnCondicaoConsulta& AC) const {
    // an asked value comes from the runner; the configurator runs with the value typed to test it
    const bool perguntado = !AC.Parametro.trimmed().isEmpty() && FValores;
    const auto valor = [&](const QString& ADigitado, const QString& AParametro, const QString& ARotulo) {
      const QString t = (perguntado ? FValores(AParametro) : ADigitado).trimmed();
      if (t.isEmpty()) throw Exception(QStringLiteral("Informe o valor de '%1'.").arg(ARotulo));
      return t;
    };
    TnValores r;
    r.Rotulo = AC.Parametro.trimmed().isEmpty() ? AC.Campo : AC.Parametro;
    r.Texto = valor(AC.Valor, AC.Parametro, r.Rotulo);
    if (AC.Operador != O::Entre) return r;
    const QString parametroFinal = Nconsultapersonalizada::ParametroFinal(AC.Parametro);
    r.RotuloFinal = AC.Parametro.trimmed().isEmpty() ? QString(AC.Campo + QStringLiteral(" (até)")) : parametroFinal;
    r.TextoFinal = valor(AC.ValorFinal, parametroFinal, r.RotuloFinal);
    return r;
  }

  QString Marcador(const QVariant& AValor) {
    const QString nome = QStringLiteral(":pc%1").arg(++FMarcadores);
    FParams.emplace_back(nome, AValor);
    return nome;
  }

  // "contém", "começa com". A date or a number is matched as the user writes it ("31/12/2026", "1500"), never as
  // the database keeps it: the configurator no longer offers these operators for them, but a query saved with one
  // still finds its rows.
  QString Texto(O AOperador, const QString& AColuna, TnFieldType ATipo, const QString& ATexto) {
    QString alvo = QStringLiteral("{UCASE(") + AColuna + QStringLiteral(")}"), procurado = ATexto.toUpper();
    if (nEhTipoData(ATipo)) {
      alvo = DataComoDigitada(AColuna);
      if (const QDate dia = LerDia(ATexto); dia.isValid()) procurado = dia.toString(QStringLiteral("dd/MM/yyyy"));
    } else if (nEhTipoNumero(ATipo)) {
      alvo = QStringLiteral("CAST(") + AColuna + QStringLiteral(" AS VARCHAR(40))");
    }
    const QString padrao =
        (AOperador == O::Contem ? QStringLiteral("%") : QString()) + Nutil::EscaparLike(procurado) + u'%';
    return alvo + QStringLiteral(" LIKE ") + Marcador(padrao) + QStringLiteral(" ESCAPE '\\'");
  }

  // A day compares the column with the first moment of the first day or of the day after the last one; both are
  // bound whichever the operator reads. The last day a date holds (31/12/9999) has no day after it: nothing lies
  // after it, and every moment of the column is up to its end.
  QString Dia(O AOperador, const QString& AColuna, const TnValores& AValores) {
    const QDate primeiro = DiaDaCondicao(AValores.Texto, AValores.Rotulo);
    const QDate ultimo = AOperador == O::Entre ? DiaDaCondicao(AValores.TextoFinal, AValores.RotuloFinal) : primeiro;
    if (ultimo < primeiro)
      throw Exception(QStringLiteral("O fim do intervalo de '%1' (%2) é anterior ao início (%3).")
                          .arg(AValores.Rotulo, AValores.TextoFinal, AValores.Texto));
    static const QDate ultimoDia(9999, 12, 31);
    const QString inicio = Marcador(primeiro);
    const QString fim = ultimo < ultimoDia ? Marcador(ultimo.addDays(1)) : QString();
    const QString desdeOInicio = AColuna + QStringLiteral(" >= ") + inicio;
    const QString antes = AColuna + QStringLiteral(" < ") + inicio;
    const QString ateOFim = fim.isEmpty() ? QString(AColuna + QStringLiteral(" IS NOT NULL"))
                                          : QString(AColuna + QStringLiteral(" < ") + fim);
    const QString depois = fim.isEmpty() ? QStringLiteral("1 = 0") : QString(AColuna + QStringLiteral(" >= ") + fim);
    switch (AOperador) {
      case O::Igual:
      case O::Entre: return u'(' + desdeOInicio + QStringLiteral(" AND ") + ateOFim + u')';
      case O::Diferente: return u'(' + antes + QStringLiteral(" OR ") + depois + u')';
      case O::Maior: return depois;
      case O::MaiorIgual: return desdeOInicio;
      case O::Menor: return antes;
      case O::MenorIgual: return ateOFim;
      case O::Contem:
      case O::ComecaCom:
      case O::Vazio:
      case O::NaoVazio: break;  // the text and the empty families
    }
    throw Exception(QStringLiteral("Operador sem comparação de datas na consulta personalizada."));
  }

  // A value bound as the column's type, compared by the operator's symbol, or taken in a range.
  QString Valor(O AOperador, const QString& AColuna, TnFieldType ATipo, const TnValores& AValores) {
    const QString primeiro = Marcador(ValorDoTipo(AValores.Texto, ATipo, AValores.Rotulo));
    if (AOperador == O::Entre)
      return u'(' + AColuna + QStringLiteral(" >= ") + primeiro + QStringLiteral(" AND ") + AColuna +
             QStringLiteral(" <= ") + Marcador(ValorDoTipo(AValores.TextoFinal, ATipo, AValores.RotuloFinal)) + u')';
    return AColuna + u' ' + Comparacao(AOperador) + u' ' + primeiro;
  }

  static QString Comparacao(O AOperador) {
    switch (AOperador) {
      case O::Igual: return QStringLiteral("=");
      case O::Diferente: return QStringLiteral("<>");
      case O::Maior: return QStringLiteral(">");
      case O::MaiorIgual: return QStringLiteral(">=");
      case O::Menor: return QStringLiteral("<");
      case O::MenorIgual: return QStringLiteral("<=");
      case O::Contem:
      case O::ComecaCom:
      case O::Vazio:
      case O::NaoVazio:
      case O::Entre: break;  // the text and the empty families, and the range
    }
    throw Exception(QStringLiteral("Operador sem comparação de valores na consulta personalizada."));
  }

  TnParams& FParams;
  const std::function<QString(const QString&)>& FValores;
  int FMarcadores = 0;
};

}  // namespace

struct TnConstrutorConsultaPersonalizada::TnTabelaConferida {
  QString Alias;  // as the definition writes it
  const TnEntradaConsultaPersonalizada* Entrada = nullptr;
  QString Tabela;  // the catalogue's
};

TnConstrutorConsultaPersonalizada::TnConstrutorConsultaPersonalizada(const TnCatalogoConsultaPersonalizada& ACatalogo)
    : FCatalogo(ACatalogo) {}

TnConstrutorConsultaPersonalizada::~TnConstrutorConsultaPersonalizada() = default;

std::vector<TnConstrutorConsultaPersonalizada::TnTabelaConferida> TnConstrutorConsultaPersonalizada::ConferirTabelas(
    const TnConsultaPersonalizada& AConsulta) const {
  std::vector<TnTabelaConferida> r;
  QSet<QString> aliases;
  for (const TnTabelaConsulta& t : AConsulta.Tabelas) {
    const TnEntradaConsultaPersonalizada* entrada = FCatalogo.Entrada(t.ClasseDM);
    const QString nome = t.Tabela.trimmed().isEmpty() ? t.ClasseDM : t.Tabela.trimmed();
    const auto recusar = [&nome] {
      return Exception(
          QStringLiteral("A consulta usa a tabela '%1', que o catálogo de consultas não oferece.").arg(nome));
    };
    if (!entrada) throw recusar();
    // raises for an entry whose registration this installation lacks
    const QString tabela = FCatalogo.NomeTabela(entrada->ClasseDM);
    if (!t.Tabela.trimmed().isEmpty() && t.Tabela.trimmed().compare(tabela, Qt::CaseInsensitive) != 0) throw recusar();
    if (aliases.contains(Identificador(t.Alias).toUpper()))
      throw Exception(QStringLiteral("O apelido '%1' é dado a mais de uma tabela da consulta.").arg(t.Alias));
    aliases.insert(t.Alias.toUpper());
    r.push_back({t.Alias, entrada, tabela});
  }
  return r;
}

void TnConstrutorConsultaPersonalizada::Conferir(const TnConsultaPersonalizada& AConsulta) const {
  const std::vector<TnTabelaConferida> tabelas = ConferirTabelas(AConsulta);
  const auto conferir = [&](const QString& AAlias, const QString& ACampo) {
    for (const TnTabelaConferida& t : tabelas)
      if (t.Alias.compare(AAlias, Qt::CaseInsensitive) == 0) {
        if (!FCatalogo.TemCampo(t.Entrada->ClasseDM, ACampo))
          throw Exception(QStringLiteral("A consulta usa a coluna '%1' da tabela '%2', que o catálogo de consultas "
                                         "não oferece.")
                              .arg(ACampo, t.Tabela));
        Identificador(ACampo);
        return;
      }
    throw Exception(QStringLiteral("A tabela '%1' não faz parte da consulta.").arg(AAlias));
  };
  for (const TnColunaConsulta& c : AConsulta.Colunas) conferir(c.Alias, c.Campo);
  for (const TnLigacaoConsulta& l : AConsulta.Ligacoes) {
    conferir(l.AliasA, l.CampoA);
    conferir(l.AliasB, l.CampoB);
  }
  for (const TnCondicaoConsulta& c : AConsulta.Condicoes) conferir(c.Alias, c.Campo);
}

std::vector<TnConstrutorConsultaPersonalizada::TnColunaResultado> TnConstrutorConsultaPersonalizada::ColunasResultado(
    const TnConsultaPersonalizada& AConsulta) const {
  const std::vector<TnTabelaConferida> tabelas = ConferirTabelas(AConsulta);
  const bool varias = tabelas.size() > 1;
  const auto titulo = [varias](const TnTabelaConferida& ATabela, const TnCampoConsultaPersonalizada& ACampo) {
    return varias ? ACampo.Titulo + QStringLiteral(" (") + ATabela.Entrada->Caption + u')' : ACampo.Titulo;
  };
  std::vector<TnColunaResultado> r;
  if (AConsulta.Colunas.empty()) {
    for (const TnTabelaConferida& t : tabelas)
      for (const TnCampoConsultaPersonalizada& c : FCatalogo.Campos(t.Entrada->ClasseDM))
        r.push_back({t.Alias, c.Nome, t.Alias + u'_' + c.Nome, titulo(t, c)});
    return r;
  }
  for (const TnColunaConsulta& c : AConsulta.Colunas) {
    QString rotulo = c.Titulo.trimmed();
    for (const TnTabelaConferida& t : tabelas)
      if (t.Alias.compare(c.Alias, Qt::CaseInsensitive) == 0)
        for (const TnCampoConsultaPersonalizada& f : FCatalogo.Campos(t.Entrada->ClasseDM))
          if (rotulo.isEmpty() && f.Nome.compare(c.Campo, Qt::CaseInsensitive) == 0) rotulo = titulo(t, f);
    r.push_back({c.Alias, c.Campo, c.Alias + u'_' + c.Campo, rotulo.isEmpty() ? c.Campo : rotulo});
  }
  return r;
}

QString TnConstrutorConsultaPersonalizada::MontarSql(
    const TnConsultaPersonalizada& AConsulta, TnParams& AParams,
    const std::function<QString(const QString& AParametro)>& AValores) const {
  if (AConsulta.Tabelas.empty()) throw Exception(QStringLiteral("Inclua ao menos uma tabela na consulta."));
  Conferir(AConsulta);
  const std::vector<TnTabelaConferida> tabelas = ConferirTabelas(AConsulta);
  QStringList campos;
  for (const TnColunaResultado& c : ColunasResultado(AConsulta)) campos << Coluna(c.Alias, c.Campo) + u' ' + c.Nome;
  QString sql = QStringLiteral("SELECT ") + campos.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                tabelas[0].Tabela + u' ' + tabelas[0].Alias + Juncoes(AConsulta, tabelas);

  TnCondicoesConsulta condicao(AParams, AValores);
  QStringList condicoes;
  for (const TnCondicaoConsulta& c : AConsulta.Condicoes)
    condicoes << condicao.Montar(c, Coluna(c.Alias, c.Campo), TipoColuna(tabelas, c.Alias, c.Campo));
  std::vector<std::pair<QString, QString>> modulo;
  for (const TnTabelaConferida& t : tabelas) modulo.emplace_back(t.Alias, t.Tabela.toUpper());
  OnIncluirCondicoes(modulo, condicoes, AParams);
  if (!condicoes.isEmpty()) sql += QStringLiteral(" WHERE ") + condicoes.join(QStringLiteral(" AND "));
  return sql;
}

// Each table after the first, joined to one before it by the query's link.
QString TnConstrutorConsultaPersonalizada::Juncoes(const TnConsultaPersonalizada& AConsulta,
                                                   const std::vector<TnTabelaConferida>& ATabelas) const {
  QString r;
  QSet<QString> anteriores{ATabelas[0].Alias.toUpper()};
  for (size_t i = 1; i < ATabelas.size(); ++i) {
    const TnTabelaConferida& t = ATabelas[i];
    const TnLigacaoConsulta* ligacao = nullptr;
    for (const auto& l : AConsulta.Ligacoes)
      if (l.AliasB.compare(t.Alias, Qt::CaseInsensitive) == 0 && anteriores.contains(l.AliasA.toUpper())) ligacao = &l;
    if (!ligacao)
      throw Exception(QStringLiteral("A tabela '%1' (%2) não está ligada às anteriores: escolha os campos em \"Ligar\" "
                                     "e \"Com\" e pressione \"Ligar Tabela\".")
                          .arg(t.Entrada->Caption, t.Alias));
    QStringList join{(ligacao->Externa ? QStringLiteral(" LEFT JOIN ") : QStringLiteral(" JOIN ")) + t.Tabela + u' ' +
                     t.Alias + QStringLiteral(" ON ") + Coluna(t.Alias, ligacao->CampoB) + QStringLiteral(" = ") +
                     Coluna(ligacao->AliasA, ligacao->CampoA)};
    OnIncluirJoinLigacao(join, ligacao->Externa ? 1 : 0);
    r += join.join(u' ');
    anteriores.insert(t.Alias.toUpper());
  }
  return r;
}

// The type of the catalogue's column, not the one a definition says.
TnFieldType TnConstrutorConsultaPersonalizada::TipoColuna(const std::vector<TnTabelaConferida>& ATabelas,
                                                          const QString& AAlias, const QString& ACampo) const {
  for (const TnTabelaConferida& t : ATabelas)
    if (t.Alias.compare(AAlias, Qt::CaseInsensitive) == 0)
      for (const TnCampoConsultaPersonalizada& f : FCatalogo.Campos(t.Entrada->ClasseDM))
        if (f.Nome.compare(ACampo, Qt::CaseInsensitive) == 0) return f.Tipo;
  return TnFieldType::ftString;
}

QString TnConstrutorConsultaPersonalizada::MontarSqlLegivel(
    const TnConsultaPersonalizada& AConsulta, const std::function<QString(const QString& AParametro)>& AValores) const {
  TnParams params;
  QString sql = MontarSql(AConsulta, params, AValores);
  // the last markers first, so that ":pc1" does not eat into ":pc12"
  for (auto it = params.rbegin(); it != params.rend(); ++it) {
    QVariant v = it->second;
    if (v.metaType().id() == QMetaType::QDate) v = v.toDate().startOfDay();
    sql.replace(it->first, Nutil::ValorParaSQL(v));
  }
  return sql;
}

void TnConstrutorConsultaPersonalizada::Titular(TnClientDataSet& ALinhas, const TnConsultaPersonalizada& AConsulta) const {
  for (const TnColunaResultado& c : ColunasResultado(AConsulta))
    if (TnField* f = ALinhas.FindField(c.Nome)) f->DisplayLabel = c.Titulo;
}

std::unique_ptr<TnClientDataSet> TnConstrutorConsultaPersonalizada::Executar(
    const TnConsultaPersonalizada& AConsulta, const std::function<QString(const QString& AParametro)>& AValores,
    qint64 ALimite, bool* ACortado) const {
  TnParams params;
  QString sql = MontarSql(AConsulta, params, AValores);
  // one row past the bound tells that there were more; the database stops there. Written into the statement: a
  // statement without values to bind streams its rows from an office server, a prepared one comes whole
  if (ALimite > 0) sql += QStringLiteral(" LIMIT ") + Nutil::ValorParaSQL(QVariant::fromValue<qlonglong>(ALimite + 1));
  std::unique_ptr<TnClientDataSet> r = Nutildb::ExecutarSQL(sql, params);
  const bool cortado = ALimite > 0 && r->RecordCount() > ALimite;
  if (cortado) {
    r->Last();
    r->Delete();
    r->MergeChangeLog();
    r->First();
  }
  if (ACortado) *ACortado = cortado;
  Titular(*r, AConsulta);
  return r;
}

void TnConstrutorConsultaPersonalizada::Percorrer(const TnConsultaPersonalizada& AConsulta,
                                                  const std::function<QString(const QString& AParametro)>& AValores,
                                                  const std::function<void(TnClientDataSet& ALote)>& ALote) const {
  constexpr int kLinhasPorLote = 2000;
  TnParams params;
  const QString sql = MontarSql(AConsulta, params, AValores);
  Nutildb::PercorrerSQL(sql, params, kLinhasPorLote, [&](TnClientDataSet& ALinhas) {
    Titular(ALinhas, AConsulta);
    ALote(ALinhas);
  });
}
