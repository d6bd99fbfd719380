/*
 * Writes Server-Sent Events to the sockets of connected devices from a single thread that polls
 * them all. Adopt and Deliver only queue work under the mutex and signal an eventfd; the loop
 * takes both queues, adopts new streams before it delivers, and sleeps in poll until a socket, the
 * eventfd or a timer needs it. The map of streams belongs to that thread and has no lock. A caller
 * gets a place from Reserve before it calls Adopt, and the hub gives the place back when the
 * stream closes or is not taken on.
 */
#include "server/push/StreamHub.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "server/guard/AddressLimit.h"

namespace tp::push {
namespace {

// Streams per address, counted by device: a device reconnecting from where its stream is
// takes no second place (its old stream is about to close), so a reconnect never meets the cap.
class StreamLimit {
public:
    StreamLimit(int cap, const std::vector<std::string>& exempt) : cap_(cap) {
        // Both sides of the exemption check use the canonical form, so different spellings of one
        // address match.
        for (const auto& a : exempt) exempt_.insert(guard::AddressLimit::Canonical(a));
    }
    bool TryAcquire(const std::string& address, const std::string& device) {
        std::lock_guard lock(mutex_);
        auto& devices = held_[address];
        const bool known = devices.count(device) > 0;
        // With a cap of 2 and devices A and B held, C is refused, while A passes and its count
        // goes to 2. A cap of 0 or less sets no limit.
        if (!known && cap_ > 0 && devices.size() >= static_cast<size_t>(cap_) &&
            !exempt_.count(guard::AddressLimit::Canonical(address))) {
            if (devices.empty()) held_.erase(address);
            return false;
        }
        ++devices[device];
        return true;
    }
    void Release(const std::string& address, const std::string& device) {
        std::lock_guard lock(mutex_);
        // Places are stored under the address exactly as TryAcquire got it, so the same string has
        // to come back here.
        auto a = held_.find(address);
        if (a == held_.end()) return;
        auto d = a->second.find(device);
        // After a reconnect the device has two holders; closing the old stream takes it to one and
        // the place stays.
        if (d != a->second.end() && --d->second <= 0) a->second.erase(d);
        if (a->second.empty()) held_.erase(a);
    }

private:
    int cap_;
    std::set<std::string> exempt_;
    std::mutex mutex_;
    std::map<std::string, std::map<std::string, int>> held_;  // address -> device -> holders
};

using Clock = std::chrono::steady_clock;

// No length is given, so the body lasts until the connection closes. The retry field asks the
// client to wait two seconds before it reconnects, and X-Accel-Buffering keeps nginx from holding
// events back.
constexpr const char* kStreamHead =
    "HTTP/1.1 200 OK\r\n"
    "Content-Type: text/event-stream\r\n"
    "Cache-Control: no-cache\r\n"
    "X-Accel-Buffering: no\r\n"
    "Connection: close\r\n\r\n"
    "retry: 2000\n\n";
// A line that starts with a colon is a comment that clients skip. Writing it keeps idle
// connections in use and brings dead ones to light.
constexpr const char* kKeepAlive = ": keep-alive\n\n";

// Wall time, because these values are stored and compared after a restart; the loop's timers use
// the steady clock.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Clock::duration Seconds(double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

}  // namespace

// The blank line ends the event, and the id is what a client sends back as Last-Event-ID when it
// resumes. Invalid UTF-8 in the text is replaced, where the default handling in dump would throw.
std::string EventText(int64_t id, const Notification& n) {
    const nlohmann::json data{{"message", n.message},
                              {"additionalData", {{"key", n.key}, {"value", n.value}}}};
    // The JSON has no raw line break (they are escaped), so it is one "data" line.
    return "id: " + std::to_string(id) + "\nevent: notification\ndata: " +
           data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n\n";
}

struct StreamHub::Impl {
    Impl(StreamHub& o, PushStore& s, const PushConfig& c)
        : owner(o), store(s), config(c), limit(c.streamsPerAddress, c.http.unlimitedAddresses) {}

