/*
 * Shows modal look-ups and turns the rows the user picks into text. ConsultarDCModal creates the
 * named data module, prepares it, shows it and passes it to GetValoresSelecionados, which reads
 * the picked rows. The catalogue look-ups pair a class name with a condition from one of the
 * Condicao methods, and ConsultarParametro enters the same path from a parameter's link field.
 * ConverterSelecaoParaArray takes the resulting text apart again. Nothing is kept between calls.
 */
#include "model/nKivUtilConsultas_U.h"

#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nDMPowerParam_U.h"
#include "app/nDMClientDataSet_U.h"
#include "app/nGerenteGrid_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"

TnKivUtilConsultas& UtilConsultas() {
  static TnKivUtilConsultas instancia;
  return instancia;
}

QString TnKivUtilConsultas::ConsultarDCModal(const QString& ANomeDC, const QString& AFieldsRetornar,
                                             const std::function<void(TnDMClientDataSet&)>& ABeforeCreate,
                                             const QString& AWhere, bool AMultiplo) {
  // Owned here: destroyed on every path, a failed fetch included.
  std::unique_ptr<TnDMClientDataSet> dm = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(ANomeDC);
  // The hook runs before Configurar, so what it sets is already on the module when it is
  // configured and fetched.
  if (ABeforeCreate) ABeforeCreate(*dm);
  if (!AWhere.isEmpty()) {
    // With a condition, the rows the module may hold after Configurar are emptied first, so they
    // do not mix with those the condition fetches.
    dm->SetEhLookUp(true);
    dm->Configurar();
    dm->EsvaziarDados();
    dm->FetchRegistros(AWhere);
  } else {
    dm->Configurar();
  }
  if (!dm->MostrarConsulta(AMultiplo)) return {};
  // A composite key such as "ID;SEQ" gives only "ID" here.
  return GetValoresSelecionados(
      *dm, AFieldsRetornar.isEmpty() ? dm->ChavePrimaria().section(u';', 0, 0).trimmed() : AFieldsRetornar);
}

bool TnKivUtilConsultas::ConsultarParametro(TnParam& AParam, const QString& AFiltro, QString& AValor) {
  const QString classe = AParam.LookUp();
  if (classe.trimmed().isEmpty() || !Nutilform::ClasseRegistrada(classe)) {
    Ndialogs::nShowMessage(AParam.MensagemSemLookUp());
    return false;
  }
  // Holds the parameter by reference, which is enough because the look-up is modal and ends before
  // this method returns.
  const auto preparar = [&AParam](TnDMClientDataSet& ADM) {
    if (AParam.OnPrepararLookUp) AParam.OnPrepararLookUp(AParam, ADM);
  };
  const QString escolha =
      ConsultarDCModal(classe, {}, preparar, AFiltro.trimmed(), AParam.Tipo() == TnTipoParametro::LinkMulti);
  if (escolha.isEmpty()) return false;
  AValor = escolha;
  return true;
}

QString TnKivUtilConsultas::ConsultarDCModal(const QString& ANomeDC, const QString& AFieldsRetornar,
                                             const QString& AWhere) {
  return ConsultarDCModal(ANomeDC, AFieldsRetornar, {}, AWhere);
}

QString TnKivUtilConsultas::CondicaoAtividadesAssociacao(qint64 AFluxoId, bool AExistentes) {
  return QStringLiteral("ID ") + (AExistentes ? QString() : QStringLiteral(" not ")) +
         QStringLiteral(" in (select FA.atividadeid from KIVOFLUXOATIVIDADES FA where FA.FLUXOID=") +
         Nutil::ValorParaSQL(QVariant::fromValue(AFluxoId)) + QStringLiteral(")");
}

QString TnKivUtilConsultas::CondicaoAtividadesExceto(const QList<qint64>& AAtividades) {
  // "not in ()" is not valid SQL, so an empty list gives no condition and the look-up opens
  // unrestricted. {4,9} gives " id not in (4,9)".
  if (AAtividades.isEmpty()) return {};
  QStringList ids;
  for (qint64 id : AAtividades) ids << QString::number(id);
  return QStringLiteral(" id not in (") + ids.join(u',') + QStringLiteral(")");
}

