// Every client at one online table shows the same table: three seated players and a watcher,
// each the real "OnlineGameScene" on its own thread against a real relay, the seated ones
// played by bots that press the action panel's buttons by name. Each client writes down what
// its screen shows of every other player whenever it changes (seat, name, status word, cards
// face down and up, pack mark, turn ring, win and side-show glow, the order round the table,
// the pot) and every line of its information panel, with the game time; all step one clock,
// so after each step of a round (the deal, a side show asked, accepted or refused, a pack, the
// show) the screens are compared at the same game time.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "OnlineGame.h"
#include "platform/engine/Engine.h"
#include "support/RoundHarness.h"

namespace tp::testing {
namespace {

using Clock = std::chrono::steady_clock;
using Move = OnlineBot::Move;
using Answer = OnlineBot::Answer;

// What one screen shows at the seat of one other player.
struct SeatShows {
    std::string status;
    int faceDown = 0, faceUp = 0;
    bool packed = false, won = false, sideGlow = false;
    bool operator==(const SeatShows&) const = default;
};

std::string Describe(const SeatShows& s) {
    std::ostringstream o;
    o << "'" << s.status << "' down " << s.faceDown << " up " << s.faceUp
      << (s.packed ? " packed" : "") << (s.won ? " won" : "") << (s.sideGlow ? " glow" : "");
    return o.str();
}

// What one screen shows of the table.
struct Screen {
    std::string me;
    bool watching = false;
    std::map<std::string, SeatShows> seats;  // by the nick written at the seat
    int seatsShown = 0;
    std::vector<std::string> around;  // the players clockwise, from the user's place
    std::string ring;                 // whose turn ring runs ("" for none)
    std::string pot;
    bool sideShowDialog = false;
    bool mePacked = false, meWon = false;  // at the user's own place
    bool operator==(const Screen&) const = default;
};

int Packs(const Screen& sc) {
    int packs = sc.mePacked ? 1 : 0;
    for (auto& [nick, seat] : sc.seats) packs += seat.packed ? 1 : 0;
    return packs;
}

std::string Listed(const std::vector<std::string>& v) {
    std::string out;
    for (auto& s : v) out += (out.empty() ? "" : ", ") + s;
    return out;
}

std::string Describe(const Screen& sc) {
    std::string out = sc.me + (sc.watching ? " (watching)" : "") + ": ring '" + sc.ring + "' pot " +
                      sc.pot + " | " + Listed(sc.around);
    for (auto& [nick, seat] : sc.seats) out += " | " + nick + " " + Describe(seat);
    if (sc.mePacked) out += " | I packed";
    if (sc.meWon) out += " | I won";
    return out;
}

// Game thread only.
Screen Read() {
    Screen sc;
    sc.me = Game::Nick();
    sc.watching = !Game::Seated();
    AnimScript* v = Game::View();
    if (v == nullptr) return sc;
    if (!sc.watching) sc.around.push_back(sc.me);
    TurnAnim* menus = v->turnAnim;
    for (int s = 0; s < 4; ++s) {
        const auto i = static_cast<size_t>(s);
        if (!v->otherPosi[i]->activeInHierarchy()) continue;
        const std::string nick = v->OtherName[i]->text;
        SeatShows seat;
        seat.status = v->OtherStatus[i]->text;
        for (size_t n = 0; n < 3; ++n) {
            seat.faceDown += v->FaceDown(s)[n]->activeInHierarchy() ? 1 : 0;
            seat.faceUp += v->FaceUp(s)[n]->gameObject().activeInHierarchy() ? 1 : 0;
        }
        seat.packed = v->OtherpackText[i]->activeInHierarchy();
        seat.won = v->OtherWonParticle[i]->activeInHierarchy();
        seat.sideGlow = v->SideParticle[i]->activeInHierarchy();
        sc.seats[nick] = seat;
        ++sc.seatsShown;
        sc.around.push_back(nick);
        if (menus->oneTime && menus->circularSilder == menus->Other_circularSilder[i])
            sc.ring = nick;
    }
    if (menus->oneTime && menus->circularSilder == menus->User_circularSilder) sc.ring = sc.me;
    sc.pot = Game::TextOf("TableChipsText");
    sc.sideShowDialog = Game::Shown("ShowDialogObj");
    if (ControleTurn* t = Game::Turn(); t != nullptr && !sc.watching) sc.mePacked = t->i_Pack;
    sc.meWon = Game::Shown("UserWonParticle");
    return sc;
}

// The players clockwise from `first`, so that screens seen from different places compare.
std::vector<std::string> From(std::vector<std::string> around, const std::string& first) {
    auto at = std::find(around.begin(), around.end(), first);
    if (at != around.end()) std::rotate(around.begin(), at, around.end());
    return around;
}

struct Timed {
    double time;
    Screen screen;
};
struct Line {
    double time;
    std::string text;
};

class TableAgreement : public rounds::RoundTest, public ::testing::WithParamInterface<Answer> {
protected:
    void TearDown() override {
        games_.clear();
        RoundTest::TearDown();
    }

