/*
 * Talks to the help-desk portal over HTTP: builds keyed addresses, posts JSON, sends and downloads
 * files, reads values from its JSON, registers ticket notices and stores its ticket categories. A
 * request passes through GetUrlOzi, which refuses a missing key or host, then through a client
 * made by CriarHTTP for that one call. Categories go in two steps: TnKivWSGetCategorias fetches
 * the raw text, and TnKivSincCategorias parses and checks it in full before writing. The access
 * key is read from the settings at each use, so the code that builds addresses and the code that
 * masks the key share one source, GetSulmiAuth.
 */
#include "occurrences/nKivSincUtils_U.h"

#include "app/Igerenciadoraviso_U.h"
#include "app/Ndialogs_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/nConfiguracoes_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivUtilitarios_U.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <nlohmann/json.hpp>

namespace {

const QString ContentTypeJson = QStringLiteral("application/json; charset=utf-8");

// Column sizes of KIVOVEXTACATEGORIA.
constexpr int TamanhoIdCategoria = 50;
constexpr int TamanhoDescricaoCategoria = 250;

// The entities a portal error page uses: named basics and numeric references.
QString DecodificarEntidadesHtml(const QString& ATexto) {
  // Names are compared exactly, case included, so "&LT;" stays as it is. nbsp becomes the no-break
  // space U+00A0, not an ordinary blank.
  static const QList<QPair<QString, QString>> Nomeadas = {
      {QStringLiteral("amp"), QStringLiteral("&")},   {QStringLiteral("lt"), QStringLiteral("<")},
      {QStringLiteral("gt"), QStringLiteral(">")},    {QStringLiteral("quot"), QStringLiteral("\"")},
      {QStringLiteral("apos"), QStringLiteral("'")},  {QStringLiteral("nbsp"), QString(QChar(0xA0))}};
  QString r;
  r.reserve(ATexto.size());
  qsizetype i = 0;
  // A single pass whose output is not scanned again: "&amp;lt;" gives "&lt;", not "<".
  while (i < ATexto.size()) {
    const qsizetype fim = ATexto.at(i) == u'&' ? ATexto.indexOf(u';', i + 1) : -1;
    // At least one character must stand between "&" and ";", and at most nine, so a stray "&" far
    // from a semicolon is plain text. For "&lt;" at position 0, fim is 3, the name is "lt" and the
    // scan resumes at 4.
    if (fim > i + 1 && fim - i <= 10) {
      const QString nome = ATexto.mid(i + 1, fim - i - 1);
      QString troca;
      if (nome.startsWith(u'#')) {
        bool ok = false;
        const bool hexa = nome.size() > 1 && (nome.at(1) == u'x' || nome.at(1) == u'X');
        const uint codigo = hexa ? nome.mid(2).toUInt(&ok, 16) : nome.mid(1).toUInt(&ok, 10);
        // Zero, a failed conversion and values past the last Unicode code point leave troca empty,
        // so the reference is copied as written. "&#233;" and "&#xE9;" both give "é"; a code above
        // 0xFFFF becomes two QChars, which is why fromUcs4 is used rather than a single QChar.
        if (ok && codigo > 0 && codigo <= 0x10FFFF) troca = QString::fromUcs4(reinterpret_cast<const char32_t*>(&codigo), 1);
      } else {
        for (const auto& [n, v] : Nomeadas)
          if (n == nome) troca = v;
      }
      if (!troca.isEmpty()) {
        r += troca;
        i = fim + 1;
        continue;
      }
    }
    // Reached by ordinary characters and by the "&" of an unknown entity; only that one character
    // is consumed, so the rest is scanned normally.
    r += ATexto.at(i);
    ++i;
  }
  return r;
}

QString OcultarChave(QString ATexto) {
  const QString chave = Nutilsulmi2::GetSulmiAuth();
  // The test for an empty key is needed: QString::replace with an empty search text would put
  // "***" around every character.
  if (!chave.isEmpty()) ATexto.replace(chave, QStringLiteral("***"));
  return ATexto;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------

namespace Nutilsulmi2 {

QString NomeParametroChave() { return QStringLiteral("chaveAcesso"); }

QString PegarHost() {
  QString host = ConfiguracaoEscritorioDAO().GetUrlOzi();
  if (!host.isEmpty() && !host.contains(QStringLiteral("://"))) host.prepend(QStringLiteral("https://"));
  return host;
}

// Checks the host but not the key, which GetUrlOzi checks before calling it. The key is appended
// after the caller's parameters, to a copy of their list.
QString PegarURL(const QString& AChaveAcesso, const QString& AServico, const Nutilhttp::TnParametros& AParametros) {
  const QString host = PegarHost();
  if (host.isEmpty()) throw EVexta(TnKivConfiguracaoEscritorioDAO::MsgUrlOziNaoInformada);
  Nutilhttp::TnParametros parametros = AParametros;
  parametros.append({NomeParametroChave(), AChaveAcesso});
  return Nutilhttp::MontarURL(host, AServico, parametros);
}

QString GetSulmiAuth() { return TnConfiguracoes::Carregar().PortalChaveAcesso; }

}  // namespace Nutilsulmi2

// ---------------------------------------------------------------------------------------------------------------

std::unique_ptr<Nutilhttp::TnHTTP> TnKivSincUtils::CriarHTTP(const QString& AContentType) const {
  auto http = std::make_unique<Nutilhttp::TnHTTP>(AContentType);
  http->SetTimeout(FTimeout);
  const QString chave = Nutilsulmi2::GetSulmiAuth();
  // GetUrlOzi tests the key trimmed but sends it as stored, so both forms are registered as
  // secrets.
  http->AdicionarSegredo(chave);
  http->AdicionarSegredo(chave.trimmed());
  return http;
}

QString TnKivSincUtils::GetUrlOzi(const QString& AServico, const Nutilhttp::TnParametros& AParametros) const {
  const QString chave = Nutilsulmi2::GetSulmiAuth();
  // A key made only of blanks counts as missing. It is tested before the host, so with both
  // missing the user is told about the key.
  if (chave.trimmed().isEmpty())
    throw EVexta(QStringLiteral("Chave de acesso não informada no cadastro do usuário logado"));
  if (Nutilsulmi2::PegarHost().isEmpty())
    throw EVexta(TnKivConfiguracaoEscritorioDAO::MsgUrlOziNaoInformada);
  return Nutilsulmi2::PegarURL(chave, AServico, AParametros);
}

QString TnKivSincUtils::ChamarWSOziPost(const QString& AServico, const QString& AJson) const {
  const QString url = GetUrlOzi(AServico);
  return CriarHTTP()->PostHttpOrHttps(url, AJson, ContentTypeJson);
}

QString TnKivSincUtils::EnviarArquivoParaOzi(const QString& ANomeArquivo) const {
  QFile arquivo(ANomeArquivo);
  if (!arquivo.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                        .arg(QDir::toNativeSeparators(ANomeArquivo), arquivo.errorString()));
  // "Silva & Filhos.pdf" is sent as "Silva e Filhos.pdf". Only the last part of the local path is
  // used, so the folders are not disclosed in the address.
  const QString nome = QFileInfo(ANomeArquivo).fileName().replace(u'&', u'e');
  // The name joins the path as it is, so that "?", "#" or "%" in it are encoded rather than read as delimiters.
  QUrl url(GetUrlOzi(QStringLiteral("upload/")));
  // Only the path changes, so the query with the access key survives. Decoded text goes in and
  // setPath encodes it: a "%" in the file name becomes "%25".
  url.setPath(url.path(QUrl::FullyDecoded) + nome, QUrl::DecodedMode);
  const QString resposta = CriarHTTP()->PostFileHttpOrHttps(url.toString(QUrl::FullyEncoded), arquivo,
                                                            QStringLiteral("application/octet-stream"));
  // The reply is taken as one value: every double quote is dropped and the ends trimmed, so a
  // quoted "abc" returns abc.
  return QString(resposta).remove(u'"').trimmed();
}

// AExtensao comes with its dot (".pdf" gives ".pdf (*.pdf)"), while the supported extensions come
// without it. The ";;" is Qt's separator between filters.
QString TnKivSincUtils::FiltroSalvarArquivo(const QString& AExtensao) {
  QStringList filtros;
  if (!AExtensao.isEmpty()) filtros << QStringLiteral("%1 (*%1)").arg(AExtensao);
  for (const QString& e : Nutilhttp::ExtensoesSuportadas()) filtros << QStringLiteral("%1 (*.%1)").arg(e);
  filtros << QStringLiteral("Todos (*.*)");
  return filtros.join(QStringLiteral(";;"));
}

void TnKivSincUtils::PegarArquivoOzi(const QString& AArqNome, const QString& AIdArquivo) const {
  // The portal's name may carry folders ("..\\..\\Startup\\x.bat"): the dialog is offered its last part only.
  const QString nome = TnKivUtilitarios::NomeArquivoSemPasta(AArqNome);
  const QString sufixo = QFileInfo(nome).suffix();
  const QString extensao = sufixo.isEmpty() ? QString() : u'.' + sufixo;
  QString destino = Ndialogs::nSalvarArquivo(QStringLiteral("Salvar o arquivo "), FiltroSalvarArquivo(extensao), nome);
  // An empty path means no destination was chosen, and nothing is requested from the portal.
  if (destino.isEmpty()) return;
  // A name typed without a suffix gets that of the portal's file: "contrato" becomes
  // "contrato.pdf". When neither has one, nothing is added.
  if (QFileInfo(destino).suffix().isEmpty()) destino += extensao;
  BaixarArquivoOzi(AIdArquivo, destino);
}

void TnKivSincUtils::BaixarArquivoOzi(const QString& AIdArquivo, const QString& ADestino) const {
  const QString url = GetUrlOzi(QStringLiteral("pegararquivo"),
                                {{QStringLiteral("fileId"), AIdArquivo},
                                 {QStringLiteral("gestaoContabilAccess"), QStringLiteral("true")}});
  // Created outside the try because the handler reads the portal's reply from it.
  const std::unique_ptr<Nutilhttp::TnHTTP> http = CriarHTTP();
  try {
    http->Download(url, ADestino);
  } catch (const Exception&) {
    // Without a reply text there is nothing better to show, so the original exception goes on
    // unchanged.
    if (http->UltimaResposta().isEmpty()) throw;
    // Entities are decoded before the key is masked; in the other order a key containing "&" would
    // appear as "&amp;", escape the match and be shown.
    throw Exception(QStringLiteral("Não foi possível efetuar o download do arquivo do Korvane Ozi:\r\n\r\n\"") +
                    Nutil::Citar(OcultarChave(DecodificarEntidadesHtml(http->UltimaResposta()))) + u'"');
  }
}

QString TnKivSincUtils::GetValorJson(const Njson::TnJson& AJsonObject, const QString& ANome) {
  return Njson::LerCaminho(AJsonObject, ANome);
}

QString TnKivSincUtils::ValidarGetValor(const Njson::TnJson& AJsonObject, const QString& ANome) {
  const QString r = GetValorJson(AJsonObject, ANome);
  // An empty value is refused like an absent one.
  if (r.isEmpty()) throw EVexta(QStringLiteral("Parâmetro \"%1\" não especificado").arg(ANome));
  return r;
}

void TnKivSincUtils::GravarAviso(const QString& AIdChamado, const QString& ANumeroChamado,
                                 const QList<int>& AResponsaveis, bool AEhNovo) const {
  // Several occurrences may share the ticket; the one with the lowest id names the notice. The
  // occurrence must already be stored when this is called, otherwise the activity name is left
  // out.
  const auto ds = Nutildb::ExecutarSQL(
      QStringLiteral("select A.NOME from KIVOATIVIDADEOCORRENCIAS O join KIVOATIVIDADES A on A.ID = O.ATIVIDADEID "
                     "where O.IDCHAMADO = :pIDCHAMADO order by O.ID"),
      {{QStringLiteral("pIDCHAMADO"), AIdChamado}});
  QString nome = ds->IsEmpty() ? QString() : ds->FieldByName(QStringLiteral("NOME")).AsString();
  if (AEhNovo) nome += QStringLiteral(" - Novo!");

  // The manager is the one installed while the library is loaded. Holding the shared_ptr keeps it
  // alive until the notice is registered.
  const std::shared_ptr<IGerenciadorAviso> gerenciador = Igerenciadoraviso::FGerenciadorAviso();
  if (!gerenciador) throw Exception(QStringLiteral("Nenhum gerenciador de avisos instalado."));
  TnAvisoRecord aviso;
  aviso.DataHora = Nutil::Now();
  aviso.Texto = QStringLiteral("Chamado nº ") + ANumeroChamado + QStringLiteral(" - ") + nome;
  aviso.Assunto = nome;
  aviso.NumeroChamado = ANumeroChamado;
  aviso.CodigoUsuario = 0;
  aviso.Destinatarios = AResponsaveis;
  gerenciador->RegistrarAviso(aviso);
}

QString TnKivSincUtils::TabelaDummy(bool AColocarFrom) { return TnKivUtilitarios::TabelaDummy(AColocarFrom); }

void TnKivSincUtils::ValidarUsuarioAdmin() {
  // Code 0 is the administrator; any other logged user is refused.
  if (nDMConexao().GetCodigoUsuarioLogado() != 0)
    throw EVexta(QStringLiteral("O aplicativo nSarvo deve ser inicializado pelo usuário Administrador"));
}

// ---------------------------------------------------------------------------------------------------------------

QString TnKivWSGetCategorias::Exec() const {
  const TnKivSincUtils& utils = SincUtils();
  const QString url = utils.GetUrlOzi(QStringLiteral("obetercategoriachamado"));
  return utils.CriarHTTP()->GetHttpOrHttps(url, ContentTypeJson);
}

QList<TnKivVextaCategorias> TnKivSincCategorias::ExtrairCategorias(const QString& AConteudo) {
  const Njson::TnJson doc = Njson::Parse(AConteudo);
  const Njson::TnJson* itens = doc.is_object() ? Njson::Localizar(doc, QStringLiteral("items")) : nullptr;
  // A missing list is an error, while an empty one is a valid answer that leads Gravar to do
  // nothing. One item that is not an object rejects the whole reply.
  if (!itens || !itens->is_array())
    throw EVexta(QStringLiteral("Resposta de categorias do Korvane Ozi sem a lista \"items\"."));
  QList<TnKivVextaCategorias> r;
  for (const Njson::TnJson& item : *itens) {
    if (!item.is_object()) throw EVexta(QStringLiteral("Resposta de categorias do Korvane Ozi com item inválido."));
    r.append({Njson::LerCaminho(item, QStringLiteral("Id")), Njson::LerCaminho(item, QStringLiteral("Description"))});
  }
  return r;
}

void TnKivSincCategorias::Gravar(const QList<TnKivVextaCategorias>& ACategs) const {
  // Categories absent from the list are not deleted, so an empty list leaves the table as it was.
  if (ACategs.isEmpty()) return;
  // Checked before anything is written: the merge is all or nothing.
  for (const TnKivVextaCategorias& c : ACategs) {
    if (c.Id.isEmpty()) throw EVexta(QStringLiteral("Categoria do Korvane Ozi sem Id: \"%1\".").arg(Nutil::Citar(c.Descricao)));
    // A long Id is refused rather than cut: it is the key, and two Ids sharing their first 50
    // characters would land on one row. The description is no key and is simply cut to 250.
    if (c.Id.size() > TamanhoIdCategoria)
      throw EVexta(QStringLiteral("Id de categoria do Korvane Ozi com mais de %1 caracteres: \"%2\".")
                       .arg(TamanhoIdCategoria)
                       .arg(Nutil::Citar(c.Id)));
  }
  // MERGE is not portable: one upsert per category, in one transaction.
  NkivEscritores::SincronizacaoCategorias.EmTransacao([&] {
    for (const TnKivVextaCategorias& c : ACategs)
      Nutildb::Upsert(QStringLiteral("KIVOVEXTACATEGORIA"), {QStringLiteral("CODKVEXTACATEGORIA")},
                      {{QStringLiteral("CODKVEXTACATEGORIA"), c.Id},
                       {QStringLiteral("DESCRICAO"), c.Descricao.left(TamanhoDescricaoCategoria)}});
  });
}

// Extraction finishes before Gravar starts, so a malformed reply leaves the table untouched.
void TnKivSincCategorias::Exec(const QString& AConteudo) const { Gravar(ExtrairCategorias(AConteudo)); }

// ---------------------------------------------------------------------------------------------------------------

TnKivSincUtils& SincUtils() { return Nutil::CriarUtilitarios<TnKivSincUtils>(); }
TnKivWSGetCategorias& WSGetCategorias() { return Nutil::CriarUtilitarios<TnKivWSGetCategorias>(); }
TnKivSincCategorias& SincCategorias() { return Nutil::CriarUtilitarios<TnKivSincCategorias>(); }
