/*
 * Shows the help desk's service types in a grid held in memory, one row per sub-category with its
 * parent category repeated beside it. FormMenu triggers the first fetch, CarregarRegistrosDoOzi
 * stores the reply in FRetorno, and Preencher parses that text into the dataset. LinhaAtual and
 * Linhas then hand the rows out as plain structures. The dataset is opened in DataModuleCreate,
 * which has to run before a fetch can fill it.
 */
#include "occurrences/nKivDCTipoAtendimentoOZI_U.h"

#include "app/Nutilform_U.h"
#include "core/Nutil_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilitarios_U.h"
#include "occurrences/nKivDCUSUARIOOZI_U.h"
#include "occurrences/nKivSincUtils_U.h"

#include <nlohmann/json.hpp>

namespace {

const Nutilform::TnUnidadeClasses gClasses(NkivPkPb::ClassesDaBiblioteca(),
                                           {Nutilform::DefinirClasse<TnKivDCTipoAtendimentoOZI>(
                                               QStringLiteral("TnKivDCTipoAtendimentoOZI"))});

const QString cDescricao = QStringLiteral("DESCRICAOCATEGORIA");
const QString cDescricaoPai = QStringLiteral("DESCRICAOCATEGORIAPAI");
const QString cIdPai = QStringLiteral("IDCATEGORIAPAI");
const QString cId = QStringLiteral("IDCATEGORIA");

QString Texto(const Njson::TnJson& AItem, const char* ANome) {
  return TnKivSincUtils::GetValorJson(AItem, QString::fromLatin1(ANome));
}

// The array of a member; raises when it is missing or not an array.
const Njson::TnJson& Lista(const Njson::TnJson& AItem, const char* ANome) {
  // The object test comes first, so a list element of another type ends in the same error as a
  // missing list. The result points into AItem, so the parsed document must outlive it.
  const Njson::TnJson* r = AItem.is_object() ? Njson::Localizar(AItem, QString::fromLatin1(ANome)) : nullptr;
  if (!r || !r->is_array()) throw Exception(QStringLiteral("Resposta sem a lista \"%1\".").arg(QString::fromLatin1(ANome)));
  return *r;
}

}  // namespace

TnKivDCTipoAtendimentoOZI::TnKivDCTipoAtendimentoOZI() {
  DefinirModulo({.Caption = QStringLiteral("Tipo Atendimentos - Ozi"),
                 .TipoForm = TnTipoForm::ntfConGrid,
                 .PodeAlterarChave = false,
                 .LogChanges = false});
  // The id columns are hidden outside internal use but are filled all the same, and LinhaAtual
  // depends on them.
  const bool interno = Nutil::EhUsoInterno();
  AddCampo({.FieldName = cDescricao, .Size = 50, .DisplayLabel = QStringLiteral("Tipo Atendimento")});
  AddCampo({.FieldName = cDescricaoPai, .Size = 50, .DisplayLabel = QStringLiteral("Categoria")});
  AddCampo({.FieldName = cIdPai, .Size = 250, .DisplayLabel = QStringLiteral("ID CATEGORIA PAI"), .Visible = interno});
  AddCampo({.FieldName = cId, .Size = 250, .DisplayLabel = QStringLiteral("ID CATEGORIA"), .Visible = interno});
}

void TnKivDCTipoAtendimentoOZI::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  ClasseFormConsulta = QStringLiteral("TnFrmConGridInativo");
  // Open and empty from the start: nothing is ever read from the database.
  EsvaziarDados();
  nClientDataSet().SetIndexFieldNames(cDescricao);
}

