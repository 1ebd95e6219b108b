#pragma once
// What automatic write-offs share: the filters other modules pass (TFiltroBaixaAutomatica, app/Nkivtipos_U.h) turned
// into the query of the matching occurrences, the texts of the action codes, the menu paths without their numeric
// prefixes, and the note writer, which tells the responsible users of the occurrences the logged user does not move
// himself that the routine was run.
//
// An occurrence matches a filter through the link of its activity's template (KIVOKORVANEMENUATIV) with the menu
// (KIVOKORVANEMENU) whose module and internal name the filter names; the internal names compare exactly (upper-cased,
// with "="), never as a LIKE pattern. A link with PESQUISAAVANCADA 1 also needs the filter's tax and legal due date.
#include "app/Nkivtipos_U.h"

#include <QList>
#include <QString>
#include <memory>

class TnClientDataSet;

// A set kept in insertion order, without duplicates.
template <class T>
class TnKivConjunto {
public:
  bool EstaContido(const T& AItem) const { return FArrayConjunto.contains(AItem); }
  void Adicionar(const T& AItem) {
    if (!EstaContido(AItem)) FArrayConjunto.push_back(AItem);
  }
  const QList<T>& Itens() const { return FArrayConjunto; }

private:
  QList<T> FArrayConjunto;
};

class TnKivUtilitariosApuracaoImpostos {
public:
  // The filters of one query: at most this many, which bounds the length of the SQL.
  static constexpr int TamanhoLote = 30;
  // The placeholder GetSqlBase leaves for the responsible users' condition.
  static inline const QString MarcadorResponsavel = QStringLiteral(" %s ");

  // ---- terms of one filter's condition (empty when the member has no value) ---------------------------------------
  static QString GetFiltroNomeInterno(const TFiltroBaixaAutomatica& AFiltro);
  static QString GetFiltroCodigoImposto(const TFiltroBaixaAutomatica& AFiltro);
  static QString GetFiltroCompetenciaInicial(const TFiltroBaixaAutomatica& AFiltro);
  static QString GetFiltroCompetenciaFinal(const TFiltroBaixaAutomatica& AFiltro);
  static QString GetFiltroDataVencimento(const TFiltroBaixaAutomatica& AFiltro);
  static QString GetFiltroCodigoEmpresa(const TFiltroBaixaAutomatica& AFiltro);
  static QString GetFiltroCodigoEstab(const TFiltroBaixaAutomatica& AFiltro);
  // The terms joined with " and " inside "(" ")".
  static QString GetFiltroImpostos(const TFiltroBaixaAutomatica& AFiltro);
  // The filters' conditions joined with " or ".
  static QString GetFiltroImpostos(const TnListaFiltrosBaixaAutomatica& AImpostoApurarList);
  // The occurrence belongs to the user of the connection or to nobody (code 1 is not responsible for "12,21").
  static QString GetFiltroOcorrenciaDoUsuarioLogado();

  // The query of the occurrences the filters match, for the action and mode, with ACondicaoResponsavel in place of
  // the placeholder (kept when not given). Columns: id, a_nome, f_nome, datavencimentolegal, status (the computed
  // situation 0..3), qa_acao, qm_id, qm_modulo, qm_nomeinterno, and the configuration's codigoempresa, nomeempresa,
  // codigoestab, nomeestab with the occurrence's competencia; one row per occurrence and link.
  static QString GetSqlBase(TnKivBaixasAutomaticaAcao AAcao, const TnListaFiltrosBaixaAutomatica& AImpostoApurarList,
                            bool AModoLimpar, const QString& ACondicaoResponsavel = MarcadorResponsavel);
  // The occurrences the logged user moves himself: all of them with write-off option 1, else his own and nobody's.
  static std::unique_ptr<TnClientDataSet> GetOcorrencias(TnKivBaixasAutomaticaAcao AAcao,
                                                         const TnListaFiltrosBaixaAutomatica& AImpostoApurarList,
                                                         bool AModoLimpar);

  // ---- texts -------------------------------------------------------------------------------------------------------
  static QString GetDescricaoAcao(TnKivBaixasAutomaticaAcao AAcao, bool AColocarArtigo);
  // The action with its article and "da rotina" / "através da rotina".
  static QString GetDescricaoAcaoCompleta(TnKivBaixasAutomaticaAcao AAcao);
  // "01 Movimentos\02 Apuração" gives " Movimentos\ Apuração": steps that begin with a digit keep their part from
  // their first blank on; AIgnorarPrimeiroStep drops the first step.
  static QString LimparIndicesPath(const QString& APath, bool AIgnorarPrimeiroStep);
  // Caption and menu path of the suite's main action "act" + the internal name; the name itself and no path when
  // the running suite has no such action.
  static QString CaptionAcao(const QString& ANomeInterno);
  static QString CaminhoAcao(const QString& ANomeInterno);

  // Writes the notes of one request (TnKivCriadorNotasOcorrenciasBaixasAutomaticas), in a transaction of its own.
  static void CriarNotaOcorrencias(TnKivBaixasAutomaticaAcao AAcao,
                                   const TnListaFiltrosBaixaAutomatica& AImpostoApurarList, bool AModoLimpar);
};

TnKivUtilitariosApuracaoImpostos& UtilitariosApuracaoImpostos();

// Writes a history note (movement "none") on every matching occurrence the logged user does not move himself, once
// each, in one transaction: all notes or none.
class TnKivCriadorNotasOcorrenciasBaixasAutomaticas {
public:
  TnKivCriadorNotasOcorrenciasBaixasAutomaticas(TnKivBaixasAutomaticaAcao AAcao,
                                                TnListaFiltrosBaixaAutomatica AImpostoApurarList, bool AModoLimpar);
  // Nothing when the user has write-off options 0 and 1 (he moves every matching occurrence himself). Returns the
  // number of notes written.
  int Executar();
  // "Usuário %s efetuou %s '%s' (Módulo %s, Menu %s) " for a row of the menu ANomeInterno.
  QString TextoNota(const QString& ANomeInterno) const;

private:
  TnKivBaixasAutomaticaAcao FAcao;
  TnListaFiltrosBaixaAutomatica FImpostoApurarList;
  bool FModoLimpar;
  QString FNomeUsuario;
};
