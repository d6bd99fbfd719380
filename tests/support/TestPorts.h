// Free loopback ports for servers started by tests, so tests can run in parallel.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "support/ChildProcess.h"

namespace tp::test {

// Binds a loopback socket to port (0: the kernel's pick) and closes it; the port it had, or 0.
inline int BindAndRelease(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0;
    ::close(fd);
    return ok ? ntohs(a.sin_port) : 0;
}

// A loopback port that was free a moment ago, for a server the test starts. It is taken
// below the kernel's ephemeral range: ports from bind(0) come out of the same range as every
// client socket's local port, so one picked there can be taken by a connect() of a test beside
// it before the server binds it. Picked at random so that parallel tests rarely meet.
inline int FreePort() {
    int low = 32768;
    if (FILE* f = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
        if (std::fscanf(f, "%d", &low) != 1) low = 32768;
        std::fclose(f);
    }
    const int first = 10000, last = std::max(first + 1000, low) - 1;
    static std::mt19937 pick(
        static_cast<unsigned>(::getpid()) * 2654435761u ^
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int tries = 0; tries < 200; ++tries) {
        const int port = std::uniform_int_distribution<int>(first, last)(pick);
        if (BindAndRelease(port) == port) return port;
    }
    return BindAndRelease(0);  // nearly every low port taken: the kernel's pick
}

// True once something accepts connections on the loopback port.
inline bool WaitPort(int port, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        if (ok) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// A redis-server of the test's own on a free port; ok() is false when none could start.
class RedisProcess {
public:
    RedisProcess() {
        if (access("/usr/bin/redis-server", X_OK) != 0) return;
        port_ = FreePort();
        ok_ = Start();
    }
    ~RedisProcess() { Kill(SIGTERM); }
    // An outage: the server dies at once (SIGKILL), its data with it.
    void Kill(int sig = SIGKILL) {
        if (pid_ <= 0) return;
        kill(pid_, sig);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // A hung server: it keeps its connections and answers nothing (SIGSTOP), until SIGCONT.
    void Signal(int sig) {
        if (pid_ > 0) kill(pid_, sig);
    }
    // A fresh, empty server on the same port; false when it does not come up.
    bool Start() {
        pid_ = ForkTiedToParent();
        if (pid_ == 0) {
            std::string p = std::to_string(port_);
            execl("/usr/bin/redis-server", "redis-server", "--port", p.c_str(), "--bind",
                  "127.0.0.1", "--save", "", "--appendonly", "no", "--loglevel", "warning",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid_ > 0 && WaitPort(port_, 10);
    }
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;
    bool ok() const { return ok_; }
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

private:
    int port_ = 0;
    pid_t pid_ = -1;
    bool ok_ = false;
};

}  // namespace tp::test
