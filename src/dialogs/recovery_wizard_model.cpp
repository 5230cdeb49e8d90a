/*
 * Works out each step of the recovery wizard from its payload and the planned disks, and moves the
 * payload's step on a click. The view is built afresh at each call, so a step changed by
 * recovery_click shows when recovery_view next runs. Both cap the step in the same way, which
 * keeps the buttons shown and the clicks handled in agreement.
 */
#include "dialogs/recovery_wizard_model.h"

#include <algorithm>

#include "disks/names.h"

namespace halvorine {

// The pointers go into the caller's own list, so that list must outlive them.
std::vector<const Partition*> unallocated_areas(const std::vector<Partition>& partitions) {
    std::vector<const Partition*> areas;
    for (const Partition& entry : partitions)
        if (is_free_area(entry)) areas.push_back(&entry);
    return areas;
}

std::vector<std::string> recovery_results(const std::vector<Disk>& planned, std::uint32_t disk) {
    const auto found =
        std::find_if(planned.begin(), planned.end(), [disk](const Disk& d) { return d.number == disk; });
    // An unknown disk number gives no lines at all, while a known disk without free areas gives
    // one sentence saying so.
    if (found == planned.end()) return {};
    const std::vector<const Partition*> areas = unallocated_areas(found->partitions);
    if (areas.empty()) return {"Este disco não tem espaço não alocado."};
    std::vector<std::string> lines;
    lines.reserve(areas.size());
    for (const Partition* area : areas)
        lines.push_back("Área livre de " + format_size(area->size) + " a partir de " + format_size(area->offset));
    return lines;
}

RecoveryView recovery_view(const RecoveryWizard& wizard, const std::vector<Disk>& planned) {
    RecoveryView view;
    view.step = std::min(wizard.step, recovery_last_step);
    const bool last = view.step == recovery_last_step;
    view.buttons = {
        {"< Voltar", false, view.step != 0},
        {last ? "Concluir" : "Avançar >", true, true},
        {"Cancelar", false, true},
    };
    switch (view.step) {
        case 0:
            view.heading = "Bem-vindo";
            view.intro = "Este assistente ajuda a localizar partições excluídas ou perdidas num disco.";
            break;
        case 1:
            view.heading = "Selecione o disco";
            for (const Disk& disk : planned)
                view.disks.push_back({disk_name(disk) + " (" + disk_description(disk) + ")", disk.number,
                                      disk.number == wizard.disk});
            break;
        case 2:
            view.heading = "Área de busca";
            view.areas = {{"Disco inteiro", 0, wizard.search_area == 0},
                          {"Somente o espaço não alocado", 1, wizard.search_area == 1}};
            break;
        default:
            view.heading = "Resultado";
            // The search-area choice plays no part here: the free areas are listed for "Disco
            // inteiro" too.
            view.results = recovery_results(planned, wizard.disk);
            view.warning =
                "A varredura setor a setor para encontrar partições perdidas ainda não está disponível nesta "
                "versão. Acima aparecem apenas as áreas livres onde ela procuraria.";
            break;
    }
    return view;
}

DialogOutcome recovery_click(RecoveryWizard& wizard, std::optional<std::size_t> button) {
    if (!button) return {};
    // A stored step past the end counts as the last: from 9, "< Voltar" leads to 2 and "Concluir"
    // closes.
    const std::uint64_t step = std::min(wizard.step, recovery_last_step);
    switch (*button) {
        case 0:
            if (step > 0) wizard.step = step - 1;
            return {};
        case 1:
            if (step == recovery_last_step) return DialogOutcome::Close{};
            wizard.step = step + 1;
            return {};
        // "Cancelar" is index 2; a higher index would close as well.
        default:
            return DialogOutcome::Close{};
    }
}

}  // namespace halvorine
