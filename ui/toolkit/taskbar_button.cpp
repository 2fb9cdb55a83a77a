// The shell's taskbar button, through ITaskbarList3.
#include "taskbar_button.h"

#include <shobjidl.h>

namespace toolkit {

namespace {

// Passes a window's progress to the shell's taskbar button. SetState and SetValue store what they
// get and reach the shell only once Created has obtained list_; Show then replays the stored
// values. Attach has to come before Created, since the calls name window_, and COM has to be
// initialised on the thread.
TBPFLAG FlagOf(TaskbarState state)
{
    switch (state) {
    case TaskbarState::Normal: return TBPF_NORMAL;
    case TaskbarState::Error: return TBPF_ERROR;
    case TaskbarState::None: break;
    }
    return TBPF_NOPROGRESS;
}

}  // namespace

TaskbarButton::~TaskbarButton()
{
    if (list_)
        list_->Release();
}

UINT TaskbarButton::CreatedMessage()
{
    static const UINT message = RegisterWindowMessageW(L"TaskbarButtonCreated");
    return message;
}

void TaskbarButton::Created()
{
    // On a repeated message the interface is kept and only the display is renewed.
    if (!list_) {
        ITaskbarList3* list = nullptr;
        if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                    reinterpret_cast<void**>(&list))) ||
            !list)
            return;
        // HrInit has to succeed before other calls on the interface. list_ is set only afterwards,
        // so a failure leaves it null and the next message tries again.
        if (FAILED(list->HrInit())) {
            list->Release();
            return;
        }
        list_ = list;
    }
    Show();
}

void TaskbarButton::SetState(TaskbarState state)
{
    state_ = state;
    if (list_)
        list_->SetProgressState(window_, FlagOf(state_));
}

void TaskbarButton::SetValue(std::uint64_t done, std::uint64_t total)
{
    done_ = done;
    total_ = total;
    if (list_ && state_ != TaskbarState::None)
        list_->SetProgressValue(window_, done_, total_);
}

void TaskbarButton::Show() const
{
    // The value first: a state set without one shows the button empty.
    if (state_ != TaskbarState::None)
        list_->SetProgressValue(window_, done_, total_);
    list_->SetProgressState(window_, FlagOf(state_));
}

}  // namespace toolkit
