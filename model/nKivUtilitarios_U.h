#pragma once
// TnKivUtilitarios: the stateless helpers every unit of the module calls (key=value and code lists, SQL builders,
// dataset walks, dialogs, progress messages, opt-in traces, files, test-automation mode) and the generic collection
// operations used instead of hand-written loops. Reached through Utilitarios(); every operation is also static, so
// TnKivUtilitarios::X works where no instance is at hand.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class InProgresso;
class QObject;
class QWidget;
class TnClientDataSet;
class TnComponente;
class TnField;
struct TnKivAtividadeCheckListItem;

// A procedure bound to an event of a widget: the sender is passed and may be ignored.
using TnNotifyEvent = std::function<void(QObject* ASender)>;
// Makes the progress frame that ExecutarComMensagem shows over a parent; the frame lives as long as the pointer.
using TnFabricaProgressoMensagem = std::function<std::unique_ptr<InProgresso>(QWidget* AParent)>;

class TnKivUtilitarios {
public:
  using TnParamsSql = std::vector<std::pair<QString, QVariant>>;  // bound parameters ":NAME" and their values

  // ---- key=value lists ("a=1;b=2") -------------------------------------------------------------------------------
  // One entry per ";"-element, each the element split at "="; an empty text gives no pair.
  static QList<QStringList> GetKeyValuePairs(const QString& AKeyValues);
  // Piece AIxReturn of the first pair whose piece AIx equals AValue without regard to case (no trimming); empty when
  // none. A missing piece AIxReturn reads as empty.
  static QString GetValue(const QString& AValue, int AIx, int AIxReturn, const QList<QStringList>& AKeyValues);
  static QString GetValueOfKey(const QString& AKey, const QList<QStringList>& AKeyValues);
  // Parses AKeyValues; a missing key and an empty value both give ADefault.
  static QString GetValueOfKey(const QString& AKey, const QString& AKeyValues, const QString& ADefault = {});
  static QString GetKeyOfValue(const QString& AValue, const QList<QStringList>& AKeyValues);

  // ---- codes, arrays and small texts -----------------------------------------------------------------------------
  // ACampo is a member of the ";"-list ACampos, without regard to case and without trimming.
  static bool InStr(const QString& ACampo, const QString& ACampos);
  static bool InArray(const QString& AItem, const QStringList& AArray);  // exact, with case
  static bool InArray(int AItem, const QList<int>& AArray);
  static bool InArray(qint64 AItem, const QList<qint64>& AArray);
  static bool InArray(const QDateTime& AItem, const QList<QDateTime>& AArray);  // date parts only
  static bool InArray(const QDate& AItem, const QList<QDate>& AArray);
  static bool TemDatasDoAno(const QList<QDateTime>& ADatas, const QDateTime& ADataDoAno);
  static bool TemDatasDoAno(const QList<QDate>& ADatas, const QDate& ADataDoAno);
  // "1;3..5" gives 1, 3, 4, 5 (text order, duplicates kept, "5..3" adds nothing); an element that is not an integer
  // raises. Empty elements (a trailing ";") are skipped.
  static QList<qint64> StrToLargeIntArray(const QString& AStr);
  // Chunk sizes: (1200, 500) gives 500, 500, 200. ASize must be greater than 0.
  static QList<int> SplitValues(int ATotal, int ASize);
  // The text form of every value, concatenated without separators (trace lines).
  static QString f(std::initializer_list<QVariant> AArray);

  // ---- joins and SQL IN lists ------------------------------------------------------------------------------------
  // Each element formatted with ATemplate ("%d", "%s", "(%s)") and joined with ASep between items.
  static QString Join(const QString& ASep, const QList<qint64>& AValores, const QString& ATemplate);
  static QString Join(const QString& ASep, const QList<int>& AValores, const QString& ATemplate);
  static QString Join(const QString& ASep, const QStringList& AValores, const QString& ATemplate);
  // Elements taken as text and trimmed; blank ones skipped.
  static QString Join(const QString& ASep, const QVariantList& AValores, const QString& ATemplate);
  // ACampo + " in (" + values + ")". An empty list gives the always-false condition "(1=0)", never "in ()".
  static QString SqlIn(const QString& ACampo, const QList<qint64>& AValores);
  static QString SqlIn(const QString& ACampo, const QList<int>& AValores);
  // Integers (numbers or integer texts) as they are; any other value as its SQL literal; blanks and nulls skipped.
  static QString SqlIn(const QString& ACampo, const QVariantList& AValores);

