/*
 * Each slot of the wheel is the head of a circular list, so linking and unlinking a node touch
 * just its neighbours. Schedule takes a node out and links it afresh; the turn in the header calls
 * Link again for nodes that waited past the span.
 */
#include "server/relay/TimerWheel.h"

#include <algorithm>

namespace tp::server {

TimerWheel::TimerWheel(int64_t granule, size_t slots, int64_t now)
    : granule_(std::max<int64_t>(1, granule)),
      current_(now / granule_),
      slots_(std::max<size_t>(2, slots)) {
    for (auto& head : slots_) head.next = head.prev = &head;
}

void TimerWheel::Schedule(Node& node, int64_t due) {
    Cancel(node);
    node.due = due;
    Link(node);
}

// The due time is rounded up to a whole granule, so a node does not fire early: with a granule of
// 10, due 41 goes to slot 5, due 40 to slot 4.
void TimerWheel::Link(Node& node) {
    // Never the slot being turned or one behind it: the earliest is the next turn.
    int64_t t = std::max(node.due / granule_ + (node.due % granule_ != 0), current_ + 1);
    t = std::min(t, current_ + static_cast<int64_t>(slots_.size()));
    Node& head = slots_[static_cast<size_t>(t) % slots_.size()];
    node.prev = head.prev;
    node.next = &head;
    head.prev->next = &node;
    head.prev = &node;
    ++size_;
}

void TimerWheel::Cancel(Node& node) {
    // Lets Schedule call this for a node not yet linked, and keeps size_ from being counted down
    // twice.
    if (!node.scheduled()) return;
    node.prev->next = node.next;
    node.next->prev = node.prev;
    node.prev = node.next = nullptr;
    --size_;
}

void TimerWheel::Clear() {
    for (auto& head : slots_) {
        for (Node* n = head.next; n != &head;) {
            Node* next = n->next;
            n->prev = n->next = nullptr;
            n = next;
        }
        head.next = head.prev = &head;
    }
    size_ = 0;
}

}  // namespace tp::server
