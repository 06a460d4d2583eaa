// The restore preview dialog: its template built in memory, its layout at the screen's DPI.
#include "app/window/win32/restore_preview_dialog.h"

#include "app/window/win32/window_fonts.h"
#include "app/window/window_texts.h"
#include "platform/printable_text.h"
#include "platform/win32/ui/wide_text.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

namespace bk::ui {

namespace {

// Sizes at 96 DPI, in pixels, scaled to the screen's; the buttons as the main window's.
constexpr int kPreviewWidth = 560;
constexpr int kPreviewHeight = 380;
constexpr int kMinClientWidth = 320;
constexpr int kMinClientHeight = 220;
constexpr int kMargin = 11;
constexpr int kHeadingHeight = 16;
constexpr int kHeadingGap = 5;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 7;
// The dialog's font, in points: the system turns points into pixels at the screen's DPI.
constexpr WORD kFontPoints = 9;

// The predefined control classes, by the ordinals a dialog template names them with.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;
constexpr WORD kScrollBarClass = 0x0084;

// A DLGTEMPLATEEX and its items, written field by field as the dialog manager reads them.
class DialogTemplate {
public:
    DialogTemplate(DWORD style, DWORD exStyle, const std::wstring& title,
                   const std::wstring& font) {
        Word(1);      // dlgVer
        Word(0xFFFF); // signature: the extended form
        Dword(0);     // helpID
        Dword(exStyle);
        Dword(style);
        countAt_ = words_.size();
        Word(0); // cDlgItems, counted as items come
        // Position and size in dialog units; WM_INITDIALOG sets them in pixels.
        for (int i = 0; i < 4; ++i) {
            Word(0);
        }
        Word(0); // no menu
        Word(0); // the predefined dialog class
        Text(title);
        Word(kFontPoints);
        Word(FW_NORMAL);
        Word(static_cast<WORD>(DEFAULT_CHARSET << 8)); // italic (low byte), charset (high)
        Text(font);
    }

    void Item(WORD controlClass, int id, DWORD style, DWORD exStyle, const std::wstring& text) {
        if (words_.size() % 2 != 0) {
            Word(0); // every item starts on a DWORD
        }
        Dword(0); // helpID
        Dword(exStyle);
        Dword(style | WS_CHILD | WS_VISIBLE);
        for (int i = 0; i < 4; ++i) {
            Word(0); // placed by the layout
        }
        Dword(static_cast<DWORD>(id));
        Word(0xFFFF);
        Word(controlClass);
        Text(text);
        Word(0); // no creation data
        ++words_[countAt_];
    }

    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void Word(WORD value) { words_.push_back(value); }
    void Dword(DWORD value) {
        Word(LOWORD(value));
        Word(HIWORD(value));
    }
    void Text(const std::wstring& text) {
        words_.insert(words_.end(), text.begin(), text.end());
        Word(0);
    }