QWidget* TnKivDCTipoAtendimentoOZI::FormMenu(QWidget* AParent) {
  // The fetch happens only while no form exists; showing an open form again keeps its rows, and F5
  // reloads them. If the fetch throws, neither the button nor the form is made, so the next call
  // tries again. The button check prevents a duplicate on such a retry.
  if (!Form()) {
    CarregarRegistrosDoOzi();
    if (!ToolButton(CaptionAtualizar))
      CriarToolButton(CaptionAtualizar, QStringLiteral("Buscar de novo os tipos de atendimento no Korvane Ozi"),
                      QStringLiteral("refresh"), QStringLiteral("F5"), [this] { CarregarRegistrosDoOzi(); });
  }
  return TnDMClientDataSet::FormMenu(AParent);
}

void TnKivDCTipoAtendimentoOZI::CarregarRegistrosDoOzi() {
  // Fetching and filling have separate handlers so the message tells which of them failed.
  // FRetorno is assigned only after a successful post, so a failed fetch leaves both the previous
  // reply and the rows shown.
  try {
    FRetorno = NkivOzi::PostarVazio(QStringLiteral("obetercategoriasubcateoriachamado"), {},
                                    QStringLiteral("Obtendo Tipo Atendimentos do OZI..."));
  } catch (const Exception& e) {
    throw Exception(QStringLiteral("Ocorreu um erro ao buscar os tipos de atendimento do OZI \r\n") + e.Message());
  }
  try {
    Preencher();
  } catch (const Exception& e) {
    throw Exception(QStringLiteral("Ocorreu um erro ao demonstrar os tipos de atendimento do OZI no grid \r\n") +
                    e.Message());
  } catch (const std::exception& e) {
    // The JSON library reports its errors as standard exceptions, which the handler above need not
    // catch.
    throw Exception(QStringLiteral("Ocorreu um erro ao demonstrar os tipos de atendimento do OZI no grid \r\n") +
                    QString::fromUtf8(e.what()));
  }
}

void TnKivDCTipoAtendimentoOZI::Preencher() {
  TnClientDataSet& cds = nClientDataSet();
  // controls off while it fills, on again in every case (rows appended before a failure stay)
  TnKivUtilitarios::DisableAndExecCds(cds, [&] {
    // Rows are cleared before the reply is parsed, so malformed JSON leaves an empty grid, not the
    // old list.
    EsvaziarDados();
    cds.SetIndexFieldNames(cDescricao);
    const Njson::TnJson doc = Njson::Parse(FRetorno);
    // Two categories with 2 and 3 sub-categories give 5 rows. A category with an empty list adds
    // none, while one lacking the list raises and stops the fill.
    for (const Njson::TnJson& pai : Lista(doc, "items")) {
      for (const Njson::TnJson& filho : Lista(pai, "Categories")) {
        cds.Append();
        cds.FieldByName(cDescricao).SetAsString(Texto(filho, "Description"));
        cds.FieldByName(cDescricaoPai).SetAsString(Texto(pai, "Description"));
        cds.FieldByName(cIdPai).SetAsString(Texto(pai, "Id"));
        cds.FieldByName(cId).SetAsString(Texto(filho, "Id"));
        cds.Post();
      }
    }
  });
  // Appending leaves the cursor on the last row posted; this moves it to the first by description,
  // the index order.
  if (!cds.IsEmpty()) cds.First();
}

// A closed or empty dataset yields a structure with empty fields. The values are positional, so
// their order must follow the members of TnKivTipoAtendimentoOzi.
TnKivTipoAtendimentoOzi TnKivDCTipoAtendimentoOZI::LinhaAtual() {
  TnClientDataSet& cds = nClientDataSet();
  if (!cds.Active() || cds.IsEmpty()) return {};
  return {cds.FieldByName(cDescricao).AsString(), cds.FieldByName(cDescricaoPai).AsString(),
          cds.FieldByName(cIdPai).AsString(), cds.FieldByName(cId).AsString()};
}

// Passes LinhaAtual as the row reader, so the mapping from fields to structure stays in one place.
QList<TnKivTipoAtendimentoOzi> TnKivDCTipoAtendimentoOZI::Linhas() {
  return NkivOzi::Linhas<TnKivTipoAtendimentoOzi>(nClientDataSet(), [this] { return LinhaAtual(); });
}