    struct Stream {
        int fd = -1;
        std::string address;
        std::string out;  // written when the socket takes it
        // The last id put on this stream, or the id it started from; DoDeliver skips ids up to it.
        int64_t lastSent = 0;
    };
    // Owns the descriptor and the reserved place until DoAdopt or Stop deals with them.
    struct Adoption {
        int fd;
        std::string device, address;
        std::optional<int64_t> lastEventId;
    };
    struct Delivery {
        std::vector<std::pair<std::string, int64_t>> ids;
        Notification n;
    };

    // The store and the config are held by reference and have to outlive the hub.
    StreamHub& owner;
    PushStore& store;
    const PushConfig& config;

    StreamLimit limit;

    // Guards adoptions, deliveries and stopping.
    std::mutex mutex;
    std::deque<Adoption> adoptions;
    std::deque<Delivery> deliveries;
    bool stopping = false;
    int wakeFd = -1;
    std::thread thread;

    // Hub thread only.
    std::map<std::string, Stream> streams;  // by device

    // The eventfd adds signals up, so several before the loop's next read cost one wake-up.
    void Wake() {
        uint64_t one = 1;
        (void)!::write(wakeFd, &one, sizeof one);
    }

    // Erasing makes the iterator invalid, so a caller that walks the map takes the next one first.
    // The place is released before the erase because the address and device are read from the
    // entry.
    void Close(std::map<std::string, Stream>::iterator it) {
        ::close(it->second.fd);
        limit.Release(it->second.address, it->first);
        streams.erase(it);
        owner.open_ = streams.size();
    }

