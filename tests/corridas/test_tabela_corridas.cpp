// The race table: every pair of writers that share rows, each in both orders, on each database. The first writer
// stops inside its transaction at a chosen statement while the second runs on another desk (nCorrida.h); then both
// finish and the office must hold whatever the order: nothing orphaned, nothing open and unmoved of a deactivated
// configuration after its day, every occurrence's activity, flow and configuration there (nInvariantesEscritorio.h),
// and each desk's word true: a success of the desk that wrote last (of both, in a pair where neither stands in the
// other's way, and there neither may be refused) is what the database holds, a refusal is a Portuguese message that
// wrote nothing.
#include "app/nPlomUtils_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "db/nSchema_U.h"
#include "generation/nKivCatalogoExemplo_U.h"
#include "generation/nKivConfiguracaoEmpresaDAO_U.h"
#include "db/Nutilsequence_U.h"
#include "generation/nKivUtilDuplicacao_U.h"
#include "model/nKivEscritores_U.h"
#include "nCorrida.h"
#include "nFixturesModulo.h"
#include "nInvariantesEscritorio.h"
#include "nTesteBanco.h"
#include "occurrences/nKivChamadoExemplo_U.h"
#include "occurrences/nKivOcorrenciasExemplo_U.h"
#include "suite/nEscritorioExemplo_U.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <tuple>

namespace {

using namespace Nfixtures;
using Ncorrida::TnAlvos;
using Ncorrida::TnPausa;

// ---- what each writer said, held against the database ---------------------------------------------------------------

// What a desk's word must mean in the database: Feito for a success of the desk that wrote last, Nada for a refusal
// (its marks nowhere). Each gives the fault found, empty when none.
struct TnConferencia {
  TnPausa Pausa;  // where this writer stops when it goes first
  std::function<QString(const TnAlvos&, const QString& ADito)> Feito;
  std::function<QString(const TnAlvos&, const QString& ADito)> Nada;
};

QString Se(bool AFalha, const QString& AFalhaTexto) { return AFalha ? AFalhaTexto : QString(); }

int Notas(const char* ANota) {
  return Contar(QStringLiteral("select count(*) from KIVOOCORRENCIAHISTORICOS where NOTA = %1").arg(Literal(QString::fromUtf8(ANota))));
}
bool Existe(const char* ATabela, qint64 AId) {
  return Contar(QStringLiteral("select count(*) from %1 where ID = %2").arg(Latin1(ATabela)).arg(AId)) == 1;
}
bool Ativa(qint64 AConf) {
  return Contar(QStringLiteral("select count(*) from KIVOCONFIGURACAO where ID = %1 and DATADESATIVACAO is null").arg(AConf)) == 1;
}
QString DesativacaoDe(qint64 AConf) {
  return Nutil::VarToStr(Valor(QStringLiteral("select DATADESATIVACAO from KIVOCONFIGURACAO where ID = %1").arg(AConf))).left(10);
}
// The occurrences of a configuration due in the year of the generation's limit.
int DoLimite(qint64 AConf) {
  return Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS o join KIVOFLUXOATIVIDADES fa on "
                               "fa.ATIVIDADEID = o.ATIVIDADEID join KIVOPROCEDIMENTOFLUXOS pf on pf.FLUXOID = fa.FLUXOID "
                               "join KIVOCONFIGURACAO c on c.PROCEDIMENTOID = pf.PROCEDIMENTOID where c.ID = %1 and "
                               "o.DATAVENCIMENTOLEGAL >= %2")
                    .arg(AConf)
                    .arg(Literal(QDate(Ncorrida::kLimiteGeracao.year(), 1, 1))));
}

int Chamados(const char* AIdChamado) {
  return Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where IDCHAMADO = %1")
                    .arg(Literal(QString::fromLatin1(AIdChamado))));
}
// The configurations of the configuration's establishment activated on the day after the deactivation day.
int NovasDoEstabelecimento(const TnAlvos& A) {
  return Contar(QStringLiteral("select count(*) from KIVOCONFIGURACAO n join KIVOCONFIGURACAO c on c.CODIGOEMPRESA = "
                               "n.CODIGOEMPRESA and c.CODIGOESTAB = n.CODIGOESTAB where c.ID = %1 and n.DATAATIVACAO = %2")
                    .arg(A.Conf)
                    .arg(Literal(A.Desativacao.addDays(1))));
}

// A generation done writes the limit's year of an active configuration (one deactivated keeps nothing after its day).
QString GeracaoFeita(qint64 AConf) {
  if (!Existe("KIVOCONFIGURACAO", AConf)) return QStringLiteral("a geração foi dada como feita e a configuração não existe");
  return Se(Ativa(AConf) && DoLimite(AConf) == 0,
            QStringLiteral("a geração foi dada como feita e a configuração ativa %1 não tem ocorrências em %2")
                .arg(AConf)
                .arg(Ncorrida::kLimiteGeracao.year()));
}

// Whether a movement's warning names the occurrence as moved by another user and left as it was.
bool Nomeada(const QString& ADito, qint64 AId) {
  const qsizetype inicio = ADito.indexOf(QStringLiteral("Atenção:"));
  if (inicio < 0) return false;
  const QString aviso = ADito.mid(inicio, ADito.indexOf(u'.', ADito.indexOf(QStringLiteral("alterad"), inicio)) - inicio);
  return aviso.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(AId)));
}

// "Movimentar Ocorrência" of the first occurrence with the note ANota, while another desk's dialog moves it with
// AOutra: the one that saved last saw what the other saved, or was refused.
TnConferencia Movimento(const char* ANota, const char* AOutra) {
  return {{true, "INSERT", "KIVOOCORRENCIAHISTORICOS"},
          [=](const TnAlvos& A, const QString&) {
            if (!Existe("KIVOATIVIDADEOCORRENCIAS", A.Ocorrencias.value(0)) || Notas(ANota) != 1)
              return QStringLiteral("a movimentação foi dada como feita e a ocorrência ou a sua nota não existe");
            return Se(Notas(AOutra) != 0, QStringLiteral("a movimentação foi dada como feita sobre a de outro usuário, "
                                                         "que a sua tela não mostrava"));
          },
          [=](const TnAlvos&, const QString&) { return Se(Notas(ANota) != 0, QStringLiteral("a movimentação recusada gravou a nota")); }};
}

// The deletion of an activity copy (AAtividade of the targets).
TnConferencia ExclusaoAtividade(qint64 TnAlvos::* AAtividade) {
  return {{true, "DELETE", "KIVOATIVIDADES"},
          [=](const TnAlvos& A, const QString&) {
            return Se(Existe("KIVOATIVIDADES", A.*AAtividade), QStringLiteral("a exclusão da atividade foi dada como feita e ela existe"));
          },
          [=](const TnAlvos& A, const QString& ADito) {
            // gone with what another desk deleted (its configuration), and said so
            return Se(!Existe("KIVOATIVIDADES", A.*AAtividade) && !ADito.contains(QStringLiteral("não existe mais")),
                      QStringLiteral("a exclusão recusada excluiu a atividade"));
          }};
}

// An edit of a template on its screen: the text saved, or none of it.
TnConferencia Edicao(const char* ATabela, const char* ACampo, qint64 TnAlvos::* AId) {
  const auto com = [=](const TnAlvos& A) {
    return Contar(QStringLiteral("select count(*) from %1 where ID = %2 and %3 = %4")
                      .arg(Latin1(ATabela))
                      .arg(A.*AId)
                      .arg(Latin1(ACampo), Literal(QString::fromUtf8(Ncorrida::kInformacaoTela))));
  };
  return {{true, "UPDATE", ATabela},
          [=](const TnAlvos& A, const QString&) { return Se(com(A) != 1, QStringLiteral("a edição foi dada como gravada e o registro não a tem")); },
          [=](const TnAlvos& A, const QString&) { return Se(com(A) != 0, QStringLiteral("a edição recusada foi gravada")); }};
}

// The deletion of a template on its screen (ATabela, the template AModelo of the targets).
TnConferencia ExclusaoModelo(const char* ATabela, qint64 TnAlvos::* AModelo) {
  return {{true, "DELETE", ATabela},
          [=](const TnAlvos& A, const QString&) {
            return Se(Existe(ATabela, A.*AModelo), QStringLiteral("a exclusão do modelo foi dada como feita e ele existe"));
          },
          [=](const TnAlvos& A, const QString&) {
            return Se(!Existe(ATabela, A.*AModelo), QStringLiteral("a exclusão recusada excluiu o modelo"));
          }};
}

