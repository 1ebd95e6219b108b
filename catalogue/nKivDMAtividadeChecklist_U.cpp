/*
 * Maintains two details of an activity: its checklist items and its taxes. A checklist item is
 * identified by SEQ and placed by ORDEM: nClientDataSetBeforeInsert works out the next place,
 * nClientDataSetNewRecord puts it in the new row, and nDataSetProviderBeforeUpdateRecord checks it
 * against the table at saving time. ValidarDado refuses a name already used in the same activity.
 * Taxes can be chosen from a consultation by InserirImpostos, which writes them through the
 * activities DAO and not through the dataset.
 */
#include "catalogue/nKivDMAtividadeChecklist_U.h"

#include "app/Nutilform_U.h"
#include "catalogue/nKivCadastrosComum_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "model/nKivAtividadesDAO_U.h"
#include "model/nKivEscritores_U.h"
#include "model/nKivGerenciadorClassificacao_U.h"
#include "model/nKivPkPb_U.h"
#include "model/nKivUtilConsultas_U.h"
#include "model/nKivUtilitarios_U.h"

namespace {

const Nutilform::TnUnidadeClasses gClasses(
    NkivPkPb::ClassesDaBiblioteca(),
    {Nutilform::DefinirClasse<TnKivDMATIVIDADECHECKLIST>(QStringLiteral("TnKivDMATIVIDADECHECKLIST")),
     Nutilform::DefinirClasse<TnKivDMAtividadeImposto>(QStringLiteral("TnKivDMAtividadeImposto")),
     Nutilform::DefinirClasse<TnKivDCAtividadeImposto>(QStringLiteral("TnKivDCAtividadeImposto"))});

// The taxes with their descriptions, in the same statement.
const QString kSqlImpostos = QStringLiteral(
    "Select t_t.ATIVIDADEID,t_t.CODIGOIMPOSTO,t_t.VARIACAOIMPOSTO,i.DESCRIMPOSTO from KIVOATIVIDADEIMPOSTOS t_t left "
    "join IMPOSTO i on i.CODIGOIMPOSTO = t_t.CODIGOIMPOSTO and i.VARIACAOIMPOSTO = t_t.VARIACAOIMPOSTO ORDER BY "
    "t_t.ATIVIDADEID,t_t.CODIGOIMPOSTO,t_t.VARIACAOIMPOSTO");

}  // namespace

TnKivDMATIVIDADECHECKLIST::TnKivDMATIVIDADECHECKLIST() {
  // The SELECT reads by SEQ, but the index puts the items by ORDEM within the activity, so the
  // screen follows the place and not the order of creation.
  DefinirModulo({.CommandText = QStringLiteral("SELECT t_t.ATIVIDADEID,  t_t.SEQ,  t_t.NOME, t_t.ORDEM  FROM "
                                               "KIVOATIVIDADECHECKLIST t_t  ORDER BY atividadeid,seq"),
                 .Caption = QStringLiteral("Checklist"),
                 .TipoForm = TnTipoForm::ntfCadCxGrid,
                 .Indexs = QStringLiteral("ATIVIDADEID;ORDEM")});
  AddCampo({.FieldName = "ATIVIDADEID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Atividade",
            .Required = true, .Visible = false});
  AddCampo({.FieldName = "SEQ", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Código", .Required = true,
            .Visible = false, .Definicao = {.Dicionario = "SEQ"}});
  AddCampo({.FieldName = "NOME", .Size = 250, .DisplayLabel = "Descrição", .Required = true,
            .Definicao = {.Dicionario = "DICSTR250"}});
  AddCampo({.FieldName = "ORDEM", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Ordem ", .Required = true,
            .EditFormat = "0000", .Definicao = {.Dicionario = "DICINTERGER"}});
}

// Defined here, where the included header makes the classification manager a complete type, as its
// deletion through FGerClassif requires.
TnKivDMATIVIDADECHECKLIST::~TnKivDMATIVIDADECHECKLIST() = default;

void TnKivDMATIVIDADECHECKLIST::DepoisConfigurar() {
  using namespace Nkivcadastros;
  // Any one of the three rights is enough to get the classification manager; a user with none of
  // them just reads the list, and no manager is made.
  if ((Direitos() & (DireitoInserir | DireitoClassificar | TnDireitoCadastro::Alterar)) == 0) return;
  FGerClassif = std::make_unique<TnKivGerenciadorClassificacaoDM>(*this, QStringLiteral("SEQ"), QStringLiteral("ORDEM"));
  FGerClassif->Init();
}

