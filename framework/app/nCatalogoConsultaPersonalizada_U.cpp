/*
 * Works out which table and columns a query may use for each catalogued data module class.
 * AddTabela records entries; Descrever turns one into a description on first demand, by creating
 * the data module and comparing its fields with the table's real columns, and keeps the result.
 * NomeTabela, Campos and TemCampo read through it, so the first call for a class may query the
 * database. DescreverTabela supplies a description by hand, which then answers in place of the
 * data module.
 */
#include "app/nCatalogoConsultaPersonalizada_U.h"

#include "app/Nutilform_U.h"
#include "app/nConsultaPersonalizada_U.h"
#include "app/nDMClientDataSet_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

using Nconsultapersonalizada::Identificador;

namespace {

// "FROM tabela": the table a command text reads.
QString TabelaDoComando(const QString& AComando) {
  // The first from in the text decides, and only the name after it is taken: "select a.* from
  // clientes a join cidades c" gives CLIENTES.
  static const QRegularExpression re(QStringLiteral("\\bfrom\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                     QRegularExpression::CaseInsensitiveOption);
  const auto m = re.match(AComando);
  return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

}  // namespace

// Defined here and only declared in the class, which is why the constructor and destructor are
// defaulted below this point, where the full type is known.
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
  if (!Entrada(AClasseDM)) return false;
  for (const auto& d : FDescricoes)
    if (d->Classe.compare(AClasseDM, Qt::CaseInsensitive) == 0) return true;
  return Nutilform::ClasseRegistrada(AClasseDM);
}

void TnCatalogoConsultaPersonalizada::DescreverTabela(const QString& AClasseDM, const QString& ATabela,
                                                      std::vector<TnCampoConsultaPersonalizada> ACampos) {
  if (!Entrada(AClasseDM))
    throw Exception(QStringLiteral("A tabela '%1' não está no catálogo de consultas.").arg(AClasseDM));
  auto d = std::make_unique<TnDescricao>();
  d->Classe = AClasseDM;
  d->Tabela = Identificador(ATabela.trimmed().toUpper());
  for (TnCampoConsultaPersonalizada& c : ACampos) {
    c.Nome = Identificador(c.Nome.trimmed().toUpper());
    if (c.Titulo.trimmed().isEmpty()) c.Titulo = c.Nome;
  }
  d->Campos = std::move(ACampos);
  // Done once the new description is complete, so an exception above leaves the old one in place.
  // References that Campos gave to the old one end here.
  std::erase_if(FDescricoes, [&](const auto& AOutra) { return AOutra->Classe.compare(AClasseDM, Qt::CaseInsensitive) == 0; });
  FDescricoes.push_back(std::move(d));
}

const TnCatalogoConsultaPersonalizada::TnDescricao& TnCatalogoConsultaPersonalizada::Descrever(
    const QString& AClasseDM) const {
  // Looked up before the registration test, so a class described by hand need not be registered.
  for (const auto& d : FDescricoes)
    if (d->Classe.compare(AClasseDM, Qt::CaseInsensitive) == 0) return *d;
  const TnEntradaConsultaPersonalizada* entrada = Entrada(AClasseDM);
  if (!entrada || !Nutilform::ClasseRegistrada(AClasseDM))
    throw Exception(QStringLiteral("A tabela '%1' não está disponível nesta instalação.")
                        .arg(entrada ? entrada->Caption : AClasseDM));
  auto d = std::make_unique<TnDescricao>();
  d->Classe = AClasseDM;
  // Owned by this function: cadastro and cds point into it, so whatever is kept has to be copied
  // into the description.
  std::unique_ptr<TnDataModule> dm = Nutilform::CriarDMNovo(AClasseDM);
  auto* cadastro = dynamic_cast<TnDMClientDataSet*>(dm.get());
  if (!cadastro)
    throw Exception(QStringLiteral("A tabela '%1' não é descrita por um cadastro.").arg(entrada->Caption));
  // The entry's own table wins, then the module's; the command text is read only when both are
  // empty.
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
  // Columns the entry asks for although the loop above did not take them, typed as integers. "
  // id_empresa " becomes ID_EMPRESA and is added only if the table has it; the exact comparison
  // works because names already in Campos are upper-cased too.
  for (const QString& extra : entrada->Campos) {
    const QString nome = Identificador(extra.trimmed().toUpper());
    const bool tem = std::any_of(d->Campos.begin(), d->Campos.end(),
                                 [&](const TnCampoConsultaPersonalizada& c) { return c.Nome == nome; });
    if (!tem && colunas.contains(nome)) d->Campos.push_back({nome, nome, TnFieldType::ftInteger});
  }
  // Stored last, so a failure on the way leaves nothing half built and the next call starts over.
  FDescricoes.push_back(std::move(d));
  return *FDescricoes.back();
}

QString TnCatalogoConsultaPersonalizada::NomeTabela(const QString& AClasseDM) const { return Descrever(AClasseDM).Tabela; }

// The reference stays good until Limpar or a new DescreverTabela for the class discards the
// description.
const std::vector<TnCampoConsultaPersonalizada>& TnCatalogoConsultaPersonalizada::Campos(const QString& AClasseDM) const {
  return Descrever(AClasseDM).Campos;
}

// Raises, through Descrever, for a class that is not available; false means only that the column
// is not among its fields.
bool TnCatalogoConsultaPersonalizada::TemCampo(const QString& AClasseDM, const QString& ACampo) const {
  for (const auto& c : Campos(AClasseDM))
    if (c.Nome.compare(ACampo, Qt::CaseInsensitive) == 0) return true;
  return false;
}