    // TP_LIVE_SHOTS=PREFIX: the third player's screen is drawn as PREFIX-sideshow.png when a
    // side show's line first shows and PREFIX-result.png when a result line naming a hand does.
    Game& NewGame() {
        const char* shots = std::getenv("TP_LIVE_SHOTS");
        const bool window = shots != nullptr && games_.size() == 2;
        games_.push_back(std::make_unique<Game>(
            ports_.relay, ports_.web, clock_, ++seeds_,
            GameOptions{.bot = true, .window = window, .botUsesPanel = true}));
        const size_t k = games_.size() - 1;
        Game& g = *games_.back();
        const std::string prefix = window ? shots : "";
        g.Run([&g, this, k, prefix] {
            g.afterFrame = [this, k, &g, prefix, lastLine = std::string(), sideShot = false,
                            resultShot = false, askedFrames = 0, answered = false]() mutable {
                const double now = engine::Engine::Current()->gameTime();
                // The asked player answers a frame after the question, as a person who reads
                // it first: an answer sent on the frame it came can reach a client that runs
                // that frame later together with the question, whose line it then replaces
                // before that screen ever shows it.
                if (ControleTurn* turn = Game::Turn(); turn != nullptr && turn->SideReqCall) {
                    if (++askedFrames >= 2 && !answered && answer_ != Answer::Ignore)
                        answered =
                            g.Press(answer_ == Answer::Accept ? "YesSideShowBtn" : "NoSideShowBtn");
                } else {
                    askedFrames = 0;
                    answered = false;
                }
                const std::string line =
                    Game::Shown("TableInfoObj") ? Game::TextOf("TableInfoTxt") : std::string();
                if (!prefix.empty() && line != lastLine) {
                    if (!sideShot && line.find(" give sideShow to ") != std::string::npos)
                        sideShot = g.Picture(prefix + "-sideshow.png");
                    if (sideShot && !resultShot && line.find(" WON with a ") != std::string::npos)
                        resultShot = g.Picture(prefix + "-result.png");
                }
                Screen sc = Read();
                std::lock_guard l(m_);
                if (line != lastLine && !line.empty()) lines_[k].push_back({now, line});
                lastLine = line;
                auto& t = screens_[k];
                if (t.empty() || !(t.back().screen == sc)) t.push_back({now, std::move(sc)});
            };
            return 0;
        });
        return g;
    }

