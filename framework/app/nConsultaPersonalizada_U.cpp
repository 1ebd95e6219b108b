#include "app/nConsultaPersonalizada_U.h"

#include "app/Ndialogs_U.h"
#include "app/Nutildialogo_U.h"
#include "app/Nutilform_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nDMClientDataSet_U.h"
#include "app/nGerenteGrid_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "core/nJson_U.h"
#include "db/Nutilsequence_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nDMConexao_U.h"
#include "report/nCsv_U.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <map>
#include <vector>
#include <nlohmann/json.hpp>

namespace {

QString N(const char* ATexto) { return QString::fromUtf8(ATexto); }

// Names reach the statement as they are: only plain identifiers are taken.
const QString& Identificador(const QString& ANome) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!re.match(ANome).hasMatch())
    throw Exception(QStringLiteral("Nome inválido na consulta personalizada: '%1'.").arg(ANome));
  return ANome;
}

bool EhInteiro(TnFieldType ATipo) {
  return ATipo == TnFieldType::ftSmallint || ATipo == TnFieldType::ftInteger || ATipo == TnFieldType::ftLargeint;
}
bool EhData(TnFieldType ATipo) { return ATipo == TnFieldType::ftDate || ATipo == TnFieldType::ftDateTime; }

const char* const kOperadores[] = {"igual a", "diferente de", "maior que", "maior ou igual a", "menor que",
                                   "menor ou igual a", "contém", "começa com", "está vazio", "não está vazio"};

