// A smooth progress bar. The position and maximum it is given live here and
// are what PBM_GETPOS and PBM_GETRANGE answer at once. The control draws its
// look twice, empty and full, into bitmaps kept here; a step then paints the
// strip of pixels it changes from one or the other, at most 30 times a
// second. Told a new position, the control itself would redraw its whole
// filling, with a visual style a stretched theme image, at every pixel the
// bar grows by: a cost of its own beside the cut's reading and writing.
#pragma once

#include "control.h"

namespace toolkit {

class ProgressBar : public Control {
public:
    ~ProgressBar() override;

    int Max() const { return max_; }
    int Position() const { return position_; }
    // Both numbers at once, drawn at once when the filled length changes.
    void SetProgress(int position, int maximum);
    void SetMax(int maximum) { SetProgress(position_, maximum); }
    void SetPosition(int position) { SetProgress(position, max_); }

protected:
    HWND CreateHandle(HWND parent, const Bounds& bounds, const std::string& caption) override;
    bool OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnDestroy() override { DropLooks(); }

private:
    // The control's look empty and full, and the columns where they differ:
    // the area the filling covers. Taken when first needed, again after a
    // change of theme, colours or size.
    bool TakeLooks();
    void DropLooks();
    int LengthOf(int position, int maximum) const;
    void DrawLength();
    void Paint(HDC dc);
    // The columns from left to right as the drawn length shows them.
    void Paint(HDC dc, int left, int right);

    int max_ = 100;
    int position_ = 0;
    int drawnLength_ = 0;
    HBITMAP empty_ = nullptr;
    HBITMAP full_ = nullptr;
    HDC emptyDc_ = nullptr;  // the looks, each selected into its own context
    HDC fullDc_ = nullptr;
    HGDIOBJ emptyOriginal_ = nullptr;
    HGDIOBJ fullOriginal_ = nullptr;
    int fillLeft_ = 0;
    int fillWidth_ = 0;
    DWORD drawnAt_ = 0;        // GetTickCount of the last drawing
    bool catchingUp_ = false;  // a drawing waits for the frame to pass
};

}  // namespace toolkit
