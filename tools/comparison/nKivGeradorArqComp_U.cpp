/*
 * Runs a set of generators, each filling one text file through a shared writer.
 * TnGeradorAbstrato::Gerar builds the set and lends it to the collection, which opens, fills and
 * closes a file per generator. The generators' queries go through TnKivGeradorCompUtils, which
 * hands the writer either a whole dataset or lines joined by ";". The writer's state is its one
 * open file, so Gravar and NovaLinha must come between Iniciar and Fechar. Apart from that flow
 * stand the JSON checklist parser, the test for the database's structure and the path builder.
 */
#include "tools/comparison/nKivGeradorArqComp_U.h"

#include "app/nProgresso_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nClientDataSet_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QDir>
#include <QFile>
#include <nlohmann/json.hpp>

namespace {
// Written as raw bytes to a file opened without Qt's text mode, so lines end the same way on each
// platform.
const QByteArray kFimLinha = QByteArrayLiteral("\r\n");
}

// ---- the writer --------------------------------------------------------------------------------------------------

TnGravadorArquivoNormal::TnGravadorArquivoNormal() = default;
// Defined here because the header only forward-declares QFile, and unique_ptr needs the complete
// type to delete it.
TnGravadorArquivoNormal::~TnGravadorArquivoNormal() = default;

