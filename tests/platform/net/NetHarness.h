// Game clients for tests: each runs on its own thread with its own Engine and Client (engine
// statics are per thread), stepping frames, as the game does. The test thread runs code on a
// client's thread with Run() and waits for what its callbacks and remote calls recorded.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/net/Client.h"
#include "platform/net/NetworkView.h"
#include "support/ThreadTasks.h"

namespace tp::test {

using namespace tp::net;
using tp::engine::GameObject;
using tp::engine::PlayerRef;

// What one client saw, in order: callbacks and remote calls as short lines.
class Log {
public:
    void Add(std::string line) {
        std::lock_guard l(m_);
        lines_.push_back(std::move(line));
        cv_.notify_all();
    }
    std::vector<std::string> Lines() const {
        std::lock_guard l(m_);
        return lines_;
    }
    // Waits for a line starting with prefix, at or after the read mark; moves the mark past it.
    bool Wait(const std::string& prefix, double timeout = 3.0, std::string* found = nullptr) {
        std::unique_lock l(m_);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
        for (;;) {
            for (size_t i = mark_; i < lines_.size(); ++i)
                if (lines_[i].rfind(prefix, 0) == 0) {
                    if (found) *found = lines_[i];
                    mark_ = i + 1;
                    return true;
                }
            if (cv_.wait_until(l, deadline) == std::cv_status::timeout) {
                for (size_t i = mark_; i < lines_.size(); ++i)
                    if (lines_[i].rfind(prefix, 0) == 0) return true;
                return false;
            }
        }
    }
    bool Has(const std::string& prefix) const {
        std::lock_guard l(m_);
        for (auto& s : lines_)
            if (s.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // Lines starting with prefix, in order.
    std::vector<std::string> All(const std::string& prefix) const {
        std::lock_guard l(m_);
        std::vector<std::string> out;
        for (auto& s : lines_)
            if (s.rfind(prefix, 0) == 0) out.push_back(s);
        return out;
    }

private:
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::string> lines_;
    size_t mark_ = 0;
};

std::string Describe(const tp::engine::Value& v);

// Receives the remote calls a table and a seat get, and writes them to the log.
class Receiver : public tp::engine::Component {
    TP_OPERATIONS(Receiver)
public:
    Log* log = nullptr;
    void chaal_done(float amount);
    void player_Pack(PlayerRef p);
    void Check_turn(PlayerRef p, int index);
    void ReceivedMsg(PlayerRef p, std::string text);
    void Typed(PlayerRef p, int i, float f, std::string s, bool b);
    void CallbackForRecevie();
    void Broken();  // throws
};

class Recorder : public ConnectionCallbacks {
public:
    explicit Recorder(Log& log) : log_(log) {}
    void OnConnectedToMaster() override { log_.Add("ConnectedToMaster"); }
    void OnJoinedLobby() override { log_.Add("JoinedLobby"); }
    void OnLeftLobby() override { log_.Add("LeftLobby"); }
    void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override;
    void OnCreatedRoom() override { log_.Add("CreatedRoom"); }
    void OnJoinedRoom() override { log_.Add("JoinedRoom"); }
    void OnCreateRoomFailed(FailureCode c, const std::string&) override {
        log_.Add(std::string("CreateRoomFailed:") + FailureCodeName(c));
    }
    void OnJoinRoomFailed(FailureCode c, const std::string&) override {
        log_.Add(std::string("JoinRoomFailed:") + FailureCodeName(c));
    }
    void OnJoinRandomFailed(FailureCode c, const std::string&) override {
        log_.Add(std::string("JoinRandomFailed:") + FailureCodeName(c));
    }
    void OnLeftRoom() override { log_.Add("LeftRoom"); }
    void OnPlayerEnteredRoom(const Player& p) override {
        log_.Add("PlayerEntered:" + std::to_string(p.actorId) + ":" + p.nickName);
    }
    void OnPlayerLeftRoom(const Player& p) override {
        log_.Add("PlayerLeft:" + std::to_string(p.actorId));
    }
    void OnPlayerPropertiesUpdate(const Player& p) override {
        log_.Add("PlayerChanged:" + std::to_string(p.actorId) + ":" + p.nickName);
    }
    void OnMasterClientSwitched(const Player& p) override {
        log_.Add("MasterSwitched:" + std::to_string(p.actorId));
    }
    void OnDisconnected(DisconnectCause c, const std::string& reason) override {
        log_.Add(std::string("Disconnected:") + DisconnectCauseName(c) + ":" + reason);
    }
    void OnOperationFailed(Operation op, FailureCode c, const std::string&) override {
        log_.Add("OperationFailed:" + std::to_string(static_cast<int>(op)) + ":" +
                 FailureCodeName(c));
    }

private:
    Log& log_;
};

// One game client on a thread of its own.
class GameClient {
public:
    explicit GameClient(std::string nick = "");
    ~GameClient();

    // Runs fn on the client's thread between frames and answers its result.
    template <class F>
    auto Run(F fn) -> decltype(fn(std::declval<Client&>())) {
        return tasks_.Run([this, &fn] { return fn(*client_); });
    }
    // Polls pred on the client's thread each frame until it holds.
    bool WaitUntil(const std::function<bool(Client&)>& pred, double timeout = 3.0);

    Log log;
    // The table object with scene view 4, made on this client's thread.
    void MakeTable();
    bool ConnectTo(int port, const std::string& version = "0.1");

private:
    void Main(std::string nick);
    std::thread thread_;
    tp::testsupport::ThreadTasks tasks_;
    std::atomic<bool> stop_{false};
    Client* client_ = nullptr;
    std::promise<void> ready_;
};

}  // namespace tp::test