  // ---- datasets and queries --------------------------------------------------------------------------------------
  // Runs the query; on an empty result calls AProcSemRegistros once (when given); then AProc for every row.
  static void ExecSql(const QString& ASql, const std::function<void(TnClientDataSet&)>& AProc,
                      const std::function<void()>& AProcSemRegistros = {}, const TnParamsSql& AParams = {});
  // Runs the query and calls AProc once with the open dataset, empty or not.
  static void ExecSqlSimples(const QString& ASql, const std::function<void(TnClientDataSet&)>& AProc,
                             const TnParamsSql& AParams = {});
  // AProc for every row with controls disabled; afterwards (also on failure) controls back and the first row.
  static void ExecCds(TnClientDataSet& ACds, const std::function<void(TnClientDataSet&)>& AProc);
  // AFunc for every row whose field ANomeCampo reads true, until it returns false; the cursor stays there.
  static void ExecSelecionados(TnClientDataSet& ACds, const std::function<bool()>& AFunc, const QString& ANomeCampo);
  static void DisableAndExecCds(TnClientDataSet& ACds, const std::function<void()>& AProc);
  static bool FieldExistsAndNotNull(TnClientDataSet& ACds, const QString& AFieldName);
  // One "description=value" line per row, lines joined by CR LF: the option list of check-list controls.
  static QString GetNomeValores(TnClientDataSet& ACds, const QString& ACampoValor, const QString& ACampoDescricao);
  static QString GetValoresParaComboBox(TnClientDataSet& ACds, const QString& ACampo);

  // ---- duplicate description check -------------------------------------------------------------------------------
  // Whether another row of ATabela holds AValor in ACampo without regard to case. A key value blank or "0" marks a
  // record not yet saved. Table and column names must be plain identifiers; values reach SQL only as literals.
  static bool ExisteRegistroComMesmaDescricao(const QString& ATabela, const QString& ACampo, const QString& AValor,
                                              const QStringList& APKNomes, const QStringList& APKValores);
  // Raises EnField(field, "Já existe registro com a mesma descrição") on a duplicate; AChaveRegistroAtual 0 = new.
  static void ValidarRegistroComMesmaDescricao(const QString& ATabela, const QString& ACampo,
                                               const TnField& ACampoDescricao, qint64 AChaveRegistroAtual);

  // ---- dialect, checklist JSON and dates -------------------------------------------------------------------------
  // FROM part of a constant select: " rdb$database " (type 0) or " dual " (type 2), " from " in front when asked;
  // the empty text for PostgreSQL and SQLite, which need none.
  static QString TabelaDummy(bool AColocarFrom);
  static QString TabelaDummy(int ATipoCon, bool AColocarFrom);
  // "(" + next-value expression of the sequence + ")" and " id" when AAlias.
  static QString ComandoProximaSeqConformeBanco(const QString& ANomeSeq, bool AAlias);
  // The initial checklist state of an occurrence: [{"Id":"0","Checked":"false","Nome":...}, ...].
  static QString MontarCheckListJson(const std::vector<TnKivAtividadeCheckListItem>& AChecklists);
  static QString GetMesDescricao(const QDate& ADate);
  static QString GetMesDescricao(const QDateTime& ADate) { return GetMesDescricao(ADate.date()); }
  static QString GetPeriodoDescricao(const QDate& ADate);  // "Março de 2024"
  static QString GetPeriodoDescricao(const QDateTime& ADate) { return GetPeriodoDescricao(ADate.date()); }
  // Midnight of that day; an invalid date raises.
  static QDateTime CreateDate(int AAno, int AMes, int ADia);
  // Start and end of the movement period of the running suite module (fiscal 4, financial 7), each null when unset.
  static QVariantList GetPeriodoInicialFinalSelecao();
  // Where the running suite module and its report globals come from (the host sets them; none: module of KIV).
  static void DefinirContextoSuite(std::function<int()> AModuloAtual,
                                   std::function<QString(const QString& ANome)> AValorGlobal);

  // ---- dialogs (through the dialog service) ----------------------------------------------------------------------
  static bool PromptConfirmar(const QString& AMsg);       // true only for "Sim"
  static bool PromptAlertConfirmar(const QString& AMsg);  // warning type, same answer
  static void ShowMessageError(const QString& AMsg);
  static void ShowMessageAlert(const QString& AMsg);
  static void ShowMessageSuccess(const QString& AMsg);
  static void ShowMessageInformation(const QString& AMsg);

