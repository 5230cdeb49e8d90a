/*
 * Turns the selection in the app state into titled groups of labelled actions, and carries out the
 * one chosen. build_action_groups finds the selected disk, then the selected entry on it, and
 * picks a group builder from the result; context_menu_groups filters what it returns. The groups
 * are built afresh on each call and handed back by value, so no copy here has to follow the state.
 * open_action_dialog passes the chosen action through run_action and shows a returned refusal as a
 * message.
 */
#include "main_view/actions.h"

#include <algorithm>
#include <utility>

#include "dialogs/actions.h"
#include "dialogs/dialog.h"

namespace halvorine {

namespace {

// Pictogram and action are separate numberings that agree only for the four wizards: CopyDisk is
// action 4 with pictogram 2, and both surface tests share pictogram 8.
ActionEntry entry(std::string label, std::uint8_t pictogram, ActionId action) {
    return {std::move(label), pictogram, action};
}

ActionGroup wizard_group() {
    return {wizard_group_title,
            {entry("Assistente de migração de SO para SSD", 0, ActionId::MigrateSystemWizard),
             entry("Assistente de cópia de partição", 1, ActionId::PartitionCopyWizard),
             entry("Assistente de cópia de disco", 2, ActionId::DiskCopyWizard),
             entry("Assistente de recuperação de partição", 3, ActionId::PartitionRecoveryWizard)}};
}

std::string convert_disk_label(PartitionStyle style) {
    switch (style) {
        case PartitionStyle::Mbr: return "Converter disco MBR em disco GPT";
        case PartitionStyle::Gpt: return "Converter disco GPT em disco MBR";
        // Leaves the switch for the label below, which also serves a value outside the
        // enumerators.
        case PartitionStyle::NotInitialized: break;
    }
    return "Inicializar como disco GPT";
}

std::vector<ActionGroup> disk_groups(const Disk& disk) {
    return {wizard_group(),
            {"Converter disco",
             {entry("Copiar disco", 2, ActionId::CopyDisk),
              entry(convert_disk_label(disk.style), 4, ActionId::ConvertDisk)}},
            {"Limpar disco",
             {entry("Limpar disco", 5, ActionId::WipeDisk),
              entry("Excluir todas partições", 6, ActionId::DeleteAllPartitions)}},
            {"Verificar disco",
             {entry("Alinhar todas partições", 7, ActionId::AlignPartitions),
              entry("Teste de superfície", 8, ActionId::DiskSurfaceTest),
              entry("Propriedades", 9, ActionId::DiskProperties)}}};
}

std::vector<ActionGroup> free_area_groups() {
    return {{"Espaço não alocado",
             {entry("Criar partição", 19, ActionId::CreatePartition),
              entry("Propriedades", 9, ActionId::Properties)}},
            wizard_group()};
}

std::vector<ActionGroup> partition_groups(const Disk& disk, const Partition& partition) {
    ActionGroup manage{"Gerenciar partição",
                       {entry("Alterar letra da unidade", 15, ActionId::ChangeLetter),
                        entry("Alterar rótulo", 16, ActionId::ChangeLabel),
                        entry(partition.hidden ? "Reexibir partição" : "Ocultar partição", 20,
                              ActionId::ToggleHidden)}};
    // Appended after the three fixed entries, so a FAT32 partition on an MBR disk gets five
    // entries here and one on a GPT disk four. The active flag belongs to the MBR partition table.
    if (disk.style == PartitionStyle::Mbr) manage.entries.push_back(entry("Definir como ativa", 21, ActionId::SetActive));
    // Exactly "FAT32": the converter only knows the name the system reports.
    if (partition.file_system == "FAT32")
        manage.entries.push_back(entry("Converter FAT32 para NTFS", 4, ActionId::ConvertToNtfs));

    return {{"Alterar partição",
             {entry("Mover/Redimensionar partição", 10, ActionId::ResizeMove),
              entry("Estender partição", 11, ActionId::Extend), entry("Dividir partição", 12, ActionId::Split),
              entry("Mesclar partições", 13, ActionId::Merge),
              entry("Copiar partição", 1, ActionId::CopyPartition)}},
            std::move(manage),
            {"Limpar partição",
             {entry("Formatar partição", 14, ActionId::Format), entry("Excluir partição", 6, ActionId::Delete),
              entry("Limpar partição", 5, ActionId::WipePartition)}},
            {"Verificar partição",
             {entry("Verificar sistema de arquivos", 17, ActionId::CheckFileSystem),
              entry("Teste de superfície", 8, ActionId::PartitionSurfaceTest),
              entry("Explorar", 18, ActionId::Explore), entry("Propriedades", 9, ActionId::Properties)}},
            wizard_group()};
}

// The pointer leads into disk.partitions and holds only until that vector changes; null means no
// entry has the id.
const Partition* entry_with_id(const Disk& disk, std::uint64_t id) {
    for (const Partition& p : disk.partitions)
        if (p.id == id) return &p;
    return nullptr;
}

}  // namespace

// Follows the same lookups in the same order as build_action_groups; change both together, or the
// kind and the groups offered will disagree.
SelectionKind selection_kind(const AppState& state) {
    const Disk* disk = find_disk(state, state.selected_disk);
    if (!disk) return SelectionKind::Nothing;
    if (!state.selected_id) return SelectionKind::Disk;
    const Partition* p = entry_with_id(*disk, *state.selected_id);
    if (!p) return SelectionKind::Disk;
    return is_free_area(*p) ? SelectionKind::FreeArea : SelectionKind::Partition;
}

std::vector<ActionGroup> build_action_groups(const AppState& state) {
    const Disk* disk = find_disk(state, state.selected_disk);
    if (!disk) return {wizard_group()};
    if (state.selected_id) {
        if (const Partition* p = entry_with_id(*disk, *state.selected_id))
            return is_free_area(*p) ? free_area_groups() : partition_groups(*disk, *p);
    }
    return disk_groups(*disk);
}

bool is_not_wizard_group(const ActionGroup& group) { return group.title != wizard_group_title; }

std::vector<ActionGroup> context_menu_groups(const AppState& state) {
    std::vector<ActionGroup> groups = build_action_groups(state);
    // Order is kept: a partition's five groups become four, a disk's four become three, and with
    // no disk found the list ends up empty.
    std::erase_if(groups, [](const ActionGroup& g) { return !is_not_wizard_group(g); });
    return groups;
}

std::optional<std::string> run_action(AppState& state, ActionId action) { return perform_action(state, action); }

void open_action_dialog(AppState& state, ActionId action) {
    // The message is set after the action has returned, so it wins over a dialog the action itself
    // may have set; without a refusal state.dialog is not touched here.
    if (auto refusal = run_action(state, action)) state.dialog = message_dialog(action_refusal_title, *refusal);
}

}  // namespace halvorine
