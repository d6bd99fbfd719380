// Static events with subscribe tokens: subscribers add themselves at creation and the
// token removes them when it is destroyed. Delivery is immediate, in subscription order.
// Thread rule: an event is used on one main thread only (declare them thread_local).
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace tp::engine {

// Move-only token; destroying or resetting it unsubscribes.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> unsubscribe)
        : unsubscribe_(std::move(unsubscribe)) {}
    Subscription(Subscription&& o) noexcept : unsubscribe_(std::move(o.unsubscribe_)) {
        o.unsubscribe_ = nullptr;
    }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            unsubscribe_ = std::move(o.unsubscribe_);
            o.unsubscribe_ = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (unsubscribe_) {
            auto f = std::move(unsubscribe_);
            unsubscribe_ = nullptr;
            f();
        }
    }
    bool active() const { return static_cast<bool>(unsubscribe_); }

private:
    std::function<void()> unsubscribe_;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : state_(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(Handler h) {
        const int id = ++state_->nextId;
        state_->handlers.push_back({id, std::move(h)});
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto s = weak.lock()) {
                for (auto& e : s->handlers) {
                    if (e.id == id) e.handler = nullptr;
                }
                s->dirty = true;
            }
        });
    }

    // Handlers added during delivery are not called for this invocation; handlers removed
    // during delivery are skipped.
    void Invoke(Args... args) {
        auto keep = state_;
        const size_t n = keep->handlers.size();
        ++keep->depth;
        for (size_t i = 0; i < n && i < keep->handlers.size(); ++i) {
            if (keep->handlers[i].handler) {
                auto h = keep->handlers[i].handler;  // copy: the handler may unsubscribe itself
                h(args...);
            }
        }
        --keep->depth;
        if (keep->depth == 0 && keep->dirty) {
            std::erase_if(keep->handlers, [](const Entry& e) { return !e.handler; });
            keep->dirty = false;
        }
    }

    size_t subscriberCount() const {
        size_t c = 0;
        for (auto& e : state_->handlers) c += e.handler ? 1 : 0;
        return c;
    }

private:
    struct Entry {
        int id;
        Handler handler;
    };
    struct State {
        std::vector<Entry> handlers;
        int nextId = 0;
        int depth = 0;
        bool dirty = false;
    };
    std::shared_ptr<State> state_;
};

}  // namespace tp::engine