// The copies of the template AModelo (a row of ATabela) in the configuration AConf's procedure: its flows, or its
// flows' activities.
int CopiasNaConfiguracao(const char* ATabela, qint64 AModelo, qint64 AConf) {
  const bool fluxo = qstrcmp(ATabela, "KIVOFLUXOS") == 0;
  return Contar(QStringLiteral("select count(*) from KIVOCONFIGURACAO c join KIVOPROCEDIMENTOFLUXOS pf on "
                               "pf.PROCEDIMENTOID = c.PROCEDIMENTOID %1 where c.ID = %2 and x.OWNERID = %3")
                    .arg(fluxo ? QStringLiteral("join KIVOFLUXOS x on x.ID = pf.FLUXOID")
                               : QStringLiteral("join KIVOFLUXOATIVIDADES fa on fa.FLUXOID = pf.FLUXOID join "
                                                "KIVOATIVIDADES x on x.ID = fa.ATIVIDADEID"))
                    .arg(AConf)
                    .arg(AModelo));
}

// A copy of the template AModelo of the targets into the configuration AConf: made once when said done, none when
// refused; a refusal because the template is gone names it.
TnConferencia CopiaModelo(TnPausa APausa, const char* ATabela, qint64 TnAlvos::* AModelo, qint64 TnAlvos::* AConf) {
  return {APausa,
          [=](const TnAlvos& A, const QString& ADito) {
            // a batch that left this configuration's copy, changed by another desk meanwhile, says so
            if (ADito.contains(QStringLiteral("foram alteradas por outro usuário")))
              return Se(CopiasNaConfiguracao(ATabela, A.*AModelo, A.*AConf) > 1,
                        QStringLiteral("a cópia do modelo foi feita duas vezes"));
            return Se(CopiasNaConfiguracao(ATabela, A.*AModelo, A.*AConf) != 1,
                      QStringLiteral("a cópia do modelo foi dada como feita e a configuração não tem uma cópia dele"));
          },
          [=](const TnAlvos& A, const QString& ADito) {
            if (CopiasNaConfiguracao(ATabela, A.*AModelo, A.*AConf) != 0) return QStringLiteral("a cópia recusada foi gravada");
            return Se(!Existe(ATabela, A.*AModelo) &&
                          !ADito.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(A.*AModelo))),
                      QStringLiteral("o modelo foi excluído e a recusa da cópia não o nomeia"));
          }};
}

// A new ticket of a category without a template: one occurrence when received, none when refused.
TnConferencia ChamadoSemModelo(const char* AIdChamado) {
  return {{true, "INSERT", "KIVOATIVIDADES"},
          [=](const TnAlvos&, const QString&) {
            return Se(Chamados(AIdChamado) != 1, QStringLiteral("o chamado novo foi dado como recebido e não tem uma ocorrência"));
          },
          [=](const TnAlvos&, const QString&) {
            return Se(Chamados(AIdChamado) != 0, QStringLiteral("o chamado novo recusado gravou a ocorrência"));
          }};
}

bool GrupoExiste(qint64 AGrupo) {
  return Contar(QStringLiteral("select count(*) from KIVOGRUPOUSU where CODKGRUPOUSU = %1").arg(AGrupo)) == 1;
}
// The members of a permission group, list by list ("usuário 2", "fluxo 15", "filial 1|2"), in order.
QStringList MembrosGrupo(qint64 AGrupo) {
  const struct {
    QString Membro;
    const char* Sql;
  } listas[] = {
      {QStringLiteral("usuário"), "select CODIGOUSUARIO from KIVOGRUPOUSUUSUARIO where CODKGRUPOUSU = %1 order by 1"},
      {QStringLiteral("fluxo"), "select FLUXOID from KIVOGRUPOUSUFLUXO where CODIGOGRUPOUSUARIO = %1 order by 1"},
      {QStringLiteral("filial"),
       "select CODIGOEMPRESA, CODIGOESTAB from KIVOGRUPOUSUESTAB where CODIGOGRUPOUSUARIO = %1 order by 1, 2"}};
  QStringList r;
  for (const auto& l : listas)
    for (const QString& m : Linhas(Latin1(l.Sql).arg(AGrupo))) r << l.Membro + u' ' + m;
  return r;
}
int UsuarioIncluidoNoGrupo(const TnAlvos& A) {
  return Contar(QStringLiteral("select count(*) from KIVOGRUPOUSUUSUARIO where CODKGRUPOUSU = %1 and CODIGOUSUARIO = %2")
                    .arg(A.GrupoCopiado)
                    .arg(Ncorrida::kUsuarioIncluidoNoGrupo));
}

