// The nine comparison files of the new structure ("_depois"), read from the per-activity periodicity rows, the
// order numbers inside the link tables, the checklist tables and the responsible-user tables of each entity.
#include "tools/comparison/nKivGeradorArqComp_U.h"

#include "db/nClientDataSet_U.h"
#include "model/nKivUtilitarios_U.h"

namespace NkivComparacaoDepois {

namespace {

using Utils = TnKivGeradorCompUtils;

// A file of one query: the framework's export of it, or its ";" lines.
class TnGeradorConsulta : public TnGeradorArq {
public:
  // Both texts are read as Latin-1, so the literals passed in must stay within plain ASCII: an
  // accented letter in a UTF-8 source would come out as two wrong characters.
  TnGeradorConsulta(const char* ANome, bool ALinhas, const char* ASql)
      : FNome(QString::fromLatin1(ANome)), FLinhas(ALinhas), FSql(QString::fromLatin1(ASql)) {}
  QString GetNomeArquivo() const override { return FNome; }
  // The format was fixed at construction, but the query runs only here, so building the list of
  // generators does not touch the database.
  void Gerar(InGravadorArquivo& AGravador) override {
    if (FLinhas)
      Utils::GravarCsv(AGravador, FSql);
    else
      Utils::GravarCds(AGravador, FSql);
  }

private:
  QString FNome;
  bool FLinhas;
  QString FSql;
};

// Names for the ALinhas argument, so that each constructor call below shows its format instead of
// a bare true or false.
constexpr bool Exportacao = false;
constexpr bool Linhas = true;

// Derives straight from TnGeradorArq because its query is held in GravarOcorrencias; a column
// changed there changes this file too.
class TnKivGeradorArqCompOcorrencias : public TnGeradorArq {
public:
  QString GetNomeArquivo() const override { return QStringLiteral("Ocorrencias_depois"); }
  void Gerar(InGravadorArquivo& AGravador) override { Utils::GravarOcorrencias(AGravador); }
};

class TnKivGeradorArqCompPeriodicidades : public TnGeradorConsulta {
public:
  // The select list sets both the header line and the position of each value, so a column renamed
  // or moved here makes the lines differ from a file written with the former list.
  TnKivGeradorArqCompPeriodicidades()
      : TnGeradorConsulta("Periodicidades_depois", Linhas,
                          "select ATIVIDADEID , TIPOPERIODICIDADE , ACADAXDIASXDIAS , REPETESECADAXSEMANASXSEM , "
                          "DIAXDIAYCADAXMESESDIAX , DIAXDIAYCADAXMESESDIAY , DIAXDIAYCADAXMESESMES , "
                          "CADAXDIASMESESXDIAS , CADAXDIASMESESXMESES , NODIAXUTILMESESDIAX , NODIAXUTILMESESMESES , "
                          "REPETESECADAXSEMANASXDIAS from KIVOATIVIDADEPERIOD order by atividadeid") {}
};

// The derived tables carry an alias: PostgreSQL refuses one without.
class TnKivGeradorArqCompClassificacoesFluxos : public TnGeradorConsulta {
public:
  // The first half takes procedures that have an owner and labels their rows with the ID of the
  // configuration using them, e.g. '12'; the second takes those without an owner and labels them
  // 'principal'. The cast gives both halves a text column, which the union needs. An owned
  // procedure that no configuration uses yields no row, because the join is an inner one. Sorting
  // outside the derived table orders both halves together.
  TnKivGeradorArqCompClassificacoesFluxos()
      : TnGeradorConsulta(
            "Classificacoes_fluxos_depois", Exportacao,
            "select * from (SELECT cast(C.ID as varchar(14)) configuracao ,PF.PROCEDIMENTOID ,PF.FLUXOID "
            ",PF.classificacao FROM KIVOPROCEDIMENTOFLUXOS PF JOIN KIVOPROCEDIMENTOS P ON P.ID=PF.PROCEDIMENTOID  JOIN "
            "KIVOCONFIGURACAO C ON C.PROCEDIMENTOID=PF.PROCEDIMENTOID WHERE P.OWNERID is not null  union  SELECT "
            "'principal' configuracao ,PF.PROCEDIMENTOID ,PF.FLUXOID ,PF.classificacao FROM KIVOPROCEDIMENTOFLUXOS PF "
            "JOIN KIVOPROCEDIMENTOS P ON P.ID=PF.PROCEDIMENTOID WHERE P.OWNERID is null  ) CLASSIFS ORDER BY "
            "PROCEDIMENTOID ,fluxoid ,classificacao") {}
};

class TnKivGeradorArqCompClassificacoesAtividades : public TnGeradorConsulta {
public:
  // Here the owner tested is the flow's, and the configuration is reached through the procedures
  // that contain the flow. A flow reached from configurations 12 and 15 therefore lists each of
  // its activities twice, once under each label.
  TnKivGeradorArqCompClassificacoesAtividades()
      : TnGeradorConsulta(
            "Classificacoes_atividades_depois", Exportacao,
            "select * from (SELECT cast(C.ID as varchar(14)) configuracao ,FA.fluxoid ,FA.atividadeid "
            ",FA.classificacao FROM kivofluxoatividades FA JOIN KIVOFLUXOS F ON F.ID=FA.FLUXOID JOIN "
            "KIVOPROCEDIMENTOFLUXOS PF ON PF.FLUXOID=FA.FLUXOID JOIN KIVOCONFIGURACAO C ON "
            "C.PROCEDIMENTOID=PF.PROCEDIMENTOID WHERE F.OWNERID is not null  union  SELECT 'principal' configuracao "
            ",FA.fluxoid ,FA.atividadeid ,FA.classificacao FROM kivofluxoatividades FA JOIN KIVOFLUXOS F ON "
            "F.ID=FA.FLUXOID WHERE F.OWNERID is null  ) CLASSIFS ORDER BY fluxoid ,atividadeid ,classificacao") {}
};

class TnKivGeradorArqCompChecklistsAtividades : public TnGeradorConsulta {
public:
  // ORDEM sorts the items but is not written, so an item that changed place shows up as a moved
  // line and not as a different value.
  TnKivGeradorArqCompChecklistsAtividades()
      : TnGeradorConsulta("Checklists_atividades_depois", Linhas,
                          "select atividadeid, nome from KIVOATIVIDADECHECKLIST order by atividadeid, ordem") {}
};

// CHECKED is one character: compared with the text '1' (PostgreSQL refuses a comparison with the number).
class TnKivGeradorArqCompChecklistsOcorrencias : public TnGeradorConsulta {
public:
  // Whatever is not '1', null included, falls to the else branch and is written as 'Desmarcado'.
  TnKivGeradorArqCompChecklistsOcorrencias()
      : TnGeradorConsulta("Checklists_ocorrencias_depois", Linhas,
                          "select OCORRENCIAID, nome, case when CHECKED='1' then 'Marcado' else 'Desmarcado' end "
                          "checked from KIVOOCORRENCIACHECKLIST order by OCORRENCIAID, ordem") {}
};

class TnKivGeradorArqCompResponsaveisAtividades : public TnGeradorConsulta {
public:
  // Sorting by user within the activity keeps the lines in the same order however the rows were
  // inserted.
  TnKivGeradorArqCompResponsaveisAtividades()
      : TnGeradorConsulta("Responsaveis_atividades_depois", Exportacao,
                          "select ATIVIDADEID , CODIGOUSUARIO from KIVOATIVIDADERESP order by atividadeid, "
                          "codigousuario") {}
};

class TnKivGeradorArqCompResponsaveisFluxos : public TnGeradorConsulta {
public:
  // The flow comes first in both the columns and the sort, so all users of one flow stand
  // together.
  TnKivGeradorArqCompResponsaveisFluxos()
      : TnGeradorConsulta("Responsaveis_fluxos_depois", Exportacao,
                          "select fluxoID , CODIGOUSUARIO from KIVOfluxoRESP order by fluxoid, codigousuario") {}
};

class TnKivGeradorArqCompResponsaveisOcorrencias : public TnGeradorConsulta {
public:
  // Same shape as the files for activities and flows, with the occurrence as the leading key.
  TnKivGeradorArqCompResponsaveisOcorrencias()
      : TnGeradorConsulta("Responsaveis_ocorrencias_depois", Exportacao,
                          "select ocorrenciaID , CODIGOUSUARIO from KIVOocorrenciaRESP order by ocorrenciaid, "
                          "codigousuario") {}
};

}  // namespace

}  // namespace NkivComparacaoDepois

