/*
 * Implements the few operations of the otherwise plain model classes: the checklist JSON, file
 * name shortening, adding to and searching the procedure tree, and the comparison and clearing of
 * request data. Searches go down from procedure to flow to activity and return pointers that the
 * tree still owns. The activity keeps its checklist JSON together with a copy of the items it came
 * from, and comparing the two decides when to rebuild.
 */
#include "model/nKivModels_U.h"

#include "core/nJson_U.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace NkivModels {

QString MontarCheckListJson(const std::vector<TnKivAtividadeCheckListItem>& AChecklists) {
  // Built as UTF-8 and converted once: the generation reads this for every activity of a configuration.
  std::string texto = "[";
  bool primeiro = true;
  for (const TnKivAtividadeCheckListItem& item : AChecklists) {
    Njson::TnJson obj = Njson::TnJson::object();
    obj["Id"] = "0";
    obj["Checked"] = "false";
    obj["Nome"] = Njson::ParaUtf8(item.Nome);
    // The array is joined by hand to get ", " between objects that are themselves written
    // compactly. Two items give [{...}, {...}].
    if (!primeiro) texto += ", ";
    texto += Njson::EscreverUtf8(obj);
    primeiro = false;
  }
  texto += "]";
  return Njson::DeUtf8(texto);
}

QString TruncarNomeArquivo(const QString& ANome, int AMaximo) {
  if (AMaximo <= 0) return {};
  if (ANome.size() <= AMaximo) return ANome;

  // Never leave half of a surrogate pair at the cut.
  auto cortar = [](const QString& ATexto, qsizetype ATamanho) {
    QString parte = ATexto.left(ATamanho);
    // Dropping the half pair makes the result one unit shorter than asked, never longer.
    if (!parte.isEmpty() && parte.back().isHighSurrogate()) parte.chop(1);
    return parte;
  };

  const qsizetype ponto = ANome.lastIndexOf(u'.');
  // A dot in first position does not start an extension, so ".perfil" is cut like a name without
  // one.
  if (ponto > 0) {
    const QString extensao = ANome.mid(ponto);
    // The extension counts with its dot. "relatorio.pdf" cut to 8 keeps 4 characters of the name
    // and gives "rela.pdf". An extension that fills the whole limit falls through to the plain
    // cut.
    if (extensao.size() < AMaximo) return cortar(ANome.left(ponto), AMaximo - extensao.size()) + extensao;
  }
  return cortar(ANome, AMaximo);
}

}  // namespace NkivModels

// ---- TnKivAtividade

QString TnKivAtividade::CheckListJson() const {
  // The flag is needed for an empty checklist: its items equal the still empty copy, so the first
  // read would return an empty text instead of "[]".
  if (!FCheckListJsonMontado || FCheckListJsonOrigem != Checklists) {
    FCheckListJson = NkivModels::MontarCheckListJson(Checklists);
    FCheckListJsonOrigem = Checklists;
    FCheckListJsonMontado = true;
  }
  return FCheckListJson;
}

// ---- TnKivFluxo / TnKivProcedimento

TnKivAtividade& TnKivFluxo::AdicionarAtividade(std::unique_ptr<TnKivAtividade> AAtividade) {
  // The argument must not be null, since the result dereferences it. The returned reference
  // survives growth of the vector, which moves only the owning pointers.
  Atividades.push_back(std::move(AAtividade));
  return *Atividades.back();
}

// Skips empty entries and returns the first match in order.
TnKivAtividade* TnKivFluxo::LocalizarAtividade(qint64 AId) const {
  for (const auto& atividade : Atividades)
    if (atividade && atividade->Id == AId) return atividade.get();
  return nullptr;
}

TnKivFluxo& TnKivProcedimento::AdicionarFluxo(std::unique_ptr<TnKivFluxo> AFluxo) {
  Fluxos.push_back(std::move(AFluxo));
  return *Fluxos.back();
}

