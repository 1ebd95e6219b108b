#pragma once
// Rows of the framework's datasets turned into model objects, and the field holders that read a query's columns by
// member instead of by name.
//
// 1. TnKivMappers (reached through Mappers()) builds activities, periodicities, flows and companies from the current
//    row. One query often joins several tables and prefixes each table's columns (A_, AP_, f_ ...); the caller passes
//    a prefix configuration "MapperAtividades=A_;MapperPeriodicidades=AP_" saying which prefix each entity's
//    columns carry ("null": no prefix; key missing or empty: the entity is not mapped from this row).
// 2. The holders (TnMapperOcorrencias, TnMapperHistorico ...) are obtained with TnClientDataSet::GetMapper<T>(); the
//    dataset binds each member once to the field of the same name, without regard to case, and keeps the holder.
//    A member whose column the query lacks stays nullptr. Members follow the cursor: they are the dataset's fields.
#include "db/nClientDataSet_U.h"
#include "model/nKivModels_U.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// ---------------------------------------------------------------------------------------------------------------
// Prefix-aware mapping of one entity

// The mapping of one model class T from the prefixed columns of a row. Defined for TnKivAtividade,
// TnKivPeriodicidade, TnKivFluxo and TnKivEmpresa.
template <class T>
class TnMapCds {
public:
  using TnFieldMapper = std::function<void(T& AObj, const TnField& AField)>;

  explicit TnMapCds(QString AKeyPrefixConf = {});

  // The key under which this mapper finds its prefix in a configuration ("MapperAtividades").
  void SetKeyPrefixConf(const QString& AKeyPrefixConf);
  const QString& KeyPrefixConf() const { return FKeyPrefixConf; }
  // Registers the procedure that stores column AKey (without prefix, any case) in the object.
  void AddFieldMapper(const QString& AKey, TnFieldMapper AProc);
  // A new T from the current row, or nullptr when the configuration does not name this mapper or no column of the
  // row is one of its own. A field whose name begins with the prefix maps under the rest of its name; any other
  // field maps under its whole name, so when both A_NOME and NOME are present the later one in field order wins.
  std::unique_ptr<T> Map(TnClientDataSet& ACds, const QString& APrefixosConf);

private:
  QHash<QString, TnFieldMapper> FFieldMappers;  // upper-case column name -> procedure
  QList<QStringList> FPrefixosConf;              // the parsed configuration of the last call
  QString FKeyPrefixConf;
};

extern template class TnMapCds<TnKivAtividade>;
extern template class TnMapCds<TnKivPeriodicidade>;
extern template class TnMapCds<TnKivFluxo>;
extern template class TnMapCds<TnKivEmpresa>;

// The mapper singleton. Each entity mapper is made on first use and lives as long as the singleton.
class TnKivMappers {
public:
  TnKivMappers();
  ~TnKivMappers();  // leaves the framework's keeper
  TnKivMappers(const TnKivMappers&) = delete;
  TnKivMappers& operator=(const TnKivMappers&) = delete;

  TnMapCds<TnKivAtividade>& MapperAtividade();        // key "MapperAtividades", 16 columns
  TnMapCds<TnKivPeriodicidade>& MapperPeriodicidade();  // key "MapperPeriodicidades", 11 columns
  TnMapCds<TnKivFluxo>& MapperFluxo();                 // key "MapperFluxos", 6 columns
  TnMapCds<TnKivEmpresa>& MapperEmpresa();             // key "MapperEmpresas", 2 columns

  // The activity of the row with its periodicity (owned by the activity; empty when the configuration has no
  // "MapperPeriodicidades"). TemAPartirDe / TemEncerraseEm: the prefixed column exists and is not null.
  std::unique_ptr<TnKivAtividade> CdsToAtividade(TnClientDataSet& ACds, const QString& APrefixosConf);
  std::unique_ptr<TnKivPeriodicidade> CdsToAtividadePeriod(TnClientDataSet& ACds, const QString& APrefixosConf);
  std::unique_ptr<TnKivFluxo> CdsToFluxo(TnClientDataSet& ACds, const QString& APrefixosConf);
  // The company of the row; when the row also has NOMEESTAB and APELIDOESTAB (prefixed), Descricao is
  // "NOMEESTAB - APELIDOESTAB", and a company is made for them even without code columns.
  std::unique_ptr<TnKivEmpresa> CdsToEmpresa(TnClientDataSet& ACds, const QString& APrefixosConf);

protected:
  std::unique_ptr<TnMapCds<TnKivPeriodicidade>> CreateMapperPeriodicidade();

private:
  std::unique_ptr<TnMapCds<TnKivAtividade>> FMapperAtividade;
  std::unique_ptr<TnMapCds<TnKivPeriodicidade>> FMapperPeriodicidade;
  std::unique_ptr<TnMapCds<TnKivFluxo>> FMapperFluxo;
  std::unique_ptr<TnMapCds<TnKivEmpresa>> FMapperEmpresa;
};