QString TnKivUtilConsultas::CondicaoFluxosAssociacao(qint64 AProcedimentoId, bool AExistentes) {
  return QStringLiteral("ID ") + (AExistentes ? QString() : QStringLiteral(" not ")) +
         QStringLiteral(" in (select pf.fluxoid from kivoprocedimentofluxos pf where pf.procedimentoid=") +
         Nutil::ValorParaSQL(QVariant::fromValue(AProcedimentoId)) + QStringLiteral(")");
}

QString TnKivUtilConsultas::ConsultarAtividadesAssociacao(qint64 AFluxoId, bool AExistentes) {
  return ConsultarDCModal(QStringLiteral("TnKivDCKIVOATIVIDADES"), QStringLiteral("ID"),
                          CondicaoAtividadesAssociacao(AFluxoId, AExistentes));
}

QString TnKivUtilConsultas::ConsultarAtividadesDoFluxoExceto(qint64 AFluxoId, const QList<qint64>& AAtividades) {
  (void)AFluxoId;  // the flow does not enter the condition
  return ConsultarDCModal(QStringLiteral("TnKivDCKIVOATIVIDADES"), QStringLiteral("ID"),
                          CondicaoAtividadesExceto(AAtividades));
}

QString TnKivUtilConsultas::ConsultarFluxosAssociacao(qint64 AFluxoId, bool AExistentes) {
  return ConsultarDCModal(QStringLiteral("TnKivDCKIVOFLUXOS"), QStringLiteral("ID"),
                          CondicaoFluxosAssociacao(AFluxoId, AExistentes));
}

bool TnKivUtilConsultas::ExisteRegistro(const QString& ATabela, const QString& AWhere) {
  // Asks for the constant 1 instead of a column, so the answer is true only when a matching row
  // returned it.
  const QVariant v = Nutildb::PegarValorCampo(ATabela, QStringLiteral("1"), AWhere);
  bool ok = false;
  return v.toLongLong(&ok) == 1 && ok;
}

QString TnKivUtilConsultas::GetValoresSelecionados(TnDMClientDataSet& ADC, const QString& AFieldName) {
  TnClientDataSet& cds = ADC.nClientDataSet();
  if (!cds.Active() || cds.IsEmpty()) return {};
  TnGerentecxGrid& grid = ADC.GerenteGrid();
  // Taken before the filter goes off, so the fallback is the row the user was on.
  const TnBookmark atual = cds.GetBookmark();
  // Marked rows hidden by a filter count too.
  const bool filtrado = cds.Filtered();
  cds.SetFiltered(false);
  // Without a selection column no marks are read, and the current row becomes the answer.
  QVector<TnBookmark> marcadas = grid.ColunaSelecao() ? grid.BookmarksSelecionados() : QVector<TnBookmark>();
  if (marcadas.isEmpty()) marcadas << atual;
  const QStringList campos = AFieldName.split(u';', Qt::SkipEmptyParts);
  QStringList elementos;
  try {
    for (TnBookmark bm : marcadas) {
      // A mark whose row is gone is skipped, so there can be fewer elements than marks.
      if (!cds.BookmarkValid(bm)) continue;
      cds.GotoBookmark(bm);
      QStringList textos;
      for (const QString& c : campos) textos << cds.FieldByName(c.trimmed()).AsString();
      QString e = textos.join(u',');
      if (campos.size() > 1) e = QStringLiteral("(") + e + QStringLiteral(")");
      elementos << e;
    }
  } catch (...) {
    // Put back before the error goes on, so a field name that fails does not leave the dataset
    // unfiltered.
    cds.SetFiltered(filtrado);
    throw;
  }
  cds.SetFiltered(filtrado);
  return elementos.join(u';');
}

QList<QStringList> TnKivUtilConsultas::ConverterSelecaoParaArray(const QString& ASelecionados) {
  // Undoes the text of GetValoresSelecionados: "(5,Ana);(7,Rui)" gives [5,Ana] and [7,Rui], while
  // "5;7" gives two lists of one text each.
  QList<QStringList> r;
  for (QString e : ASelecionados.split(u';', Qt::SkipEmptyParts)) {
    const int a = static_cast<int>(e.indexOf(u'('));
    if (a >= 0) e.remove(a, 1);
    const int f = static_cast<int>(e.indexOf(u')'));
    if (f >= 0) e.remove(f, 1);
    r << e.split(u',');
  }
  return r;
}
