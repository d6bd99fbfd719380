#include "platform/web/GetLater.h"

#include <chrono>
#include <future>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"

namespace tp::web {

namespace {

struct Job {
    std::shared_ptr<bool> live;
    std::future<WebReply> reply;
    std::function<void(const WebReply&)> done;
};

// The requests of one engine. Its phase hook owns it, so it goes with the engine; a job's
// future joins its worker when dropped, which the request's own time bound keeps short.
struct Jobs {
    std::vector<Job> jobs;

    void Deliver() {
        std::vector<Job> ready;
        for (auto it = jobs.begin(); it != jobs.end();) {
            if (it->reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
                ready.push_back(std::move(*it));
                it = jobs.erase(it);
            } else {
                ++it;
            }
        }
        // Callbacks may ask again; their jobs wait for the next frame.
        for (Job& job : ready) {
            const WebReply reply = job.reply.get();
            if (!*job.live) continue;
            *job.live = false;
            job.done(reply);
        }
    }
};

struct ThreadJobs {
    engine::Engine* engine = nullptr;
    std::weak_ptr<Jobs> jobs;
};
thread_local ThreadJobs tJobs;

std::shared_ptr<Jobs> JobsOfThisEngine() {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return nullptr;
    if (auto jobs = tJobs.jobs.lock(); jobs && tJobs.engine == engine) return jobs;
    // The first request of this engine (or of a new one: the old hook went with the old one).
    auto jobs = std::make_shared<Jobs>();
    engine->AddPhaseHook(engine::FramePhase::Network, [jobs] { jobs->Deliver(); });
    tJobs = {engine, jobs};
    return jobs;
}

}  // namespace

PendingGet GetLater(const WebRequest& request, std::function<void(const WebReply&)> done) {
    auto live = std::make_shared<bool>(true);
    auto jobs = JobsOfThisEngine();
    if (!jobs) {
        *live = false;
        return PendingGet(live);
    }
    std::shared_ptr<IWebClient> client = WebClient::CurrentShared();
    std::future<WebReply> reply;
    if (client->answersAtOnce()) {
        std::promise<WebReply> answered;
        answered.set_value(client->Get(request));
        reply = answered.get_future();
    } else {
        reply = std::async(std::launch::async, [client, request] { return client->Get(request); });
    }
    jobs->jobs.push_back(Job{live, std::move(reply), std::move(done)});
    return PendingGet(live);
}

}  // namespace tp::web