  // ---- jobs and logs ---------------------------------------------------------------------------------------------
  // Runs AProc under a progress frame showing AMensagem inside AParent (at once, without frame, when hidden); the
  // frame goes away afterwards, also when AProc raises.
  static void ExecutarComMensagem(QWidget* AParent, const QString& AMensagem, const std::function<void()>& AProc,
                                  bool AOcultarMensagem = false);
  // Runs AJob in a transaction of its own and, when the database refused it for a key another desktop's transaction
  // wrote at the same moment, runs it again from the start (its own reads then find the other desktop's row), up to
  // ATentativas runs in all; the clashes TnDMConexao::RepetirEmConflito runs again are run again too. The last key
  // violation is raised, for the caller to say in its words what the other desktop did. Inside an open transaction
  // AJob runs once: the outer job is the one to run again.
  static void EmTransacaoRepetindoNaChave(const std::function<void()>& AJob, int ATentativas = 4);
  // The progress frames of ExecutarComMensagem; an empty factory (the default) runs with a null progress.
  static void DefinirFabricaProgresso(TnFabricaProgressoMensagem AFabrica);
  // Opt-in traces: the marker "logar_" + ANome beside the program switches one on. CriarArqLog2 starts a new log
  // file for the run and writes its path into the marker; GravarLog2 appends to the file the marker names.
  static void CriarArqLog2(const QString& ANome);
  static void GravarLog2(const QString& ANome, const QString& AMsg);
  // Appends "dd/mm/yyyy hh:mm:ss:  " + AMsg to the file (nothing for a blank name).
  static void GravarLog(const QString& ANomeArq, const QString& AMsg);
  // The temporary folder, created when missing, ending with a separator.
  static QString PegarCriarPastaTemp();

  // ---- files -----------------------------------------------------------------------------------------------------
  static QByteArray GetConteudoArquivo(const QString& ANomeArquivo);  // raises when it cannot be read
  static void SalvarEmArquivo(const QByteArray& b, const QString& nomeArq);
  // Copies a file in pieces, replacing ADestino only once the whole copy is there.
  static void CopiarArquivo(const QString& AOrigem, const QString& ADestino);
  // Asks where to save (the name's last part proposed, without any folder; its own type first among the filters)
  // and saves; nothing for empty content or a cancelled dialog.
  static void SalvarNovoArquivoPrompt(const QString& ANome, const QByteArray& AConteudo);
  // The same question, the content written by AGravar into the path chosen (nothing when cancelled): for content
  // that goes from where it is to the file in pieces instead of through memory.
  static void SalvarArquivoPrompt(const QString& ANome, const std::function<void(const QString& ADestino)>& AGravar);
  // The last part of a file name that came from outside ("../x", "/etc/x", "C:\x\y" from a Windows desktop): never
  // a folder to write into; empty for "." and "..".
  static QString NomeArquivoSemPasta(const QString& ANome);
  static QStringList ProcurarArquivos();  // empty when cancelled

  // ---- test automation -------------------------------------------------------------------------------------------
  // The marker "nkiv.TestComplete" beside the program.
  static bool ModoTestComplete();
  // "frm" + class name without its first character + "_modal" + suffix.
  static QString NomeFormTestComplete(const QString& AClassName, const QString& ASufixo);
  // Gives the data module's form that stable name, so that a test-automation tool finds modal forms.
  static void PrepararParaTestComplete(const TnComponente& ADM, QObject* AForm, const QString& ASufixo);

  // ---- forms and data modules ------------------------------------------------------------------------------------
  // ConfigurarAtalho works on a window: TnKivUtilitariosForm (model/ui).
  // An event handler that runs AProc; what it captured lives as long as AOwner (later calls do nothing).
  static TnNotifyEvent ProcToNotifyEvent(QObject* AOwner, std::function<void()> AProc);
  // Raises "Por favor, salve o registro principal antes de continuar" while the master dataset is inserting.
  static void ValidarDMMasterNaoInserindo(const TnClientDataSet& AMaster);

  // ---- generic collection operations -----------------------------------------------------------------------------
  // They take any container with begin/end (QList, std::vector); owning lists of unique_ptr yield raw pointers.
  template <class TContainer, class TOther>
  static int AddRange(TContainer& A, const TOther& B) {
    for (const auto& x : B) A.push_back(x);
    return static_cast<int>(std::size(A)) - 1;
  }

