/*
 * Turns the creator's step number into a page, supplies the fixed texts of that page and turns
 * clicks back into a step or an outcome. The step is the only dialog state used here: page 0 leads
 * to steps 1 to 3, and going back sets it to 0. Moving between pages gives an empty outcome, so
 * only the close button ends the dialog.
 */
#include "dialogs/media_creator_model.h"

namespace halvorine {

MediaPage media_page(std::uint64_t step) {
    switch (step) {
        case 0:
            return MediaPage::ChooseKind;
        case 1:
            return MediaPage::Destination;
        case 2:
            return MediaPage::Options;
        default:
            return MediaPage::HowTo;
    }
}

MediaKindView media_kind_view() {
    // The texts fill the struct by position, so their order must follow its fields.
    return {
        "Selecione o tipo de mídia",
        "Mídia baseada em WinPE com o Halvorine",
        "Opção com melhor compatibilidade com o hardware do seu computador.",
        "Opções",
        "Como criar um Pendrive/CD/DVD inicializável",
    };
}

MediaInfoView media_info_view(MediaPage page) {
    MediaInfoView view;
    // The order matters: media_button_click takes position 0 as the way back.
    view.buttons = {{"< Voltar", false, true}, {"Fechar", true, true}};
    switch (page) {
        // The first page has its own view and draw_media_creator does not ask for it here; sharing
        // this case still gives every page value a filled view.
        case MediaPage::ChooseKind:
        case MediaPage::Destination:
            view.heading = "Selecione o destino";
            view.choices = {"Arquivo ISO", "Unidade USB", "CD/DVD"};
            view.notice =
                "A gravação de mídia inicializável ainda não está disponível nesta versão. Nada será gravado em "
                "pendrives ou discos.";
            break;
        case MediaPage::Options:
            view.heading = "Opções";
            view.notice =
                "As opções de drivers e componentes do WinPE serão incluídas junto com a gravação de mídia.";
            break;
        case MediaPage::HowTo:
            view.heading = "Como criar a mídia";
            view.notice =
                "Para criar uma mídia de recuperação oficial do Windows, use o aplicativo \"Unidade de "
                "Recuperação\" (procure por esse nome no menu Iniciar).";
            break;
    }
    return view;
}

void apply_media_action(MediaCreatorDialog& dialog, MediaAction action) {
    // The numbers stored must agree with the cases of media_page.
    switch (action) {
        case MediaAction::Card:
            dialog.step = 1;
            return;
        case MediaAction::Options:
            dialog.step = 2;
            return;
        case MediaAction::Link:
            dialog.step = 3;
            return;
    }
}

DialogOutcome media_button_click(MediaCreatorDialog& dialog, std::optional<std::size_t> button) {
    // No value means no button was clicked in this frame.
    if (!button) return {};
    if (*button == 0) {
        dialog.step = 0;
        return {};
    }
    // Any position other than 0 closes.
    return DialogOutcome::Close{};
}

}  // namespace halvorine
