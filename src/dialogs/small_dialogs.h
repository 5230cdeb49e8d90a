// The message window, the About window and the refresh and exit
// confirmations. What each shows and what a click does are plain functions;
// the draw_* bodies only lay those out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/buttons.h"
#include "dialogs/dialog.h"

namespace halvorine {

struct AppState;
struct Viewport;

struct MessageView {
    std::string text;
    std::vector<ButtonEntry> buttons;
};
MessageView message_view(const std::string& text);
DialogOutcome message_click(std::optional<std::size_t> button);

struct AboutView {
    float logo_size = 72.0f;
    std::string heading;
    std::string version;
    std::string hint;
    std::vector<ButtonEntry> buttons;
};
AboutView about_view();
DialogOutcome about_click(std::optional<std::size_t> button);

// The refresh and exit confirmations: a question and two buttons.
struct ConfirmView {
    std::string question;
    std::vector<ButtonEntry> buttons;
};
// What a click on a confirmation means: the host acts on `confirmed` after
// the window is drawn.
struct ConfirmClick {
    bool confirmed = false;
    DialogOutcome outcome;
};

ConfirmView refresh_confirm_view(std::size_t queue_length);
ConfirmClick refresh_confirm_click(std::optional<std::size_t> button);
ConfirmView exit_confirm_view();
ConfirmClick exit_confirm_click(std::optional<std::size_t> button);

// The host's work after those two windows: a confirmed refresh reads the
// disks again; a confirmed exit lets the window close and asks it to.
void finish_refresh_confirm(AppState& state, bool confirmed);
void finish_exit_confirm(AppState& state, Viewport& viewport, bool confirmed);

// Bodies; `width` is the kind's width.
void draw_message_dialog(float width, const std::string& text, DialogOutcome& outcome);
void draw_about_dialog(float width, DialogOutcome& outcome);
void draw_about(float content_width);
void draw_refresh_confirm_dialog(float width, std::size_t queue_length, bool& confirmed, DialogOutcome& outcome);
void draw_exit_confirm_dialog(float width, bool& confirmed, DialogOutcome& outcome);

}  // namespace halvorine
