// A top-level form: fixed single border, system menu and minimise box,
// centred on the screen, with a client area of the size it is created with.
#pragma once

#include <string>
#include <vector>

#include "control.h"

namespace toolkit {

class Form : public Control {
public:
    // Runs when this form becomes the application's active form; dialogs,
    // other programs and minimising do not count.
    Event onActivate;

    // Files and folders dropped on the form from the shell, in its order.
    using FilesEvent = std::function<void(Control& sender, const std::vector<std::string>& paths)>;
    FilesEvent onDropFiles;
    // Lets the shell drop files on the form and on every control in it.
    void AcceptFiles(bool accept);

    void SetIcon(HICON icon);
    void Show();
    // Asks the form to close, as its close box does.
    void Close();

    // Every control of the form at the host's scale, in the host's fonts,
    // then the fonts made smaller while a caption does not fit its control.
    // The form itself keeps its place; on a monitor of another scale
    // (WM_DPICHANGED) it takes the one that Windows suggests first.
    void Rescale();

    // Tab and Shift+Tab at the edges of a tab control's page: true when
    // handled here. The dialog manager walks into a tab control's pages but
    // never stops on the strip itself, so the strip is given its turn here.
    bool MoveFocusAroundTabStrip(const MSG& message);

protected:
    HWND CreateHandle(HWND parent, const Bounds& clientBounds, const std::string& caption) override;
    bool OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // The focus moves from the active control, not from wherever the system
    // had it (another program, a dialog, the form itself): a form that gets
    // the activation back and gives the focus to its active control again
    // has not moved it, as far as its controls can tell.
    HWND FocusMovedInside(HWND window, HWND previous) override;

private:
    // The control to give the focus when the form gets it: its active
    // control, else the first tab stop among its children.
    HWND FocusTarget() const;

    static Form* activeForm_;
    // The control inside the form that has the focus, or had it last.
    HWND activeControl_ = nullptr;
};

}  // namespace toolkit
