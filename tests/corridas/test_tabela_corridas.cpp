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
#include "nCorrida.h"
#include "nFixturesModulo.h"
#include "nInvariantesEscritorio.h"
#include "nTesteBanco.h"
#include "occurrences/nKivChamadoExemplo_U.h"
#include "occurrences/nKivOcorrenciasExemplo_U.h"
#include "suite/nEscritorioExemplo_U.h"

#include <QRegularExpression>
#include <QTemporaryDir>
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
          [=](const TnAlvos& A, const QString&) {
            return Se(!Existe("KIVOATIVIDADES", A.*AAtividade), QStringLiteral("a exclusão recusada excluiu a atividade"));
          }};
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
          [=](const TnAlvos& A, const QString&) {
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

// A pair of writers that share rows; each runs first in one order and second in the other.
struct Caso {
  const char* Nome = "";
  const char* Um = "";
  const char* Outro = "";
  bool Desativada = false;  // the configuration deactivated on the day before the race (a reactivation's)
  bool UmaOrdem = false;    // the other order needs the other state: a row of its own
  bool AmbosFeitos = false; // neither takes away what the other needs: both must be done, in both orders
};

// The pair's name where a failure prints its row.
void PrintTo(const Caso& ACaso, std::ostream* AOut) { *AOut << ACaso.Nome; }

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
    // two dialogs moving the same occurrence, each opened before the other saved
    {.Nome = "MovimentoMovimento", .Um = "mover", .Outro = "mover-outro"},
};

using TnLinha = std::tuple<TnBackendTeste, Caso, bool>;  // the database, the pair, the other writer first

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

  const Caso& Par() const { return std::get<1>(GetParam()); }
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
    // a copy of the first sample group, as "Duplicar Permissões Fluxos e Empresas" writes it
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
  }

  std::unique_ptr<QTemporaryDir> FDir;
  TnConfiguracaoBanco FCfg;
  TnAlvos FAlvos;
};

std::vector<TnLinha> LinhasDaTabela() {
  std::vector<TnLinha> r;
  for (const TnBackendTeste& b : BackendsTeste())
    for (const Caso& c : kCasos)
      for (bool invertida : {false, true})
        // a writer beside itself has one order
        if (!invertida || (qstrcmp(c.Um, c.Outro) != 0 && !c.UmaOrdem)) r.emplace_back(b, c, invertida);
  return r;
}

std::string NomeLinha(const ::testing::TestParamInfo<TnLinha>& AInfo) {
  const Caso& c = std::get<1>(AInfo.param);
  return std::string(c.Nome) + (std::get<2>(AInfo.param) ? "_Invertida_" : "_") + std::get<0>(AInfo.param).Nome;
}

TEST_P(TabelaCorridas, AsDuasOrdensMantemOEscritorio) {
  const Caso& c = Par();
  const QString primeiro = QString::fromLatin1(Invertida() ? c.Outro : c.Um);
  const QString segundo = QString::fromLatin1(Invertida() ? c.Um : c.Outro);
  SCOPED_TRACE(QStringLiteral("%1 parado, %2 em outra mesa").arg(primeiro, segundo).toStdString());
  const TnConferencia conferePrimeiro = Conferencias().value(primeiro);
  const TnConferencia confereSegundo = Conferencias().value(segundo);

  Ncorrida::TnCorrida corrida(FCfg, FDir->path(), FAlvos);
  const Ncorrida::TnCorrida::TnResultado r = corrida.Correr(primeiro, conferePrimeiro.Pausa, segundo);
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
  for (const auto& m : mesas) {
    SCOPED_TRACE(QString(m.Nome + QStringLiteral(": ") + (m.Desfecho.Ok ? QStringLiteral("ok ") : QStringLiteral("recusa ")) +
                         m.Desfecho.Texto)
                     .toStdString());
    EXPECT_TRUE(m.Desfecho.Ok || !c.AmbosFeitos) << "nada do outro o impedia";
    if (m.Desfecho.Ok) {
      if ((m.Ultimo || c.AmbosFeitos) && m.Conferencia.Feito) {
        EXPECT_EQ(m.Conferencia.Feito(FAlvos, m.Desfecho.Texto), QString());
      }
    } else {
      EXPECT_FALSE(m.Desfecho.Texto.isEmpty() || DizOBanco(m.Desfecho.Texto));
      if (m.Conferencia.Nada) {
        EXPECT_EQ(m.Conferencia.Nada(FAlvos, m.Desfecho.Texto), QString());
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Banco, TabelaCorridas, ::testing::ValuesIn(LinhasDaTabela()), NomeLinha);

}  // namespace
