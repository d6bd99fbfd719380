#include "support/SteppedClock.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tp::testsupport {

void SteppedClock::Start(const server::RelayServer* relay) {
    relay_ = relay;
    port_ = relay ? relay->port() : 0;
    stop_ = false;
    thread_ = std::thread([this] { Loop(); });
}

void SteppedClock::Stop() {
    {
        std::lock_guard l(m_);
        stop_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

double SteppedClock::Time() const {
    std::lock_guard l(m_);
    return static_cast<double>(frames_) * frame_;
}

int SteppedClock::Attach() {
    std::lock_guard l(m_);
    reached_.push_back(0.0);
    return static_cast<int>(reached_.size()) - 1;
}

void SteppedClock::Reached(int client, double gameTime) {
    {
        std::lock_guard l(m_);
        reached_[static_cast<size_t>(client)] = gameTime;
    }
    cv_.notify_all();
}

void SteppedClock::Detach(int client) {
    Reached(client, -1.0);
}

void SteppedClock::WaitPast(double seen) const {
    std::unique_lock l(m_);
    cv_.wait_for(l, std::chrono::milliseconds(2), [&] {
        return stop_ || static_cast<double>(frames_) * frame_ > seen + frame_ / 2;
    });
}

// Every attached client has run the current frame (and there is one: with none the clock
// waits).
bool SteppedClock::AllReached() const {
    const double now = static_cast<double>(frames_) * frame_;
    bool any = false;
    for (double t : reached_) {
        if (t < 0.0) continue;
        any = true;
        if (t + frame_ / 2 < now) return false;
    }
    return any;
}

// The relay's logic thread with batches still to run, or a byte queued either way in a TCP
// socket of the relay's port: the relay's own sockets and the clients' all live in this
// process, so each is asked directly.
bool SteppedClock::NetworkStill() const {
    if (relay_ && relay_->logicBacklog() > 0) return false;
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds) return true;
    bool still = true;
    while (dirent* e = ::readdir(fds)) {
        const int fd = std::atoi(e->d_name);
        if (fd <= 2) continue;
        sockaddr_in local{}, peer{};
        socklen_t ln = sizeof local, pn = sizeof peer;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &ln) != 0 ||
            local.sin_family != AF_INET ||
            ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &pn) != 0)
            continue;
        if (ntohs(local.sin_port) != port_ && ntohs(peer.sin_port) != port_) continue;
        int in = 0, out = 0;
        if ((::ioctl(fd, FIONREAD, &in) == 0 && in > 0) ||
            (::ioctl(fd, TIOCOUTQ, &out) == 0 && out > 0)) {
            still = false;
            break;
        }
    }
    ::closedir(fds);
    return still;
}

// No thread of the process but this one is running or waiting for a CPU. A message between
// two threads (a client's send posted to its network thread, a frame the relay's I/O thread
// read and has yet to hand on, a batch the logic thread took) shows in no socket or queue, but
// the thread that holds it was woken and is runnable until it is done; on a loaded machine it
// may wait for a CPU for milliseconds.
bool SteppedClock::ThreadsAsleep() const {
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks) return true;
    const long self = static_cast<long>(::gettid());
    bool asleep = true;
    while (dirent* e = ::readdir(tasks)) {
        const long tid = std::atol(e->d_name);
        if (tid <= 0 || tid == self) continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/task/%ld/stat", tid);
        FILE* f = std::fopen(path, "r");
        if (!f) continue;  // ended meanwhile
        char buf[512];
        const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        buf[n] = '\0';
        // "tid (name) S ...": the state follows the last ')', as the name may hold one.
        const char* close = std::strrchr(buf, ')');
        if (close && close[1] == ' ' && close[2] == 'R') {
            asleep = false;
            break;
        }
    }
    ::closedir(tasks);
    return asleep;
}

void SteppedClock::Loop() {
    std::unique_lock l(m_);
    while (!stop_) {
        if (!cv_.wait_for(l, std::chrono::milliseconds(50), [&] { return stop_ || AllReached(); }))
            continue;
        if (stop_) break;
        l.unlock();
        // Still twice, a moment apart, so that nothing was between a socket and a queue; a
        // network that never stills (a burst of lobby lists) holds the clock a few
        // milliseconds at most.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        for (int still = 0; still < 2 && std::chrono::steady_clock::now() < giveUp;) {
            still = NetworkStill() && ThreadsAsleep() ? still + 1 : 0;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        l.lock();
        ++frames_;
        cv_.notify_all();
    }
}

}  // namespace tp::testsupport
