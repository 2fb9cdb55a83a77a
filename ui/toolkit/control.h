// The base of every window of the toolkit: one object per HWND, the state
// that handlers read back (caption, hint, enabled), and the message router
// that all our windows and subclassed stock controls go through.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "window_host.h"

namespace toolkit {

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

class Control;
// An event slot: the form binds it to one of its handlers.
using Event = std::function<void(Control& sender)>;

class Control {
public:
    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    // Creates the window inside `parent`, whose host it shares. Raises
    // OsError when the system refuses.
    void Create(Control& parent, const Bounds& bounds, const std::string& caption);
    // Creates a top-level window, run by `host`.
    void Create(WindowHost& host, const Bounds& bounds, const std::string& caption);

    HWND Handle() const { return handle_; }
    Control* Parent() const { return parent_; }
    // What the window needs from the program; set by Create.
    WindowHost& Host() const { return *host_; }
    // The place in the parent as laid out, at 96 dots per inch; the window
    // shows it at the host's scale (Scaled).
    const Bounds& BoundsRect() const { return bounds_; }
    // A place or a length of the layout at the host's scale.
    Bounds Scaled(const Bounds& bounds) const;
    int Scaled(int length) const;

    // The host's scale changed: the window takes its place, size and font at
    // the new one. Parents are rescaled before their children.
    virtual void ApplyScale();
    // Whether the caption fits the window in its font: its text extent
    // within the client area, room for what is drawn beside it included.
    virtual bool CaptionFits() const { return true; }
    // The font the window shows its caption in.
    HFONT CurrentFont() const { return font_; }

    // Texts in UTF-8, as every text of the toolkit.
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    // The tooltip text, and whether this control shows it.
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show);

    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    void SetFocus();
    // Runs when the keyboard focus moves into this window or one of its
    // children from outside it. The focus that a form gives back to its
    // active control, when it gets the activation again, moves nothing.
    Event onEnter;

    // The object of one of our windows, or nullptr.
    static Control* FromHandle(HWND handle);

    // The one window procedure of the toolkit's own window classes.
    static LRESULT CALLBACK WindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // Makes the window; the base then records it, sets the font and the hint.
    virtual HWND CreateHandle(HWND parent, const Bounds& bounds, const std::string& caption) = 0;
    // The control's own messages; return true when handled (result set).
    // `window` is the control's window, or one of its parts.
    virtual bool OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Notifications that the parent received from this control: WM_COMMAND,
    // WM_NOTIFY, WM_HSCROLL, WM_CTLCOLOR*, WM_DRAWITEM.
    virtual bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // Attaches this object to a window: ours (made with CreateOwnWindow) or
    // a stock control (subclassed here).
    void Attach(HWND handle);
    void Subclass(HWND handle);
    // Registers one of the toolkit's own window classes, all on one procedure.
    static void RegisterWindowClass(const wchar_t* className, UINT style, HCURSOR cursor, HBRUSH background);
    // Creates a window of one of the toolkit's own classes for this object,
    // at `bounds` of the layout (at the host's scale) or, with `inPixels`,
    // at those very pixels.
    HWND CreateOwnWindow(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent, const Bounds& bounds,
                         const std::string& caption, bool inPixels = false);
    // Creates a stock control at `bounds` of the layout and subclasses it.
    HWND CreateStock(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent, const Bounds& bounds,
                     const std::string& caption);
    // The extent of a text in the window's font, and whether it fits in a
    // width and height.
    SIZE TextExtent(const std::string& text) const;
    bool TextFits(const std::string& text, int width, int height) const;
    // Moves the window to `bounds` of the layout at the host's scale.
    void PlaceScaled(HWND window, const Bounds& bounds) const;
    // Runs a slot with this control as the sender. A value changed by code
    // runs its change event just as a change by the user does.
    void Fire(const Event& event)
    {
        if (event)
            event(*this);
    }
    // For controls that settle their own place or visibility on creation.
    void RecordBounds(const Bounds& bounds) { bounds_ = bounds; }
    // Gives the window the host's font for `text`, the text it shows.
    void FitFont(const std::string& text);
    void SetVisibleFlag(bool visible) { visible_ = visible; }

    // Called when the window is about to be destroyed.
    virtual void OnDestroy() {}

    // A top-level window: `window`, one of its descendants, took the focus.
    // Returns the descendant that held the focus before, as far as this
    // window knows it; the enter events run for what lies between.
    virtual HWND FocusMovedInside(HWND /*window*/, HWND previous) { return previous; }

private:
    static LRESULT CALLBACK SubclassProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR data);
    static LRESULT Route(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, bool subclassed);
    static bool Reflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    static void FocusEntered(HWND handle, HWND previous);
    static void FocusTaken(HWND handle, HWND previous);
    void Detach();
    void CreateWindowFor(WindowHost& host, Control* parent, const Bounds& bounds, const std::string& caption);

    HWND handle_ = nullptr;
    WindowHost* host_ = nullptr;
    Control* parent_ = nullptr;
    Bounds bounds_;
    std::string caption_;
    HFONT font_ = nullptr;
    std::string hint_;
    bool showHint_ = false;
    bool enabled_ = true;
    bool visible_ = true;
};

}  // namespace toolkit