const QMap<QString, TnConferencia>& Conferencias() {
  static const QMap<QString, TnConferencia> r{
      {QStringLiteral("gerar"),
       {{true, "INSERT", "KIVOATIVIDADEOCORRENCIAS"}, [](const TnAlvos& A, const QString&) { return GeracaoFeita(A.Conf); }, {}}},
      {QStringLiteral("gerar-nova"),
       {{true, "INSERT", "KIVOATIVIDADEOCORRENCIAS"}, [](const TnAlvos& A, const QString&) { return GeracaoFeita(A.Conf); }, {}}},
      {QStringLiteral("gerar-vazia"),
       {{true, "INSERT", "KIVOATIVIDADEOCORRENCIAS"}, [](const TnAlvos& A, const QString&) { return GeracaoFeita(A.ConfVazia); }, {}}},
      {QStringLiteral("desativar"),
       {{true, "DELETE", "KIVOATIVIDADEOCORRENCIAS"},
        [](const TnAlvos& A, const QString&) {
          return Se(DesativacaoDe(A.Conf) != A.Desativacao.toString(Qt::ISODate),
                    QStringLiteral("a desativação foi dada como feita e a configuração está com \"%1\"").arg(DesativacaoDe(A.Conf)));
        },
        // refused, its day may be there all the same: another desktop's deactivation on the same day
        {}}},
      {QStringLiteral("desativar-vazia"),
       {{true, "UPDATE", "KIVOCONFIGURACAO"},
        [](const TnAlvos& A, const QString&) {
          return Se(DesativacaoDe(A.ConfVazia) != A.Desativacao.toString(Qt::ISODate),
                    QStringLiteral("a desativação foi dada como feita e a configuração está com \"%1\"").arg(DesativacaoDe(A.ConfVazia)));
        },
        {}}},
      {QStringLiteral("criar-configuracao"),
       {{true, "INSERT", "KIVOCONFIGURACAO"},
        [](const TnAlvos& A, const QString&) {
          return Se(NovasDoEstabelecimento(A) != 1, QStringLiteral("a criação foi dada como feita e a configuração não existe"));
        },
        [](const TnAlvos& A, const QString&) {
          return Se(NovasDoEstabelecimento(A) != 0, QStringLiteral("a criação recusada gravou a configuração"));
        }}},
      {QStringLiteral("excluir-esporadica"), ExclusaoAtividade(&TnAlvos::Esporadica)},
      {QStringLiteral("chamado-vazia"),
       {{true, "INSERT", "KIVOATIVIDADEOCORRENCIAS"},
        [](const TnAlvos&, const QString&) {
          return Se(Chamados(Ncorrida::kIdChamadoVazia) != 1, QStringLiteral("o chamado novo foi dado como recebido e não tem uma ocorrência"));
        },
        [](const TnAlvos&, const QString&) {
          return Se(Chamados(Ncorrida::kIdChamadoVazia) != 0, QStringLiteral("o chamado novo recusado gravou a ocorrência"));
        }}},
      {QStringLiteral("reativar"),
       {{true, "UPDATE", "KIVOCONFIGURACAO"},
        [](const TnAlvos& A, const QString&) { return Se(!Ativa(A.Conf), QStringLiteral("a reativação foi dada como feita e a configuração não está ativa")); },
        {}}},
      {QStringLiteral("limpar"), {{true, "DELETE", "KIVOATIVIDADEOCORRENCIAS"}, {}, {}}},
      {QStringLiteral("mover"), Movimento(Ncorrida::kNotaMovimento, Ncorrida::kNotaOutroMovimento)},
      {QStringLiteral("mover-outro"), Movimento(Ncorrida::kNotaOutroMovimento, Ncorrida::kNotaMovimento)},
      {QStringLiteral("mover-lote"),
       {{true, "INSERT", "KIVOOCORRENCIAHISTORICOS"},
        [](const TnAlvos& A, const QString& ADito) {
          // those another desktop moved since the dialog showed them are left and named
          int existentes = 0;
          for (qint64 id : A.Ocorrencias)
            existentes += Existe("KIVOATIVIDADEOCORRENCIAS", id) && !Nomeada(ADito, id) ? 1 : 0;
          return Se(Notas(Ncorrida::kNotaLote) != existentes,
                    QStringLiteral("o lote foi dado como feito com %1 notas para %2 ocorrências existentes")
                        .arg(Notas(Ncorrida::kNotaLote))
                        .arg(existentes));
        },
        [](const TnAlvos&, const QString&) { return Se(Notas(Ncorrida::kNotaLote) != 0, QStringLiteral("o lote recusado gravou notas")); }}},
      {QStringLiteral("baixar"), {{true, "INSERT", "KIVOOCORRENCIAHISTORICOS"}, {}, {}}},
      {QStringLiteral("baixar-notas"), {{true, "INSERT", "KIVOOCORRENCIAHISTORICOS"}, {}, {}}},
      {QStringLiteral("chamado-novo"),
       {{true, "INSERT", "KIVOATIVIDADEOCORRENCIAS"},
        [](const TnAlvos&, const QString&) {
          return Se(Chamados(Ncorrida::kIdChamadoNovo) != 1,
                    QStringLiteral("o chamado novo foi dado como recebido e não tem uma ocorrência"));
        },
        [](const TnAlvos&, const QString&) {
          return Se(Chamados(Ncorrida::kIdChamadoNovo) != 0,
                    QStringLiteral("o chamado novo recusado gravou a ocorrência"));
        }}},
      {QStringLiteral("chamado-comentario"),
       {{true, "INSERT", "KIVOOCORRENCIAHISTORICOS"},
        [](const TnAlvos& A, const QString&) {
          return Se(!Existe("KIVOATIVIDADEOCORRENCIAS", A.Chamado) || Notas(Ncorrida::kNotaComentario) != 1,
                    QStringLiteral("o comentário foi dado como recebido e a ocorrência do chamado ou o comentário não existe"));
        },
        [](const TnAlvos&, const QString&) {
          return Se(Notas(Ncorrida::kNotaComentario) != 0, QStringLiteral("o comentário recusado foi gravado"));
        }}},
      {QStringLiteral("chamado-status"),
       {{true, "UPDATE", "KIVOATIVIDADEOCORRENCIAS"},
        [](const TnAlvos& A, const QString&) {
          return Se(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where ID = %1 and STATUSATEND = %2")
                               .arg(A.Chamado)
                               .arg(QString::fromLatin1(Ncorrida::kStatusChamado))) != 1,
                    QStringLiteral("a situação do chamado foi dada como gravada e a ocorrência não a tem"));
        },
        {}}},
      {QStringLiteral("chamado-fechado"),
       {{true, "INSERT", "KIVOOCORRENCIAHISTORICOS"},
        [](const TnAlvos& A, const QString&) {
          return Se(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where ID = %1 and "
                                          "DATAFINALIZACAO is not null")
                               .arg(A.Chamado)) != 1,
                    QStringLiteral("o fechamento do chamado foi dado como feito e a ocorrência não está concluída"));
        },
        {}}},
      {QStringLiteral("esporadica"),
       {{true, "INSERT", "KIVOATIVIDADEOCORRENCIAS"},
        [](const TnAlvos&, const QString&) {
          return Se(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where INFORMACOES = %1")
                               .arg(Literal(QString::fromUtf8(Ncorrida::kInformacaoEsporadica)))) != 1,
                    QStringLiteral("a esporádica foi dada como criada e não existe"));
        },
        [](const TnAlvos&, const QString&) {
          return Se(Contar(QStringLiteral("select count(*) from KIVOATIVIDADEOCORRENCIAS where INFORMACOES = %1")
                               .arg(Literal(QString::fromUtf8(Ncorrida::kInformacaoEsporadica)))) != 0,
                    QStringLiteral("a esporádica recusada foi gravada"));
        }}},
      {QStringLiteral("excluir-atividade"), ExclusaoAtividade(&TnAlvos::AtividadeNova)},
      {QStringLiteral("excluir-atividade-lote"), ExclusaoAtividade(&TnAlvos::AtividadeLoteVazia)},
      {QStringLiteral("excluir-atividade-chamado"), ExclusaoAtividade(&TnAlvos::AtividadeChamadoVazia)},
      {QStringLiteral("excluir-fluxo"),
       {{true, "DELETE", "KIVOFLUXOS"},
        [](const TnAlvos& A, const QString&) { return Se(Existe("KIVOFLUXOS", A.FluxoNovo), QStringLiteral("a exclusão do fluxo foi dada como feita e ele existe")); },
        [](const TnAlvos& A, const QString&) { return Se(!Existe("KIVOFLUXOS", A.FluxoNovo), QStringLiteral("a exclusão recusada excluiu o fluxo")); }}},
      {QStringLiteral("excluir-configuracao"),
       {{true, "DELETE", "KIVOCONFIGURACAO"},
        [](const TnAlvos& A, const QString&) { return Se(Existe("KIVOCONFIGURACAO", A.ConfVazia), QStringLiteral("a exclusão da configuração foi dada como feita e ela existe")); },
        [](const TnAlvos& A, const QString&) { return Se(!Existe("KIVOCONFIGURACAO", A.ConfVazia), QStringLiteral("a exclusão recusada excluiu a configuração")); }}},
      {QStringLiteral("adicionar-atividade"),
       {{true, "INSERT", "KIVOFLUXOATIVIDADES"},
        [](const TnAlvos& A, const QString&) {
          return Se(Contar(QStringLiteral("select count(*) from KIVOFLUXOATIVIDADES fa join KIVOATIVIDADES a on a.ID = "
                                          "fa.ATIVIDADEID join KIVOFLUXOS f on f.ID = fa.FLUXOID where fa.FLUXOID = %1 "
                                          "and a.OWNERID = %2")
                               .arg(A.FluxoNovo)
                               .arg(A.ModeloLote)) != 1,
                    QStringLiteral("a atividade foi dada como adicionada e o fluxo não a tem"));
        },
        {}}},
      {QStringLiteral("adicionar-fluxo"),
       {{true, "INSERT", "KIVOPROCEDIMENTOFLUXOS"},
        [](const TnAlvos& A, const QString&) {
          return Se(Contar(QStringLiteral("select count(*) from KIVOCONFIGURACAO c join KIVOPROCEDIMENTOFLUXOS pf on "
                                          "pf.PROCEDIMENTOID = c.PROCEDIMENTOID join KIVOFLUXOS f on f.ID = pf.FLUXOID "
                                          "where c.ID = %1 and f.OWNERID = %2")
                               .arg(A.ConfVazia)
                               .arg(A.FluxoModelo)) != 1,
                    QStringLiteral("o fluxo foi dado como adicionado e a configuração não o tem"));
        },
        {}}},
      {QStringLiteral("editar-modelo"), Edicao("KIVOATIVIDADES", "INFORMACOESCOMPLEMENTARES", &TnAlvos::ModeloLote)},
      {QStringLiteral("editar-fluxo-modelo"), Edicao("KIVOFLUXOS", "INFORMACOES", &TnAlvos::FluxoModelo)},
      {QStringLiteral("editar-procedimento-modelo"), Edicao("KIVOPROCEDIMENTOS", "INFORMACOES", &TnAlvos::ProcedimentoModelo)},
      {QStringLiteral("alterar-lote"),
       {{true, "UPDATE", "KIVOATIVIDADES"},
        [](const TnAlvos& A, const QString&) {
          return Se(Contar(QStringLiteral("select count(*) from KIVOATIVIDADES where ID = %1 and INFORMACOESCOMPLEMENTARES = %2")
                               .arg(A.ModeloLote)
                               .arg(Literal(QString::fromUtf8(Ncorrida::kInformacaoLote)))) != 1,
                    QStringLiteral("a alteração em lote foi dada como aplicada e o modelo não a tem"));
        },
        [](const TnAlvos&, const QString&) {
          return Se(Contar(QStringLiteral("select count(*) from KIVOATIVIDADES where INFORMACOESCOMPLEMENTARES = %1")
                               .arg(Literal(QString::fromUtf8(Ncorrida::kInformacaoLote)))) != 0,
                    QStringLiteral("a alteração em lote recusada gravou"));
        }}},
      {QStringLiteral("ExcluirAtividadeModelo"), ExclusaoModelo("KIVOATIVIDADES", &TnAlvos::AtividadeModeloLivre)},
      {QStringLiteral("ExcluirFluxoModelo"), ExclusaoModelo("KIVOFLUXOS", &TnAlvos::FluxoModeloLivre)},
      {QStringLiteral("ExcluirProcedimentoModelo"), ExclusaoModelo("KIVOPROCEDIMENTOS", &TnAlvos::ProcedimentoModeloLivre)},
      {QStringLiteral("AdicionarAtividadesNaCopia"),
       CopiaModelo({true, "INSERT", "KIVOATIVIDADES"}, "KIVOATIVIDADES", &TnAlvos::AtividadeModeloLivre, &TnAlvos::ConfVazia)},
      {QStringLiteral("AdicionarFluxosNaCopia"),
       CopiaModelo({true, "INSERT", "KIVOFLUXOS"}, "KIVOFLUXOS", &TnAlvos::FluxoModeloLivre, &TnAlvos::ConfVazia)},
      {QStringLiteral("CriarConfiguracaoDoModeloLivre"),
       {{true, "INSERT", "KIVOPROCEDIMENTOS"},
        [](const TnAlvos& A, const QString&) {
          return Se(Contar(QStringLiteral("select count(*) from KIVOCONFIGURACAO c join KIVOPROCEDIMENTOS p on p.ID = "
                                          "c.PROCEDIMENTOID where c.CODIGOEMPRESA = %1 and c.CODIGOESTAB = %2 and "
                                          "p.OWNERID = %3")
                               .arg(A.EmpresaLivre)
                               .arg(A.EstabLivre)
                               .arg(A.ProcedimentoModeloLivre)) != 1,
                    QStringLiteral("a criação foi dada como feita e a configuração não existe"));
        },
        [](const TnAlvos& A, const QString&) {
          return Se(Contar(QStringLiteral("select count(*) from KIVOCONFIGURACAO where CODIGOEMPRESA = %1 and "
                                          "CODIGOESTAB = %2")
                               .arg(A.EmpresaLivre)
                               .arg(A.EstabLivre)) != 0,
                    QStringLiteral("a criação recusada gravou a configuração"));
        }}},
      // after the template's link, which the other batch writes too
      {QStringLiteral("AlterarFluxosEmLote"),
       CopiaModelo({true, "INSERT", "KIVOFLUXOATIVIDADES"}, "KIVOATIVIDADES", &TnAlvos::AtividadeModeloLivre, &TnAlvos::Conf)},
      {QStringLiteral("AlterarFluxosEmLoteOutraEmpresa"),
       CopiaModelo({true, "INSERT", "KIVOFLUXOATIVIDADES"}, "KIVOATIVIDADES", &TnAlvos::AtividadeModeloLivre,
                   &TnAlvos::ConfVazia)},
      {QStringLiteral("ChamadoNovoSemModelo"), ChamadoSemModelo(Ncorrida::kIdChamadoSemModelo)},
      {QStringLiteral("ChamadoNovoSemModeloOutraFilial"), ChamadoSemModelo(Ncorrida::kIdChamadoSemModeloVazia)},
      // before the first of the group's statements after its lock (one that deletes no row too): a group another
      // desk deleted already is refused before it
      {QStringLiteral("ExcluirGrupoPermissoes"),
       {{false, "DELETE", "KIVOGRUPOUSUUSUARIO", true, true},
        {},
        [](const TnAlvos&, const QString& ADito) {
          return Se(!ADito.contains(QStringLiteral("outro usuário")),
                    QStringLiteral("a exclusão do grupo foi recusada sem dizer que outro usuário o excluiu"));
        }}},
      // the copied group: deleted before its members' statement (locked by then), copied after its new group's
      // row (its source locked), given a member before the member's statement (the group locked)
      {QStringLiteral("ExcluirGrupoCopiado"),
       {{false, "DELETE", "KIVOGRUPOUSUUSUARIO", true, true},
        [](const TnAlvos& A, const QString&) {
          return Se(GrupoExiste(A.GrupoCopiado), QStringLiteral("a exclusão do grupo foi dada como feita e ele existe"));
        },
        [](const TnAlvos& A, const QString&) {
          return Se(!GrupoExiste(A.GrupoCopiado), QStringLiteral("a exclusão recusada excluiu o grupo"));
        }}},
      {QStringLiteral("DuplicarGrupoCopiado"),
       {{true, "INSERT", "KIVOGRUPOUSU"},
        [](const TnAlvos& A, const QString& ADito) {
          // whole: every member the copied group was made with (the first sample group's but the user its picker
          // puts in), and, while the copied group is there, every member it holds now (one another desk put in
          // before the copy was made too)
          const QStringList copia = MembrosGrupo(ADito.toLongLong());
          const QString incluido = QStringLiteral("usuário %1").arg(Ncorrida::kUsuarioIncluidoNoGrupo);
          QStringList faltam;
          for (const QString& m : MembrosGrupo(Numero("select min(CODKGRUPOUSU) from KIVOGRUPOUSU")))
            if (m != incluido && !copia.contains(m)) faltam << m;
          if (!faltam.isEmpty())
            return QStringLiteral("a duplicação foi dada como feita e o grupo %1 não tem %2")
                .arg(ADito, faltam.join(QStringLiteral(", ")));
          const QStringList agora = MembrosGrupo(A.GrupoCopiado);
          return Se(GrupoExiste(A.GrupoCopiado) && copia != agora,
                    QStringLiteral("a duplicação foi dada como feita e o grupo %1 (%2) não é o grupo %3 (%4)")
                        .arg(ADito, copia.join(QStringLiteral(", ")))
                        .arg(A.GrupoCopiado)
                        .arg(agora.join(QStringLiteral(", "))));
        },
        [](const TnAlvos& A, const QString&) {
          return Se(Contar(QStringLiteral("select count(*) from KIVOGRUPOUSU where CODKGRUPOUSU > %1").arg(A.GrupoCopiado)) != 0,
                    QStringLiteral("a duplicação recusada gravou um grupo"));
        }}},
      {QStringLiteral("IncluirUsuarioGrupoPermissoes"),
       {{false, "INSERT", "KIVOGRUPOUSUUSUARIO", true, true},
        [](const TnAlvos& A, const QString&) {
          return Se(!GrupoExiste(A.GrupoCopiado) || UsuarioIncluidoNoGrupo(A) != 1,
                    QStringLiteral("a inclusão do usuário foi dada como feita e o grupo %1 não o tem").arg(A.GrupoCopiado));
        },
        [](const TnAlvos& A, const QString&) {
          return Se(UsuarioIncluidoNoGrupo(A) != 0, QStringLiteral("a inclusão recusada gravou o usuário"));
        }}},
      {QStringLiteral("DuplicarGrupoPermissoes"),
       {{true, "INSERT", "KIVOGRUPOUSU"},
        [](const TnAlvos&, const QString& ADito) {
          return Se(Contar(QStringLiteral("select count(*) from KIVOGRUPOUSUUSUARIO where CODKGRUPOUSU = %1").arg(ADito.toInt())) == 0,
                    QStringLiteral("a duplicação foi dada como feita e o grupo %1 não tem usuários").arg(ADito));
        },
        {}}},
  };
  return r;
}