// Worked out before the new row exists, so the blank row takes no part in the count, and kept in
// FMaxOrdem until nClientDataSetNewRecord uses it. Items at 1, 2 and 5 give 6: gaps are not
// filled.
void TnKivDMATIVIDADECHECKLIST::nClientDataSetBeforeInsert(TnClientDataSet& ADataSet) {
  // one after the highest order of the activity's items (1 for the first)
  FMaxOrdem = static_cast<int>(Nkivcadastros::MaiorValor(ADataSet, QStringLiteral("ORDEM"))) + 1;
}

void TnKivDMATIVIDADECHECKLIST::nClientDataSetNewRecord(TnClientDataSet& ADataSet) {
  nGravarCampoLiberado(ADataSet.FieldByName(QStringLiteral("ORDEM")), FMaxOrdem);
}

void TnKivDMATIVIDADECHECKLIST::nDataSetProviderBeforeUpdateRecord(TnClientDataSet& ADataSet, TnUpdateKind AKind,
                                                                   bool&) {
  // Edited items keep the place they were given; only a new one can have lost its place to another
  // desktop.
  if (AKind != TnUpdateKind::ukInsert) return;
  // The new item's place was counted on the items this screen holds; another desktop may have stored one in the same
  // place since. Asked again here, inside the save, after the framework made the checklist's writers take turns to
  // number the row: a place already taken gives way to the one after the stored items.
  TnField& ordem = ADataSet.FieldByName(QStringLiteral("ORDEM"));
  const QString atividade =
      QStringLiteral("ATIVIDADEID=") +
      Nutil::ValorParaSQL(ADataSet.FieldByName(QStringLiteral("ATIVIDADEID")).Value(), TnFieldType::ftLargeint);
  // A free place is kept as it was shown. If the screen held items 1 to 3, the new one has 4; when
  // 4 and 5 were stored meanwhile, 4 is found taken and the item goes to 6.
  if (!Nkivcadastros::Existe(QStringLiteral("KIVOATIVIDADECHECKLIST"),
                             atividade + QStringLiteral(" and ORDEM=") +
                                 Nutil::ValorParaSQL(ordem.Value(), TnFieldType::ftInteger)))
    return;
  // Counts the stored items of this activity alone; a missing maximum is read as 0.
  const qint64 maior = Nutil::VarToInt64Def(
      Nutildb::PegarValorCampo(QStringLiteral("KIVOATIVIDADECHECKLIST"), QStringLiteral("MAX(ORDEM)"), atividade), 0);
  ADataSet.EscreverValorLinha(ADataSet.LinhaFixada(), ordem.Index(), maior + 1);
}

// Looks for the name twice, first in the rows held by the dataset and then in the table, because
// each may hold items the other lacks. Both searches report the same message on the NOME field.
void TnKivDMATIVIDADECHECKLIST::ValidarDado() {
  TnClientDataSet& c = nClientDataSet();
  const bool inserindo = c.State() == TnDataSetState::dsInsert;
  // Outside an insert or an edit there is no pending name to check.
  if (!inserindo && c.State() != TnDataSetState::dsEdit) return;
  const QString nome = FieldByName(QStringLiteral("NOME")).AsString();
  // The key for comparing rows in memory, without outer spaces and in upper case, so " Conferir "
  // and "CONFERIR" count as the same name.
  const QString chave = nome.trimmed().toUpper();
  const int seq = FieldByName(QStringLiteral("SEQ")).AsInteger();
  const QString msg = QStringLiteral("Já existe um item com este nome para a atividade");
  // the items of the activity not yet saved count as well as the stored ones
  const QStringList nomes = c.FieldNames();
  // ValorLinha takes a column position, so the two positions are found once, before the loop.
  const int iNome = static_cast<int>(nomes.indexOf(QStringLiteral("NOME")));
  const int iSeq = static_cast<int>(nomes.indexOf(QStringLiteral("SEQ")));
  // Rows are told apart by SEQ, so that the row being validated does not clash with itself.
  for (TnBookmark b : c.LinhasVisiveis())
    if (c.ValorLinha(b, iSeq).toInt() != seq && c.ValorLinha(b, iNome).toString().trimmed().toUpper() == chave)
      throw EnField(QStringLiteral("NOME"), msg);
  QString cond = QStringLiteral("ATIVIDADEID=") +
                 Nutil::ValorParaSQL(FieldByName(QStringLiteral("ATIVIDADEID")).Value(), TnFieldType::ftLargeint) +
                 QStringLiteral(" and {UCASE(NOME)}=") + Nutil::ValorParaSQL(nome.toUpper(), TnFieldType::ftString);
  // When editing, the item's own stored row must be left out: changing item 3 from "Conferir" to
  // "CONFERIR" would otherwise find item 3 and be refused. A new item has no stored row to leave
  // out.
  if (!inserindo) cond += QStringLiteral(" and SEQ <> ") + Nutil::ValorParaSQL(seq, TnFieldType::ftInteger);
  if (Nkivcadastros::Existe(QStringLiteral("KIVOATIVIDADECHECKLIST"), cond)) throw EnField(QStringLiteral("NOME"), msg);
}

