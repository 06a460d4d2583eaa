// Drives a running Bokarin.exe through window messages for the end-to-end tests.
//
//   window_driver state                      prints entries (with ticks), buttons, caption, gauge
//   window_driver wait-main [seconds]        waits until the main window is shown
//   window_driver tick INDEX                 clicks the tick box of entry INDEX
//   window_driver click backup|restore       clicks a command button; restore also confirms the
//                                            preview with 还原 when one shows (a message box
//                                            showing first is left to the next step)
//   window_driver click restore-preview      clicks the restore button, leaving the preview open
//   window_driver preview ANSWER [seconds]   waits for the restore preview, prints its title,
//                                            heading, buttons and whole text, and answers it:
//                                            restore, cancel (its buttons), enter, escape (keys
//                                            to the focused control), close (the close box),
//                                            none (left open)
//   window_driver preview-layout             prints the open preview's styles, default button,
//                                            focus, and its text's place at the least size and
//                                            at a larger one
//   window_driver box KEY ANSWER [seconds]   waits for the message box whose text is KEY's and
//                                            presses ANSWER (ok, retry, cancel)
//   window_driver box-text ANSWER [seconds]  waits for any message box, prints its title and
//                                            its whole text, and presses ANSWER
//   window_driver no-box [seconds]           fails when a message box shows up meanwhile
//   window_driver wait-box KEY [seconds]     waits for the message box whose text is KEY's and
//                                            leaves it open
//   window_driver close-class CLASS          closes every top-level window of CLASS
//   window_driver wait-class CLASS [seconds] waits until a top-level window of CLASS exists
//   window_driver layout                     prints the client size and each control's place
//   window_driver sysmenu undo|folder|log    picks an item of the main window's system menu
//   window_driver wait-title TEXT [seconds]  waits for a visible top-level window whose title
//                                            holds TEXT; prints its class and title
//   window_driver close-title TEXT           closes every top-level window whose title holds TEXT
//
// Message texts are named by key, so no Chinese travels through the command line.
#include "platform/win32/windows_api.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

const std::map<std::string, const char*> kMessageTexts = {
    {"close-delphi", "请关闭Delphi程序后再操作！"},
    {"select", "请选择一个Delphi版本！"},
    {"done", "执行任务完成！"},
    {"backup-error", "备份Bpl出错啦！"},
    {"restore-error", "还原Bpl出错啦！"},
    {"busy", "另一个Bokarin正在执行任务，请稍后再试。"},
    {"no-log", "还没有日志！"},
    {"no-change", "还原不会更改任何内容。"},
};

// The restore preview's controls (PreviewControlId in the window's dialog header).
constexpr int kPreviewHeading = 201, kPreviewText = 202;

// The main window's system menu items (SystemMenuId in the window's header).
const std::map<std::string, WPARAM> kSystemMenuItems = {
    {"undo", 0x0100},
    {"folder", 0x0110},
    {"log", 0x0120},
};

constexpr int kListVersion = 106, kBtnBackup = 107, kBtnRevert = 108, kGroupBox = 105, kGauge = 102;

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) {
        return {};
    }
    int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                   0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

std::wstring Text(HWND hwnd) {
    wchar_t buffer[1024] = {};
    GetWindowTextW(hwnd, buffer, 1024);
    return buffer;
}

HWND MainWindow() {
    return FindWindowW(L"TfrmMain", nullptr);
}

struct Box {
    HWND hwnd = nullptr;
    std::string title;
    std::string text;
};

bool IsDialog(HWND hwnd) {
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    return std::wstring(cls) == L"#32770" && IsWindowVisible(hwnd);
}

bool IsPreview(HWND hwnd) {
    return IsDialog(hwnd) && GetDlgItem(hwnd, kPreviewText) != nullptr;
}

// The whole text of a control, however long. Asked for by message: GetWindowText gives only
// the captions of another process's windows.
std::wstring LongText(HWND hwnd) {
    const LRESULT length = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied =
        SendMessageW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(copied));
    return text;
}

