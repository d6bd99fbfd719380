// compare, showdown, hukam and deal: the card rules from the command line.
#include <array>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "CliSupport.h"
#include "Commands.h"
#include "cards/CardNotation.h"
#include "cards/HandClass.h"
#include "cards/ModeBaseCards.h"
#include "cards/patti3Simple.h"
#include "platform/engine/Random.h"
#include "profile/omni.h"

namespace tp::cli {

namespace {

// Must stay the number ParseMode gives for "hukam", because PrepareHands and AddDeal compare the
// parsed mode with it.
constexpr int kHukamMode = 5;

// Raw option text for compare and showdown. CLI11 keeps references to these fields and fills them
// while parsing, so the object has to outlive the function that registers it. Nothing is checked
// until PrepareHands runs in the callback.
struct Referee {
    std::string mode = "regular";
    std::string hukam;
    std::vector<std::string> hands;
};

void AddRefereeOptions(CLI::App& cmd, Referee& r) {
    AddModeOption(cmd, r.mode, "; joker and hukam hands compare by the regular rules");
    cmd.add_option("--hukam", r.hukam,
                   "with --mode hukam: the round's Hukam rank (2-9, T, J, Q, K, A); every hand is "
                   "changed first");
}

// Sets the mode and answers the hands as the comparison will see them.
std::vector<Hand> PrepareHands(const Referee& r, const std::vector<std::string>& names) {
    const int mode = ParseMode("--mode", r.mode);
    std::optional<int> hukam;
    if (!r.hukam.empty()) {
        // A rank given with another mode is refused instead of being silently ignored. The reverse
        // is accepted: --mode hukam without a rank compares the hands as typed.
        if (mode != kHukamMode) throw CLI::ValidationError("--hukam", "needs --mode hukam");
        hukam = ParseRankArg("--hukam", r.hukam);
    }
    std::vector<Hand> hands;
    for (size_t i = 0; i < r.hands.size(); ++i) {
        // The index is clamped so that one name can serve many hands. Showdown passes only "HAND",
        // so for i = 3 the minimum of 3 and 0 picks names[0], while compare names both of its
        // arguments. The list must not be empty, or size() - 1 would wrap around.
        Hand h = ParseHandArg(names[std::min(i, names.size() - 1)], r.hands[i]);
        // Changes h in place, so it has to come before the copy goes into the result.
        if (hukam) ModeBaseCards::ApplyHukam(h, *hukam);
        hands.push_back(h);
    }
    // Written only after every argument has parsed, so refused input leaves the global mode as it
    // was.
    omni::Game_Mode = mode;
    return hands;
}

// Puts hand i in grid row i and lists its player as i + 1. Rows count from 0 and players from 1,
// so two hands fill rows 0 and 1 and give the player list 1, 2.
void LoadSeats(patti3Simple& p, const std::vector<Hand>& hands) {
    const int n = static_cast<int>(hands.size());
    auto g1 = MakeCardGrid(n), g2 = MakeCardGrid(n), g3 = MakeCardGrid(n);
    std::vector<int> players;
    for (int i = 0; i < n; ++i) {
        PutHand(*g1, *g2, *g3, i, hands[static_cast<size_t>(i)]);
        players.push_back(i + 1);
    }
    p.CardsAssign(g1, g2, g3, players);
}

void AddCompare(CLI::App& app) {
    auto r = std::make_shared<Referee>();
    // Sized before the options are bound, because they refer to hands[0] and hands[1] directly. A
    // later resize could move the elements and leave those references dangling.
    r->hands.resize(2);
    auto* cmd = app.add_subcommand(
        "compare",
        "Compare two hands (seat 0 and seat 1): prints 0 or 1 for the winning seat, "
        "200 when they are exactly equal (Muflis: the other seat; a tie gives 0)");
    AddRefereeOptions(*cmd, *r);
    cmd->add_option("HAND_A", r->hands[0], "three cards, e.g. AS,KH,QD")->required();
    cmd->add_option("HAND_B", r->hands[1], "three cards")->required();
    // The captured shared_ptr keeps the Referee, and with it the bound option fields, alive after
    // this function returns.
    cmd->callback([r] {
        const auto hands = PrepareHands(*r, {"HAND_A", "HAND_B"});
        patti3Simple p;
        LoadSeats(p, hands);
        // Takes the 0-based rows that LoadSeats filled, unlike CheckAllCards in showdown, which is
        // given 1-based player numbers.
        std::cout << p.Chk2Cards(0, 1) << "\n";
    });
}

void AddShowdown(CLI::App& app) {
    auto r = std::make_shared<Referee>();
    auto* cmd = app.add_subcommand(
        "showdown",
        "Showdown among one to five hands (seat i is the i-th): prints the winners' seats "
        "in result order (tied seats first, the leader last), or 300 with fewer than two");
    AddRefereeOptions(*cmd, *r);
    cmd->add_option("HAND", r->hands, "one to five hands")->required();
    cmd->callback([r] {
        // Only the upper limit needs a check here, since required() already makes CLI11 refuse an
        // empty list.
        if (r->hands.size() > 5)
            throw CLI::ValidationError("HAND",
                                       "one to five hands, got " + std::to_string(r->hands.size()));
        const auto hands = PrepareHands(*r, {"HAND"});
        patti3Simple p;
        LoadSeats(p, hands);
        std::vector<int> everyone;
        // The same 1-based numbers that LoadSeats assigned; three hands give 1, 2, 3.
        for (size_t i = 0; i < hands.size(); ++i) everyone.push_back(static_cast<int>(i) + 1);
        const auto won = p.CheckAllCards(everyone);
        // This value is a marker and not an index, so it must be handled before the loop below
        // uses Won_players to walk the result.
        if (p.Won_players == patti3Simple::kNoShowdown) {
            std::cout << patti3Simple::kNoShowdown << "\n";
            return;
        }
        // Won_players is the index of the last winner and not a count, hence the <=. A value of 0
        // prints one seat, and 1 prints two with a space between them.
        for (int i = 0; i <= p.Won_players; ++i)
            std::cout << (i ? " " : "") << won[static_cast<size_t>(i)];
        std::cout << "\n";
    });
}

void AddHukam(CLI::App& app) {
    struct Args {
        std::string rank, hand;
    };
    auto a = std::make_shared<Args>();
    auto* cmd = app.add_subcommand(
        "hukam", "Print a hand after the Hukam change with RANK as the Hukam rank");
    cmd->add_option("RANK", a->rank, "the Hukam rank: 2-9, T (or 10), J, Q, K, A")->required();
    cmd->add_option("HAND", a->hand, "three cards, e.g. 7S,9H,9D")->required();
    cmd->callback([a] {
        const int rank = ParseRankArg("RANK", a->rank);
        Hand h = ParseHandArg("HAND", a->hand);
        // The rank goes straight to ApplyHukam, so this command takes no --mode and leaves
        // omni::Game_Mode alone.
        ModeBaseCards::ApplyHukam(h, rank);
        std::cout << FormatHand(h) << "\n";
    });
}

void AddDeal(CLI::App& app) {
    struct Args {
        // Seed and count are held as text so that ParseSeedArg and ParseCountArg can check the
        // whole argument and name it in the error.
        std::string mode = "regular", seed, count;
        bool stats = false;
    };
    auto a = std::make_shared<Args>();
    auto* cmd = app.add_subcommand("deal",
                                   "Draw COUNT hands with the online draw of the mode, one a line; "
                                   "with --stats print the share of each hand "
                                   "class instead. regular and muflis use the plain draw, joker "
                                   "the joker draw; hukam treats each hand as a "
                                   "deal of its own: the Hukam rank is drawn, then the hand, and "
                                   "the hand is shown after the Hukam change");
    AddModeOption(*cmd, a->mode);
    cmd->add_option("--seed", a->seed, "seed of the random source (repeatable output)")->required();
    cmd->add_option("--count", a->count, "number of hands")->required();
    cmd->add_flag("--stats", a->stats,
                  "percent of Trail, Pure sequence, Sequence, Colour, Pair, High card");
    cmd->callback([a] {
        const int mode = ParseMode("--mode", a->mode);
        const uint64_t seed = ParseSeedArg("--seed", a->seed);
        const int64_t count = ParseCountArg("--count", a->count);
        // All three arguments have parsed by now, so bad input changes neither the global mode nor
        // the random source.
        omni::Game_Mode = mode;
        // Seeding comes before the first draw; otherwise the same seed would not repeat the same
        // hands.
        engine::Random::Seed(seed);
        ModeBaseCards cards;
        std::array<int64_t, kHandClassCount> tally{};
        std::string out;
        for (int64_t i = 0; i < count; ++i) {
            // A placeholder that is never used as a rank: ApplyHukam runs under the same mode test
            // that overwrites it.
            int hukam = -1;
            // The rank is drawn before the hand. Swapping the two would change what a given seed
            // prints.
            if (mode == kHukamMode) hukam = cards.HukamDecideCard();
            Hand h = cards.CardArr();
            if (mode == kHukamMode) ModeBaseCards::ApplyHukam(h, hukam);
            if (a->stats) {
                // The class value is the index into tally, so Classify must stay below
                // kHandClassCount. In hukam mode it sees the hand after the change.
                ++tally[static_cast<size_t>(Classify(h))];
            } else {
                out += FormatHand(h);
                out += '\n';
                // Output is written in blocks of a little over 65536 bytes, which keeps memory
                // bounded for a large count without a stream write per hand. The remainder is
                // printed after the loop.
                if (out.size() > (1u << 16)) {
                    std::cout << out;
                    out.clear();
                }
            }
        }
        if (!a->stats) {
            std::cout << out;
            return;
        }
        for (int c = 0; c < kHandClassCount; ++c) {
            // A count of 0 is valid and would divide by zero, so each class then shows 0.00%.
            // Otherwise 3 hands out of 8 give 37.50%.
            const double share = count
                                     ? 100.0 * static_cast<double>(tally[static_cast<size_t>(c)]) /
                                           static_cast<double>(count)
                                     : 0.0;
            char line[64];
            std::snprintf(line, sizeof line, "%s: %.2f%%\n",
                          HandClassName(static_cast<HandClass>(c)), share);
            std::cout << line;
        }
    });
}

}  // namespace

void AddCardCommands(CLI::App& app) {
    AddCompare(app);
    AddShowdown(app);
    AddHukam(app);
    AddDeal(app);
}

}  // namespace tp::cli