TnKivFluxo* TnKivProcedimento::LocalizarFluxo(qint64 AId) const {
  for (const auto& fluxo : Fluxos)
    if (fluxo && fluxo->Id == AId) return fluxo.get();
  return nullptr;
}

TnKivAtividade* TnKivProcedimento::LocalizarAtividade(qint64 AId) const {
  for (const auto& fluxo : Fluxos)
    if (fluxo)
      if (TnKivAtividade* atividade = fluxo->LocalizarAtividade(AId)) return atividade;
  return nullptr;
}

// Adds up the list sizes without looking at the entries, so an empty entry in a flow counts too.
int TnKivProcedimento::QuantidadeAtividades() const {
  int total = 0;
  for (const auto& fluxo : Fluxos)
    if (fluxo) total += static_cast<int>(fluxo->Atividades.size());
  return total;
}

// ---- TnKivEstadoOcorrencia

bool operator==(const TnKivEstadoOcorrencia& A, const TnKivEstadoOcorrencia& B) {
  if (A.Status != B.Status || A.UltimoHistoricoId != B.UltimoHistoricoId) return false;
  // With a null on either side the dates are equal only if both are null; past this point both
  // values can be read.
  if (A.DataFinalizacao.IsNull() || B.DataFinalizacao.IsNull())
    return A.DataFinalizacao.IsNull() == B.DataFinalizacao.IsNull();
  const QDateTime& a = A.DataFinalizacao.Value();
  const QDateTime& b = B.DataFinalizacao.Value();
  // Drops the milliseconds: 10:15:30.250 and 10:15:30.000 both give 36930, so a date read back
  // from its column still matches.
  const auto segundos = [](const QTime& t) { return t.hour() * 3600 + t.minute() * 60 + t.second(); };
  return a.date() == b.date() && segundos(a.time()) == segundos(b.time());
}

// ---- TnKivOcorrenciaHistorico

bool TnKivOcorrenciaHistorico::EhVazio() const {
  // The write-off notes store "[]" as their checklist text, so only that counts as "no checklist change" here.
  return MovimentacaoTipo == TnKivMovimentacaoTipo::mtNone && Nota.trimmed().isEmpty() &&
         AtualizacaoCheckList.trimmed() == QStringLiteral("[]") && ResponsaveisMarcados.trimmed().isEmpty() &&
         ResponsaveisDesmarcados.trimmed().isEmpty() && StatusAtendimento.trimmed().isEmpty() &&
         ArquivosIncluidos.trimmed().isEmpty() && ArquivosExcluidos.trimmed().isEmpty() && !TemStatusDiferente;
}

// ---- TnKivGeradorOcorrenciasEsporadicasRequest

void TnKivGeradorOcorrenciasEsporadicasRequest::Init() {
  IdForcar = 0;
  EmpresaConfiguracaoId = 0;
  FluxoId = 0;
  Data = QDate();
  Competencia = QDate();
  AtividadeIdList.clear();
  AtividadeIdListIgnorar.clear();
  Responsaveis.clear();
  Informacoes.clear();
  TemDadosVexta = false;
  // A freshly constructed request starts as isNaoInformado, so Init does not restore the
  // constructed state.
  AgendaItemOrigemOcorrencia = TnAgendaItemOrigemOcorrencia::isVEXTA;
}

void TnKivGeradorOcorrenciasEsporadicasRequest::AjustarValores() {
  // Column widths of KIVOATIVIDADEOCORRENCIAS and KIVOARQUIVOS.
  VextaAssunto = VextaAssunto.left(255);
  VextaUsuarioAbertura = VextaUsuarioAbertura.left(100);
  Informacoes = Informacoes.left(4000);
  // Uses the shortening that keeps the extension, unlike the plain cuts above: a 300-character
  // name ending in ".pdf" keeps 251 characters plus the extension.
  if (VextaArquivoNome.size() >= 256) VextaArquivoNome = NkivModels::TruncarNomeArquivo(VextaArquivoNome, 255);
}
