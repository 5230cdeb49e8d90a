// The apply confirmation's screen: thin drawing over apply_model.h.
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <variant>

#include "dialogs/apply_model.h"
#include "dialogs/bodies.h"
#include "dialogs/chrome.h"
#include "main/app_state.h"
#include "main/viewport.h"
#include "theme/painting.h"
#include "theme/palette.h"
#include "theme/theme.h"

namespace halvorine {

namespace {

// In points; scroll_list multiplies it by the interface scale, so at 1.5 the limit is 225 pixels.
constexpr float list_max_height = 150.0f;

void error_label(const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, im_vec4(palette::error_red));
    plain_label(text);
    ImGui::PopStyleColor();
}

// ImGui calls this when the typed text outgrows the buffer. The string is resized to the new
// length, and since that may move its storage, Buf must be pointed at the new address before ImGui
// writes on.
int grow_string(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* text = static_cast<std::string*>(data->UserData);
        text->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = text->data();
    }
    return 0;
}

// Height of the labels `draw` would lay out in a child `width_px` wide, each
// text with its font; capped so the scroll area stays at most `cap` points.
struct Block {
    // Borrowed: the string must stay alive and in place until scroll_list has drawn it.
    const std::string* text;
    FontChoice font;
};
// Measures with the same font and size the drawing will use, falling back to the current font when
// none is given. A width of FLT_MAX in effect turns wrapping off, leaving only the text's own line
// breaks.
float blocks_height(const std::vector<Block>& blocks, float width_px, float spacing_px) {
    float total = 0.0f;
    for (const Block& b : blocks) {
        ImFont* font = b.font.font ? b.font.font : ImGui::GetFont();
        const float size = b.font.font ? b.font.size : ImGui::GetFontSize();
        total += font->CalcTextSizeA(size, FLT_MAX, width_px, b.text->c_str(), b.text->c_str() + b.text->size()).y;
        total += spacing_px;
    }
    return total;
}

// A scroll area with a fixed id holding `blocks`, as high as they need up to
// `list_max_height`.
void scroll_list(const char* id, float content_px, const std::vector<Block>& blocks, bool wrap) {
    const float s = ui_scale();
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    // The scrollbar's width is set aside even when none shows, so wrapping, and with it the
    // measured height, does not depend on it.
    const float inner = content_px - ImGui::GetStyle().ScrollbarSize;
    // Spacing is counted between blocks, not after the last: three blocks have two gaps. The empty
    // case is separate because size() - 1 would wrap on an unsigned 0.
    const float needed = blocks_height(blocks, wrap ? inner : FLT_MAX, 0.0f) +
                         spacing * static_cast<float>(blocks.empty() ? 0 : blocks.size() - 1);
    // ImGui reads a child height of 0 as all the space left, so an empty list asks for one pixel
    // instead.
    const float height = std::max(1.0f, std::min(list_max_height * s, needed));
    begin_scroll_area(id, ImVec2(content_px, height),
                      wrap ? ImGuiWindowFlags_None : ImGuiWindowFlags_HorizontalScrollbar);
    if (wrap) ImGui::PushTextWrapPos(inner);
    for (const Block& b : blocks) {
        push_font(b.font);
        plain_label(*b.text);
        pop_font();
    }
    if (wrap) ImGui::PopTextWrapPos();
    end_scroll_area();
}

void pending_rows(float content_px, const std::vector<std::string>& rows) {
    std::vector<Block> blocks;
    for (const std::string& row : rows) blocks.push_back({&row, ui_font(12.0f)});
    scroll_list("##apply-pending", content_px, blocks, true);
}

void commands_preview_area(float content_px, const std::vector<ExecStep>& steps) {
    std::vector<std::string> shown;
    shown.reserve(steps.size());
    // All previews are stored before any block points at one; taking addresses while the vector
    // was still being filled would depend on it never reallocating.
    for (const ExecStep& step : steps) shown.push_back(preview_script(step.script));
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        blocks.push_back({&steps[i].description, bold_font(11.5f)});
        blocks.push_back({&shown[i], font_choice(FontFamily::Monospace, 11.0f)});
    }
    // Unwrapped, so long command lines keep their shape and scroll sideways.
    scroll_list("##apply-commands", content_px, blocks, false);
}

}  // namespace

void draw_apply_dialog(float width, ApplyConfirmDialog& dialog, AppState& state, Viewport& viewport,
                       DialogOutcome& outcome) {
    const float s = ui_scale();
    const float content = body_width(width);
    // The lists take pixels, while dialog_buttons below takes the unscaled width.
    const float content_px = content * s;
    // Read once per frame, so the text, the buttons and the action that runs all rest on the same
    // plan.
    const ApplyInputs inputs = apply_inputs(state);
    const ApplyView view = apply_view(state.queue, inputs.plan, inputs.elevated, dialog);

    plain_label(view.question);
    pending_rows(content_px, view.pending_rows);

    switch (view.mode) {
        case ApplyMode::Refused:
            error_label("Não é possível executar esta fila nos discos:");
            for (const std::string& line : view.refusals) error_label(line);
            hint_label("Nada será executado. Você ainda pode simular, ou desfazer a operação indicada.");
            break;
        case ApplyMode::Confirm:
            error_label("ATENÇÃO: os seus discos serão realmente alterados. Não há como desfazer.");
            warning_label(
                "Feche os programas que usam as unidades e não desligue o computador durante o processo. Numa "
                "máquina virtual, crie antes um snapshot.");
            // The scripts are prepared only while the header is open. std::get throws if the plan
            // holds anything but steps, so Confirm mode must imply a plan that has them.
            if (ImGui::CollapsingHeader("Ver os comandos que serão executados##apply-preview"))
                commands_preview_area(content_px, std::get<PlannedSteps>(inputs.plan).steps);
            check_box("Tenho cópia de segurança (ou snapshot) dos dados importantes##apply-backup",
                            &dialog.backup_confirmed);
            if (view.asks_word) {
                error_label("Há operações que podem causar perda de dados. Digite APLICAR para liberar o botão:");
                ImGui::SetNextItemWidth(180.0f * s);
                std::string& text = dialog.confirmation_text;
                // The size counts the terminating zero, for which a std::string keeps one byte
                // beyond its capacity. Longer input goes through grow_string, which needs both the
                // resize flag and the string as user data.
                text_field("##apply-word", text.data(), text.capacity() + 1,
                                 ImGuiInputTextFlags_CallbackResize, grow_string, &text);
            }
            break;
        case ApplyMode::NeedsElevation:
            warning_label(
                "Para alterar discos, o Windows exige permissão de administrador. O programa será reaberto e as "
                "operações pendentes precisarão ser preparadas de novo.");
            break;
    }

    // Built again after the box and the field took this frame's input, so
    // the apply button follows them in the same frame.
    const ApplyView buttons = apply_view(state.queue, inputs.plan, inputs.elevated, dialog);
    // Buttons are drawn and their click interpreted from the same view, so the index cannot refer
    // to another set. Without a click there is no action and nothing runs.
    if (const std::optional<ApplyAction> action = apply_click(buttons, dialog_buttons(content, buttons.buttons)))
        run_apply_action(*action, state, viewport, inputs.plan, system_apply_services(), outcome);
}

}  // namespace halvorine