// ---- the table -----------------------------------------------------------------------------------------------------

// A race written by hand: two desks (Ncorrida::Mesas) at a moment chosen for them, each first in one order and
// second in the other. The registry's pairs are raced by these rows where they have some, and by a row drawn for
// them otherwise (LinhasDoPar).
struct Caso {
  const char* Nome = "";
  const char* Um = "";
  const char* Outro = "";
  bool Desativada = false;  // the configuration deactivated on the day before the race (a reactivation's)
  bool UmaOrdem = false;    // the other order needs the other state: a row of its own
  bool AmbosFeitos = false; // neither takes away what the other needs: both must be done, in both orders
};


const Caso kCasos[] = {
    // "Gerar Agenda" beside the writers of its configuration and of its occurrences
    {.Nome = "GeracaoDesativacao", .Um = "gerar", .Outro = "desativar"},
    {.Nome = "GeracaoNovaDesativacao", .Um = "gerar-nova", .Outro = "desativar"},
    {.Nome = "GeracaoReativacao", .Um = "gerar", .Outro = "reativar", .Desativada = true},
    {.Nome = "GeracaoGeracaoNova", .Um = "gerar", .Outro = "gerar-nova"},
    {.Nome = "GeracaoNovaMovimento", .Um = "gerar-nova", .Outro = "mover"},
    {.Nome = "GeracaoNovaLote", .Um = "gerar-nova", .Outro = "mover-lote"},
    {.Nome = "GeracaoNovaBaixa", .Um = "gerar-nova", .Outro = "baixar"},
    {.Nome = "GeracaoNovaLimpeza", .Um = "gerar-nova", .Outro = "limpar"},
    {.Nome = "GeracaoNovaAlteracaoLote", .Um = "gerar-nova", .Outro = "alterar-lote"},
    {.Nome = "GeracaoExclusaoAtividade", .Um = "gerar", .Outro = "excluir-atividade"},
    {.Nome = "GeracaoExclusaoFluxo", .Um = "gerar", .Outro = "excluir-fluxo"},
    {.Nome = "GeracaoExclusaoConfiguracao", .Um = "gerar-vazia", .Outro = "excluir-configuracao"},
    {.Nome = "GeracaoAdicaoAtividade", .Um = "gerar", .Outro = "adicionar-atividade"},
    {.Nome = "GeracaoAdicaoFluxo", .Um = "gerar-vazia", .Outro = "adicionar-fluxo"},
    // a deactivation beside the writers of the configuration's occurrences
    {.Nome = "DesativacaoDesativacao", .Um = "desativar", .Outro = "desativar"},
    {.Nome = "DesativacaoReativacao", .Um = "desativar", .Outro = "reativar", .UmaOrdem = true},
    {.Nome = "ReativacaoDesativacao", .Um = "reativar", .Outro = "desativar", .Desativada = true, .UmaOrdem = true},
    {.Nome = "DesativacaoMovimento", .Um = "desativar", .Outro = "mover"},
    {.Nome = "DesativacaoLote", .Um = "desativar", .Outro = "mover-lote"},
    {.Nome = "DesativacaoBaixa", .Um = "desativar", .Outro = "baixar"},
    {.Nome = "DesativacaoLimpeza", .Um = "desativar", .Outro = "limpar"},
    {.Nome = "DesativacaoEsporadica", .Um = "desativar", .Outro = "esporadica"},
    {.Nome = "DesativacaoAlteracaoLote", .Um = "desativar", .Outro = "alterar-lote"},
    // the help desk beside a deactivation and beside itself
    {.Nome = "DesativacaoChamadoNovo", .Um = "desativar", .Outro = "chamado-novo"},
    {.Nome = "DesativacaoComentario", .Um = "desativar", .Outro = "chamado-comentario"},
    {.Nome = "DesativacaoFechamento", .Um = "desativar", .Outro = "chamado-fechado"},
    {.Nome = "DesativacaoSituacao", .Um = "desativar", .Outro = "chamado-status"},
    {.Nome = "ChamadoNovoChamadoNovo", .Um = "chamado-novo", .Outro = "chamado-novo"},
    {.Nome = "ComentarioFechamento", .Um = "chamado-comentario", .Outro = "chamado-fechado"},
    {.Nome = "SituacaoFechamento", .Um = "chamado-status", .Outro = "chamado-fechado"},
    // the copies of the configuration window beside each other
    {.Nome = "ExclusaoFluxoAdicaoAtividade", .Um = "excluir-fluxo", .Outro = "adicionar-atividade"},
    {.Nome = "ExclusaoConfiguracaoAdicaoFluxo", .Um = "excluir-configuracao", .Outro = "adicionar-fluxo"},
    // movements, write-offs and the clearing beside each other
    {.Nome = "MovimentoLote", .Um = "mover", .Outro = "mover-lote"},
    {.Nome = "MovimentoBaixa", .Um = "mover-lote", .Outro = "baixar"},
    {.Nome = "LimpezaMovimento", .Um = "limpar", .Outro = "mover-lote"},
    {.Nome = "ReativacaoReativacao", .Um = "reativar", .Outro = "reativar", .Desativada = true},
    {.Nome = "ReativacaoCriacao", .Um = "reativar", .Outro = "criar-configuracao", .Desativada = true},
    // writers of a configuration without occurrences beside its deletion
    {.Nome = "DesativacaoExclusaoConfiguracao", .Um = "desativar-vazia", .Outro = "excluir-configuracao"},
    {.Nome = "ChamadoNovoExclusaoConfiguracao", .Um = "chamado-vazia", .Outro = "excluir-configuracao"},
    {.Nome = "EsporadicaExclusaoAtividade", .Um = "esporadica", .Outro = "excluir-esporadica"},
    {.Nome = "ChamadoNovoExclusaoAtividade", .Um = "chamado-vazia", .Outro = "excluir-atividade-chamado"},
    {.Nome = "AlteracaoLoteExclusaoAtividade", .Um = "alterar-lote", .Outro = "excluir-atividade-lote"},
    // the write-off's notes beside a generation anew of the occurrences they note
    {.Nome = "GeracaoNovaNotasBaixa", .Um = "gerar-nova", .Outro = "baixar-notas"},
    // a template deleted on its catalogue screen while another desk copies it; the help desk's and the flow batch's
    // template writes beside themselves; a permission group deleted where another desk's copy takes its code again
    {.Nome = "ExclusaoAtividadeModeloAdicaoAtividades", .Um = "ExcluirAtividadeModelo", .Outro = "AdicionarAtividadesNaCopia"},
    {.Nome = "ExclusaoFluxoModeloAdicaoFluxos", .Um = "ExcluirFluxoModelo", .Outro = "AdicionarFluxosNaCopia"},
    {.Nome = "ExclusaoProcedimentoModeloCriacao", .Um = "ExcluirProcedimentoModelo", .Outro = "CriarConfiguracaoDoModeloLivre"},
    {.Nome = "ExclusaoAtividadeModeloFluxosEmLote", .Um = "ExcluirAtividadeModelo", .Outro = "AlterarFluxosEmLote"},
    {.Nome = "ChamadoSemModeloChamadoSemModelo",
     .Um = "ChamadoNovoSemModelo",
     .Outro = "ChamadoNovoSemModeloOutraFilial",
     .AmbosFeitos = true},
    {.Nome = "FluxosEmLoteFluxosEmLote",
     .Um = "AlterarFluxosEmLote",
     .Outro = "AlterarFluxosEmLoteOutraEmpresa",
     .AmbosFeitos = true},
    {.Nome = "ExclusaoGrupoDuplicacaoGrupo", .Um = "ExcluirGrupoPermissoes", .Outro = "DuplicarGrupoPermissoes"},
    // the copied group deleted, copied and given a member ("Inserir Usuário") on two desks at once
    {.Nome = "ExclusaoGrupoInclusaoUsuario", .Um = "ExcluirGrupoCopiado", .Outro = "IncluirUsuarioGrupoPermissoes"},
    {.Nome = "DuplicacaoGrupoInclusaoUsuario", .Um = "DuplicarGrupoCopiado", .Outro = "IncluirUsuarioGrupoPermissoes"},
    {.Nome = "ExclusaoGrupoDuplicacaoDoGrupo", .Um = "ExcluirGrupoCopiado", .Outro = "DuplicarGrupoCopiado"},
    // two dialogs moving the same occurrence, each opened before the other saved
    {.Nome = "MovimentoMovimento", .Um = "mover", .Outro = "mover-outro"},
};

