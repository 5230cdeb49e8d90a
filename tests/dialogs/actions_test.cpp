// The user actions over small fixture disks: for each selection, the refusal
// sentence, the dialog (kind and every preset value) or the queued operation.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "dialogs/actions.h"
#include "dialogs/dialog.h"
#include "dialogs/state_fixture.h"
#include "main/app_state.h"
#include "main_view/actions.h"
#include "ops/fixtures.h"
#include "platform/platform.h"

namespace halvorine {
namespace {

using test::Entry;
using test::make_disk;
using K = PartitionKind;
using A = ActionId;

// ---------------------------------------------------------------- fixtures

constexpr std::uint64_t free_id(std::uint32_t disk, std::uint64_t offset) { return free_area_id(disk, offset); }

// Disk 0 (GPT, 100 GiB): 1 EFI system partition, 2 C: the running Windows, free space.
// Disk 1 (GPT, 20 GiB): 10 reserved, 11 D: "Dados", 12 E: (between 11 and 13), 13 unlettered, free space.
// Disk 2 (MBR, 8 GiB): 20 F: FAT32 "PEN", 21 RAW without used bytes, 22 hidden exFAT, free space.
// Disk 3 (not initialised, 1 GiB): only free space.
// Disk 4 (GPT, 10 GiB + 300 KiB): 40 ending off a MiB boundary, free space on no boundary.
// Disk 5 (GPT, 10 GiB): 50 a boot volume in a file system the program cannot grow.
std::vector<Disk> fixture_disks() {
    // Built outside the list because the flag is set as a plain field after the entry is made. It
    // starts where partition 21 ends: 1025 + 512 = 1537 MiB.
    Partition hidden = Entry(22, 1537 * MiB, 512 * MiB, "exFAT", K::Primary).used(100 * MiB);
    hidden.hidden = true;
    // Each disk's number equals its index here. Offsets are chained by hand: on disk 1, 17 + 1000
    // = 1017, then 1117, then 1217 MiB, where the free space begins. Changing one size moves the
    // neighbours' offsets and with them the bounds, free area ids and texts expected in the tests
    // below.
    return {
        make_disk(0, 100 * GiB, PartitionStyle::Gpt,
                  {Entry(1, MiB, 100 * MiB, "FAT32", K::EfiSystem).used(30 * MiB).system(),
                   Entry(2, 101 * MiB, 40 * GiB).letter('C').used(20 * GiB).boot()}),
        make_disk(1, 20 * GiB, PartitionStyle::Gpt,
                  {Entry(10, MiB, 16 * MiB, "", K::MicrosoftReserved),
                   Entry(11, 17 * MiB, 1000 * MiB).letter('D').label("Dados").used(200 * MiB),
                   Entry(12, 1017 * MiB, 100 * MiB).letter('E').used(10 * MiB),
                   Entry(13, 1117 * MiB, 100 * MiB).used(30 * MiB)}),
        make_disk(2, 8 * GiB, PartitionStyle::Mbr,
                  {Entry(20, MiB, GiB, "FAT32", K::Primary).letter('F').label("PEN").used(100 * MiB),
                   Entry(21, 1025 * MiB, 512 * MiB, "RAW", K::Primary), hidden}),
        make_disk(3, GiB, PartitionStyle::NotInitialized, {}),
        make_disk(4, 10 * GiB + 300 * KiB, PartitionStyle::Gpt, {Entry(40, MiB + 4 * KiB, 100 * MiB)}),
        make_disk(5, 10 * GiB, PartitionStyle::Gpt, {Entry(50, MiB, 5 * GiB, "ReFS").used(GiB).boot()}),
    };
}

// C, D, E and F are on the disks; Z is another drive of the system; so the
// first assignable letter is G.
test::StateWithFakeSystem fixture_state() {
    // Returned by value, so a caller can alter its state, queue and plan without touching the next
    // case.
    return test::StateWithFakeSystem(fixture_disks(), {'C', 'D', 'E', 'F', 'Z'});
}

// ---------------------------------------------------------------- dialogs as text

std::string letter_text(std::optional<char> letter) { return letter ? std::string(1, *letter) : "none"; }

// A whole-disk pick prints its disk number alone, so the id of such a pick takes no part in a
// comparison. A pick of kind Nothing leaves the switch and gives "nothing", whatever its other
// fields hold.
std::string pick_text(const CopyPick& pick) {
    switch (pick.kind) {
        case CopyPickKind::WholeDisk: return "disk " + std::to_string(pick.disk);
        case CopyPickKind::Entry: return "entry " + std::to_string(pick.disk) + "/" + std::to_string(pick.id);
        case CopyPickKind::Nothing: break;
    }
    return "nothing";
}

// Turns an operation into text so that expected and actual ones are compared as strings, and a
// failing row shows readable values. DeletePartition{11, 1} becomes "DeletePartition{11 on 1}". An
// operation without a branch prints its variant index, which tells its kind but not its fields.
std::string operation_text(const Operation& operation) {
    std::ostringstream o;
    std::visit(
        [&](const auto& op) {
            using T = std::decay_t<decltype(op)>;
            // The branches must be `if constexpr`: the lambda is compiled once per alternative,
            // and a plain `if` would ask each type for members such as target_style or hide that
            // others lack.
            if constexpr (std::is_same_v<T, ConvertDisk>)
                o << "ConvertDisk{" << op.disk << " to " << static_cast<int>(op.target_style) << "}";
            else if constexpr (std::is_same_v<T, DeleteAllPartitions>)
                o << "DeleteAllPartitions{" << op.disk << "}";
            else if constexpr (std::is_same_v<T, AlignPartitions>)
                o << "AlignPartitions{" << op.disk << "}";
            else if constexpr (std::is_same_v<T, DeletePartition>)
                o << "DeletePartition{" << op.id << " on " << op.disk << "}";
            else if constexpr (std::is_same_v<T, ConvertToNtfs>)
                o << "ConvertToNtfs{" << op.id << " on " << op.disk << "}";
            else if constexpr (std::is_same_v<T, SetHidden>)
                o << "SetHidden{" << op.id << " on " << op.disk << (op.hide ? " hide" : " show") << "}";
            else if constexpr (std::is_same_v<T, SetActive>)
                o << "SetActive{" << op.id << " on " << op.disk << "}";
            else
                o << "operation " << operation.index();
        },
        operation);
    return o.str();
}

// Every value an action presets, so a row compares the whole payload.
std::string dialog_text(const Dialog& dialog) {
    // The texts made here are compared in full, so a field counts in a test just when its branch
    // prints it. A field added to a dialog has to be added to its branch too, or rows with
    // different values would still match.
    std::ostringstream o;
    std::visit(
        [&](const auto& d) {
            using T = std::decay_t<decltype(d)>;
            // Which branch applies is settled at compile time from the dialog's type. Sizes and
            // offsets are printed in bytes, without rounding, so a difference of one byte fails a
            // row.
            if constexpr (std::is_same_v<T, MessageDialog>) {
                o << "Message{" << d.title << " | " << d.text << "}";
            } else if constexpr (std::is_same_v<T, QueueConfirmDialog>) {
                o << "QueueConfirm{" << d.title << " | " << d.question << " | " << operation_text(d.operation) << "}";
            } else if constexpr (std::is_same_v<T, ResizeDialog>) {
                o << "Resize{" << d.title << " | partition " << d.partition << " lower " << d.lower << " upper "
                  << d.upper << " minimum " << d.minimum << " offset " << d.offset << " size " << d.size << " disk "
                  << d.disk << (d.can_move ? " can move" : " fixed start") << "}";
            } else if constexpr (std::is_same_v<T, CreateDialog>) {
                // The area is printed as start and end, both in bytes, and a missing letter as
                // "none". The mbr and logical flags add a word when set and nothing when clear, so
                // both states are told apart.
                o << "Create{label '" << d.label << "' area " << d.area_start << ".." << d.area_end << " offset "
                  << d.offset << " size " << d.size << " letter " << letter_text(d.letter) << " disk " << d.disk
                  << " fs " << static_cast<int>(d.file_system) << (d.is_mbr ? " mbr" : "")
                  << (d.logical ? " logical" : "") << "}";
            } else if constexpr (std::is_same_v<T, FormatDialog>) {
                o << "Format{label '" << d.label << "' partition " << d.partition << " disk " << d.disk << " cluster "
                  << d.cluster_size << " fs " << static_cast<int>(d.file_system) << "}";
            } else if constexpr (std::is_same_v<T, LetterDialog>) {
                o << "Letter{partition " << d.partition << " disk " << d.disk << " letter " << letter_text(d.letter)
                  << "}";
            } else if constexpr (std::is_same_v<T, LabelDialog>) {
                o << "Label{'" << d.label << "' partition " << d.partition << " disk " << d.disk << "}";
            } else if constexpr (std::is_same_v<T, SplitDialog>) {
                o << "Split{partition " << d.partition << " size " << d.partition_size << " minimum " << d.minimum
                  << " kept " << d.kept << " disk " << d.disk << " letter " << letter_text(d.letter) << "}";
            } else if constexpr (std::is_same_v<T, MergeDialog>) {
                o << "Merge{partition " << d.partition << " chosen " << d.chosen << " disk " << d.disk << " choices";
                // The choices are printed in their stored order, id first, so a row checks their
                // order and wording as well as which partitions are offered.
                for (const auto& [id, text] : d.choices) o << " [" << id << " " << text << "]";
                o << "}";
            } else if constexpr (std::is_same_v<T, WipeDialog>) {
                // A missing target prints "disk", which keeps wiping a whole disk distinct from
                // wiping a partition with a numeric id.
                o << "Wipe{target " << (d.target ? std::to_string(*d.target) : "disk") << " disk " << d.disk
                  << " method " << static_cast<int>(d.method) << "}";
            } else if constexpr (std::is_same_v<T, PropertiesDialog>) {
                o << "Properties{disk " << d.disk_number << " entry "
                  << (d.partition_id ? std::to_string(*d.partition_id) : "none") << "}";
            } else if constexpr (std::is_same_v<T, CopyWizard>) {
                // The mode is widened to int because an 8-bit integer would be streamed as a
                // character: mode 2 would come out as a control character instead of "2".
                o << "CopyWizard{mode " << int{d.mode} << " page " << d.page << " source " << pick_text(d.source)
                  << " destination " << pick_text(d.destination) << " size " << d.destination_size
                  << (d.fit_to_disk ? " fit" : "") << "}";
            } else if constexpr (std::is_same_v<T, RecoveryWizard>) {
                o << "Recovery{step " << d.step << " area " << d.search_area << " disk " << d.disk << "}";
            } else if constexpr (std::is_same_v<T, SurfaceTestDialog>) {
                o << "SurfaceTest{" << d.name << " | " << d.range_start << " +" << d.range_size << " disk "
                  << d.disk_number << " sector " << d.bytes_per_sector << (d.complete_read ? " complete" : "") << "}";
            } else if constexpr (std::is_same_v<T, CheckDialog>) {
                o << "Check{" << d.letter << "}";
            } else {
                // A dialog kind without a branch of its own is compared by variant index alone. A
                // kind that gains preset values needs a branch above for them to be checked.
                o << "kind " << dialog.index();
            }
        },
        dialog);
    return o.str();
}

// The three helpers below and outcome_of share their prefixes, so a refusal cannot match a dialog
// that happens to carry the same sentence.
std::string refuses(const std::string& text) { return "refuses: " + text; }
// Taking the variant by value lets a row pass a concrete dialog such as CheckDialog, which
// converts on the call.
std::string opens(Dialog dialog) { return "opens " + dialog_text(dialog); }
std::string queues(const Operation& operation) { return "queues " + operation_text(operation); }

// One recorded start of a program. The explorer test collects these through its own starter
// instead of launching a process.
struct StartCall {
    std::string program;
    std::vector<std::string> arguments;
};

// Runs the action with a sentinel dialog in the slot and says what it did.
// A refusal must leave the slot, the queue and the planned list as they were.
std::string outcome_of(AppState& state, ActionId action, const ProcessStarter& start) {
    // The sentinel makes "left alone" visible: an AboutDialog still in the slot afterwards means
    // nothing was opened, and an empty slot means it was cleared. It also replaces whatever dialog
    // the caller had set, so a test about an earlier dialog has to call perform_action itself.
    state.dialog = AboutDialog{};
    // This has to be a copy, since a reference would follow the action's changes and the
    // comparison below would compare the list with itself.
    const std::vector<Disk> planned = state.planned;
    const std::size_t queued = state.queue.size();
    const auto refusal = perform_action(state, action, start);
    // An engaged result is the refusal sentence. The three expectations are non-fatal, so the
    // sentence is still returned and compared by the caller even when one of them fails.
    if (refusal) {
        EXPECT_TRUE(state.dialog && std::holds_alternative<AboutDialog>(*state.dialog)) << *refusal;
        EXPECT_EQ(state.queue.size(), queued);
        EXPECT_EQ(state.planned, planned);
        return refuses(*refusal);
    }
    // Exactly one added entry counts as queueing, and the new entry is read from the back. Any
    // other change in length fails the expectation below.
    if (state.queue.size() == queued + 1) return queues(state.queue.back().operation);
    EXPECT_EQ(state.queue.size(), queued);
    if (!state.dialog) return "empty slot";
    if (std::holds_alternative<AboutDialog>(*state.dialog)) return "nothing";
    // The dialog is moved out of the slot. Afterwards the slot still counts as filled but its
    // content is unspecified, so callers should judge by the returned text rather than read
    // state.dialog.
    return opens(std::move(*state.dialog));
}

// The starter for cases that must not launch a program. It uses ADD_FAILURE because FAIL returns
// without a value, which a function returning an optional cannot do. The empty result stands for a
// successful start, so the action carries on and its outcome is still compared.
ProcessStarter never_started() {
    return [](const std::string& program, const std::vector<std::string>&) -> std::optional<std::string> {
        ADD_FAILURE() << "started " << program;
        return std::nullopt;
    };
}

// The user-visible sentences are spelled out in full, so a change of wording fails the tests. This
// one covers single partitions and is expected for the EFI system partition as well as for the
// Windows volume; the next one covers actions on a whole disk.
const std::string windows_refusal = "Esta partição é usada pelo Windows em execução e não pode ser alterada assim.";
const std::string windows_disk_refusal = "Este disco contém o Windows em execução. A operação foi bloqueada.";
// Expected both for an enclosed partition with no free neighbour and for a RAW partition, whose
// file system cannot be extended.
const std::string no_room_refusal =
    "Não há espaço livre ao lado desta partição, ou o sistema de arquivos não permite estender. Exclua ou encolha a "
    "partição vizinha primeiro.";
// One sentence covers three causes in the rows below: too little free space, unknown used bytes,
// and a file system whose minimum size is its current size.
const std::string split_refusal =
    "Esta partição não tem espaço livre suficiente (ou não permite) para ser dividida.";
const std::string merge_refusal =
    "Para mesclar, o destino precisa ser NTFS e ter ao lado direito uma partição que não seja do sistema (ou espaço "
    "livre).";

// One table row: a selection, the action performed on it, and the outcome as text built with
// refuses, opens or queues. The name appears in the failure message, since the rows of a table
// share one source line in the loop.
struct ActionCase {
    const char* name;
    std::uint32_t disk;
    std::optional<std::uint64_t> id;  // absent: the disk itself
    ActionId action;
    std::string expected;
};

void run_action_cases(const std::vector<ActionCase>& cases) {
    for (const ActionCase& c : cases) {
        // Each row gets a new fixture, because a successful action leaves a dialog or a queued
        // operation behind that would change what later rows see. Rows can therefore be reordered
        // or removed freely.
        auto fixture = fixture_state();
        fixture.state.selected_disk = c.disk;
        fixture.state.selected_id = c.id;
        // A non-fatal expectation, so one wrong row does not hide the results of those after it.
        EXPECT_EQ(outcome_of(fixture.state, c.action, never_started()), c.expected) << c.name;
    }
}

// Fills in what the wizard rows have in common: no destination, size 0 and fitting to the disk.
// The rows use mode 0 for copying a partition, 1 for copying a disk and 2 for migrating the
// system. Page 0 is the source page, so starting at page 1 means the source is already settled.
CopyWizard wizard(std::uint8_t mode, std::uint64_t page, CopyPick source) {
    return CopyWizard{.mode = mode, .page = page, .source = source, .destination = {}, .destination_size = 0,
                      .fit_to_disk = true};
}

// These offsets are derived from the fixture by hand: 1117 + 100 = 1217 MiB here and 1537 + 512 =
// 2049 MiB on disk 2. Since free_id builds an id from the offset, they must follow any change to
// the partitions before them, or the rows would select an area that does not exist.
const std::uint64_t disk1_free = 1217 * MiB;  // after 13, up to 20 GiB - 1 MiB
const std::uint64_t disk2_free = 2049 * MiB;
// Partition 40 starts at 1 MiB + 4 KiB and is 100 MiB long, so the free area inherits the 4 KiB
// that CreatePartition has to round away.
const std::uint64_t disk4_free = 101 * MiB + 4 * KiB;

// ---------------------------------------------------------------- wizards and disk actions

TEST(PerformAction, WizardsAndDiskActions) {
    // Disk actions work on the whole disk even when a partition is selected: with 12 selected, the
    // copy wizard takes disk 1 and the surface test covers 0 to 20 GiB. Migration ignores the
    // selection and picks disk 0 although disk 2 is selected. User texts count disks from one, so
    // disk number 1 reads "Disco 2". Conversion goes from GPT to MBR, while MBR and uninitialised
    // disks go to GPT. Disk 4 can be aligned because partition 40 starts 4 KiB past a MiB
    // boundary.
    run_action_cases({
        {"migration takes the first disk with Windows", 2, std::nullopt, A::MigrateSystemWizard,
         opens(wizard(2, 0, {0, CopyPickKind::WholeDisk, 0}))},
        {"partition copy wizard on a partition", 1, 11, A::PartitionCopyWizard,
         opens(wizard(0, 0, {1, CopyPickKind::Entry, 11}))},
        {"partition copy wizard on a free area", 1, free_id(1, disk1_free), A::PartitionCopyWizard,
         opens(wizard(0, 0, {}))},
        {"partition copy wizard on a disk", 1, std::nullopt, A::PartitionCopyWizard, opens(wizard(0, 0, {}))},
        {"disk copy wizard", 1, 12, A::DiskCopyWizard, opens(wizard(1, 0, {1, CopyPickKind::WholeDisk, 0}))},
        {"recovery wizard", 2, std::nullopt, A::PartitionRecoveryWizard,
         opens(RecoveryWizard{.step = 0, .search_area = 0, .disk = 2})},
        {"copy disk skips the source page", 1, std::nullopt, A::CopyDisk,
         opens(wizard(1, 1, {1, CopyPickKind::WholeDisk, 0}))},

        {"GPT to MBR", 1, std::nullopt, A::ConvertDisk,
         opens(QueueConfirmDialog{"Converter disco", "Converter o Disco 2 de GPT para MBR?",
                                  ConvertDisk{1, PartitionStyle::Mbr}})},
        {"MBR to GPT", 2, std::nullopt, A::ConvertDisk,
         opens(QueueConfirmDialog{"Converter disco", "Converter o Disco 3 de MBR para GPT?",
                                  ConvertDisk{2, PartitionStyle::Gpt}})},
        {"initialise as GPT", 3, std::nullopt, A::ConvertDisk,
         opens(QueueConfirmDialog{"Converter disco", "Converter o Disco 4 de Não inicializado para GPT?",
                                  ConvertDisk{3, PartitionStyle::Gpt}})},
        {"the Windows disk cannot become MBR", 0, std::nullopt, A::ConvertDisk, refuses(windows_disk_refusal)},

        {"wipe disk", 1, std::nullopt, A::WipeDisk,
         opens(WipeDialog{.target = std::nullopt, .disk = 1, .method = WipeMethod::Zeros})},
        {"wipe the Windows disk", 0, std::nullopt, A::WipeDisk, refuses(windows_disk_refusal)},

        {"delete all partitions", 1, std::nullopt, A::DeleteAllPartitions,
         opens(QueueConfirmDialog{"Excluir todas as partições", "Excluir todas as partições do Disco 2?",
                                  DeleteAllPartitions{1}})},
        {"delete all on the Windows disk", 0, std::nullopt, A::DeleteAllPartitions, refuses(windows_disk_refusal)},
        {"delete all on an empty disk", 3, std::nullopt, A::DeleteAllPartitions,
         refuses("O disco não tem partições.")},

        {"align a disk with a misaligned partition", 4, std::nullopt, A::AlignPartitions,
         opens(QueueConfirmDialog{"Alinhar partições", "Alinhar as partições do Disco 5 em limites de 1 MB?",
                                  AlignPartitions{4}})},
        {"align an aligned disk", 1, std::nullopt, A::AlignPartitions,
         refuses("Todas as partições já estão alinhadas.")},

        {"disk surface test", 1, 12, A::DiskSurfaceTest,
         opens(SurfaceTestDialog{.name = "Disco 2", .range_start = 0, .range_size = 20 * GiB, .disk_number = 1,
                                 .bytes_per_sector = 512, .complete_read = false})},
        {"disk properties", 2, 20, A::DiskProperties,
         opens(PropertiesDialog{.disk_number = 2, .partition_id = std::nullopt})},
    });
}

TEST(PerformAction, MigrationWithoutAWindowsDiskHasNoSource) {
    std::vector<Disk> disks = fixture_disks();
    // Both disks with a boot volume have to go, or migration would still find a source. Removing
    // index 0 first shifts the rest down by one, which is why disk 5 is then found at index 4.
    disks.erase(disks.begin());      // disk 0
    disks.erase(disks.begin() + 4);  // disk 5
    test::StateWithFakeSystem fixture(disks, {});
    // Disk 1 is still in the list, so the selection itself is valid and the wizard opens with an
    // empty source instead of refusing.
    fixture.state.selected_disk = 1;
    EXPECT_EQ(outcome_of(fixture.state, A::MigrateSystemWizard, never_started()), opens(wizard(2, 0, {})));
}

// ---------------------------------------------------------------- partition actions

TEST(PerformAction, ResizeExtendSplitMerge) {
    // For NTFS the expected minimum is the used bytes plus 8 MiB: 30 + 8 = 38 for partition 13 and
    // 10 + 8 = 18 for 12. RAW and exFAT cannot shrink, so their minimum is their size. The upper
    // bound is the next partition's start or, after the last one, 1 MiB before the disk's end.
    // Free space is shown rounded: 20480 - 1 - 1217 = 19262 MiB gives 18.81 GB. A split keeps the
    // used bytes plus half the free ones: 10 + 45 = 55 MiB, and 200 + 400 = 600 MiB.
    run_action_cases({
        {"resize: bounds from the neighbours, free space on the right", 1, 13, A::ResizeMove,
         opens(ResizeDialog{.title = "Mover/Redimensionar partição", .partition = 13, .lower = 1117 * MiB,
                            .upper = 20 * GiB - MiB, .minimum = 38 * MiB, .offset = 1117 * MiB, .size = 100 * MiB,
                            .disk = 1, .can_move = true})},
        {"extend with free space beside it", 1, 13, A::Extend,
         opens(ResizeDialog{.title = "Estender partição", .partition = 13, .lower = 1117 * MiB,
                            .upper = 20 * GiB - MiB, .minimum = 38 * MiB, .offset = 1117 * MiB, .size = 100 * MiB,
                            .disk = 1, .can_move = true})},
        {"resize an enclosed partition", 1, 12, A::ResizeMove,
         opens(ResizeDialog{.title = "Mover/Redimensionar partição", .partition = 12, .lower = 1017 * MiB,
                            .upper = 1117 * MiB, .minimum = 18 * MiB, .offset = 1017 * MiB, .size = 100 * MiB,
                            .disk = 1, .can_move = true})},
        {"extend an enclosed partition", 1, 12, A::Extend, refuses(no_room_refusal)},
        {"the running Windows in NTFS may grow but not move", 0, 2, A::ResizeMove,
         opens(ResizeDialog{.title = "Mover/Redimensionar partição", .partition = 2, .lower = 101 * MiB,
                            .upper = 100 * GiB - MiB, .minimum = 20 * GiB + 8 * MiB, .offset = 101 * MiB,
                            .size = 40 * GiB, .disk = 0, .can_move = false})},
        {"the running Windows in a file system that cannot grow", 5, 50, A::ResizeMove, refuses(windows_refusal)},
        {"extend the same: the Windows check comes first", 5, 50, A::Extend, refuses(windows_refusal)},
        {"extend a RAW partition", 2, 21, A::Extend, refuses(no_room_refusal)},
        {"resize a RAW partition: its minimum is its size", 2, 21, A::ResizeMove,
         opens(ResizeDialog{.title = "Mover/Redimensionar partição", .partition = 21, .lower = 1025 * MiB,
                            .upper = 1537 * MiB, .minimum = 512 * MiB, .offset = 1025 * MiB, .size = 512 * MiB,
                            .disk = 2, .can_move = true})},

        {"split 100 MiB with 10 MiB used", 1, 12, A::Split,
         opens(SplitDialog{.partition = 12, .partition_size = 100 * MiB, .minimum = 18 * MiB, .kept = 55 * MiB,
                           .disk = 1, .letter = 'G'})},
        {"split 1,000 MiB with 200 MiB used keeps 600 MiB", 1, 11, A::Split,
         opens(SplitDialog{.partition = 11, .partition_size = 1000 * MiB, .minimum = 208 * MiB, .kept = 600 * MiB,
                           .disk = 1, .letter = 'G'})},
        {"split 100 MiB with 30 MiB used", 1, 13, A::Split, refuses(split_refusal)},
        {"split without used bytes", 2, 21, A::Split, refuses(split_refusal)},
        {"split exFAT: its minimum is its size", 2, 22, A::Split, refuses(split_refusal)},

        {"merge with the free space on the right", 1, 13, A::Merge,
         opens(MergeDialog{.choices = {{free_id(1, disk1_free), "Não alocado (18.81 GB)"}},
                           .partition = 13,
                           .chosen = free_id(1, disk1_free),
                           .disk = 1})},
        {"merge with the next partition", 1, 11, A::Merge,
         opens(MergeDialog{.choices = {{12, "E: (100.00 MB)"}}, .partition = 11, .chosen = 12, .disk = 1})},
        {"the running Windows may absorb the free space", 0, 2, A::Merge,
         opens(MergeDialog{.choices = {{free_id(0, 101 * MiB + 40 * GiB), "Não alocado (59.90 GB)"}},
                           .partition = 2,
                           .chosen = free_id(0, 101 * MiB + 40 * GiB),
                           .disk = 0})},
        {"merge into FAT32", 2, 20, A::Merge, refuses(merge_refusal)},
    });
}

// Shows where protection starts and stops. The EFI system partition refuses formatting, wiping and
// conversion, yet its letter may change. It is FAT32, so its refused conversion comes from the
// system check and not from the file system check. The reserved partition has its own sentence for
// formatting.
TEST(PerformAction, ManageAndWipePartitions) {
    // The letter preset is the partition's own, or else the first assignable one: C to F are
    // taken, so G. Hiding and setting active go straight into the queue, while deleting and
    // converting ask first. A partition without a letter is written "*:" in the questions. RAW has
    // no matching entry to format with, so NTFS is preset, while FAT32 and exFAT keep their own
    // kind.
    run_action_cases({
        {"copy partition skips the source page", 1, 11, A::CopyPartition,
         opens(wizard(0, 1, {1, CopyPickKind::Entry, 11}))},
        {"copy partition on a free area", 1, free_id(1, disk1_free), A::CopyPartition, opens(wizard(0, 0, {}))},
        {"copy partition on a disk", 1, std::nullopt, A::CopyPartition, opens(wizard(0, 0, {}))},

        {"format NTFS", 1, 11, A::Format,
         opens(FormatDialog{.label = "Dados", .partition = 11, .disk = 1, .cluster_size = 0,
                            .file_system = FileSystemKind::Ntfs})},
        {"format FAT32 presets FAT32", 2, 20, A::Format,
         opens(FormatDialog{.label = "PEN", .partition = 20, .disk = 2, .cluster_size = 0,
                            .file_system = FileSystemKind::Fat32})},
        {"format exFAT", 2, 22, A::Format,
         opens(FormatDialog{.label = "", .partition = 22, .disk = 2, .cluster_size = 0,
                            .file_system = FileSystemKind::ExFat})},
        {"format RAW presets NTFS", 2, 21, A::Format,
         opens(FormatDialog{.label = "", .partition = 21, .disk = 2, .cluster_size = 0,
                            .file_system = FileSystemKind::Ntfs})},
        {"format the running Windows", 0, 2, A::Format, refuses(windows_refusal)},
        {"format the EFI system partition", 0, 1, A::Format, refuses(windows_refusal)},
        {"format the reserved partition", 1, 10, A::Format, refuses("A partição reservada não pode ser formatada.")},

        {"delete a partition", 1, 11, A::Delete,
         opens(QueueConfirmDialog{"Excluir partição", "Excluir D:Dados (1000.00 MB) do Disco 2?",
                                  DeletePartition{11, 1}})},
        {"delete an unlettered partition", 1, 13, A::Delete,
         opens(QueueConfirmDialog{"Excluir partição", "Excluir *: (100.00 MB) do Disco 2?", DeletePartition{13, 1}})},
        {"delete the running Windows", 0, 2, A::Delete, refuses(windows_refusal)},

        {"wipe a partition", 1, 12, A::WipePartition,
         opens(WipeDialog{.target = 12, .disk = 1, .method = WipeMethod::Zeros})},
        {"wipe the EFI system partition", 0, 1, A::WipePartition, refuses(windows_refusal)},

        {"letter: the partition's own", 1, 11, A::ChangeLetter,
         opens(LetterDialog{.partition = 11, .disk = 1, .letter = 'D'})},
        {"letter: the first assignable one", 1, 13, A::ChangeLetter,
         opens(LetterDialog{.partition = 13, .disk = 1, .letter = 'G'})},
        {"letter of the system partition may change", 0, 1, A::ChangeLetter,
         opens(LetterDialog{.partition = 1, .disk = 0, .letter = 'G'})},
        {"letter of the running Windows", 0, 2, A::ChangeLetter,
         refuses("A letra desta partição não pode ser alterada.")},
        {"letter of the reserved partition", 1, 10, A::ChangeLetter,
         refuses("A letra desta partição não pode ser alterada.")},

        {"label", 1, 11, A::ChangeLabel, opens(LabelDialog{.label = "Dados", .partition = 11, .disk = 1})},
        {"label of exFAT", 2, 22, A::ChangeLabel, opens(LabelDialog{.label = "", .partition = 22, .disk = 2})},
        {"label of RAW", 2, 21, A::ChangeLabel, refuses("Esta partição não aceita rótulo.")},
        {"label without a file system", 1, 10, A::ChangeLabel, refuses("Esta partição não aceita rótulo.")},
        {"label of the unknown ReFS", 5, 50, A::ChangeLabel, refuses("Esta partição não aceita rótulo.")},

        {"hide", 1, 12, A::ToggleHidden, queues(SetHidden{12, 1, true})},
        {"show a hidden one", 2, 22, A::ToggleHidden, queues(SetHidden{22, 2, false})},
        {"hide the running Windows", 0, 2, A::ToggleHidden, refuses(windows_refusal)},
        {"set active on MBR", 2, 20, A::SetActive, queues(SetActive{20, 2})},
        {"set active on GPT", 1, 11, A::SetActive, refuses("Só discos MBR têm partição ativa.")},

        {"convert FAT32", 2, 20, A::ConvertToNtfs,
         opens(QueueConfirmDialog{"Converter FAT32 para NTFS", "Converter F:PEN para NTFS sem apagar os arquivos?",
                                  ConvertToNtfs{20, 2}})},
        {"convert NTFS", 1, 11, A::ConvertToNtfs, refuses("A conversão sem perda só vale para volumes FAT32.")},
        {"convert the EFI system partition", 0, 1, A::ConvertToNtfs, refuses(windows_refusal)},
    });
}

TEST(PerformAction, CheckSurfaceExploreProperties) {
    // A surface test of a partition covers its own bytes on the disk, so 12 gives 1017 MiB plus
    // 100 MiB, and it needs no letter. Checking the file system and exploring do need one and
    // refuse 13. Properties accepts each kind of selection: a free area passes its id on, and the
    // disk itself passes none.
    run_action_cases({
        {"check a lettered partition", 1, 12, A::CheckFileSystem, opens(CheckDialog{.letter = 'E'})},
        {"check an unlettered partition", 1, 13, A::CheckFileSystem,
         refuses("A verificação precisa de uma partição com letra de unidade.")},

        {"partition surface test", 1, 12, A::PartitionSurfaceTest,
         opens(SurfaceTestDialog{.name = "Disco 2 — E:", .range_start = 1017 * MiB, .range_size = 100 * MiB,
                                 .disk_number = 1, .bytes_per_sector = 512, .complete_read = false})},
        {"partition surface test without a letter", 2, 21, A::PartitionSurfaceTest,
         opens(SurfaceTestDialog{.name = "Disco 3 — *:", .range_start = 1025 * MiB, .range_size = 512 * MiB,
                                 .disk_number = 2, .bytes_per_sector = 512, .complete_read = false})},

        {"explore without a letter", 1, 13, A::Explore, refuses("Esta partição não tem letra de unidade.")},

        {"properties of a partition", 1, 11, A::Properties,
         opens(PropertiesDialog{.disk_number = 1, .partition_id = 11})},
        {"properties of a free area", 1, free_id(1, disk1_free), A::Properties,
         opens(PropertiesDialog{.disk_number = 1, .partition_id = free_id(1, disk1_free)})},
        {"properties of the disk", 1, std::nullopt, A::Properties,
         opens(PropertiesDialog{.disk_number = 1, .partition_id = std::nullopt})},
    });
}

TEST(PerformAction, CreatePartition) {
    // Disk 4's free area starts at 101 MiB + 4 KiB, which rounds up to 102 MiB. Its end, 1 MiB
    // before the disk's end, is 10 GiB - 1 MiB + 300 KiB and rounds down to 10 GiB - 1 MiB,
    // leaving 10 GiB - 103 MiB. On MBR nothing needs rounding, but is_mbr is set. An empty disk's
    // free area starts at 1 MiB, hence the id used for disk 3.
    run_action_cases({
        {"free area off the MiB grid", 4, free_id(4, disk4_free), A::CreatePartition,
         opens(CreateDialog{.label = "", .area_start = 102 * MiB, .area_end = 10 * GiB - MiB, .offset = 102 * MiB,
                            .size = 10 * GiB - 103 * MiB, .letter = 'G', .disk = 4,
                            .file_system = FileSystemKind::Ntfs, .is_mbr = false, .logical = false})},
        {"on MBR the dialog offers primary or logical", 2, free_id(2, disk2_free), A::CreatePartition,
         opens(CreateDialog{.label = "", .area_start = 2049 * MiB, .area_end = 8 * GiB - MiB, .offset = 2049 * MiB,
                            .size = 8 * GiB - 2050 * MiB, .letter = 'G', .disk = 2,
                            .file_system = FileSystemKind::Ntfs, .is_mbr = true, .logical = false})},
        {"on a disk that is not initialised", 3, free_id(3, MiB), A::CreatePartition,
         refuses("Inicialize o disco como GPT antes de criar partições.")},
        {"on a partition", 1, 11, A::CreatePartition, refuses("Selecione um espaço não alocado.")},
        {"on a disk", 1, std::nullopt, A::CreatePartition, refuses("Selecione um espaço não alocado.")},
    });
}

// ---------------------------------------------------------------- selections

TEST(PerformAction, AStaleSelectionRefusesEveryAction) {
    auto fixture = fixture_state();
    // The fixture has disks 0 to 5, so 9 stands for a disk that has gone since it was selected.
    fixture.state.selected_disk = 9;
    // Walks the numeric values of ActionId from 0 up to action_count, so the enumerators have to
    // stay consecutive. One fixture serves the whole loop because outcome_of checks that a refusal
    // changes nothing.
    for (int a = 0; a < action_count; ++a)
        EXPECT_EQ(outcome_of(fixture.state, static_cast<ActionId>(a), never_started()), refuses("Selecione um disco."))
            << a;
}

TEST(PerformAction, AFreeAreaOrADiskRefusesThePartitionActions) {
    // The two selections that are not a partition: a free area, which has an id, and the disk
    // itself, which has none.
    for (std::optional<std::uint64_t> id : {std::optional<std::uint64_t>(free_id(1, disk1_free)),
                                           std::optional<std::uint64_t>()}) {
        auto fixture = fixture_state();
        fixture.state.selected_disk = 1;
        fixture.state.selected_id = id;
        // The range relies on the numeric order of ActionId: the actions that need a partition are
        // expected at 11 to 26. Inserting or moving an enumerator means adjusting these bounds.
        for (int a = 11; a <= 26; ++a) {
            // CopyPartition lies inside the range but does not refuse here; without a partition it
            // opens the wizard on its source page, as ManageAndWipePartitions checks.
            if (a == static_cast<int>(A::CopyPartition)) continue;
            EXPECT_EQ(outcome_of(fixture.state, static_cast<ActionId>(a), never_started()),
                      refuses("Selecione uma partição."))
                << a;
        }
    }
}

TEST(PerformAction, SelectedPartitionOrError) {
    const Partition partition = Entry(12, MiB, 100 * MiB);
    // Free space is also described by a Partition, so having a value is not enough: the function
    // has to tell the two apart and answer as it does for no selection.
    const Partition free_area = free_area_entry(1, 200 * MiB, 100 * MiB);
    // The result holds either the partition or the refusal text. std::get throws when the other
    // one is held, which fails the test.
    EXPECT_EQ(std::get<Partition>(selected_partition_or_error(partition)), partition);
    EXPECT_EQ(std::get<std::string>(selected_partition_or_error(free_area)), "Selecione uma partição.");
    EXPECT_EQ(std::get<std::string>(selected_partition_or_error(std::nullopt)), "Selecione uma partição.");
}

// Checks are made against the planned layout, with the queue applied.
TEST(PerformAction, ChecksReadThePlannedLayout) {
    auto fixture = fixture_state();
    AppState& state = fixture.state;
    // A result without a value means the operation was accepted. The assertion is fatal because
    // the expectations below describe the plan after the deletion.
    ASSERT_EQ(queue_operation(state, DeletePartition{12, 1}), std::nullopt);
    state.selected_disk = 1;
    // Deleting 12 frees 1017 to 1117 MiB, so the upper bound for 11 moves from its own end to the
    // start of 13. The minimum stays at 200 + 8 = 208 MiB.
    state.selected_id = 11;
    // 12 is gone in the plan: 11 now has free space beside it and 13 on its right is the next partition.
    EXPECT_EQ(outcome_of(state, A::Extend, never_started()),
              opens(ResizeDialog{.title = "Estender partição", .partition = 11, .lower = 17 * MiB,
                                 .upper = 1117 * MiB, .minimum = 208 * MiB, .offset = 17 * MiB, .size = 1000 * MiB,
                                 .disk = 1, .can_move = true}));
    // The letter E: is free again in the plan.
    state.selected_id = 13;
    // The fixture's system still reports E as in use, so getting E rather than G shows that
    // letters released by the plan are taken into account.
    EXPECT_EQ(outcome_of(state, A::ChangeLetter, never_started()),
              opens(LetterDialog{.partition = 13, .disk = 1, .letter = 'E'}));
}

TEST(PerformAction, ToggleHiddenQueuesOnceAndDescribesAgainstThePlan) {
    auto fixture = fixture_state();
    AppState& state = fixture.state;
    state.selected_disk = 1;
    state.selected_id = 12;
    // Called directly rather than through outcome_of, because the two calls have to build on the
    // same queue and the test inspects its entries.
    EXPECT_EQ(perform_action(state, A::ToggleHidden, never_started()), std::nullopt);
    ASSERT_EQ(state.queue.size(), 1u);
    EXPECT_EQ(state.queue[0].operation, Operation(SetHidden{12, 1, true}));
    // Hidden in the plan now: the same action shows it again.
    EXPECT_EQ(perform_action(state, A::ToggleHidden, never_started()), std::nullopt);
    // The second toggle is appended and does not cancel the first: the queue holds hide and then
    // show. The size is asserted before indexing, since reading past the end would be undefined.
    ASSERT_EQ(state.queue.size(), 2u);
    EXPECT_EQ(state.queue[1].operation, Operation(SetHidden{12, 1, false}));
}

TEST(PerformAction, OpeningReplacesTheDialogHeldSoFar) {
    auto fixture = fixture_state();
    fixture.state.selected_disk = 1;
    // Puts an ordinary message in the slot first. A successful opening has to overwrite it without
    // asking or refusing.
    fixture.state.dialog = message_dialog("Aviso", "Texto");
    EXPECT_EQ(perform_action(fixture.state, A::DiskProperties, never_started()), std::nullopt);
    // Fatal, because the next line dereferences the optional.
    ASSERT_TRUE(fixture.state.dialog.has_value());
    EXPECT_TRUE(std::holds_alternative<PropertiesDialog>(*fixture.state.dialog));
}

// ---------------------------------------------------------------- explorer

TEST(PerformAction, ExploreStartsTheExplorerOnThePlannedLetter) {
    auto fixture = fixture_state();
    AppState& state = fixture.state;
    // Partition 13 has no letter on the disk and gets K in the plan alone, so an argument of K can
    // come from nowhere but the planned layout.
    ASSERT_EQ(queue_operation(state, ChangeLetter{13, 1, 'K'}), std::nullopt);
    state.selected_disk = 1;
    state.selected_id = 13;
    std::vector<StartCall> calls;
    // Stands in for the system: it records the program and arguments and returns an empty
    // optional, which means the start succeeded. It captures calls by reference, so the vector is
    // declared before it.
    const ProcessStarter record = [&](const std::string& program, const std::vector<std::string>& arguments) {
        calls.push_back({program, arguments});
        return std::optional<std::string>();
    };
    // A successful start opens no dialog and queues nothing, so the sentinel stays in the slot and
    // the outcome is "nothing".
    EXPECT_EQ(outcome_of(state, A::Explore, record), "nothing");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].program, platform::explorer_path());
    EXPECT_EQ(calls[0].arguments, (std::vector<std::string>{"K:\\"}));
    // The one entry is the letter change queued above; exploring adds none.
    EXPECT_EQ(state.queue.size(), 1u);
}