void TnGravadorArquivoNormal::Iniciar(const QString& ANomeArq) {
  Fechar();
  FNomeArquivoAtual = ANomeArq;
  // The file is held locally until it opens. On failure FArquivo stays null, and a later Gravar
  // raises instead of writing to a file that never opened.
  auto arquivo = std::make_unique<QFile>(ANomeArq);
  if (!arquivo->open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw Exception(QStringLiteral("Não foi possível gravar o arquivo '%1'. %2")
                        .arg(QDir::toNativeSeparators(ANomeArq), arquivo->errorString()));
  FArquivo = std::move(arquivo);
}

void TnGravadorArquivoNormal::Escrever(const QByteArray& ABytes) {
  if (!FArquivo) throw Exception(QStringLiteral("Nenhum arquivo de comparação aberto para gravação."));
  // A short write counts as a failure too. Flushing each time brings an error up at the line that
  // caused it and keeps the earlier lines if a generator raises later.
  if (FArquivo->write(ABytes) != ABytes.size() || !FArquivo->flush())
    throw Exception(QStringLiteral("Não foi possível gravar o arquivo '%1'. %2")
                        .arg(QDir::toNativeSeparators(FNomeArquivoAtual), FArquivo->errorString()));
}

void TnGravadorArquivoNormal::Gravar(const QString& ATexto) { Escrever(ATexto.toUtf8() + kFimLinha); }

void TnGravadorArquivoNormal::Gravar(TnClientDataSet& ADataSet) {
  // The export writes to the file itself and not through Escrever, so the check for an open file
  // is repeated here.
  if (!FArquivo) throw Exception(QStringLiteral("Nenhum arquivo de comparação aberto para gravação."));
  Nutil::GravarTXT(ADataSet, *FArquivo);
  FArquivo->flush();
}

void TnGravadorArquivoNormal::NovaLinha() { Escrever(kFimLinha); }

// May be called with no file open, as Iniciar does before its first file.
void TnGravadorArquivoNormal::Fechar() {
  if (FArquivo) FArquivo->close();
  FArquivo.reset();
}

// ---- the collection and the sets ---------------------------------------------------------------------------------

void TnGeradorColecao::Gerar(const QString& APasta, const std::vector<TnGeradorArq*>& AGeradorList,
                             InGravadorArquivo& AGravador, InProgresso* AProgresso) {
  if (AProgresso) {
    AProgresso->TextoTotal(QStringLiteral("Gerando arquivos em ") + QDir::toNativeSeparators(APasta));
    AProgresso->IniciarTotal(static_cast<int>(AGeradorList.size()));
  }
  for (TnGeradorArq* gerador : AGeradorList) {
    if (AProgresso) AProgresso->Texto(gerador->GetNomeArquivo());
    // Stays outside the try: if Iniciar raises, it has left no file open to close.
    AGravador.Iniciar(NkivComparacao::CaminhoArquivo(APasta, gerador->GetNomeArquivo()));
    try {
      gerador->Gerar(AGravador);
    } catch (...) {
      // The writer outlives this call, so the file is released before the error goes on; the
      // remaining generators do not run.
      AGravador.Fechar();
      throw;
    }
    AGravador.Fechar();
    if (AProgresso) AProgresso->AvancarTotal();
  }
}

// Only the folder is kept by value; the collection and the writer must outlive this object.
TnGeradorAbstrato::TnGeradorAbstrato(QString APasta, InGerador& AGeradorColecao, InGravadorArquivo& AGravador)
    : FPasta(std::move(APasta)), FGeradorColecao(AGeradorColecao), FGravador(AGravador) {}

TnGeradorAbstrato::~TnGeradorAbstrato() = default;

void TnGeradorAbstrato::Gerar(InProgresso* AProgresso) {
  // Owns the generators until the collection returns, since lista holds only plain pointers to
  // them.
  const std::vector<std::unique_ptr<TnGeradorArq>> geradores = GetGeradores();
  std::vector<TnGeradorArq*> lista;
  for (const auto& g : geradores) lista.push_back(g.get());
  FGeradorColecao.Gerar(QDir::cleanPath(QDir::fromNativeSeparators(FPasta)), lista, FGravador, AProgresso);
}

// ---- shared writing ----------------------------------------------------------------------------------------------

void TnKivGeradorCompUtils::GravarCds(InGravadorArquivo& AGravador, const QString& ASql) {
  TnKivUtilitarios::ExecSqlSimples(ASql, [&AGravador](TnClientDataSet& ACds) { AGravador.Gravar(ACds); });
}

void TnKivGeradorCompUtils::GravarOcorrencias(InGravadorArquivo& AGravador) {
  TnKivUtilitarios::ExecSqlSimples(
      QStringLiteral("select ID , ATIVIDADEID , TITULO , DATAVENCIMENTOLEGAL , DATAVENCIMENTOINTERNO , EDITADA , "
                     "REABERTA , INFORMACOES , DATAFINALIZACAO , STATUS , RESPONSAVEIS , COMPETENCIA from "
                     "KIVOATIVIDADEOCORRENCIAS order by id"),
      [&AGravador](TnClientDataSet& ACds) { AGravador.Gravar(ACds); });
}

QString TnKivGeradorCompUtils::Juntar(const QStringList& AValores) {
  QString r;
  for (const QString& v : AValores) r = Nutil::Add(r, v, QStringLiteral(";"));
  return r;
}

void TnKivGeradorCompUtils::GravarCsv(InGravadorArquivo& AGravador, const QString& ASql) {
  TnKivUtilitarios::ExecSqlSimples(ASql, [&AGravador](TnClientDataSet& ACds) {
    // Written before the loop, so a result without records still gives a file with its header
    // line.
    AGravador.Gravar(Juntar(ACds.FieldNames()));
    for (const TnBookmark b : ACds.LinhasVisiveis()) {
      // Fields(i) is read between FixarLinha and SoltarLinha, so all values are copied before the
      // row is let go.
      ACds.FixarLinha(b);
      QStringList valores;
      for (int i = 0; i < ACds.FieldCount(); ++i)
        valores << (ACds.Fields(i).IsNull() ? QString() : ACds.Fields(i).AsString());
      ACds.SoltarLinha();
      AGravador.Gravar(Juntar(valores));
    }
  });
}

std::vector<TnCompChecklist> TnKivGeradorCompUtils::ParseChecklist(const QString& AChecklistStr) {
  std::vector<TnCompChecklist> r;
  if (AChecklistStr.trimmed().isEmpty()) return r;
  nlohmann::json doc;
  try {
    // A syntax error becomes a null document, which then fails the array test below, so bad syntax
    // and a wrong shape raise the same message.
    doc = nlohmann::json::parse(AChecklistStr.toStdString());
  } catch (const nlohmann::json::exception&) {
    doc = nullptr;
  }
  if (!doc.is_array())
    throw Exception(QStringLiteral("Checklist inválido (não é uma lista JSON): %1").arg(AChecklistStr.left(200)));
  const auto texto = [](const nlohmann::json& AValor) -> QString {
    if (AValor.is_string()) return QString::fromStdString(AValor.get<std::string>());
    if (AValor.is_null()) return {};
    return QString::fromStdString(AValor.dump());
  };
  for (const auto& item : doc) {
    if (!item.is_object())
      throw Exception(QStringLiteral("Checklist inválido (item que não é um objeto): %1").arg(AChecklistStr.left(200)));
    TnCompChecklist c;
    if (item.contains("Nome")) c.Texto = texto(item["Nome"]);
    // texto turns a JSON true into "true", so both true and "true" tick the item, while 1, "True"
    // or a missing key leave it unticked.
    c.Marcado = item.contains("Checked") && texto(item["Checked"]) == QStringLiteral("true");
    r.push_back(c);
  }
  return r;
}

namespace NkivComparacao {

TnKivCompEstrutura GetEstruturaBase() {
  // the table of responsible users per activity exists only in the new structure
  return Nutildb::TabelaExiste(QStringLiteral("KIVOATIVIDADERESP")) ? TnKivCompEstrutura::compDepois
                                                                    : TnKivCompEstrutura::compAntes;
}

// The loop stops at one character so that the root "/" survives. For example "/saida//" and
// "Ocorrencias_depois" give "/saida/Ocorrencias_depois.txt".
QString CaminhoArquivo(const QString& APasta, const QString& ANome) {
  QString pasta = QDir::fromNativeSeparators(APasta.trimmed());
  while (pasta.size() > 1 && (pasta.endsWith(u'/') || pasta.endsWith(u'\\'))) pasta.chop(1);
  return QDir::toNativeSeparators(QDir(pasta).filePath(ANome + QStringLiteral(".txt")));
}

}  // namespace NkivComparacao
