/*
 * Turns the copy wizard's stored picks into what its pages show and into the operation they make.
 * The row builders list the choices, choose_copy_pick stores one, and copy_wizard_view rebuilds
 * the page from the wizard and the current disks, trying the operation on a copy of them at the
 * review page. copy_wizard_click then reads that same view to move between pages, queue the
 * operation or close. Picks hold a disk number and an entry id, not pointers, so they are looked
 * up again in the disk list when a partition copy is measured or built.
 */
#include "dialogs/copy_wizard_model.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "disks/free_areas.h"
#include "disks/names.h"
#include "ops/apply.h"

namespace halvorine {

namespace {

CopyPick whole_disk_pick(std::uint32_t number) { return {number, CopyPickKind::WholeDisk, 0}; }
CopyPick entry_pick(std::uint32_t number, std::uint64_t id) { return {number, CopyPickKind::Entry, id}; }

// Drops the part past the last whole MiB: 5.5 MiB becomes 5 MiB, and a whole MiB stays as it is.
std::uint64_t align_down_mib(std::uint64_t value) { return value - value % MiB; }

// Rounds up to a MiB; none when that passes the 64-bit range.
std::optional<std::uint64_t> align_up_mib(std::uint64_t value) {
    const std::uint64_t rest = value % MiB;
    if (rest == 0) return value;
    // Compared before adding, because the unsigned sum would wrap to a small offset near the start
    // of the disk.
    if (value > std::numeric_limits<std::uint64_t>::max() - (MiB - rest)) return std::nullopt;
    return value + (MiB - rest);
}

const Disk* disk_numbered(const std::vector<Disk>& disks, std::uint32_t number) {
    const auto found = std::find_if(disks.begin(), disks.end(), [number](const Disk& d) { return d.number == number; });
    // The pointer leads into the caller's vector, so it is good only while that vector lives and
    // is not changed.
    return found == disks.end() ? nullptr : &*found;
}

// The free area an entry pick names, when it is still one in `disks`.
const Partition* picked_free_area(const std::vector<Disk>& disks, const CopyPick& pick) {
    if (pick.kind != CopyPickKind::Entry) return nullptr;
    const Disk* disk = disk_numbered(disks, pick.disk);
    if (!disk) return nullptr;
    const Partition* entry = partition_with_id(*disk, pick.id);
    // The id alone is not enough: the entry must still be a free area in the list given now, not
    // only when it was picked.
    return entry && is_free_area(*entry) ? entry : nullptr;
}

std::string file_system_text(const Partition& p) {
    if (!p.file_system.empty()) return p.file_system;
    // With no file system name, a known used size gives "Outros"; without one the text is "Não
    // lido".
    return p.used ? "Outros" : "Não lido";
}

std::string disk_entry_text(const Disk& disk) { return disk_name(disk) + " (" + disk_description(disk) + ")"; }

CopyPickerRow entry_row(std::string text, const CopyPick& value, const CopyPick& chosen) {
    // Equality ignores the id except for entry picks, so a whole-disk row matches on its kind and
    // disk number.
    return {std::move(text), value, value == chosen};
}

bool offers_entry(const std::vector<CopyPickerRow>& rows) {
    // Headings carry no value and do not count, so a list of headings alone offers nothing.
    return std::any_of(rows.begin(), rows.end(), [](const CopyPickerRow& r) { return r.value.has_value(); });
}

}  // namespace

bool is_disk_copy_mode(std::uint8_t mode) { return mode == 1 || mode == 2; }

std::vector<CopyPickerRow> copy_source_rows(const CopyWizard& wizard, const std::vector<Disk>& disks) {
    std::vector<CopyPickerRow> rows;
    for (const Disk& disk : disks) {
        if (is_disk_copy_mode(wizard.mode)) {
            // A migration needs a source disk that holds Windows; a plain disk copy lists them
            // all.
            if (wizard.mode == 2 && !disk_holds_windows(disk)) continue;
            rows.push_back(entry_row(disk_entry_text(disk), whole_disk_pick(disk.number), wizard.source));
            continue;
        }
        // The heading goes in before the partitions are filtered, so a disk with nothing to copy
        // still shows its name.
        rows.push_back({disk_name(disk), std::nullopt, false});
        for (const Partition& p : disk.partitions) {
            if (is_free_area(p) || p.kind == PartitionKind::MicrosoftReserved) continue;
            rows.push_back(entry_row(partition_short_name(p) + "  " + file_system_text(p) + "  " + format_size(p.size),
                                     entry_pick(disk.number, p.id), wizard.source));
        }
    }
    return rows;
}

std::vector<CopyPickerRow> copy_destination_rows(const CopyWizard& wizard, const std::vector<Disk>& disks) {
    std::vector<CopyPickerRow> rows;
    if (is_disk_copy_mode(wizard.mode)) {
        // Without a source there is no disk to exclude, so nothing is offered yet.
        if (wizard.source.kind == CopyPickKind::Nothing) return rows;
        for (const Disk& disk : disks) {
            if (disk.number == wizard.source.disk || disk_holds_windows(disk)) continue;
            rows.push_back(entry_row(disk_entry_text(disk), whole_disk_pick(disk.number), wizard.destination));
        }
        return rows;
    }
    for (const Disk& disk : disks) {
        for (const Partition& p : disk.partitions) {
            if (!is_free_area(p)) continue;
            rows.push_back(entry_row(disk_name(disk) + " — livre: " + format_size(p.size), entry_pick(disk.number, p.id),
                                     wizard.destination));
        }
    }
    return rows;
}

std::optional<std::uint64_t> copy_destination_capacity(const CopyWizard& wizard, const std::vector<Disk>& disks) {
    if (is_disk_copy_mode(wizard.mode) || wizard.source.kind != CopyPickKind::Entry) return std::nullopt;
    const Partition* area = picked_free_area(disks, wizard.destination);
    if (!area) return std::nullopt;
    // The copy starts at the area's offset rounded up, so the room is measured
    // from there to the area's end rounded down: the whole size rounded down
    // alone would overrun the area when its offset is not on a MiB.
    const std::optional<std::uint64_t> start = align_up_mib(area->offset);
    const std::uint64_t end = align_down_mib(partition_end(*area));
    // Both ends were rounded inwards, so a small area can end before it starts: from 2.25 to 2.75
    // MiB gives start 3 and end 2. Returning 0 here keeps the unsigned subtraction below from
    // wrapping. An area from 1.5 to 10.5 MiB gives 10 - 2 = 8 MiB.
    if (!start || end <= *start) return std::uint64_t{0};
    return end - *start;
}

void propose_copy_size(CopyWizard& wizard, const CopyWizardInputs& inputs) {
    // A size other than 0 is kept, so calling this again does not overwrite the user's edit. The
    // min makes a page past the last count as the review page.
    if (std::min(wizard.page, copy_review_page) != copy_review_page || wizard.destination_size != 0) return;
    if (!inputs.source_size) return;
    if (const std::optional<std::uint64_t> capacity = copy_destination_capacity(wizard, inputs.disks))
        wizard.destination_size = std::min(*inputs.source_size, *capacity);
}

std::optional<Operation> copy_wizard_operation(const CopyWizard& wizard, const CopyWizardInputs& inputs) {
    if (is_disk_copy_mode(wizard.mode)) {
        if (wizard.source.kind != CopyPickKind::WholeDisk || wizard.destination.kind != CopyPickKind::WholeDisk)
            return std::nullopt;
        CopyDisk copy;
        copy.first_new_id = inputs.first_new_id;
        copy.source_disk = wizard.source.disk;
        copy.target_disk = wizard.destination.disk;
        copy.fit_to_disk = wizard.fit_to_disk;
        copy.migrate_system = wizard.mode == 2;
        return Operation{copy};
    }
    // A partition copy needs a source entry and a free area; the area's id is not carried on, only
    // the offset worked out from it.
    if (wizard.source.kind != CopyPickKind::Entry) return std::nullopt;
    const Partition* area = picked_free_area(inputs.disks, wizard.destination);
    if (!area) return std::nullopt;
    const std::optional<std::uint64_t> offset = align_up_mib(area->offset);
    if (!offset) return std::nullopt;
    CopyPartition copy;
    copy.source_id = wizard.source.id;
    copy.new_id = inputs.first_new_id;
    // The same rounding as in copy_destination_capacity, so a size within that capacity ends
    // inside the area.
    copy.target_offset = *offset;
    copy.target_size = wizard.destination_size;
    copy.source_disk = wizard.source.disk;
    copy.target_disk = wizard.destination.disk;
    return Operation{copy};
}

CopyWizardView copy_wizard_view(const CopyWizard& wizard, const CopyWizardInputs& inputs) {
    CopyWizardView view;
    view.page = std::min(wizard.page, copy_review_page);
    const bool disks_mode = is_disk_copy_mode(wizard.mode);
    view.operation = copy_wizard_operation(wizard, inputs);
    bool forward_enabled = false;
    switch (view.page) {
        case 0:
            view.heading = disks_mode ? "Selecione o disco de origem" : "Selecione a partição de origem";
            view.picker = copy_source_rows(wizard, inputs.disks);
            forward_enabled = wizard.source.kind != CopyPickKind::Nothing;
            break;
        case 1:
            view.heading = disks_mode ? "Selecione o disco de destino" : "Selecione um espaço não alocado";
            view.picker = copy_destination_rows(wizard, inputs.disks);
            if (!offers_entry(view.picker))
                view.warning =
                    "Não há destino disponível. A cópia de partição precisa de espaço não alocado; a de disco, de "
                    "outro disco sem o Windows em uso.";
            forward_enabled = wizard.destination.kind != CopyPickKind::Nothing;
            break;
        default:
            view.heading = "Revisar";
            if (disks_mode) {
                view.show_fit_choice = true;
                view.warning = "O conteúdo atual do disco de destino seria substituído.";
            } else if (inputs.source_size) {
                if (const std::optional<std::uint64_t> capacity = copy_destination_capacity(wizard, inputs.disks))
                    view.size = CopySizeLimits{MiB, *capacity};
            }
            if (view.operation) {
                // The trial gets its own copy of the disks, so the caller's list stays as it was
                // whatever the operation does to it.
                std::vector<Disk> trial = inputs.disks;
                view.refusal = apply_operation(*view.operation, trial);
            }
            // Both are tested because without an operation there was no trial, and the empty
            // refusal would look like approval.
            forward_enabled = view.operation && !view.refusal;
            break;
    }
    // The order is fixed: copy_wizard_click acts on the index, 0 for back, 1 for forward or
    // finish, 2 for cancel.
    view.buttons = {
        {"< Voltar", false, view.page != 0},
        {view.page == copy_review_page ? "Concluir" : "Avançar >", true, forward_enabled},
        {"Cancelar", false, true},
    };
    return view;
}

void choose_copy_pick(CopyWizard& wizard, std::uint64_t page, const CopyPick& value) {
    if (page == 0) {
        wizard.source = value;
    } else if (page == 1) {
        wizard.destination = value;
        // Back to 0, so that propose_copy_size fits a new size to the new area instead of keeping
        // one made for the old area.
        if (!is_disk_copy_mode(wizard.mode)) wizard.destination_size = 0;
    }
}

DialogOutcome copy_wizard_click(CopyWizard& wizard, const CopyWizardView& view, std::optional<std::size_t> button) {
    const std::optional<std::size_t> entry = accepted_click(view.buttons, button);
    // An empty outcome holds Nothing, which leaves the wizard open.
    if (!entry) return {};
    switch (*entry) {
        case 0:
            // Counts from the page shown, not the stored one: a stored 7 is shown as 2 and goes
            // back to 1. The button is disabled on page 0, where the subtraction would wrap.
            wizard.page = view.page - 1;
            // A new source may rule out the old destination, as when both would be the same disk.
            // Clearing it forces a fresh pick on page 1, which for a partition copy also resets
            // the size.
            if (wizard.page == 0) wizard.destination = CopyPick{};
            return {};
        case 1:
            if (view.page != copy_review_page) {
                wizard.page = view.page + 1;
                return {};
            }
            if (!view.operation) return {};
            return DialogOutcome::Queue{*view.operation};
        default:
            return DialogOutcome::Close{};
    }
}

}  // namespace halvorine
