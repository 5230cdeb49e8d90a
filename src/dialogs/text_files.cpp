/*
 * Saves text into numbered files and reports the outcome in a dialog. save_plan turns the queue
 * into text, save_text_file picks the folder once and then tries one name after another, and the
 * result comes back as either a path or an error text. The system is reached through the functions
 * in TextFileSystem; the overloads without that argument plug in the real platform calls.
 */
#include "dialogs/text_files.h"

#include "dialogs/dialog.h"
#include "main/app_state.h"
#include "ops/describe.h"

namespace halvorine {

std::string text_file_name(const std::string& kind, int number) {
    return "Halvorine-" + kind + "-" + std::to_string(number) + ".txt";
}

TextFileSystem system_text_file_system() {
    return TextFileSystem{
        .get_env = [](const std::string& name) { return platform::get_env(name); },
        .directory_exists = [](const std::string& path) { return platform::directory_exists(path); },
        .join_path = [](const std::string& folder,
                        const std::string& name) { return platform::join_path(folder, name); },
        .create_exclusive = [](const std::string& path,
                               const std::string& bytes) { return platform::create_file_exclusive(path, bytes); },
    };
}

std::string text_file_folder(const TextFileSystem& files) {
    // get_env already answers none for a value that is not valid text.
    std::string base = ".";
    if (auto profile = files.get_env("USERPROFILE"))
        base = *profile;
    else if (auto home = files.get_env("HOME"))
        base = *home;
    // The subfolder is only looked for, not made: without it the file goes straight into the base
    // folder.
    const std::string documents = files.join_path(base, "Documents");
    return files.directory_exists(documents) ? documents : base;
}

SavedTextFile save_text_file(const TextFileSystem& files, const std::string& kind, const std::string& text) {
    const std::string folder = text_file_folder(files);
    for (int number = 1; number <= max_text_file_number; ++number) {
        const std::string path = files.join_path(folder, text_file_name(kind, number));
        const platform::ExclusiveCreate created = files.create_exclusive(path, text);
        // Tested before the error, so a taken name moves on to the next number. With 1 and 3
        // taken, the text lands in 2.
        if (created.exists) continue;
        if (created.error) return {std::nullopt, created.error};
        return {path, std::nullopt};
    }
    // Reached only when all the names from 1 to 999 are taken.
    return {std::nullopt, std::string("há arquivos demais na pasta")};
}

SavedTextFile save_text_file(const std::string& kind, const std::string& text) {
    return save_text_file(system_text_file_system(), kind, text);
}

void save_plan(AppState& state, const TextFileSystem& files) {
    // An empty queue ends here, before any file is created.
    if (state.queue.empty()) {
        state.dialog = message_dialog("Salvar plano", "Não há operações pendentes para salvar.");
        return;
    }
    const SavedTextFile saved = save_text_file(files, "plano", plan_text(state.queue));
    if (saved.ok())
        state.dialog = message_dialog("Plano salvo", "O plano foi salvo em:\n" + *saved.path);
    else
        state.dialog = message_dialog("Salvar plano", "Não foi possível salvar: " + saved.error.value_or(""));
}

void save_plan(AppState& state) { save_plan(state, system_text_file_system()); }

}  // namespace halvorine
