// The status bar (STATUSCLASSNAME), placed by its bounds, without size grip.
#include "status_bar.h"

#include <commctrl.h>

namespace toolkit {

HWND StatusBar::CreateHandle(HWND parent, const Bounds& bounds, const std::string&)
{
    return CreateStock(STATUSCLASSNAMEA, WS_CHILD | WS_VISIBLE | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER, 0,
                       parent, bounds, "");
}

void StatusBar::SetPanelWidths(const std::vector<int>& widths)
{
    std::vector<int> rightEdges;
    int edge = 0;
    for (int width : widths) {
        edge += width;
        rightEdges.push_back(edge);
    }
    if (!rightEdges.empty())
        rightEdges.back() = -1;
    texts_.assign(widths.size(), std::string());
    SendMessageA(Handle(), SB_SETPARTS, rightEdges.size(), reinterpret_cast<LPARAM>(rightEdges.data()));
}

void StatusBar::SetText(int panel, const std::string& text)
{
    std::string& shown = texts_[panel];
    if (shown == text)
        return;
    shown = text;
    SendMessageA(Handle(), SB_SETTEXTA, panel, reinterpret_cast<LPARAM>(shown.c_str()));
}

}  // namespace toolkit
