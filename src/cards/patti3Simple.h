// Decides who wins: the two-hand comparison (side show, show) and the showdown among all
// seats still in the round, with ties, split pots and the Muflis inversion (omni::Game_Mode
// 4, the lowest hand wins). Seats are addressed by seat index, the row of the table grids.
// One instance per table, reset at every round.
// Thread rule: main thread of the owning engine.
#pragma once

#include <array>
#include <vector>

#include "cards/Hand.h"
#include "platform/engine/Component.h"

namespace tp {

class patti3Simple : public engine::Component {
public:
    // Chk2Cards: the two hands are exactly equal.
    static constexpr int kEqualHands = 200;
    // Won_players: fewer than two seats were in the round.
    static constexpr int kNoShowdown = 300;
    // chkRound: no further seat in the round.
    static constexpr int kNoSeat = 100;

    bool moreOne = false;
    int roundPlayer = -1;
    std::vector<int> playerArray;
    SharedGrid PCard_1, PCard_2, PCard_3;
    std::array<int, 3> P1_Card_S_Arr{};
    std::array<int, 3> P2_Card_S_Arr{};
    std::vector<int> WonArr = std::vector<int>(5, 0);
    int Won_players = 0;
    std::vector<int> player_In_Round;
    int winPlayer = 0;
    std::vector<std::array<int, 2>> EqualCards_won = std::vector<std::array<int, 2>>(5, {0, 0});
    int total_equal = -1;
    bool equal_card = false;

    patti3Simple();

    // Holds the round's grids (shared with the caller, not copied) and the player number of
    // each seat index; the round list starts empty.
    void CardsAssign(SharedGrid AllCards1, SharedGrid AllCards2, SharedGrid AllCards3,
                     std::vector<int> playersArr);
    // The winning seat of player1 against player2, or 200 for exactly equal hands. In Muflis
    // the other seat: player2 when player1 held the better hand, else player1.
    int Chk2Cards(int player1, int player2);
    // The showdown among the seats whose player numbers are listed; answers WonArr (winners
    // as seat indices) and sets Won_players to their count minus one, or to 300 when fewer
    // than two seats were in the round.
    const std::vector<int>& CheckAllCards(std::vector<int> playerInRound);
    // The round reset.
    void CardStartAgain();

    // Inner steps, public for the tests and the support tool.
    void SortPArray(int i, int j);
    // 1 when both or neither hand is a colour, 2 when only the first is, 0 when only the second.
    int ChkCards_Color(int first, int second) const;
    // The regular comparison of the sorted hands: first, second, or 200.
    int CheckGraterCards(int first, int second);
    void CheckCardsWon(int first, int second);
    void CheckWinner(int FirstPlayer, int SecondPlayer);
    int chkRound(int second_Player) const;

private:
    // Whether the grids hold a row for the seat, and its hand.
    bool Dealt(int seat) const;
    bool SeatHand(int seat, Hand& out) const;
};

}  // namespace tp
