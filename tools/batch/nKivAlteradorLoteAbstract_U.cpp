#include "tools/batch/nKivAlteradorLoteAbstract_U.h"

#include "app/nProgresso_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "db/nComandoPreparado_U.h"
#include "db/nDMConexao_U.h"
#include "db/nDialeto_U.h"
#include "db/nTravasEscrita_U.h"
#include "db/nTabelaIds_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QSet>
#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>

namespace {

// Raised inside the batch's transaction when a copy changed since the preview that the user has not agreed to leave:
// the transaction rolls back and the user is asked.
struct TnCopiasAlteradas {};

// The session's table of the ids a statement of the batch runs over.
const QString kTabelaIds = QStringLiteral("KIVTMPLOTEIDS");

// The progress of a phase for the scope; a silent one when none is given.
class TnProgressoDaFase {
public:
  TnProgressoDaFase(InProgresso*& AAtual, InProgresso* ADado) : FAtual(AAtual) { FAtual = ADado ? ADado : &FNulo; }
  ~TnProgressoDaFase() { FAtual = nullptr; }
  TnProgressoDaFase(const TnProgressoDaFase&) = delete;
  TnProgressoDaFase& operator=(const TnProgressoDaFase&) = delete;

private:
  InProgresso*& FAtual;
  TnProgressoNulo FNulo;
};

}  // namespace

const QString TnKivAlteradorLoteAbstract::MsgSemValidacao =
    QStringLiteral("Valide a alteração em lote antes de aplicá-la.");
const QString TnKivAlteradorLoteAbstract::MsgSemModelo =
    QStringLiteral("Não há registro para a alteração em lote.");

TnKivAlteradorLoteAbstract::~TnKivAlteradorLoteAbstract() = default;

void TnKivAlteradorLoteAbstract::SetarDados(const TnKivObjetoAlteracao& AObject, const QStringList& ANomesSelecionados) {
  FObject = &AObject;
  FNomesSelecionados = ANomesSelecionados;
}

QList<TnKivAlteracaoValidacao> TnKivAlteradorLoteAbstract::Validar(const TnKivAlteracaoLoteFiltros& AFiltros,
                                                                  InProgresso* AProgresso) {
  const TnProgressoDaFase fase(FProgresso, AProgresso);
  InProgresso& p = Progresso();
  p.Texto(QStringLiteral("Validando a alteração em lote..."));
  QList<TnKivAlteracaoValidacao> validacoes;
  {
    // every read of the preview hears the cancel button, also while the database has not answered yet
    Nutildb::TnAcompanhamentoLeituraEscopo acompanhar([this](int) { VerificarCancelamento(); });
    validacoes = DoValidacao({.Object_ = FObject, .NomesSelecionados = FNomesSelecionados, .Filtros = AFiltros});
  }
  QHash<qint64, QString> estados = LerEstados(validacoes, false);
  FValidacoes = std::move(validacoes);
  FEstados = std::move(estados);
  FValidado = true;
  return FValidacoes;
}

