/*
 * Ranks three-card hands held in three shared grids, one grid per card and one row per seat, and
 * finds the winners of a round. CardsAssign supplies the grids and player numbers first. A
 * comparison takes two steps joined by member arrays: SortPArray fills them for two seats, then
 * CheckGraterCards reads them. CheckAllCards runs the showdown: chkRound walks the seats,
 * CheckWinner keeps a leader and records ties, and the final leader's ties go into WonArr.
 * CardStartAgain clears the round's state.
 */
#include "cards/patti3Simple.h"

#include <algorithm>
#include <utility>

#include "profile/omni.h"

namespace tp {

namespace {

constexpr int kMuflisMode = 4;

// The tests on r need it in ascending order, as SortPArray leaves it; equal cards are then
// neighbours.
bool IsTrail(const std::array<int, 3>& r) {
    return r[0] == r[1] && r[1] == r[2];
}
bool IsSequence(const std::array<int, 3>& r) {
    return r[1] == r[0] + 1 && r[2] == r[1] + 1;
}
// Also true for a trail, so the comparison must settle trails before it asks this.
bool HasPair(const std::array<int, 3>& r) {
    return r[0] == r[1] || r[1] == r[2];
}
// The card beside the pair of a sorted hand holding one.
int OddCard(const std::array<int, 3>& r) {
    // If r[0] and r[1] differ, the pair is r[1] and r[2]: 3, 5, 5 leaves 3.
    return r[0] == r[1] ? r[2] : r[0];
}
bool IsColour(const Hand& h) {
    return h[3] == h[4] && h[4] == h[5];
}
// The colour test's answer for two hands' colour flags.
int ColourAnswer(bool first, bool second) {
    return first == second ? 1 : first ? 2 : 0;
}

// Grows v with zeros, since ties can add more winners than the five places WonArr starts with.
void PutAt(std::vector<int>& v, size_t i, int value) {
    if (i >= v.size()) v.resize(i + 1, 0);
    v[i] = value;
}

}  // namespace

patti3Simple::patti3Simple()
    : PCard_1(MakeCardGrid(0)), PCard_2(MakeCardGrid(0)), PCard_3(MakeCardGrid(0)) {}

void patti3Simple::CardsAssign(SharedGrid AllCards1, SharedGrid AllCards2, SharedGrid AllCards3,
                               std::vector<int> playersArr) {
    PCard_1 = std::move(AllCards1);
    PCard_2 = std::move(AllCards2);
    PCard_3 = std::move(AllCards3);
    playerArray = std::move(playersArr);
    // Zeros match no player number, so chkRound finds no seat until CheckAllCards brings the list.
    player_In_Round.assign(playerArray.size(), 0);
}

bool patti3Simple::Dealt(int seat) const {
    // A negative seat must go before the cast, which would turn it into a huge row number.
    if (seat < 0 || !PCard_1 || !PCard_2 || !PCard_3) return false;
    const auto row = static_cast<size_t>(seat);
    return row < PCard_1->size() && row < PCard_2->size() && row < PCard_3->size();
}

// Places 0 to 2 take the first value of each grid's row and places 3 to 5 the second, the order
// IsColour and SortPArray rely on. On false, out is untouched.
bool patti3Simple::SeatHand(int seat, Hand& out) const {
    if (!Dealt(seat)) return false;
    const auto row = static_cast<size_t>(seat);
    out = {(*PCard_1)[row][0], (*PCard_2)[row][0], (*PCard_3)[row][0],
           (*PCard_1)[row][1], (*PCard_2)[row][1], (*PCard_3)[row][1]};
    return true;
}

void patti3Simple::SortPArray(int i, int j) {
    auto fill = [this](int seat, std::array<int, 3>& sorted) {
        Hand h{};
        // Zeroed first, so a seat without a hand does not keep the cards of the previous
        // comparison.
        sorted = {0, 0, 0};
        if (!SeatHand(seat, h)) return;
        // Three compare-and-swaps: the comparison runs this twice per call.
        int a = h[0], b = h[1], c = h[2];
        // 9, 4, 7 becomes 4, 9, 7 and then 4, 7, 9. The third swap is for a smallest card that
        // began last: 7, 9, 4 becomes 7, 4, 9, then 4, 7, 9.
        if (a > b) std::swap(a, b);
        if (b > c) std::swap(b, c);
        if (a > b) std::swap(a, b);
        sorted = {a, b, c};
    };
    fill(i, P1_Card_S_Arr);
    fill(j, P2_Card_S_Arr);
}

int patti3Simple::ChkCards_Color(int first, int second) const {
    Hand a{}, b{};
    const bool colourA = SeatHand(first, a) && IsColour(a);
    const bool colourB = SeatHand(second, b) && IsColour(b);
    return ColourAnswer(colourA, colourB);
}

// SortPArray must have run for the same two seats in the same order, because values come from the
// sorted arrays while colours come from the grids. The ranking falls from trail through sequence
// in one colour, sequence, colour and pair to high card.
int patti3Simple::CheckGraterCards(int first, int second) {
    // A seat the grids hold no hand for cannot win (a caller passed a seat past its grids).
    Hand handA{}, handB{};
    const bool firstDealt = SeatHand(first, handA), secondDealt = SeatHand(second, handB);
    if (!firstDealt || !secondDealt) {
        if (firstDealt) return first;
        if (secondDealt) return second;
        return kEqualHands;
    }
    const auto& a = P1_Card_S_Arr;
    const auto& b = P2_Card_S_Arr;
    const int colour = ColourAnswer(IsColour(handA), IsColour(handB));
    auto byColour = [&](int whenNeither) {
        return colour == 2 ? first : colour == 0 ? second : whenNeither;
    };

    // Equal values are a tie unless just one hand is a colour. Past this line the arrays differ,
    // so the later tie-breaks need no equal case.
    if (a == b) return byColour(kEqualHands);

    if (IsTrail(a)) {
        if (!IsTrail(b)) return first;
        return a[2] > b[2] ? first : second;
    }
    if (IsTrail(b)) return second;

    if (IsSequence(a)) {
        if (!IsSequence(b)) return first;
        // A lone colour counts before the top card: 4, 5, 6 in one colour beats a mixed 7, 8, 9.
        return byColour(a[2] > b[2] ? first : second);
    }
    if (IsSequence(b)) return second;

    if (colour != 1) return byColour(first);

    const bool pairA = HasPair(a), pairB = HasPair(b);
    if (pairA != pairB) return pairA ? first : second;
    if (pairA) {
        // The middle card of a sorted hand belongs to the pair wherever the odd card lies. 5, 5, 9
        // and 3, 5, 5 both give 5, and then 9 beats 3.
        if (a[1] != b[1]) return a[1] > b[1] ? first : second;
        return OddCard(a) > OddCard(b) ? first : second;
    }
    if (a[2] != b[2]) return a[2] > b[2] ? first : second;
    if (a[1] != b[1]) return a[1] > b[1] ? first : second;
    return a[0] > b[0] ? first : second;
}

int patti3Simple::Chk2Cards(int player1, int player2) {
    // A seat past the grids never wins, in Muflis neither.
    const bool dealt1 = Dealt(player1), dealt2 = Dealt(player2);
    if (dealt1 != dealt2) return dealt1 ? player1 : player2;
    SortPArray(player1, player2);
    const int won = CheckGraterCards(player1, player2);
    // kEqualHands is not player1 either, so in Muflis an exact tie answers player1 and never 200.
    if (omni::Game_Mode == kMuflisMode) return won == player1 ? player2 : player1;
    return won;
}

void patti3Simple::CheckCardsWon(int first, int second) {
    // total_equal is the index of the last record and starts at -1, so the first tie lands in row
    // 0.
    ++total_equal;
    const auto row = static_cast<size_t>(total_equal);
    // Five rows hold one showdown of five seats; a second showdown in a round needs more.
    if (row >= EqualCards_won.size()) EqualCards_won.resize(row + 1, {0, 0});
    EqualCards_won[row] = {first, second};
    equal_card = true;
}

// The leader meets each later seat of the round in turn, and winPlayer holds the lead between
// steps.
void patti3Simple::CheckWinner(int FirstPlayer, int SecondPlayer) {
    const bool muflis = omni::Game_Mode == kMuflisMode;
    winPlayer = FirstPlayer;
    int challenger = SecondPlayer;
    while (challenger != kNoSeat) {
        if (Dealt(winPlayer) != Dealt(challenger)) {
            // A seat past the grids never takes the lead, in Muflis neither.
            if (!Dealt(winPlayer)) winPlayer = challenger;
            challenger = chkRound(challenger);
            continue;
        }
        SortPArray(winPlayer, challenger);
        int won = CheckGraterCards(winPlayer, challenger);
        if (won == kEqualHands) {
            CheckCardsWon(winPlayer, challenger);
            won = winPlayer;
        }
        // CheckGraterCards names the higher hand in every mode, so Muflis gives the lead to the
        // seat it did not name.
        if (muflis) {
            winPlayer = won == winPlayer ? challenger : winPlayer;
        } else {
            winPlayer = won;
        }
        challenger = chkRound(challenger);
    }
}

// Searches from the seat after second_Player, so -1 starts at seat 0. The round list holds player
// numbers, not seats, hence the lookup through playerArray.
int patti3Simple::chkRound(int second_Player) const {
    for (int seat = std::max(second_Player + 1, 0); seat < static_cast<int>(playerArray.size());
         ++seat) {
        const int number = playerArray[static_cast<size_t>(seat)];
        // Empty slots of both lists hold 0, which is nobody's player number.
        if (number > 0 && std::find(player_In_Round.begin(), player_In_Round.end(), number) !=
                              player_In_Round.end())
            return seat;
    }
    return kNoSeat;
}

// The answer refers to the member WonArr, which the next call overwrites. Unused places hold 0,
// which is also a seat, so Won_players must tell how many places count.
const std::vector<int>& patti3Simple::CheckAllCards(std::vector<int> playerInRound) {
    player_In_Round = std::move(playerInRound);
    WonArr.assign(5, 0);
    roundPlayer = -1;
    const int leader = chkRound(roundPlayer);
    const int challenger = leader == kNoSeat ? kNoSeat : chkRound(leader);
    if (leader == kNoSeat || challenger == kNoSeat) {
        Won_players = kNoShowdown;
        return WonArr;
    }
    // Ties recorded by an earlier showdown of the same round are not this one's.
    const int firstRecord = total_equal + 1;
    CheckWinner(leader, challenger);

    size_t appended = 0;
    if (equal_card) {
        for (int i = firstRecord; i <= total_equal; ++i) {
            const auto& record = EqualCards_won[static_cast<size_t>(i)];
            // A tie counts if its leader kept the lead. In regular play, when seats 0 and 1 tie
            // and seat 2 then beats seat 0, the record {0, 1} is passed over.
            if (record[0] != winPlayer) continue;
            PutAt(WonArr, appended++, record[1]);
            moreOne = true;
        }
    }
    // The leader goes after the seats that tied with it. In regular play a tie of seats 1 and 3
    // gives 3, 1, 0, 0, 0 and Won_players 1.
    PutAt(WonArr, appended, winPlayer);
    Won_players = static_cast<int>(appended);
    return WonArr;
}

void patti3Simple::CardStartAgain() {
    roundPlayer = -1;
    moreOne = false;
    equal_card = false;
    // player_In_Round is not cleared here, but with these zeros chkRound finds nobody.
    playerArray.assign(5, 0);
    // New grids replace the old ones, which are shared with the caller of CardsAssign and must not
    // be emptied.
    PCard_1 = MakeCardGrid(5);
    PCard_2 = MakeCardGrid(5);
    PCard_3 = MakeCardGrid(5);
    P1_Card_S_Arr = {};
    P2_Card_S_Arr = {};
    WonArr.assign(5, 0);
    winPlayer = 0;
    EqualCards_won.assign(5, {0, 0});
    total_equal = -1;
}

}  // namespace tp
