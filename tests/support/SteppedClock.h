#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "server/relay/RelayServer.h"

namespace tp::testsupport {

// One game clock for all the clients of a test, stepped a frame at a time. A frame begins
// only when every client has run the one before and the network is still: no batch waits for
// the relay's logic, no byte waits in a socket of the relay's port and no other thread of the
// process is runnable (one holding a message between two threads), twice in a row. So a
// message sent in one frame is in its receivers' hands before the next, whatever the
// machine's speed, and game-time gaps across a relay hop are exact to a frame or two.
class SteppedClock {
public:
    explicit SteppedClock(double frameSeconds = 0.05) : frame_(frameSeconds) {}
    SteppedClock(const SteppedClock&) = delete;
    SteppedClock& operator=(const SteppedClock&) = delete;
    ~SteppedClock() { Stop(); }

    void Start(const server::RelayServer* relay);
    double frame() const { return frame_; }
    void Stop();
    // The game time every client is to reach.
    double Time() const;
    // Client threads: join the clock, say how far the client's game clock is, leave.
    int Attach();
    void Reached(int client, double gameTime);
    void Detach(int client);
    // Client threads: waits until the clock moves past `seen` or a little real time passes.
    void WaitPast(double seen) const;

private:
    const double frame_;  // game seconds a step
    void Loop();
    bool AllReached() const;
    bool NetworkStill() const;
    bool ThreadsAsleep() const;
    const server::RelayServer* relay_ = nullptr;
    int port_ = 0;  // the relay's
    mutable std::mutex m_;
    mutable std::condition_variable cv_;
    long frames_ = 0;
    std::vector<double> reached_;  // per client; a negative time marks a detached one
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace tp::testsupport
