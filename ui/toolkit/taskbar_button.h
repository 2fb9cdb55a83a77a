// The progress that a window's taskbar button shows (ITaskbarList3): filled
// as far as a run has come, red when it failed, nothing otherwise. The seam
// is TaskbarProgress, which the window's monitor calls; TaskbarButton is the
// shell's behind it, and tests record the calls with one of their own.
#pragma once

#include <windows.h>

#include <cstdint>

struct ITaskbarList3;

namespace toolkit {

enum class TaskbarState { None, Normal, Error };

class TaskbarProgress {
public:
    virtual ~TaskbarProgress() = default;
    virtual void SetState(TaskbarState state) = 0;
    // `done` of `total`, as a fraction of the button filled.
    virtual void SetValue(std::uint64_t done, std::uint64_t total) = 0;
};

class TaskbarButton : public TaskbarProgress {
public:
    TaskbarButton() = default;
    ~TaskbarButton() override;
    TaskbarButton(const TaskbarButton&) = delete;
    TaskbarButton& operator=(const TaskbarButton&) = delete;

    // The registered message that the shell sends a window when it has made
    // (or made again, after Explorer restarts) the window's button.
    static UINT CreatedMessage();
    // The window whose button this is; it hears CreatedMessage.
    void Attach(HWND window) { window_ = window; }
    // On CreatedMessage: takes the shell's interface and shows on the new
    // button what was set before. Until then what is set is only held.
    void Created();
    // Whether the shell's interface is held.
    bool Connected() const { return list_ != nullptr; }

    void SetState(TaskbarState state) override;
    void SetValue(std::uint64_t done, std::uint64_t total) override;

private:
    void Show() const;

    HWND window_ = nullptr;
    ITaskbarList3* list_ = nullptr;
    TaskbarState state_ = TaskbarState::None;
    std::uint64_t done_ = 0;
    std::uint64_t total_ = 0;
};

}  // namespace toolkit
