// The application object: title, the hidden top-level window that owns the
// dialogs, the event loop and its pump, the tooltips and the error box for
// errors that escape a handler.
#pragma once

#include <windows.h>

#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "taskbar_button.h"
#include "window_host.h"

namespace toolkit {

class Application : public WindowHost {
public:
    // Registers the window classes, loads the common controls and makes the
    // hidden owner window.
    void Initialize();

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);

    HWND OwnerWindow() const override { return owner_; }
    HFONT Font() const override { return font_; }
    HFONT FontFor(const std::string& text) const override;
    int Dpi() const override { return dpi_; }
    void SetDpi(int dpi) override;
    bool ShrinkFont(HFONT font) override;

    // Shows the main form and dispatches events until Terminate.
    void Run(Form& mainForm);
    // Handles every waiting event, then returns.
    void ProcessMessages();
    // Runs `work` from the event loop, after the events already waiting;
    // an error that it raises shows in the error box.
    void Queue(std::function<void()> work);
    // A running operation that pumps events goes on to its end first.
    void Terminate() override;

    // The end of the session (a logoff, a shutdown), which the main form and
    // the owner window both hear. Asked first: `onQueryEndSession` runs, and
    // the session may always end. Then told: when it ends, `onEndSession`
    // runs and the program ends at once, wherever the message came (the
    // event loop, an operation's pump), since the system may end it at any
    // moment after; when it does not, nothing more happens.
    std::function<void()> onQueryEndSession;
    std::function<void()> onEndSession;
    void QueryEndSession() override;
    void EndSession(bool ending) override;

    // The delay before a tooltip shows, in milliseconds (TTM_SETDELAYTIME).
    void SetHintDelay(int milliseconds);
    int HintDelay() const;
    // A tooltip shows whether its window is enabled or not.
    void UpdateTooltip(HWND window, const std::string& text, bool show) override;
    void FollowTooltip(HWND window) override;
    void RelayMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    HWND TooltipWindow() const { return tooltip_; }

    // The error box: the title as caption, the error's message as text when
    // it is written for the user, else the error told in general words.
    void ShowError(const std::exception& error) override;
    // The error box for something thrown that is no exception.
    void ShowUnknownError() override;
    // Which errors carry a message written for the user: the program's own.
    // The toolkit's system errors always do; the standard library's never.
    std::function<bool(const std::exception&)> hasUserMessage;

    // The program's taskbar button: the owner window's.
    TaskbarButton& Taskbar() { return taskbar_; }

    Form* MainForm() const override { return mainForm_; }
    void SetMainForm(Form* form) override { mainForm_ = form; }

private:
    static LRESULT CALLBACK OwnerProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK TooltipProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                        DWORD_PTR application);
    void Dispatch(MSG& message);

    void RunQueued();
    // The window font and the wide font at a scale, then as made smaller.
    void ChooseFonts(int dpi);
    void UpdateFonts();
    // A font of a face and a height in pixels, made once and kept: the
    // windows may still hold a font that was given out before.
    HFONT Font(const std::wstring& face, int height);

    std::string title_;
    HWND owner_ = nullptr;
    std::deque<std::function<void()>> queued_;
    HWND tooltip_ = nullptr;
    // The windows that show a tooltip.
    std::set<HWND> tooled_;
    // Where the last click was, on the screen, while the pointer rests there.
    std::optional<POINT> clickedAt_;
    std::map<std::pair<std::wstring, int>, HFONT> fonts_;
    int dpi_ = 96;
    std::wstring fontFace_;
    int fontHeight_ = 11;
    int wideHeight_ = 11;
    // The window font is the layout's own: the bitmap face at 96 dots per inch.
    bool layoutFont_ = false;
    HFONT font_ = nullptr;
    // The code page of the window font's characters; 0 when it has them all.
    UINT fontCodePage_ = 0;
    HFONT wideFont_ = nullptr;
    Form* mainForm_ = nullptr;
    bool terminated_ = false;
    TaskbarButton taskbar_;
};

}  // namespace toolkit

// The program's one application object.
extern toolkit::Application Application;
