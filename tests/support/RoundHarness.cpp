#include "support/RoundHarness.h"

#include <sstream>

#include "cards/Hand.h"
#include "levels/CheckRoomInfo.h"
#include "online/ListText.h"
#include "online/PeerValues.h"
#include "online/PlayerData.h"
#include "online/TableControlPrefab.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "profile/Profile.h"
#include "profile/omni.h"

namespace tp::rounds {

using engine::GameObject;
using engine::PlayerRef;

// ---- log -------------------------------------------------------------------------------

void Log::Add(double time, int sender, std::string text) {
    std::lock_guard l(m_);
    lines_.push_back({time, sender, std::move(text)});
}

std::vector<Line> Log::Lines() const {
    std::lock_guard l(m_);
    return lines_;
}

std::vector<Line> Log::All(const std::string& prefix) const {
    std::lock_guard l(m_);
    std::vector<Line> out;
    for (auto& line : lines_)
        if (line.text.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

// ---- probes ----------------------------------------------------------------------------

namespace {
std::string P(PlayerRef p) {
    return std::to_string(p.actorId);
}
double GameNow() {
    auto* e = engine::Engine::Current();
    return e ? e->gameTime() : 0.0;
}
}  // namespace

void RoundProbe::BindOperations(engine::OpTable<RoundProbe>& ops) {
    // The senders and checks of the turn engine's and round logic's bindings, so that the log
    // holds what the table accepts.
    namespace From = engine::From;
    ops.Bind("chaal_done", &RoundProbe::chaal_done).Remote(From::Anyone).Check(StakeAt(0));
    ops.Bind("Check_turn", &RoundProbe::Check_turn).Remote(From::Master);
    ops.Bind("player_Pack", &RoundProbe::player_Pack).Remote(From::Named(0));
    ops.Bind("side_Show", &RoundProbe::side_Show).Remote(From::Named(1)).Check(StakeAt(2));
    ops.Bind("ShowSide", &RoundProbe::ShowSide).Remote(From::Named(0));
    ops.Bind("startTurn", &RoundProbe::startTurn).Remote(From::Anyone);
    ops.Bind("ShowCardWon", &RoundProbe::ShowCardWon).Remote(From::Anyone);
    ops.Bind("WatchingPlayer", &RoundProbe::WatchingPlayer).Remote(From::Master | From::Named(0));
    ops.Bind("assign_Cards", &RoundProbe::assign_Cards).Remote(From::Master);
}

void RoundProbe::Add(const std::string& text) {
    if (log) log->Add(GameNow(), net::Client::CurrentSender(), text);
}

void RoundProbe::chaal_done(float amount) {
    std::ostringstream o;
    o << "chaal_done " << amount;
    Add(o.str());
}
void RoundProbe::Check_turn(PlayerRef p, int index) {
    Add("Check_turn " + P(p) + " " + std::to_string(index));
}
void RoundProbe::player_Pack(PlayerRef p) {
    Add("player_Pack " + P(p));
}
void RoundProbe::side_Show(PlayerRef asked, PlayerRef asking, float amount) {
    std::ostringstream o;
    o << "side_Show " << asked.actorId << " " << asking.actorId << " " << amount;
    Add(o.str());
}
void RoundProbe::ShowSide(PlayerRef asked, PlayerRef asking) {
    Add("ShowSide " + P(asked) + " " + P(asking));
}
void RoundProbe::startTurn() {
    Add("startTurn");
}
void RoundProbe::ShowCardWon(int winner, int extra, int kind) {
    Add("ShowCardWon " + std::to_string(winner) + " " + std::to_string(extra) + " " +
        std::to_string(kind));
}
void RoundProbe::WatchingPlayer(PlayerRef p) {
    Add("WatchingPlayer " + P(p));
}
void RoundProbe::assign_Cards(std::string list, PlayerRef owner) {
    auto cards = PlayerData::DesenterlizeList(list);
    std::ostringstream o;
    o << "assign_Cards " << owner.actorId;
    if (cards)
        for (int v : *cards) o << " " << v;
    Add(o.str());
}

// Each result as the turn engine holds it: the pot and the round list.
void RoundProbe::Update() {
    auto* turn = gameObject().GetComponent<ControleTurn>();
    if (!turn || !log) return;
    if (Player* seat = turn->my_playerScript.get())
        if (!seat->gameObject().GetComponent<SeatProbe>())
            seat->gameObject().AddComponent<SeatProbe>().log = log;
    if (turn->isWon && !wasWon_) {
        std::ostringstream o;
        o << "Result pot=" << turn->boot_amount << " kind=" << turn->ChkWonCall
          << " players=" << turn->dealtPlayers;
        log->Add(GameNow(), 0, o.str());
    }
    wasWon_ = turn->isWon;
}

namespace {
// Every change of the stored balance in use, as it is written: a stake and a win in one frame
// would hide the stake from a look once a frame.
class BalanceRecorder : public engine::IPrefStore {
public:
    explicit BalanceRecorder(Log* log) : log_(log) {}
    std::optional<engine::PrefValue> Get(const std::string& key) const override {
        return inner_.Get(key);
    }
    void Delete(const std::string& key) override { inner_.Delete(key); }
    void Set(const std::string& key, const engine::PrefValue& value) override {
        inner_.Set(key, value);
        const float* balance = std::get_if<float>(&value);
        if (!balance || key != OnlineBalanceKey() || *balance == last_) return;
        last_ = *balance;
        std::ostringstream o;
        o << "Balance " << *balance;
        log_->Add(GameNow(), 0, o.str());
    }

private:
    Log* log_;
    engine::MemoryPrefStore inner_;
    float last_ = -1;
};
}  // namespace

void SeatProbe::BindOperations(engine::OpTable<SeatProbe>& ops) {
    ops.Bind("giveShowYes", &SeatProbe::giveShowYes);
    ops.Bind("giveShowNo", &SeatProbe::giveShowNo);
}

void SeatProbe::giveShowYes() {
    if (log) log->Add(GameNow(), 0, "Answer yes");
}
void SeatProbe::giveShowNo() {
    if (log) log->Add(GameNow(), 0, "Answer no");
}

void ViewProbe::BindOperations(engine::OpTable<ViewProbe>& ops) {
    ops.Bind("TableInfoShow", &ViewProbe::TableInfoShow);
    ops.Bind("Giftrecei", &ViewProbe::Giftrecei);
}

void ViewProbe::Giftrecei(PlayerRef from, PlayerRef to, int gift) {
    if (log) log->Add(GameNow(), 0, "Gift " + P(from) + " " + P(to) + " " + std::to_string(gift));
}

void ViewProbe::TableInfoShow(std::string text, float seconds) {
    std::ostringstream o;
    o << "Info " << text << " | " << seconds;
    if (log) log->Add(GameNow(), 0, o.str());
}

OnlineBot::Move AlwaysChaal(OnlineBot&) {
    return OnlineBot::Move::Chaal;
}

std::function<OnlineBot::Move(OnlineBot&)> Moves(std::vector<OnlineBot::Move> moves) {
    auto left = std::make_shared<std::deque<OnlineBot::Move>>(moves.begin(), moves.end());
    return [left](OnlineBot&) {
        if (left->empty()) return OnlineBot::Move::Chaal;
        const OnlineBot::Move m = left->front();
        left->pop_front();
        return m;
    };
}

void Script(RoundClient& c, std::vector<OnlineBot::Move> moves) {
    c.Run([turn = Moves(std::move(moves))](RoundClient& r) {
        r.bot().onTurn = turn;
        return 0;
    });
}

int Field(const std::string& text, size_t field) {
    std::istringstream in(text);
    std::string word;
    for (size_t i = 0; i <= field; ++i) in >> word;
    return std::stoi(word);
}

void DealHands(RoundClient& c, std::function<Hand(int row, int round)> hand) {
    c.Run([hand = std::move(hand)](RoundClient& r) {
        r.afterFrame = [hand, started = false, round = 0](RoundClient& x) mutable {
            ControleTurn* turn = x.turn();
            GamelogicScript* logic = x.logic();
            if (!turn || !logic) return;
            if (turn->is_start && !started) {
                for (int row = 0; row < logic->total_P; ++row)
                    PutHand(*logic->AllCard1, *logic->AllCard2, *logic->AllCard3, row,
                            hand(row, round));
                ++round;
            }
            started = turn->is_start;
        };
        return 0;
    });
}

void DealNoTies(RoundClient& c) {
    DealHands(c, [](int row, int round) {
        // Ranks 12-k, 9-k, 5-k in three suits: no pair, run or colour, and no two of a
        // table's five rows with the same top card (nor the same card).
        const int k = (row + round) % 5;
        return Hand{12 - k, 9 - k, 5 - k, 1 + k % 4, 1 + (k + 1) % 4, 1 + (k + 2) % 4};
    });
}

double BalanceAt(const RoundClient& c, double t) {
    double value = -1;
    for (auto& l : c.log.All("Balance"))
        if (l.time <= t) value = std::stod(l.text.substr(8));
    return value;
}

// ---- client ----------------------------------------------------------------------------

RoundClient::RoundClient(Ports ports, std::string nickName,
                         std::chrono::steady_clock::time_point t0, double speed)
    : nick(std::move(nickName)), t0_(t0), speed_(speed) {
    thread_ = std::thread([this, ports] { Main(ports); });
    ready_.get_future().wait();
}

RoundClient::RoundClient(Ports ports, std::string nickName, SteppedClock& clock)
    : nick(std::move(nickName)), clock_(&clock) {
    thread_ = std::thread([this, ports] { Main(ports); });
    ready_.get_future().wait();
}

RoundClient::~RoundClient() {
    stop_ = true;
    thread_.join();
}

void RoundClient::Main(Ports ports) {
    omni::ResetAll();
    engine::TestHost host;
    host_ = &host;
    engine::PlayerPrefs::Use(std::make_shared<BalanceRecorder>(&log));
    auto& settings = engine::Settings::Current();
    settings.Override("relay.host", "127.0.0.1");
    settings.Override("relay.port", std::to_string(ports.relay));
    settings.Override("internet.checkUrl", "http://127.0.0.1:" + std::to_string(ports.web) + "/");
    settings.Override("relay.connectTimeoutSeconds", "300");
    net::Client client(&host.engine());
    client.SetNickName(nick);
    client_ = &client;
    RegisterTableControlPrefab();
    Log* logp = &log;
    engine::SceneManager::RegisterPrefab("RoundRoomControl", [logp](GameObject* parent) {
        GameObject* table = engine::SceneManager::Instantiate(kTableControlPrefab, parent);
        if (table) table->AddComponent<RoundProbe>().log = logp;
        return table;
    });
    NetworkManeger** netp = &net_;
    OnlineBot** botp = &bot_;
    engine::SceneManager::Register("RoundScene", [logp, netp, botp](engine::Scene& scene) {
        auto panel = [&](const char* name, bool on) {
            GameObject* o = scene.CreateObject(name);
            o->SetActive(on);
            return o;
        };
        GameObject* view = scene.CreateObject("AnimAll");
        view->SetTag("AnimAll");
        view->AddComponent<ViewProbe>().log = logp;
        GameObject* maneger = panel("maneger", false);
        maneger->SetTag("Nmange");
        maneger->AddComponent<CheckRoomInfo>();
        auto& net = maneger->AddComponent<NetworkManeger>();
        net.MainMenuCon = panel("MainMenuCon", false);
        net.ErrorMsgUi = panel("ErrorMsgUi", false);
        net.MenuObj = panel("MenuObj", false);
        net.GameLodingObj = panel("GameLodingObj", false);
        net.LodingObj = panel("LodingObj", false);
        net.PlayasObj = panel("PlayasObj", false);
        net.gamePlayObj = panel("gamePlayObj", false);
        net.RoomControlObj = "RoundRoomControl";
        maneger->SetActive(true);
        *netp = &net;
        auto& bot = scene.CreateObject("Bot")->AddComponent<OnlineBot>(7);
        bot.wander = false;
        bot.onTurn = AlwaysChaal;
        bot.onSideShowAsked = [](OnlineBot&) { return OnlineBot::Answer::Ignore; };
        *botp = &bot;
    });
    host.LoadScene("RoundScene");
    ready_.set_value();
    const double kFrame = clock_ ? clock_->frame() : 0.05;
    const int id = clock_ ? clock_->Attach() : -1;
    while (!stop_) {
        tasks_.RunPending();
        if (clock_) {
            // Catch up with the test's clock (at once, for a client that comes late), then
            // wait for its next frame.
            const double target = clock_->Time();
            while (host.engine().gameTime() + kFrame / 2 <= target) {
                host.Step(kFrame);
                if (afterFrame) afterFrame(*this);
            }
            clock_->Reached(id, host.engine().gameTime());
            clock_->WaitPast(target);
            continue;
        }
        // Follow the wall clock, a few frames at most per turn of the loop.
        const double target =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0_).count() * speed_;
        for (int i = 0; i < 4 && host.engine().gameTime() + kFrame <= target; ++i) {
            host.Step(kFrame);
            if (afterFrame) afterFrame(*this);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (clock_) clock_->Detach(id);
    client.Disconnect();
    host.engine().Shutdown();
    client_ = nullptr;
    net_ = nullptr;
    bot_ = nullptr;
    host_ = nullptr;
}

bool RoundClient::WaitFor(const std::function<bool(RoundClient&)>& pred, double timeout) {
    return tasks_.WaitFor([&] { return pred(*this); }, timeout);
}

ControleTurn* RoundClient::turn() const {
    GameObject* table = GameObject::FindWithTag("turn");
    return table ? table->GetComponent<ControleTurn>() : nullptr;
}

GamelogicScript* RoundClient::logic() const {
    GameObject* table = GameObject::FindWithTag("turn");
    return table ? table->GetComponent<GamelogicScript>() : nullptr;
}

Player* RoundClient::seat() const {
    auto* t = turn();
    return t ? t->my_playerScript.get() : nullptr;
}

float RoundClient::Balance() const {
    return engine::PlayerPrefs::GetFloat(OnlineBalanceKey());
}

double RoundClient::Now() const {
    return host_ ? host_->engine().gameTime() : 0.0;
}

bool RoundClient::Enter(int gameMode, const std::function<void(RoundClient&)>& setup) {
    Run([](RoundClient& c) {
        c.net().ClickGuest();
        return 0;
    });
    if (!WaitFor([](RoundClient& c) {
            return c.client().InsideLobby() && c.net().roomsList.has_value();
        }))
        return false;
    Run([gameMode](RoundClient& c) {
        // The seat names the player with the user's name.
        omni::my_name = c.nick;
        omni::Game_Mode = gameMode;
        omni::private_GameMode = 0;
        c.net().gameObject().SendMessage("PlayNowPress");
        return 0;
    });
    if (!WaitFor([&setup](RoundClient& c) {
            if (c.seat() == nullptr || !c.seat()->IsMine()) return false;
            if (setup) setup(c);
            return true;
        }))
        return false;
    actor = Run([](RoundClient& c) { return c.client().LocalActorId(); });
    return true;
}

void RoundClient::Drop() {
    Run([](RoundClient& c) {
        c.client().Disconnect();
        return 0;
    });
}

// ---- fixture ---------------------------------------------------------------------------

void RoundTest::SetUp() {
    services_.Start();
    ports_.relay = services_.relayPort();
    ports_.web = services_.webPort();
    t0_ = std::chrono::steady_clock::now();
    clock_.Start(services_.relay());
}

void RoundTest::TearDown() {
    clients_.clear();
    clock_.Stop();
    services_.Stop();
}

RoundClient& RoundTest::Join(const std::string& nick, int gameMode,
                             const std::function<void(RoundClient&)>& setup) {
    clients_.push_back(std::make_unique<RoundClient>(ports_, nick, clock_));
    auto& c = *clients_.back();
    EXPECT_TRUE(c.Enter(gameMode, setup)) << nick << " did not reach a table";
    return c;
}

float RoundTest::TotalChips() {
    float sum = 0;
    for (auto& c : clients_) sum += c->Run([](RoundClient& r) { return r.Balance(); });
    return sum;
}

}  // namespace tp::rounds