    // Writes what the socket takes; false when the stream has to close (gone, or its reader
    // so far behind that it is better off resuming).
    bool Flush(Stream& s) {
        while (!s.out.empty()) {
            // MSG_DONTWAIT keeps one slow client from holding up the others, and MSG_NOSIGNAL
            // turns a write to a closed connection into an error where SIGPIPE could end the
            // process.
            const ssize_t n = ::send(s.fd, s.out.data(), s.out.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0) {
                s.out.erase(0, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            return false;
        }
        return s.out.size() <= config.maxStreamBacklogBytes;
    }

    // Written ones are marked delivered together (one store write for a whole fan-out).
    std::vector<std::pair<std::string, int64_t>> written;

    // Only appends to the buffer; callers flush afterwards. Delivered therefore means queued on a
    // stream, and a client that lost the end of it resumes by its last id, for which DoAdopt also
    // reads delivered rows.
    void Send(Stream& s, const std::string& device, int64_t id, const Notification& n) {
        s.out += EventText(id, n);
        s.lastSent = id;
        written.emplace_back(device, id);
        ++owner.delivered_;
    }

    void MarkWritten() {
        if (written.empty()) return;
        try {
            store.MarkDelivered(written, NowMs());
        } catch (const std::exception&) {
            // Left undelivered in the store, a fresh stream sends them again (same ids).
        }
        written.clear();
    }

    void DoAdopt(Adoption& a) {
        // A device has one stream. The old one closes before the new one goes into the map under
        // the same key.
        if (auto old = streams.find(a.device); old != streams.end()) Close(old);
        Stream s;
        s.fd = a.fd;
        s.address = a.address;
        s.out = kStreamHead;
        std::vector<StoredNotification> kept;
        try {
            if (a.lastEventId) {
                // An id from before this device's ids (another server's) resends what is kept.
                int64_t after = *a.lastEventId;
                // If the device's latest id is 5 and the client names 40, reading starts from 0;
                // otherwise ids 6 to 40 would be skipped as already sent.
                if (after > store.LatestId(a.device)) after = 0;
                s.lastSent = after;
                kept = store.After(a.device, after, false);
            } else {
                // A fresh stream gets only what is undelivered. With ids 1 to 7 of which 6 and 7
                // are undelivered, it sends those two and ends at 7; with none undelivered it
                // starts at 7.
                s.lastSent = store.LatestId(a.device);
                kept = store.After(a.device, 0, true);
            }
            for (const auto& k : kept) Send(s, a.device, k.id, k.notification);
            if (!kept.empty()) s.lastSent = std::max(s.lastSent, kept.back().id);
            MarkWritten();
        } catch (const std::exception&) {
            // The store failed: the stream closes and the device resumes later.
            ::close(s.fd);
            limit.Release(s.address, a.device);
            return;
        }
        auto [it, _] = streams.emplace(a.device, std::move(s));
        owner.open_ = streams.size();
        if (!Flush(it->second)) Close(it);
    }

    void DoDeliver(Delivery& d) {
        for (const auto& [device, id] : d.ids) {
            auto it = streams.find(device);
            // Without a stream here the notification stays undelivered in the store for the next
            // connection. An id at or below lastSent was already read from the store during
            // adoption.
            if (it == streams.end() || id <= it->second.lastSent) continue;
            Send(it->second, device, id, d.n);
            if (!Flush(it->second)) Close(it);
        }
        MarkWritten();
    }

    void Purge() {
        const int64_t now = NowMs();
        try {
            // Counts only notifications whose hold ended undelivered; delivered rows removed by
            // age are not included.
            owner.dropped_ += static_cast<uint64_t>(
                store.Purge(now - static_cast<int64_t>(config.holdSeconds * 1000),
                            now - static_cast<int64_t>(config.keepDeliveredSeconds * 1000)));
        } catch (const std::exception&) {
            // Tried again at the next sweep.
        }
    }

    void Loop() {
        const auto keepAlive = Seconds(std::max(0.01, config.keepAliveSeconds));
        // Often enough that a hold ends close to its time, seldom enough to cost nothing.
        const auto sweep = Seconds(std::clamp(config.holdSeconds / 4, 0.05, 5.0));
        auto nextKeepAlive = Clock::now() + keepAlive;
        // Due at once, so rows that expired while the server was down go on the first turn. Later
        // sweeps come every quarter of the hold within limits: a hold of 8 s gives 2 s, and 60 s
        // gives the upper limit of 5 s.
        auto nextSweep = Clock::now();
        std::vector<pollfd> fds;
        std::vector<std::string> order;
        for (;;) {
            std::deque<Adoption> adopt;
            std::deque<Delivery> deliver;
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                // Swapping empties the queues under a short lock, so store and socket work does
                // not block Adopt or Deliver.
                adopt.swap(adoptions);
                deliver.swap(deliveries);
            }
            // Adoptions go first, so a delivery queued in the same turn finds the new stream;
            // lastSent prevents a second copy.
            for (auto& a : adopt) DoAdopt(a);
            for (auto& d : deliver) DoDeliver(d);

            auto now = Clock::now();
            if (now >= nextSweep) {
                Purge();
                nextSweep = now + sweep;
            }
            if (now >= nextKeepAlive) {
                for (auto it = streams.begin(); it != streams.end();) {
                    auto next = std::next(it);
                    it->second.out += kKeepAlive;
                    if (!Flush(it->second)) Close(it);
                    it = next;
                }
                nextKeepAlive = now + keepAlive;
            }

            fds.clear();
            order.clear();
            // The eventfd takes slot 0, so the stream in fds[i] belongs to the device in order[i -
            // 1].
            fds.push_back({wakeFd, POLLIN, 0});
            for (auto& [device, s] : streams) {
                // POLLOUT is asked for only while bytes wait. An idle socket is nearly always
                // writable and would make poll return at once, turn after turn.
                fds.push_back(
                    {s.fd, static_cast<short>(POLLIN | (s.out.empty() ? 0 : POLLOUT)), 0});
                order.push_back(device);
            }
            const auto until = std::min(nextKeepAlive, nextSweep);
            // Rounded up, so 0.4 ms left becomes 1 and not 0, which would spin until the timer is
            // due. A time already past gives 0.
            const auto wait =
                std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
            const int n =
                ::poll(fds.data(), fds.size(), static_cast<int>(std::max<int64_t>(0, wait)));
            if (n < 0 && errno != EINTR) break;
            if (n <= 0) continue;
            if (fds[0].revents) {
                uint64_t count;
                (void)!::read(wakeFd, &count, sizeof count);
            }
            for (size_t i = 1; i < fds.size(); ++i) {
                if (!fds[i].revents) continue;
                // Looked up again and matched by descriptor, so the events reach only the stream
                // that was polled.
                auto it = streams.find(order[i - 1]);
                if (it == streams.end() || it->second.fd != fds[i].fd) continue;
                bool keep = !(fds[i].revents & (POLLERR | POLLHUP | POLLNVAL));
                if (keep && (fds[i].revents & POLLIN)) {
                    // A stream's client has nothing to say; bytes are read away, an end closes.
                    char buf[1024];
                    const ssize_t r = ::recv(it->second.fd, buf, sizeof buf, MSG_DONTWAIT);
                    // A result of 0 means the client closed its side; EAGAIN and EINTR leave the
                    // stream open.
                    if (r == 0 || (r < 0 && errno != EAGAIN && errno != EINTR)) keep = false;
                }
                if (keep && (fds[i].revents & POLLOUT)) keep = Flush(it->second);
                if (!keep) Close(it);
            }
        }
        while (!streams.empty()) Close(streams.begin());
    }
};

StreamHub::StreamHub(PushStore& store, const PushConfig& config)
    : impl_(std::make_unique<Impl>(*this, store, config)) {}

StreamHub::~StreamHub() {
    Stop();
}

void StreamHub::Start() {
    if (impl_->thread.joinable()) return;
    // Created before the thread starts, since the loop polls it from its first turn.
    impl_->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    impl_->stopping = false;
    impl_->thread = std::thread([this] { impl_->Loop(); });
}

void StreamHub::Stop() {
    if (!impl_->thread.joinable()) return;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    // The loop may be asleep in poll until its next timer; this makes it see the flag at once.
    impl_->Wake();
    impl_->thread.join();
    // Streams handed over after the last turn of the loop.
    for (auto& a : impl_->adoptions) {
        ::close(a.fd);
        impl_->limit.Release(a.address, a.device);
    }
    impl_->adoptions.clear();
    impl_->deliveries.clear();
    ::close(impl_->wakeFd);
    impl_->wakeFd = -1;
}

// After true the caller owes an Adopt with the same address and device, since that is what leads
// to the release.
bool StreamHub::Reserve(const std::string& address, const std::string& device) {
    return impl_->limit.TryAcquire(address, device);
}

// Takes over the descriptor in either case. Setting fd to -1 marks it as queued; if the hub is
// stopping, it is closed here and its place given back.
void StreamHub::Adopt(int fd, const std::string& device, const std::string& address,
                      std::optional<int64_t> lastEventId) {
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->stopping) {
            impl_->adoptions.push_back({fd, device, address, lastEventId});
            fd = -1;
        }
    }
    if (fd >= 0) {
        ::close(fd);
        impl_->limit.Release(address, device);
        return;
    }
    impl_->Wake();
}

void StreamHub::Deliver(std::vector<std::pair<std::string, int64_t>> ids, const Notification& n) {
    if (ids.empty()) return;
    {
        std::lock_guard lock(impl_->mutex);
        // Dropping the delivery leaves its rows undelivered in the store, so they go out when the
        // device next connects within the hold.
        if (impl_->stopping) return;
        impl_->deliveries.push_back({std::move(ids), n});
    }
    impl_->Wake();
}

}  // namespace tp::push
