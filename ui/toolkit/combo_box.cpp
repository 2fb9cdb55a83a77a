// The combo box.
#include "combo_box.h"

#include "wide_text.h"

namespace toolkit {

HWND ComboBox::CreateHandle(HWND parent, const Bounds& bounds, const std::string& caption)
{
    // A combo box's height is that of its open list.
    const Bounds dropped{bounds.left, bounds.top, bounds.width, droppedHeight_};
    const HWND handle =
        CreateStock(L"COMBOBOX", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | kind_, 0, parent, dropped, caption);
    RecordBounds(bounds);
    return handle;
}

void ComboBox::ApplyScale()
{
    const Bounds& bounds = BoundsRect();
    PlaceScaled(Handle(), {bounds.left, bounds.top, bounds.width, droppedHeight_});
    std::string texts = Text();
    for (const std::string& item : items_)
        texts += item;
    FitFont(texts);
    FitHeight();
    InvalidateRect(Handle(), nullptr, TRUE);
}

void ComboBox::FitHeight()
{
    // The system sizes the box by its font; its edit's height is what can
    // be set (CB_SETITEMHEIGHT -1), the frame around it stays. Measured
    // again after each setting: the frame is the system's, and a system
    // may keep a height a little off the one asked for (Wine adds two
    // pixels), which the next setting takes off.
    const int wanted = Scaled(BoundsRect().height);
    LRESULT bias = 0;
    for (int tries = 0; tries < 4; ++tries) {
        RECT box;
        GetWindowRect(Handle(), &box);
        const int height = static_cast<int>(box.bottom - box.top);
        const LRESULT edit = SendMessageW(Handle(), CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
        const LRESULT asked = edit + (wanted - height) - bias;
        if (height == wanted || edit == CB_ERR || asked < 1)
            return;
        SendMessageW(Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), asked);
        bias = SendMessageW(Handle(), CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0) - asked;
    }
}

bool ComboBox::CaptionFits() const
{
    // Within the edit, or, in a list without one, the field where the
    // system draws the pick (beside the arrow, inside the frame).
    RECT field{};
    const HWND edit = EditHandle();
    if (edit != Handle()) {
        GetClientRect(edit, &field);
    } else {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        if (!GetComboBoxInfo(Handle(), &info))
            return true;
        field = info.rcItem;
        OffsetRect(&field, -field.left, -field.top);
    }
    std::vector<std::string> texts = items_;
    texts.push_back(Text());
    for (const std::string& text : texts)
        if (!TextFits(text, field.right, field.bottom))
            return false;
    return true;
}

void ComboBox::SetItems(const std::vector<std::string>& items)
{
    const std::string shown = Text();
    items_ = items;
    SendMessageW(Handle(), CB_RESETCONTENT, 0, 0);
    for (const std::string& item : items)
        SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
    SetWindowTextW(Handle(), Wide(shown).c_str());
}

std::string ComboBox::Text() const
{
    // At CBN_SELCHANGE the edit still shows the text before the pick.
    if (hasPick_)
        return picked_;
    const int length = GetWindowTextLengthW(Handle());
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(Handle(), text.data(), length + 1);
    return Utf8(text.data(), static_cast<std::size_t>(copied));
}

void ComboBox::SetText(const std::string& text)
{
    SetWindowTextW(Handle(), Wide(text).c_str());
    Fire(onChange);
}

HWND ComboBox::EditHandle() const
{
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    return GetComboBoxInfo(Handle(), &info) && info.hwndItem ? info.hwndItem : Handle();
}

bool ComboBox::OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_COMMAND && (HIWORD(wParam) == CBN_EDITCHANGE || HIWORD(wParam) == CBN_SELCHANGE)) {
        if (HIWORD(wParam) == CBN_SELCHANGE) {
            const LRESULT index = SendMessageW(Handle(), CB_GETCURSEL, 0, 0);
            if (index != CB_ERR) {
                const LRESULT length = SendMessageW(Handle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
                std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
                SendMessageW(Handle(), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
                picked_ = Utf8(text.data(), static_cast<std::size_t>(length));
                hasPick_ = true;
            }
        }
        Fire(onChange);
        hasPick_ = false;
        result = 0;
        return true;
    }
    return Control::OnReflected(message, wParam, lParam, result);
}

}  // namespace toolkit