    // The first game time from `after` on at which a line starting with `head` showed on
    // client k, or a negative time.
    double LineAt(size_t k, const std::string& head, double after) {
        std::lock_guard l(m_);
        for (auto& line : lines_[k])
            if (line.time >= after && line.text.rfind(head, 0) == 0) return line.time;
        return -1.0;
    }
    std::string LineText(size_t k, double at) {
        std::lock_guard l(m_);
        for (auto& line : lines_[k])
            if (line.time == at) return line.text;
        return {};
    }
    std::string LinesOf(size_t k, double after) {
        std::lock_guard l(m_);
        std::string out;
        for (auto& line : lines_[k])
            if (line.time >= after) out += " | " + line.text;
        return out;
    }
    // Waits until every client shows a line starting with `head` after `after`; answers the
    // latest of their times.
    double EveryoneSaw(const std::string& head, double after, double seconds = 30.0,
                       std::vector<size_t> who = {}) {
        if (who.empty())
            for (size_t k = 0; k < games_.size(); ++k) who.push_back(k);
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (true) {
            double latest = 0.0;
            bool all = true;
            for (size_t k : who) {
                const double t = LineAt(k, head, after);
                all = all && t >= 0.0;
                latest = std::max(latest, t);
            }
            if (all) return latest;
            if (Clock::now() > deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        for (size_t k : who)
            ADD_FAILURE() << "no line '" << head << "' on " << Nick(k) << ":" << LinesOf(k, after);
        return -1.0;
    }

    std::string Nick(size_t k) {
        return games_[k]->Run([] { return Game::Nick(); });
    }

    // The screens at game time t: each client's last record at or before t.
    std::vector<Screen> At(double t) {
        std::lock_guard l(m_);
        std::vector<Screen> out;
        for (size_t k = 0; k < games_.size(); ++k) {
            Screen sc;
            for (auto& r : screens_[k])
                if (r.time <= t) sc = r.screen;
            out.push_back(sc);
        }
        return out;
    }
    std::vector<double> ChangesAfter(double t) {
        std::lock_guard l(m_);
        std::vector<double> out;
        for (auto& [k, records] : screens_)
            for (auto& r : records)
                if (r.time >= t) out.push_back(r.time);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }
    double Reached() {
        double least = 1e9;
        for (auto& g : games_)
            least = std::min(least, g->Run([] { return engine::Engine::Current()->gameTime(); }));
        return least;
    }

    // The disagreements between screens: each shows every other player of the round once,
    // the same way, the players in the same order, the same turn ring and the same pot. The
    // two players of a side show see each other's cards and nobody else does: their cards at
    // each other's seat are left out.
    std::string Differences(const std::vector<Screen>& all) {
        std::string out;
        const Screen& ref = all[0];
        for (const Screen& sc : all) {
            if (sc.seatsShown != static_cast<int>(sc.seats.size()))
                out += sc.me + " shows a player at two seats\n";
            if (From(sc.around, seated_[0]) != From(ref.around, seated_[0]))
                out += sc.me + " has the table as " + Listed(From(sc.around, seated_[0])) + ", " +
                       ref.me + " as " + Listed(From(ref.around, seated_[0])) + "\n";
            if (sc.ring != ref.ring)
                out += sc.me + " runs the ring of '" + sc.ring + "', " + ref.me + " of '" +
                       ref.ring + "'\n";
            if (sc.pot != ref.pot)
                out += sc.me + " pot " + sc.pot + ", " + ref.me + " " + ref.pot + "\n";
        }
        for (const std::string& p : seated_) {
            const Screen* first = nullptr;
            for (const Screen& sc : all) {
                if (sc.me == p) continue;
                auto it = sc.seats.find(p);
                if (it == sc.seats.end()) {
                    out += sc.me + " shows no seat for " + p + "\n";
                    continue;
                }
                if (first == nullptr) {
                    first = &sc;
                    continue;
                }
                SeatShows a = first->seats.at(p), b = it->second;
                if (Private(first->me, p) || Private(sc.me, p))
                    a.faceUp = b.faceUp = a.faceDown = b.faceDown = -1;
                if (!(a == b))
                    out += p + ": " + first->me + " shows " + Describe(a) + ", " + sc.me +
                           " shows " + Describe(b) + "\n";
            }
        }
        return out;
    }
    bool Private(const std::string& viewer, const std::string& seat) const {
        return (viewer == asker_ && seat == asked_) || (viewer == asked_ && seat == asker_);
    }

    // The first game time from `after` on at which `expect` holds on every screen and the
    // screens agree; waits for it up to `seconds` of real time and reports the last
    // disagreement otherwise.
    double Agree(const char* step, const std::function<bool(const Screen&)>& expect, double after,
                 double seconds = 60.0) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        std::string last = "nothing recorded";
        bool agreedOnce = false;  // once expected, the disagreement is what is reported
        double checked = after;
        while (Clock::now() < deadline) {
            const double reached = Reached();
            for (double t : ChangesAfter(checked)) {
                if (t > reached) break;
                auto all = At(t);
                bool expected = true;
                for (auto& sc : all) expected = expected && expect(sc);
                if (!expected) {
                    if (!agreedOnce) {
                        last = "not as expected at " + std::to_string(t) + ":\n";
                        for (auto& sc : all) last += "  " + Describe(sc) + "\n";
                    }
                    continue;
                }
                agreedOnce = true;
                const std::string diff = Differences(all);
                if (diff.empty()) return t;
                last = "at " + std::to_string(t) + ":\n" + diff;
                for (auto& sc : all) last += "  " + Describe(sc) + "\n";
            }
            checked = std::max(checked, reached);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << step << ": the screens never agreed as expected; last: " << last;
        return -1.0;
    }

    std::vector<std::unique_ptr<Game>> games_;
    Answer answer_ = Answer::Ignore;   // how the asked player answers a side show
    std::vector<std::string> seated_;  // the players of the round under test
    std::string asker_, asked_;
    uint64_t seeds_ = 0;
    std::mutex m_;
    std::map<size_t, std::vector<Line>> lines_;
    std::map<size_t, std::vector<Timed>> screens_;
};

TEST_P(TableAgreement, EveryClientShowsTheSameTableThroughARoundWithAWatcher) {
    const Answer answer = GetParam();
    // The seated players chaal until the watcher has stood up at his first turn, then pack
    // (or show, with two left) so that the round he left ends soon. In the round under test
    // every player looks at his cards; the first who can asks for a side show, which the asked
    // player answers; after a refusal the next to act packs; with two left the next asks for
    // the show. Later rounds end soon again.
    std::atomic<bool> watcherUp{false}, underTest{false}, tested{false};
    std::atomic<int> sideShows{0}, laterPacks{0};
    auto policy = [&](OnlineBot& bot) {
        ControleTurn* t = bot.turn();
        if (!watcherUp) return Move::Chaal;
        if (!underTest || tested) return t->isN_Show ? Move::Show : Move::Pack;
        if (!t->is_SEE) return Move::See;
        if (t->isN_Show) return Move::Show;
        if (!t->sideShow_P.IsNone() && sideShows++ == 0) return Move::SideShow;
        if (sideShows > 0 && answer == Answer::Decline && laterPacks++ == 0) return Move::Pack;
        return Move::Chaal;
    };
    answer_ = answer;
    for (int i = 0; i < 4; ++i) {
        Game& g = NewGame();
        const bool watcher = i == 3;
        g.Run([&g, &policy, &watcherUp, watcher] {
            OnlineBot* bot = g.Bot();
            bot->sitAgain = false;
            // The answer is given a frame later (NewGame).
            bot->onSideShowAsked = [](OnlineBot&) { return Answer::Ignore; };
            if (watcher) {
                bot->onTurn = [&watcherUp](OnlineBot&) {
                    watcherUp = true;
                    return Move::StandUp;
                };
            } else {
                bot->onTurn = policy;
            }
            return 0;
        });
        ASSERT_TRUE(g.EnterTable()) << "game " << i << " found no table";
    }
    Game& w = *games_[3];
    for (size_t k = 0; k < 3; ++k) seated_.push_back(Nick(k));

    // The next deal, with the watcher watching: every screen shows every player's three cards
    // face down.
    ASSERT_TRUE(w.WaitFor([] { return !Game::Seated() && Game::Shown("NotInRoundObj"); }, 60))
        << "the watcher never stood up";
    for (size_t k = 0; k < 3; ++k)
        ASSERT_TRUE(games_[k]->WaitFor([] { return Game::Turn() && Game::Turn()->isWon; }, 60))
            << "the round the watcher left did not end";
    const double start = Reached();
    underTest = true;
    const double deal = EveryoneSaw("Collecting Boot", start);
    ASSERT_GE(deal, 0.0);
    const auto dealt = [&](const Screen& sc) {
        for (auto& p : seated_) {
            if (p == sc.me) continue;
            auto it = sc.seats.find(p);
            if (it == sc.seats.end() || it->second.faceDown != 3 || it->second.status != "Blind")
                return false;
        }
        return true;
    };
    double t = Agree("the deal", dealt, deal);
    ASSERT_GE(t, 0.0);

    // A side show asked: every screen but the asked player's says so; the asker's seat reads
    // "S.Show", the asked player's "W.Show", and only the asked player is asked.
    double asked = -1.0;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (asked < 0.0 && Clock::now() < deadline) {
        for (size_t k = 0; k < 4 && asked < 0.0; ++k) {
            std::lock_guard l(m_);
            for (auto& line : lines_[k]) {
                const auto want = line.text.find(" want sideshow from '");
                if (line.time < t || want == std::string::npos) continue;
                asker_ = line.text.substr(0, want);
                const size_t from = want + std::string(" want sideshow from '").size();
                asked_ = line.text.substr(from, line.text.find('\'', from) - from);
                asked = line.time;
                break;
            }
        }
        if (asked < 0.0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_GE(asked, 0.0) << "nobody was asked for a side show";
    std::vector<size_t> notAsked;
    size_t askedClient = 0;
    for (size_t k = 0; k < 4; ++k) {
        if (Nick(k) == asked_)
            askedClient = k;
        else
            notAsked.push_back(k);
    }
    EXPECT_GE(EveryoneSaw(asker_ + " want sideshow from '" + asked_ + "' ", t, 30, notAsked), 0.0);
    t = Agree(
        "a side show asked",
        [&](const Screen& sc) {
            if (sc.me == asked_)
                return sc.seats.count(asker_) && sc.seats.at(asker_).status == "S.Show";
            if (sc.me == asker_)
                return sc.seats.count(asked_) && sc.seats.at(asked_).status == "W.Show";
            return sc.seats.count(asker_) && sc.seats.at(asker_).status == "S.Show" &&
                   sc.seats.at(asked_).status == "W.Show";
        },
        t);
    ASSERT_GE(t, 0.0);
    {
        // The question shows on no screen but the asked player's.
        std::lock_guard l(m_);
        for (size_t k = 0; k < 4; ++k) {
            if (k == askedClient) continue;
            for (auto& r : screens_[k])
                EXPECT_FALSE(r.time >= asked - 1.0 && r.screen.sideShowDialog)
                    << r.screen.me << " was asked too";
        }
    }

    if (answer == Answer::Accept) {
        // Accepted: every screen names the two hands compared, and shows the weaker one
        // packed.
        const double said = EveryoneSaw(asked_ + " give sideShow to " + asker_ + ": ", asked);
        ASSERT_GE(said, 0.0);
        const std::string verdict = LineText(0, LineAt(0, asked_ + " give sideShow to ", asked));
        for (size_t k = 1; k < 4; ++k)
            EXPECT_EQ(LineText(k, LineAt(k, asked_ + " give sideShow to ", asked)), verdict)
                << "every screen names the same hands";
        EXPECT_TRUE(verdict.find(" beats ") != std::string::npos ||
                    verdict.find(" ties ") != std::string::npos)
            << verdict;
        t = Agree(
            "the side show's loser packed", [](const Screen& sc) { return Packs(sc) == 1; }, t);
        ASSERT_GE(t, 0.0);
    } else {
        // Refused: the side show ends on every screen when the turn moves on, then a pack.
        t = Agree(
            "the side show refused, the next turn",
            [&](const Screen& sc) {
                for (auto& [nick, seat] : sc.seats)
                    if (seat.status == "S.Show" || seat.status == "W.Show") return false;
                return !sc.ring.empty() && !sc.sideShowDialog;
            },
            t);
        ASSERT_GE(t, 0.0);
        t = Agree(
            "a pack", [](const Screen& sc) { return Packs(sc) == 1; }, t);
        ASSERT_GE(t, 0.0);
    }

    // The show: every other screen shows the winner's glow and both hands face up, and every
    // screen names the winner and his hand.
    t = Agree(
        "the show",
        [](const Screen& sc) {
            int up = 0;
            for (auto& [nick, seat] : sc.seats) up += seat.faceUp == 3 && !seat.packed ? 1 : 0;
            bool glow = sc.meWon;
            for (auto& [nick, seat] : sc.seats) glow = glow || seat.won;
            return glow && up == (sc.watching || sc.mePacked ? 2 : 1);
        },
        t);
    ASSERT_GE(t, 0.0);
    tested = true;
    std::string line;
    for (size_t k = 0; k < 4; ++k) {
        const auto deadlineLine = Clock::now() + std::chrono::seconds(20);
        double at = -1.0;
        while (at < 0.0 && Clock::now() < deadlineLine) {
            std::lock_guard l(m_);
            for (auto& l2 : lines_[k])
                if (l2.time >= t - 1.0 && l2.text.find(" WON with a ") != std::string::npos) {
                    at = l2.time;
                    if (line.empty()) line = l2.text;
                    EXPECT_EQ(l2.text, line) << "every screen names the same winner and hand";
                    break;
                }
        }
        EXPECT_GE(at, 0.0) << "no result line naming a hand on " << Nick(k) << ":"
                           << LinesOf(k, t - 1.0);
    }

    // A newcomer while the watcher watches: every screen, the watcher's too, gives him a
    // place at the next deal and keeps everyone else where he was.
    asker_.clear();
    asked_.clear();
    Game& e = NewGame();
    e.Run([&e, &policy] {
        e.Bot()->sitAgain = false;
        e.Bot()->onTurn = policy;
        return 0;
    });
    ASSERT_TRUE(e.EnterTable()) << "the newcomer found no table";
    seated_.push_back(Nick(4));
    const double joined = Reached();
    const double next = EveryoneSaw("Collecting Boot", joined, 60, {0, 1, 2, 3, 4});
    ASSERT_GE(next, 0.0);
    EXPECT_GE(Agree("the deal after a newcomer", dealt, next), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Answers, TableAgreement,
                         ::testing::Values(Answer::Accept, Answer::Decline), [](const auto& p) {
                             return std::string(p.param == Answer::Accept ? "Accepted" : "Refused");
                         });

}  // namespace
}  // namespace tp::testing