TEST(PerformAction, ExploreRefusesWithTheSystemsText) {
    auto fixture = fixture_state();
    fixture.state.selected_disk = 1;
    fixture.state.selected_id = 12;
    // A starter that returns text reports a failed start. The action puts its own sentence in
    // front of that text, and outcome_of also checks that the failure leaves the dialog, queue and
    // plan untouched.
    const ProcessStarter refuse = [](const std::string&, const std::vector<std::string>&) {
        return std::optional<std::string>("Acesso negado.");
    };
    EXPECT_EQ(outcome_of(fixture.state, A::Explore, refuse),
              refuses("Não foi possível abrir o Explorador: Acesso negado."));
}

#ifndef _WIN32
// Without Windows there is no explorer at its path: the platform's own
// starter refuses, and the action passes that on.
TEST(PerformAction, ExploreWithThePlatformStarterOnLinux) {
    auto fixture = fixture_state();
    fixture.state.selected_disk = 1;
    fixture.state.selected_id = 12;
    // Without a third argument the action uses its default starter, so this goes through the real
    // platform code.
    const auto refusal = perform_action(fixture.state, A::Explore);
    ASSERT_TRUE(refusal.has_value());
    // With a start position of 0, rfind can match at the very beginning and nowhere else, which
    // makes this a prefix test. The rest is the system's own message and is left open.
    EXPECT_EQ(refusal->rfind("Não foi possível abrir o Explorador: ", 0), 0u) << *refusal;
}
#endif