// The caller owns the new objects and must keep the vector alive while it uses plain pointers to
// them. Files are written in the order of this list. Each generator needs a file name of its own:
// two with the same name would open the same path, and the second would empty what the first
// wrote.
std::vector<std::unique_ptr<TnGeradorArq>> TnGeradorDepoisConversao::GetGeradores() {
  using namespace NkivComparacaoDepois;
  std::vector<std::unique_ptr<TnGeradorArq>> r;
  r.push_back(std::make_unique<TnKivGeradorArqCompOcorrencias>());
  r.push_back(std::make_unique<TnKivGeradorArqCompPeriodicidades>());
  r.push_back(std::make_unique<TnKivGeradorArqCompClassificacoesFluxos>());
  r.push_back(std::make_unique<TnKivGeradorArqCompClassificacoesAtividades>());
  r.push_back(std::make_unique<TnKivGeradorArqCompChecklistsAtividades>());
  r.push_back(std::make_unique<TnKivGeradorArqCompChecklistsOcorrencias>());
  r.push_back(std::make_unique<TnKivGeradorArqCompResponsaveisAtividades>());
  r.push_back(std::make_unique<TnKivGeradorArqCompResponsaveisFluxos>());
  r.push_back(std::make_unique<TnKivGeradorArqCompResponsaveisOcorrencias>());
  return r;
}
