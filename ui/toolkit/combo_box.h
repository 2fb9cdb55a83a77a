// A combo box whose text is typed or picked from its list (CBS_DROPDOWN):
// the list offers texts, the edit takes any. DropDownList is the kind
// without an edit.
#pragma once

#include <string>
#include <vector>

#include "control.h"

namespace toolkit {

class ComboBox : public Control {
public:
    ComboBox() = default;

    // Runs when the text changes: typed, picked from the list, or set by
    // SetText.
    Event onChange;

    // The texts of the list, in order; the text shown is left as it is.
    void SetItems(const std::vector<std::string>& items);
    // The text shown, as the user left it or the list's pick.
    std::string Text() const;
    void SetText(const std::string& text);
    // The edit inside, which takes the typing and the focus.
    HWND EditHandle() const;

    // At the host's scale: its place, its font, its open list's height, and
    // its edit's height such that the box is its bounds' height scaled.
    void ApplyScale() override;
    // Whether the text shown and every text of the list fit the edit.
    bool CaptionFits() const override;

protected:
    // CBS_DROPDOWNLIST for a list without an edit; set before the handle is made.
    explicit ComboBox(DWORD kind) : kind_(kind) {}

    HWND CreateHandle(HWND parent, const Bounds& bounds, const std::string& caption) override;
    // CBN_EDITCHANGE and CBN_SELCHANGE.
    bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // The box's height on the screen made its bounds' height at the scale.
    void FitHeight();

    DWORD kind_ = CBS_DROPDOWN | CBS_AUTOHSCROLL;
    // The height of the open list, the edit's included.
    int droppedHeight_ = 120;
    std::vector<std::string> items_;
    // A pick from the list, until the edit shows it.
    std::string picked_;
    bool hasPick_ = false;
};

}  // namespace toolkit
