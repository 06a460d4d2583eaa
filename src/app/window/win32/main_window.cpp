// The main window "Bokarin": layout at 96 DPI scaled to the screen's, message boxes, events.
#include "app/window/win32/main_window.h"

#include "app/commands/texts.h"
#include "app/window/event_guard.h"
#include "app/window/glyph_art.h"
#include "app/window/shell_actions.h"
#include "app/window/win32/glyphs.h"
#include "app/window/win32/resource_ids.h"
#include "app/window/win32/restore_preview_dialog.h"
#include "app/window/win32/window_fonts.h"
#include "platform/code_page.h"
#include "platform/printable_text.h"
#include "platform/win32/ui/wide_text.h"

#include <algorithm>

namespace bk::ui {

namespace {

// The class name CreateWindowExW looks up; Create registers it with WindowProc just before.
const wchar_t kWindowClass[] = L"TfrmMain";
// The client area in pixels at 96 DPI, scaled by Scale in Create: at 120 DPI, 489 x 323 becomes
// 611 x 404 (MulDiv rounds 611.25 and 403.75 to the nearest whole pixel).
constexpr int kClientWidth = 489;
constexpr int kClientHeight = 323;
// The hint text's colour; kRed below is the publisher line's.
constexpr COLORREF kMaroon = RGB(128, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// UTF-8, turned into wide text for the title bar.
const char kCaption[] = "Bokarin------Bokarin Project";
const char kPublisherLabel[] = "Bokarin Project";

// The layout was drawn for the Chinese captions; a wider one (English "Progress:") widens its
// label, and the control after it on the same line starts that much later and keeps its right
// edge, so no caption is clipped and nothing else moves.
void FitCaptionBefore(HWND parent, HWND label, HWND next, HFONT font) {
    // The length leaves out the terminator, so the buffer and the count passed to GetWindowTextW
    // both get one more.
    const int length = GetWindowTextLengthW(label);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(label, text.data(), length + 1);
    SIZE size{};
    // The text is measured with the font the label draws with, and the old font is put back before
    // the DC is released.
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, font);
    GetTextExtentPoint32W(dc, text.c_str(), length, &size);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    RECT labelRect;
    RECT nextRect;
    GetWindowRect(label, &labelRect);
    GetWindowRect(next, &nextRect);
    // Window rectangles come in screen coordinates; each RECT is read as its two corner POINTs and
    // mapped into the parent's client area.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&labelRect), 2);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&nextRect), 2);
    const int gap = nextRect.left - labelRect.right;
    // Example at 96 DPI: a 36-pixel label whose caption measures 55 pixels must grow by 19.
    const int grow = size.cx - (labelRect.right - labelRect.left);
    // A caption that already fits changes nothing; the label is never narrowed.
    if (grow <= 0) {
        return;
    }
    // Only the width changes; the label keeps its place and height.
    SetWindowPos(label, nullptr, 0, 0, size.cx, labelRect.bottom - labelRect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The Chinese captions leave about a third of a line's height before the gauge.
    const int left = labelRect.left + size.cx + std::max(gap, static_cast<int>(size.cy / 3));
    // Example: label 16..52, gauge from 50 (gap -2), caption 55 x 13: the gauge starts at 16 + 55
    // + max(-2, 4) = 75, and its width is its old right edge minus 75.
    SetWindowPos(next, nullptr, left, nextRect.top, nextRect.right - left,
                 nextRect.bottom - nextRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

// The form gets this window as its MainView; commands_ is kept for the system menu's folder and
// log actions.
MainWindow::MainWindow(Machine& machine, Commands& commands, BackupLock& lock)
    : commands_(commands), form_(*this, machine, commands, lock) {}

// A window still alive is destroyed here, so its WM_DESTROY still runs FormDestroy while form_
// exists.
MainWindow::~MainWindow() {
    if (hwnd_ && IsWindow(hwnd_)) {
        DestroyWindow(hwnd_);
    }
}

// MulDiv rounds to the nearest pixel: 75 at 120 DPI gives 93.75, so 94.
int MainWindow::Scale(int pixels) const {
    return MulDiv(pixels, dpi_, 96);
}

// Edges are scaled, not widths, so controls that share an edge at 96 DPI still share it: left 16,
// width 36 at 120 DPI gives 20..65.
RECT MainWindow::ScaleBounds(int left, int top, int width, int height) const {
    RECT r;
    r.left = Scale(left);
    r.top = Scale(top);
    r.right = Scale(left + width);
    r.bottom = Scale(top + height);
    return r;
}

// A negative height96 asks for the character height rather than the cell height; it is scaled like
// any other length, -11 at 120 DPI becoming -14.
win32::GdiObject<HFONT> MainWindow::MakeFont(const wchar_t* face, int height96, BYTE charset) {
    LOGFONTW lf{};
    lf.lfHeight = Scale(height96);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = charset;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    return win32::GdiObject<HFONT>(CreateFontIndirectW(&lf));
}

bool MainWindow::Create(int showCommand) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // The system DPI of the screen; a failed query falls back to 96, so Scale then leaves every
    // size unchanged.
    dpi_ = GetDeviceCaps(win32::ScreenDc(GetDC(nullptr)).Get(), LOGPIXELSY);
    if (dpi_ <= 0) {
        dpi_ = 96;
    }

    // The icon resource holds every size a DPI asks for (16 to 32 small, 32 to 64 large), each
    // drawn for its size: the one for this DPI is taken as it is, never stretched.
    const int smallIcon = GlyphSizeForDpi(dpi_);
    // The large icon is twice the small one: 32 and 16 at 96 DPI, 64 and 32 at 192.
    appIcon_.Reset(static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIdAppIcon), IMAGE_ICON,
                                                 2 * smallIcon, 2 * smallIcon, 0)));
    appIconSmall_.Reset(static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(kIdAppIcon), IMAGE_ICON, smallIcon, smallIcon, 0)));

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &MainWindow::WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.hIcon = appIcon_.Get();
    wc.hIconSm = appIconSmall_.Get();
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);

    // Fixed single border, system menu and minimise only; client area as designed, scaled.
    // No WS_CLIPCHILDREN: the group box is transparent and relies on the window's own face.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    const DWORD exStyle = WS_EX_APPWINDOW;
    // AdjustWindowRectEx turns the wanted client size into the outer window size for this style,
    // so the frame and caption are added around the designed area.
    RECT frame{0, 0, Scale(kClientWidth), Scale(kClientHeight)};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Centred in the work area, the screen minus the taskbar.
    int x = work.left + ((work.right - work.left) - width) / 2;
    int y = work.top + ((work.bottom - work.top) - height) / 2;

    // this travels as the creation parameter; WindowProc stores it at WM_NCCREATE, so messages
    // sent during creation already reach HandleMessage.
    hwnd_ = CreateWindowExW(exStyle, kWindowClass, Utf8ToWide(kCaption).c_str(), style, x, y, width,
                            height, nullptr, nullptr, instance, this);
    if (!hwnd_) {
        return false;
    }
    // Controls exist before FormCreate, so the form can fill the list and set the caption.
    CreateControls();
    AddSystemMenuItems();

    // The form's creation event runs before the window is shown, as the original form's does.
    RunGuarded(*this, [this] { form_.FormCreate(); });
    // FormCreate called Terminate: the window is never shown and the caller ends the program.
    if (terminating_) {
        return false;
    }
    ShowWindow(hwnd_, showCommand);
    UpdateWindow(hwnd_);
    return true;
}

