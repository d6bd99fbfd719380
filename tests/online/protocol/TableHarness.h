// Game clients for the connection and table protocol tests. Each client runs on its own
// thread with its own TestHost (engine, preference store, settings) and net::Client, and a
// small scene: the connection object "maneger" (NetworkManeger with CheckRoomInfo), its
// panels, and the table view's object tagged "AnimAll" with a probe that writes every call the
// message hub makes to the client's log. The table control object is the real template, or
// for the protocol tests one with the hub's parts only (view 4, PlayerData, OtherPlayerInfo)
// and a stand-in for the turn engine's numbering duties (VirtualPosi for the first player of
// a room, SendImageOther and LeavePlayer when the service reports a player entering or
// leaving), so that no round, turn timer or seat object runs beside the messages under test.
// The clients step one clock 0.02 s a frame in lockstep, each frame once the relay's traffic
// is handed over, so waits of game seconds pass quickly and a relay hop costs a frame.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "online/NetworkManeger.h"
#include "online/OtherPlayerInfo.h"
#include "online/PlayerData.h"
#include "online/TableRoundState.h"
#include "platform/engine/TestHost.h"
#include "platform/net/Client.h"
#include "server/relay/RelayServer.h"
#include "support/LocalServices.h"
#include "support/SteppedClock.h"
#include "support/ThreadTasks.h"

namespace tp::test {

// What one client saw, in order.
class Log {
public:
    void Add(std::string line);
    std::vector<std::string> Lines() const;
    bool Has(const std::string& prefix) const;
    int Count(const std::string& prefix) const;

private:
    mutable std::mutex m_;
    std::vector<std::string> lines_;
};

// The table view's object: records the operations the hub asks of it.
class ViewProbe : public engine::Component {
    TP_OPERATIONS(ViewProbe)
public:
    Log* log = nullptr;
    void OtherImages(std::string id, engine::PlayerRef p, int v, int userPos);
    void player_Leave(int v, engine::PlayerRef p);
    void recevieMsg(int v, std::string text, bool isPrivate);
    void SendMsgU(std::string text);
    void Giftrecei(engine::PlayerRef from, engine::PlayerRef to, int gift);
    void TipMsg(engine::PlayerRef p);
    void PlayerTip_msg(engine::PlayerRef p);
    void TableInfoShow(std::string text, float seconds);
    void OnCards(int v, bool sideShow);
    void SetCardNum(int v, int c1, int c2, int c3, int s1, int s2, int s3);
    void OffPlayer();
    void ResetPosi();
    void StartManual();
    void F_maleCall(int v);
};

// The main menu controller: records what the connection object asks of it.
class MenuProbe : public engine::Component {
    TP_OPERATIONS(MenuProbe)
public:
    Log* log = nullptr;
    void ShowChipsError();
    void OffMenuBtn();
};

// Stands in for the turn engine's part in the seat numbering.
class TurnStandIn : public engine::Component,
                    public TableRoundState,
                    public net::ConnectionCallbacks {
public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnPlayerEnteredRoom(const net::Player& p) override;
    void OnPlayerLeftRoom(const net::Player& p) override;
    bool IsRoundPlayer(int) const override { return false; }
    bool LocalInRound() const override { return inRound; }
    bool LocalWatching() const override { return false; }
    bool inRound = false;

private:
    engine::Subscription listening_;
};

// The room callbacks of the client, as short lines in the log.
class RoomRecorder : public net::ConnectionCallbacks {
public:
    explicit RoomRecorder(Log& log) : log_(log) {}
    void OnJoinedRoom() override { log_.Add("JoinedRoom"); }
    void OnLeftRoom() override { log_.Add("LeftRoom"); }
    void OnCreatedRoom() override { log_.Add("CreatedRoom"); }
    void OnJoinRoomFailed(net::FailureCode, const std::string&) override {
        log_.Add("JoinRoomFailed");
    }
    void OnJoinRandomFailed(net::FailureCode, const std::string&) override {
        log_.Add("JoinRandomFailed");
    }
    void OnJoinedLobby() override { log_.Add("JoinedLobby"); }

private:
    Log& log_;
};

struct Ports {
    int relay = 0;
    int web = 0;
};

class TableClient {
public:
    // Steps a frame a loop on a clock of its own, or with clock when one is given.
    TableClient(Ports ports, std::string nick, bool hubOnly,
                testsupport::SteppedClock* clock = nullptr);
    ~TableClient();

    // Runs fn on the client's thread between frames and answers its result.
    template <class F>
    auto Run(F fn) -> decltype(fn(*this)) {
        return tasks_.Run([this, &fn] { return fn(*this); });
    }
    // Evaluates pred on the client's thread each frame until it holds or timeout passes.
    bool WaitFor(const std::function<bool(TableClient&)>& pred, double timeout = 5.0);
    // Lets frames run for that many real seconds (several times as much game time).
    void Pass(double realSeconds);
    // Lets frames run until the client's game clock has moved on by that many seconds.
    bool PassGame(double gameSeconds);

    // On the client's thread only.
    NetworkManeger& net() { return *net_; }
    net::Client& client() { return *client_; }
    PlayerData* hub() const;
    OtherPlayerInfo* info() const;
    engine::GameObject* Obj(const std::string& name) const;
    int actor() const { return client_->LocalActorId(); }
    std::string room() const;

    // Guest entry, then wait for the lobby and its room list.
    bool EnterLobby();
    // Quick play in a mode (as the menu's mode buttons ask for it), then wait for the room.
    bool QuickPlay(int gameMode);

    Log log;
    const std::string nick;

private:
    void Main(Ports ports, bool hubOnly);
    testsupport::SteppedClock* clock_ = nullptr;
    std::thread thread_;
    testsupport::ThreadTasks tasks_;
    std::atomic<bool> stop_{false};
    std::promise<void> ready_;
    NetworkManeger* net_ = nullptr;
    net::Client* client_ = nullptr;
};

// A real relay and a real web page for the internet check, for each test.
class TableTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    TableClient& Add(const std::string& nick);
    // A chat line from one client to the table through the server, awaited by every one of
    // to: the relay keeps each sender's order, so whatever from sent before it has arrived
    // (and been handled) once it shows. False when it does not arrive.
    bool Marker(TableClient& from, std::initializer_list<TableClient*> to);
    bool hubOnly_ = false;
    // A relay port with nothing listening.
    static int ClosedPort();

    Ports ports_;
    testsupport::LocalServices services_;
    // The clients step it together, a frame once the relay's traffic is handed over.
    testsupport::SteppedClock clock_{0.02};
    std::vector<std::unique_ptr<TableClient>> clients_;
    int markers_ = 0;
};

}  // namespace tp::test
