#include "tools/batch/nKivAlteradorLoteAbstract_U.h"

#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivUtilitarios_U.h"

const QString TnKivAlteradorLoteAbstract::MsgSemValidacao =
    QStringLiteral("Valide a alteração em lote antes de aplicá-la.");
const QString TnKivAlteradorLoteAbstract::MsgSemModelo =
    QStringLiteral("Não há registro para a alteração em lote.");

TnKivAlteradorLoteAbstract::~TnKivAlteradorLoteAbstract() = default;

void TnKivAlteradorLoteAbstract::SetarDados(const TnKivObjetoAlteracao& AObject, const QStringList& ANomesSelecionados) {
  FObject = &AObject;
  FNomesSelecionados = ANomesSelecionados;
}

QList<TnKivAlteracaoValidacao> TnKivAlteradorLoteAbstract::Validar(const TnKivAlteracaoLoteFiltros& AFiltros) {
  FValidacoes = DoValidacao({.Object_ = FObject, .NomesSelecionados = FNomesSelecionados, .Filtros = AFiltros});
  FValidado = true;
  return FValidacoes;
}

void TnKivAlteradorLoteAbstract::Aplicar() {
  // the copies to change are those the user saw: without a preview there are none to trust
  if (!FValidado) throw Exception(MsgSemValidacao);
  if (!FObject || std::holds_alternative<std::monostate>(*FObject)) ErroModelo();
  TnKivUtilitarios::CriarArqLog2(QStringLiteral("lote"));
  nDMConexao().EmTransacao([this] {
    AddSqlAlteracao({.NomesSelecionados = FNomesSelecionados, .Validacoes = FValidacoes, .Object_ = FObject});
  });
}

bool TnKivAlteradorLoteAbstract::Escolhido(const QStringList& ANomes, const QString& ANome) {
  return TnKivUtilitarios::InArray(ANome, ANomes);
}

QStringList TnKivAlteradorLoteAbstract::AtribuicoesEscolhidas(const QStringList& ANomes,
                                                              std::initializer_list<TnAtribuicao> ATabela) {
  QStringList r;
  for (const auto& [nome, atribuicao] : ATabela)
    if (Escolhido(ANomes, QString::fromLatin1(nome))) r << atribuicao();
  return r;
}

void TnKivAlteradorLoteAbstract::ErroModelo() { throw Exception(MsgSemModelo); }

// ---- TnKivUtilAlteradorLote -----------------------------------------------------------------------------------------

QString TnKivUtilAlteradorLote::GetFiltroId(const QString& AIdName, const QList<TnKivAlteracaoValidacao>& AValidacoes) {
  const QString filtro = Nutilinclusao::FilterInterval(
      AIdName, TnKivUtilitarios::Join(QStringLiteral(";"), Ids(AValidacoes), QStringLiteral("%d")));
  return filtro.isEmpty() ? QStringLiteral("(1=0)") : filtro;
}

QString TnKivUtilAlteradorLote::MontarDescricaoEmpresa(const TnClientDataSet& ACds) {
  return QStringLiteral("Empresa ") + ACds.FieldByName(QStringLiteral("es_codigoempresa")).AsString() +
         QStringLiteral(", Filial ") + ACds.FieldByName(QStringLiteral("es_codigoestab")).AsString() +
         QStringLiteral(": ") + ACds.FieldByName(QStringLiteral("es_nomeestab")).AsString();
}

QList<qint64> TnKivUtilAlteradorLote::Ids(const QList<TnKivAlteracaoValidacao>& AValidacoes) {
  QList<qint64> r;
  r.reserve(AValidacoes.size());
  for (const TnKivAlteracaoValidacao& v : AValidacoes) r << v.Id;
  return r;
}
