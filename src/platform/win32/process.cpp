// Starting a process with CreateProcess; the handle is kept only so that a caller may wait.
// Programs that come with Windows are found in the Windows and system folders, by full path.
#include "platform/process.h"

#include "platform/text.h"
#include "platform/win32/win32_support.h"

#include <vector>

namespace bk {

struct StartedProcess::Impl {
    win32::KernelHandle process;
};

StartedProcess::StartedProcess() = default;
StartedProcess::StartedProcess(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
StartedProcess::StartedProcess(StartedProcess&&) noexcept = default;
StartedProcess& StartedProcess::operator=(StartedProcess&&) noexcept = default;
StartedProcess::~StartedProcess() = default;

bool StartedProcess::WaitFor(uint32_t timeoutMs) {
    return impl_ != nullptr &&
           WaitForSingleObject(impl_->process.Get(), timeoutMs) == WAIT_OBJECT_0;
}

uint32_t StartedProcess::ExitCode() const {
    DWORD code = 0;
    if (impl_ == nullptr || !GetExitCodeProcess(impl_->process.Get(), &code)) {
        return 0;
    }
    return code;
}

namespace {

StartedProcess Adopt(PROCESS_INFORMATION& info) {
    // Only the process is waited for; its first thread's handle is closed on return.
    const win32::KernelHandle thread(info.hThread);
    auto impl = std::make_unique<StartedProcess::Impl>();
    impl->process.Reset(info.hProcess);
    return StartedProcess(std::move(impl));
}

// GetSystemWindowsDirectory, not GetWindowsDirectory: on a terminal server the latter may give
// a program a private Windows folder of its user, which holds none of the programs.
std::wstring WindowsFolder() {
    wchar_t buffer[MAX_PATH + 1];
    const UINT length = GetSystemWindowsDirectoryW(buffer, MAX_PATH + 1);
    return length == 0 || length > MAX_PATH ? std::wstring() : std::wstring(buffer, length);
}

std::wstring SystemFolder() {
    wchar_t buffer[MAX_PATH + 1];
    const UINT length = GetSystemDirectoryW(buffer, MAX_PATH + 1);
    return length == 0 || length > MAX_PATH ? std::wstring() : std::wstring(buffer, length);
}

bool IsFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring InFolder(std::wstring folder, const std::wstring& name) {
    if (folder.empty()) {
        return {};
    }
    if (folder.back() != L'\\') {
        folder += L'\\';
    }
    return folder + name;
}

} // namespace

std::string SystemProgramPath(const std::string& program) {
    if (program.empty() || program.find_first_of("\\/:") != std::string::npos) {
        return {};
    }
    const std::wstring name = win32::ToWide(program, CP_ACP);
    // Windows keeps regedit.exe and explorer.exe in the Windows folder, the other programs in
    // the system folder. Wine differs: its regedit.exe is in C:\windows only, explorer.exe and
    // notepad.exe are in both; so a program missing from its usual folder is taken from the
    // other one, and when it is in neither the usual path is given and the start fails there.
    const bool inWindowsFolder =
        SameTextAscii(program, "regedit.exe") || SameTextAscii(program, "explorer.exe");
    const std::wstring usual = InFolder(inWindowsFolder ? WindowsFolder() : SystemFolder(), name);
    const std::wstring other = InFolder(inWindowsFolder ? SystemFolder() : WindowsFolder(), name);
    const std::wstring& chosen = !IsFile(usual) && IsFile(other) ? other : usual;
    return win32::FromWide(chosen, CP_ACP);
}

StartedProcess StartSystemProgram(const std::string& program,
                                  const std::vector<std::string>& arguments) {
    const std::string path = SystemProgramPath(program);
    if (path.empty()) {
        return {};
    }
    const std::string commandLine = WindowsCommandLine(path, arguments);
    if (commandLine.empty()) {
        return {};
    }
    const std::wstring application = win32::ToWide(path, CP_ACP);
    // CreateProcessW may write into the command line, so it gets a copy of its own.
    std::wstring command = win32::ToWide(commandLine, CP_ACP);
    command.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION info{};
    // The application name is given, so the system never searches for the program.
    if (!CreateProcessW(application.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info)) {
        return {};
    }
    return Adopt(info);
}

StartedProcess StartProcess(const std::string& commandLine) {
    // CreateProcessA may write into the command line, so it gets a copy of its own.
    std::vector<char> command(commandLine.begin(), commandLine.end());
    command.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
        return {};
    }
    return Adopt(info);
}

} // namespace bk