// ---- the table, drawn from the registry of writers -------------------------------------------------------------------

// One row: two desks that meet, the first stopped at the statement where the other would meet it.
struct TnLinhaCorrida {
  std::string Nome;
  QString Um, Outro;         // desks (Ncorrida::Mesas)
  bool Desativada = false;   // as Caso's
  bool UmaOrdem = false;
  bool DaMao = false;        // a hand-written row (kCasos): stopped where its desk's check says
  bool AmbosFeitos = false;  // as Caso's
};

// The row's name where a failure prints it.
void PrintTo(const TnLinhaCorrida& ALinha, std::ostream* AOut) { *AOut << ALinha.Nome; }

// Two writers of the registry that meet (a table both write, a lock both take), with the rows that race them.
struct TnParTabela {
  const TnEscritor* Um = nullptr;
  const TnEscritor* Outro = nullptr;
  Nescritores::TnEncontro Encontro;
  std::vector<TnLinhaCorrida> Linhas;
  QString Falta;  // why no row races it: a fault of the table
};

const TnEscritor* EscritorDaMesa(const QString& AMesa) {
  const Ncorrida::TnMesa* m = Ncorrida::Mesa(AMesa);
  return m ? Nescritores::PorNome(m->Escritor) : nullptr;
}

// "gerar-agenda" -> "GerarAgenda"
std::string Camelo(const QString& AChave) {
  QString r;
  for (const QString& p : AChave.split(u'-', Qt::SkipEmptyParts)) r += p.left(1).toUpper() + p.mid(1);
  return r.toStdString();
}

bool ForaDaTabela(const TnEscritor* AUm, const TnEscritor* AOutro) {
  for (const NkivEscritores::TnParForaDaTabela& p : NkivEscritores::ParesForaDaTabela())
    if ((p.Um == AUm && (!p.Outro || p.Outro == AOutro)) || (p.Um == AOutro && (!p.Outro || p.Outro == AUm)))
      return true;
  return false;
}

// The rows of a pair: the hand-written ones of its writers; or one drawn for it, from the first desks of the two
// writers that work on the same rows (a writer beside itself: its first desk twice, one order).
std::vector<TnLinhaCorrida> LinhasDoPar(const TnEscritor* AUm, const TnEscritor* AOutro, QString& AFalta) {
  std::vector<TnLinhaCorrida> r;
  for (const Caso& c : kCasos) {
    const TnEscritor* um = EscritorDaMesa(QString::fromLatin1(c.Um));
    const TnEscritor* outro = EscritorDaMesa(QString::fromLatin1(c.Outro));
    if ((um == AUm && outro == AOutro) || (um == AOutro && outro == AUm))
      r.push_back({c.Nome, QString::fromLatin1(c.Um), QString::fromLatin1(c.Outro), c.Desativada, c.UmaOrdem, true,
                   c.AmbosFeitos});
  }
  if (!r.empty()) return r;
  for (const Ncorrida::TnMesa& m : Ncorrida::Mesas()) {
    if (m.Escritor != AUm->Nome()) continue;
    for (const Ncorrida::TnMesa& o : Ncorrida::Mesas()) {
      if (o.Escritor != AOutro->Nome() || (AUm == AOutro && o.Nome != m.Nome)) continue;
      for (const QString& alvo : m.Alvos)
        if (o.Alvos.contains(alvo))
          return {{Camelo(AUm->Nome()) + (AUm == AOutro ? std::string("Duas") : Camelo(AOutro->Nome())), m.Nome,
                   o.Nome, false, AUm == AOutro, false}};
    }
  }
  AFalta = QStringLiteral("nenhuma mesa de %1 trabalha nas linhas de uma mesa de %2").arg(AUm->Nome(), AOutro->Nome());
  return r;
}