void MainWindow::CreateControls() {
    defaultFont_ = MakeFont(L"Tahoma", -11, DEFAULT_CHARSET);
    // The same face the restore preview dialog uses, so the list and hint match it.
    const std::wstring face = DialogFontFace();
    hintFont_ = MakeFont(face.c_str(), -12, ANSI_CHARSET);
    listFont_ = MakeFont(face.c_str(), -13, ANSI_CHARSET);
    // The window's own font; FALSE because nothing is drawn yet.
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(defaultFont_.Get()), FALSE);

    progressLabel_.Create({hwnd_, ScaleBounds(16, 202, 36, 13), kIdProgressLabel,
                           Utf8ToWide(Text(texts::kProgressLabel))});
    progressLabel_.SetFont(defaultFont_.Get());

    gauge_.Create({hwnd_, ScaleBounds(50, 199, 415, 18), kIdGauge, defaultFont_.Get()});
    // Runs only after both controls exist and the label has its font, as it measures with that
    // font and moves the gauge.
    FitCaptionBefore(hwnd_, progressLabel_.Handle(), gauge_.Handle(), defaultFont_.Get());

    lbHint_.Create({hwnd_, ScaleBounds(16, 265, 449, 29), kIdLbHint,
                    Utf8ToWide(Text(texts::kWindowHint)), kMaroon, true, true});
    lbHint_.SetFont(hintFont_.Get());

    publisherLabel_.Create({hwnd_, ScaleBounds(16, 304, 141, 13), kIdPublisherLabel,
                            Utf8ToWide(kPublisherLabel), kRed});
    publisherLabel_.SetFont(defaultFont_.Get());

    groupBox_.Create({hwnd_, ScaleBounds(19, 8, 446, 177), kIdGroupBox,
                      Utf8ToWide(Text(texts::kGroupCaption)), defaultFont_.Get()});

    // The list fills the group box's client area (2, 15 inside it). It is a sibling placed
    // over the box rather than its child, so its notifications reach this window.
    listVersion_.Create(
        {hwnd_, ScaleBounds(19 + 2, 8 + 15, 442, 160), kIdListVersion, Scale(13), listFont_.Get()});

    // The glyphs are as large as the small icon for this DPI, drawn at that size rather than
    // scaled.
    backupGlyph_ = CreateBackupGlyph(GlyphSizeForDpi(dpi_));
    restoreGlyph_ = CreateRestoreGlyph(GlyphSizeForDpi(dpi_));
    btnBackup_.Create({hwnd_, ScaleBounds(152, 234, 75, 25), kIdBtnBackup,
                       Utf8ToWide(Text(texts::kBtnBackup)), defaultFont_.Get(),
                       backupGlyph_.Get()});
    // Clicks go through RunCommand, so they share its one-command-at-a-time rule.
    btnBackup_.onClick = [this] { RunCommand(&TfrmMain::BtnBackupClick); };
    btnRevert_.Create({hwnd_, ScaleBounds(248, 234, 75, 25), kIdBtnRevert,
                       Utf8ToWide(Text(texts::kBtnRevert)), defaultFont_.Get(),
                       restoreGlyph_.Get()});
    btnRevert_.onClick = [this] { RunCommand(&TfrmMain::BtnRevertClick); };

    // The list has the focus first, so the keyboard works on it at once.
    SetFocus(listVersion_.Handle());
}

