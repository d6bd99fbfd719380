// A test that runs processes in real time: a fresh directory of its own, processes spawned
// with their output in NAME.out and NAME.err there, killed at the end if still running, and
// a wait for one's end with a deadline.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/ProcessTests.h"

namespace tp::testsupport {

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProcessFixture : public ::testing::Test {
protected:
    explicit ProcessFixture(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override { root_ = FreshTestDir(prefix_); }
    void TearDown() override {
        for (pid_t pid : pids_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        std::filesystem::remove_all(root_);
    }

    pid_t Spawn(const std::string& name, const std::vector<std::string>& args) {
        const pid_t pid = test::SpawnTied(args, (root_ / (name + ".out")).string(),
                                          (root_ / (name + ".err")).string());
        EXPECT_GT(pid, 0);
        pids_.push_back(pid);
        return pid;
    }
    std::string Out(const std::string& name) const { return ReadFile(root_ / (name + ".out")); }
    std::string Err(const std::string& name) const { return ReadFile(root_ / (name + ".err")); }

    // Waits for the process's end; answers its exit status (-1: it did not end in time, or
    // by a signal).
    int Ended(pid_t pid, double seconds) {
        int status = 0;
        if (!Within(seconds, [&] { return ::waitpid(pid, &status, WNOHANG) == pid; })) return -1;
        std::erase(pids_, pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path root_;
    std::vector<pid_t> pids_;

private:
    std::string prefix_;
};

}  // namespace tp::testsupport
