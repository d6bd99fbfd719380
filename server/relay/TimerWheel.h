// Deadlines of many connections at a fixed granularity: scheduling, moving and cancelling a
// deadline cost the same whatever the number of connections, and a turn of the wheel looks only
// at the deadlines that fell due, so connections with nothing due cost nothing. Deadlines past
// the wheel's span wait in its last slot and are looked at again when it comes round.
// Times are integers on one monotonic scale (clock ticks); a deadline fires at the first
// Advance at or after it, at most one granule late.
// Nodes are intrusive: the owner of a Node keeps it alive while it is scheduled, or cancels it.
// Thread rule: one owner thread calls everything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tp::server {

class TimerWheel {
public:
    struct Node {
        Node* prev = nullptr;
        Node* next = nullptr;
        int64_t due = 0;
        bool scheduled() const { return next != nullptr; }
    };

    // granule: the width of a slot; slots: how many (the span is granule x slots).
    TimerWheel(int64_t granule, size_t slots, int64_t now);
    TimerWheel(const TimerWheel&) = delete;
    TimerWheel& operator=(const TimerWheel&) = delete;
    ~TimerWheel() { Clear(); }

    // Schedules (or moves) the node's deadline. A deadline already past fires at the next turn.
    void Schedule(Node& node, int64_t due);
    void Cancel(Node& node);
    // Unschedules every node.
    void Clear();

    // Turns the wheel to now and hands every node whose deadline is at or before now to fire,
    // unscheduled; fire may schedule it (or any other node) again. Answers the nodes fired.
    template <class Fire>
    size_t Advance(int64_t now, Fire&& fire) {
        size_t fired = 0;
        const int64_t target = now / granule_;
        // A long gap turns each slot once, not once per granule missed.
        int64_t from = current_ + 1;
        if (target - current_ > static_cast<int64_t>(slots_.size()))
            from = target - static_cast<int64_t>(slots_.size()) + 1;
        for (int64_t t = from; t <= target; ++t) {
            current_ = t;
            Node& head = slots_[static_cast<size_t>(t) % slots_.size()];
            // Detach the slot's list first: fire may put nodes back into this very slot.
            Node* first = head.next;
            if (first == &head) continue;
            Node* last = head.prev;
            head.next = head.prev = &head;
            last->next = nullptr;
            for (Node* n = first; n;) {
                Node* next = n->next;
                n->prev = n->next = nullptr;
                --size_;
                if (n->due > now) {
                    Link(*n);  // waited past the span: not due yet
                } else {
                    ++fired;
                    fire(*n);
                }
                n = next;
            }
        }
        current_ = target;
        return fired;
    }

    size_t size() const { return size_; }
    int64_t granule() const { return granule_; }

private:
    void Link(Node& node);

    int64_t granule_;
    int64_t current_;  // the last slot turned (time / granule)
    std::vector<Node> slots_;
    size_t size_ = 0;
};

}  // namespace tp::server
