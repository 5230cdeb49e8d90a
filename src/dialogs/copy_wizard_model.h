// The copy wizard's three pages as plain values: what each page offers to
// pick, the operation the picks make, the rules' verdict on it and what the
// buttons do. Pure: nothing here draws or reads the application state; the
// trial run works on its own copy of the disks it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "dialogs/inputs.h"
#include "disks/model.h"
#include "ops/operation.h"

namespace halvorine {

inline constexpr std::uint64_t copy_review_page = 2;

// One line of a picker: a disk's heading (no value) or a selectable entry.
struct CopyPickerRow {
    std::string text;
    std::optional<CopyPick> value;  // absent: a heading, not selectable
    bool selected = false;
    bool operator==(const CopyPickerRow&) const = default;
};

// The destination-size row of a partition copy: limits in bytes.
struct CopySizeLimits {
    std::uint64_t lower = MiB;
    std::uint64_t upper = 0;
    bool operator==(const CopySizeLimits&) const = default;
};

struct CopyWizardView {
    std::uint64_t page = 0;  // the page shown, 0 to 2
    std::string heading;
    std::vector<CopyPickerRow> picker;     // page 0 the sources, page 1 the destinations
    std::optional<std::string> warning;    // page 1 with nothing offered; page 2 of a disk copy
    bool show_fit_choice = false;          // page 2 of a disk copy
    std::optional<CopySizeLimits> size;    // page 2 of a partition copy
    std::optional<Operation> operation;    // built on every page
    std::optional<std::string> refusal;    // page 2: the rules' sentence
    std::vector<ButtonEntry> buttons;      // "< Voltar", "Avançar >" or "Concluir", "Cancelar"
};

// Modes 1 and 2 copy whole disks; any other value is a partition copy.
bool is_disk_copy_mode(std::uint8_t mode);

std::vector<CopyPickerRow> copy_source_rows(const CopyWizard& wizard, const std::vector<Disk>& disks);
std::vector<CopyPickerRow> copy_destination_rows(const CopyWizard& wizard, const std::vector<Disk>& disks);

// The largest whole-MiB size a partition copy can take in the chosen free
// area, starting at the area's offset aligned up to a MiB; none when the
// picks are not a partition and a free area still in `disks`.
std::optional<std::uint64_t> copy_destination_capacity(const CopyWizard& wizard, const std::vector<Disk>& disks);

// Page 2 of a partition copy proposes a size once: while `destination_size`
// is 0 it becomes the smaller of the source's size and the capacity.
void propose_copy_size(CopyWizard& wizard, const CopyWizardInputs& inputs);

// The operation the picks make with this frame's first new id; none when they
// do not make one.
std::optional<Operation> copy_wizard_operation(const CopyWizard& wizard, const CopyWizardInputs& inputs);

// A page past the last shows the last. Leaves `inputs.disks` untouched.
CopyWizardView copy_wizard_view(const CopyWizard& wizard, const CopyWizardInputs& inputs);

// A click on a picker entry of the page shown: page 0 sets the source, page 1
// the destination (a partition copy then proposes its size anew).
void choose_copy_pick(CopyWizard& wizard, std::uint64_t page, const CopyPick& value);

// A click on the button row, judged against the view it was drawn from: a
// disabled entry does nothing; "Concluir" queues the view's operation.
DialogOutcome copy_wizard_click(CopyWizard& wizard, const CopyWizardView& view, std::optional<std::size_t> button);

}  // namespace halvorine