// "FROM tabela": the table a command text reads.
QString TabelaDoComando(const QString& AComando) {
  static const QRegularExpression re(QStringLiteral("\\bfrom\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                     QRegularExpression::CaseInsensitiveOption);
  const auto m = re.match(AComando);
  return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

// The JSON of a query's definition.
using Njson::TnJson;

// The list of objects under AChave (none: empty); anything else is no definition.
TnJson Lista(const TnJson& AObj, const char* AChave) {
  const auto it = AObj.find(AChave);
  if (it == AObj.end()) return TnJson::array();
  if (!it->is_array()) throw Exception(QStringLiteral("Definição de consulta personalizada inválida."));
  for (const auto& item : *it)
    if (!item.is_object()) throw Exception(QStringLiteral("Definição de consulta personalizada inválida."));
  return *it;
}

QString Texto(const TnJson& AObj, const char* AChave) {
  const auto it = AObj.find(AChave);
  if (it == AObj.end() || it->is_null()) return {};
  if (!it->is_string()) throw Exception(QStringLiteral("Definição de consulta personalizada inválida."));
  return QString::fromStdString(it->get<std::string>());
}

}  // namespace

// ---- the definition ------------------------------------------------------------------------------------------------

QString TnConsultaPersonalizada::ParaJson() const {
  TnJson j = TnJson::object();
  j["Modulo"] = Modulo;
  j["Nome"] = Nome.toStdString();
  TnJson tabelas = TnJson::array();
  for (const auto& t : Tabelas)
    tabelas.push_back({{"Alias", t.Alias.toStdString()}, {"ClasseDM", t.ClasseDM.toStdString()},
                       {"Tabela", t.Tabela.toStdString()}, {"Caption", t.Caption.toStdString()}});
  j["Tabelas"] = tabelas;
  TnJson ligacoes = TnJson::array();
  for (const auto& l : Ligacoes)
    ligacoes.push_back({{"AliasA", l.AliasA.toStdString()}, {"CampoA", l.CampoA.toStdString()},
                        {"AliasB", l.AliasB.toStdString()}, {"CampoB", l.CampoB.toStdString()},
                        {"Externa", l.Externa}});
  j["Ligacoes"] = ligacoes;
  TnJson colunas = TnJson::array();
  for (const auto& c : Colunas)
    colunas.push_back({{"Alias", c.Alias.toStdString()}, {"Campo", c.Campo.toStdString()},
                       {"Titulo", c.Titulo.toStdString()}});
  j["Colunas"] = colunas;
  TnJson condicoes = TnJson::array();
  for (const auto& c : Condicoes)
    condicoes.push_back({{"Alias", c.Alias.toStdString()}, {"Campo", c.Campo.toStdString()},
                         {"Tipo", static_cast<int>(c.Tipo)}, {"Operador", static_cast<int>(c.Operador)},
                         {"Valor", c.Valor.toStdString()}, {"Parametro", c.Parametro.toStdString()}});
  j["Condicoes"] = condicoes;
  return QString::fromStdString(j.dump());
}

TnConsultaPersonalizada TnConsultaPersonalizada::DeJson(const QString& AJson) {
  TnConsultaPersonalizada r;
  try {
    const TnJson j = Njson::Parse(AJson);
    if (!j.is_object()) throw Exception(QStringLiteral("Definição de consulta personalizada inválida."));
    r.Modulo = j.value("Modulo", 0);
    r.Nome = Texto(j, "Nome");
    for (const auto& t : Lista(j, "Tabelas"))
      r.Tabelas.push_back({Texto(t, "Alias"), Texto(t, "ClasseDM"), Texto(t, "Tabela"), Texto(t, "Caption")});
    for (const auto& l : Lista(j, "Ligacoes"))
      r.Ligacoes.push_back({Texto(l, "AliasA"), Texto(l, "CampoA"), Texto(l, "AliasB"), Texto(l, "CampoB"),
                            l.value("Externa", false)});
    for (const auto& c : Lista(j, "Colunas"))
      r.Colunas.push_back({Texto(c, "Alias"), Texto(c, "Campo"), Texto(c, "Titulo")});
    for (const auto& c : Lista(j, "Condicoes")) {
      TnCondicaoConsulta k;
      k.Alias = Texto(c, "Alias");
      k.Campo = Texto(c, "Campo");
      k.Tipo = static_cast<TnFieldType>(c.value("Tipo", 0));
      const int operador = c.value("Operador", 0);
      if (operador < 0 || operador > static_cast<int>(TnOperadorConsulta::NaoVazio))
        throw Exception(QStringLiteral("Definição de consulta personalizada inválida."));
      k.Operador = static_cast<TnOperadorConsulta>(operador);
      k.Valor = Texto(c, "Valor");
      k.Parametro = Texto(c, "Parametro");
      r.Condicoes.push_back(k);
    }
  } catch (const Exception&) {
    throw;
  } catch (const std::exception&) {
    throw Exception(QStringLiteral("Definição de consulta personalizada inválida."));
  }
  return r;
}

// ---- the catalogue -------------------------------------------------------------------------------------------------

struct TnCatalogoConsultaPersonalizada::TnDescricao {
  QString Classe;
  QString Tabela;
  std::vector<TnCampoConsultaPersonalizada> Campos;
};

TnCatalogoConsultaPersonalizada::TnCatalogoConsultaPersonalizada() = default;
TnCatalogoConsultaPersonalizada::~TnCatalogoConsultaPersonalizada() = default;

void TnCatalogoConsultaPersonalizada::AddTabela(const QString& AClasseDM, const QString& AGrupo, const QString& ASecao,
                                                const QString& AComplemento, const QString& ACaption,
                                                const QString& ATabela, const QStringList& ACampos) {
  FEntradas.push_back({AClasseDM.trimmed(), AGrupo, ASecao, AComplemento, ACaption, ATabela.trimmed().toUpper(),
                       ACampos});
}

void TnCatalogoConsultaPersonalizada::Limpar() {
  FEntradas.clear();
  FDescricoes.clear();
}

QStringList TnCatalogoConsultaPersonalizada::Grupos() const {
  QStringList r;
  for (const auto& e : FEntradas)
    if (!r.contains(e.Grupo)) r << e.Grupo;
  return r;
}

const TnEntradaConsultaPersonalizada* TnCatalogoConsultaPersonalizada::Entrada(const QString& AClasseDM) const {
  for (const auto& e : FEntradas)
    if (e.ClasseDM.compare(AClasseDM, Qt::CaseInsensitive) == 0) return &e;
  return nullptr;
}

bool TnCatalogoConsultaPersonalizada::Disponivel(const QString& AClasseDM) const {
  return Entrada(AClasseDM) && Nutilform::ClasseRegistrada(AClasseDM);
}

const TnCatalogoConsultaPersonalizada::TnDescricao& TnCatalogoConsultaPersonalizada::Descrever(
    const QString& AClasseDM) const {
  for (const auto& d : FDescricoes)
    if (d->Classe.compare(AClasseDM, Qt::CaseInsensitive) == 0) return *d;
  const TnEntradaConsultaPersonalizada* entrada = Entrada(AClasseDM);
  if (!entrada || !Nutilform::ClasseRegistrada(AClasseDM))
    throw Exception(QStringLiteral("A tabela '%1' não está disponível nesta instalação.")
                        .arg(entrada ? entrada->Caption : AClasseDM));
  auto d = std::make_unique<TnDescricao>();
  d->Classe = AClasseDM;
  std::unique_ptr<TnDataModule> dm = Nutilform::CriarDMNovo(AClasseDM);
  auto* cadastro = dynamic_cast<TnDMClientDataSet*>(dm.get());
  if (!cadastro)
    throw Exception(QStringLiteral("A tabela '%1' não é descrita por um cadastro.").arg(entrada->Caption));
  d->Tabela = !entrada->Tabela.isEmpty()                  ? entrada->Tabela
              : !cadastro->Modulo().Tabela.trimmed().isEmpty() ? cadastro->Modulo().Tabela.trimmed().toUpper()
                                                          : TabelaDoComando(cadastro->Modulo().CommandText);
  Identificador(d->Tabela);
  // the table's own columns: a consultation's joined ones (and computed ones) are not the table's
  QSet<QString> colunas;
  {
    const std::unique_ptr<TnClientDataSet> vazio =
        Nutildb::ExecutarSQL(QStringLiteral("select * from ") + d->Tabela + QStringLiteral(" where 1=0"));
    for (const QString& c : vazio->FieldNames()) colunas.insert(c.toUpper());
  }
  TnClientDataSet& cds = cadastro->nClientDataSet();
  for (const QString& nome : cds.FieldNames()) {
    if (!cadastro->DefCampo(nome).InUpdate || !colunas.contains(nome.toUpper())) continue;
    const TnField& f = cds.FieldByName(nome);
    const QString titulo = f.DisplayLabel.trimmed();
    d->Campos.push_back({nome.toUpper(), titulo.isEmpty() ? nome : titulo, f.DataType()});
  }
  for (const QString& extra : entrada->Campos) {
    const QString nome = Identificador(extra.trimmed().toUpper());
    const bool tem = std::any_of(d->Campos.begin(), d->Campos.end(),
                                 [&](const TnCampoConsultaPersonalizada& c) { return c.Nome == nome; });
    if (!tem && colunas.contains(nome)) d->Campos.push_back({nome, nome, TnFieldType::ftInteger});
  }
  FDescricoes.push_back(std::move(d));
  return *FDescricoes.back();
}

QString TnCatalogoConsultaPersonalizada::NomeTabela(const QString& AClasseDM) const { return Descrever(AClasseDM).Tabela; }

const std::vector<TnCampoConsultaPersonalizada>& TnCatalogoConsultaPersonalizada::Campos(const QString& AClasseDM) const {
  return Descrever(AClasseDM).Campos;
}

bool TnCatalogoConsultaPersonalizada::TemCampo(const QString& AClasseDM, const QString& ACampo) const {
  for (const auto& c : Campos(AClasseDM))
    if (c.Nome.compare(ACampo, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// ---- the builder ---------------------------------------------------------------------------------------------------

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
    if (EhData(c.Tipo)) {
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

// ---- storage -------------------------------------------------------------------------------------------------------

namespace Nconsultapersonalizada {

QStringList ConsultasSalvas(int AModulo) {
  QStringList r;
  std::unique_ptr<TnClientDataSet> ds = Nutildb::ExecutarSQL(
      QStringLiteral("select NOME from CONSULTAPERSONALIZADA where MODULO = :MODULO order by NOME"), {{"MODULO", AModulo}});
  for (ds->First(); !ds->Eof(); ds->Next()) r << ds->Fields(0).AsString();
  return r;
}

void Salvar(const TnConsultaPersonalizada& AConsulta) {
  const QString nome = AConsulta.Nome.trimmed();
  if (nome.isEmpty()) throw EnParam(QStringLiteral("pNome"), QStringLiteral("Informe o nome da consulta."));
  if (AConsulta.Tabelas.empty()) throw Exception(QStringLiteral("Inclua ao menos uma tabela na consulta."));
  TnConsultaPersonalizada c = AConsulta;
  c.Nome = nome;
  const QString json = c.ParaJson();
  const int usuario = ConfiguracaoUsuarioDAO().GetConfiguracaoUsuarioLogado().Codigo;
  nDMConexao().EmTransacao([&] {
    const int alteradas = Nutildb::ExecutarSQLDireto(
        QStringLiteral("update CONSULTAPERSONALIZADA set DEFINICAO = :DEFINICAO, CODIGOUSUARIO = :USUARIO, "
                       "DATAALTERACAO = :DATA where MODULO = :MODULO and NOME = :NOME"),
        {{"DEFINICAO", json}, {"USUARIO", usuario}, {"DATA", Nutil::Now()}, {"MODULO", c.Modulo}, {"NOME", nome}});
    if (alteradas > 0) return;
    Nutildb::ExecutarSQLDireto(
        QStringLiteral("insert into CONSULTAPERSONALIZADA (CODIGO, MODULO, NOME, DEFINICAO, CODIGOUSUARIO, "
                       "DATAALTERACAO) values (:CODIGO, :MODULO, :NOME, :DEFINICAO, :USUARIO, :DATA)"),
        {{"CODIGO", Nutilsequence::PegarProximaSequence(QStringLiteral("GLCONSULTAPERSONALIZADA"))},
         {"MODULO", c.Modulo},
         {"NOME", nome},
         {"DEFINICAO", json},
         {"USUARIO", usuario},
         {"DATA", Nutil::Now()}});
  });
}

TnConsultaPersonalizada Carregar(int AModulo, const QString& ANome) {
  std::unique_ptr<TnClientDataSet> ds = Nutildb::ExecutarSQL(
      QStringLiteral("select DEFINICAO from CONSULTAPERSONALIZADA where MODULO = :MODULO and NOME = :NOME"),
      {{"MODULO", AModulo}, {"NOME", ANome.trimmed()}});
  if (ds->IsEmpty()) throw Exception(QStringLiteral("Consulta personalizada '%1' não encontrada.").arg(ANome));
  ds->First();
  TnConsultaPersonalizada r = TnConsultaPersonalizada::DeJson(ds->Fields(0).AsString());
  r.Modulo = AModulo;
  r.Nome = ANome.trimmed();
  return r;
}

void Excluir(int AModulo, const QString& ANome) {
  Nutildb::ExecutarSQLDireto(QStringLiteral("delete from CONSULTAPERSONALIZADA where MODULO = :MODULO and NOME = :NOME"),
                             {{"MODULO", AModulo}, {"NOME", ANome.trimmed()}});
}

QString TextoOperador(TnOperadorConsulta AOperador) { return N(kOperadores[static_cast<int>(AOperador)]); }

QString OpcoesOperadores() {
  QStringList r;
  for (int i = 0; i <= static_cast<int>(TnOperadorConsulta::NaoVazio); ++i)
    r << N(kOperadores[i]) + u'=' + QString::number(i);
  return r.join(u';');
}

void ExportarCsv(TnClientDataSet& ADados, const QString& AArquivo) {
  QStringList cabecalho;
  QList<int> visiveis;
  for (int i = 0; i < ADados.FieldCount(); ++i)
    if (ADados.Fields(i).Visible) {
      visiveis << i;
      const TnField& f = ADados.Fields(i);
      cabecalho << Ncsv::Celula(f.DisplayLabel.isEmpty() ? f.FieldName() : f.DisplayLabel);
    }
  Ncsv::TnArquivoCsv arquivo(AArquivo);
  arquivo.EscreverLinha(cabecalho);
  for (const TnBookmark b : ADados.LinhasVisiveis()) {
    ADados.FixarLinha(b);
    QStringList v;
    for (int i : visiveis) v << Ncsv::CelulaCampo(ADados.Fields(i));
    ADados.SoltarLinha();
    arquivo.EscreverLinha(v);
  }
  arquivo.Concluir();
}

void ExecutarConsultaSalva(int AModulo, const QString& ANome) {
  const Nutilform::TnFabricaDM fabrica = Nutilform::GetActionPowerInfo(static_cast<TnPerModulo>(AModulo));
  if (!fabrica)
    throw Exception(QStringLiteral("O módulo %1 não tem executor de consultas personalizadas.").arg(AModulo));
  std::unique_ptr<TnDataModule> dm = fabrica();
  auto* executor = dynamic_cast<TnDPConsultaPersonalizada*>(dm.get());
  if (!executor) throw Exception(QStringLiteral("O executor de consultas personalizadas do módulo %1 é inválido.").arg(AModulo));
  dm->DataModuleCreate();
  executor->SetConsulta(Carregar(AModulo, ANome));
  Nutildialogo::ExibirModal(*dm);
}

}  // namespace Nconsultapersonalizada

// ---- the configurator ----------------------------------------------------------------------------------------------

namespace {

// "T1.CAMPO" split into its alias and column.
std::pair<QString, QString> AliasCampo(const QString& AValor) {
  const qsizetype ponto = AValor.indexOf(u'.');
  if (ponto <= 0) return {};
  return {AValor.left(ponto), AValor.mid(ponto + 1)};
}

std::unique_ptr<TnClientDataSet> DataSetGrade(std::initializer_list<std::pair<const char*, const char*>> ACampos) {
  auto cds = std::make_unique<TnClientDataSet>();
  for (const auto& [nome, titulo] : ACampos)
    cds->AddField(QString::fromLatin1(nome), TnFieldType::ftString, 200).DisplayLabel = QString::fromUtf8(titulo);
  cds->CreateDataSet();
  return cds;
}

void Esvaziar(TnClientDataSet& ACds) {
  ACds.Close();
  ACds.CreateDataSet();
}

// Each column as wide as its caption and the longest text of the first rows (no font here: an average letter),
// within bounds, so that a result reads without widening every column by hand.
void LargurasPeloConteudo(TnGerentecxGrid& AGrade, TnClientDataSet& ACds) {
  constexpr int kPorLetra = 7, kMargem = 16, kMinima = 50, kMaxima = 320, kAmostra = 200;
  std::map<QString, qsizetype> letras;
  for (int i = 0; i < ACds.FieldCount(); ++i) {
    const TnField& f = ACds.Fields(i);
    letras[f.FieldName().toUpper()] = (f.DisplayLabel.isEmpty() ? f.FieldName() : f.DisplayLabel).size();
  }
  int n = 0;
  for (ACds.First(); !ACds.Eof() && n < kAmostra; ACds.Next(), ++n)
    for (int i = 0; i < ACds.FieldCount(); ++i) {
      qsizetype& maior = letras[ACds.Fields(i).FieldName().toUpper()];
      maior = std::max(maior, ACds.Fields(i).DisplayText().size());
    }
  ACds.First();
  for (TnGerenteColuna* c : AGrade.Colunas()) {
    const auto l = letras.find(c->FieldName().toUpper());
    if (l != letras.end())
      c->SetLargura(std::clamp(static_cast<int>(l->second) * kPorLetra + kMargem, kMinima, kMaxima));
  }
}

}  // namespace

// ---- the result of a query ------------------------------------------------------------------------------------------

TnDPResultadoConsulta::TnDPResultadoConsulta() : FCdsResultado(std::make_unique<TnClientDataSet>()) {}

TnDPResultadoConsulta::~TnDPResultadoConsulta() = default;

void TnDPResultadoConsulta::MostrarResultado(std::unique_ptr<TnClientDataSet> ALinhas) {
  SetDataSetGrid(nullptr);
  FCdsResultado = std::move(ALinhas);
  SetDataSetGrid(FCdsResultado.get());
  LargurasPeloConteudo(*GetGerenteGrid(), *FCdsResultado);
  Msg(TnTipoMensagem::tmInformacao, QStringLiteral("%1 registro(s) encontrado(s).").arg(FCdsResultado->RecordCount()));
}

bool TnDPResultadoConsulta::Exportar(const QString& AArquivo) {
  if (!FCdsResultado->Active() || FCdsResultado->FieldCount() == 0)
    throw Exception(QStringLiteral("Execute a consulta (OK) antes de exportar o resultado."));
  const QString arquivo =
      AArquivo.isEmpty() ? Ndialogs::nSalvarArquivo(QStringLiteral("Exportar resultado"), QStringLiteral("CSV (*.csv)"),
                                                    QStringLiteral("consulta.csv"))
                         : AArquivo;
  if (arquivo.isEmpty()) return false;
  Nconsultapersonalizada::ExportarCsv(*FCdsResultado, arquivo);
  Msg(TnTipoMensagem::tmSucesso, QStringLiteral("Resultado gravado em %1").arg(arquivo));
  return true;
}

TnDPConfiguradorConsultaPersonalizada::TnDPConfiguradorConsultaPersonalizada()
    : FCatalogo(std::make_unique<TnCatalogoConsultaPersonalizada>()) {
  SetCaption(QStringLiteral("Gerador de Consultas"));
  SetMsgExibir(true);
  SetPerguntarAoDescartar(false);
  FCdsCatalogo = DataSetGrade({{"GRUPO", "Grupo"},
                               {"SECAO", "Seção"},
                               {"TABELA", "Tabela"},
                               {"DISPONIVEL", "Disponível"},
                               {"CLASSE", "Cadastro"}});
  FCdsCatalogo->FieldByName(QStringLiteral("CLASSE")).Visible = false;
  FGradeCatalogo = std::make_unique<TnGerentecxGrid>(FCdsCatalogo.get(), nullptr, QStringLiteral("GradeCatalogoConsulta"));
  FCdsTabelas = DataSetGrade({{"ALIAS", "Apelido"}, {"TABELA", "Tabela"}, {"LIGACAO", "Ligação"}});
  FGradeTabelas = std::make_unique<TnGerentecxGrid>(FCdsTabelas.get(), nullptr, QStringLiteral("GradeTabelasConsulta"));
  FCdsCondicoes = DataSetGrade({{"CAMPO", "Campo"}, {"OPERADOR", "Operador"}, {"VALOR", "Valor"},
                                {"PERGUNTA", "Perguntar como"}});
  FGradeCondicoes =
      std::make_unique<TnGerentecxGrid>(FCdsCondicoes.get(), nullptr, QStringLiteral("GradeCondicoesConsulta"));
  // room for the catalogue's names and the joins' conditions
  for (const auto& [grade, larguras] :
       {std::pair{FGradeCatalogo.get(), std::vector<std::pair<const char*, int>>{
                                            {"GRUPO", 170}, {"SECAO", 90}, {"TABELA", 240}, {"DISPONIVEL", 80}}},
        std::pair{FGradeTabelas.get(),
                  std::vector<std::pair<const char*, int>>{{"ALIAS", 60}, {"TABELA", 260}, {"LIGACAO", 320}}},
        std::pair{FGradeCondicoes.get(), std::vector<std::pair<const char*, int>>{
                                             {"CAMPO", 220}, {"OPERADOR", 110}, {"VALOR", 160}, {"PERGUNTA", 160}}}})
    for (const auto& [campo, largura] : larguras)
      if (TnGerenteColuna* c = grade->GetColuna(QString::fromLatin1(campo))) c->SetLargura(largura);

  using T = TnTipoParametro;
  AddParam({.Nome = N("pCatalogo"), .Caption = N("Tabelas disponíveis"), .Tipo = T::Grid});
  Param(N("pCatalogo")).SetGerenteGrid(FGradeCatalogo.get());
  AddParam({.Nome = N("pTabelas"), .Caption = N("Tabelas da consulta"), .Tipo = T::Grid});
  Param(N("pTabelas")).SetGerenteGrid(FGradeTabelas.get());
  AddParam({.Nome = N("pLigar"), .Caption = N("Ligar"), .Tipo = T::Combo, .Separador = N("Ligação da última tabela")});
  AddParam({.Nome = N("pCom"), .Caption = N("Com"), .Tipo = T::Combo});
  AddParam({.Nome = N("pExterna"), .Caption = N("Manter as linhas sem correspondência"), .Dicionario = N("DICSIMNAO"),
            .Padrao = N("0")});
  AddParam({.Nome = N("pColunas"), .Caption = N("Colunas"), .Tipo = T::CheckList, .Separador = N("Colunas")});
  AddParam({.Nome = N("pCondCampo"), .Caption = N("Campo"), .Tipo = T::Combo, .Separador = N("Condições")});
  AddParam({.Nome = N("pCondOperador"), .Caption = N("Operador"), .Tipo = T::Combo,
            .Opcoes = Nconsultapersonalizada::OpcoesOperadores(), .Padrao = N("0")});
  AddParam({.Nome = N("pCondValor"), .Caption = N("Valor"), .Tipo = T::Texto});
  AddParam({.Nome = N("pCondPergunta"), .Caption = N("Perguntar ao executar como"), .Tipo = T::Texto});
  AddParam({.Nome = N("pCondicoes"), .Caption = N("Condições da consulta"), .Tipo = T::Grid});
  Param(N("pCondicoes")).SetGerenteGrid(FGradeCondicoes.get());
  AddParam({.Nome = N("pSQL"), .Caption = N("SQL"), .Tipo = T::Memo, .Habilitado = false});
  AddParam({.Nome = N("pNome"), .Caption = N("Nome da consulta"), .Tipo = T::Texto, .Separador = N("Consultas salvas")});
  AddParam({.Nome = N("pConsultaSalva"), .Caption = N("Consultas salvas"), .Tipo = T::Combo});

  CriarToolButton(N("Incluir Tabela"), N("Incluir na consulta a tabela escolhida"), {}, N("F2"), [this] { IncluirTabela(); });
  CriarToolButton(N("Ligar Tabela"), N("Ligar a última tabela pelos campos escolhidos"), {}, N("F3"),
                  [this] { LigarTabela(); });
  CriarToolButton(N("Remover Última Tabela"), N("Retirar da consulta a última tabela incluída"), {}, {},
                  [this] { RemoverUltimaTabela(); });
  CriarToolButton(N("Incluir Condição"), N("Incluir a condição escolhida"), {}, N("F4"), [this] { IncluirCondicao(); });
  CriarToolButton(N("Mostrar SQL"), N("Mostrar o comando da consulta"), {}, N("F6"), [this] { ActMostrarSQLExecute(); });
  CriarToolButton(N("Exportar"), N("Gravar o resultado em CSV"), {}, {}, [this] { Exportar(); });
  CriarToolButton(N("Salvar"), N("Salvar a consulta com o nome informado"), {}, N("Ctrl+S"), [this] { SalvarConsulta(); });
  CriarToolButton(N("Abrir"), N("Abrir a consulta salva escolhida"), {}, {}, [this] { AbrirConsulta(); });
  CriarToolButton(N("Executar Salva"), N("Executar a consulta salva escolhida, com os seus parâmetros"), {}, {},
                  [this] { ExecutarSalva(); });
  CriarToolButton(N("Limpar"), N("Começar uma nova consulta"), {}, {}, [this] { Limpar(); });
}

TnDPConfiguradorConsultaPersonalizada::~TnDPConfiguradorConsultaPersonalizada() = default;

void TnDPConfiguradorConsultaPersonalizada::SetClasseConstrutor(TnFabricaConstrutorConsulta AFabrica) {
  FFabricaConstrutor = std::move(AFabrica);
}

std::unique_ptr<TnConstrutorConsultaPersonalizada> TnDPConfiguradorConsultaPersonalizada::CriarConstrutor() const {
  return FFabricaConstrutor ? FFabricaConstrutor() : std::make_unique<TnConstrutorConsultaPersonalizada>();
}

void TnDPConfiguradorConsultaPersonalizada::DepoisConfigurar() {
  TnDMPowerParamcxGrid::DepoisConfigurar();
  SetDataSetGrid(&CdsResultado());
}

void TnDPConfiguradorConsultaPersonalizada::RebuildNavBar() {
  FConsulta.Modulo = FCatalogo->TipoAction();
  Esvaziar(*FCdsCatalogo);
  for (const auto& e : FCatalogo->Entradas()) {
    FCdsCatalogo->Append();
    FCdsCatalogo->FieldByName(N("GRUPO")).SetAsString(e.Grupo);
    FCdsCatalogo->FieldByName(N("SECAO")).SetAsString(e.Secao);
    FCdsCatalogo->FieldByName(N("TABELA")).SetAsString(e.Caption);
    FCdsCatalogo->FieldByName(N("DISPONIVEL")).SetAsString(FCatalogo->Disponivel(e.ClasseDM) ? N("Sim") : N("Não"));
    FCdsCatalogo->FieldByName(N("CLASSE")).SetAsString(e.ClasseDM);
    FCdsCatalogo->Post();
  }
  FCdsCatalogo->First();
  Param(N("pConsultaSalva")).SetOpcoes(Nconsultapersonalizada::ConsultasSalvas(FCatalogo->TipoAction()).join(u';'));
}

void TnDPConfiguradorConsultaPersonalizada::AtualizarOpcoes() {
  QList<TnOpcaoParametro> todos, anteriores, ultima;
  for (size_t i = 0; i < FConsulta.Tabelas.size(); ++i) {
    const TnTabelaConsulta& t = FConsulta.Tabelas[i];
    for (const auto& c : FCatalogo->Campos(t.ClasseDM)) {
      const TnOpcaoParametro o{t.Alias + u' ' + t.Caption + QStringLiteral(": ") + c.Titulo, t.Alias + u'.' + c.Nome};
      todos << o;
      (i + 1 == FConsulta.Tabelas.size() ? ultima : anteriores) << o;
    }
  }
  Param(N("pLigar")).SetOpcoes(anteriores);
  Param(N("pCom")).SetOpcoes(FConsulta.Tabelas.size() > 1 ? ultima : QList<TnOpcaoParametro>{});
  Param(N("pColunas")).SetOpcoes(todos);
  Param(N("pCondCampo")).SetOpcoes(todos);
  Esvaziar(*FCdsTabelas);
  for (const auto& t : FConsulta.Tabelas) {
    QString ligacao;
    for (const auto& l : FConsulta.Ligacoes)
      if (l.AliasB == t.Alias)
        ligacao = t.Alias + u'.' + l.CampoB + (l.Externa ? QStringLiteral(" (externa) = ") : QStringLiteral(" = ")) +
                  l.AliasA + u'.' + l.CampoA;
    if (ligacao.isEmpty() && &t != &FConsulta.Tabelas.front()) ligacao = QStringLiteral("(falta ligar)");
    FCdsTabelas->Append();
    FCdsTabelas->FieldByName(N("ALIAS")).SetAsString(t.Alias);
    FCdsTabelas->FieldByName(N("TABELA")).SetAsString(t.Caption + QStringLiteral(" (") + t.Tabela + u')');
    FCdsTabelas->FieldByName(N("LIGACAO")).SetAsString(ligacao);
    FCdsTabelas->Post();
  }
  Esvaziar(*FCdsCondicoes);
  for (const auto& c : FConsulta.Condicoes) {
    FCdsCondicoes->Append();
    FCdsCondicoes->FieldByName(N("CAMPO")).SetAsString(c.Alias + u'.' + c.Campo);
    FCdsCondicoes->FieldByName(N("OPERADOR")).SetAsString(Nconsultapersonalizada::TextoOperador(c.Operador));
    FCdsCondicoes->FieldByName(N("VALOR")).SetAsString(c.Valor);
    FCdsCondicoes->FieldByName(N("PERGUNTA")).SetAsString(c.Parametro);
    FCdsCondicoes->Post();
  }
  // a picked column that left with its table leaves the list too (the options dropped it); the rest stays picked
  QStringList marcadas;
  for (const auto& c : FConsulta.Colunas) marcadas << c.Alias + u'.' + c.Campo;
  Param(N("pColunas")).SetValoresMarcados(marcadas, TnNotificacao::Nunca);
}

void TnDPConfiguradorConsultaPersonalizada::npqPowerParamParamChange(TnParam& AParam) {
  if (AParam.Nome() == QLatin1String("pColunas")) AtualizarColunasDaConsulta();
}

void TnDPConfiguradorConsultaPersonalizada::AtualizarColunasDaConsulta() {
  FConsulta.Colunas.clear();
  for (const QString& valor : Param(N("pColunas")).GetValoresMarcados()) {
    const auto [alias, campo] = AliasCampo(valor);
    for (const auto& t : FConsulta.Tabelas)
      if (t.Alias == alias)
        for (const auto& c : FCatalogo->Campos(t.ClasseDM))
          if (c.Nome == campo) FConsulta.Colunas.push_back({alias, campo, c.Titulo + QStringLiteral(" (") + t.Caption + u')'});
  }
}

void TnDPConfiguradorConsultaPersonalizada::IncluirTabela() {
  if (FCdsCatalogo->IsEmpty()) throw Exception(QStringLiteral("O catálogo de tabelas está vazio."));
  // the row the user picked (the dataset's cursor follows the grid's current row)
  const TnBookmark atual = FGradeCatalogo->BookmarkAtual();
  if (atual >= 0) FCdsCatalogo->GotoBookmark(atual);
  const QString classe = FCdsCatalogo->FieldByName(N("CLASSE")).AsString();
  if (classe.isEmpty()) throw Exception(QStringLiteral("Escolha uma tabela em \"Tabelas disponíveis\"."));
  if (FConsulta.Tabelas.size() > FConsulta.Ligacoes.size() + 1)
    throw Exception(QStringLiteral("Ligue a tabela '%1' antes de incluir outra.").arg(FConsulta.Tabelas.back().Caption));
  const TnEntradaConsultaPersonalizada* entrada = FCatalogo->Entrada(classe);
  const QString tabela = FCatalogo->NomeTabela(classe);  // raises for a module of no registered class
  int n = 1;
  for (const auto& t : FConsulta.Tabelas) n = std::max(n, t.Alias.mid(1).toInt() + 1);
  FConsulta.Tabelas.push_back({QStringLiteral("T%1").arg(n), entrada->ClasseDM, tabela, entrada->Caption});
  AtualizarOpcoes();
  // a likely link: the new table's column named as a column of the others (FLUXOID beside FLUXOID), else its first
  if (FConsulta.Tabelas.size() > 1) {
    const QList<TnOpcaoParametro>& ligar = Param(N("pLigar")).Opcoes();
    const QList<TnOpcaoParametro>& com = Param(N("pCom")).Opcoes();
    for (const TnOpcaoParametro& b : com)
      for (const TnOpcaoParametro& a : ligar)
        if (AliasCampo(a.Valor).second == AliasCampo(b.Valor).second) {
          Param(N("pLigar")).SetAsString(a.Valor, TnNotificacao::Nunca);
          Param(N("pCom")).SetAsString(b.Valor, TnNotificacao::Nunca);
          return;
        }
  }
}

void TnDPConfiguradorConsultaPersonalizada::LigarTabela() {
  if (FConsulta.Tabelas.size() < 2) throw Exception(QStringLiteral("Inclua uma segunda tabela para ligá-la à primeira."));
  const auto [aliasA, campoA] = AliasCampo(Param(N("pLigar")).GetAsString());
  const auto [aliasB, campoB] = AliasCampo(Param(N("pCom")).GetAsString());
  if (aliasA.isEmpty()) throw EnParam(N("pLigar"), QStringLiteral("Escolha o campo das tabelas anteriores."));
  if (aliasB.isEmpty() || aliasB != FConsulta.Tabelas.back().Alias)
    throw EnParam(N("pCom"), QStringLiteral("Escolha o campo da última tabela incluída."));
  std::erase_if(FConsulta.Ligacoes, [&](const TnLigacaoConsulta& l) { return l.AliasB == aliasB; });
  FConsulta.Ligacoes.push_back({aliasA, campoA, aliasB, campoB, Param(N("pExterna")).GetAsInteger() == 1});
  AtualizarOpcoes();
}

void TnDPConfiguradorConsultaPersonalizada::RemoverUltimaTabela() {
  if (FConsulta.Tabelas.empty()) return;
  const QString alias = FConsulta.Tabelas.back().Alias;
  FConsulta.Tabelas.pop_back();
  std::erase_if(FConsulta.Ligacoes, [&](const TnLigacaoConsulta& l) { return l.AliasA == alias || l.AliasB == alias; });
  std::erase_if(FConsulta.Colunas, [&](const TnColunaConsulta& c) { return c.Alias == alias; });
  std::erase_if(FConsulta.Condicoes, [&](const TnCondicaoConsulta& c) { return c.Alias == alias; });
  AtualizarOpcoes();
}

void TnDPConfiguradorConsultaPersonalizada::IncluirCondicao() {
  const auto [alias, campo] = AliasCampo(Param(N("pCondCampo")).GetAsString());
  if (alias.isEmpty()) throw EnParam(N("pCondCampo"), QStringLiteral("Escolha o campo da condição."));
  TnCondicaoConsulta c;
  c.Alias = alias;
  c.Campo = campo;
  c.Operador = static_cast<TnOperadorConsulta>(Param(N("pCondOperador")).GetAsInteger());
  c.Valor = Param(N("pCondValor")).GetAsString().trimmed();
  c.Parametro = Param(N("pCondPergunta")).GetAsString().trimmed();
  for (const auto& t : FConsulta.Tabelas)
    if (t.Alias == alias)
      for (const auto& f : FCatalogo->Campos(t.ClasseDM))
        if (f.Nome == campo) c.Tipo = f.Tipo;
  const bool semValor = c.Operador == TnOperadorConsulta::Vazio || c.Operador == TnOperadorConsulta::NaoVazio;
  if (!semValor && c.Valor.isEmpty())
    throw EnParam(N("pCondValor"), c.Parametro.isEmpty()
                                       ? QStringLiteral("Informe o valor da condição.")
                                       : QStringLiteral("Informe um valor para testar a consulta aqui; ao executá-la "
                                                        "salva, ele será perguntado."));
  // the value is checked against its column now, not when the query runs
  TnConsultaPersonalizada teste;
  teste.Tabelas = FConsulta.Tabelas;
  teste.Ligacoes = FConsulta.Ligacoes;
  teste.Condicoes = {c};
  teste.Condicoes.front().Parametro.clear();
  try {
    TnParams params;
    TnConstrutorConsultaPersonalizada().MontarSql(teste, params);
  } catch (const EnParam&) {
    throw;
  } catch (const Exception& e) {
    if (!e.Message().contains(QStringLiteral("não está ligada"))) throw EnParam(N("pCondValor"), e.Message());
  }
  FConsulta.Condicoes.push_back(c);
  Param(N("pCondValor")).Clear(TnNotificacao::Nunca);
  Param(N("pCondPergunta")).Clear(TnNotificacao::Nunca);
  AtualizarOpcoes();
}

void TnDPConfiguradorConsultaPersonalizada::ActMostrarSQLExecute() {
  AtualizarColunasDaConsulta();
  Param(N("pSQL")).SetAsString(CriarConstrutor()->MontarSqlLegivel(FConsulta), TnNotificacao::Nunca);
}

void TnDPConfiguradorConsultaPersonalizada::Executar() {
  TnDMPowerParamcxGrid::Executar();
  AtualizarColunasDaConsulta();
  MostrarResultado(CriarConstrutor()->Executar(FConsulta));
  Param(N("pSQL")).SetAsString(CriarConstrutor()->MontarSqlLegivel(FConsulta), TnNotificacao::Nunca);
}

void TnDPConfiguradorConsultaPersonalizada::SalvarConsulta() {
  AtualizarColunasDaConsulta();
  // a query that does not build is not kept
  TnParams params;
  CriarConstrutor()->MontarSql(FConsulta, params);
  TnConsultaPersonalizada c = FConsulta;
  c.Nome = Param(N("pNome")).GetAsString().trimmed();
  c.Modulo = FCatalogo->TipoAction();
  Nconsultapersonalizada::Salvar(c);
  FConsulta.Nome = c.Nome;
  Param(N("pConsultaSalva")).SetOpcoes(Nconsultapersonalizada::ConsultasSalvas(c.Modulo).join(u';'));
  Param(N("pConsultaSalva")).SetAsString(c.Nome, TnNotificacao::Nunca);
  Msg(TnTipoMensagem::tmSucesso, QStringLiteral("Consulta \"%1\" salva.").arg(c.Nome));
}

void TnDPConfiguradorConsultaPersonalizada::AbrirConsulta() {
  const QString nome = Param(N("pConsultaSalva")).GetAsString();
  if (nome.isEmpty()) throw EnParam(N("pConsultaSalva"), QStringLiteral("Escolha a consulta salva."));
  TnConsultaPersonalizada c = Nconsultapersonalizada::Carregar(FCatalogo->TipoAction(), nome);
  for (const auto& t : c.Tabelas) FCatalogo->NomeTabela(t.ClasseDM);  // every table still offered
  FConsulta = c;
  Param(N("pNome")).SetAsString(c.Nome, TnNotificacao::Nunca);
  AtualizarOpcoes();
}

void TnDPConfiguradorConsultaPersonalizada::ExecutarSalva() {
  const QString nome = Param(N("pConsultaSalva")).GetAsString();
  if (nome.isEmpty()) throw EnParam(N("pConsultaSalva"), QStringLiteral("Escolha a consulta salva."));
  Nconsultapersonalizada::ExecutarConsultaSalva(FCatalogo->TipoAction(), nome);
}

void TnDPConfiguradorConsultaPersonalizada::Limpar() {
  FConsulta = TnConsultaPersonalizada{};
  FConsulta.Modulo = FCatalogo->TipoAction();
  for (const char* p : {"pNome", "pSQL", "pCondValor", "pCondPergunta"}) Param(N(p)).Clear(TnNotificacao::Nunca);
  AtualizarOpcoes();
}

// ---- the runner ----------------------------------------------------------------------------------------------------

TnDPConsultaPersonalizada::TnDPConsultaPersonalizada() {
  SetCaption(QStringLiteral("Consulta Personalizada"));
  SetMsgExibir(true);
  SetPerguntarAoDescartar(false);
  CriarToolButton(N("Exportar"), N("Gravar o resultado em CSV"), {}, {}, [this] { Exportar(); });
}

TnDPConsultaPersonalizada::~TnDPConsultaPersonalizada() = default;

void TnDPConsultaPersonalizada::CreateContructor() { FConstrutor = std::make_unique<TnConstrutorConsultaPersonalizada>(); }

void TnDPConsultaPersonalizada::SetConstrutor(std::unique_ptr<TnConstrutorConsultaPersonalizada> AConstrutor) {
  FConstrutor = std::move(AConstrutor);
}

void TnDPConsultaPersonalizada::SetConsulta(const TnConsultaPersonalizada& AConsulta) {
  if (Form()) throw Exception(QStringLiteral("A consulta é escolhida antes de a janela ser aberta."));
  FConsulta = AConsulta;
  SetCaption(QStringLiteral("Consulta Personalizada - ") + AConsulta.Nome);
  int n = 0;
  for (const auto& c : AConsulta.Condicoes) {
    if (c.Parametro.trimmed().isEmpty()) continue;
    const QString nome = QStringLiteral("pConsulta%1").arg(++n);
    if (EdFindFieldControl(nome)) continue;
    AddParam({.Nome = nome,
              .Caption = c.Parametro,
              .Tipo = EhData(c.Tipo) ? TnTipoParametro::Data : TnTipoParametro::Texto,
              .Padrao = c.Valor,
              .Obrigatorio = c.Operador != TnOperadorConsulta::Vazio && c.Operador != TnOperadorConsulta::NaoVazio});
  }
}

void TnDPConsultaPersonalizada::Executar() {
  TnDMPowerParamcxGrid::Executar();
  if (!FConstrutor) CreateContructor();
  // the asked conditions in their order, each by its parameter
  QHash<QString, QString> valores;
  int n = 0;
  for (const auto& c : FConsulta.Condicoes)
    if (!c.Parametro.trimmed().isEmpty()) valores.insert(c.Parametro, Param(QStringLiteral("pConsulta%1").arg(++n)).GetAsString());
  std::unique_ptr<TnClientDataSet> linhas =
      FConstrutor->Executar(FConsulta, [&valores](const QString& AParametro) { return valores.value(AParametro); });
  MostrarResultado(std::move(linhas));
}
