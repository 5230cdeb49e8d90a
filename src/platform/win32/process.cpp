// Child processes on Windows: CreateProcessW with three anonymous pipes. Two
// threads drain standard output and error while this thread writes standard
// input, so no pipe can fill up and stall the child. A detached start has no
// pipes and keeps no handle.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <system_error>
#include <thread>

#include "platform/platform.h"
#include "platform/win32/command_line.h"
#include "platform/win32/text.h"

namespace halvorine::platform {

namespace {

class Handle {
public:
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }
    HANDLE get() const { return handle_; }
    HANDLE* out() { return &handle_; }
    bool open() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    void reset() {
        if (open()) CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_ = nullptr;
};

// Both ends are made non-inheritable; only the child's end is then marked
// inheritable, and the child is given exactly its three ends (handle list),
// so two children started at once never hold each other's pipes open.
bool make_pipe(Handle& read_end, Handle& write_end, bool child_reads, DWORD& error) {
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    if (!CreatePipe(read_end.out(), write_end.out(), &attributes, 0)) {
        error = GetLastError();
        return false;
    }
    HANDLE child_end = child_reads ? read_end.get() : write_end.get();
    if (!SetHandleInformation(child_end, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
        error = GetLastError();
        return false;
    }
    return true;
}

bool same_name(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

std::wstring variable_name(const std::wstring& entry) {
    // Entries such as "=C:=C:\dir" begin with '='; their name runs to the second one.
    std::size_t equals = entry.find(L'=', 1);
    return entry.substr(0, equals);
}

// This program's environment with the requested variables put in place of
// any of the same name (names compare without case, as Windows does), sorted
// by name as CreateProcessW expects. The parent's own block is never changed.
std::vector<wchar_t> environment_block(const std::vector<std::pair<std::string, std::string>>& overrides) {
    std::vector<std::wstring> override_names;
    for (const auto& variable : overrides) override_names.push_back(win32::to_wide(variable.first));

    std::vector<std::wstring> entries;
    if (wchar_t* block = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
            std::wstring text(entry);
            std::wstring name = variable_name(text);
            bool replaced = std::any_of(override_names.begin(), override_names.end(),
                                        [&](const std::wstring& other) { return same_name(name, other); });
            if (!replaced) entries.push_back(std::move(text));
        }
        FreeEnvironmentStringsW(block);
    }
    for (const auto& [name, value] : overrides) entries.push_back(win32::to_wide(name) + L"=" + win32::to_wide(value));
    std::stable_sort(entries.begin(), entries.end(), [](const std::wstring& a, const std::wstring& b) {
        std::wstring name_a = variable_name(a), name_b = variable_name(b);
        return CompareStringOrdinal(name_a.data(), static_cast<int>(name_a.size()), name_b.data(),
                                    static_cast<int>(name_b.size()), TRUE) == CSTR_LESS_THAN;
    });

    std::vector<wchar_t> out;
    for (const auto& entry : entries) {
        out.insert(out.end(), entry.begin(), entry.end());
        out.push_back(L'\0');
    }
    if (out.empty()) out.push_back(L'\0');
    out.push_back(L'\0');
    return out;
}

struct Drain {
    HANDLE pipe = nullptr;
    std::string data;
    DWORD error = 0;
};

// Reads until the child's end is closed (ERROR_BROKEN_PIPE). A zero-byte read
// is not the end: it is what a zero-byte write of the child looks like.
void drain(Drain& target) noexcept {
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(target.pipe, buffer, sizeof buffer, &got, nullptr)) {
            DWORD code = GetLastError();
            if (code != ERROR_BROKEN_PIPE && target.error == 0) target.error = code;
            return;
        }
        if (target.error != 0) continue;  // keep the pipe flowing, keep nothing more
        try {
            target.data.append(buffer, got);
        } catch (...) {
            target.error = ERROR_NOT_ENOUGH_MEMORY;
        }
    }
}

ProcessResult failure(ProcessFailure kind, DWORD code) {
    ProcessResult result;
    result.failure = kind;
    result.error = win32::system_message(code);
    return result;
}

}  // namespace

