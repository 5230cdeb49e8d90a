/*
 * Builds the texts, buttons and click results of the message, About, refresh and exit windows, and
 * draws them. In a frame the draw function lays out a view, passes the clicked index to the
 * matching click function and hands the result back through `outcome` and, for the confirmations,
 * `confirmed`. The finish functions act on `confirmed` afterwards. Button order ties the views to
 * the click functions: in both confirmations index 0 is the one that confirms. Without a click the
 * caller's variables stay as they were.
 */
#include "dialogs/small_dialogs.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "dialogs/chrome.h"
#include "main/app_state.h"
#include "main/viewport.h"
#include "theme/painting.h"
#include "theme/theme.h"

namespace halvorine {

// ---------------------------------------------------------------- what they show

MessageView message_view(const std::string& text) {
    return {text, {{"OK", true, true}}};
}

// The test is whether there is an index, not its value: a click on the first button arrives as 0
// and still closes the window.
DialogOutcome message_click(std::optional<std::size_t> button) {
    if (button) return DialogOutcome::Close{};
    return {};
}

AboutView about_view() {
    AboutView view;
    view.heading = "Halvorine";
    view.version = "Versão 1.0.0";
    view.hint =
        "Gerenciador de partições para Windows 10 e 11. As operações são aplicadas pelas ferramentas de disco "
        "do próprio Windows, com permissão de administrador.";
    view.buttons = {{"Fechar", true, true}};
    return view;
}

DialogOutcome about_click(std::optional<std::size_t> button) {
    if (button) return DialogOutcome::Close{};
    return {};
}

// With three queued operations the question reads "Atualizar descarta 3 operação(ões) pendente(s).
// Continuar?". "Sim" has to stay first, because refresh_confirm_click takes index 0 as the yes.
ConfirmView refresh_confirm_view(std::size_t queue_length) {
    return {"Atualizar descarta " + std::to_string(queue_length) + " operação(ões) pendente(s). Continuar?",
            {{"Sim", true, true}, {"Não", false, true}}};
}

ConfirmClick refresh_confirm_click(std::optional<std::size_t> button) {
    ConfirmClick click;
    if (!button) return click;
    click.confirmed = *button == 0;
    // Either answer closes the window; they differ only in `confirmed`.
    click.outcome = DialogOutcome::Close{};
    return click;
}

ConfirmView exit_confirm_view() {
    return {"Há operações pendentes que serão descartadas. Sair mesmo assim?",
            {{"Sair", true, true}, {"Cancelar", false, true}}};
}

// Unlike the refresh question, each answer sets just one field: "Sair" confirms and gives no
// outcome, "Cancelar" closes and confirms nothing.
ConfirmClick exit_confirm_click(std::optional<std::size_t> button) {
    ConfirmClick click;
    if (!button) return click;
    // "Sair" leaves the dialog in its slot while the window closes.
    if (*button == 0)
        click.confirmed = true;
    else
        click.outcome = DialogOutcome::Close{};
    return click;
}

// Does nothing for false, so it can be called on every frame the window is drawn.
void finish_refresh_confirm(AppState& state, bool confirmed) {
    if (confirmed) refresh_disks(state);
}

void finish_exit_confirm(AppState& state, Viewport& viewport, bool confirmed) {
    if (!confirmed) return;
    // Set before the close request, so that whatever handles the request already finds the exit
    // confirmed.
    state.exit_confirmed = true;
    viewport.close();
}

// ---------------------------------------------------------------- bodies

namespace {

// Wrapped text with every line centred on the column.
void centred_text(std::string_view text, float content_width_px, const FontChoice& choice, Rgb colour) {
    // The lines are measured by hand, so font and size must match what the text is drawn with, or
    // the centring would be off. Without a chosen font the current one is measured.
    ImFont* font = choice.font ? choice.font : ImGui::GetFont();
    const float size = choice.font ? choice.size : ImGui::GetFontSize();
    const float left = ImGui::GetCursorScreenPos().x;
    ImGui::PushStyleColor(ImGuiCol_Text, im_vec4(colour));
    push_font(choice);
    // A negative position turns ImGui's own wrapping off; the lines are already broken here and
    // must not be broken again by a wrap position set outside.
    ImGui::PushTextWrapPos(-1.0f);
    // The lines of one text follow each other without the item spacing.
    const ImVec2 spacing = ImGui::GetStyle().ItemSpacing;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(spacing.x, 0.0f));
    const char* end = text.data() + text.size();
    // One turn per paragraph, ended by the break below. The inner do-while runs at least once, so
    // an empty paragraph still takes up a line.
    for (const char* paragraph = text.data();;) {
        const char* paragraph_end = std::find(paragraph, end, '\n');
        const char* line = paragraph;
        do {
            const char* line_end =
                font->CalcWordWrapPositionA(size / font->FontSize, line, paragraph_end, content_width_px);
            // Without this step a line that cannot fit would return its own start and the loop
            // would never end.
            if (line_end == line && line < paragraph_end) ++line_end;  // one glyph wider than the column
            // Spaces at the break are left out of the measured width, as they would push the
            // visible text left of centre; the loop after drawing skips those that would open the
            // next line.
            const char* cut = line_end;
            while (cut > line && cut[-1] == ' ') --cut;
            const float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, line, cut).x;
            ImGui::SetCursorScreenPos(
                ImVec2(left + std::floor((content_width_px - w) * 0.5f), ImGui::GetCursorScreenPos().y));
            ImGui::TextUnformatted(line, cut);
            line = line_end;
            while (line < paragraph_end && *line == ' ') ++line;
        } while (line < paragraph_end);
        // Checked before stepping over the line break, since after the last paragraph there is
        // none to step over.
        if (paragraph_end == end) break;
        paragraph = paragraph_end + 1;
    }
    // The normal spacing must be back before the closing Dummy, which is there to add it once.
    ImGui::PopStyleVar();
    ImGui::PopTextWrapPos();
    pop_font();
    ImGui::PopStyleColor();
    ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y));
    ImGui::Dummy(ImVec2(0.0f, 0.0f));  // the spacing after the whole text
}

