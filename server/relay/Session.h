// One client connection. Its socket lives on one of the relay's I/O threads: a reader
// coroutine there splits the stream into frames and hands them, in order, to the relay logic
// on the relay's logic thread. Frames for the client are written by the logic thread at once
// when nothing is queued and it keeps up; otherwise queued and written by the I/O thread. With
// no I/O threads, the frames of one turn of the loop are gathered and written together at its
// end (SendGathered). The
// queue is capped by what the client's room sends it (see RelayConfig) and counted against the
// server's send budget; a client that overruns it, or does not read for a while, is dropped
// and its queue freed at once. The server's timer wheel calls Check() when something of the
// session falls due (a keepalive ping for a quiet peer, the idle drop, a stalled queue, the end
// of a goodbye's grace); a session with nothing due costs nothing. A current client's keepalive
// is an empty frame, and it sends no other frame shorter than two keepalives and a byte: between
// frames the socket wakes its thread only for that many bytes, so a quiet client's keepalives
// are read every third one, and the kernel's time of the peer's last data stands in for the
// others when a check is due.
// Thread rule: SendFrame, Close, Check and Start on the logic thread; the rest is internal.
#pragma once

#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "proto/FrameCodec.h"
#include "server/relay/Peer.h"
#include "server/relay/RelayCore.h"
#include "server/relay/TimerWheel.h"

namespace tp::server {

class RelayServer;

class Session final : public Peer,
                      public TimerWheel::Node,
                      public std::enable_shared_from_this<Session> {
public:
    using Clock = std::chrono::steady_clock;
    Session(asio::ip::tcp::socket socket, RelayServer& server, uint64_t id, std::string address);
    ~Session() override;

    void Start();
    void SendFrame(std::string_view frame) override;
    void Close(proto::DisconnectCause cause, const std::string& reason) override;
    const std::string& Describe() const override { return describe_; }
    const std::string& address() const { return address_; }
    // Keepalive, idle, stall and goodbye checks, when the timer wheel finds the session due;
    // answers when it is next due.
    Clock::time_point Check(Clock::time_point now);
    // Bytes waiting to be sent to this client (any thread; a snapshot).
    size_t queuedBytes() const { return queuedView_.load(std::memory_order_relaxed); }

    size_t slot = static_cast<size_t>(-1);  // the server's table's
    // The socket's thread.
    asio::execution_context& context() { return socket_.get_executor().context(); }
    // The reader saw the peer go; the server's reaper closes the socket (its thread).
    void Reaped();
    // The socket is closed: the logic forgets the client (logic thread, a batch a turn).
    void Left();
    // With no I/O threads, at the end of a turn: the frames gathered in it in one write; what
    // the socket does not take goes on as a queued write.
    void SendGathered();

private:
    asio::awaitable<void> Reader();
    // Frames from the bytes just read: to the logic at once, or into posted for it.
    void TakeFrames(const char* data, size_t n, std::vector<std::string>& posted);
    // Roll the one-second traffic window behind QueueCap (logic thread).
    void RollWindow(Clock::time_point now);
    enum class Queued { Written, Queued, TooLong, OverBudget };
    Queued QueueFrame(std::string_view frame);  // logic thread
    size_t QueueCap() const;                    // logic thread
    void ReleaseLocked(size_t bytes);           // mutex_ held
    // Seconds since bytes for this client last moved (logic thread).
    double StalledSince(Clock::time_point now);
    // When the peer's last data arrived, read or not, by the kernel's count (logic thread); the
    // epoch when it cannot tell.
    Clock::time_point LastArrival(Clock::time_point now);
    // Between frames keepalives alone do not wake the socket's thread; inside one, any byte
    // does (the socket's thread).
    void SetWakeMark();
    void Flush();            // I/O thread: starts a write when none is under way
    void WriteSomeLocked();  // mutex_ held
    void WriteDone(asio::error_code ec, size_t n);
    bool TakeToken();
    void CloseFromIo(proto::DisconnectCause cause, std::string reason);
    // I/O thread: the socket is done; the logic forgets the client.
    void Finish(const char* why);
    void AbortIfGone();  // mutex_ held, before the socket is closed
    void DetachOnLogic();

    asio::ip::tcp::socket socket_;
    RelayServer& server_;
    std::string address_;
    std::string describe_;
    proto::FrameReader reader_;
    RelayCore::Client* client_ = nullptr;  // logic thread

    std::mutex mutex_;  // out_, writing state, the descriptor's lifetime
    std::string out_;
    std::string writing_;  // I/O thread
    size_t written_ = 0;   // bytes of writing_ already sent
    bool writeQueued_ = false;
    bool writing_active_ = false;
    bool socketClosed_ = false;
    size_t queued_ = 0;  // out_ + writing_, counted against the server's send budget
    std::atomic<size_t> queuedView_{0};
    std::atomic<int64_t> lastProgress_;  // the queue last empty or a write done (clock ticks)

    // Bytes offered to this client in the current and the previous second (logic thread).
    Clock::time_point windowStart_;
    size_t windowBytes_ = 0;
    size_t lastWindowBytes_ = 0;
    int lastUnsent_ = -1;  // the kernel's unsent bytes at the last look

    std::atomic<int64_t> lastReceived_;     // steady clock ticks
    std::atomic<bool> keepsItself_{false};  // the peer has sent a keepalive of its own
    int wakeMark_ = 1;                      // the socket's receive low-water mark
    bool keepaliveFrames_ = false;  // its hello said it sends keepalives (the socket's thread)
    Clock::time_point lastPing_;
    Clock::time_point closeStarted_;
    Clock::time_point lastRefill_;
    double tokens_;
    std::atomic<bool> closing_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> peerGone_{false};  // the peer closed or broke its side: nothing more is sent
    bool detached_ = false;              // logic thread
    bool gathered_ = false;              // logic thread: frames wait for the turn's end
    bool refused_ = false;  // I/O thread: this side stopped taking frames (cap or rate)
    // Small reads land here; a read that fills it goes on in the I/O thread's large buffer,
    // so an idle connection holds only this.
    char inbox_[128];
};

}  // namespace tp::server
