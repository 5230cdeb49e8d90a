// The one modal dialog of the window: its twenty-two kinds with the values
// each edits, and the outcome a body reports to the host. Plain values: a
// dialog owns its texts and lists and shares nothing with the application
// state; only the windows that show a job hold its handle, so a Dialog can
// be moved but never copied.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "disks/model.h"
#include "exec/execution_job.h"
#include "jobs/check.h"
#include "jobs/job_handle.h"
#include "jobs/surface_test.h"
#include "ops/operation.h"

namespace halvorine {

// 0
struct MessageDialog {
    std::string title{};
    std::string text{};
};

// 1
struct AboutDialog {};

// 2: a yes for an operation already tried on a copy of the planned layout.
struct QueueConfirmDialog {
    std::string title{};
    std::string question{};
    Operation operation{};
};

// 3: "Mover/Redimensionar partição" or "Estender partição".
struct ResizeDialog {
    std::string title{};
    std::uint64_t partition = 0;
    std::uint64_t lower = 0;    // lowest offset the partition may start at
    std::uint64_t upper = 0;    // highest end it may reach
    std::uint64_t minimum = 0;  // smallest size offered
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint32_t disk = 0;
    bool can_move = false;  // the partition carries neither Windows flag
};

// 4
struct CreateDialog {
    std::string label{};
    std::uint64_t area_start = 0;
    std::uint64_t area_end = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::optional<char> letter{};
    std::uint32_t disk = 0;
    FileSystemKind file_system = FileSystemKind::Ntfs;
    bool is_mbr = false;
    bool logical = false;
};

// 5
struct FormatDialog {
    std::string label{};
    std::uint64_t partition = 0;
    std::uint32_t disk = 0;
    std::uint32_t cluster_size = 0;  // 0 = the system's default
    FileSystemKind file_system = FileSystemKind::Ntfs;
};

// 6
struct LetterDialog {
    std::uint64_t partition = 0;
    std::uint32_t disk = 0;
    std::optional<char> letter{};  // absent: remove the letter
};

// 7
struct LabelDialog {
    std::string label{};
    std::uint64_t partition = 0;
    std::uint32_t disk = 0;
};

// 8
struct SplitDialog {
    std::uint64_t partition = 0;
    std::uint64_t partition_size = 0;  // before the split
    std::uint64_t minimum = 0;
    std::uint64_t kept = 0;  // what the partition keeps
    std::uint32_t disk = 0;
    std::optional<char> letter{};  // of the new partition
};

// 9
struct MergeDialog {
    std::vector<std::pair<std::uint64_t, std::string>> choices{};  // entry id and its text, in disk order
    std::uint64_t partition = 0;  // kept, and grows
    std::uint64_t chosen = 0;     // absorbed
    std::uint32_t disk = 0;
};

// 10
struct WipeDialog {
    std::optional<std::uint64_t> target{};  // a partition's id; absent: the whole disk
    std::uint32_t disk = 0;
    WipeMethod method = WipeMethod::Zeros;
};

// 11
struct PropertiesDialog {
    std::uint32_t disk_number = 0;
    std::optional<std::uint64_t> partition_id{};  // absent: the disk's own properties
};

// What a copy-wizard page picked.
enum class CopyPickKind : std::uint8_t { WholeDisk = 0, Entry = 1, Nothing = 2 };

struct CopyPick {
    std::uint32_t disk = 0;
    CopyPickKind kind = CopyPickKind::Nothing;
    std::uint64_t id = 0;  // only meaningful for an entry

    friend bool operator==(const CopyPick& a, const CopyPick& b) {
        return a.kind == b.kind && a.disk == b.disk && (a.kind != CopyPickKind::Entry || a.id == b.id);
    }
};

// 12
struct CopyWizard {
    std::uint8_t mode = 0;  // 0 partition copy, 1 disk copy, 2 system migration
    std::uint64_t page = 0;
    CopyPick source{};
    CopyPick destination{};
    std::uint64_t destination_size = 0;  // 0 = not chosen yet
    bool fit_to_disk = true;
};

// 13
struct RecoveryWizard {
    std::uint64_t step = 0;
    std::uint64_t search_area = 0;  // 0 "Disco inteiro", 1 "Somente o espaço não alocado"
    std::uint32_t disk = 0;
};

// 14
struct SurfaceTestDialog {
    std::string name{};  // of the disk or partition under test
    std::uint64_t range_start = 0;
    std::uint64_t range_size = 0;
    // Giving up the dialog releases the job, which asks it to stop.
    std::optional<JobHandle<SurfaceTestState>> job{};
    std::uint32_t disk_number = 0;
    std::uint32_t bytes_per_sector = 0;
    bool complete_read = false;
};

// 15
struct CheckDialog {
    // Absent until the first "Verificar"; then the latest check. Giving up
    // the dialog releases it, which asks it to stop.
    std::optional<JobHandle<CheckState>> job{};
    char letter = 'C';
};

// 16
struct MediaCreatorDialog {
    std::uint64_t step = 0;  // above 3 shows the last page
};

// 17
struct ApplyConfirmDialog {
    bool backup_confirmed = false;
    std::string confirmation_text{};
};

// 18
struct ExecutionDialog {
    JobHandle<ExecState> job{};
    std::optional<std::string> record_note{};  // set once the run record was written (or not)
};

// 19
struct SimulationDialog {
    std::optional<double> started_at{};  // seconds of the toolkit's input clock
};

// 20
struct RefreshConfirmDialog {};

// 21
struct ExitConfirmDialog {};

// The kinds in their fixed order; other parts of the program name a kind by
// its index.
using Dialog = std::variant<MessageDialog, AboutDialog, QueueConfirmDialog, ResizeDialog, CreateDialog,
                            FormatDialog, LetterDialog, LabelDialog, SplitDialog, MergeDialog, WipeDialog,
                            PropertiesDialog, CopyWizard, RecoveryWizard, SurfaceTestDialog, CheckDialog,
                            MediaCreatorDialog, ApplyConfirmDialog, ExecutionDialog, SimulationDialog,
                            RefreshConfirmDialog, ExitConfirmDialog>;

static_assert(std::variant_size_v<Dialog> == 22);

// What a body asks the host to do this frame. A later write in the same frame
// replaces an earlier one (and what it carried).
struct DialogOutcome {
    struct Nothing {};
    struct Close {};
    struct Open {
        Dialog dialog{};
    };
    struct Queue {
        Operation operation{};
    };
    std::variant<Nothing, Close, Open, Queue> value;

    DialogOutcome() = default;
    DialogOutcome(Nothing v) : value(v) {}
    DialogOutcome(Close v) : value(v) {}
    DialogOutcome(Open v) : value(std::move(v)) {}
    DialogOutcome(Queue v) : value(std::move(v)) {}

    bool is_nothing() const { return std::holds_alternative<Nothing>(value); }
    bool is_close() const { return std::holds_alternative<Close>(value); }
};

// A MessageDialog owning copies of both texts.
Dialog message_dialog(std::string title, std::string text);

// The window title and content width (logical points) of a dialog.
std::string dialog_title(const Dialog& dialog);
float dialog_width(const Dialog& dialog);

}  // namespace halvorine
