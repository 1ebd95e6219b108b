#pragma once
// What the tests of the "Gerar Agenda" dialog share: the dialog made by class name as the menu makes it, and the
// sample office with a template procedure copied to its establishments (one establishment without holidays of the
// year, one configuration with an empty procedure).
#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nProgresso_U.h"
#include "app/nUtilitarios_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "db/nDMConexao_U.h"
#include "generation/nKivCriadorConfiguracao_U.h"
#include "generation/nKivDPGerarAgenda_U.h"
#include "generation/nKivGeradorAgenda_U.h"
#include "model/nKivModels_U.h"
#include "model/nKivPkPb_U.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"
#include "nVerificacaoEscritas.h"
#include "suite/nEscritorioExemplo_U.h"

#include <gtest/gtest.h>
#include <map>



using TnDP = TnKivDPGerarAgenda;
inline const QString kClasse = QStringLiteral("TnKivDPGerarAgenda");

using Nfixtures::Latin1;

// The dialog as the menu makes it: by class name, DataModuleCreate run.
inline std::unique_ptr<TnDP> CriarDialogo() { return Nutilform::CriarDMNovoComo<TnDP>(kClasse); }

// The dialog registered as the library registers it: the library's rows of menu actions first, then the class.
class TnRegistroDialogo {
public:
  TnRegistroDialogo()
      : FAcoes(NkivPkPb::ClassesDaBiblioteca().Acoes()), FEscopo({Nutilform::DefinirClasse<TnDP>(kClasse)}) {}

private:
  Nutilform::TnAcoesClassesEscopo FAcoes;
  Nutilform::TnRegistroClassesEscopo FEscopo;
};


// ---- on the sample office ----------------------------------------------------------------------------------------

// The test's own rows.
inline void Sql(const QString& ASql) {
  const TnPreparacaoTeste preparacao;
  Nutildb::ExecutarSQLDireto(ASql);
}
using Nfixtures::Literal;
inline qint64 Numero(const QString& ASql) {
  auto ds = Nutildb::ExecutarSQL(ASql);
  return ds->IsEmpty() || ds->Fields(0).IsNull() ? 0 : ds->Fields(0).AsLargeInt();
}

inline constexpr qint64 kProcedimento = 5000000001;
inline constexpr qint64 kFluxo = 5000000101;
inline constexpr qint64 kIcms = 5000000201;  // day 20 of every month
inline constexpr qint64 kDctf = 5000000202;  // fifth working day of every month
inline const QString kTodosOsMeses = QStringLiteral("1;2;3;4;5;6;7;8;9;10;11;12");
inline const QDate kLimite(2025, 3, 31);

