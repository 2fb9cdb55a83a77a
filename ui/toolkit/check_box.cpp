// The check box, a BS_AUTOCHECKBOX button.
#include "check_box.h"

namespace toolkit {

bool CheckBox::CaptionFits() const
{
    RECT client;
    GetClientRect(Handle(), &client);
    // Only the width loses the box and its gap: at the layout's own scale a client 100 pixels wide
    // leaves 83 for the text.
    return TextFits(Caption(), client.right - Scaled(kBoxWidth), client.bottom);
}

HWND CheckBox::CreateHandle(HWND parent, const Bounds& bounds, const std::string& caption)
{
    return CreateStock(L"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, parent, bounds, caption);
}

void CheckBox::SetChecked(bool checked)
{
    if (checked == checked_)
        return;
    checked_ = checked;
    // BM_SETCHECK sends no BN_CLICKED, so the event is fired here by hand, once checked_ holds the
    // new state.
    SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    Fire(onClick);
}

bool CheckBox::OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        // The automatic style has already flipped the box, so its state is read back, not toggled.
        checked_ = SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
        Fire(onClick);
        result = 0;
        return true;
    }
    return Control::OnReflected(message, wParam, lParam, result);
}

}  // namespace toolkit
