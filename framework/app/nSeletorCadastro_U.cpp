// The picker of a registration data module's detail (TnDMClientDataSet::CriarSeletor and Selecionar,
// app/nDMClientDataSet_U.h): a look-up opened in multi-select without the members the detail holds, the rows the
// user marks added to the detail and saved at once, all or nothing.
#include "app/nDMClientDataSet_U.h"

#include "app/Ndialogs_U.h"
#include "app/Nutilform_U.h"
#include "app/nGerenteGrid_U.h"
#include "app/nSqlCadastro_U.h"

#include <QScopeGuard>

using Nsqlcadastro::NaLista;

TnToolButtonCadastro* TnDMClientDataSet::CriarSeletor(const TnDefSeletor& ADef) {
  if (ADef.Caption.trimmed().isEmpty() || ADef.LookUp.trimmed().isEmpty() || ADef.Campos.trimmed().isEmpty())
    throw Exception(QStringLiteral("O seletor de %1 precisa de título, consulta e campos.").arg(ClassName()));
  for (const QString& par : ADef.Campos.split(u';', Qt::SkipEmptyParts))
    if (!TemCampo(par.section(u'=', 0, 0)))
      throw Exception(QStringLiteral("O seletor '%1' preenche o campo '%2', que %3 não tem.")
                          .arg(ADef.Caption, par.section(u'=', 0, 0).trimmed(), ClassName()));
  return CriarToolButton({.Caption = ADef.Caption,
                          .Hint = ADef.Hint,
                          .Imagem = ADef.Imagem,
                          .Atalho = ADef.Atalho,
                          .Acao = [this, ADef] { Selecionar(ADef); },
                          .Direitos = TnDireitoCadastro::Inserir,
                          .ComMestreGravado = true});
}

// One pick of a detail's picker, as named steps: the fields it fills and the look-up's columns they come from, the
// look-up without the members the detail holds, the rows the user chose, then either the declaration's own
// association or the rows added to the detail and saved, all or nothing.
class TnSelecaoSeletor {
public:
  TnSelecaoSeletor(TnDMClientDataSet& ADM, const TnDefSeletor& ADef) : FDM(ADM), FCds(*ADM.FCds), FDef(ADef) {}

  bool Executar() {
    Conferir();
    LerCampos();
    AbrirConsulta();
    EsconderMembros();
    if (!Escolher()) return false;
    if (FDef.Associar) return Associar();
    LerDescricoes();
    // those the picker fills itself are not looked up again, row after row, until its rows are saved
    for (const auto& d : FDescricoes) FDM.FDescricoesDoSeletor.insert(d.first);
    const auto fim = qScopeGuard([this] { FDM.FDescricoesDoSeletor.clear(); });
    AdicionarLinhas();
    return Gravar();
  }

private:
  // ---- before the look-up opens
  void Conferir() {
    if (!FDM.PodeInserir())
      throw Exception(QStringLiteral("Usuário sem permissão para incluir em '%1'.").arg(FDM.Caption()));
    FDM.RecusarDetalheSemMestreGravado();
    FCds.CheckBrowseMode();
  }

  void LerCampos() {
    for (const QString& par : FDef.Campos.split(u';', Qt::SkipEmptyParts)) {
      const QString campo = par.section(u'=', 0, 0).trimmed().toUpper();
      FCampos << campo;
      FColunas << (par.contains(u'=') ? par.section(u'=', 1).trimmed() : campo);
    }
    // the members the detail holds are told by the picked fields of its key; by all of them when none is part of it
    for (int i = 0; i < FCampos.size(); ++i)
      if (FDM.EhChave(FCampos[i]) && !NaLista(FCampos[i], FDM.GetDetailKeys())) FMembro << i;
    if (FMembro.isEmpty())
      for (int i = 0; i < FCampos.size(); ++i) FMembro << i;
  }

  void AbrirConsulta() {
    FLookUp = Nutilform::CriarDMNovoComo<TnDMClientDataSet>(FDef.LookUp.trimmed());
    FLookUp->SetEhLookUp(true);
    FLookUp->Configurar();
    if (FDef.AntesLookUp) FDef.AntesLookUp(*FLookUp);
    for (const QString& c : FColunas)
      if (!Consulta().FindField(c))
        throw Exception(QStringLiteral("A consulta '%1' não tem a coluna '%2'.").arg(FLookUp->Caption(), c));
  }

  // A member's key as text, its values given by position in the picked fields.
  QString ChaveMembro(const std::function<QVariant(int)>& AValor) const {
    QStringList partes;
    for (int i : FMembro) {
      const TnField& f = FCds.FieldByName(FCampos[i]);
      const QVariant v = AValor(i);
      partes << (v.isValid() && !v.isNull() ? nTextoExibicao(f.DataType(), nConverterValor(f.DataType(), v), {})
                                            : QString());
    }
    return partes.join(QChar(0x1f));
  }

  // The detail's rows under this master, pending ones included, are not offered again.
  void EsconderMembros() {
    QSet<QString> presentes;
    for (TnBookmark bm : FCds.LinhasVisiveis())
      presentes.insert(ChaveMembro([&](int i) { return FCds.ValorLinha(bm, FCds.FieldByName(FCampos[i]).Index()); }));
    if (presentes.isEmpty()) return;
    TnClientDataSet& lc = Consulta();
    auto filtroAnterior = lc.OnFilterRecord;
    lc.OnFilterRecord = [this, filtroAnterior, presentes](TnClientDataSet& d) {
      if (filtroAnterior && !filtroAnterior(d)) return false;
      return !presentes.contains(ChaveMembro([&](int i) { return d.FieldByName(FColunas[i]).Value(); }));
    };
    lc.SetFiltered(true);
  }

