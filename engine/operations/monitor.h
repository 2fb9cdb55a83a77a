// How the cut and the restore report while they work, and how they learn of
// a stop: the engines see nothing of the window but this.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// The program's one stop request: the Stop buttons set it and the engines
// test it between blocks. The cut page clears it before it calls CutFile;
// RestoreFile clears it itself at its start. Atomic: the console's interrupt
// handlers set it from a signal handler or a thread of their own, so that
// an engine whose call was interrupted finds it set.
extern std::atomic<bool> StopRequested;

// The free-memory line of the memory panel: "RAM disponible: N KB", N being
// the sample in bytes divided by 1024.
std::string FreeMemoryText(std::uint64_t sample);

class ProgressMonitor;

// The report of an operation stopped by the user: the bar at 0, "Proceso
// cancelado por el usuario" in the message panel, the step and memory panels
// empty.
void ShowCancelled(ProgressMonitor& monitor);

// The three status panels (0 step, 1 message, 2 memory), the progress bar and
// the event pump. The window binds them to its controls; tests record them.
class ProgressMonitor {
public:
    virtual ~ProgressMonitor() = default;

    virtual void SetStepText(const std::string& text) = 0;
    virtual void SetMessageText(const std::string& text) = 0;
    virtual void SetMemoryText(const std::string& text) = 0;
    virtual std::uint64_t SampleFreeMemory() = 0;
    // Memory panel := FreeMemoryText(sample).
    virtual void ShowFreeMemory(std::uint64_t sample) = 0;
    // The progress in the operation's own units (the cut's blocks, the
    // restore's bytes), 64-bit: a binding whose bar is narrower scales it.
    virtual void SetProgressMax(std::int64_t max) = 0;
    virtual void SetProgressPosition(std::int64_t position) = 0;
    // The position as the monitor holds it (HeldProgress below), never
    // above the maximum.
    virtual std::int64_t GetProgressPosition() = 0;
    // Handles every waiting window event, then returns.
    virtual void PumpEvents() = 0;
    // The operation waits for another program that is giving names in the
    // folder `directory` (another cut's naming): called with `waiting` true
    // when the wait begins and false when it ends, so that the front end
    // says why the work stands still (its bar may be full). The words are
    // the front end's; a binding that shows nothing keeps this default.
    virtual void ShowFolderWait(const std::string& directory, bool waiting)
    {
        (void)directory;
        (void)waiting;
    }
};

// The progress numbers as every monitor holds them: the minimum is 0, the
// position is held within 0 and the maximum, and a maximum set below the
// position brings it down.
class HeldProgress {
public:
    std::int64_t Max() const { return max_; }
    std::int64_t Position() const { return position_; }
    void SetMax(std::int64_t max);
    void SetPosition(std::int64_t position);

private:
    std::int64_t max_ = 100;
    std::int64_t position_ = 0;
};