// ---- taxes ------------------------------------------------------------------------------------------------------------

TnKivDMAtividadeImposto::TnKivDMAtividadeImposto() {
  DefinirModulo({.CommandText = kSqlImpostos, .Caption = QStringLiteral("Impostos"), .TipoForm = TnTipoForm::ntfCadGrid});
  AddCampo({.FieldName = "ATIVIDADEID", .Tipo = TnTipoCampoCad::LargeInt, .Required = true, .Visible = false,
            .Definicao = {.Dicionario = "CODKATIVIDADE"}});
  // A tax is identified by code and variation together, so the look-up is linked by both fields;
  // by the code alone it could not tell two variations of the same tax apart.
  AddCampo({.FieldName = "CODIGOIMPOSTO", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Imposto", .Required = true,
            .MinValue = 1, .MaxValue = 999999999, .ConstraintErrorMessage = "Código do imposto inválido!",
            .Definicao = {.LinkKeyFields = "CODIGOIMPOSTO;VARIACAOIMPOSTO",
                          .LinkLookupCadastro = "TnDuvDCImposto",
                          .LinkLookupKeyFields = "CODIGOIMPOSTO;VARIACAOIMPOSTO",
                          .LinkLookupResultField = "DESCRIMPOSTO"}});
  AddCampo({.FieldName = "VARIACAOIMPOSTO", .Tipo = TnTipoCampoCad::SmallInt, .DisplayLabel = "Variação",
            .Required = true});
  // Read through the join with IMPOSTO and shown as the description of the code; it is not stored
  // with the link.
  AddCampo({.FieldName = "DESCRIMPOSTO", .Size = 100, .DisplayLabel = "Descrição",
            .Definicao = {.DescricaoDe = "CODIGOIMPOSTO"}});
}

void TnKivDMAtividadeImposto::DepoisConfigurar() {
  // The button is bound to the right to insert, since it adds rows without going through the
  // grid's own insertion.
  CriarToolButton(QStringLiteral("Inserir Impostos"), QStringLiteral("Inserir Impostos"), QStringLiteral("327"),
                  QStringLiteral("Ctrl+F3"), [this] { InserirImpostos(); }, Nkivcadastros::DireitoInserir);
}

void TnKivDMAtividadeImposto::InserirImpostos() {
  TnDMClientDataSet* mestre = DmMaster();
  // The rows are written under the activity's ID, so there must be a current activity; the next
  // check refuses one that is still being inserted.
  if (!mestre || !mestre->Aberto() || mestre->nClientDataSet().IsEmpty())
    throw Exception(QStringLiteral("Os impostos são incluídos a partir de uma atividade."));
  TnKivUtilitarios::ValidarDMMasterNaoInserindo(mestre->nClientDataSet());
  const QString escolha = TnKivUtilConsultas::ConsultarDCModal(
      QStringLiteral("TnDuvDCImposto"), QStringLiteral("CODIGOIMPOSTO;VARIACAOIMPOSTO"), QString());
  // An empty choice, as when nothing is picked, ends here with nothing written.
  if (escolha.trimmed().isEmpty()) return;
  // Opened after the choice has been made, so it is not held while the user is still picking. It
  // lasts to the end of the method and covers both the writing and the refresh.
  const TnEscritorEscopo escritor(NkivEscritores::CadastroAtividades);
  AtividadesDAO().AdicionarImpostos(mestre->FieldByName(QStringLiteral("ID")).AsLargeInt(),
                                    TnKivUtilConsultas::ConverterSelecaoParaArray(escolha));
  // The DAO wrote the rows past this dataset, so they show only after it is read again.
  Refresh();
}

TnKivDCAtividadeImposto::TnKivDCAtividadeImposto() {
  // The index takes all three columns, because an activity may have several taxes and a tax
  // several variations.
  DefinirModulo(ModuloConsulta({.CommandText = kSqlImpostos,
                                .Caption = QStringLiteral("Impostos"),
                                .Indexs = QStringLiteral("ATIVIDADEID;CODIGOIMPOSTO;VARIACAOIMPOSTO")}));
  AddCampo({.FieldName = "ATIVIDADEID", .Tipo = TnTipoCampoCad::LargeInt, .DisplayLabel = "Atividade"});
  AddCampo({.FieldName = "CODIGOIMPOSTO", .Tipo = TnTipoCampoCad::Integer, .DisplayLabel = "Imposto"});
  AddCampo({.FieldName = "VARIACAOIMPOSTO", .Tipo = TnTipoCampoCad::SmallInt, .DisplayLabel = "Variação"});
  AddCampo({.FieldName = "DESCRIMPOSTO", .Size = 100, .DisplayLabel = "Descrição"});
}