    // A vector of WORDs starts on a DWORD, as the template must.
    std::vector<WORD> words_;
    size_t countAt_ = 0;
};

struct DialogState {
    int dpi;
    std::wstring text;
    int Scale(int pixels) const { return MulDiv(pixels, dpi, 96); }
};

// The window size holding a client area of the given size, with the dialog's frame.
SIZE FrameSize(HWND dialog, int clientWidth, int clientHeight) {
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void Place(HWND dialog, int id, int x, int y, int width, int height) {
    SetWindowPos(GetDlgItem(dialog, id), nullptr, x, y, width > 0 ? width : 0,
                 height > 0 ? height : 0, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Layout(HWND dialog, const DialogState& state, int width, int height) {
    const int margin = state.Scale(kMargin);
    const int buttonWidth = state.Scale(kButtonWidth);
    const int buttonHeight = state.Scale(kButtonHeight);
    const int headingHeight = state.Scale(kHeadingHeight);
    const int buttonTop = height - margin - buttonHeight;
    const int cancelLeft = width - margin - buttonWidth;
    const int textTop = margin + headingHeight + state.Scale(kHeadingGap);

    Place(dialog, kIdPreviewHeading, margin, margin, width - 2 * margin, headingHeight);
    Place(dialog, kIdPreviewText, margin, textTop, width - 2 * margin,
          buttonTop - state.Scale(kButtonGap) - textTop);
    Place(dialog, IDOK, cancelLeft - state.Scale(6) - buttonWidth, buttonTop, buttonWidth,
          buttonHeight);
    Place(dialog, IDCANCEL, cancelLeft, buttonTop, buttonWidth, buttonHeight);
    // The grip sits in the corner; a maximised dialog has nothing to drag.
    const int gripWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int gripHeight = GetSystemMetrics(SM_CYHSCROLL);
    HWND grip = GetDlgItem(dialog, kIdPreviewGrip);
    Place(dialog, kIdPreviewGrip, width - gripWidth, height - gripHeight, gripWidth, gripHeight);
    ShowWindow(grip, IsZoomed(dialog) ? SW_HIDE : SW_SHOW);
    InvalidateRect(dialog, nullptr, TRUE);
}

// A read-only edit leaves Ctrl+A to the program (older Windows edits ignore it); the
// character it makes would only beep.
LRESULT CALLBACK PreviewTextProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                 DWORD_PTR) {
    const bool control = GetKeyState(VK_CONTROL) < 0;
    if (message == WM_KEYDOWN && wParam == 'A' && control) {
        SendMessageW(hwnd, EM_SETSEL, 0, -1);
        return 0;
    }
    if (message == WM_CHAR && wParam == 1) {
        return 0;
    }
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, &PreviewTextProc, id);
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

void Initialise(HWND dialog, const DialogState& state) {
    HWND text = GetDlgItem(dialog, kIdPreviewText);
    SetWindowTextW(text, state.text.c_str());
    SetWindowSubclass(text, &PreviewTextProc, 0, 0);

    // The designed size, kept inside the work area of the owner's screen, centred over it.
    HWND owner = GetWindow(dialog, GW_OWNER);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(owner ? owner : dialog, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT work = monitor.rcWork;
    SIZE size = FrameSize(dialog, state.Scale(kPreviewWidth), state.Scale(kPreviewHeight));
    size.cx = std::min<LONG>(size.cx, work.right - work.left);
    size.cy = std::min<LONG>(size.cy, work.bottom - work.top);
    RECT over = work;
    if (owner && IsWindowVisible(owner)) {
        GetWindowRect(owner, &over);
    }
    LONG x = over.left + ((over.right - over.left) - size.cx) / 2;
    LONG y = over.top + ((over.bottom - over.top) - size.cy) / 2;
    x = std::max(work.left, std::min(x, work.right - size.cx));
    y = std::max(work.top, std::min(y, work.bottom - size.cy));
    SetWindowPos(dialog, nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(dialog, &client);
    Layout(dialog, state, client.right, client.bottom);

    // The text has the focus, caret at its start: read aloud first, scrolled by the keys,
    // selected and copied; Enter still presses 还原, Esc 取消.
    SetFocus(text);
    SendMessageW(text, EM_SETSEL, 0, 0);
}

INT_PTR CALLBACK PreviewProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        Initialise(dialog, *reinterpret_cast<DialogState*>(lParam));
        return FALSE; // the focus is set
    case WM_SIZE:
        if (state != nullptr && wParam != SIZE_MINIMIZED) {
            Layout(dialog, *state, LOWORD(lParam), HIWORD(lParam));
        }
        return TRUE;
    case WM_GETMINMAXINFO:
        // Also sent while the dialog is made, before it knows its state.
        if (state != nullptr) {
            const SIZE least =
                FrameSize(dialog, state->Scale(kMinClientWidth), state->Scale(kMinClientHeight));
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {least.cx, least.cy};
            return TRUE;
        }
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

// The edit control takes Windows line ends.
std::wstring WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return Utf8ToWide(out);
}

} // namespace

bool ShowRestorePreview(HWND owner, int dpi, const std::string& preview) {
    // A modal frame: no icon in the caption, as Windows' own modal dialogs have none.
    DialogTemplate dialog(
        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX | DS_SETFONT,
        WS_EX_DLGMODALFRAME, Utf8ToWide(Text(texts::kPreviewTitle)), DialogFontFace());
    // In tab order: the heading names the text for accessibility tools, which read a control's
    // name from the label before it.
    dialog.Item(kStaticClass, kIdPreviewHeading, SS_LEFT | SS_NOPREFIX | WS_GROUP, 0,
                Utf8ToWide(Text(texts::kPreviewHeading)));
    dialog.Item(kEditClass, kIdPreviewText,
                ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP | WS_GROUP,
                WS_EX_CLIENTEDGE, L"");
    dialog.Item(kButtonClass, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0,
                Utf8ToWide(Text(texts::kPreviewConfirm)));
    dialog.Item(kButtonClass, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 0,
                Utf8ToWide(Text(texts::kPreviewCancel)));
    // Last, so under the buttons, and clipped by them: where the grip is wider than the margin
    // it must not paint over 取消.
    dialog.Item(kScrollBarClass, kIdPreviewGrip,
                SBS_SIZEGRIP | SBS_SIZEBOXBOTTOMRIGHTALIGN | WS_CLIPSIBLINGS, 0, L"");

    // The lines name keys, values and files of the backup: each control character of theirs
    // written visibly, the lines' own breaks kept.
    DialogState state{dpi > 0 ? dpi : 96, WithCrLf(PrintableLines(preview))};
    const INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), owner,
                                                   &PreviewProc, reinterpret_cast<LPARAM>(&state));
    return answer == IDOK;
}

} // namespace bk::ui