ProcessResult run_process(const ProcessRequest& request) {
    Handle in_read, in_write, out_read, out_write, err_read, err_write;
    DWORD error = 0;
    if (!make_pipe(in_read, in_write, true, error)) return failure(ProcessFailure::NoInputPipe, error);
    if (!make_pipe(out_read, out_write, false, error) || !make_pipe(err_read, err_write, false, error))
        return failure(ProcessFailure::CannotStart, error);

    SIZE_T list_size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
    std::vector<unsigned char> list_storage(list_size);
    auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_storage.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &list_size))
        return failure(ProcessFailure::CannotStart, GetLastError());
    HANDLE inherited[3] = {in_read.get(), out_write.get(), err_write.get()};
    if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited, nullptr,
                                   nullptr)) {
        DWORD code = GetLastError();
        DeleteProcThreadAttributeList(list);
        return failure(ProcessFailure::CannotStart, code);
    }

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = in_read.get();
    startup.StartupInfo.hStdOutput = out_write.get();
    startup.StartupInfo.hStdError = err_write.get();
    startup.lpAttributeList = list;

    std::wstring program = win32::to_wide(request.program);
    std::wstring line = win32::to_wide(win32::command_line(request.program, request.arguments));
    line.push_back(L'\0');  // CreateProcessW may write into the command line
    std::vector<wchar_t> environment = environment_block(request.environment);
    std::wstring directory = win32::to_wide(request.working_directory);
    DWORD flags = CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT;
    if (request.no_console_window) flags |= CREATE_NO_WINDOW;

    PROCESS_INFORMATION info{};
    BOOL started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, flags, environment.data(),
                                  directory.empty() ? nullptr : directory.c_str(), &startup.StartupInfo, &info);
    DWORD start_error = started ? 0 : GetLastError();
    DeleteProcThreadAttributeList(list);
    if (!started) return failure(ProcessFailure::CannotStart, start_error);

    Handle process, thread;
    *process.out() = info.hProcess;
    *thread.out() = info.hThread;
    thread.reset();
    // The child's ends belong to the child now; keeping them open here would
    // keep the reads from ever seeing the end of its output.
    in_read.reset();
    out_write.reset();
    err_write.reset();

    ProcessResult result;
    Drain out_drain{out_read.get(), {}, 0};
    Drain err_drain{err_read.get(), {}, 0};
    std::thread out_thread, err_thread;

    // Every failure after the start ends the child and waits for it, so no
    // child outlives the call; its death closes the pipes and so ends the drains.
    auto finish = [&](ProcessFailure kind, std::string text) {
        if (kind != ProcessFailure::None) {
            TerminateProcess(process.get(), 1);
            WaitForSingleObject(process.get(), INFINITE);
        }
        in_write.reset();
        if (out_thread.joinable()) out_thread.join();
        if (err_thread.joinable()) err_thread.join();
        result.out = std::move(out_drain.data);
        result.err = std::move(err_drain.data);
        result.failure = kind;
        result.error = std::move(text);
        return std::move(result);
    };

    try {
        out_thread = std::thread(drain, std::ref(out_drain));
        err_thread = std::thread(drain, std::ref(err_drain));
    } catch (const std::system_error& thread_error) {
        return finish(ProcessFailure::WaitFailed, thread_error.what());
    }

    const std::string& input = request.standard_input;
    std::size_t written = 0;
    while (written < input.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(input.size() - written, 1u << 20));
        DWORD done = 0;
        if (!WriteFile(in_write.get(), input.data() + written, chunk, &done, nullptr))
            return finish(ProcessFailure::WriteFailed, win32::system_message(GetLastError()));
        if (done == 0) return finish(ProcessFailure::WriteFailed, "nenhum byte foi aceito");
        written += done;
    }
    in_write.reset();  // ends the child's input

    if (WaitForSingleObject(process.get(), INFINITE) == WAIT_FAILED)
        return finish(ProcessFailure::WaitFailed, win32::system_message(GetLastError()));
    DWORD exit_code = 0;
    if (!GetExitCodeProcess(process.get(), &exit_code))
        return finish(ProcessFailure::WaitFailed, win32::system_message(GetLastError()));
    result.exit_code = static_cast<int>(exit_code);
    ProcessResult finished = finish(ProcessFailure::None, {});
    DWORD read_error = out_drain.error != 0 ? out_drain.error : err_drain.error;
    if (read_error != 0) {
        finished.failure = ProcessFailure::WaitFailed;
        finished.error = win32::system_message(read_error);
    }
    return finished;
}

std::optional<std::string> start_detached(const std::string& program, const std::vector<std::string>& arguments) {
    std::wstring wide_program = win32::to_wide(program);
    std::wstring line = win32::to_wide(win32::command_line(program, arguments));
    line.push_back(L'\0');  // CreateProcessW may write into the command line
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // Nothing is inherited: the child shares no handle of ours.
    if (!CreateProcessW(wide_program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
        return win32::system_message(GetLastError());
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return std::nullopt;
}

}  // namespace halvorine::platform
