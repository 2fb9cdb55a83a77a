// The application object: title, the hidden top-level window that owns the
// dialogs, the event loop and its pump, the tooltips and the error box for
// errors that escape a handler.
#pragma once

#include <windows.h>

#include <exception>
#include <string>

namespace toolkit {

class Form;

class Application {
public:
    // Registers the window classes, loads the common controls and makes the
    // hidden owner window.
    void Initialize();

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);

    // The hidden top-level window: owner of the dialogs and error boxes.
    HWND OwnerWindow() const { return owner_; }
    // The font of the window and its controls.
    HFONT Font() const { return font_; }

    // Shows the main form and dispatches events until Terminate.
    void Run(Form& mainForm);
    // Handles every waiting event, then returns.
    void ProcessMessages();
    // Asks the event loop to end once control is back in it: a running
    // operation that pumps events goes on to its end first.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // The delay before a tooltip shows, in milliseconds (TTM_SETDELAYTIME).
    void SetHintDelay(int milliseconds);
    int HintDelay() const;
    // Registers, updates or removes the tooltip of a window.
    void UpdateTooltip(HWND window, const std::string& text, bool show);
    HWND TooltipWindow() const { return tooltip_; }

    // The error box: the title as caption, the error's message as text.
    void ShowError(const std::exception& error);

    Form* MainForm() const { return mainForm_; }
    void SetMainForm(Form* form) { mainForm_ = form; }

private:
    static LRESULT CALLBACK OwnerProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
    void Dispatch(MSG& message);

    std::string title_;
    HWND owner_ = nullptr;
    HWND tooltip_ = nullptr;
    HFONT font_ = nullptr;
    Form* mainForm_ = nullptr;
    bool terminated_ = false;
};

// Registers one of the toolkit's own window classes, all on one procedure.
void RegisterWindowClass(const char* className, UINT style, HCURSOR cursor, HBRUSH background);

}  // namespace toolkit

// The program's one application object.
extern toolkit::Application Application;