void MainWindow::RunCommand(void (TfrmMain::*command)()) {
    // A click or menu command that arrives while another command is pumping messages is dropped
    // rather than run nested.
    if (commandRunning_) {
        return;
    }
    commandRunning_ = true;
    // Busy until messages run again: a restore's preview reads every package file first, with
    // no gauge to show for it.
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    RunGuarded(*this, [this, command] { (form_.*command)(); });
    // Cleared before the deferred close, so a close that arrives later is no longer put off.
    commandRunning_ = false;
    if (closePending_) {
        // A WM_CLOSE put off by HandleMessage is carried out now; WM_DESTROY then runs FormDestroy
        // and ends the loop.
        DestroyWindow(hwnd_);
    }
}

void MainWindow::AddSystemMenuItems() {
    // FALSE gives the window's own copy of the system menu, which may be changed.
    HMENU menu = GetSystemMenu(hwnd_, FALSE);
    if (!menu) {
        return;
    }
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kIdMenuUndo, Utf8ToWide(Text(texts::kMenuUndo)).c_str());
    AppendMenuW(menu, MF_STRING, kIdMenuBackupFolder,
                Utf8ToWide(Text(texts::kMenuBackupFolder)).c_str());
    AppendMenuW(menu, MF_STRING, kIdMenuLog, Utf8ToWide(Text(texts::kMenuLog)).c_str());
}

bool MainWindow::HandleSystemMenu(WPARAM command) {
    // The low four bits belong to the system, so they are masked off before matching: 0x0113 is
    // read as kIdMenuLog's neighbour 0x0110, kIdMenuBackupFolder.
    switch (command & 0xFFF0) {
    case kIdMenuUndo:
        RunCommand(&TfrmMain::UndoLastRestore);
        return true;
    case kIdMenuBackupFolder:
        OpenBackupFolder(commands_.Folder());
        return true;
    case kIdMenuLog:
        // False both when there is no log and when Notepad did not start; either case shows the
        // same no-log message.
        if (!OpenCommandLog(commands_.Folder())) {
            ShowMessage(Text(texts::kNoLogYet), Text(texts::kHintTitle), MessageIcon::Information,
                        MessageButtons::Ok);
        }
        return true;
    default:
        // Every other command, Close and Minimise among them, goes on to DefWindowProcW.
        return false;
    }
}

HWND MainWindow::MessageOwner() const {
    // Boxes shown during FormCreate, before ShowWindow, get no owner, since a hidden owner would
    // hide them too.
    return hwnd_ && IsWindowVisible(hwnd_) ? hwnd_ : nullptr;
}

void MainWindow::AddVersionEntry(const std::string& text) {
    // Entries arrive as system ANSI text and are turned back into it by VersionEntryText.
    listVersion_.Add(AnsiToWide(text));
}

int MainWindow::VersionEntryCount() const {
    return listVersion_.Count();
}

std::string MainWindow::VersionEntryText(int index) const {
    return WideToAnsi(listVersion_.Text(index));
}