// Message boxes are the program's other dialogs.
std::vector<Box> MessageBoxes() {
    std::vector<Box> boxes;
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            if (IsDialog(hwnd) && !IsPreview(hwnd)) {
                Box box{hwnd, Utf8(Text(hwnd)), {}};
                wchar_t text[1024] = {};
                GetDlgItemTextW(hwnd, 0xFFFF, text, 1024);
                box.text = Utf8(text);
                reinterpret_cast<std::vector<Box>*>(param)->push_back(box);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

int Fail(const std::string& why) {
    std::printf("FAIL: %s\n", why.c_str());
    std::fflush(stdout);
    return 1;
}

int State() {
    HWND main = MainWindow();
    if (!main) {
        return Fail("no main window");
    }
    HWND list = GetDlgItem(main, kListVersion);
    int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        bool ticked = SendMessageW(list, LB_GETITEMDATA, i, 0) == 1;
        std::printf("entry %d [%c] %s\n", i, ticked ? 'x' : ' ', Utf8(text).c_str());
    }
    std::printf("entries %d\n", count);
    std::printf("backup %s\n",
                IsWindowEnabled(GetDlgItem(main, kBtnBackup)) ? "enabled" : "disabled");
    std::printf("restore %s\n",
                IsWindowEnabled(GetDlgItem(main, kBtnRevert)) ? "enabled" : "disabled");
    std::printf("group %s\n", Utf8(Text(GetDlgItem(main, kGroupBox))).c_str());
    std::printf("gauge %d\n",
                static_cast<int>(GetWindowLongPtrW(GetDlgItem(main, kGauge), GWLP_USERDATA)));
    std::printf("title %s\n", Utf8(Text(main)).c_str());
    return 0;
}

int WaitMain(int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
        HWND main = MainWindow();
        if (main && IsWindowVisible(main)) {
            return 0;
        }
        Sleep(100);
    }
    return Fail("the main window did not show");
}

int Tick(int index) {
    HWND list = GetDlgItem(MainWindow(), kListVersion);
    int height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    int top = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
    LPARAM at = MAKELPARAM(3, (index - top) * height + height / 2);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
    return SendMessageW(list, LB_GETITEMDATA, index, 0) == 1 ? 0 : Fail("the entry is not ticked");
}

HWND FindPreview() {
    HWND found = nullptr;
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            if (IsPreview(hwnd)) {
                *reinterpret_cast<HWND*>(param) = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

HWND WaitPreview(int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
        if (HWND preview = FindPreview()) {
            return preview;
        }
        Sleep(100);
    }
    return nullptr;
}

// Waits until the preview has gone; false when it stays.
bool PreviewGone(HWND preview) {
    for (int j = 0; j < 50 && IsWindow(preview); ++j) {
        Sleep(100);
    }
    return !IsWindow(preview);
}

// A key pressed on the control that has the keyboard focus in the preview's thread.
void PressKey(HWND dialog, WPARAM key) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
    HWND target = info.hwndFocus ? info.hwndFocus : dialog;
    const UINT scan = MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
    PostMessageW(target, WM_KEYDOWN, key, static_cast<LPARAM>(1 | (scan << 16)));
    PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(1 | (scan << 16) | (3u << 30)));
}

