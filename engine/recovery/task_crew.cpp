// The crew: a step's tasks handed out one by one under a lock.
#include "recovery/task_crew.h"

#include <algorithm>
#include <chrono>

// Spreads the numbered tasks of a step over worker threads that live as long as the crew.
// StartStep publishes the step under mutex_ and wakes the workers, which take indexes from next_
// in TakeTasks, as the caller does in Run. The starter waits on ended_ until StepDone, then
// EndStep clears the task and raises any stored failure. The step's fields exist once, so one step
// must end before the next starts, and a task must not start another on the same crew.
TaskCrew::TaskCrew(std::size_t threads)
{
    try {
        for (std::size_t t = 1; t < threads; ++t)
            threads_.emplace_back([this] { Work(); });
    } catch (...) {
        // The threads the system would not start: the others do the work.
    }
}

TaskCrew::~TaskCrew()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    started_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

std::size_t TaskCrew::ThreadsWorthRunning(std::size_t most)
{
    const std::size_t cores = std::max<std::size_t>(1, std::thread::hardware_concurrency());
    return std::max<std::size_t>(1, std::min(cores, most));
}

void TaskCrew::Run(std::size_t count, const std::function<void(std::size_t)>& task)
{
    StartStep(count, task);
    TakeTasks();
    std::unique_lock<std::mutex> lock(mutex_);
    ended_.wait(lock, [this] { return StepDone(); });
    EndStep();
}

void TaskCrew::RunWhileWatching(std::size_t count, const std::function<void(std::size_t)>& task,
                                const std::function<void()>& meanwhile)
{
    if (threads_.empty()) {
        Run(count, task);
        meanwhile();
        return;
    }
    StartStep(count, task);
    std::unique_lock<std::mutex> lock(mutex_);
    // The wait gives up mutex_ while it sleeps, and `meanwhile` runs unlocked, so the workers can
    // go on taking tasks.
    while (!ended_.wait_for(lock, std::chrono::milliseconds(100), [this] { return StepDone(); })) {
        lock.unlock();
        meanwhile();
        lock.lock();
    }
    EndStep();
    lock.unlock();
    meanwhile();
}

void TaskCrew::StartStep(std::size_t count, const std::function<void(std::size_t)>& task)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        task_ = &task;
        count_ = count;
        next_ = 0;
        failure_ = nullptr;
        ++step_;
    }
    started_.notify_all();
}

bool TaskCrew::StepDone() const
{
    // A drained counter is not enough: the last tasks taken may still be running.
    return next_ == count_ && running_ == 0;
}

void TaskCrew::EndStep()
{
    // The pointer refers to the caller's function, so it is cleared before Run returns or throws;
    // a worker that wakes late finds null and leaves.
    task_ = nullptr;
    if (failure_)
        std::rethrow_exception(failure_);
}

void TaskCrew::TakeTasks()
{
    for (;;) {
        std::size_t index = 0;
        const std::function<void(std::size_t)>* task = nullptr;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!task_ || next_ == count_)
                return;
            index = next_++;
            task = task_;
            ++running_;
        }
        std::exception_ptr failure;
        try {
            (*task)(index);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            --running_;
            if (failure && !failure_) {
                failure_ = failure;
                // If task 3 of 10 fails when next_ is 5, tasks 5 to 9 never start, and StepDone
                // still comes true once the running ones end.
                next_ = count_;  // the tasks not yet taken are left
            }
        }
        ended_.notify_all();
    }
}

void TaskCrew::Work()
{
    std::size_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            started_.wait(lock, [&] { return closing_ || step_ != seen; });
            if (closing_)
                return;
            seen = step_;
        }
        TakeTasks();
    }
}