// The one TnKivMappers: made on the first call and handed to the framework's keeper, which frees it.
TnKivMappers& Mappers();

namespace NkivMappers {
// The prefix of an entity in a configuration: its value, empty for "null" (any case), a missing key or an empty
// value. AMapeado tells the last two apart from "null".
QString Prefixo(const QString& AKeyPrefixConf, const QString& APrefixosConf, bool* AMapeado = nullptr);
}  // namespace NkivMappers

// ---------------------------------------------------------------------------------------------------------------
// Field holders. The X-lists name each member exactly as its query's column (or alias) is written.

#define KIV_MAPPER_DECLARAR_CAMPO(Nome) TnField* Nome = nullptr;

#define KIV_CAMPOS_MAPPER_ARQUIVO(X) \
  X(A_ID) X(A_NOME) X(A_TAMANHO) X(A_USUARIOID) X(U_nomeusuario) X(A_DATA) X(U_NOMEUSUARIOCOMPL) \
  X(A_IDARQUIVOVEXTA) X(U_IDCHAMADO)

#define KIV_CAMPOS_MAPPER_FUNCIONARIO(X) X(CODIGOUSUARIO) X(NOMEUSUARIO) X(NOMEUSUARIOCOMPL)

#define KIV_CAMPOS_MAPPER_OCORRENCIACHECKLIST(X) X(OCORRENCIAID) X(SEQ) X(NOME) X(ORDEM) X(CHECKED)

#define KIV_CAMPOS_MAPPER_HISTORICO(X) \
  X(Id) X(ATIVIDADEOCORRENCIAID) X(MOVIMENTACAOTIPO) X(NOTA) X(ATUALIZACAOCHECKLIST) X(DATAATUALIZACAO) \
  X(USUARIOID) X(RESPONSAVEISMARCADOS) X(RESPONSAVEISDESMARCADOS) X(ARQUIVOSINCLUIDOS) X(ARQUIVOSEXCLUIDOS) \
  X(NOMEUSUARIO) X(STATUSDIFERENTE) X(EHCOMENTARIOVEXTA) X(StatusAtend) X(COMPLEMENTOSTATUS) \
  X(NOMEUSUARIOCLIENTE) X(DATAVENCTOLEGAL) X(DATAVENCTOINTERNO)

#define KIV_CAMPOS_MAPPER_OCORRENCIAS(X) \
  X(Id) X(TITULO) X(Status) X(statusbanco) X(EDITADA) X(REABERTA) X(DATAVENCIMENTOLEGAL) \
  X(DATAVENCIMENTOINTERNO) X(Informacoes) X(DATAABERTURA) X(DATAFINALIZACAO) X(Competencia) X(ATIVID) \
  X(ATIVOWNERID) X(ATIVNOME) X(ATIVCHECKLISTS) X(ATIVTEMPOESTIMADOHORAS) X(ATIVTEMPOESTIMADOMINUTOS) \
  X(CLASSIFICACAOATIV) X(CLASSIFICACAOFLUXO) X(AMBID) X(AMBNOME) X(GRUPONOME) X(FLUXOID) X(FLUXOOWNERID) \
  X(FLUXONOME) X(DEPARTID) X(DEPARTDESCRDPTOESCRIT) X(PROCID) X(PROCOWNERID) X(PROCNOME) X(CONFID) \
  X(EMPCODIGOEMPRESA) X(EMPCODIGOESTAB) X(EMPNOMEESTAB) X(EMPNOMEFANTASIA) X(EMPDATAENCERATIV) \
  X(EMPAPELIDOESTAB) X(EMPINSCRFEDERAL) X(EMPNOMEESTABCOMPLETO) X(EMPCODIGOTABFERIADO) X(RESPONSAVEIS) \
  X(ConcluidoPor) X(Assunto) X(StatusAtend) X(NroChamado) X(IDCHAMADO) X(COMPLEMENTOSTATUS) \
  X(USUARIOABERTURAVEXTA) X(BaixaAutomatica) X(ESPORADICO) X(AUTORABERTURA) X(ORIGEM) X(USUARIOVEXTA) \
  X(StatusDocumentos)