int AnswerPreview(HWND preview, const std::string& answer) {
    if (answer == "none") {
        return 0;
    }
    if (answer == "restore" || answer == "cancel") {
        PostMessageW(GetDlgItem(preview, answer == "restore" ? IDOK : IDCANCEL), BM_CLICK, 0, 0);
    } else if (answer == "enter" || answer == "escape") {
        PressKey(preview, answer == "enter" ? VK_RETURN : VK_ESCAPE);
    } else if (answer == "close") {
        PostMessageW(preview, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else {
        return Fail("unknown preview answer " + answer);
    }
    return PreviewGone(preview) ? 0 : Fail("the preview stays open after " + answer);
}

int Click(const std::string& which) {
    if (which != "backup" && which != "restore" && which != "restore-preview") {
        return Fail("unknown button " + which);
    }
    HWND button = GetDlgItem(MainWindow(), which == "backup" ? kBtnBackup : kBtnRevert);
    if (!button) {
        return Fail("no button " + which);
    }
    // Posted: the command runs modal boxes of its own, which this driver answers later.
    PostMessageW(button, BM_CLICK, 0, 0);
    if (which != "restore") {
        return 0;
    }
    // A restore first shows what it would change; pressing 还原 means going on with it. A box
    // instead (nothing ticked, nothing to change) is the next step's to answer.
    for (int i = 0; i < 1200; ++i) {
        if (HWND preview = FindPreview()) {
            return AnswerPreview(preview, "restore");
        }
        if (!MessageBoxes().empty()) {
            return 0;
        }
        Sleep(100);
    }
    return Fail("neither the restore preview nor a message box showed");
}

int Preview(const std::string& answer, int seconds) {
    HWND preview = WaitPreview(seconds);
    if (!preview) {
        return Fail("no restore preview within " + std::to_string(seconds) + " s");
    }
    HWND ok = GetDlgItem(preview, IDOK);
    HWND cancel = GetDlgItem(preview, IDCANCEL);
    std::printf("title %s\n", Utf8(Text(preview)).c_str());
    std::printf("heading %s\n", Utf8(Text(GetDlgItem(preview, kPreviewHeading))).c_str());
    std::printf("ok %s\n", ok ? Utf8(Text(ok)).c_str() : "-");
    std::printf("cancel %s\n", cancel ? Utf8(Text(cancel)).c_str() : "-");
    std::string text = Utf8(LongText(GetDlgItem(preview, kPreviewText)));
    std::string lines;
    for (char c : text) {
        if (c != '\r') {
            lines += c;
        }
    }
    std::printf("text\n%s\n", lines.c_str());
    std::fflush(stdout);
    return AnswerPreview(preview, answer);
}

void PrintTextPlace(HWND preview, const char* label) {
    RECT window, text;
    GetWindowRect(preview, &window);
    GetWindowRect(GetDlgItem(preview, kPreviewText), &text);
    std::printf("%s window %ld %ld text %ld %ld\n", label, window.right - window.left,
                window.bottom - window.top, text.right - text.left, text.bottom - text.top);
}

int PreviewLayout() {
    HWND preview = FindPreview();
    if (!preview) {
        return Fail("no restore preview");
    }
    const LONG_PTR style = GetWindowLongPtrW(preview, GWL_STYLE);
    std::printf("sizing-border %s\n", (style & WS_THICKFRAME) ? "yes" : "no");
    HWND text = GetDlgItem(preview, kPreviewText);
    const LONG_PTR textStyle = GetWindowLongPtrW(text, GWL_STYLE);
    std::printf("text multiline %s read-only %s\n", (textStyle & ES_MULTILINE) ? "yes" : "no",
                (textStyle & ES_READONLY) ? "yes" : "no");
    const LRESULT defId = SendMessageW(preview, DM_GETDEFID, 0, 0);
    std::printf("default %d\n", HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : 0);
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(GetWindowThreadProcessId(preview, nullptr), &info);
    std::printf("focus %d\n", info.hwndFocus ? GetDlgCtrlID(info.hwndFocus) : 0);
    PrintTextPlace(preview, "shown");
    // The sizes asked for here are clamped by the dialog's least size.
    SetWindowPos(preview, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PrintTextPlace(preview, "least");
    SetWindowPos(preview, nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PrintTextPlace(preview, "large");
    std::fflush(stdout);
    return 0;
}

// Presses the box's button for answer (ok, retry or cancel) and waits until the box is gone,
// so the next step sees the next box.
int PressButton(const Box& box, const std::string& answer) {
    const int id = answer == "retry" ? IDRETRY : answer == "cancel" ? IDCANCEL : IDOK;
    HWND button = GetDlgItem(box.hwnd, id);
    if (!button) {
        return Fail("the box has no " + answer + " button");
    }
    PostMessageW(button, BM_CLICK, 0, 0);
    for (int j = 0; j < 50 && IsWindow(box.hwnd); ++j) {
        Sleep(100);
    }
    return 0;
}

int AnswerBox(const std::string& key, const std::string& answer, int seconds) {
    auto expected = kMessageTexts.find(key);
    if (expected == kMessageTexts.end()) {
        return Fail("unknown message key " + key);
    }
    for (int i = 0; i < seconds * 10; ++i) {
        for (const Box& box : MessageBoxes()) {
            if (box.text != expected->second) {
                return Fail("box shows \"" + box.text + "\" (" + box.title + "), expected " + key);
            }
            std::printf("box %s | %s\n", box.title.c_str(), box.text.c_str());
            std::fflush(stdout);
            return PressButton(box, answer);
        }
        Sleep(100);
    }
    return Fail("no message box " + key + " within " + std::to_string(seconds) + " s");
}

int WaitBox(const std::string& key, int seconds) {
    auto expected = kMessageTexts.find(key);
    if (expected == kMessageTexts.end()) {
        return Fail("unknown message key " + key);
    }
    for (int i = 0; i < seconds * 10; ++i) {
        for (const Box& box : MessageBoxes()) {
            if (box.text == expected->second) {
                return 0;
            }
        }
        Sleep(100);
    }
    return Fail("no message box " + key + " within " + std::to_string(seconds) + " s");
}

// For messages whose text is made at run time (the files a command left out): the scenario
// looks at what is printed.
int AnswerAnyBox(const std::string& answer, int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
        for (const Box& box : MessageBoxes()) {
            std::printf("title %s\n%s\n", box.title.c_str(), box.text.c_str());
            std::fflush(stdout);
            return PressButton(box, answer);
        }
        Sleep(100);
    }
    return Fail("no message box within " + std::to_string(seconds) + " s");
}

int NoBox(int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
        std::vector<Box> boxes = MessageBoxes();
        if (!boxes.empty()) {
            return Fail("unexpected box \"" + boxes[0].text + "\"");
        }
        Sleep(100);
    }
    return 0;
}

int Layout() {
    HWND main = MainWindow();
    if (!main) {
        return Fail("no main window");
    }
    RECT client;
    GetClientRect(main, &client);
    std::printf("client %ld %ld\n", client.right, client.bottom);
    for (int id = 101; id <= 108; ++id) {
        RECT r;
        GetWindowRect(GetDlgItem(main, id), &r);
        MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&r), 2);
        std::printf("control %d %ld %ld %ld %ld\n", id, r.left, r.top, r.right - r.left,
                    r.bottom - r.top);
    }
    LONG_PTR style = GetWindowLongPtrW(main, GWL_STYLE);
    std::printf("maximize-box %s\n", (style & WS_MAXIMIZEBOX) ? "yes" : "no");
    std::printf("sizing-border %s\n", (style & WS_THICKFRAME) ? "yes" : "no");
    return 0;
}

