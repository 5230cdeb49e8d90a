/*
 * Gives each kind of dialog its window title and content width, and builds the plain message
 * dialog. The title is chosen by the type the variant holds, the width by that type's index, so
 * the width table must follow the variant's order. The host asks for both each time it draws a
 * dialog.
 */
#include "dialogs/dialog.h"

#include <array>
#include <type_traits>

namespace halvorine {

namespace {

// Content widths of the kinds, in the order of the Dialog variant.
constexpr std::array<float, std::variant_size_v<Dialog>> kind_widths{
    440, 420, 460, 620, 580, 480, 440, 440, 600, 500, 480,
    520, 660, 640, 660, 640, 760, 620, 620, 520, 440, 440,
};

// Mode 0 and values above 2 share the partition title, in line with is_disk_copy_mode, which
// treats them all as partition copies.
std::string copy_wizard_title(std::uint8_t mode) {
    switch (mode) {
        case 1: return "Assistente de cópia de disco";
        case 2: return "Assistente de migração de SO para SSD";
        default: return "Assistente de cópia de partição";
    }
}

}  // namespace

Dialog message_dialog(std::string title, std::string text) {
    // The parameters are already the dialog's own strings, so moving them in avoids a second copy.
    return MessageDialog{std::move(title), std::move(text)};
}

std::string dialog_title(const Dialog& dialog) {
    return std::visit(
        [](const auto& d) -> std::string {
            using T = std::decay_t<decltype(d)>;
            // These three carry their own title. The branches must be constexpr, since the lambda
            // is compiled for every kind and most have no title member to read.
            if constexpr (std::is_same_v<T, MessageDialog> || std::is_same_v<T, QueueConfirmDialog> ||
                          std::is_same_v<T, ResizeDialog>)
                return d.title;
            else if constexpr (std::is_same_v<T, AboutDialog>) return "Sobre";
            else if constexpr (std::is_same_v<T, CreateDialog>) return "Criar nova partição";
            else if constexpr (std::is_same_v<T, FormatDialog>) return "Formatar partição";
            else if constexpr (std::is_same_v<T, LetterDialog>) return "Alterar letra da unidade";
            else if constexpr (std::is_same_v<T, LabelDialog>) return "Alterar rótulo";
            else if constexpr (std::is_same_v<T, SplitDialog>) return "Dividir partição";
            else if constexpr (std::is_same_v<T, MergeDialog>) return "Mesclar partições";
            else if constexpr (std::is_same_v<T, WipeDialog>) return d.target ? "Limpar partição" : "Limpar disco";
            else if constexpr (std::is_same_v<T, PropertiesDialog>) return "Propriedades";
            else if constexpr (std::is_same_v<T, CopyWizard>) return copy_wizard_title(d.mode);
            else if constexpr (std::is_same_v<T, RecoveryWizard>) return "Assistente de recuperação de partição";
            else if constexpr (std::is_same_v<T, SurfaceTestDialog>) return "Teste de superfície — " + d.name;
            else if constexpr (std::is_same_v<T, CheckDialog>)
                return std::string("Verificar sistema de arquivos — ") + d.letter + ":";
            else if constexpr (std::is_same_v<T, MediaCreatorDialog>) return "Halvorine — Criador de mídia";
            else if constexpr (std::is_same_v<T, ApplyConfirmDialog>) return "Aplicar operações";
            else if constexpr (std::is_same_v<T, ExecutionDialog>) return "Aplicando no disco";
            else if constexpr (std::is_same_v<T, SimulationDialog>) return "Aplicando (simulação)";
            else if constexpr (std::is_same_v<T, RefreshConfirmDialog>) return "Atualizar discos";
            else {
                // The last kind is asserted rather than assumed: a kind added to the variant
                // without a branch above stops the build instead of being titled "Sair".
                static_assert(std::is_same_v<T, ExitConfirmDialog>);
                return "Sair";
            }
        },
        dialog);
}

float dialog_width(const Dialog& dialog) {
    // A CopyWizard has index 12 and so gets 660. Inserting a kind in the middle of the variant
    // shifts the widths of those after it, and a forgotten last entry would be filled with 0.
    return kind_widths[dialog.index()];
}

}  // namespace halvorine
