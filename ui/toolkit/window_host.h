// What the toolkit's windows need from the program that runs them: the
// font, the tooltips, the window that owns the forms and dialogs, the main
// form and the end of the program, and the box for an error that escapes an
// event handler. A top-level window is created with its host; every other
// control takes its parent's. The application object is the program's host.
#pragma once

#include <windows.h>

#include <exception>
#include <string>

namespace toolkit {

class Form;

class WindowHost {
public:
    // The font of the windows and their controls.
    virtual HFONT Font() const = 0;
    // The font that shows `text`: the window font, or one of the same size
    // that has its characters.
    virtual HFONT FontFor(const std::string& text) const = 0;
    // The scale the windows are drawn at, in dots per inch: 96 is the
    // layout's own, where every place, size and font is as laid out.
    virtual int Dpi() const = 0;
    // The windows moved to a monitor of another scale: the fonts follow it.
    virtual void SetDpi(int dpi) = 0;
    // A caption does not fit its control in `font`, one of the fonts given
    // out: that font becomes a pixel smaller. False when it stays as it is:
    // the layout's own font at the layout's own scale, or the smallest.
    virtual bool ShrinkFont(HFONT font) = 0;
    // The hidden top-level window: owner of the forms, dialogs and boxes.
    virtual HWND OwnerWindow() const = 0;

    // Registers, updates or removes the tooltip of a window.
    virtual void UpdateTooltip(HWND window, const std::string& text, bool show) = 0;
    // The window moved, was resized, shown or hidden: its tooltip follows.
    virtual void FollowTooltip(HWND window) = 0;
    // A mouse message that a window received: the tooltips follow the pointer.
    virtual void RelayMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;

    // The form whose closing ends the program: the first one created.
    virtual Form* MainForm() const = 0;
    virtual void SetMainForm(Form* form) = 0;
    // Asks the event loop to end once control is back in it.
    virtual void Terminate() = 0;
    // Windows asks whether the session may end (a logoff, a shutdown), then
    // says whether it does: what the main form hears of it goes on to here.
    virtual void QueryEndSession() = 0;
    virtual void EndSession(bool ending) = 0;

    // The error box for an error that escaped a handler.
    virtual void ShowError(const std::exception& error) = 0;
    virtual void ShowUnknownError() = 0;

protected:
    ~WindowHost() = default;
};

}  // namespace toolkit