void confirm_body(float width, const ConfirmView& view, std::optional<std::size_t>& clicked) {
    plain_label(view.question);
    clicked = dialog_buttons(body_width(width), view.buttons);
}

}  // namespace

void draw_message_dialog(float width, const std::string& text, DialogOutcome& outcome) {
    const MessageView view = message_view(text);
    plain_label(view.text);
    const auto clicked = dialog_buttons(body_width(width), view.buttons);
    // Written only on a click, so an outcome the caller already holds survives the other frames.
    if (clicked) outcome = message_click(clicked);
}

// Takes the width in logical points and draws no buttons; draw_about_dialog adds those.
void draw_about(float content_width) {
    const float s = ui_scale();
    const float w = content_width * s;
    const AboutView view = about_view();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float logo = view.logo_size * s;
    // The logo is painted, not laid out, so the full-width Dummy below reserves its height. In a
    // 360 point column at scale 1, a 72 point logo starts 144 pixels in.
    const ImVec2 logo_min(at.x + std::floor((w - logo) * 0.5f), at.y);
    paint_logo(ImGui::GetWindowDrawList(), logo_min, ImVec2(logo_min.x + logo, logo_min.y + logo));
    ImGui::Dummy(ImVec2(w, logo));
    centred_text(view.heading, w, bold_font(16.0f), palette::accent_blue);
    centred_text(view.version, w, ui_font(12.0f), palette::text);
    centred_text(view.hint, w, ui_font(11.5f), palette::secondary_text);
}

void draw_about_dialog(float width, DialogOutcome& outcome) {
    draw_about(body_width(width));
    const auto clicked = dialog_buttons(body_width(width), about_view().buttons);
    if (clicked) outcome = about_click(clicked);
}

void draw_refresh_confirm_dialog(float width, std::size_t queue_length, bool& confirmed, DialogOutcome& outcome) {
    std::optional<std::size_t> clicked;
    confirm_body(width, refresh_confirm_view(queue_length), clicked);
    if (!clicked) return;
    ConfirmClick click = refresh_confirm_click(clicked);
    confirmed = click.confirmed;
    outcome = std::move(click.outcome);
}

void draw_exit_confirm_dialog(float width, bool& confirmed, DialogOutcome& outcome) {
    std::optional<std::size_t> clicked;
    confirm_body(width, exit_confirm_view(), clicked);
    if (!clicked) return;
    ConfirmClick click = exit_confirm_click(clicked);
    confirmed = click.confirmed;
    // "Sair" comes back with no outcome; the check keeps that from overwriting what the caller
    // holds.
    if (!click.outcome.is_nothing()) outcome = std::move(click.outcome);
}

}  // namespace halvorine
