/*
 * Runs a game client on a thread of its own and turns what reaches it, network callbacks and
 * remote calls alike, into text lines in one Log that the test thread waits on. The constructor
 * returns once Main has built the engine, client and recorder; from then on the test reaches them
 * through tasks that Main's loop runs between frames. Objects made on that thread, by MakeTable or
 * the Player prefab, carry a Receiver pointed at the same Log, so callbacks and calls share one
 * order.
 */
#include "NetHarness.h"

#include <sstream>
#include <stdexcept>

namespace tp::test {

// Numbers keep the stream's six significant digits: 250.0f gives 250, and 1234567.0f gives
// 1.23457e+06.
std::string Describe(const tp::engine::Value& v) {
    std::ostringstream o;
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // The branch is picked at compile time, so << is compiled only for types that reach
            // the last one. A bool would otherwise print as 1 or 0.
            if constexpr (std::is_same_v<T, std::monostate>)
                o << "none";
            else if constexpr (std::is_same_v<T, PlayerRef>) {
                if (x.IsNone())
                    o << "none";
                else
                    o << "p" << x.actorId;
            } else if constexpr (std::is_same_v<T, bool>)
                o << (x ? "true" : "false");
            else
                o << x;
        },
        v);
    return o.str();
}

namespace {
std::string From() {
    return " from " + std::to_string(Client::CurrentSender());
}
}  // namespace

void Receiver::BindOperations(tp::engine::OpTable<Receiver>& ops) {
    // The transport under test: every sender may call every receiver.
    const auto anyone = tp::engine::From::Anyone;
    ops.Bind("chaal_done", &Receiver::chaal_done).Remote(anyone);
    ops.Bind("player_Pack", &Receiver::player_Pack).Remote(anyone);
    ops.Bind("Check_turn", &Receiver::Check_turn).Remote(anyone);
    ops.Bind("ReceivedMsg", &Receiver::ReceivedMsg).Remote(anyone);
    ops.Bind("Typed", &Receiver::Typed).Remote(anyone);
    ops.Bind("CallbackForRecevie", &Receiver::CallbackForRecevie).Remote(anyone);
    ops.Bind("Broken", &Receiver::Broken).Remote(anyone);
}

// Throws before logging, so a call to it leaves no rpc line.
void Receiver::Broken() {
    throw std::runtime_error("a receiver broke");
}

// A receiver without a NetworkView reads as @0; the one on MakeTable's table reads as @4.
std::string Where(Receiver& r) {
    auto* v = r.gameObject().GetComponent<NetworkView>();
    return "@" + std::to_string(v ? v->viewId() : 0) + " ";
}

void Receiver::chaal_done(float amount) {
    log->Add("rpc " + Where(*this) + "chaal_done(" + Describe(amount) + ")" + From());
}
void Receiver::player_Pack(PlayerRef p) {
    log->Add("rpc " + Where(*this) + "player_Pack(" + Describe(p) + ")" + From());
}
void Receiver::Check_turn(PlayerRef p, int index) {
    log->Add("rpc " + Where(*this) + "Check_turn(" + Describe(p) + "," + std::to_string(index) +
             ")" + From());
}
void Receiver::ReceivedMsg(PlayerRef p, std::string text) {
    log->Add("rpc " + Where(*this) + "ReceivedMsg(" + Describe(p) + "," + text + ")" + From());
}
void Receiver::Typed(PlayerRef p, int i, float f, std::string s, bool b) {
    log->Add("rpc " + Where(*this) + "Typed(" + Describe(p) + "," + Describe(i) + "," +
             Describe(f) + "," + s + "," + Describe(b) + ")" + From());
}
void Receiver::CallbackForRecevie() {
    log->Add("rpc " + Where(*this) + "CallbackForRecevie()" + From());
}

void Recorder::OnRoomListUpdate(const std::vector<RoomInfo>& rooms) {
    std::string s = "RoomList:";
    for (auto& r : rooms) {
        s += r.name + "(" + std::to_string(r.playerCount) + "/" + std::to_string(r.maxPlayers);
        for (auto& [k, v] : r.customProperties) s += "," + k + "=" + Describe(v);
        s += ")";
    }
    log_.Add(s);
}

GameClient::GameClient(std::string nick) {
    // Started in the body because thread_ is declared before tasks_, stop_ and ready_, which Main
    // uses and which must exist by then.
    thread_ = std::thread([this, nick] { Main(nick); });
    // Main sets client_ before it fills the promise, so a Run right after construction finds it
    // set.
    ready_.get_future().wait();
}

GameClient::~GameClient() {
    // The flag must be up before the join, or Main's loop would not end.
    stop_ = true;
    thread_.join();
}

void GameClient::Main(std::string nick) {
    tp::engine::Engine engine;
    Client client(&engine);
    Recorder recorder(log);
    auto listening = client.Subscribe(recorder);
    client.SetNickName(nick);
    client_ = &client;
    Log* logp = &log;
    tp::engine::SceneManager::RegisterPrefab("Player", [logp](GameObject* parent) {
        auto* o = GameObject::Create("Player", parent);
        o->SetTag("p2");
        o->AddComponent<NetworkView>();
        o->AddComponent<Receiver>().log = logp;
        logp->Add("built Player " + std::to_string(o->GetComponent<NetworkView>()->viewId()) +
                  " owner " + std::to_string(o->GetComponent<NetworkView>()->ownerActorId()));
        return o;
    });
    ready_.set_value();
    // Every frame is told 0.005 however much real time passed, so engine time and the clock drift
    // apart.
    while (!stop_) {
        tasks_.RunPending();
        engine.Frame(0.005);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The recorder stops listening first, so the disconnect at shutdown adds no lines.
    listening.Reset();
    client.Disconnect();
    client_ = nullptr;
}

bool GameClient::WaitUntil(const std::function<bool(Client&)>& pred, double timeout) {
    return tasks_.WaitFor([&] { return pred(*client_); }, timeout);
}

void GameClient::MakeTable() {
    Log* logp = &log;
    Run([logp](Client&) {
        auto* table = GameObject::Create("table");
        table->SetTag("turn");
        auto& view = table->AddComponent<NetworkView>();
        table->AddComponent<Receiver>().log = logp;
        view.SetViewId(4);
        return 0;
    });
}

// The result of Connect is dropped: success means a ConnectedToMaster line past the log's read
// mark within Wait's default 3 seconds.
bool GameClient::ConnectTo(int port, const std::string& version) {
    Run([&](Client& c) { return c.Connect("127.0.0.1", port, version); });
    return log.Wait("ConnectedToMaster");
}

}  // namespace tp::test
