// A monitor for tests: keeps every call in order (unless told not to), holds
// the progress numbers as the window's monitor does, and runs a test's
// action at chosen pumps.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "operations/monitor.h"

class RecordingMonitor : public ProgressMonitor {
public:
    std::vector<std::string> calls;
    std::string panels[3];
    HeldProgress progress;
    std::uint64_t freeMemory = 1048576;
    int pumps = 0;
    // Runs inside every PumpEvents with the pump's number, counted from 1.
    std::function<void(int pump)> onPump;
    bool recordCalls = true;
    // Every ShowFolderWait, as "begins DIR" and "ends DIR".
    std::vector<std::string> folderWaits;

    void SetStepText(const std::string& text) override { Panel(0, "SetStepText", text); }
    void ShowFolderWait(const std::string& directory, bool waiting) override
    {
        folderWaits.push_back((waiting ? "begins " : "ends ") + directory);
    }
    void SetMessageText(const std::string& text) override { Panel(1, "SetMessageText", text); }
    void SetMemoryText(const std::string& text) override { Panel(2, "SetMemoryText", text); }
    std::uint64_t SampleFreeMemory() override
    {
        Record("SampleFreeMemory");
        return freeMemory;
    }
    void ShowFreeMemory(std::uint64_t sample) override
    {
        panels[2] = FreeMemoryText(sample);
        Record("ShowFreeMemory(" + std::to_string(sample) + ")");
    }
    void SetProgressMax(std::int64_t max) override
    {
        progress.SetMax(max);
        Record("SetProgressMax(" + std::to_string(max) + ")");
    }
    void SetProgressPosition(std::int64_t position) override
    {
        progress.SetPosition(position);
        Record("SetProgressPosition(" + std::to_string(position) + ")");
    }
    std::int64_t GetProgressPosition() override { return progress.Position(); }
    void PumpEvents() override
    {
        Record("PumpEvents");
        ++pumps;
        if (onPump)
            onPump(pumps);
    }

    // How many recorded calls start with `prefix`.
    int Count(const std::string& prefix) const
    {
        int count = 0;
        for (const auto& call : calls)
            count += call.compare(0, prefix.size(), prefix) == 0;
        return count;
    }

private:
    void Panel(int index, const char* operation, const std::string& text)
    {
        panels[index] = text;
        Record(std::string(operation) + "(" + text + ")");
    }
    void Record(std::string call)
    {
        if (recordCalls)
            calls.push_back(std::move(call));
    }
};
