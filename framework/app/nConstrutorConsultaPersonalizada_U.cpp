#include "app/nConstrutorConsultaPersonalizada_U.h"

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

TnConstrutorConsultaPersonalizada::TnConstrutorConsultaPersonalizada() = default;
TnConstrutorConsultaPersonalizada::~TnConstrutorConsultaPersonalizada() = default;

QString TnConstrutorConsultaPersonalizada::MontarSql(
    const TnConsultaPersonalizada& AConsulta, TnParams& AParams,
    const std::function<QString(const QString& AParametro)>& AValores) const {
  if (AConsulta.Tabelas.empty()) throw Exception(QStringLiteral("Inclua ao menos uma tabela na consulta."));
  QSet<QString> aliases;
  for (const auto& t : AConsulta.Tabelas) aliases.insert(Identificador(t.Alias).toUpper());
  const auto coluna = [&aliases](const QString& AAlias, const QString& ACampo) -> QString {
    if (!aliases.contains(AAlias.toUpper()))
      throw Exception(QStringLiteral("A tabela '%1' não faz parte da consulta.").arg(AAlias));
    return Identificador(AAlias) + u'.' + Identificador(ACampo);
  };

  QStringList campos;
  for (const auto& c : AConsulta.Colunas) campos << coluna(c.Alias, c.Campo) + u' ' + c.Alias + u'_' + c.Campo;
  if (campos.isEmpty())
    for (const auto& t : AConsulta.Tabelas) campos << t.Alias + QStringLiteral(".*");
  QString sql = QStringLiteral("SELECT ") + campos.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                Identificador(AConsulta.Tabelas[0].Tabela) + u' ' + AConsulta.Tabelas[0].Alias;

  QSet<QString> anteriores{AConsulta.Tabelas[0].Alias.toUpper()};
  for (size_t i = 1; i < AConsulta.Tabelas.size(); ++i) {
    const TnTabelaConsulta& t = AConsulta.Tabelas[i];
    const TnLigacaoConsulta* ligacao = nullptr;
    for (const auto& l : AConsulta.Ligacoes)
      if (l.AliasB.compare(t.Alias, Qt::CaseInsensitive) == 0 && anteriores.contains(l.AliasA.toUpper())) ligacao = &l;
    if (!ligacao)
      throw Exception(QStringLiteral("A tabela '%1' (%2) não está ligada às anteriores: escolha os campos em \"Ligar\" "
                                     "e \"Com\" e pressione \"Ligar Tabela\".")
                          .arg(t.Caption, t.Alias));
    QStringList join{(ligacao->Externa ? QStringLiteral(" LEFT JOIN ") : QStringLiteral(" JOIN ")) +
                     Identificador(t.Tabela) + u' ' + t.Alias + QStringLiteral(" ON ") +
                     coluna(t.Alias, ligacao->CampoB) + QStringLiteral(" = ") +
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
    if (EhTipoData(c.Tipo)) {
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
    if (EhInteiro(c.Tipo)) {
      bool ok = false;
      const qlonglong v = texto.toLongLong(&ok);
      if (!ok) throw Exception(QStringLiteral("'%1' não é um valor inteiro válido para '%2'.").arg(texto, rotulo));
      valor = v;
    }
    condicoes << col + u' ' + QLatin1String(simbolos[op]) + u' ' + marcador(valor);
  }
  std::vector<std::pair<QString, QString>> tabelas;
  for (const auto& t : AConsulta.Tabelas) tabelas.emplace_back(t.Alias, Identificador(t.Tabela).toUpper());
  OnIncluirCondicoes(tabelas, condicoes, AParams);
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
  for (const auto& c : AConsulta.Colunas)
    if (TnField* f = r->FindField(c.Alias + u'_' + c.Campo)) f->DisplayLabel = c.Titulo;
  return r;
}
