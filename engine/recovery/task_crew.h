// A few threads that run the parts of one step together, the calling
// thread among them: the recovery data's hashing and arithmetic spread
// over the processor's cores.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TaskCrew {
public:
    // `threads` in all, the caller's included (1: the caller alone).
    explicit TaskCrew(std::size_t threads);
    ~TaskCrew();
    TaskCrew(const TaskCrew&) = delete;
    TaskCrew& operator=(const TaskCrew&) = delete;

    // Runs task(0) .. task(count - 1), each once, and returns when all are
    // done; raises the first task's failure, once every task has ended.
    void Run(std::size_t count, const std::function<void(std::size_t)>& task);
    // The same, the calling thread taking no task: it calls `meanwhile`
    // every tenth of a second or so until they are done (to report, to see
    // a stop), and once at the end. With no other thread, it runs them itself.
    void RunWhileWatching(std::size_t count, const std::function<void(std::size_t)>& task,
                          const std::function<void()>& meanwhile);

    // The threads worth running here: the processor's cores, at most `most`.
    static std::size_t ThreadsWorthRunning(std::size_t most);

private:
    void Work();
    // Hands the threads a new step of `count` tasks and wakes them.
    void StartStep(std::size_t count, const std::function<void(std::size_t)>& task);
    // Whether every task of the step has been taken and has ended. Under the lock.
    bool StepDone() const;
    // Forgets the step's task and raises its first failure, if any. Under the lock.
    void EndStep();
    // Takes and runs the tasks of the current step until none is left. Under no lock.
    void TakeTasks();

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable started_;
    std::condition_variable ended_;
    const std::function<void(std::size_t)>* task_ = nullptr;
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    std::size_t running_ = 0;  // tasks taken and not yet ended
    std::size_t step_ = 0;
    bool closing_ = false;
    std::exception_ptr failure_;
};
