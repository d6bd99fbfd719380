// Online tables end to end: each client runs on its own thread with its own TestHost and
// net::Client against a real relay and a real web page for the internet check. The client's
// scene holds the connection object "maneger" (real matchmaking), a bot that acts on the
// user's turns, and the table view's object with a probe; its table control object is the real
// template plus a probe that writes every round remote call, with its sender and the game
// time, to the client's log. The clients Join makes step one clock (SteppedClock) in lockstep,
// a frame only once the network is still, so game times compare across clients and a relay
// hop costs a frame whatever the machine's load; waits of game seconds pass quickly.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cards/Hand.h"
#include "online/ControleTurn.h"
#include "online/GamelogicScript.h"
#include "online/NetworkManeger.h"
#include "online/OnlineBot.h"
#include "online/Player.h"
#include "platform/engine/TestHost.h"
#include "platform/net/Client.h"
#include "server/relay/RelayServer.h"
#include "support/LocalServices.h"
#include "support/SteppedClock.h"
#include "support/ThreadTasks.h"

namespace tp::rounds {

using testsupport::SteppedClock;

// One line of what a client saw: game time, sender (0 for the client itself), text.
struct Line {
    double time = 0;
    int sender = 0;
    std::string text;
};

class Log {
public:
    void Add(double time, int sender, std::string text);
    std::vector<Line> Lines() const;
    // Lines whose text starts with prefix, in order.
    std::vector<Line> All(const std::string& prefix) const;
    int Count(const std::string& prefix) const { return static_cast<int>(All(prefix).size()); }

private:
    mutable std::mutex m_;
    std::vector<Line> lines_;
};

// On the table control object: records the round's remote calls after the table parts ran,
// each result as the turn engine holds it, and each change of the user's stored balance
// ("Balance <chips>"), which is what a stake or a payment really did.
class RoundProbe : public engine::Component {
    TP_OPERATIONS(RoundProbe)
public:
    Log* log = nullptr;
    void Update() override;
    void chaal_done(float amount);
    void Check_turn(engine::PlayerRef p, int index);
    void player_Pack(engine::PlayerRef p);
    void side_Show(engine::PlayerRef asked, engine::PlayerRef asking, float amount);
    void ShowSide(engine::PlayerRef asked, engine::PlayerRef asking);
    void startTurn();
    void ShowCardWon(int winner, int extra, int kind);
    void WatchingPlayer(engine::PlayerRef p);
    void assign_Cards(std::string list, engine::PlayerRef owner);

private:
    void Add(const std::string& text);
    bool wasWon_ = false;
};

// On the user's seat: the side-show answers the seat is given ("Answer yes" or "Answer no").
class SeatProbe : public engine::Component {
    TP_OPERATIONS(SeatProbe)
public:
    Log* log = nullptr;
    void giveShowYes();
    void giveShowNo();
};

// The table view: the information lines and the gifts shown.
class ViewProbe : public engine::Component {
    TP_OPERATIONS(ViewProbe)
public:
    Log* log = nullptr;
    void TableInfoShow(std::string text, float seconds);
    void Giftrecei(engine::PlayerRef from, engine::PlayerRef to, int gift);
};

struct Ports {
    int relay = 0;
    int web = 0;
};

class RoundClient {
public:
    // Follows a clock of its own: the wall clock since t0, speed times faster.
    RoundClient(Ports ports, std::string nick, std::chrono::steady_clock::time_point t0,
                double speed);
    // Steps with the test's clock.
    RoundClient(Ports ports, std::string nick, SteppedClock& clock);
    ~RoundClient();

    template <class F>
    auto Run(F fn) -> decltype(fn(*this)) {
        return tasks_.Run([this, &fn] { return fn(*this); });
    }
    // Evaluates pred on the client's thread each frame until it holds or timeout real seconds pass.
    bool WaitFor(const std::function<bool(RoundClient&)>& pred, double timeout = 20.0);

    // Client thread only.
    net::Client& client() { return *client_; }
    NetworkManeger& net() { return *net_; }
    OnlineBot& bot() { return *bot_; }
    ControleTurn* turn() const;
    GamelogicScript* logic() const;
    Player* seat() const;
    float Balance() const;
    double Now() const;

    // Guest entry and quick play in a mode; waits for the table. setup runs on the client's
    // thread on the frame the seat is first seen, so no game time passes before it.
    bool Enter(int gameMode, const std::function<void(RoundClient&)>& setup = {});
    // Leaves the service at once, as a crashed or closed app would look to the others.
    void Drop();

    int actor = 0;  // set once in a room
    Log log;
    // Client thread only: runs after each frame (set it through Run).
    std::function<void(RoundClient&)> afterFrame;
    const std::string nick;

private:
    void Main(Ports ports);
    std::thread thread_;
    testsupport::ThreadTasks tasks_;
    std::atomic<bool> stop_{false};
    std::promise<void> ready_;
    std::chrono::steady_clock::time_point t0_;
    double speed_ = 1.0;
    SteppedClock* clock_ = nullptr;
    engine::TestHost* host_ = nullptr;
    NetworkManeger* net_ = nullptr;
    net::Client* client_ = nullptr;
    OnlineBot* bot_ = nullptr;
};

class RoundTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A client that entered a quick-play table of the mode (a bot that never wanders); setup
    // runs on its thread on the frame it is seated (a script set from the test thread afterwards
    // may come after the round's first turns on a loaded machine).
    RoundClient& Join(const std::string& nick, int gameMode = 1,
                      const std::function<void(RoundClient&)>& setup = {});
    // Every client's chips summed.
    float TotalChips();

    double speed_ = 8.0;  // of clients that follow the wall clock (not those Join makes)
    Ports ports_;
    std::chrono::steady_clock::time_point t0_;
    testsupport::LocalServices services_;
    SteppedClock clock_;
    std::vector<std::unique_ptr<RoundClient>> clients_;
};

// Scripted bots: chaal at every turn, or follow a list of moves for the client's turns in
// order (a See leaves the turn open for the next move), then chaal.
OnlineBot::Move AlwaysChaal(OnlineBot&);
void Script(RoundClient& c, std::vector<OnlineBot::Move> moves);
// The same as a turn function, to set on the client's thread.
std::function<OnlineBot::Move(OnlineBot&)> Moves(std::vector<OnlineBot::Move> moves);
// The whitespace-separated field of a log line as a number (field 0 is the name).
int Field(const std::string& text, size_t field);
// Replaces each round's deal on the client, on the frame its round starts (before any turn):
// row r of round n (from 0) gets hand(r, n). Every client of the table must use the same.
void DealHands(RoundClient& c, std::function<Hand(int row, int round)> hand);
// Deals every round hands no two of which tie (high cards, the best hand moving a seat each
// round).
void DealNoTies(RoundClient& c);
// The client's stored balance at game time t, from its "Balance" lines.
double BalanceAt(const RoundClient& c, double t);

}  // namespace tp::rounds