bool MainWindow::IsVersionEntryTicked(int index) const {
    return listVersion_.IsTicked(index);
}

void MainWindow::SetCommandButtonsEnabled(bool enabled) {
    btnBackup_.SetEnabled(enabled);
    btnRevert_.SetEnabled(enabled);
}

void MainWindow::SetGroupCaption(const std::string& caption) {
    groupBox_.SetText(Utf8ToWide(caption));
}

void MainWindow::SetGaugeProgress(int percent) {
    gauge_.SetProgress(percent);
}

MessageAnswer MainWindow::ShowMessage(const std::string& text, const std::string& title,
                                      MessageIcon icon, MessageButtons buttons) {
    UINT flags = buttons == MessageButtons::RetryCancel ? MB_RETRYCANCEL
                 : buttons == MessageButtons::YesNo     ? MB_YESNO
                                                        : MB_OK;
    // An icon value outside these four adds no icon flag.
    switch (icon) {
    case MessageIcon::Question:
        flags |= MB_ICONQUESTION;
        break;
    case MessageIcon::Information:
        flags |= MB_ICONINFORMATION;
        break;
    case MessageIcon::Warning:
        flags |= MB_ICONWARNING;
        break;
    case MessageIcon::Error:
        flags |= MB_ICONERROR;
        break;
    }
    // The texts name files and keys: no control character of theirs acts on the box (a
    // right-to-left override would turn a path around). The text's own line breaks stay.
    int answer = MessageBoxW(MessageOwner(), Utf8ToWide(PrintableLines(text)).c_str(),
                             Utf8ToWide(PrintableText(title)).c_str(), flags);
    // The default takes IDOK and the 0 of a failed box: Cancel for Retry/Cancel, Ok for the other
    // two.
    switch (answer) {
    case IDRETRY:
        return MessageAnswer::Retry;
    case IDCANCEL:
        return MessageAnswer::Cancel;
    case IDYES:
        return MessageAnswer::Yes;
    case IDNO:
        return MessageAnswer::No;
    default:
        return buttons == MessageButtons::RetryCancel ? MessageAnswer::Cancel : MessageAnswer::Ok;
    }
}

bool MainWindow::ConfirmRestore(const std::string& preview) {
    // The dialog is laid out with the same DPI as this window.
    return ShowRestorePreview(MessageOwner(), dpi_, preview);
}

void MainWindow::ShowErrorText(const std::string& systemText) {
    // ANSI text is turned into UTF-8 first, so PrintableLines can write its control characters
    // visibly before the wide conversion.
    MessageBoxW(MessageOwner(), Utf8ToWide(PrintableLines(AnsiToUtf8(systemText))).c_str(),
                L"Bokarin", MB_OK | MB_ICONERROR);
}

void MainWindow::Terminate() {
    // Create reads terminating_ after FormCreate; the quit message ends the message loop once it
    // runs.
    terminating_ = true;
    PostQuitMessage(0);
}

LRESULT CALLBACK MainWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* created = static_cast<MainWindow*>(create->lpCreateParams);
        // hwnd_ is set here, because HandleMessage uses it before CreateWindowExW returns.
        created->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Messages before WM_NCCREATE, WM_GETMINMAXINFO among them, find no pointer yet and get the
    // default handling.
    if (!self) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->HandleMessage(message, wParam, lParam);
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Notifications go back to the wrapper of the control they come from.
    HWND from = nullptr;
    switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // For these messages lParam is the sending control's handle.
        from = reinterpret_cast<HWND>(lParam);
        break;
    case WM_DRAWITEM:
        from = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
        break;
    case WM_MEASUREITEM:
        // wParam is the control's identifier here, not its handle.
        from = GetDlgItem(hwnd_, static_cast<int>(wParam));
        break;
    case WM_CLOSE:
        // A close during a command is only noted; RunCommand destroys the window once the command
        // returns.
        if (commandRunning_) {
            closePending_ = true;
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        // Only the added menu items are handled here; the others fall through to the default
        // handling.
        if (HandleSystemMenu(wParam)) {
            return 0;
        }
        break;
    case WM_DESTROY:
        form_.FormDestroy();
        // FormDestroy has run first, while the controls still exist.
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    if (Control* control = Control::FromHandle(from)) {
        LRESULT result = 0;
        // A wrapper that handles the message supplies the result; otherwise the message falls
        // through below.
        if (control->HandleParentMessage(message, wParam, lParam, &result)) {
            return result;
        }
    }
    if (message == WM_MEASUREITEM) {
        // Sent during the list's creation, before its wrapper is tied to it.
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = Scale(13);
        return TRUE;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

} // namespace bk::ui
