// The user's partition and disk actions as the action panel and the context
// menus offer them: their numbers, labels, pictograms and groups, derived
// every frame from the selection and the planned disk list, and the one entry
// through which every chosen action is carried out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "main/app_state.h"

namespace halvorine {

// Numbered as the rest of the program names them: 0 to 3 wizards, 4 to 10
// disk actions, 11 to 28 partition and free-area actions.
enum class ActionId : std::uint8_t {
    MigrateSystemWizard = 0,      // "Assistente de migração de SO para SSD"
    PartitionCopyWizard = 1,      // "Assistente de cópia de partição"
    DiskCopyWizard = 2,           // "Assistente de cópia de disco"
    PartitionRecoveryWizard = 3,  // "Assistente de recuperação de partição"
    CopyDisk = 4,
    ConvertDisk = 5,  // MBR→GPT, GPT→MBR, or initialise as GPT
    WipeDisk = 6,
    DeleteAllPartitions = 7,
    AlignPartitions = 8,
    DiskSurfaceTest = 9,
    DiskProperties = 10,
    ResizeMove = 11,
    Extend = 12,
    Split = 13,
    Merge = 14,
    CopyPartition = 15,
    Format = 16,
    Delete = 17,
    WipePartition = 18,
    ChangeLetter = 19,
    ChangeLabel = 20,
    ToggleHidden = 21,  // "Ocultar partição" or "Reexibir partição"
    SetActive = 22,
    ConvertToNtfs = 23,
    CheckFileSystem = 24,
    PartitionSurfaceTest = 25,
    Explore = 26,
    Properties = 27,  // of a partition or of a free area
    CreatePartition = 28,
};

inline constexpr int action_count = 29;

struct ActionEntry {
    std::string label;
    std::uint8_t pictogram = 0;  // kind handed to paint_pictogram
    ActionId action = ActionId::MigrateSystemWizard;
    friend bool operator==(const ActionEntry&, const ActionEntry&) = default;
};

struct ActionGroup {
    std::string title;
    std::vector<ActionEntry> entries;  // in display order
    friend bool operator==(const ActionGroup&, const ActionGroup&) = default;
};

inline constexpr const char* wizard_group_title = "Assistente";
inline constexpr const char* action_refusal_title = "Operação indisponível";

// What the selection names in the planned list. A partition id that the
// selected disk does not hold counts as the disk itself.
enum class SelectionKind : std::uint8_t { Nothing, Disk, Partition, FreeArea };

SelectionKind selection_kind(const AppState& state);

// The groups for the current selection, in display order: "Assistente" first
// for a disk (and alone when nothing is selectable), last for a partition or
// a free area. Reads only the selection and `planned`.
std::vector<ActionGroup> build_action_groups(const AppState& state);

// The context menu's filter: false exactly for the wizard group.
bool is_not_wizard_group(const ActionGroup& group);

// The groups of the context menu: build_action_groups without the wizards.
std::vector<ActionGroup> context_menu_groups(const AppState& state);

// Every action chosen anywhere (action panel, toolbar, context menus, double
// click) goes through here. A refusal replaces the current dialog by the
// message "Operação indisponível" with its text.
void open_action_dialog(AppState& state, ActionId action);

// What open_action_dialog does for an action: none, or the refusal text. Its
// checks work on the planned list only.
std::optional<std::string> run_action(AppState& state, ActionId action);

}  // namespace halvorine
