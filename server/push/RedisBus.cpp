/*
 * Joins the node to one Redis channel with two threads, each on its own connection, because a
 * subscribed connection is taken up by its subscription. SubscribeLoop hands incoming payloads to
 * the handler and reconnects when the read ends; PublishLoop takes payloads from the queue and
 * keeps each one until Redis has answered. mutex_ guards the queue, the stop flag and the
 * subscriber's descriptor, and wake_ interrupts both the wait for work and the backoff.
 */
#include "server/push/RedisBus.h"

#include <hiredis/hiredis.h>
#include <sys/socket.h>

#include <algorithm>
#include <stdexcept>

#include "proto/HostPort.h"

namespace tp::push {
namespace {

constexpr timeval kConnectTimeout{1, 0};
constexpr timeval kCommandTimeout{1, 0};
constexpr std::chrono::milliseconds kFirstBackoff{100};
constexpr std::chrono::milliseconds kLongestBackoff{5000};
constexpr size_t kMaxQueued = 10000;  // past it the oldest waiting messages go

struct Context {
    redisContext* c = nullptr;
    ~Context() {
        if (c) redisFree(c);
    }
    // On failure hiredis may still return a context with err set, so c can be non-null after false
    // and has to be freed before another Open.
    bool Open(const std::string& host, int port) {
        c = redisConnectWithTimeout(host.c_str(), port, kConnectTimeout);
        return c && !c->err;
    }
};

}  // namespace

RedisBus::RedisBus(const std::string& url, std::string channel, Handler handler)
    : channel_(std::move(channel)), handler_(std::move(handler)) {
    const std::string scheme = "redis://";
    if (url.rfind(scheme, 0) != 0) throw std::runtime_error("bad redis url: " + url);
    std::string rest = url.substr(scheme.size());
    rest = rest.substr(0, rest.find('/'));
    const auto hp = proto::ParseHostPort(rest, 6379);
    if (!hp) throw std::runtime_error("bad redis url: " + url);
    host_ = hp->host;
    port_ = hp->port;
}

RedisBus::~RedisBus() {
    Stop();
}

void RedisBus::Start() {
    if (subscriber_.joinable()) return;
    stopping_ = false;
    subscriber_ = std::thread([this] { SubscribeLoop(); });
    publisher_ = std::thread([this] { PublishLoop(); });
}

void RedisBus::Stop() {
    if (!subscriber_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Only shuts the socket down, which makes the blocked read return; the descriptor stays
        // the context's to close.
        if (subscriberFd_ >= 0) ::shutdown(subscriberFd_, SHUT_RDWR);
    }
    wake_.notify_all();
    subscriber_.join();
    publisher_.join();
    queue_.clear();
}

void RedisBus::Publish(std::string payload) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        if (queue_.size() >= kMaxQueued) queue_.pop_front();
        queue_.push_back(std::move(payload));
    }
    // Both threads can be waiting on wake_, the subscriber in its backoff, so waking just one
    // could miss the publisher.
    wake_.notify_all();
}

bool RedisBus::WaitBackoff(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    // The predicate keeps a wake-up from Publish from cutting the backoff short; only stopping
    // does.
    wake_.wait_for(lock, wait, [this] { return stopping_; });
    return !stopping_;
}

void RedisBus::SubscribeLoop() {
    auto backoff = kFirstBackoff;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        Context ctx;
        if (ctx.Open(host_, port_)) {
            {
                std::lock_guard lock(mutex_);
                // Stop may have come during the connect, when there was no descriptor to shut
                // down. Checking again under the lock that stores it means one of the two sides
                // sees the other.
                if (stopping_) return;
                subscriberFd_ = ctx.c->fd;
            }
            // The subscription waits for messages without a timeout; Stop ends the read.
            void* r = redisCommand(ctx.c, "SUBSCRIBE %b", channel_.data(), channel_.size());
            if (r) {
                freeReplyObject(r);
                subscribed_ = true;
                backoff = kFirstBackoff;
                void* reply = nullptr;
                while (redisGetReply(ctx.c, &reply) == REDIS_OK && reply) {
                    auto* m = static_cast<redisReply*>(reply);
                    // A published message arrives as three elements: the word "message", the
                    // channel and the payload.
                    if (m->type == REDIS_REPLY_ARRAY && m->elements == 3 &&
                        m->element[0]->type == REDIS_REPLY_STRING &&
                        std::string(m->element[0]->str, m->element[0]->len) == "message" &&
                        m->element[2]->type == REDIS_REPLY_STRING)
                        handler_(std::string(m->element[2]->str, m->element[2]->len));
                    freeReplyObject(reply);
                    reply = nullptr;
                }
                subscribed_ = false;
            }
            // Cleared before ctx closes the socket, so Stop cannot shut down a descriptor number
            // that has since been reused.
            std::lock_guard lock(mutex_);
            subscriberFd_ = -1;
        }
        if (!WaitBackoff(backoff)) return;
        // Waits run 100, 200, 400, 800, 1600, 3200 and then 5000 ms, until a subscription
        // succeeds.
        backoff = std::min(backoff * 2, kLongestBackoff);
    }
}

void RedisBus::PublishLoop() {
    Context ctx;
    auto backoff = kFirstBackoff;
    for (;;) {
        std::string payload;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            // From here the payload is outside the queue, so the limit in Publish cannot drop it
            // while it is retried.
            payload = std::move(queue_.front());
            queue_.pop_front();
        }
        for (;;) {
            if (!ctx.c) {
                if (!ctx.Open(host_, port_)) {
                    if (ctx.c) redisFree(ctx.c);
                    ctx.c = nullptr;
                    if (!WaitBackoff(backoff)) return;
                    backoff = std::min(backoff * 2, kLongestBackoff);
                    continue;
                }
                // Limits how long a silent Redis can hold this thread, and with it the join in
                // Stop.
                redisSetTimeout(ctx.c, kCommandTimeout);
                backoff = kFirstBackoff;
            }
            void* r = redisCommand(ctx.c, "PUBLISH %b %b", channel_.data(), channel_.size(),
                                   payload.data(), payload.size());
            if (r) {
                freeReplyObject(r);
                break;
            }
            redisFree(ctx.c);  // broken: reconnect and send it again
            ctx.c = nullptr;
        }
    }
}

}  // namespace tp::push
