#!/usr/bin/env bash
# The README's pictures (docs/main-window.png, docs/gerar-agenda.png, docs/agenda.png, docs/filtros-agenda.png,
# docs/movimentar-*.png, docs/consulta-fluxos.png, docs/atividade-esporadica.png, docs/usuarios-direitos.png,
# docs/cadastro-atividades.png, docs/cadastro-fluxos.png, docs/cadastro-procedimento.png, docs/confirmar-baixas.png,
# docs/associar-atividades-menus.png, docs/permissoes-grupos.png, docs/opcoes-gerais.png, docs/gerador-consultas.png,
# docs/relatorio-previa.png, docs/relatorio-agenda.png, docs/relatorio-movimentacoes.png,
# docs/criar-configuracoes.png, docs/manutencao-configuracao.png,
# docs/alterar-atividades-lote.png, docs/alteracao-lote-previa.png), taken
# from the program as a user sees it: the end-to-end harness
# starts the real shell on a fresh sample office and opens "Gerar Agenda" and the "Agenda Tributária" from their menu
# and button, the movement dialogs as the agenda opens them and the flows look-up through its action, on a virtual
# display so that the real platform draws the windows.
source "$(dirname "$0")/common.sh"
kiv_install_packages
kiv_build
KIV_SCREENSHOT_DIR="$KIV_ROOT/docs" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$KIV_BUILD/bin/tests_shell" --gtest_filter='ShellPrograma.CapturasDoReadme:ShellAgenda.CapturasDoReadme:CadastroCatalogo.CapturaDaConsultaDeFluxos:ShellEquipe.CapturaDeUsuariosEDireitos:ShellBaixasAutomaticas.CapturasDoReadme:ShellRelatorios.CapturasDoReadme'
KIV_SCREENSHOT_DIR="$KIV_ROOT/docs" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$KIV_BUILD/bin/tests_occurrences_ui" --gtest_filter='KivMovimentacaoNoPrograma.CapturasDoReadme:KivAtividadeEsporadicaNoPrograma.CapturaDoReadme'
KIV_SCREENSHOT_DIR="$KIV_ROOT/docs" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$KIV_BUILD/bin/tests_catalogue_ui" --gtest_filter='CadastrosCatalogoTela.CapturasDoReadme:CatalogoConfiguracoes.CapturasDoReadme'
KIV_SCREENSHOT_DIR="$KIV_ROOT/docs" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$KIV_BUILD/bin/tests_generation_ui" --gtest_filter='ConfiguracoesPrograma.CapturasDoReadme'
KIV_SCREENSHOT_DIR="$KIV_ROOT/docs" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$KIV_BUILD/bin/tests_tools_ui" --gtest_filter='AlteracaoLoteCapturas.CapturasDoReadme'
