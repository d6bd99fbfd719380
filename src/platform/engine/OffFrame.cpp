#include "platform/engine/OffFrame.h"

#include <chrono>
#include <future>
#include <vector>

#include "platform/engine/Engine.h"

namespace tp::engine {

namespace {

struct Job {
    std::shared_ptr<bool> live;
    std::future<void> done;
    std::function<void()> deliver;
};

// The tasks of one engine. Its phase hook owns it, so it goes with the engine; a job's future
// joins its worker when dropped.
struct Jobs {
    std::vector<Job> jobs;

    void Deliver() {
        std::vector<Job> ready;
        for (auto it = jobs.begin(); it != jobs.end();) {
            if (it->done.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
                ready.push_back(std::move(*it));
                it = jobs.erase(it);
            } else {
                ++it;
            }
        }
        // Callbacks may start more; those wait for the next frame.
        for (Job& job : ready) {
            job.done.get();
            if (!*job.live) continue;
            *job.live = false;
            job.deliver();
        }
    }
};

struct ThreadJobs {
    Engine* engine = nullptr;
    std::weak_ptr<Jobs> jobs;
};
thread_local ThreadJobs tJobs;

std::shared_ptr<Jobs> JobsOfThisEngine() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    if (auto jobs = tJobs.jobs.lock(); jobs && tJobs.engine == engine) return jobs;
    // The first task of this engine (or of a new one: the old hook went with the old one).
    auto jobs = std::make_shared<Jobs>();
    engine->AddPhaseHook(FramePhase::Network, [jobs] { jobs->Deliver(); });
    tJobs = {engine, jobs};
    return jobs;
}

}  // namespace

OffFrameTask RunOffFrameRaw(std::function<void()> work, std::function<void()> deliver,
                            bool atOnce) {
    auto live = std::make_shared<bool>(true);
    auto jobs = JobsOfThisEngine();
    if (!jobs) {
        *live = false;
        return OffFrameTask(live);
    }
    std::future<void> done;
    if (atOnce) {
        std::promise<void> finished;
        work();
        finished.set_value();
        done = finished.get_future();
    } else {
        done = std::async(std::launch::async, std::move(work));
    }
    jobs->jobs.push_back(Job{live, std::move(done), std::move(deliver)});
    return OffFrameTask(live);
}

}  // namespace tp::engine