  // ---- the user's choice
  bool Escolher() {
    if (!FLookUp->MostrarConsulta(true)) return false;
    TnClientDataSet& lc = Consulta();
    FEscolhidos = FLookUp->GerenteGrid().BookmarksSelecionados();
    if (FEscolhidos.isEmpty() && lc.Active() && lc.RecordCount() > 0) FEscolhidos << lc.GetBookmark();
    return !FEscolhidos.isEmpty();
  }

  bool Associar() {
    TnClientDataSet& lc = Consulta();
    QStringList linhas;
    for (TnBookmark bm : FEscolhidos) {
      QStringList valores;
      for (const QString& c : FColunas) valores << lc.ValorLinha(bm, lc.FieldByName(c).Index()).toString();
      linhas << (valores.size() > 1 ? u'(' + valores.join(u',') + u')' : valores.join(u','));
    }
    FDef.Associar(linhas.join(u';'));
    FDM.Refresh();
    return true;
  }

  // ---- the rows added to the detail
  // The descriptions of the links picked whole come from the look-up's own columns.
  void LerDescricoes() {
    for (const TnDMClientDataSet::TnEstadoCampo& e : FDM.FCampos) {
      const QString link = e.Def.Definicao.DescricaoDe.trimmed();
      if (link.isEmpty()) continue;
      bool inteiro = true;
      for (const QString& c : FDM.CamposDoLink(link)) inteiro = inteiro && FCampos.contains(c);
      const TnDMClientDataSet::TnEstadoCampo& l = *FDM.EstadoConst(link);
      QString resultado = l.Def.Definicao.LinkLookupResultField;
      if (resultado.isEmpty() && l.Entrada) resultado = l.Entrada->LookUpResultado;
      if (inteiro && FDM.LookUpCampo(link).compare(FDef.LookUp.trimmed(), Qt::CaseInsensitive) == 0)
        if (const TnField* r = Consulta().FindField(resultado)) FDescricoes.emplace_back(e.Def.FieldName, r->Index());
    }
  }

  // A row refused when it is posted takes back every row of this pick.
  void AdicionarLinhas() {
    TnClientDataSet& lc = Consulta();
    try {
      for (TnBookmark bm : FEscolhidos) {
        FDM.Novo();
        for (int i = 0; i < FCampos.size(); ++i)
          nGravarCampoLiberado(FCds.FieldByName(FCampos[i]), lc.ValorLinha(bm, lc.FieldByName(FColunas[i]).Index()));
        for (const auto& [campo, coluna] : FDescricoes)
          nGravarCampoLiberado(FCds.FieldByName(campo), lc.ValorLinha(bm, coluna));
        FCds.Post();
        FNovas << FCds.GetBookmark();
      }
    } catch (...) {
      Desfazer();
      throw;
    }
  }

  // The first row the database refuses stops the save, whose transaction rolls back whole; the refusal is told
  // once, a member another desktop put in meanwhile in words of its own. Nothing of a refused pick stays pending.
  bool Gravar() {
    bool recusada = false, outroUsuario = false;
    const auto anterior = FDM.OnReconcileError;
    FDM.OnReconcileError = [&](TnClientDataSet& d, const EnDatabaseError& e, TnUpdateKind k) {
      recusada = true;
      if (e.EhViolacaoChave() && k == TnUpdateKind::ukInsert) {
        outroUsuario = true;
        RecusarMembroDeOutroUsuario(d);
      } else if (anterior) {
        anterior(d, e, k);
      } else {
        TnDMClientDataSet::ReconciliarPadrao(e);
      }
      return TnReconcileAction::raAbort;
    };
    const auto restaurar = qScopeGuard([&] { FDM.OnReconcileError = anterior; });
    bool gravou = false;
    try {
      gravou = FDM.Gravar();
    } catch (...) {
      Desfazer();
      if (!recusada) throw;
    }
    if (!gravou) Desfazer();
    // what the other desktop put in shows (unless the user has typed work of his own pending here)
    if (outroUsuario && FCds.ChangeCount() == 0) FDM.Refresh();
    return gravou;
  }

  void RecusarMembroDeOutroUsuario(TnClientDataSet& ALinha) {
    QStringList membro;
    for (const QString& c : FCampos) {
      const TnField& f = ALinha.FieldByName(c);
      membro << f.Rotulo() + u' ' + f.TextoDoValor(f.Value());
    }
    FDM.MensagemErro = QStringLiteral("Outro usuário incluiu em '%1' um dos registros escolhidos (%2) depois que a "
                                      "consulta foi aberta. Nada foi incluído; escolha novamente.")
                           .arg(FDM.Caption(), membro.join(QStringLiteral(", ")));
    Ndialogs::nMessageDlg(FDM.MensagemErro, TnMsgDlgType::mtError, {QStringLiteral("OK")});
  }

  void Desfazer() {
    if (FCds.State() == TnDataSetState::dsInsert) FCds.Cancel();
    FCds.DesfazerAlteracoes(FNovas);
  }

  TnClientDataSet& Consulta() const { return FLookUp->nClientDataSet(); }

  TnDMClientDataSet& FDM;
  TnClientDataSet& FCds;
  const TnDefSeletor& FDef;
  QStringList FCampos, FColunas;  // the detail's fields and the look-up's columns they are filled from
  QVector<int> FMembro;           // the positions of the fields that tell a member
  std::unique_ptr<TnDMClientDataSet> FLookUp;
  QVector<TnBookmark> FEscolhidos;
  std::vector<std::pair<QString, int>> FDescricoes;  // description field, look-up column
  QVector<TnBookmark> FNovas;                        // the rows added so far
};

bool TnDMClientDataSet::Selecionar(const TnDefSeletor& ADef) { return TnSelecaoSeletor(*this, ADef).Executar(); }