// The backslash matters: on Windows "E:" alone means the current directory of that drive, not its
// root.
TEST(ExplorerArgument, IsTheDriveRoot) { EXPECT_EQ(explorer_argument('E'), "E:\\"); }

// ---------------------------------------------------------------- preset values

TEST(SplitKeptSize, KeepsTheUsedBytesAndHalfTheFreeOnesAlignedUp) {
    // A partition's size and used bytes, and the size the original partition is expected to keep
    // after the split.
    struct Row {
        std::uint64_t size, used, kept;
    };
    // In the second row the free space is 90 MiB - 1, an odd number of bytes. The odd byte has to
    // fall to the kept part, giving 55 MiB + 1 and so 56 MiB; adding a rounded-down half to the
    // used bytes would give exactly 55. In the fourth row half the free space gives 995 MiB, below
    // the limit of 990 + 8 = 998.
    for (const Row& r : std::vector<Row>{
             {100 * MiB, 10 * MiB, 55 * MiB},
             {100 * MiB, 10 * MiB + 1, 56 * MiB},       // 55 MiB + 1 byte, aligned up
             {1000 * MiB, 200 * MiB, 600 * MiB},
             {1000 * MiB, 990 * MiB, 998 * MiB},        // the shrink limit (used + 8 MiB) wins
             {101 * MiB, 0, 51 * MiB},                  // 50.5 MiB kept, aligned up
         }) {
        // The entry is built without naming a file system, like the NTFS partitions of the
        // fixture, and the shrink limit of used bytes plus 8 MiB depends on that.
        const Partition p = Entry(1, MiB, r.size).used(r.used);
        EXPECT_EQ(split_kept_size(p), r.kept) << r.size << " " << r.used;
    }
}

