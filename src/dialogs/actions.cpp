/*
 * Carries out the action a user picks: finds the selected disk, takes copies of it and of its
 * selected entry, and routes the action to a handler. Disk, wizard, copy, properties and create
 * actions are handled in dispatch, and the rest fall through to partition_action, which first
 * demands a real partition. A handler returns a refusal sentence, or none once it has opened a
 * dialog, opened a confirmation, queued an operation or started the explorer. The handlers' own
 * checks come before any write to the state, and new checks must keep that order so that a refusal
 * changes nothing.
 */
#include "dialogs/actions.h"

#include <algorithm>
#include <utility>

#include "dialogs/dialog.h"
#include "dialogs/partition_dialogs_model.h"
#include "dialogs/queue_confirm.h"
#include "dialogs/resize_model.h"
#include "disks/free_areas.h"
#include "disks/names.h"
#include "main/app_state.h"
#include "main_view/actions.h"
#include "ops/apply.h"
#include "ops/describe.h"
#include "ops/rules.h"
#include "platform/platform.h"

namespace halvorine {

namespace {

constexpr const char* select_disk_refusal = "Selecione um disco.";
// Shared by resize, for a boot volume whose file system is_growable rejects, and by format, for
// any partition with the Windows flag.
constexpr const char* windows_partition_refusal =
    "Esta partição é usada pelo Windows em execução e não pode ser alterada assim.";

using Refusal = std::optional<std::string>;

// Clearing the low bits works because a MiB is a power of two: 1 MiB plus one byte gives 2 MiB,
// and an exact multiple stays as it is. The saturating sum keeps an offset near the 64-bit limit
// from wrapping round to 0.
std::uint64_t align_up_mib(std::uint64_t x) { return saturating_add(x, MiB - 1) & ~(MiB - 1); }
// Drops the remainder: 9.5 MiB gives 9 MiB, and anything under one MiB gives 0.
std::uint64_t align_down_mib(std::uint64_t x) { return x & ~(MiB - 1); }

// What every action works on: copies taken at its start, so nothing it reads
// changes under it when it queues or opens something.
struct Selection {
    AppState& state;
    Disk disk;                      // the selected disk of the planned list
    std::optional<Partition> entry;  // the selected entry of that disk, free areas included
    // Borrowed for the length of one perform_action call; a Selection kept beyond it would hold a
    // dangling reference.
    const ProcessStarter& start;
};

void open_dialog(AppState& state, Dialog dialog) {
    state.dialog.reset();  // the dialog held so far goes first
    state.dialog = std::move(dialog);
}

// Lets a handler end with one return: none is the success value. It replaces whatever dialog is
// held, so call it only after the last check.
Refusal opened(AppState& state, Dialog dialog) {
    open_dialog(state, std::move(dialog));
    return std::nullopt;
}

// The rules' verdict on a discarded copy of the planned list.
Refusal try_on_planned(const AppState& state, const Operation& operation) {
    // The whole list is copied because apply_operation edits the list it is given when it accepts;
    // the edit is lost with the copy.
    std::vector<Disk> trial = state.planned;
    return apply_operation(operation, trial);
}

// A new volume has no letter to keep, hence the empty first argument, where change_letter passes
// the present one. The result may be empty, and the dialogs take it so.
std::optional<char> first_assignable_letter(const AppState& state) {
    return letter_for_new_volume(std::nullopt, assignable_drive_letters(state));
}

// The three file systems the program can grow and shrink, named exactly.
bool is_growable(const Partition& p) {
    // An empty or differently spelled name does not match. resize then refuses to extend, but
    // still opens its move dialog unless the partition is the boot volume.
    return p.file_system == "NTFS" || p.file_system == "FAT32" || p.file_system == "Ext4";
}

// The callers pass mode 0 to copy a partition, 1 to copy a disk and 2 to migrate the system; page
// 1 starts past the choice of source. The destination is left empty for the user to pick.
CopyWizard copy_wizard(std::uint8_t mode, std::uint64_t page, CopyPick source) {
    CopyWizard wizard;
    wizard.mode = mode;
    wizard.page = page;
    wizard.source = source;
    wizard.destination = CopyPick{};
    wizard.destination_size = 0;
    wizard.fit_to_disk = true;
    return wizard;
}

CopyPick whole_disk(std::uint32_t number) { return {number, CopyPickKind::WholeDisk, 0}; }

// The selected entry as a copy source: a partition, never a free area.
CopyPick entry_pick(const Selection& s) {
    // An empty pick, not a refusal, so the wizard can still open and ask for the source.
    // CopyPartition relies on its kind not being Entry when it chooses the first page.
    if (!s.entry || is_free_area(*s.entry)) return {};
    return {s.disk.number, CopyPickKind::Entry, s.entry->id};
}

// The range is in bytes from the start of the disk, for a partition too: the disk test passes 0
// and the disk's size, the partition test its offset and size.
SurfaceTestDialog surface_test(std::string name, std::uint64_t start, std::uint64_t size, const Disk& disk) {
    SurfaceTestDialog dialog;
    dialog.name = std::move(name);
    dialog.range_start = start;
    dialog.range_size = size;
    dialog.disk_number = disk.number;
    dialog.bytes_per_sector = disk.bytes_per_sector;
    dialog.complete_read = false;
    return dialog;
}

// ---------------------------------------------------------------- wizards and disk actions

Refusal migrate_system_wizard(Selection& s) {
    // Searches all planned disks, not just the selected one, and the first with a Windows-flagged
    // partition wins. If none has one, the wizard opens with an empty source.
    CopyPick source{};
    for (const Disk& disk : s.state.planned) {
        if (std::any_of(disk.partitions.begin(), disk.partitions.end(), has_windows_flag)) {
            source = whole_disk(disk.number);
            break;
        }
    }
    return opened(s.state, copy_wizard(2, 0, source));
}

Refusal convert_disk(Selection& s) {
    // Only GPT turns into MBR; every other style, an uninitialized disk included, has GPT as its
    // target.
    const PartitionStyle target = s.disk.style == PartitionStyle::Gpt ? PartitionStyle::Mbr : PartitionStyle::Gpt;
    std::string question = "Converter o " + disk_name(s.disk) + " de " + style_name(s.disk.style) + " para " +
                           style_name(target) + "?";
    // No rule is checked here: a refusal from open_queue_confirmation goes back to the caller
    // unchanged.
    return open_queue_confirmation(s.state, "Converter disco", std::move(question),
                                   ConvertDisk{s.disk.number, target});
}

Refusal wipe_disk(Selection& s) {
    // Tried with the dialog's preset method, so a disk that cannot be wiped is refused before the
    // user fills in anything.
    if (auto refusal = try_on_planned(s.state, WipeDisk{s.disk.number, WipeMethod::Zeros})) return refusal;
    // The empty first field stands for the whole disk; wipe_partition puts the partition's id
    // there.
    return opened(s.state, WipeDialog{std::nullopt, s.disk.number, WipeMethod::Zeros});
}

// ---------------------------------------------------------------- partition actions

Refusal resize(Selection& s, const Partition& p, bool extend) {
    // The range includes the partition's own space, so extending needs it to be larger than the
    // partition: with 100 MiB in a range of 100 MiB there is nothing to gain, with a range of 150
    // MiB there is. Testing upper against lower first keeps the unsigned subtraction from
    // wrapping.
    const auto [lower, upper] = free_range_around(s.disk, p.id);
    const bool growable = is_growable(p);
    if (p.is_boot_volume && !growable) return std::string(windows_partition_refusal);
    if (extend && (!growable || upper <= lower || upper - lower <= p.size))
        return std::string(
            "Não há espaço livre ao lado desta partição, ou o sistema de arquivos não permite estender. Exclua ou "
            "encolha a partição vizinha primeiro.");
    ResizeDialog dialog;
    dialog.title = extend ? "Estender partição" : "Mover/Redimensionar partição";
    dialog.partition = p.id;
    dialog.lower = lower;
    dialog.upper = upper;
    dialog.minimum = shrink_limit(p);
    dialog.offset = p.offset;
    dialog.size = p.size;
    dialog.disk = s.disk.number;
    // A Windows-flagged partition may still get this dialog, but without the option to move.
    dialog.can_move = !has_windows_flag(p);
    return opened(s.state, std::move(dialog));
}

Refusal split(Selection& s, const Partition& p) {
    const std::uint64_t minimum = shrink_limit(p);
    // Unknown usage or an unrecognized file system refuses at once. The size must then exceed the
    // shrink limit by more than 66 MiB: with a limit of 434 MiB, 500 MiB is refused and 501 MiB
    // passes. The saturating sum makes a huge limit refuse instead of wrapping to a small number.
    if (!p.used || !parse_file_system(p.file_system) || saturating_add(minimum, 66 * MiB) >= p.size)
        return std::string("Esta partição não tem espaço livre suficiente (ou não permite) para ser dividida.");
    SplitDialog dialog;
    dialog.partition = p.id;
    dialog.partition_size = p.size;
    dialog.minimum = minimum;
    dialog.kept = split_kept_size(p);
    dialog.disk = s.disk.number;
    dialog.letter = first_assignable_letter(s.state);
    return opened(s.state, std::move(dialog));
}

Refusal merge(Selection& s, const Partition& p) {
    MergeDialog dialog;
    // The emptiness check must stay ahead of front(), which is undefined on an empty list. The
    // first choice becomes the preset.
    dialog.choices = merge_target_choices(s.disk.number, p.id, s.state.planned);
    if (dialog.choices.empty())
        return std::string(
            "Para mesclar, o destino precisa ser NTFS e ter ao lado direito uma partição que não seja do sistema (ou "
            "espaço livre).");
    dialog.partition = p.id;
    dialog.chosen = dialog.choices.front().first;
    dialog.disk = s.disk.number;
    return opened(s.state, std::move(dialog));
}

Refusal format(Selection& s, const Partition& p) {
    if (has_windows_flag(p)) return std::string(windows_partition_refusal);
    if (p.kind == PartitionKind::MicrosoftReserved) return std::string("A partição reservada não pode ser formatada.");
    FormatDialog dialog;
    dialog.label = p.label;
    dialog.partition = p.id;
    dialog.disk = s.disk.number;
    dialog.cluster_size = 0;
    // An unrecognized or empty file system falls back to NTFS, so such a partition can still be
    // formatted.
    dialog.file_system = parse_file_system(p.file_system).value_or(FileSystemKind::Ntfs);
    return opened(s.state, std::move(dialog));
}

Refusal delete_partition(Selection& s, const Partition& p) {
    std::string question = "Excluir " + partition_short_name(p) + " (" + format_size(p.size) + ") do " +
                           disk_name(s.disk) + "?";
    return open_queue_confirmation(s.state, "Excluir partição", std::move(question),
                                   DeletePartition{p.id, s.disk.number});
}

Refusal wipe_partition(Selection& s, const Partition& p) {
    // The same early trial as in wipe_disk, limited to this partition.
    if (auto refusal = try_on_planned(s.state, WipePartition{p.id, s.disk.number, WipeMethod::Zeros}))
        return refusal;
    return opened(s.state, WipeDialog{p.id, s.disk.number, WipeMethod::Zeros});
}

Refusal change_letter(Selection& s, const Partition& p) {
    if (p.is_boot_volume || p.kind == PartitionKind::MicrosoftReserved)
        return std::string("A letra desta partição não pode ser alterada.");
    // Passes the present letter along with the assignable ones, so the preset can take it into
    // account.
    const std::optional<char> preset = letter_for_new_volume(p.letter, assignable_drive_letters(s.state));
    return opened(s.state, LetterDialog{p.id, s.disk.number, preset});
}

Refusal change_label(Selection& s, const Partition& p) {
    if (!parse_file_system(p.file_system)) return std::string("Esta partição não aceita rótulo.");
    return opened(s.state, LabelDialog{p.label, p.id, s.disk.number});
}

Refusal convert_to_ntfs(Selection& s, const Partition& p) {
    std::string question = "Converter " + partition_short_name(p) + " para NTFS sem apagar os arquivos?";
    return open_queue_confirmation(s.state, "Converter FAT32 para NTFS", std::move(question),
                                   ConvertToNtfs{p.id, s.disk.number});
}

Refusal check_file_system(Selection& s, const Partition& p) {
    // The dialog is given only the letter, no partition id, so without one it would have nothing
    // to check.
    if (!p.letter) return std::string("A verificação precisa de uma partição com letra de unidade.");
    CheckDialog dialog;
    dialog.letter = *p.letter;
    return opened(s.state, std::move(dialog));
}

Refusal explore(Selection& s, const Partition& p) {
    if (!p.letter) return std::string("Esta partição não tem letra de unidade.");
    // The one handler that leaves the state alone: it only starts a program, and a failure returns
    // the system's text after the sentence.
    if (auto error = s.start(platform::explorer_path(), {explorer_argument(*p.letter)}))
        return "Não foi possível abrir o Explorador: " + *error;
    return std::nullopt;
}

// The actions 11 to 26 that begin with selected_partition_or_error.
Refusal partition_action(Selection& s, ActionId action) {
    // The variant holds either the sentence or the partition, so once the sentence is ruled out
    // std::get cannot throw. The handlers below may therefore assume a real partition, never a
    // free area.
    auto picked = selected_partition_or_error(s.entry);
    if (auto* refusal = std::get_if<std::string>(&picked)) return std::move(*refusal);
    const Partition p = std::get<Partition>(std::move(picked));
    switch (action) {
        case ActionId::ResizeMove: return resize(s, p, false);
        case ActionId::Extend: return resize(s, p, true);
        case ActionId::Split: return split(s, p);
        case ActionId::Merge: return merge(s, p);
        case ActionId::Format: return format(s, p);
        case ActionId::Delete: return delete_partition(s, p);
        case ActionId::WipePartition: return wipe_partition(s, p);
        case ActionId::ChangeLetter: return change_letter(s, p);
        case ActionId::ChangeLabel: return change_label(s, p);
        // Queued without a dialog; the new value is the opposite of the planned one, so a hide
        // still waiting in the queue is followed by a show.
        case ActionId::ToggleHidden: return queue_operation(s.state, SetHidden{p.id, s.disk.number, !p.hidden});
        case ActionId::SetActive: return queue_operation(s.state, SetActive{p.id, s.disk.number});
        case ActionId::ConvertToNtfs: return convert_to_ntfs(s, p);
        case ActionId::CheckFileSystem: return check_file_system(s, p);
        case ActionId::PartitionSurfaceTest:
            return opened(s.state,
                          surface_test(disk_name(s.disk) + " — " + partition_short_name(p), p.offset, p.size, s.disk));
        case ActionId::Explore: return explore(s, p);
        // None reads as carried out, so a new action needs its own case here or in dispatch, or
        // picking it will silently do nothing.
        default: return std::nullopt;
    }
}

// ---------------------------------------------------------------- free-area and other actions

Refusal properties(Selection& s) {
    PropertiesDialog dialog;
    dialog.disk_number = s.disk.number;
    // Free areas are let through as well; with no entry the dialog gets the disk alone, as
    // DiskProperties does.
    if (s.entry) dialog.partition_id = s.entry->id;
    return opened(s.state, dialog);
}

Refusal create_partition(Selection& s) {
    // The reverse of the partition actions' test: here only a free area will do.
    if (!s.entry || !is_free_area(*s.entry)) return std::string("Selecione um espaço não alocado.");
    if (s.disk.style == PartitionStyle::NotInitialized)
        return std::string("Inicialize o disco como GPT antes de criar partições.");
    // The limits and the preset come from the same aligned area, so the new partition starts out
    // filling it completely.
    const CreateArea area = create_area(*s.entry);
    CreateDialog dialog;
    dialog.label.clear();
    dialog.area_start = area.start;
    dialog.area_end = area.start + area.size;
    dialog.offset = area.start;
    dialog.size = area.size;
    dialog.letter = first_assignable_letter(s.state);
    dialog.disk = s.disk.number;
    dialog.file_system = FileSystemKind::Ntfs;
    dialog.is_mbr = s.disk.style == PartitionStyle::Mbr;
    dialog.logical = false;
    return opened(s.state, std::move(dialog));
}

// Cases here run without a selected partition or make their own check; the default hands over to
// partition_action, which refuses without one.
Refusal dispatch(Selection& s, ActionId action) {
    const std::uint32_t number = s.disk.number;
    switch (action) {
        case ActionId::MigrateSystemWizard: return migrate_system_wizard(s);
        case ActionId::PartitionCopyWizard: return opened(s.state, copy_wizard(0, 0, entry_pick(s)));
        case ActionId::DiskCopyWizard: return opened(s.state, copy_wizard(1, 0, whole_disk(number)));
        case ActionId::PartitionRecoveryWizard: return opened(s.state, RecoveryWizard{0, 0, number});
        case ActionId::CopyDisk: return opened(s.state, copy_wizard(1, 1, whole_disk(number)));
        case ActionId::ConvertDisk: return convert_disk(s);
        case ActionId::WipeDisk: return wipe_disk(s);
        case ActionId::DeleteAllPartitions:
            return open_queue_confirmation(s.state, "Excluir todas as partições",
                                           "Excluir todas as partições do " + disk_name(s.disk) + "?",
                                           DeleteAllPartitions{number});
        case ActionId::AlignPartitions:
            return open_queue_confirmation(s.state, "Alinhar partições",
                                           "Alinhar as partições do " + disk_name(s.disk) + " em limites de 1 MB?",
                                           AlignPartitions{number});
        case ActionId::DiskSurfaceTest:
            return opened(s.state, surface_test(disk_name(s.disk), 0, s.disk.size, s.disk));
        case ActionId::DiskProperties: return opened(s.state, PropertiesDialog{number, std::nullopt});
        case ActionId::CopyPartition: {
            // No check of its own: with a partition selected the source page is skipped.
            const CopyPick source = entry_pick(s);
            return opened(s.state, copy_wizard(0, source.kind == CopyPickKind::Entry ? 1 : 0, source));
        }
        case ActionId::Properties: return properties(s);
        case ActionId::CreatePartition: return create_partition(s);
        default: return partition_action(s, action);
    }
}

}  // namespace

std::variant<Partition, std::string> selected_partition_or_error(const std::optional<Partition>& entry) {
    if (entry && !is_free_area(*entry)) return *entry;
    return std::string(select_partition_refusal);
}

std::uint64_t split_kept_size(const Partition& partition) {
    // With 100 GiB of which 40 are used, half of the 60 free ones go, leaving 70 GiB unless the
    // shrink limit is higher. Unknown usage counts as full, and capping it at the size keeps the
    // subtraction from wrapping.
    const std::uint64_t minimum = shrink_limit(partition);
    const std::uint64_t used = std::min(partition.used.value_or(partition.size), partition.size);
    const std::uint64_t half_free_kept = partition.size - (partition.size - used) / 2;
    return align_up_mib(std::max(minimum, half_free_kept));
}

CreateArea create_area(const Partition& free_area) {
    // An area from 1.5 to 11.5 MiB starts at 2 MiB and keeps 9 of the remaining 9.5 MiB. A small
    // area can end before its aligned start, and the comparison then gives 0 instead of a wrapped
    // difference.
    const std::uint64_t start = align_up_mib(free_area.offset);
    const std::uint64_t end = partition_end(free_area);
    return {start, end > start ? align_down_mib(end - start) : 0};
}

std::string explorer_argument(char letter) { return std::string(1, letter) + ":\\"; }

std::optional<std::string> perform_action(AppState& state, ActionId action) {
    return perform_action(state, action, platform::start_detached);
}

std::optional<std::string> perform_action(AppState& state, ActionId action, const ProcessStarter& start) {
    const Disk* disk = find_disk(state, state.selected_disk);
    if (!disk) return std::string(select_disk_refusal);
    // Copies the disk out of the state, so the handlers don't depend on the pointer once they
    // start changing the state.
    Selection s{state, *disk, std::nullopt, start};
    // An id that is no longer on this disk leaves the entry empty, which the handlers treat as
    // nothing selected.
    if (state.selected_id)
        if (const Partition* entry = partition_with_id(s.disk, *state.selected_id)) s.entry = *entry;
    return dispatch(s, action);
}

}  // namespace halvorine
