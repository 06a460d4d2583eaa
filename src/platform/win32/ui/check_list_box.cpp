// Check list box: an owner-drawn LISTBOX; the tick of each entry is its item data (0 or 1).
#include "platform/win32/ui/check_list_box.h"

#include <commctrl.h>

namespace bk::ui {

// itemHeight_ is stored before the window exists, because WM_MEASUREITEM reads it during creation.
// The subclass with id 1 carries this pointer, which SubclassProc reads on every message until
// WM_NCDESTROY.
void CheckListBox::Create(const CheckListBoxCreateArgs& args) {
    itemHeight_ = args.itemHeight;
    CreateControl(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                  LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                      WS_VSCROLL | WS_TABSTOP,
                  args.parent, args.pixels, args.id);
    SetFont(args.font);
    SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, itemHeight_);
    SetWindowSubclass(Handle(), &CheckListBox::SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

int CheckListBox::Add(const std::wstring& text) {
    int index = static_cast<int>(
        SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
    // New entries are marked unticked by setting their item data to 0.
    SendMessageW(Handle(), LB_SETITEMDATA, index, 0);
    return index;
}

int CheckListBox::Count() const {
    return static_cast<int>(SendMessageW(Handle(), LB_GETCOUNT, 0, 0));
}

std::wstring CheckListBox::Text(int index) const {
    LRESULT length = SendMessageW(Handle(), LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR) {
        return {};
    }
    // One extra unit for the terminator that LB_GETTEXT writes, trimmed off afterwards.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(Handle(), LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

bool CheckListBox::IsTicked(int index) const {
    // Only item data of exactly 1 counts as ticked, so LB_ERR for a bad index reads as unticked.
    return SendMessageW(Handle(), LB_GETITEMDATA, index, 0) == 1;
}

void CheckListBox::SetTicked(int index, bool ticked) {
    SendMessageW(Handle(), LB_SETITEMDATA, index, ticked ? 1 : 0);
    RECT item;
    if (SendMessageW(Handle(), LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item)) != LB_ERR) {
        // Repaints only that row, without erasing, since DrawItem fills the whole row itself.
        InvalidateRect(Handle(), &item, FALSE);
    }
}

void CheckListBox::Toggle(int index) {
    // Out-of-range indexes, including LB_ERR (-1) when nothing is selected, are ignored and raise
    // no onTickChanged.
    if (index < 0 || index >= Count()) {
        return;
    }
    SetTicked(index, !IsTicked(index));
    if (onTickChanged) {
        onTickChanged(index);
    }
}

void CheckListBox::DrawItem(const DRAWITEMSTRUCT& item) {
    // An itemID of -1 comes when an empty list draws its focus; nothing is drawn then.
    if (item.itemID == static_cast<UINT>(-1)) {
        return;
    }
    HDC dc = item.hDC;
    RECT row = item.rcItem;
    FillRect(dc, &row, GetSysColorBrush(COLOR_WINDOW));

    RECT box = row;
    // The tick box is a square column as wide as the row is tall, inset by one pixel, so 13-pixel
    // rows give an 11-pixel box.
    box.right = box.left + itemHeight_;
    InflateRect(&box, -1, -1);
    UINT state = DFCS_BUTTONCHECK | DFCS_FLAT;
    if (IsTicked(static_cast<int>(item.itemID))) {
        state |= DFCS_CHECKED;
    }
    DrawFrameControl(dc, &box, DFC_BUTTON, state);

    RECT textRect = row;
    // Text starts two pixels past the box column, and is drawn one pixel further in at 530.
    textRect.left += itemHeight_ + 2;
    std::wstring text = Text(static_cast<int>(item.itemID));
    bool selected = (item.itemState & ODS_SELECTED) != 0;
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    RECT highlight = textRect;
    // The highlight spans only the text's width plus two pixels, not the whole row; the focus
    // rectangle uses the same bounds.
    highlight.right = textRect.left + extent.cx + 2;
    if (selected) {
        FillRect(dc, &highlight, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    textRect.left += 1;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (item.itemState & ODS_FOCUS) {
        DrawFocusRect(dc, &highlight);
    }
}

bool CheckListBox::HandleParentMessage(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_DRAWITEM:
        DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        *result = TRUE;
        return true;
    case WM_MEASUREITEM:
        // A fixed owner-draw list box asks this at creation, which is why Create sets itemHeight_
        // before making the window.
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = itemHeight_;
        *result = TRUE;
        return true;
    default:
        return false;
    }
}

LRESULT CALLBACK CheckListBox::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<CheckListBox*>(data);
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // A click on the tick box toggles it; the second click of a quick pair arrives as a
        // double click and toggles it again, as two single clicks would.
        LRESULT hit = SendMessageW(hwnd, LB_ITEMFROMPOINT, 0, lParam);
        // LB_ITEMFROMPOINT packs the nearest index into the low word, and puts a nonzero high word
        // when the point lies outside every item.
        int index = LOWORD(hit);
        bool outside = HIWORD(hit) != 0;
        // The default handling runs first, so the row is selected before its tick changes.
        LRESULT handled = DefSubclassProc(hwnd, message, wParam, lParam);
        // Only clicks whose x falls within the first itemHeight_ pixels, the tick box column,
        // toggle; x is read as signed.
        if (!outside && static_cast<short>(LOWORD(lParam)) < self->itemHeight_) {
            self->Toggle(index);
        }
        return handled;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            // Space toggles the selected entry and is returned as handled, so the list box never
            // receives it.
            self->Toggle(static_cast<int>(SendMessageW(hwnd, LB_GETCURSEL, 0, 0)));
            return 0;
        }
        break;
    case WM_NCDESTROY:
        // Removed with the same procedure and id it was installed with, as the window is going
        // away.
        RemoveWindowSubclass(hwnd, &CheckListBox::SubclassProc, 1);
        break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

} // namespace bk::ui
