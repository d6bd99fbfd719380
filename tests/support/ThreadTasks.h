// Work handed to a game client's own thread: the test thread posts a function and waits for
// its result; the client's loop runs what is pending between two frames.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace tp::testsupport {

class ThreadTasks {
public:
    // Test thread: runs fn on the client's thread and answers its result.
    template <class F>
    auto Run(F&& fn) -> decltype(fn()) {
        using R = decltype(fn());
        std::packaged_task<R()> task([&fn] { return fn(); });
        auto fut = task.get_future();
        {
            std::lock_guard l(m_);
            tasks_.push_back([&task] { task(); });
        }
        return fut.get();
    }

    // Test thread: asks pred on the client's thread until it holds or timeout real seconds pass.
    // Each ask waits for the client's next turn of its loop, so pred is asked once a turn
    // (once a frame) and a wait ends on the frame it holds.
    bool WaitFor(const std::function<bool()>& pred, double timeout) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
        while (std::chrono::steady_clock::now() < deadline)
            if (Run(pred)) return true;
        return false;
    }

    // Client thread: runs what was posted since the last call.
    void RunPending() {
        std::deque<std::function<void()>> tasks;
        {
            std::lock_guard l(m_);
            tasks.swap(tasks_);
        }
        for (auto& t : tasks) t();
    }

private:
    std::mutex m_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace tp::testsupport
