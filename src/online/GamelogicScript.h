// The round logic of an online table, beside the turn engine on the table control object. On
// the master it decides when a round may start, picks the round players and deals; on every
// client it receives the deal, keeps every hand of the round in the table grids and runs the
// showdowns and side-show comparisons the turn engine asks for.
// Thread rule: main thread; remote calls arrive there.
#pragma once

#include <string>
#include <vector>

#include "cards/Hand.h"
#include "platform/engine/GameObject.h"

namespace tp::net {
class NetworkView;
}

namespace tp {

class ControleTurn;
class ModeBaseCards;
class PlayerData;
class Player;
class patti3Simple;

class GamelogicScript : public engine::Component {
public:
    int myCard1 = 0, myCard2 = 0, myCard3 = 0;
    int myColor1 = 0, myColor2 = 0, myColor3 = 0;
    std::vector<int> othersCard1, othersCard2, othersCard3;
    SharedGrid AllCard1, AllCard2, AllCard3;
    std::vector<engine::PlayerRef> all_P_Id;
    engine::Ref<ControleTurn> ContTurnScript;
    engine::Ref<patti3Simple> SimpleCardsScript;
    engine::PlayerRef myPlayer;
    int playerNo = 0;
    bool firstCall = false;
    int otherVal = 0;
    bool ShowMsg = false;
    std::vector<engine::Ref<engine::GameObject>> Playerchk;
    std::vector<engine::Ref<Player>> playerG;
    engine::Ref<PlayerData> P_dataScript;
    engine::Ref<ModeBaseCards> G_modeScript;
    bool isStart = false;
    std::vector<engine::PlayerRef> collectP;
    std::vector<engine::PlayerRef> RoundPlaerArr;
    bool isPlayerIn = false;
    bool inGameY = false;
    int total_P = 0;
    std::vector<int> P_L_in_round;
    bool isSideShowprove = false;
    int sideShow_player = 0;

    TP_OPERATIONS(GamelogicScript)

public:
    void Start() override;
    void Update() override;

    void GetPlayerGame();
    void CheckPInRound();
    bool VirtualArr();
    void Shuffle_cards();
    void ResetNow(engine::PlayerRef p);
    void assign_Cards(std::string list, engine::PlayerRef owner);
    void AssignCardWon();
    void PlayerRound();
    void Show_Cards();
    void CheckWonPlayers();
    void ChkSideShowCards(engine::PlayerRef asked, engine::PlayerRef asking);
    void ChkSideShowprove(engine::PlayerRef asked, engine::PlayerRef asking);
    void ResetValue();

    // A seat object belongs to the player whose actor id, in decimal, begins the seat's view
    // id in decimal, the view id being exactly three digits longer.
    static bool SeatBelongsTo(int viewId, int actorId);
    // The actor id owning a seat object, or 0.
    static int SeatOwner(const engine::GameObject& seat);
    // The grid row of the player in the round, or -1.
    int RowOf(engine::PlayerRef p) const;
    // The player's hand this round as the comparison holds it (the joker and the Hukam card
    // applied); false when he was not dealt in.
    bool HandOf(engine::PlayerRef p, Hand& out) const;
    // What a side show between the two compared, as every client decides it the same way:
    // "Kabir's Pair beats High card"; empty when the hands are not known here.
    std::string SideShowVerdict(engine::PlayerRef asked, engine::PlayerRef asking);

private:
    void Wire();
};

}  // namespace tp