#define KIV_CAMPOS_MAPPER_AGENDAGRID(X) \
  X(Selecionado) X(Id) X(Atividade) X(Fluxo) X(Colaboradores) X(CodigoEmpresa) X(CodigoEstab) X(RazaoSocial) \
  X(VencInterno) X(VencLegal) X(Competencia) X(Status) X(VenceEm) X(TempoEstimado) X(Informacoes) X(Movimentar) \
  X(Assunto) X(Quantidade) X(Procedimento) X(Departamento) X(MinutosEstimados) X(Ambito) \
  X(PeriodoConclusaoNoPrazo) X(ClassifOcorrencia) X(ConcluidoPor) X(StatusAtend) X(NroChamado) X(BaixaAutomatica) \
  X(DataAbertura) X(AutorAbertura) X(Origem) X(UsuarioVexta) X(StatusDocumentos)

#define KIV_MAPPER_CLASSE(Classe, Lista)                  \
  class Classe : public TnMapCdsBase {                    \
  public:                                                 \
    Lista(KIV_MAPPER_DECLARAR_CAMPO)                      \
    void Mapear(TnClientDataSet& ADataSet) override;      \
    /* The member names, in declaration order. */         \
    static const QStringList& Campos();                   \
  };

// Stored files with their user.
KIV_MAPPER_CLASSE(TnMapperArquivo, KIV_CAMPOS_MAPPER_ARQUIVO)
// Users.
KIV_MAPPER_CLASSE(TnMapperFuncionario, KIV_CAMPOS_MAPPER_FUNCIONARIO)
// The checklist of an occurrence.
KIV_MAPPER_CLASSE(TnMapperOcorrenciaChecklist, KIV_CAMPOS_MAPPER_OCORRENCIACHECKLIST)
// The history of an occurrence.
KIV_MAPPER_CLASSE(TnMapperHistorico, KIV_CAMPOS_MAPPER_HISTORICO)
// A row of the full occurrence (agenda) query.
KIV_MAPPER_CLASSE(TnMapperOcorrencias, KIV_CAMPOS_MAPPER_OCORRENCIAS)
// A row of the agenda window's grid dataset.
KIV_MAPPER_CLASSE(TnMapperAgendaGrid, KIV_CAMPOS_MAPPER_AGENDAGRID)

#undef KIV_MAPPER_CLASSE

// ---------------------------------------------------------------------------------------------------------------
// What the single-movement dialog shows of one occurrence. The object owns its datasets and file lists; the holders
// belong to their datasets. DestruirMovimentacaoOcorrenciaDados of the agenda utilities empties it early.
class TnKivMovimentacaoOcorrenciaDados {
public:
  TnKivMovimentacaoOcorrenciaDados();
  ~TnKivMovimentacaoOcorrenciaDados();
  TnKivMovimentacaoOcorrenciaDados(const TnKivMovimentacaoOcorrenciaDados&) = delete;
  TnKivMovimentacaoOcorrenciaDados& operator=(const TnKivMovimentacaoOcorrenciaDados&) = delete;

  std::unique_ptr<TnClientDataSet> CdsOcorrencia;    // the occurrence's row of the full occurrence query
  std::unique_ptr<TnClientDataSet> CdsChecklist;
  std::unique_ptr<TnClientDataSet> CdsHistorico;
  std::unique_ptr<TnClientDataSet> CdsResponsaveis;  // CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL
  TnMapperOcorrencias* MapOcorrencias = nullptr;         // bound to CdsOcorrencia
  TnMapperOcorrenciaChecklist* MapChecklist = nullptr;   // bound to CdsChecklist
  TnMapperHistorico* MapHistoricos = nullptr;            // bound to CdsHistorico
  TnMapperFuncionario* MapResponsaveis = nullptr;        // bound to CdsResponsaveis
  TnKivArquivoList ArquivosAtividade;                    // files of the occurrence's activity
  TnKivArquivoList ArquivosOcorrencia;                   // files of the occurrence

  // Binds the four holders to the datasets present (a missing dataset leaves its holder nullptr).
  void MapearDataSets();
};
