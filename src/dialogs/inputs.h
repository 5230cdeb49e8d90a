// The values the host works out anew on every frame a dialog is shown,
// before its body runs. Some of them take new partition ids, so a dialog
// left open keeps advancing the application's counter: the id that reaches
// the queue is the one of the frame the user confirmed in.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "dialogs/dialog.h"
#include "disks/model.h"
#include "ops/operation.h"

namespace halvorine {

struct AppState;

// Create and split: the letters the new partition may take and its id (the
// counter grows by 1).
struct NewPartitionInputs {
    std::vector<char> letters;
    std::uint64_t new_id = 0;
};
NewPartitionInputs new_partition_inputs(AppState& state);

// Letter: the assignable letters plus the partition's own, ascending, and
// that own letter (absent when it has none or is gone).
struct LetterInputs {
    std::vector<char> letters;
    std::optional<char> current;
};
LetterInputs letter_inputs(const AppState& state, const LetterDialog& dialog);

// Label: the partition's file system in the planned layout; NTFS when it is
// gone or its name is not one the program knows.
FileSystemKind label_file_system(const AppState& state, const LabelDialog& dialog);

// Properties: copies of the disk and, when still there, of the entry. None
// when the disk has left the planned list (the dialog then closes).
struct PropertiesInputs {
    Disk disk;
    std::optional<Partition> entry;
};
std::optional<PropertiesInputs> properties_inputs(const AppState& state, const PropertiesDialog& dialog);

// Copy wizard: a copy of the planned list, the first id of a block of 201,
// or of as many ids as a whole source disk has entries when that is more (the
// counter grows by the block), and the chosen source's size when it is found.
struct CopyWizardInputs {
    std::vector<Disk> disks;
    std::uint64_t first_new_id = 0;
    std::optional<std::uint64_t> source_size;
};
CopyWizardInputs copy_wizard_inputs(AppState& state, const CopyWizard& wizard);

}  // namespace halvorine
