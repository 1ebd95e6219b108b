#pragma once
// The catalogue's registration modules on a real database (SQLite, and PostgreSQL when the test script runs one):
// the library's classes and the suite's consultations registered, the menu actions built (the rights of a module's
// buttons are those of its action), an office with its settings, two activity types, a scope, a department, users
// 0 (the administrator), 3 and 7, and look-ups answered by the test: the rows whose key is listed are marked and OK
// is pressed (nothing listed: cancelled).
#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nUtilitarios_U.h"
#include "app/nConfiguracaoUsuario_U.h"
#include "app/nDMClientDataSet_U.h"
#include "app/nGerenteGrid_U.h"
#include "core/Nutil_U.h"
#include "core/nException_U.h"
#include "db/Nutildb_U.h"
#include "model/nKivConfiguracaoEscritorioDAO_U.h"
#include "model/nKivDMClientDataSetHelper_U.h"
#include "model/nKivPkPb_U.h"
#include "nFixturesModulo.h"
#include "nTesteBanco.h"
#include "suite/nDuvConsultas_U.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace Ncatalogo {

class TnConsultaCatalogo : public InFormsCadastro {
public:
  QVariantList Marcar;  // values of the look-up's first key column
  QStringList Classes;  // the look-ups shown, in order
  QString Sql;          // what the last one had loaded
  std::function<void(TnDMClientDataSet&)> AoMostrar;
  QWidget* Criar(TnDMClientDataSet&, QWidget*, bool) override { return nullptr; }
  QObject* Objeto(QWidget*) override { return nullptr; }
  bool ExecutarConsulta(TnDMClientDataSet& ADM, bool AMultiplo) override {
    Classes << ADM.ClassName();
    Sql = ADM.nClientDataSet().property("nSQL").toString();
    if (Marcar.isEmpty()) return false;
    const QString chave = ADM.ChavePrimaria().split(u';').first();
    TnGerentecxGrid& g = ADM.GerenteGrid();
    g.SetColunaSelecao(AMultiplo);
    TnClientDataSet& c = ADM.nClientDataSet();
    for (c.First(); !c.Eof(); c.Next())
      if (Marcar.contains(c.FieldByName(chave).Value()) ||
          Marcar.contains(QVariant(c.FieldByName(chave).AsString())))
        g.SetSelecionado(c.GetBookmark(), true);
    c.First();
    return true;
  }
  void MostrarModal(TnDMClientDataSet& ADM) override {
    if (AoMostrar) AoMostrar(ADM);
  }
};

class TnTesteCatalogo : public TnTesteBanco {
protected:
  void SetUp() override {
    TnTesteBanco::SetUp();
    using Nfixtures::Exec;
    Exec("insert into USUARIO (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL) values (0, 'ADM', 'Administrador'), "
         "(3, 'MARIA', 'Maria Souza'), (7, 'JOAO', 'João Lima')");
    Exec("insert into TABELAFERIADO (CODIGOTABFERIADO, DESCRTABELAFERIADO) values (1, 'Feriados')");
    Exec("insert into KIVOESCRITORIOSETTING (ID, ISSATURDAYWORKINGDAY, TABELAFERIADOID, DIASAVENCER) "
         "values (1, '0', 1, 5)");
    // the office's settings are kept by the process: read again from this test's database, not the last one's
    ConfiguracaoEscritorioDAO().SetRefresh(true);
    Exec("insert into KIVOATIVIDADETIPOS (ID, NOME, OBRIGACAO) values (1, 'Obrigação', 0), (2, 'Rotina', 0)");
    Exec("insert into KIVOAMBITOTIPOS (ID, NOME) values (1, 'Federal')");
    Exec("insert into KIVODEPARTAMENTOS (ID, DESCRDPTOESCRIT) values (1, 'Fiscal')");
    Exec("insert into IMPOSTO (CODIGOIMPOSTO, VARIACAOIMPOSTO, DESCRIMPOSTO) values (10, 1, 'ICMS'), (20, 1, 'ISS')");
    NkivPkPb::ClassesDaBiblioteca().RegistrarTodas();
    FSuite = std::make_unique<Nutilform::TnRegistroClassesEscopo>(Nsuite::ClassesConsultasSuite());
    Nutilform::MontarMainActions({15}, {});
    InFormsCadastro::Definir(FForms);
  }
  void TearDown() override {
    Nutilform::DestruirTodosDM();
    InFormsCadastro::Definir(nullptr);
    Nutilform::MainActionList().Clear();
    FSuite.reset();
    NkivPkPb::ClassesDaBiblioteca().DesregistrarTodas();
    TnTesteBanco::TearDown();
  }

