// The bootable-media creator's pages as plain values. It only presents the
// choices: no page writes anything or queues an operation, and the clicks
// only move between pages or close the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/buttons.h"
#include "dialogs/dialog.h"

namespace halvorine {

enum class MediaPage : std::uint8_t { ChooseKind = 0, Destination = 1, Options = 2, HowTo = 3 };

// The page a step shows; any step above 3 shows the last one.
MediaPage media_page(std::uint64_t step);

// Page 0.
struct MediaKindView {
    std::string heading;
    std::string card_title;
    std::string card_line;
    std::string options_button;
    std::string link;
};
MediaKindView media_kind_view();

// Pages 1 to 3.
struct MediaInfoView {
    std::string heading;
    std::vector<std::string> choices;  // radio buttons, page 1 only; the first is always shown chosen
    std::string notice;
    std::vector<ButtonEntry> buttons;  // "< Voltar", "Fechar"
};
MediaInfoView media_info_view(MediaPage page);

// What the user can do on page 0. A click on a radio button of page 1
// changes nothing, so it has no action.
enum class MediaAction : std::uint8_t { Card, Options, Link };
void apply_media_action(MediaCreatorDialog& dialog, MediaAction action);

// A click on the button row of pages 1 to 3: "< Voltar" goes back to page 0,
// "Fechar" closes.
DialogOutcome media_button_click(MediaCreatorDialog& dialog, std::optional<std::size_t> button);

}  // namespace halvorine