class KivDPGerarAgenda : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    Nutil::DestruirUtilitarios();
    Nutil::FixarRelogio(QDateTime(QDate(2025, 1, 10), QTime(9, 0)));
    nDMConexao().SetCodigoUsuarioLogado(1);
    ASSERT_TRUE(Nsuite::CriarEscritorioExemplo(nDMConexao()));
    Sql(QStringLiteral("insert into KIVOESCRITORIOSETTING (ID, ISSATURDAYWORKINGDAY, TABELAFERIADOID, DIASAVENCER) "
                       "values (1, '0', %1, 5)").arg(Nsuite::CodigoTabelaFeriadosExemplo));
    // A holiday table of the year before only.
    Sql(QStringLiteral("insert into TABELAFERIADO (CODIGOTABFERIADO, DESCRTABELAFERIADO) values (9, 'Antiga')"));
    Sql(QStringLiteral("insert into FERIADO (CODIGOTABFERIADO, DATAFERIADO) values (9, %1)").arg(Literal(QDate(2024, 12, 25))));

    // The template: procedure "Fiscal" with one flow of two monthly activities.
    Sql(QStringLiteral("insert into KIVOPROCEDIMENTOS (ID, NOME) values (%1, 'Fiscal')").arg(kProcedimento));
    Sql(QStringLiteral("insert into KIVOFLUXOS (ID, NOME, DEPARTAMENTOID) values (%1, 'Apuração', 1)").arg(kFluxo));
    AtividadeModelo(kIcms, QStringLiteral("ICMS"),
                    QStringLiteral("4, 20, %1, null, null").arg(Literal(kTodosOsMeses)));
    AtividadeModelo(kDctf, QStringLiteral("DCTF"),
                    QStringLiteral("5, null, null, 5, %1").arg(Literal(kTodosOsMeses)));

    // Copies for three establishments, and one with an empty procedure.
    TnKivCriadorConfiguracoesEmpresas comFluxo;
    comFluxo.SetProcedimento(kProcedimento);
    comFluxo.AdicionarFluxo(kFluxo, {kIcms, kDctf});
    for (const auto& [emp, estab] : {std::pair{1, 1}, {2, 1}, {3, 1}}) comFluxo.AdicionarEmpresa(emp, estab, QDate(2025, 1, 1));
    comFluxo.Executar();
    TnKivCriadorConfiguracoesEmpresas vazio;
    vazio.SetProcedimento(kProcedimento);
    vazio.AdicionarEmpresa(2, 2, QDate(2025, 1, 1));
    vazio.Executar();
    for (const auto& [emp, estab] : {std::pair{1, 1}, {2, 1}, {2, 2}, {3, 1}})
      FConf[QStringLiteral("%1/%2").arg(emp).arg(estab)] = Numero(
          QStringLiteral("select ID from KIVOCONFIGURACAO where CODIGOEMPRESA = %1 and CODIGOESTAB = %2").arg(emp).arg(estab));
    // The clinic's establishment points at the old table.
    Sql(QStringLiteral("update ESTAB set CODIGOTABFERIADO = 9 where CODIGOEMPRESA = 3 and CODIGOESTAB = 1"));
  }
  void TearDown() override {
    Nutil::DestruirUtilitarios();
    TnTesteBanco::TearDown();
  }

  static void AtividadeModelo(qint64 AId, const QString& ANome, const QString& APeriodo) {
    Sql(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ESPORADICO, APARTIRDE, ISSATURDAYWORKINGDAY, "
                       "XMESESANTESVENCPERIOD, STATUSVENCIMENTO, PRAZOINTERNO) values (%1, %2, 1, '0', %3, '0', 0, 1, 1)")
            .arg(AId)
            .arg(Literal(ANome), Literal(QDate(2025, 1, 1))));
    Sql(QStringLiteral("insert into KIVOATIVIDADEPERIOD (ATIVIDADEID, TIPOPERIODICIDADE, CADAXDIASMESESXDIAS, "
                       "CADAXDIASMESESXMESES, NODIAXUTILMESESDIAX, NODIAXUTILMESESMESES) values (%1, %2)")
            .arg(AId)
            .arg(APeriodo));
  }

  qint64 Conf(const char* AChave) const { return FConf.at(QString::fromLatin1(AChave)); }
  QString Confs(std::initializer_list<const char*> AChaves) const {
    QStringList r;
    for (const char* c : AChaves) r << QString::number(Conf(c));
    return r.join(';');
  }
  static qint64 Ocorrencias(qint64 AConf) {
    return Numero(QStringLiteral(
                      "select count(*) from KIVOATIVIDADEOCORRENCIAS o join KIVOFLUXOATIVIDADES fa on fa.ATIVIDADEID = "
                      "o.ATIVIDADEID join KIVOPROCEDIMENTOFLUXOS pf on pf.FLUXOID = fa.FLUXOID join KIVOCONFIGURACAO c on "
                      "c.PROCEDIMENTOID = pf.PROCEDIMENTOID where c.ID = %1")
                      .arg(AConf));
  }
  // The configuration ids under each root, in order: errors, without occurrences, successes (empty when absent).
  static std::vector<std::pair<TnTipoMensagem, QList<qint64>>> Grupos(const TnDMPowerParam& ADP) {
    std::vector<std::pair<TnTipoMensagem, QList<qint64>>> r;
    for (const auto& raiz : ADP.ArvoreMensagens()) {
      QList<qint64> ids;
      for (const auto& f : raiz->Filhos) ids << f->Texto.section(QStringLiteral(" - "), 0, 0).toLongLong();
      r.emplace_back(raiz->Tipo, ids);
    }
    return r;
  }
  void Preencher(TnDP& ADP, const QString& AEmpresas, const QString& AEstabs, const QString& AConfs,
                 const QString& AConforme = QStringLiteral("1"), const QDate& ALimite = kLimite) {
    ADP.Param(Latin1(TnDP::pCodigoEmpresa)).SetAsString(AEmpresas);
    ADP.Param(Latin1(TnDP::pCodigoEstab)).SetAsString(AEstabs);
    ADP.Param(Latin1(TnDP::pConfiguracaoEmpresaMulti)).SetAsString(AConfs);
    ADP.Param(Latin1(TnDP::pConformeDataFinalUltimaExec)).SetAsString(AConforme);
    ADP.Param(Latin1(TnDP::pData)).SetAsDate(ALimite);
  }

  TnRegistroDialogo FRegistro;
  std::map<QString, qint64> FConf;
};