  template <class TRange, class TPred>
  static bool Any(const TRange& AItems, TPred APred) {
    for (auto&& x : AItems)
      if (APred(Elemento(x))) return true;
    return false;
  }

  template <class TRange, class TFunc>
  static auto Map(const TRange& AItems, TFunc AFunc) {
    using R = std::decay_t<decltype(AFunc(Elemento(*std::begin(AItems))))>;
    QList<R> r;
    r.reserve(static_cast<qsizetype>(std::size(AItems)));
    for (auto&& x : AItems) r.push_back(AFunc(Elemento(x)));
    return r;
  }

  template <class TRange, class TPred>
  static auto Filtrar(const TRange& AItems, TPred APred) {
    QList<TElemento<TRange>> r;
    for (auto&& x : AItems)
      if (APred(Elemento(x))) r.push_back(Elemento(x));
    return r;
  }

  template <class TRange>
  static auto ToArray(const TRange& AItems) {
    QList<TElemento<TRange>> r;
    r.reserve(static_cast<qsizetype>(std::size(AItems)));
    for (auto&& x : AItems) r.push_back(Elemento(x));
    return r;
  }

  // Consecutive slices of at most ASize elements (keeps IN lists short). ASize must be greater than 0.
  template <class T>
  static QList<QList<T>> DividirEmLotes(const QList<T>& AArray, int ASize) {
    ValidarTamanhoLote(ASize);
    QList<QList<T>> r;
    for (qsizetype i = 0; i < AArray.size(); i += ASize) r.push_back(AArray.mid(i, ASize));
    return r;
  }
  template <class T>
  static QList<QList<T>> DividirEmLotes(const std::vector<T>& AArray, int ASize) {
    return DividirEmLotes(QList<T>(AArray.begin(), AArray.end()), ASize);
  }

  template <class TContainer>
  static void Trocar(TContainer& AItems, int i, int j) {
    using std::swap;
    swap(AItems[i], AItems[j]);
  }

  // Exchange sort in place, ascending; equal elements are not exchanged. Serves arrays of a few hundred elements.
  template <class TContainer>
  static void Ordenar(TContainer& AItems) {
    Ordenar(AItems, [](const auto& a, const auto& b) { return !(b < a); });
  }
  // AEmOrdem(a, b) says whether a may stand before b; the pair is exchanged when it says no.
  template <class TContainer, class TCmp>
  static void Ordenar(TContainer& AItems, TCmp AEmOrdem) {
    const int n = static_cast<int>(std::size(AItems));
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j)
        if (!AEmOrdem(AItems[i], AItems[j])) Trocar(AItems, i, j);
  }

  template <class T, class TRange>
  static bool Contem(const T& AValue, const TRange& AArray) {
    for (auto&& x : AArray)
      if (x == AValue) return true;
    return false;
  }

  template <class TContainer, class T>
  static void AddSeNaoContem(TContainer& AArray, const T& AValue) {
    if (!Contem(AValue, AArray)) AArray.push_back(AValue);
  }

  // The elements of A that B does not hold, in A's order, duplicates of A kept.
  template <class TRange, class TOther>
  static auto Exceto(const TRange& A, const TOther& B) {
    QList<TElemento<TRange>> r;
    for (auto&& x : A)
      if (!Contem(x, B)) r.push_back(x);
    return r;
  }

  template <class TRange, class TProc>
  static void ForEach(const TRange& AItems, TProc AProc) {
    for (auto&& x : AItems) AProc(Elemento(x));
  }

  template <class TRange, class TFunc>
  static int Somar(const TRange& AItems, TFunc AFunc) {
    int r = 0;
    for (auto&& x : AItems) r += AFunc(Elemento(x));
    return r;
  }

private:
  template <class T>
  struct TnDesembrulhar {
    using Tipo = T;
  };
  template <class T, class D>
  struct TnDesembrulhar<std::unique_ptr<T, D>> {
    using Tipo = T*;
  };
  template <class TRange>
  using TElemento = typename TnDesembrulhar<std::decay_t<decltype(*std::begin(std::declval<const TRange&>()))>>::Tipo;

  template <class T>
  static const T& Elemento(const T& x) {
    return x;
  }
  template <class T, class D>
  static T* Elemento(const std::unique_ptr<T, D>& x) {
    return x.get();
  }
  static void ValidarTamanhoLote(int ASize);
};

// The module's utility singleton, made once through the framework's keeper.
TnKivUtilitarios& Utilitarios();