  // The live instance of the class, set up (the menu's screen).
  template <class T = TnDMClientDataSet>
  T* Abrir(const char* AClasse) {
    auto* dm = Nutilform::CriarDMComo<T>(QString::fromLatin1(AClasse));
    dm->Configurar();
    return dm;
  }
  static TnDMClientDataSet* Detalhe(TnDMClientDataSet& ADM, const char* AClasse) {
    TnDMClientDataSet* d = TnDMClientDataSetHelper::FindDMDetail(ADM, QString::fromLatin1(AClasse));
    EXPECT_NE(d, nullptr) << AClasse;
    return d;
  }
  // The message of the exception the call raises ("" when none), with the field it names.
  static QString Recusa(const std::function<void()>& AChamada, QString* ACampo = nullptr) {
    try {
      AChamada();
    } catch (const EnField& e) {
      if (ACampo) *ACampo = e.FieldName();
      return e.Message();
    } catch (const Exception& e) {
      return e.Message();
    }
    return {};
  }
  // A template activity written directly, with its periodicity row.
  static void Atividade(qint64 AId, const QString& ANome, const QString& APeriodo = QStringLiteral("0"),
                        qint64 AOwner = 0) {
    Nfixtures::Exec(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ESPORADICO, "
                                   "ISSATURDAYWORKINGDAY, OWNERID) values (%1, %2, 1, '0', '0', %3)")
                        .arg(AId)
                        .arg(Nfixtures::Literal(ANome), AOwner ? QString::number(AOwner) : QStringLiteral("NULL")));
    if (!APeriodo.isEmpty())
      Nfixtures::Exec(QStringLiteral("insert into KIVOATIVIDADEPERIOD (ATIVIDADEID, TIPOPERIODICIDADE) values (%1, %2)")
                          .arg(AId)
                          .arg(APeriodo));
  }

  Ndialogs::TnDialogosRoteirizadosEscopo FDialogos;
  std::shared_ptr<TnConsultaCatalogo> FForms = std::make_shared<TnConsultaCatalogo>();
  TnUsuarioLogadoEscopo FAdm{[] {
    TnConfiguracaoUsuario u;
    u.Codigo = 0;
    u.TodosDireitos = true;
    return u;
  }()};
  std::unique_ptr<Nutilform::TnRegistroClassesEscopo> FSuite;
};

// A second desktop in a helper process (nProcessoTeste.h): the database of the test that started it, the library's
// classes and the suite's consultations registered, the menu actions built, the administrator logged in and every
// question answered by its default button, the messages kept. All of it goes, and the connection closes, with it.
class TnMesaCatalogo {
public:
  TnMesaCatalogo() {
    Nutil::DefinirPastaDados(qEnvironmentVariable("KIV_TESTE_PASTA"));
    Nutil::DefinirPastaPrograma(qEnvironmentVariable("KIV_TESTE_PASTA"));
    Ndmconexao_u::Abrir(BancoTesteDoAmbiente());
    NkivPkPb::ClassesDaBiblioteca().RegistrarTodas();
    FSuite = std::make_unique<Nutilform::TnRegistroClassesEscopo>(Nsuite::ClassesConsultasSuite());
    Nutilform::MontarMainActions({15}, {});
  }
  ~TnMesaCatalogo() {
    Nutilform::DestruirTodosDM();
    Nutilform::MainActionList().Clear();
    FSuite.reset();
    NkivPkPb::ClassesDaBiblioteca().DesregistrarTodas();
    Nutil::DestruirUtilitarios();
    Ndmconexao_u::Fechar();
  }
  TnMesaCatalogo(const TnMesaCatalogo&) = delete;
  TnMesaCatalogo& operator=(const TnMesaCatalogo&) = delete;

  Ndialogs::TnDialogosRoteirizadosEscopo Dialogos;

private:
  std::unique_ptr<Nutilform::TnRegistroClassesEscopo> FSuite;
  TnUsuarioLogadoEscopo FAdm{[] {
    TnConfiguracaoUsuario u;
    u.Codigo = 0;
    u.TodosDireitos = true;
    return u;
  }()};
};

// Every row of a permission group and its three lists, as "table:values" (G: name and description, U: users,
// F: flows, E: company and establishment), in order.
inline QStringList MembrosDoGrupo(qint64 AGrupo) {
  using Nfixtures::Linhas;
  const QString g = QString::number(AGrupo);
  QStringList r;
  for (const QString& l : Linhas("select NOME, DESCRICAO from KIVOGRUPOUSU where CODKGRUPOUSU = " + g)) r << "G:" + l;
  for (const QString& l :
       Linhas("select CODIGOUSUARIO from KIVOGRUPOUSUUSUARIO where CODKGRUPOUSU = " + g + " order by 1"))
    r << "U:" + l;
  for (const QString& l :
       Linhas("select FLUXOID from KIVOGRUPOUSUFLUXO where CODIGOGRUPOUSUARIO = " + g + " order by 1"))
    r << "F:" + l;
  for (const QString& l : Linhas("select CODIGOEMPRESA, CODIGOESTAB from KIVOGRUPOUSUESTAB where "
                                 "CODIGOGRUPOUSUARIO = " + g + " order by 1, 2"))
    r << "E:" + l;
  return r;
}

}  // namespace Ncatalogo
