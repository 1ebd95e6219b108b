#pragma once
// TnKivUtilitariosAtividades: what the catalogue forms and the company-configuration dialog share about
// periodicities: the Portuguese sentence the grids show, the consistency checks made before an activity is saved
// (they keep the parameters within what the date series expect), and the warning about activities without a
// periodicity when activities are added to a flow. Stateless; every operation is static.
#include <QString>
#include <memory>
#include <vector>

class TnClientDataSet;
class TnKivAtividade;
class TnKivPeriodicidade;

class TnKivUtilitariosAtividades {
public:
  // "Todos os dias", "A cada 15 dias", "Repete-se a cada 2 semana(s) Segunda, Quarta", "Entre os dias 10 e 20 a
  // cada 3 mês(es)", "No dia 31 de Janeiro, Abril", "No 5º dia útil de Janeiro, Julho".
  static QString MontarFrequencia(const TnKivPeriodicidade& APeriodicidade);
  // The row's text: "Esporádica" when A_ESPORADICO is 1, else the periodicity of the AP_ columns.
  static QString MontarFrequencia(TnClientDataSet& ACds);
  // ";"-lists of numbers to names joined by ", " (1 Segunda .. 6 Sábado, any other number Domingo; 1 Janeiro ..
  // 11 Novembro, any other number Dezembro). Pieces that are not numbers are left out.
  static QString MontarDescricaoDiasSemanas(const QString& ACodigosDiasSemanas);
  static QString MontarDescricaoMeses(const QString& ACodigosMeses);

  // The warning listing activities without a periodicity ("Id - Nome" a line each); empty for an empty list.
  static QString MontarMensagemAtividadesNaoEsporadicasSemPeriocidicidade(
      const std::vector<std::unique_ptr<TnKivAtividade>>& AAtividades);
  // The ids of the ";"-list that may be added to a flow, in the list's order, joined by ";". The activities of the
  // list without a periodicity row are left out and named in one warning message. A blank list gives "".
  static QString ValidarAtividadesComPeriodicidadeERetornarCorretas(const QString& AAtividadeIdList);

  // Empty when the activity's periodicity is consistent, else the message. Sporadic activities, activities without
  // a periodicity and the kinds every day and weekly are always consistent.
  static QString ValidarConsistenciaPeriodicidade(const TnKivAtividade& AAtividade);
  static QString ValidarConsistenciaPeriodicidadeIntervaloDias(const TnKivAtividade& AAtividade);
  static QString ValidarConsistenciaPeriodicidadeFaixaDias(const TnKivAtividade& AAtividade);
  static QString ValidarConsistenciaPeriodicidadeDiaEspecifico(const TnKivAtividade& AAtividade);
  static QString ValidarConsistenciaPeriodicidadeEmDiaUtil(const TnKivAtividade& AAtividade);

  static const QString MsgQuantidadeDias;
  static const QString MsgDoDia;
  static const QString MsgAteODia;
  static const QString MsgDiaInicioForaDatas;
  static const QString MsgSelecioneMes;
  static const QString MsgDias;
  static const QString MsgDiaUtil;
};
