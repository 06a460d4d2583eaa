// Dialogs on Windows: the common file-open dialog, the shell's folder browser, message boxes.
#include "platform/dialogs.h"

#include "platform/win32/windows_api.h"

// Common dialogs and the shell folder browser are outside the lean Windows header.
#include <commdlg.h>
#include <shlobj.h>

#include <vector>

namespace bk {
namespace {

int CALLBACK StartInFolder(HWND window, UINT message, LPARAM, LPARAM data) {
    if (message == BFFM_INITIALIZED && data != 0) {
        SendMessageA(window, BFFM_SETSELECTIONA, TRUE, data);
    }
    return 0;
}

} // namespace

bool PromptForOpenFile(const std::string& title, const std::string& filter,
                       const std::string& initialFolder, std::string& chosen) {
    // The filter's '|' separators become the NULs the dialog expects, ending with two.
    std::string filterList = filter;
    for (char& c : filterList) {
        if (c == '|') {
            c = '\0';
        }
    }
    filterList.append(2, '\0');
    std::vector<char> file(MAX_PATH * 4, '\0');
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.lpstrFilter = filterList.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameA(&dialog)) {
        return false;
    }
    chosen = file.data();
    return true;
}

bool PromptForFolder(const std::string& initialFolder, std::string& chosen) {
    // The dialog style that lets the user type and create folders needs COM on this thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    BROWSEINFOA browse = {};
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
    browse.lpfn = StartInFolder;
    browse.lParam = initialFolder.empty() ? 0 : reinterpret_cast<LPARAM>(initialFolder.c_str());
    PIDLIST_ABSOLUTE list = SHBrowseForFolderA(&browse);
    bool ok = false;
    if (list != nullptr) {
        char path[MAX_PATH] = {};
        ok = SHGetPathFromIDListA(list, path) != FALSE;
        if (ok) {
            chosen = path;
        }
        CoTaskMemFree(list);
    }
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
    return ok;
}

namespace {
bool silenced = false;
}

void SilenceMessageBoxes() {
    silenced = true;
}

int32_t ShowMessageBox(const std::string& text, const std::string& caption, uint32_t flags) {
    if (silenced) {
        return SilentAnswer(text, caption, flags);
    }
    return MessageBoxA(nullptr, text.c_str(), caption.c_str(), flags);
}

} // namespace bk