TEST(CreateArea, StartsOnTheNextMiBAndEndsOnAMiB) {
    // The free area as it lies on the disk, then the aligned start and size expected from it.
    struct Row {
        std::uint64_t offset, size, start, area_size;
    };
    // The start rounds up and the end rounds down, each on its own. For 1 MiB + 1 with 100 MiB,
    // the end at 101 MiB + 1 becomes 101, so 101 - 2 = 99 MiB remain. In the last row the end, 11
    // MiB - 1, rounds down to 10 MiB, below the start of 11. The size has to be 0 there, where a
    // plain unsigned subtraction would wrap to a huge value.
    for (const Row& r : std::vector<Row>{
             {MiB, 100 * MiB, MiB, 100 * MiB},
             {MiB + 1, 100 * MiB, 2 * MiB, 99 * MiB},
             {MiB + 4 * KiB, 100 * MiB, 2 * MiB, 100 * MiB - MiB},          // ends at 101 MiB + 4 KiB
             {MiB - 1, 8 * MiB + 2, MiB, 8 * MiB},                          // ends at 9 MiB + 1
             {10 * MiB + 1, MiB - 2, 11 * MiB, 0},                          // no whole MiB inside
         }) {
        const CreateArea area = create_area(free_area_entry(0, r.offset, r.size));
        // The offset is added to the message to identify the row, as the offsets in the table
        // differ from each other.
        EXPECT_EQ(area.start, r.start) << r.offset;
        EXPECT_EQ(area.size, r.area_size) << r.offset;
    }
}

}  // namespace
}  // namespace halvorine
