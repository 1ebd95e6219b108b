#include "app/nConstrutorConsultaPersonalizada_U.h"

#include "app/nCatalogoConsultaPersonalizada_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nLeituraEmLotes_U.h"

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
  const auto coluna = [](const QString& AAlias, const QString& ACampo) -> QString {
    return Identificador(AAlias) + u'.' + Identificador(ACampo);
  };
  // the type of the catalogue's column, not the one a definition says
  const auto tipoColuna = [&](const QString& AAlias, const QString& ACampo) {
    for (const TnTabelaConferida& t : tabelas)
      if (t.Alias.compare(AAlias, Qt::CaseInsensitive) == 0)
        for (const TnCampoConsultaPersonalizada& f : FCatalogo.Campos(t.Entrada->ClasseDM))
          if (f.Nome.compare(ACampo, Qt::CaseInsensitive) == 0) return f.Tipo;
    return TnFieldType::ftString;
  };

  QStringList campos;
  for (const TnColunaResultado& c : ColunasResultado(AConsulta)) campos << coluna(c.Alias, c.Campo) + u' ' + c.Nome;
  QString sql = QStringLiteral("SELECT ") + campos.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                tabelas[0].Tabela + u' ' + tabelas[0].Alias;

  QSet<QString> anteriores{tabelas[0].Alias.toUpper()};
  for (size_t i = 1; i < tabelas.size(); ++i) {
    const TnTabelaConferida& t = tabelas[i];
    const TnLigacaoConsulta* ligacao = nullptr;
    for (const auto& l : AConsulta.Ligacoes)
      if (l.AliasB.compare(t.Alias, Qt::CaseInsensitive) == 0 && anteriores.contains(l.AliasA.toUpper())) ligacao = &l;
    if (!ligacao)
      throw Exception(QStringLiteral("A tabela '%1' (%2) não está ligada às anteriores: escolha os campos em \"Ligar\" "
                                     "e \"Com\" e pressione \"Ligar Tabela\".")
                          .arg(t.Entrada->Caption, t.Alias));
    QStringList join{(ligacao->Externa ? QStringLiteral(" LEFT JOIN ") : QStringLiteral(" JOIN ")) + t.Tabela + u' ' +
                     t.Alias + QStringLiteral(" ON ") + coluna(t.Alias, ligacao->CampoB) + QStringLiteral(" = ") +
                     coluna(ligacao->AliasA, ligacao->CampoA)};
    OnIncluirJoinLigacao(join, ligacao->Externa ? 1 : 0);
    sql += join.join(u' ');
    anteriores.insert(t.Alias.toUpper());
  }

  QStringList condicoes;
  int n = 0;
  const auto marcador = [&AParams, &n](const QVariant& AValor) {
    const QString nome = QStringLiteral(":pc%1").arg(++n);
    AParams.emplace_back(nome, AValor);
    return nome;
  };
  for (const auto& c : AConsulta.Condicoes) {
    const QString col = coluna(c.Alias, c.Campo);
    const TnFieldType tipo = tipoColuna(c.Alias, c.Campo);
    if (c.Operador == TnOperadorConsulta::Vazio) {
      condicoes << col + QStringLiteral(" IS NULL");
      continue;
    }
    if (c.Operador == TnOperadorConsulta::NaoVazio) {
      condicoes << col + QStringLiteral(" IS NOT NULL");
      continue;
    }
    // an asked value comes from the runner; the configurator runs with the value typed to test it
    const bool perguntado = !c.Parametro.trimmed().isEmpty() && AValores;
    const auto valor = [&](const QString& ADigitado, const QString& AParametro, const QString& ARotulo) {
      const QString t = (perguntado ? AValores(AParametro) : ADigitado).trimmed();
      if (t.isEmpty()) throw Exception(QStringLiteral("Informe o valor de '%1'.").arg(ARotulo));
      return t;
    };
    const QString rotulo = c.Parametro.trimmed().isEmpty() ? c.Campo : c.Parametro;
    const QString texto = valor(c.Valor, c.Parametro, rotulo);
    const bool entre = c.Operador == TnOperadorConsulta::Entre;
    const QString rotuloFinal = c.Parametro.trimmed().isEmpty() ? QString(c.Campo + QStringLiteral(" (até)"))
                                                                : Nconsultapersonalizada::ParametroFinal(c.Parametro);
    const QString textoFinal =
        entre ? valor(c.ValorFinal, Nconsultapersonalizada::ParametroFinal(c.Parametro), rotuloFinal) : QString();
    if (c.Operador == TnOperadorConsulta::Contem || c.Operador == TnOperadorConsulta::ComecaCom) {
      // A date or a number is matched as the user writes it ("31/12/2026", "1500"), never as the database keeps it.
      // The configurator no longer offers these operators for them; a query saved with one still finds its rows.
      QString alvo = QStringLiteral("{UCASE(") + col + QStringLiteral(")}"), procurado = texto.toUpper();
      if (nEhTipoData(tipo)) {
        alvo = DataComoDigitada(col);
        if (const QDate dia = LerDia(texto); dia.isValid()) procurado = dia.toString(QStringLiteral("dd/MM/yyyy"));
      } else if (nEhTipoNumero(tipo)) {
        alvo = QStringLiteral("CAST(") + col + QStringLiteral(" AS VARCHAR(40))");
      }
      const QString padrao = (c.Operador == TnOperadorConsulta::Contem ? QStringLiteral("%") : QString()) +
                             Nutil::EscaparLike(procurado) + u'%';
      condicoes << alvo + QStringLiteral(" LIKE ") + marcador(padrao) + QStringLiteral(" ESCAPE '\\'");
      continue;
    }
    if (nEhTipoData(tipo)) {
      // a day is the whole day, whatever time the column keeps
      const auto dia = [](const QString& ATexto, const QString& ARotulo) {
        const QDate d = LerDia(ATexto);
        if (!d.isValid())
          throw Exception(QStringLiteral("'%1' não é uma data válida para '%2'.").arg(ATexto, ARotulo));
        return d;
      };
      const QDate primeiro = dia(texto, rotulo), ultimo = entre ? dia(textoFinal, rotuloFinal) : primeiro;
      if (entre && ultimo < primeiro)
        throw Exception(QStringLiteral("O fim do intervalo de '%1' (%2) é anterior ao início (%3).")
                            .arg(rotulo, textoFinal, texto));
      const QString inicio = marcador(primeiro);
      // the moments up to the end of the last day, and after it: the last day a date holds (31/12/9999) has no
      // day after it to write, and nothing lies after it
      static const QDate ultimoDia(9999, 12, 31);
      const QString fim = ultimo < ultimoDia ? marcador(ultimo.addDays(1)) : QString();
      const QString ateOFim = fim.isEmpty() ? QString(col + QStringLiteral(" IS NOT NULL")) : QString(col + " < " + fim);
      const QString depois = fim.isEmpty() ? QStringLiteral("1 = 0") : QString(col + " >= " + fim);
      const QString antes = col + " < " + inicio;
      switch (c.Operador) {
        case TnOperadorConsulta::Igual:
        case TnOperadorConsulta::Entre: condicoes << '(' + col + " >= " + inicio + " AND " + ateOFim + ')'; break;
        case TnOperadorConsulta::Diferente: condicoes << '(' + antes + " OR " + depois + ')'; break;
        case TnOperadorConsulta::Maior: condicoes << depois; break;
        case TnOperadorConsulta::MaiorIgual: condicoes << col + " >= " + inicio; break;
        case TnOperadorConsulta::Menor: condicoes << antes; break;
        default: condicoes << ateOFim; break;
      }
      continue;
    }
    const QVariant primeiro = ValorDoTipo(texto, tipo, rotulo);
    if (entre) {
      condicoes << '(' + col + QStringLiteral(" >= ") + marcador(primeiro) + QStringLiteral(" AND ") + col +
                       QStringLiteral(" <= ") + marcador(ValorDoTipo(textoFinal, tipo, rotuloFinal)) + ')';
      continue;
    }
    static const char* const simbolos[] = {"=", "<>", ">", ">=", "<", "<="};
    condicoes << col + u' ' + QLatin1String(simbolos[static_cast<int>(c.Operador)]) + u' ' + marcador(primeiro);
  }
  std::vector<std::pair<QString, QString>> modulo;
  for (const TnTabelaConferida& t : tabelas) modulo.emplace_back(t.Alias, t.Tabela.toUpper());
  OnIncluirCondicoes(modulo, condicoes, AParams);
  if (!condicoes.isEmpty()) sql += QStringLiteral(" WHERE ") + condicoes.join(QStringLiteral(" AND "));
  return sql;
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
