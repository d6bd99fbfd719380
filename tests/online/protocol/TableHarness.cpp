/*
 * Runs whole game clients inside the test process and turns what happens in them into text lines
 * that a test can search. Each client's constructor starts a thread that builds an engine host, a
 * network client and a small scene, then loops over frames; from then on the test reaches the
 * client through tasks that this thread runs between frames. The probes and the room recorder
 * write to one log per client, so their lines keep a common order. The fixture starts the services
 * and the clock before any client is made, and destroys the clients before stopping either.
 */
#include "TableHarness.h"

#include <sstream>

#include "levels/CheckRoomInfo.h"
#include "online/TableControlPrefab.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Text.h"
#include "platform/net/NetworkView.h"
#include "profile/omni.h"

namespace tp::test {

using engine::GameObject;
using engine::PlayerRef;

// ---- Log -------------------------------------------------------------------------------

void Log::Add(std::string line) {
    // The client's thread adds lines while the test's thread may be reading them, so each access
    // to lines_ takes the lock.
    std::lock_guard l(m_);
    lines_.push_back(std::move(line));
}
std::vector<std::string> Log::Lines() const {
    std::lock_guard l(m_);
    // Hands out a copy, so a caller can loop over it after the lock is released while the client
    // goes on adding lines.
    return lines_;
}
bool Log::Has(const std::string& prefix) const {
    // Takes no lock of its own: Count locks m_, and locking a std::mutex twice on one thread is
    // not allowed.
    return Count(prefix) > 0;
}
int Log::Count(const std::string& prefix) const {
    std::lock_guard l(m_);
    int n = 0;
    // rfind with position 0 matches only at the start of the line. "OnCards(" counts
    // "OnCards(2,true)" but not a line that holds that text further on, and an empty prefix counts
    // every line.
    for (auto& s : lines_)
        if (s.rfind(prefix, 0) == 0) ++n;
    return n;
}

namespace {
// The "p" sets player references apart from plain numbers in a line: actor 3 is written as "p3".
std::string P(PlayerRef p) {
    return "p" + std::to_string(p.actorId);
}
std::string B(bool b) {
    return b ? "true" : "false";
}
}  // namespace

// ---- probes ----------------------------------------------------------------------------

void ViewProbe::BindOperations(engine::OpTable<ViewProbe>& ops) {
    // The operations are found by these strings, so the spelling has to stay exactly as the
    // callers send it, odd forms included.
    ops.Bind("OtherImages", &ViewProbe::OtherImages);
    ops.Bind("player_Leave", &ViewProbe::player_Leave);
    ops.Bind("recevieMsg", &ViewProbe::recevieMsg);
    ops.Bind("SendMsgU", &ViewProbe::SendMsgU);
    ops.Bind("Giftrecei", &ViewProbe::Giftrecei);
    ops.Bind("TipMsg", &ViewProbe::TipMsg);
    ops.Bind("PlayerTip_msg", &ViewProbe::PlayerTip_msg);
    ops.Bind("TableInfoShow", &ViewProbe::TableInfoShow);
    ops.Bind("OnCards", &ViewProbe::OnCards);
    ops.Bind("SetCardNum", &ViewProbe::SetCardNum);
    ops.Bind("OffPlayer", &ViewProbe::OffPlayer);
    ops.Bind("ResetPosi", &ViewProbe::ResetPosi);
    ops.Bind("StartManual", &ViewProbe::StartManual);
    ops.Bind("F_maleCall", &ViewProbe::F_maleCall);
}
void ViewProbe::OtherImages(std::string id, PlayerRef p, int v, int userPos) {
    log->Add("OtherImages(" + id + "," + P(p) + "," + std::to_string(v) + "," +
             std::to_string(userPos) + ")");
}
void ViewProbe::player_Leave(int v, PlayerRef p) {
    log->Add("player_Leave(" + std::to_string(v) + "," + P(p) + ")");
}
void ViewProbe::recevieMsg(int v, std::string text, bool isPrivate) {
    // Marker looks for this exact layout, for example "recevieMsg(1,marker-1,false)". A change to
    // the order, the commas or the spelling of the bool has to be made there too.
    log->Add("recevieMsg(" + std::to_string(v) + "," + text + "," + B(isPrivate) + ")");
}
void ViewProbe::SendMsgU(std::string text) {
    log->Add("SendMsgU(" + text + ")");
}
void ViewProbe::Giftrecei(PlayerRef from, PlayerRef to, int gift) {
    log->Add("Giftrecei(" + P(from) + "," + P(to) + "," + std::to_string(gift) + ")");
}
void ViewProbe::TipMsg(PlayerRef p) {
    log->Add("TipMsg(" + P(p) + ")");
}
void ViewProbe::PlayerTip_msg(PlayerRef p) {
    log->Add("PlayerTip_msg(" + P(p) + ")");
}
void ViewProbe::TableInfoShow(std::string text, float seconds) {
    // A stream writes the float in its short form: 2.5 seconds appears as "2.5", where
    // std::to_string would give "2.500000".
    std::ostringstream o;
    o << "TableInfoShow(" << text << "," << seconds << ")";
    log->Add(o.str());
}
void ViewProbe::OnCards(int v, bool sideShow) {
    log->Add("OnCards(" + std::to_string(v) + "," + B(sideShow) + ")");
}
void ViewProbe::SetCardNum(int v, int c1, int c2, int c3, int s1, int s2, int s3) {
    std::ostringstream o;
    o << "SetCardNum(" << v << "," << c1 << "," << c2 << "," << c3 << "," << s1 << "," << s2 << ","
      << s3 << ")";
    log->Add(o.str());
}
void ViewProbe::OffPlayer() {
    log->Add("OffPlayer()");
}
void ViewProbe::ResetPosi() {
    log->Add("ResetPosi()");
}
void ViewProbe::StartManual() {
    log->Add("StartManual()");
}
void ViewProbe::F_maleCall(int v) {
    log->Add("F_maleCall(" + std::to_string(v) + ")");
}

void MenuProbe::BindOperations(engine::OpTable<MenuProbe>& ops) {
    ops.Bind("ShowChipsError", &MenuProbe::ShowChipsError);
    ops.Bind("OffMenuBtn", &MenuProbe::OffMenuBtn);
}
void MenuProbe::ShowChipsError() {
    log->Add("ShowChipsError()");
}
void MenuProbe::OffMenuBtn() {
    log->Add("OffMenuBtn()");
}

// ---- turn engine stand-in --------------------------------------------------------------

void TurnStandIn::Awake() {
    // The subscription lives in a member so that OnDestroy can end it; otherwise callbacks could
    // still reach a component that is gone.
    listening_ = net::Client::Current().Subscribe(*this);
}
void TurnStandIn::OnDestroy() {
    listening_.Reset();
}

void TurnStandIn::Start() {
    // With two or more players listed this does nothing: the clients already in the room react to
    // the newcomer in OnPlayerEnteredRoom instead.
    if (net::Client::Current().PlayerList().size() <= 1)
        if (auto* hub = gameObject().GetComponent<PlayerData>()) hub->VirtualPosi();
}

void TurnStandIn::OnPlayerEnteredRoom(const net::Player& p) {
    // Runs on a client that was in the room before p. The hub is looked up at each event, and the
    // event is dropped if this object has no PlayerData.
    if (auto* hub = gameObject().GetComponent<PlayerData>()) hub->SendImageOther(p.Ref());
}

void TurnStandIn::OnPlayerLeftRoom(const net::Player& p) {
    if (auto* hub = gameObject().GetComponent<PlayerData>()) hub->LeavePlayer(p.Ref());
}

// ---- client ----------------------------------------------------------------------------

TableClient::TableClient(Ports ports, std::string nickName, bool hubOnly,
                         testsupport::SteppedClock* clock)
    : nick(std::move(nickName)), clock_(clock) {
    // The thread starts in the body and not in the initializer list, because tasks_, stop_ and
    // ready_ are declared after thread_ and would not be built yet when Main uses them.
    thread_ = std::thread([this, ports, hubOnly] { Main(ports, hubOnly); });
    // Blocks until Main has loaded the scene, so net() and client() have their pointers before the
    // test can use the object.
    ready_.get_future().wait();
}

TableClient::~TableClient() {
    // Main reads stop_ once per pass and then takes its engine down. The join has to come before
    // the members are destroyed, since Main uses them to its last line.
    stop_ = true;
    thread_.join();
}

void TableClient::Main(Ports ports, bool hubOnly) {
    // The reset comes first so that it cannot undo the nick name set right after it.
    omni::ResetAll();
    omni::my_name = nick;  // the seat gives the service this nick name
    engine::TestHost host;
    // The overrides are in place before the network client is made and the scene is loaded, so
    // both start with this test's ports.
    auto& settings = engine::Settings::Current();
    settings.Override("relay.host", "127.0.0.1");
    settings.Override("relay.port", std::to_string(ports.relay));
    settings.Override("internet.checkUrl", "http://127.0.0.1:" + std::to_string(ports.web) + "/");
    // The clock runs faster than real time here: give the network room to answer.
    settings.Override("relay.connectTimeoutSeconds", "120");
    net::Client client(&host.engine());
    client.SetNickName(nick);
    client_ = &client;
    RoomRecorder recorder(log);
    auto listening = client.Subscribe(recorder);

    RegisterTableControlPrefab();
    // The tag "turn" is how hub(), info() and Marker find the table. PlayerData has to sit on the
    // same object as TurnStandIn, which reaches it with GetComponent.
    engine::SceneManager::RegisterPrefab("HubRoomControl", [](GameObject* parent) {
        GameObject* table = GameObject::Create("RoomControl", parent);
        table->SetTag("turn");
        table->AddComponent<net::NetworkView>().SetViewId(kTableViewId);
        table->AddComponent<PlayerData>();
        table->AddComponent<OtherPlayerInfo>();
        table->AddComponent<TurnStandIn>();
        return table;
    });
    Log* logp = &log;
    // The address of net_ is passed on because the object it will point to exists only once
    // LoadScene runs the scene function.
    NetworkManeger** netp = &net_;
    engine::SceneManager::Register("ProtocolScene", [logp, netp, hubOnly](engine::Scene& scene) {
        auto panel = [&](const char* name, bool on) {
            GameObject* o = scene.CreateObject(name);
            o->SetActive(on);
            return o;
        };
        GameObject* view = scene.CreateObject("AnimContObj");
        view->SetTag("AnimAll");
        view->AddComponent<ViewProbe>().log = logp;
        // The player card: the object tagged "OtherInfo", its first child the card, whose
        // first child holds the texts and buttons at their child positions.
        GameObject* infoBack = scene.CreateObject("PInfoBack");
        infoBack->SetTag("OtherInfo");
        GameObject* card = scene.CreateObject("PInfoCard", infoBack);
        card->SetActive(false);
        GameObject* body = scene.CreateObject("PInfoBody", card);
        // The texts are found by child position, so the order of creation matters: Card0 becomes
        // child 0 and Card19 child 19.
        for (int i = 0; i < 20; ++i)
            scene.CreateObject("Card" + std::to_string(i), body)->AddComponent<engine::Text>();
        scene.CreateObject("TableChipsText", view)->AddComponent<engine::Text>();
        GameObject* menuCon = panel("MainMenuCon", false);
        menuCon->AddComponent<MenuProbe>().log = logp;
        // Stays inactive while its components are added and its panel pointers filled in, and is
        // switched on last, so the connection object never runs with half of its fields set.
        GameObject* maneger = panel("maneger", false);
        maneger->AddComponent<CheckRoomInfo>();
        auto& net = maneger->AddComponent<NetworkManeger>();
        net.MainMenuCon = menuCon;
        net.ErrorMsgUi = panel("ErrorMsgUi", false);
        net.MenuObj = panel("MenuObj", false);
        net.GameLodingObj = panel("GameLodingObj", false);
        net.LodingObj = panel("LodingObj", false);
        net.PlayasObj = panel("PlayasObj", false);
        net.gamePlayObj = panel("gamePlayObj", false);
        net.RoomControlObj = hubOnly ? "HubRoomControl" : kTableControlPrefab;
        maneger->SetActive(true);
        *netp = &net;
    });
    host.LoadScene("ProtocolScene");
    // Releases the constructor; net_ and client_ are both set by now.
    ready_.set_value();

    const int id = clock_ ? clock_->Attach() : -1;
    while (!stop_) {
        // Tasks run here, between two frames, so a test's function never sees the scene in the
        // middle of a step.
        tasks_.RunPending();
        // Without a shared clock each pass moves the game on by 0.02 s and sleeps for at least 2
        // ms, so game time runs at up to ten times real time.
        if (!clock_) {
            host.Step(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        // Steps until the game time is within half a frame of the target. With a frame of 0.02 and
        // a target of 0.10, a host at 0.08 steps once more, while one at 0.0999999 stops; the half
        // frame keeps rounding errors from adding a frame. A client that is behind makes several
        // steps here to catch up.
        const double target = clock_->Time();
        while (host.engine().gameTime() + clock_->frame() / 2 <= target) host.Step(clock_->frame());
        clock_->Reached(id, host.engine().gameTime());
        clock_->WaitPast(target);
    }
    // The clients move in lockstep, so one that has left its loop has to be taken off the clock.
    if (clock_) clock_->Detach(id);
    // The recorder is unsubscribed first, so the disconnect below adds no lines to the log. The
    // engine shuts down while the network client still exists, because components such as
    // TurnStandIn give up their subscriptions when destroyed.
    listening.Reset();
    client.Disconnect();
    host.engine().Shutdown();
    client_ = nullptr;
    net_ = nullptr;
}

bool TableClient::WaitFor(const std::function<bool(TableClient&)>& pred, double timeout) {
    return tasks_.WaitFor([&] { return pred(*this); }, timeout);
}

void TableClient::Pass(double realSeconds) {
    // The empty task returns only once the client's thread has run it, so the sleep starts with
    // the loop known to be turning.
    Run([](TableClient&) { return 0; });
    std::this_thread::sleep_for(std::chrono::duration<double>(realSeconds));
}

bool TableClient::PassGame(double gameSeconds) {
    // The game time is read on the client's thread, where its engine is the current one. From 12.4
    // with 3 seconds to pass, the wait ends at the first frame at or after 15.4; the answer is
    // false if the limit of 60 runs out first.
    const double end =
        Run([](TableClient&) { return engine::Engine::Current()->gameTime(); }) + gameSeconds;
    return WaitFor([end](TableClient&) { return engine::Engine::Current()->gameTime() >= end; },
                   60.0);
}

PlayerData* TableClient::hub() const {
    // Looked up on each call, since the table object exists only while there is a table; null
    // means there is none yet.
    GameObject* table = GameObject::FindWithTag("turn");
    return table ? table->GetComponent<PlayerData>() : nullptr;
}

OtherPlayerInfo* TableClient::info() const {
    GameObject* table = GameObject::FindWithTag("turn");
    return table ? table->GetComponent<OtherPlayerInfo>() : nullptr;
}

GameObject* TableClient::Obj(const std::string& name) const {
    for (auto* o : engine::SceneManager::GetActiveScene().AllObjects())
        if (o->name() == name) return o;
    return nullptr;
}

std::string TableClient::room() const {
    const net::RoomInfo* r = client_->CurrentRoom();
    return r ? r->name : std::string();
}

bool TableClient::EnterLobby() {
    Run([](TableClient& c) {
        c.net().ClickGuest();
        return 0;
    });
    // Being in the lobby is not enough: the room list is a separate condition, and roomsList stays
    // empty until one has been stored.
    const bool ok = WaitFor(
        [](TableClient& c) { return c.client().InsideLobby() && c.net().roomsList.has_value(); });
    if (!ok) {
        // What the client went through, for the failure's report.
        for (auto& l : log.Lines()) std::fprintf(stderr, "%s: %s\n", nick.c_str(), l.c_str());
        // The state is read through a task because the network client belongs to the other thread;
        // the log above can be read directly since it locks itself.
        const int state = Run([](TableClient& c) { return static_cast<int>(c.client().State()); });
        std::fprintf(stderr, "%s: client state %d, no lobby or no room list\n", nick.c_str(),
                     state);
    }
    return ok;
}

bool TableClient::QuickPlay(int gameMode) {
    // The modes are set in the same task as the button's message and before it, so no frame runs
    // in between and the handler finds both values in place.
    Run([gameMode](TableClient& c) {
        omni::Game_Mode = gameMode;
        omni::private_GameMode = 0;
        c.net().gameObject().SendMessage("PlayNowPress");
        return 0;
    });
    // Waits for the table's hub as well as the joined flag, so a test can use hub() as soon as
    // this answers true.
    return WaitFor([](TableClient& c) { return omni::pun_roomjoined && c.hub() != nullptr; });
}

// ---- fixture ---------------------------------------------------------------------------

void TableTest::SetUp() {
    // The ports are read only after the start, and the clock needs the running relay.
    services_.Start();
    ports_.relay = services_.relayPort();
    ports_.web = services_.webPort();
    clock_.Start(services_.relay());
}

void TableTest::TearDown() {
    // Destroying the clients joins their threads. Each one still detaches from the clock and
    // disconnects from the relay on its way out, so both have to be running until then.
    clients_.clear();
    clock_.Stop();
    services_.Stop();
}

TableClient& TableTest::Add(const std::string& nick) {
    // hubOnly_ is read here, so a test sets it before adding clients. The unique_ptr keeps
    // returned references valid when the vector grows.
    clients_.push_back(std::make_unique<TableClient>(ports_, nick, hubOnly_, &clock_));
    return *clients_.back();
}

bool TableTest::Marker(TableClient& from, std::initializer_list<TableClient*> to) {
    // The counter gives each marker its own text, so a line from an earlier marker cannot satisfy
    // a later wait.
    const std::string text = "marker-" + std::to_string(++markers_);
    from.Run([&](TableClient& c) {
        auto* table = GameObject::FindWithTag("turn");
        return table && table->GetComponent<net::NetworkView>()->SendRpc(
                            "ReceivedMsg", net::RpcTarget::AllViaServer,
                            {engine::PlayerRef{c.actor()}, text});
    });
    // The comma in front and the ending pin down the whole text: ",marker-1,false)" is not found
    // in a line that carries marker-10.
    const std::string shown = "," + text + ",false)";
    // The clients are awaited one after another, each with its own timeout. The whole log is
    // searched, so a marker that arrived while another client was being awaited still counts.
    for (TableClient* t : to) {
        const bool arrived = t->WaitFor([&](TableClient& c) {
            for (auto& l : c.log.Lines())
                if (l.rfind("recevieMsg(", 0) == 0 && l.find(shown) != std::string::npos)
                    return true;
            return false;
        });
        if (!arrived) return false;
    }
    return true;
}

int TableTest::ClosedPort() {
    server::RelayConfig config;
    config.host = "127.0.0.1";
    // Port 0 lets the system pick a free port. The relay is started only to learn that number and
    // stopped again, which leaves the port without a listener.
    config.port = 0;
    config.logConnections = false;
    server::RelayServer probe(config);
    probe.Start();
    const int port = probe.port();
    probe.Stop();
    return port;
}

}  // namespace tp::test
