/*
 * Saves one ready-made custom query for the module, as a step registered while static objects are
 * initialised and run later with a connection. The step leaves at once when saved queries exist;
 * otherwise it describes tables, joins, columns and conditions in memory and hands them to the
 * saved-query store.
 */
#include "tools/queries/nKivConsultaExemplo_U.h"

#include "app/nConsultasSalvas_U.h"
#include "app/nPerModulos_U.h"
#include "generation/nKivCatalogoExemplo_U.h"

namespace {

// The comma expression runs the registration for its effect and yields true, which merely gives
// the constant a value.
const bool gRegistrado =
    (NkivExemplo::RegistrarEtapaExemplo([](TnDMConexao& AConexao) { NkivExemplo::CriarConsultaExemplo(AConexao); }),
     true);

}  // namespace

namespace NkivExemplo {

void CriarConsultaExemplo(TnDMConexao& AConexao) {
  (void)AConexao;  // the storage works on the process connection, which it is
  // Any saved query of the module counts, whatever its name, so a second run adds nothing.
  if (!Nconsultapersonalizada::ConsultasSalvas(ModuloKiv).isEmpty()) return;
  TnConsultaPersonalizada c;
  c.Modulo = ModuloKiv;
  c.Nome = QString::fromUtf8(ConsultaExemplo);
  // The aliases T1, T2 and T3 tie the joins, columns and conditions below to these tables;
  // renaming one means changing it everywhere.
  c.Tabelas = {{QStringLiteral("T1"), QStringLiteral("TnKivDMKIVOFLUXOS"), QStringLiteral("KIVOFLUXOS"),
                QStringLiteral("Fluxos")},
               {QStringLiteral("T2"), QStringLiteral("TnKivDMFLUXOATIVIDADES"), QStringLiteral("KIVOFLUXOATIVIDADES"),
                QStringLiteral("Atividades do Fluxo")},
               {QStringLiteral("T3"), QStringLiteral("TnKivDMKivoatividades"), QStringLiteral("KIVOATIVIDADES"),
                QStringLiteral("Atividades")}};
  // T2 links flows to activities, so the result has one row for each pair of flow and activity.
  c.Ligacoes = {{QStringLiteral("T1"), QStringLiteral("ID"), QStringLiteral("T2"), QStringLiteral("FLUXOID"), false},
                {QStringLiteral("T2"), QStringLiteral("ATIVIDADEID"), QStringLiteral("T3"), QStringLiteral("ID"), false}};
  c.Colunas = {{QStringLiteral("T1"), QStringLiteral("NOME"), QStringLiteral("Fluxo")},
               {QStringLiteral("T2"), QStringLiteral("CLASSIFICACAO"), QStringLiteral("Ordem")},
               {QStringLiteral("T3"), QStringLiteral("NOME"), QStringLiteral("Atividade")}};
  // An empty OWNERID is what marks a flow as a template here.
  TnCondicaoConsulta modelos;
  modelos.Alias = QStringLiteral("T1");
  modelos.Campo = QStringLiteral("OWNERID");
  modelos.Tipo = TnFieldType::ftLargeint;
  modelos.Operador = TnOperadorConsulta::Vazio;
  TnCondicaoConsulta nome;
  nome.Alias = QStringLiteral("T1");
  nome.Campo = QStringLiteral("NOME");
  nome.Operador = TnOperadorConsulta::Contem;
  nome.Valor = QStringLiteral("Pessoal");
  nome.Parametro = QString::fromUtf8(ParametroConsultaExemplo);
  c.Condicoes = {modelos, nome};
  Nconsultapersonalizada::Salvar(c);
}

}  // namespace NkivExemplo
