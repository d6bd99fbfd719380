// Child processes that end with the test that started them. A test that aborts, or that
// ctest's timeout kills, must not leave a server or a game behind: it would go on holding
// ports and the output pipe that ctest waits on.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace tp::test {

// fork() whose child is killed when the forking thread ends (a test's thread ends only with
// its process). Returns as fork() does.
inline pid_t ForkTiedToParent() {
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before the call above took hold.
        if (::getppid() != parent) ::_exit(127);
    }
    return pid;
}

// Starts argv[0] with argv in a tied child, stdout and stderr to the files given (empty:
// inherited). Returns the child's pid, or -1.
inline pid_t SpawnTied(const std::vector<std::string>& argv, const std::string& outPath = {},
                       const std::string& errPath = {}) {
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (auto& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    const pid_t pid = ForkTiedToParent();
    if (pid != 0) return pid;
    const auto redirect = [](const std::string& path, int fd) {
        if (path.empty()) return;
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file < 0 || ::dup2(file, fd) < 0) ::_exit(127);
        ::close(file);
    };
    redirect(outPath, STDOUT_FILENO);
    redirect(errPath, STDERR_FILENO);
    ::execv(args[0], args.data());
    ::_exit(127);
}

// A shell command line run in a tied child. The shell execs the command in its place, so
// the program itself is the tied child: the line must be one command (with redirections).
// readOut receives its stdout when given. Returns the wait status, as std::system does.
inline int RunTied(const std::string& commandLine, std::string* readOut = nullptr) {
    int fds[2] = {-1, -1};
    if (readOut && ::pipe(fds) != 0) return -1;
    const std::string line = "exec " + commandLine;
    const pid_t pid = ForkTiedToParent();
    if (pid == 0) {
        if (readOut) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
        }
        ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (readOut) {
        ::close(fds[1]);
        if (pid > 0) {
            char buf[4096];
            ssize_t n;
            while ((n = ::read(fds[0], buf, sizeof buf)) > 0) readOut->append(buf, size_t(n));
        }
        ::close(fds[0]);
    }
    if (pid < 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

}  // namespace tp::test