TnKivResultadoAlteracaoLote TnKivAlteradorLoteAbstract::Aplicar(InProgresso* AProgresso) {
  // the copies to change are those the user saw: without a preview there are none to trust
  if (!FValidado) throw Exception(MsgSemValidacao);
  if (!FObject || std::holds_alternative<std::monostate>(*FObject)) ErroModelo();
  const TnProgressoDaFase fase(FProgresso, AProgresso);
  TnKivUtilitarios::CriarArqLog2(QStringLiteral("lote"));
  TnDMConexao& con = nDMConexao();
  QSet<qint64> aceitas;  // changed copies the user agreed to leave
  for (;;) {
    TnKivResultadoAlteracaoLote r;
    try {
      con.RepetirEmConflito([&](int) {
        r = {};
        NkivEscritores::AlteracaoLote(TabelaCopias()).EmTransacao([&] {
          // Locked and read again as they stand: what another desktop wrote since the preview is seen here, and
          // nothing of them changes until the commit.
          const QHash<qint64, QString> agora = LerEstados(FValidacoes, true);
          QList<TnKivAlteracaoValidacao> aplicar;
          for (const TnKivAlteracaoValidacao& v : std::as_const(FValidacoes)) {
            const auto a = agora.constFind(v.Id), e = FEstados.constFind(v.Id);
            const bool igual = a != agora.cend() && e != FEstados.cend() && *a == *e;
            if (igual) aplicar << v;
            else r.Deixadas << v;
          }
          for (const TnKivAlteracaoValidacao& v : std::as_const(r.Deixadas))
            if (!aceitas.contains(v.Id)) throw TnCopiasAlteradas{};
          VerificarCancelamento();
          Progresso().Texto(QStringLiteral("Aguarde, aplicando alterações..."));
          AddSqlAlteracao({.NomesSelecionados = FNomesSelecionados, .Validacoes = aplicar, .Object_ = FObject});
          // the last moment to change one's mind: nothing is committed yet
          VerificarCancelamento();
        });
      });
      r.Aplicada = true;
      return r;
    } catch (const TnCopiasAlteradas&) {
    }
    // asked with nothing held: the other desktops go on meanwhile, and the copies are read again afterwards
    if (!TnKivUtilitarios::PromptConfirmar(MsgCopiasAlteradas(r.Deixadas))) return r;
    for (const TnKivAlteracaoValidacao& v : std::as_const(r.Deixadas)) aceitas.insert(v.Id);
  }
}

QHash<qint64, QString> TnKivAlteradorLoteAbstract::LerEstados(const QList<TnKivAlteracaoValidacao>& AValidacoes,
                                                             bool ATravar) const {
  InProgresso& p = Progresso();
  p.Texto(ATravar ? QStringLiteral("Conferindo as cópias...") : QStringLiteral("Lendo as cópias..."));
  const QString copias = GuardarIds(TnKivUtilAlteradorLote::Ids(AValidacoes));
  QStringList consultas{QStringLiteral("select ID C0, '' C1 from ") + TabelaCopias() +
                        QStringLiteral(" where ID in (%1)")};
  consultas << ConsultasEstado(FNomesSelecionados);
  const bool travar = ATravar && nDMConexao().Dialeto().TravaRegistros();
  p.IniciarTotal(static_cast<int>(consultas.size()) + 1);
  // Each copy's rows, each marked with its query's number; sorted afterwards, so that the order they came in
  // does not count.
  QHash<qint64, QStringList> linhas;
  linhas.reserve(AValidacoes.size());
  const auto ler = [&linhas](const QString& ASql, const QString& AMarca) {
    TnComandoPreparado q(ASql);
    while (q.Proxima()) linhas[q.Inteiro(0)] << AMarca + q.Texto(1);
  };
  if (!travar) {
    // nothing to lock (a preview, or a database whose writing transaction holds it whole): one statement; the
    // templates are read inside the batch's transaction all the same
    if (ATravar) {
      TnTravasEscrita travas;
      TravarModelos(travas);
    }
    QStringList partes;
    for (qsizetype k = 0; k < consultas.size(); ++k)
      partes << QStringLiteral("select Q%1.C0, '%1:' || Q%1.C1 from (%2) Q%1").arg(k).arg(consultas[k].arg(copias));
    VerificarCancelamento();
    ler(partes.join(QStringLiteral(" union all ")), {});
  } else {
    // the configurations first, in ascending id order, then the copies' own rows, then what hangs on them, each
    // table by one statement in the copies' id order, every row read locked: an edit another desktop has not
    // committed yet is waited for and seen
    VerificarCancelamento();
    TnTravasEscrita travas;
    TnComandoPreparado q(QStringLiteral("select ID from KIVOCONFIGURACAO where PROCEDIMENTOID in (") +
                         ConsultaProcedimentosCopias().arg(copias) + u')' +
                         travas.Clausula(TnNivelTrava::Cabeca, QStringLiteral("KIVOCONFIGURACAO"), QStringLiteral("ID")));
    while (q.Proxima()) {
    }
    TravarModelos(travas);
    p.AvancarTotal();
    for (qsizetype k = 0; k < consultas.size(); ++k) {
      VerificarCancelamento();
      ler(consultas[k].arg(copias) +
              (k == 0 ? travas.Clausula(TnNivelTrava::Registros, TabelaCopias(), QStringLiteral("C0"))
                     // the rows of several tables a statement joins
                     : travas.Clausula(TnNivelTrava::Filhas, {}, QStringLiteral("C0"))),
          QString::number(k) + u':');
      p.AvancarTotal();
    }
  }
  QHash<qint64, QString> r;
  r.reserve(linhas.size());
  for (auto it = linhas.begin(); it != linhas.end(); ++it) {
    it->sort();
    r.insert(it.key(), it->join(u'\n'));
  }
  return r;
}