// Every two writers of the registry that meet, a writer beside itself included, but those no other desk can meet
// and the pairs the registry leaves out with their reason.
const std::vector<TnParTabela>& ParesDaTabela() {
  static const std::vector<TnParTabela> r = [] {
    std::vector<TnParTabela> pares;
    QList<const TnEscritor*> escritores;
    for (const TnEscritor* e : Nescritores::Todos())
      if (e->Declaracao().SemOutraMesa.isEmpty()) escritores << e;
    for (qsizetype i = 0; i < escritores.size(); ++i)
      for (qsizetype j = i; j < escritores.size(); ++j) {
        TnParTabela p{escritores[i], escritores[j], Nescritores::Encontro(*escritores[i], *escritores[j]), {}, {}};
        if (p.Encontro.Vazio() || ForaDaTabela(p.Um, p.Outro)) continue;
        p.Linhas = LinhasDoPar(p.Um, p.Outro, p.Falta);
        pares.push_back(std::move(p));
      }
    return pares;
  }();
  return r;
}

// Where a desk stops beside the other: a hand-written row where its check says; a drawn one after its first write
// to a table the two writers meet on (a lock they both take: its table), or, when it writes none of those, after
// its first write of all (it holds the lock by then).
TnPausa PausaDaLinha(const TnLinhaCorrida& ALinha, const QString& APrimeiro, const QString& ASegundo,
                     const TnPausa& APausaDaMesa) {
  const TnEscritor* um = EscritorDaMesa(APrimeiro);
  const TnEscritor* outro = EscritorDaMesa(ASegundo);
  if (ALinha.DaMao || !um || !outro) return APausaDaMesa;
  const Nescritores::TnEncontro encontro = Nescritores::Encontro(*um, *outro);
  QStringList comuns = encontro.Tabelas;
  for (const TnTravaEscritor& t : encontro.Travas)
    if (t.Nivel != TnNivelTrava::Nenhum && !comuns.contains(t.Tabela)) comuns << t.Tabela;
  if (comuns.contains(QString::fromLatin1(APausaDaMesa.Tabela).toUpper())) {
    TnPausa r = APausaDaMesa;
    r.PodeTerminarAntes = true;  // as below
    return r;
  }
  QStringList escritas;
  for (const QString& t : comuns)
    if (um->Escreve(t)) escritas << t;
  TnPausa r;
  r.QualquerEscritaEm = escritas.isEmpty() ? um->Declaracao().Tabelas : escritas;
  // refused before its first write (the other's row gone, its own check): it went first, whole
  r.PodeTerminarAntes = true;
  return r;
}

using TnLinha = std::tuple<TnBackendTeste, TnLinhaCorrida, bool>;  // the database, the row, the other desk first

// The sample office a new database starts with (generated to the end of its year), with what the writers need:
// an activity copy and a flow copy just added to the configuration, a configuration never generated, a template flow
// and a template activity not copied yet, the help desk's integration on and the write-offs without a window.
class TabelaCorridas : public ::testing::TestWithParam<TnLinha> {
protected:
  void SetUp() override {
    FDir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(FDir->isValid());
    for (const auto definir : {&Nutil::DefinirPastaPrograma, &Nutil::DefinirPastaDados, &Nutil::DefinirPastaConfiguracao})
      definir(FDir->path());
    FCfg = CriarBancoTeste(std::get<0>(GetParam()).Tipo, FDir->path());
    Ndmconexao_u::Abrir(FCfg);
    Nschema::Atualizar(nDMConexao());
    Nutil::FixarRelogio(Ncorrida::kAgora);
    TnPlomUtils::DefinirVerificador({});
    ASSERT_TRUE(Nsuite::CriarEscritorioExemplo(nDMConexao()));
    ASSERT_TRUE(NkivExemplo::CriarDadosExemplo(nDMConexao()));
    Exec(QStringLiteral("update KIVOESCRITORIOSETTING set CONFERIRATIVSBAIXASAUTOMATICAS = '0', INTEGRARVEXTA = '1'"));
    PrepararAlvos();
    ASSERT_EQ(ViolacoesEscritorio(), QStringList()) << "o escritório de exemplo já começa inconsistente";
  }
  void TearDown() override {
    TnPlomUtils::DefinirVerificador({});
    Nutil::DestruirUtilitarios();
    Ndmconexao_u::Fechar();
    DescartarBancoTeste(FCfg);
    Nutil::FixarRelogio(QDateTime());
    FDir.reset();
  }

  const TnLinhaCorrida& Par() const { return std::get<1>(GetParam()); }
  bool Invertida() const { return std::get<2>(GetParam()); }

  void PrepararAlvos() {
    TnAlvos& a = FAlvos;
    a.Desativacao = QDate(2026, 3, 11);
    a.Conf = Numero("select ID from KIVOCONFIGURACAO where CODIGOEMPRESA = 1 and CODIGOESTAB = 1 and DATADESATIVACAO is null");
    a.Procedimento = Numero(QStringLiteral("select PROCEDIMENTOID from KIVOCONFIGURACAO where ID = %1").arg(a.Conf));
    a.Fluxo = Numero(QStringLiteral("select f.ID from KIVOPROCEDIMENTOFLUXOS pf join KIVOFLUXOS f on f.ID = pf.FLUXOID "
                                    "where pf.PROCEDIMENTOID = %1 and f.NOME = %2")
                         .arg(a.Procedimento)
                         .arg(Literal(QString::fromUtf8(NkivExemplo::NomeFluxoImpostos))));
    const qint64 fluxoPessoal = Numero(QStringLiteral("select ID from KIVOFLUXOS where OWNERID is null and NOME = %1")
                                           .arg(Literal(QString::fromUtf8(NkivExemplo::NomeFluxoPessoal))));
    // two periodic templates of the payroll's flow, which the taxes' flow does not hold
    const QList<qint64> modelos = Coluna(QStringLiteral(
        "select a.ID from KIVOFLUXOATIVIDADES fa join KIVOATIVIDADES a on a.ID = fa.ATIVIDADEID where fa.FLUXOID = %1 "
        "and a.ESPORADICO = '0' and exists (select 1 from KIVOATIVIDADEPERIOD p where p.ATIVIDADEID = a.ID) order by a.ID")
                                             .arg(fluxoPessoal));
    ASSERT_GE(modelos.size(), 2);
    a.AtividadeNova = UtilDuplicacao().DuplicarAtividadeNoFluxo(a.Fluxo, modelos[0], true);
    a.AtividadeModelo = modelos[1];
    a.FluxoNovo = UtilDuplicacao().DuplicarFluxoNoProcedimento(a.Procedimento, fluxoPessoal, true);
    a.ModeloLote = Numero(QStringLiteral("select a.OWNERID from KIVOFLUXOATIVIDADES fa join KIVOATIVIDADES a on a.ID = "
                                         "fa.ATIVIDADEID where fa.FLUXOID = %1 and a.ESPORADICO = '0' order by "
                                         "fa.CLASSIFICACAO, a.ID")
                              .arg(a.Fluxo));
    // the payroll's sporadic admission copied into the taxes' flow: a sporadic copy without occurrences
    const qint64 admissao = Numero(QStringLiteral("select ID from KIVOATIVIDADES where OWNERID is null and NOME = %1")
                                       .arg(Literal(QString::fromUtf8(NkivExemplo::NomeAtividadeAdmissao))));
    ASSERT_NE(admissao, 0);
    a.Esporadica = UtilDuplicacao().DuplicarAtividadeNoFluxo(a.Fluxo, admissao, true);
    a.EsporadicaFluxo = a.Fluxo;
    a.ProcedimentoModelo = Numero("select min(ID) from KIVOPROCEDIMENTOS where OWNERID is null");
    // the batch's template answered by the sample's team, which João is taken out of: "Inserir Usuários" puts him
    // back, as responsible of the template and of its copies
    a.GrupoModeloLote = Numero(QStringLiteral("select ID from KIVOGRUPOS where NOME = %1")
                                   .arg(Literal(QString::fromUtf8(NkivExemplo::NomeGrupoEquipeExemplo))));
    ASSERT_NE(a.GrupoModeloLote, 0);
    a.UsuarioForaDoGrupo = 2;
    Nfixtures::Exec(QStringLiteral("update KIVOATIVIDADEGRUPO set GRUPOID = %1 where CODATIVIDADE = %2")
                        .arg(a.GrupoModeloLote)
                        .arg(a.ModeloLote));
    Nfixtures::Exec(QStringLiteral("delete from KIVOGRUPOFUNCIONARIOS where GRUPOID = %1 and USUARIOID = %2")
                        .arg(a.GrupoModeloLote)
                        .arg(a.UsuarioForaDoGrupo));
    a.IdChamado = QString::fromLatin1(NkivExemplo::IdChamadoExemplo);
    a.Chamado = Numero(QStringLiteral("select ID from KIVOATIVIDADEOCORRENCIAS where IDCHAMADO = %1").arg(Literal(a.IdChamado)));
    a.Ocorrencias = Coluna(QStringLiteral("select o.ID from KIVOATIVIDADEOCORRENCIAS o join KIVOFLUXOATIVIDADES fa on "
                                          "fa.ATIVIDADEID = o.ATIVIDADEID where fa.FLUXOID = %1 and o.EDITADA = 0 and "
                                          "o.DATAFINALIZACAO is null and o.IDCHAMADO is null and o.DATAVENCIMENTOLEGAL > %2 "
                                          "order by o.ID")
                                .arg(a.Fluxo)
                                .arg(Literal(a.Desativacao.addDays(1))))
                         .mid(0, 3);
    ASSERT_EQ(a.Ocorrencias.size(), 3);
    // a template flow of one activity, not in any procedure yet
    const qint64 departamento = Numero("select min(ID) from KIVODEPARTAMENTOS");
    a.FluxoModelo = Numero("select max(ID) from KIVOFLUXOS") + 1000;
    Exec(QStringLiteral("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, RESPONSAVEIS) values (%1, 'Societário', %2, '1')")
             .arg(a.FluxoModelo)
             .arg(departamento));
    Exec(QStringLiteral("insert into KIVOFLUXORESP (FLUXOID, CODIGOUSUARIO) values (%1, 1)").arg(a.FluxoModelo));
    Exec(QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (%1, %2, 1)")
             .arg(a.FluxoModelo)
             .arg(modelos[1]));
    // the closed establishment configured again, from the day after its configuration's end: never generated
    const int empresa = Nsuite::EmpresaEncerradaExemplo, estab = Nsuite::EstabEncerradoExemplo;
    Ncorrida::ConfigurarDoModelo(empresa, estab, QDate(2026, 1, 2));
    a.ConfVazia = Numero(QStringLiteral("select ID from KIVOCONFIGURACAO where CODIGOEMPRESA = %1 and CODIGOESTAB = %2 "
                                        "and DATADESATIVACAO is null").arg(empresa).arg(estab));
    ASSERT_NE(a.ConfVazia, 0);
    // its copies of the batch's template and of the template a new ticket of its establishment takes
    const QString copiaDaVazia = QStringLiteral(
        "select a.ID from KIVOCONFIGURACAO c join KIVOPROCEDIMENTOFLUXOS pf on pf.PROCEDIMENTOID = c.PROCEDIMENTOID join "
        "KIVOFLUXOATIVIDADES fa on fa.FLUXOID = pf.FLUXOID join KIVOATIVIDADES a on a.ID = fa.ATIVIDADEID join "
        "KIVOATIVIDADES m on m.ID = a.OWNERID where c.ID = %1 and %2 order by a.ID");
    a.AtividadeLoteVazia = Numero(copiaDaVazia.arg(a.ConfVazia).arg(QStringLiteral("m.ID = %1").arg(a.ModeloLote)));
    a.AtividadeChamadoVazia = Numero(copiaDaVazia.arg(a.ConfVazia).arg(
        QStringLiteral("m.IDTIPODOCUMENTOVEXTA = %1").arg(Literal(QString::fromLatin1(NkivExemplo::IdTipoFerias)))));
    ASSERT_NE(a.AtividadeLoteVazia, 0);
    ASSERT_NE(a.AtividadeChamadoVazia, 0);
    PrepararModelosLivres(modelos[1]);
    if (Par().Desativada) ConfiguracaoEmpresaDAO().DesativarConfiguracao(a.Conf, a.Desativacao);
    Nutil::DestruirUtilitarios();
  }