int SystemMenu(const std::string& item) {
    auto id = kSystemMenuItems.find(item);
    if (id == kSystemMenuItems.end()) {
        return Fail("unknown system menu item " + item);
    }
    HWND main = MainWindow();
    if (!main) {
        return Fail("no main window");
    }
    // Posted, as a click on the menu posts it: the command may run modal boxes of its own.
    PostMessageW(main, WM_SYSCOMMAND, id->second, 0);
    return 0;
}

// Visible top-level windows whose title holds text (UTF-8).
std::vector<HWND> WindowsTitled(const std::string& text) {
    struct Search {
        std::string text;
        std::vector<HWND> found;
    } search{text, {}};
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            if (IsWindowVisible(hwnd) && Utf8(Text(hwnd)).find(s->text) != std::string::npos) {
                s->found.push_back(hwnd);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int WaitTitle(const std::string& text, int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
        for (HWND hwnd : WindowsTitled(text)) {
            wchar_t cls[128] = {};
            GetClassNameW(hwnd, cls, 128);
            std::printf("window %s | %s\n", Utf8(cls).c_str(), Utf8(Text(hwnd)).c_str());
            return 0;
        }
        Sleep(100);
    }
    return Fail("no window titled with " + text);
}

int CloseTitle(const std::string& text) {
    for (HWND hwnd : WindowsTitled(text)) {
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
    }
    return 0;
}

int WaitClass(const std::string& className, int seconds) {
    std::wstring wide(className.begin(), className.end());
    for (int i = 0; i < seconds * 10; ++i) {
        if (FindWindowW(wide.c_str(), nullptr)) {
            return 0;
        }
        Sleep(100);
    }
    return Fail("no window of class " + className);
}

int CloseClass(const std::string& className) {
    std::wstring wide(className.begin(), className.end());
    while (HWND hwnd = FindWindowW(wide.c_str(), nullptr)) {
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
        Sleep(100);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto arg = [&](size_t i, const char* fallback) {
        return i < args.size() ? args[i] : std::string(fallback);
    };
    std::string command = arg(0, "");
    if (command == "state") {
        return State();
    }
    if (command == "wait-main") {
        return WaitMain(std::atoi(arg(1, "20").c_str()));
    }
    if (command == "tick") {
        return Tick(std::atoi(arg(1, "0").c_str()));
    }
    if (command == "click") {
        return Click(arg(1, "backup"));
    }
    if (command == "preview") {
        return Preview(arg(1, "none"), std::atoi(arg(2, "60").c_str()));
    }
    if (command == "preview-layout") {
        return PreviewLayout();
    }
    if (command == "box") {
        return AnswerBox(arg(1, ""), arg(2, "ok"), std::atoi(arg(3, "30").c_str()));
    }
    if (command == "wait-box") {
        return WaitBox(arg(1, ""), std::atoi(arg(2, "30").c_str()));
    }
    if (command == "box-text") {
        return AnswerAnyBox(arg(1, "ok"), std::atoi(arg(2, "30").c_str()));
    }
    if (command == "no-box") {
        return NoBox(std::atoi(arg(1, "2").c_str()));
    }
    if (command == "close-class") {
        return CloseClass(arg(1, "TAppBuilder"));
    }
    if (command == "layout") {
        return Layout();
    }
    if (command == "sysmenu") {
        return SystemMenu(arg(1, ""));
    }
    if (command == "wait-title") {
        return WaitTitle(arg(1, ""), std::atoi(arg(2, "20").c_str()));
    }
    if (command == "close-title") {
        return CloseTitle(arg(1, ""));
    }
    if (command == "wait-class") {
        return WaitClass(arg(1, "TAppBuilder"), std::atoi(arg(2, "20").c_str()));
    }
    return Fail("unknown command " + command);
}
