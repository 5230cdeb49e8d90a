// The media creator's pages and the moves between them. It never writes
// anything, so pages and the close outcome are all there is to check.
#include <gtest/gtest.h>

#include <limits>
#include <variant>

#include "dialogs/media_creator_model.h"
#include "dialogs/state_fixture.h"
#include "main/startup.h"

namespace halvorine {
namespace {

// Steps past the last page stay on HowTo, so there is a page for whatever number the dialog holds,
// up to the largest.
TEST(MediaCreator, StepChoosesThePage) {
    EXPECT_EQ(media_page(0), MediaPage::ChooseKind);
    EXPECT_EQ(media_page(1), MediaPage::Destination);
    EXPECT_EQ(media_page(2), MediaPage::Options);
    EXPECT_EQ(media_page(3), MediaPage::HowTo);
    EXPECT_EQ(media_page(4), MediaPage::HowTo);
    EXPECT_EQ(media_page(std::numeric_limits<std::uint64_t>::max()), MediaPage::HowTo);
}

TEST(MediaCreator, FirstPageLeadsToEachOtherPage) {
    const std::pair<MediaAction, std::uint64_t> cases[] = {
        {MediaAction::Card, 1}, {MediaAction::Options, 2}, {MediaAction::Link, 3}};
    for (const auto& [action, step] : cases) {
        // A new dialog for each case, since the actions are tried from the first page, step 0.
        MediaCreatorDialog dialog;
        apply_media_action(dialog, action);
        EXPECT_EQ(dialog.step, step);
    }
}

TEST(MediaCreator, BackReturnsToTheFirstPageAndFecharCloses) {
    // Step 9 lies beyond the last numbered page; the buttons have to work from there too.
    for (std::uint64_t step : {1u, 2u, 3u, 9u}) {
        MediaCreatorDialog dialog{step};
        // No value means that no button was clicked in this frame, so neither the step nor the
        // dialog may change.
        EXPECT_TRUE(media_button_click(dialog, std::nullopt).is_nothing());
        EXPECT_EQ(dialog.step, step);

        EXPECT_TRUE(media_button_click(dialog, 0).is_nothing());
        EXPECT_EQ(dialog.step, 0u);

        // The click on button 0 has just set the step to 0, so it is put back to test closing from
        // the information page.
        dialog.step = step;
        EXPECT_TRUE(media_button_click(dialog, 1).is_close());
    }
}

TEST(MediaCreator, InformationPages) {
    struct Case {
        MediaPage page;
        const char* heading;
        std::size_t choices;
        const char* notice;
    };
    const Case cases[] = {
        {MediaPage::Destination, "Selecione o destino", 3,
         "A gravação de mídia inicializável ainda não está disponível nesta versão. Nada será gravado em pendrives "
         "ou discos."},
        {MediaPage::Options, "Opções", 0,
         "As opções de drivers e componentes do WinPE serão incluídas junto com a gravação de mídia."},
        {MediaPage::HowTo, "Como criar a mídia", 0,
         "Para criar uma mídia de recuperação oficial do Windows, use o aplicativo \"Unidade de Recuperação\" "
         "(procure por esse nome no menu Iniciar)."},
    };
    for (const Case& c : cases) {
        const MediaInfoView view = media_info_view(c.page);
        EXPECT_EQ(view.heading, c.heading);
        EXPECT_EQ(view.choices.size(), c.choices);
        EXPECT_EQ(view.notice, c.notice);
        // The order matters: media_button_click gets the position in this list, 0 for "< Voltar"
        // and 1 for "Fechar".
        const std::vector<ButtonEntry> buttons = {{"< Voltar", false, true}, {"Fechar", true, true}};
        EXPECT_EQ(view.buttons, buttons);
    }
    // The table above compares only the number of choices, so the texts of the one page that has
    // some are checked here.
    EXPECT_EQ(media_info_view(MediaPage::Destination).choices,
              (std::vector<std::string>{"Arquivo ISO", "Unidade USB", "CD/DVD"}));
}

TEST(MediaCreator, ViewOptionOpensItOnTheFirstPage) {
    test::StateWithFakeSystem s;
    // apply_view finds the dialog by the name "media" and stores it in the state, as if the user
    // had opened it.
    apply_view(s.state, "media");
    ASSERT_TRUE(s.state.dialog);
    const auto* dialog = std::get_if<MediaCreatorDialog>(&*s.state.dialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->step, 0u);
}

}  // namespace
}  // namespace halvorine