  // Templates nothing uses yet (an activity, a flow holding AAtividade, a procedure holding the flow FluxoModelo),
  // ConfVazia's copy of Fluxo's template, an establishment never configured and a copied permission group.
  void PrepararModelosLivres(qint64 AAtividade) {
    TnAlvos& a = FAlvos;
    a.AtividadeModeloLivre = Nutilsequence::PegarProximaSequence(QStringLiteral("GLATIVIDADES"));
    for (const QString& sql : {TnKivDupAtividade::GetSqlDuplicacaoAtividade(AAtividade, a.AtividadeModeloLivre),
                               TnKivDupAtividade::GetSqlDuplicacaoPeriodicidade(AAtividade, a.AtividadeModeloLivre)})
      Exec(sql);
    Exec(QStringLiteral("update KIVOATIVIDADES set OWNERID = null, NOME = 'Corrida: atividade livre' where ID = %1")
             .arg(a.AtividadeModeloLivre));
    a.FluxoModeloLivre = Nutilsequence::PegarProximaSequence(QStringLiteral("GLFLUXOS"));
    Exec(QStringLiteral("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID, RESPONSAVEIS) select %1, 'Corrida: fluxo "
                        "livre', DEPARTAMENTOID, RESPONSAVEIS from KIVOFLUXOS where ID = %2")
             .arg(a.FluxoModeloLivre)
             .arg(a.FluxoModelo));
    Exec(QStringLiteral("insert into KIVOFLUXOATIVIDADES (FLUXOID, ATIVIDADEID, CLASSIFICACAO) values (%1, %2, 1)")
             .arg(a.FluxoModeloLivre)
             .arg(AAtividade));
    a.ProcedimentoModeloLivre = Nutilsequence::PegarProximaSequence(QStringLiteral("GLPROCEDIMENTOS"));
    Exec(QStringLiteral("insert into KIVOPROCEDIMENTOS (ID, NOME) values (%1, 'Corrida: procedimento livre')")
             .arg(a.ProcedimentoModeloLivre));
    Exec(QStringLiteral("insert into KIVOPROCEDIMENTOFLUXOS (PROCEDIMENTOID, FLUXOID, CLASSIFICACAO) values (%1, %2, 1)")
             .arg(a.ProcedimentoModeloLivre)
             .arg(a.FluxoModelo));
    a.FluxoDaVazia = Numero(QStringLiteral("select f.ID from KIVOCONFIGURACAO c join KIVOPROCEDIMENTOFLUXOS pf on "
                                           "pf.PROCEDIMENTOID = c.PROCEDIMENTOID join KIVOFLUXOS f on f.ID = pf.FLUXOID "
                                           "join KIVOFLUXOS m on m.ID = %2 where c.ID = %1 and f.OWNERID = m.OWNERID")
                                .arg(a.ConfVazia)
                                .arg(a.Fluxo));
    ASSERT_NE(a.FluxoDaVazia, 0);
    a.EmpresaLivre = 1;
    a.EstabLivre = Numero("select max(CODIGOESTAB) from ESTAB where CODIGOEMPRESA = 1") + 1;
    Exec(QStringLiteral("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) values (1, %1, 'Corrida: filial nova')")
             .arg(a.EstabLivre));
    // a copy of the first sample group, as "Duplicar Permissões Fluxos e Empresas" writes it, without the user its
    // "Inserir Usuário" puts in (João, whom the first group holds)
    const qint64 grupo = Numero("select min(CODKGRUPOUSU) from KIVOGRUPOUSU");
    a.GrupoCopiado = Numero("select max(CODKGRUPOUSU) from KIVOGRUPOUSU") + 1;
    for (const char* copia : {"KIVOGRUPOUSU (CODKGRUPOUSU, NOME, DESCRICAO) select %1, NOME, DESCRICAO from KIVOGRUPOUSU "
                              "where CODKGRUPOUSU = %2",
                              "KIVOGRUPOUSUUSUARIO (CODKGRUPOUSU, CODIGOUSUARIO) select %1, CODIGOUSUARIO from "
                              "KIVOGRUPOUSUUSUARIO where CODKGRUPOUSU = %2",
                              "KIVOGRUPOUSUFLUXO (CODIGOGRUPOUSUARIO, FLUXOID) select %1, FLUXOID from KIVOGRUPOUSUFLUXO "
                              "where CODIGOGRUPOUSUARIO = %2",
                              "KIVOGRUPOUSUESTAB (CODIGOGRUPOUSUARIO, CODIGOEMPRESA, CODIGOESTAB) select %1, CODIGOEMPRESA, "
                              "CODIGOESTAB from KIVOGRUPOUSUESTAB where CODIGOGRUPOUSUARIO = %2"})
      Exec(QStringLiteral("insert into ") + QString::fromLatin1(copia).arg(a.GrupoCopiado).arg(grupo));
    Exec(QStringLiteral("delete from KIVOGRUPOUSUUSUARIO where CODKGRUPOUSU = %1 and CODIGOUSUARIO = %2")
             .arg(a.GrupoCopiado)
             .arg(Ncorrida::kUsuarioIncluidoNoGrupo));
  }

  std::unique_ptr<QTemporaryDir> FDir;
  TnConfiguracaoBanco FCfg;
  TnAlvos FAlvos;
};

