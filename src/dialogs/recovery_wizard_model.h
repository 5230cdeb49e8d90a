// The partition-recovery wizard's steps as plain values. It informs and
// changes nothing: at its end it lists the free areas a search for lost
// partitions would look at, and the search itself is announced as missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "disks/model.h"

namespace halvorine {

inline constexpr std::uint64_t recovery_last_step = 3;

// The free-area entries of one layout list, in list order. The pointers live
// as long as the list is left unchanged.
std::vector<const Partition*> unallocated_areas(const std::vector<Partition>& partitions);

// One radio button: its text and whether it is the chosen one.
struct RecoveryChoice {
    std::string text;
    std::uint64_t value = 0;  // the disk number or the search-area value
    bool chosen = false;
    bool operator==(const RecoveryChoice&) const = default;
};

struct RecoveryView {
    std::uint64_t step = 0;             // the step shown, 0 to 3
    std::string heading;
    std::string intro;                  // step 0
    std::vector<RecoveryChoice> disks;  // step 1
    std::vector<RecoveryChoice> areas;  // step 2
    std::vector<std::string> results;   // step 3: one label each
    std::string warning;                // step 3
    std::vector<ButtonEntry> buttons;   // "< Voltar", "Avançar >" or "Concluir", "Cancelar"
};

// A step past the last one shows the last one.
RecoveryView recovery_view(const RecoveryWizard& wizard, const std::vector<Disk>& planned);

// Step 3's lines for the chosen disk; empty when no disk has that number.
std::vector<std::string> recovery_results(const std::vector<Disk>& planned, std::uint32_t disk);

// A click on the button row: steps move by one and stay within 0 to 3;
// "Concluir" and "Cancelar" close.
DialogOutcome recovery_click(RecoveryWizard& wizard, std::optional<std::size_t> button);

}  // namespace halvorine
