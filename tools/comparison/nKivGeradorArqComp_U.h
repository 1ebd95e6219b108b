#pragma once
// Comparison files: nine text files about the same nine subjects (occurrences, periodicities, the order of flows and
// of activities, the checklists of activities and of occurrences, the responsible users of activities, flows and
// occurrences), written from whichever table structure the database has, so that the files of a database before its
// conversion ("<subject>_antes") and after it ("<subject>_depois") can be compared line by line with any text tool.
// The old structure is told apart by the absence of the table of responsible users per activity (KIVOATIVIDADERESP).
//
// The pieces: a writer of one file at a time (InGravadorArquivo), a generator per file (TnGeradorArq), the collection
// that runs a list of generators into a folder (TnGeradorColecao) and the two sets of nine generators, one per
// structure (TnGeradorAntesConversao, TnGeradorDepoisConversao). Each set lives in a unit of its own.
#include <QString>
#include <memory>
#include <vector>

class InProgresso;
class QFile;
class TnClientDataSet;

// The structure of the database's tables.
enum class TnKivCompEstrutura : quint8 { compAntes = 0, compDepois = 1 };

// One item of an old-structure JSON checklist.
struct TnCompChecklist {
  QString Texto;
  bool Marcado = false;
};

// Writes one file at a time: Iniciar empties (or creates) it, each Gravar adds to it at once, Fechar ends it.
class InGravadorArquivo {
public:
  virtual ~InGravadorArquivo() = default;
  virtual void Iniciar(const QString& ANomeArq) = 0;
  // One line.
  virtual void Gravar(const QString& ATexto) = 0;
  // The dataset in the framework's text export (Nutil::GravarTXT).
  virtual void Gravar(TnClientDataSet& ADataSet) = 0;
  virtual void NovaLinha() = 0;
  virtual void Fechar() = 0;
};

class TnGravadorArquivoNormal : public InGravadorArquivo {
public:
  TnGravadorArquivoNormal();
  ~TnGravadorArquivoNormal() override;
  // Raises "Não foi possível gravar o arquivo '%1'." when the file cannot be created.
  void Iniciar(const QString& ANomeArq) override;
  void Gravar(const QString& ATexto) override;
  void Gravar(TnClientDataSet& ADataSet) override;
  void NovaLinha() override;
  void Fechar() override;
  const QString& NomeArquivoAtual() const { return FNomeArquivoAtual; }

private:
  void Escrever(const QByteArray& ABytes);
  QString FNomeArquivoAtual;
  std::unique_ptr<QFile> FArquivo;
};

// One file.
class TnGeradorArq {
public:
  virtual ~TnGeradorArq() = default;
  // The file's name without folder or extension ("Ocorrencias_antes").
  virtual QString GetNomeArquivo() const = 0;
  virtual void Gerar(InGravadorArquivo& AGravador) = 0;
};

class InGerador {
public:
  virtual ~InGerador() = default;
  virtual void Gerar(const QString& APasta, const std::vector<TnGeradorArq*>& AGeradorList,
                     InGravadorArquivo& AGravador, InProgresso* AProgresso) = 0;
};

// Runs the generators in order, each into "<folder>/<name>.txt"; the writer's Fechar runs after each file, also
// when its generator raises (the lines written so far stay).
class TnGeradorColecao : public InGerador {
public:
  void Gerar(const QString& APasta, const std::vector<TnGeradorArq*>& AGeradorList, InGravadorArquivo& AGravador,
             InProgresso* AProgresso) override;
};

// A set of nine generators for one structure.
class TnGeradorAbstrato {
public:
  TnGeradorAbstrato(QString APasta, InGerador& AGeradorColecao, InGravadorArquivo& AGravador);
  virtual ~TnGeradorAbstrato();
  // The set's generators, in the order of their files.
  virtual std::vector<std::unique_ptr<TnGeradorArq>> GetGeradores() = 0;
  // Writes the set's files into the folder (given with or without a trailing separator).
  void Gerar(InProgresso* AProgresso);

private:
  QString FPasta;
  InGerador& FGeradorColecao;
  InGravadorArquivo& FGravador;
};

// The files of the old structure ("_antes").
class TnGeradorAntesConversao : public TnGeradorAbstrato {
public:
  using TnGeradorAbstrato::TnGeradorAbstrato;
  std::vector<std::unique_ptr<TnGeradorArq>> GetGeradores() override;
};

// The files of the new structure ("_depois").
class TnGeradorDepoisConversao : public TnGeradorAbstrato {
public:
  using TnGeradorAbstrato::TnGeradorAbstrato;
  std::vector<std::unique_ptr<TnGeradorArq>> GetGeradores() override;
};

class TnKivGeradorCompUtils {
public:
  // The query's result in the framework's text export.
  static void GravarCds(InGravadorArquivo& AGravador, const QString& ASql);
  // The occurrences' common columns, the same query on both structures, in the framework's text export.
  static void GravarOcorrencias(InGravadorArquivo& AGravador);
  // A line of the result's field names joined by ";", then a line per record of its values as text (null: empty),
  // joined the same way; nothing quoted.
  static void GravarCsv(InGravadorArquivo& AGravador, const QString& ASql);
  // The items of a JSON checklist in order: "Nome" as the text, ticked only when "Checked" reads exactly "true". An
  // empty text has no item; a text that is not an array of objects raises.
  static std::vector<TnCompChecklist> ParseChecklist(const QString& AChecklistStr);
  // The values joined by ";" as the framework's list builder joins them (Nutil::Add).
  static QString Juntar(const QStringList& AValores);
};

namespace NkivComparacao {
// The structure of the open database.
TnKivCompEstrutura GetEstruturaBase();
// "<folder>/<name>.txt" with the platform's separator; a trailing separator of the folder makes no difference.
QString CaminhoArquivo(const QString& APasta, const QString& ANome);
}  // namespace NkivComparacao