// The rows of every pair, each in both orders (one for a desk beside itself), on each database; a hand-written row
// whose writers the registry does not make meet runs too (the listing below fails for it).
std::vector<TnLinha> LinhasDaTabela() {
  std::vector<TnLinhaCorrida> linhas;
  for (const TnParTabela& p : ParesDaTabela()) linhas.insert(linhas.end(), p.Linhas.begin(), p.Linhas.end());
  for (const Caso& c : kCasos)
    if (std::none_of(linhas.begin(), linhas.end(), [&](const TnLinhaCorrida& l) { return l.Nome == c.Nome; }))
      linhas.push_back({c.Nome, QString::fromLatin1(c.Um), QString::fromLatin1(c.Outro), c.Desativada, c.UmaOrdem, true,
                   c.AmbosFeitos});
  std::vector<TnLinha> r;
  for (const TnBackendTeste& b : BackendsTeste())
    for (const TnLinhaCorrida& l : linhas) {
      // A drawn row runs on PostgreSQL, where the rows are locked one by one: on SQLite a writing transaction holds
      // the whole database from its begin, two writers never interleave, and the hand-written rows check that the
      // second reads what the first wrote. Kept so for the table's time (some 250 pairs).
      if (!l.DaMao && b.Tipo == TnTipoBanco::SQLite) continue;
      for (bool invertida : {false, true})
        if (!invertida || (l.Um != l.Outro && !l.UmaOrdem)) r.emplace_back(b, l, invertida);
    }
  return r;
}

std::string NomeLinha(const ::testing::TestParamInfo<TnLinha>& AInfo) {
  const TnLinhaCorrida& l = std::get<1>(AInfo.param);
  return l.Nome + (std::get<2>(AInfo.param) ? "_Invertida_" : "_") + std::get<0>(AInfo.param).Nome;
}

// The registry of writers and the table drawn from it, printed; every writer run by a desk, every two that meet
// raced by a row (or left out in the registry with its reason), every hand-written row a pair of the registry.
TEST(TabelaCorridasRegistro, CadaEscritorESeusPares) {
  QStringList falhas;
  int linhas = 0;
  std::printf("Escritores do registro:\n");
  for (const TnEscritor* e : Nescritores::Todos()) {
    std::printf("  %s: %s%s\n", qPrintable(e->Nome()), qPrintable(Nescritores::TextoDaEntrada(*e)),
                e->Declaracao().SemOutraMesa.isEmpty() ? ""
                                                       : qPrintable(QStringLiteral(" (fora da tabela: ") +
                                                                    e->Declaracao().SemOutraMesa + u')'));
    const bool temMesa = std::any_of(Ncorrida::Mesas().begin(), Ncorrida::Mesas().end(),
                                     [&](const Ncorrida::TnMesa& m) { return m.Escritor == e->Nome(); });
    const bool temPar = std::any_of(ParesDaTabela().begin(), ParesDaTabela().end(),
                                    [&](const TnParTabela& p) { return p.Um == e || p.Outro == e; });
    if (!temMesa && temPar) falhas << QStringLiteral("o escritor %1 não tem mesa que o rode").arg(e->Nome());
  }
  std::printf("Tabelas em que os escritores não se encontram:\n");
  for (const auto& [tabela, motivo] : Nescritores::TabelasSemEncontro())
    std::printf("  %s: %s\n", qPrintable(tabela), qPrintable(motivo));
  for (const Ncorrida::TnMesa& m : Ncorrida::Mesas())
    if (!Nescritores::PorNome(m.Escritor))
      falhas << QStringLiteral("a mesa %1 roda %2, que não está no registro").arg(m.Nome, m.Escritor);
  std::printf("Pares corridos:\n");
  for (const TnParTabela& p : ParesDaTabela()) {
    QStringList nomes, onde = p.Encontro.Tabelas;
    for (const TnLinhaCorrida& l : p.Linhas) {
      nomes << QString::fromStdString(l.Nome);
      linhas += (l.Um != l.Outro && !l.UmaOrdem) ? 2 : 1;
    }
    for (const TnTravaEscritor& t : p.Encontro.Travas) onde << QStringLiteral("trava %1").arg(t.Tabela);
    std::printf("  %s x %s (%s): %s\n", qPrintable(p.Um->Nome()), qPrintable(p.Outro->Nome()),
                qPrintable(onde.join(QStringLiteral(", "))), qPrintable(nomes.join(QStringLiteral(", "))));
    if (!p.Falta.isEmpty()) falhas << p.Falta;
  }
  std::printf("Pares fora da tabela:\n");
  for (const NkivEscritores::TnParForaDaTabela& p : NkivEscritores::ParesForaDaTabela()) {
    std::printf("  %s x %s: %s\n", qPrintable(p.Um->Nome()), p.Outro ? qPrintable(p.Outro->Nome()) : "todos",
                qPrintable(p.Motivo));
    if (p.Outro && Nescritores::Encontro(*p.Um, *p.Outro).Vazio())
      falhas << QStringLiteral("%1 e %2 ficam fora da tabela, mas não se encontram").arg(p.Um->Nome(), p.Outro->Nome());
  }
  for (const Caso& c : kCasos) {
    const TnEscritor* um = EscritorDaMesa(QString::fromLatin1(c.Um));
    const TnEscritor* outro = EscritorDaMesa(QString::fromLatin1(c.Outro));
    if (!um || !outro)
      falhas << QStringLiteral("a linha %1 roda uma mesa sem escritor do registro").arg(QString::fromLatin1(c.Nome));
    else if (Nescritores::Encontro(*um, *outro).Vazio())
      falhas << QStringLiteral("a linha %1 corre %2 e %3, que o registro não faz se encontrarem")
                    .arg(QString::fromLatin1(c.Nome), um->Nome(), outro->Nome());
  }
  std::printf("%zu pares, %d linhas no PostgreSQL (as escritas à mão também no SQLite)\n", ParesDaTabela().size(),
              linhas);
  EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}

TEST_P(TabelaCorridas, AsDuasOrdensMantemOEscritorio) {
  const TnLinhaCorrida& c = Par();
  const QString primeiro = Invertida() ? c.Outro : c.Um;
  const QString segundo = Invertida() ? c.Um : c.Outro;
  SCOPED_TRACE(QStringLiteral("%1 parado, %2 em outra mesa").arg(primeiro, segundo).toStdString());
  const TnConferencia conferePrimeiro = Conferencias().value(primeiro);
  const TnConferencia confereSegundo = Conferencias().value(segundo);

  Ncorrida::TnCorrida corrida(FCfg, FDir->path(), FAlvos);
  const Ncorrida::TnCorrida::TnResultado r =
      corrida.Correr(primeiro, PausaDaLinha(c, primeiro, segundo, conferePrimeiro.Pausa), segundo);
  ASSERT_TRUE(r.Completa) << r.Saidas.toStdString();
  if (qEnvironmentVariableIsSet("KIV_CORRIDA_MOSTRAR"))
    std::printf("%s(o segundo %s)\n", qPrintable(r.Saidas), r.SegundoEsperou ? "esperou" : "terminou antes");

  // what the database holds, whatever the order
  const QStringList violacoes = ViolacoesEscritorio();
  EXPECT_TRUE(violacoes.isEmpty()) << violacoes.join(u'\n').toStdString() << "\n" << r.Saidas.toStdString();
  // each desk's word: a refusal in Portuguese that wrote nothing; the success of the last to write is in the database
  const struct {
    const QString& Nome;
    const Ncorrida::TnDesfecho& Desfecho;
    const TnConferencia& Conferencia;
    bool Ultimo;
  } mesas[] = {{primeiro, r.Primeiro, conferePrimeiro, !r.SegundoEsperou},
               {segundo, r.Segundo, confereSegundo, r.SegundoEsperou}};
  // one desk beside itself: the two runs write the same, so the checks of one run against the other's work (what
  // it said done is there, what it refused is not) cannot tell them apart; the database's invariants and the
  // refusals' words hold
  const bool mesmaMesa = c.Um == c.Outro && !c.DaMao;
  for (const auto& m : mesas) {
    SCOPED_TRACE(QString(m.Nome + QStringLiteral(": ") + (m.Desfecho.Ok ? QStringLiteral("ok ") : QStringLiteral("recusa ")) +
                         m.Desfecho.Texto)
                     .toStdString());
    EXPECT_TRUE(m.Desfecho.Ok || !c.AmbosFeitos) << "nada do outro o impedia";
    if (m.Desfecho.Ok) {
      if ((m.Ultimo || c.AmbosFeitos) && m.Conferencia.Feito && !mesmaMesa) {
        EXPECT_EQ(m.Conferencia.Feito(FAlvos, m.Desfecho.Texto), QString());
      }
    } else {
      EXPECT_FALSE(m.Desfecho.Texto.isEmpty() || DizOBanco(m.Desfecho.Texto));
      if (m.Conferencia.Nada && !mesmaMesa) {
        EXPECT_EQ(m.Conferencia.Nada(FAlvos, m.Desfecho.Texto), QString());
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Banco, TabelaCorridas, ::testing::ValuesIn(LinhasDaTabela()), NomeLinha);

}  // namespace
