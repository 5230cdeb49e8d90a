// The file-system check window: the read-only hint, an output area that shows
// a spinner while chkdsk runs and its text once it has ended, and
// Verificar / Fechar. What it shows is built from the payload and a copy of
// the job's text; a click is applied to the payload by a plain function.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "jobs/check.h"

namespace halvorine {

inline constexpr float check_output_height = 300.0f;  // logical points, with or without content

inline constexpr const char* check_hint_text =
    "Executa a verificação do Windows em modo somente leitura (sem correções). Requer o aplicativo aberto como "
    "administrador.";
inline constexpr const char* check_running_text = "Verificando… isso pode levar alguns minutos.";

struct CheckWindowView {
    bool running = false;               // a job is attached and has not reported done
    std::optional<std::string> output;  // a finished job's text
    std::vector<ButtonEntry> buttons;   // "Verificar", then "Fechar"
};

// The text is read under the job's lock only once the job is done, so a
// partial text is never shown.
CheckWindowView check_window_view(const CheckDialog& dialog, bool demo_shown);

// Starts a check of a letter; tests hand in a fake.
using CheckJobStarter = std::function<JobHandle<CheckState>(char letter)>;

// Applies a click on the button row as `view` showed it: the first entry
// starts a new check and releases the one held so far, the second closes the
// window. A disabled entry does nothing.
DialogOutcome check_window_click(CheckDialog& dialog, const CheckWindowView& view,
                                 std::optional<std::size_t> button, const CheckJobStarter& start);
DialogOutcome check_window_click(CheckDialog& dialog, const CheckWindowView& view,
                                 std::optional<std::size_t> button);

}  // namespace halvorine
