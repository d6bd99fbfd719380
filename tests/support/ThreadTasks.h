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
    // The client asks it at every turn of its loop (once a frame), however late the test thread
    // is scheduled, so a wait ends on the frame it holds and never misses a short-lived state.
    bool WaitFor(const std::function<bool()>& pred, double timeout) {
        std::promise<void> met;
        auto held = met.get_future();
        Run([&] {
            if (pred())
                met.set_value();
            else
                watch_ = Watch{&pred, &met};
        });
        const bool ok =
            held.wait_for(std::chrono::duration<double>(timeout)) == std::future_status::ready;
        Run([this] { watch_ = Watch{}; });
        return ok;
    }

    // Client thread: runs what was posted since the last call, then asks the wait's condition.
    void RunPending() {
        std::deque<std::function<void()>> tasks;
        {
            std::lock_guard l(m_);
            tasks.swap(tasks_);
        }
        for (auto& t : tasks) t();
        if (watch_.pred && (*watch_.pred)()) {
            watch_.met->set_value();
            watch_ = Watch{};
        }
    }

private:
    std::mutex m_;
    std::deque<std::function<void()>> tasks_;
    // The wait in progress; client thread only (set and cleared through Run).
    struct Watch {
        const std::function<bool()>* pred = nullptr;
        std::promise<void>* met = nullptr;
    };
    Watch watch_;
};

}  // namespace tp::testsupport
