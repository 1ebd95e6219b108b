#pragma once
// The window of "Associar Atividades com Menus Korvane" over the form generated from its data module: under the
// keyword the tree of menus (tvMenus, leaves in bold, what the keyword names on yellow) and, beside it, the links of
// the chosen leaf (plAtividades, the link registration's grid embedded), shown only while a leaf is chosen. It joins
// every form of the class "TnKivDPAssociarAtividadesMenus" (TnConfiguracaoFormClasse).
class TnFrmPowerParam;
class TnKivDPAssociarAtividadesMenus;

namespace NkivFrmAssociarAtividadesMenus {
void ConfigurarForm(TnKivDPAssociarAtividadesMenus& ADM, TnFrmPowerParam& AForm);
}  // namespace NkivFrmAssociarAtividadesMenus
