// The status bar (STATUSCLASSNAME), placed by its bounds, without size grip.
#include "status_bar.h"

#include <commctrl.h>

#include "wide_text.h"

namespace toolkit {

// Divides a status bar into text panels and keeps a copy of each panel's text. SetPanelWidths has
// to come before SetText, because it sizes texts_, which SetText indexes without a check. The font
// is fitted to all the texts joined together, since the panels share one font.
HWND StatusBar::CreateHandle(HWND parent, const Bounds& bounds, const std::string&)
{
    return CreateStock(STATUSCLASSNAMEW, WS_CHILD | WS_VISIBLE | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER, 0,
                       parent, bounds, "");
}

void StatusBar::SetPanelWidths(const std::vector<int>& widths)
{
    widths_ = widths;
    texts_.assign(widths.size(), std::string());
    SetParts();
}

void StatusBar::SetParts()
{
    // Widths are summed before scaling, so rounding does not add up. Widths 100, 50 and 80 at
    // double scale give edges 200, 300 and -1, where -1 means the bar's right end.
    std::vector<int> rightEdges;
    int edge = 0;
    for (int width : widths_) {
        edge += width;
        rightEdges.push_back(Scaled(edge));
    }
    if (!rightEdges.empty())
        rightEdges.back() = -1;
    SendMessageW(Handle(), SB_SETPARTS, rightEdges.size(), reinterpret_cast<LPARAM>(rightEdges.data()));
}

void StatusBar::ApplyScale()
{
    Control::ApplyScale();
    std::string all;
    for (const std::string& each : texts_)
        all += each;
    FitFont(all);
    SetParts();
}

void StatusBar::SetText(int panel, const std::string& text)
{
    std::string& shown = texts_[panel];
    if (shown == text)
        return;
    shown = text;
    std::string all;
    for (const std::string& each : texts_)
        all += each;
    FitFont(all);
    SendMessageW(Handle(), SB_SETTEXTW, panel, reinterpret_cast<LPARAM>(Wide(shown).c_str()));
}

}  // namespace toolkit
