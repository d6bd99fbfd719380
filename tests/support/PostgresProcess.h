// A PostgreSQL server of the test's own: a fresh cluster (initdb) in a temporary folder, the
// server on a free loopback port, both gone with the object. ok() is false, and why() says
// why, when Debian's server binaries are missing or the server does not come up. Run as root,
// the cluster belongs to the "postgres" account, since the server refuses to run as root.
#pragma once

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TestPorts.h"

namespace tp::test {

class PostgresProcess {
public:
    PostgresProcess() {
        namespace fs = std::filesystem;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec))
            if (fs::exists(e.path() / "bin" / "initdb")) bin_ = (e.path() / "bin").string();
        if (bin_.empty()) {
            why_ =
                "no PostgreSQL server binaries under /usr/lib/postgresql (Debian package "
                "postgresql)";
            return;
        }
        char tmpl[] = "/tmp/tp_pg_XXXXXX";
        if (!mkdtemp(tmpl)) {
            why_ = "no temporary folder";
            return;
        }
        dir_ = tmpl;
        if (::getuid() == 0) {
            const passwd* pw = ::getpwnam("postgres");
            if (!pw) {
                why_ = "running as root and there is no postgres account to run the server as";
                return;
            }
            uid_ = pw->pw_uid;
            gid_ = pw->pw_gid;
            if (::chown(dir_.c_str(), uid_, gid_) != 0) {
                why_ = "cannot hand the temporary folder to the postgres account";
                return;
            }
        }
        if (Run({bin_ + "/initdb", "-D", dir_ + "/data", "-A", "trust", "-U", "tp", "--no-sync",
                 "-E", "UTF8", "--no-instructions"}) != 0) {
            why_ = "initdb failed (see " + dir_ + "/initdb.log)";
            return;
        }
        port_ = FreePort();
        pid_ = Spawn({bin_ + "/postgres", "-D", dir_ + "/data", "-p", std::to_string(port_), "-k",
                      dir_, "-c", "listen_addresses=127.0.0.1", "-c", "fsync=off", "-c",
                      "synchronous_commit=off", "-c", "full_page_writes=off"},
                     dir_ + "/server.log");
        if (pid_ <= 0 || !WaitPort(port_, 20) || !Ready(20)) {
            why_ = "the PostgreSQL server did not come up (see " + dir_ + "/server.log)";
            return;
        }
        ok_ = true;
    }
    ~PostgresProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);  // "smart" shutdown; SIGQUIT would skip the checkpoint
            ::waitpid(pid_, nullptr, 0);
        }
        if (!dir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
    }
    PostgresProcess(const PostgresProcess&) = delete;
    PostgresProcess& operator=(const PostgresProcess&) = delete;

    bool ok() const { return ok_; }
    const std::string& why() const { return why_; }
    std::string url() const {
        return "postgres://tp@127.0.0.1:" + std::to_string(port_) + "/postgres";
    }

private:
    // Starts the command as the account the cluster belongs to; output to logPath.
    pid_t Spawn(const std::vector<std::string>& argv, const std::string& logPath) {
        std::vector<std::string> copy = argv;
        std::vector<char*> args;
        for (auto& a : copy) args.push_back(a.data());
        args.push_back(nullptr);
        const pid_t pid = ForkTiedToParent();
        if (pid != 0) return pid;
        if (uid_ != 0 && (::setgid(gid_) != 0 || ::setuid(uid_) != 0)) ::_exit(126);
        const int file = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file >= 0) {
            ::dup2(file, STDOUT_FILENO);
            ::dup2(file, STDERR_FILENO);
            ::close(file);
        }
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    // The port opens before the server takes sessions; pg_isready says when it does.
    bool Ready(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (Run({bin_ + "/pg_isready", "-q", "-h", "127.0.0.1", "-p", std::to_string(port_)},
                    "/dev/null") == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    int Run(const std::vector<std::string>& argv, const std::string& logPath = {}) {
        const pid_t pid = Spawn(argv, logPath.empty() ? dir_ + "/initdb.log" : logPath);
        int status = 0;
        if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string bin_, dir_, why_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    int port_ = 0;
    pid_t pid_ = -1;
    bool ok_ = false;
};

}  // namespace tp::test
