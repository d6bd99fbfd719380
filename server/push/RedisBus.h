// Messages between the server nodes over Redis publish and subscribe: one thread holds the
// subscription (reconnecting with backoff), another publishes what the owner queued, so a
// sender never waits on Redis. While Redis is away messages wait in memory (the newest
// 10,000) and go out once it is back, to the nodes subscribed again by then; each node's own
// devices get theirs meanwhile. Thread rule: Start and Stop from the owner; Publish from any
// thread; the handler runs on the subscriber thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace tp::push {

class RedisBus {
public:
    using Handler = std::function<void(const std::string& payload)>;

    // url: "redis://HOST:PORT"; throws std::runtime_error when it is malformed.
    RedisBus(const std::string& url, std::string channel, Handler handler);
    ~RedisBus();
    RedisBus(const RedisBus&) = delete;
    RedisBus& operator=(const RedisBus&) = delete;

    void Start();
    void Stop();
    void Publish(std::string payload);
    // True while the subscription stands.
    bool connected() const { return subscribed_; }

private:
    void SubscribeLoop();
    void PublishLoop();
    bool WaitBackoff(std::chrono::milliseconds wait);  // false when stopping

    std::string host_;
    int port_ = 0;
    std::string channel_;
    Handler handler_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> queue_;
    bool stopping_ = false;
    int subscriberFd_ = -1;  // shut down by Stop to end a blocking read
    std::atomic<bool> subscribed_{false};
    std::thread subscriber_, publisher_;
};

}  // namespace tp::push
