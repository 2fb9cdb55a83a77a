// A status bar of side-by-side text panels. A panel's text is sent to the
// control only when it changes, since every change repaints at once.
#pragma once

#include <vector>

#include "control.h"

namespace toolkit {

class StatusBar : public Control {
public:
    // The panels' widths from the left; the last panel reaches the bar's end.
    void SetPanelWidths(const std::vector<int>& widths);
    const std::string& Text(int panel) const { return texts_[panel]; }
    void SetText(int panel, const std::string& text);
    void ApplyScale() override;

protected:
    HWND CreateHandle(HWND parent, const Bounds& bounds, const std::string& caption) override;

private:
    void SetParts();

    std::vector<std::string> texts_;
    std::vector<int> widths_;  // of the layout
};

}  // namespace toolkit
