#include "app/nConstrutorConsultaPersonalizada_U.h"

#include "app/nCatalogoConsultaPersonalizada_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/nClientDataSet_U.h"

#include <QDate>
#include <QSet>

using Nconsultapersonalizada::EhTipoData;
using Nconsultapersonalizada::Identificador;

namespace {

bool EhInteiro(TnFieldType ATipo) {
  return ATipo == TnFieldType::ftSmallint || ATipo == TnFieldType::ftInteger || ATipo == TnFieldType::ftLargeint;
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
    QString texto = c.Valor;
    // an asked value comes from the runner; the configurator runs with the value typed to test it
    if (!c.Parametro.trimmed().isEmpty() && AValores) texto = AValores(c.Parametro);
    const QString rotulo = c.Parametro.trimmed().isEmpty() ? c.Campo : c.Parametro;
    texto = texto.trimmed();
    if (texto.isEmpty()) throw Exception(QStringLiteral("Informe o valor de '%1'.").arg(rotulo));
    if (c.Operador == TnOperadorConsulta::Contem || c.Operador == TnOperadorConsulta::ComecaCom) {
      const QString padrao = (c.Operador == TnOperadorConsulta::Contem ? QStringLiteral("%") : QString()) +
                             Nutil::EscaparLike(texto.toUpper()) + u'%';
      condicoes << QStringLiteral("{UCASE(") + col + QStringLiteral(")} LIKE ") + marcador(padrao) +
                       QStringLiteral(" ESCAPE '\\'");
      continue;
    }
    static const char* const simbolos[] = {"=", "<>", ">", ">=", "<", "<="};
    const int op = static_cast<int>(c.Operador);
    if (EhTipoData(tipo)) {
      // a day is the whole day, whatever time the column keeps
      QDate dia = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
      if (!dia.isValid()) dia = QDate::fromString(texto, Qt::ISODate);
      if (!dia.isValid()) throw Exception(QStringLiteral("'%1' não é uma data válida para '%2'.").arg(texto, rotulo));
      const QString inicio = marcador(dia), fim = marcador(dia.addDays(1));
      switch (c.Operador) {
        case TnOperadorConsulta::Igual: condicoes << '(' + col + " >= " + inicio + " AND " + col + " < " + fim + ')'; break;
        case TnOperadorConsulta::Diferente: condicoes << '(' + col + " < " + inicio + " OR " + col + " >= " + fim + ')'; break;
        case TnOperadorConsulta::Maior: condicoes << col + " >= " + fim; break;
        case TnOperadorConsulta::MaiorIgual: condicoes << col + " >= " + inicio; break;
        case TnOperadorConsulta::Menor: condicoes << col + " < " + inicio; break;
        default: condicoes << col + " < " + fim; break;
      }
      continue;
    }
    QVariant valor = texto;
    if (EhInteiro(tipo)) {
      bool ok = false;
      const qlonglong v = texto.toLongLong(&ok);
      if (!ok) throw Exception(QStringLiteral("'%1' não é um valor inteiro válido para '%2'.").arg(texto, rotulo));
      valor = v;
    }
    condicoes << col + u' ' + QLatin1String(simbolos[op]) + u' ' + marcador(valor);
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

std::unique_ptr<TnClientDataSet> TnConstrutorConsultaPersonalizada::Executar(
    const TnConsultaPersonalizada& AConsulta, const std::function<QString(const QString& AParametro)>& AValores) const {
  TnParams params;
  const QString sql = MontarSql(AConsulta, params, AValores);
  std::unique_ptr<TnClientDataSet> r = Nutildb::ExecutarSQL(sql, params);
  for (const TnColunaResultado& c : ColunasResultado(AConsulta))
    if (TnField* f = r->FindField(c.Nome)) f->DisplayLabel = c.Titulo;
  return r;
}