NkivTravas::TnModelos TnKivAlteradorLoteAbstract::ModelosCopiados(const TnKivObjetoAlteracao&, const QStringList&) const {
  return {};
}

void TnKivAlteradorLoteAbstract::TravarModelos(TnTravasEscrita& ATravas) const {
  // the template of any kind: its id and name
  const auto [id, nome] = std::visit(
      [](const auto& AModelo) -> std::pair<qint64, QString> {
        if constexpr (std::is_same_v<std::decay_t<decltype(AModelo)>, std::monostate>) return {0, {}};
        else return {AModelo ? AModelo->Id : 0, AModelo ? AModelo->Nome : QString()};
      },
      *FObject);
  ATravas.TravarCabeca(TabelaCopias(), QStringLiteral("ID"), id, QStringLiteral("ID"),
                       QStringLiteral("O modelo %1 - %2 não existe mais: outro usuário o excluiu. Nada foi alterado.")
                           .arg(id)
                           .arg(nome));
  NkivTravas::TravarModelos(ATravas, ModelosCopiados(*FObject, FNomesSelecionados));
}

QString TnKivAlteradorLoteAbstract::GuardarIds(const QList<qint64>& AIds) {
  // made again rather than emptied: PostgreSQL would go through the last batch's dead rows; keyed from the start, as
  // a few thousand copies at most come
  TnTabelaIds tabela(kTabelaIds);
  tabela.Criar(true);
  const QList<qint64> ids = TnTabelaIds::IdsOrdenados(AIds);
  tabela.Incluir(std::span<const qint64>(ids.constData(), size_t(ids.size())), {}, TamanhoLoteCopias);
  // the planner learns how many there are: a few hundred copies of a large office are found by their keys, not by
  // reading every activity
  tabela.Chavear();
  return tabela.Ids();
}

QString TnKivAlteradorLoteAbstract::TextoColunas(const QStringList& AColunas) {
  QStringList partes;
  for (const QString& c : AColunas)
    partes << QStringLiteral("coalesce(cast(%1 as varchar), '<null>')").arg(c);
  return partes.join(QStringLiteral(" || '|' || "));
}

InProgresso& TnKivAlteradorLoteAbstract::Progresso() const {
  static TnProgressoNulo semProgresso;
  return FProgresso ? *FProgresso : semProgresso;
}

void TnKivAlteradorLoteAbstract::VerificarCancelamento() const {
  if (FProgresso && FProgresso->Cancelado()) throw EAbort();
}

QString TnKivAlteradorLoteAbstract::MsgCopiasAlteradas(const QList<TnKivAlteracaoValidacao>& AAlteradas) {
  constexpr int kNomeadas = 20;
  QStringList linhas;
  for (const TnKivAlteracaoValidacao& v : AAlteradas.mid(0, kNomeadas))
    linhas << QStringLiteral("%1 - %2 - %3").arg(v.Id).arg(v.Registro, v.Empresa);
  if (AAlteradas.size() > kNomeadas) linhas << QStringLiteral("e mais %1").arg(AAlteradas.size() - kNomeadas);
  return QStringLiteral("Atenção: %1 cópia(s) foram alteradas por outro usuário depois da validação e não serão "
                        "alteradas:\n%2\n\nDeseja aplicar a alteração em lote às demais? Respondendo \"Não\", nada "
                        "será gravado.")
      .arg(AAlteradas.size())
      .arg(linhas.join(u'\n'));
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
