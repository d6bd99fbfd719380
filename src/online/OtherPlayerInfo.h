// Player information at an online table, on the table control object: one small record per
// screen seat and one for the user, fed by the "ChkInfOther" remote call, the two-sided block
// list, and the player card a seat tap opens (the first child of the object tagged
// "OtherInfo").
// A record is eight texts: nick name, actor id, balance (amount display), wins, "1" when the
// chips grew since sitting down else "0", the difference (amount display), games, level.
// Thread rule: main thread; remote calls arrive there.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "online/TableLists.h"
#include "platform/engine/GameObject.h"

namespace tp::net {
class NetworkView;
}

namespace tp {

class PlayerData;

using PlayerRecordTexts = std::vector<std::string>;

class OtherPlayerInfo : public engine::Component {
public:
    engine::Ref<engine::GameObject> PInfoPopBack;  // the object tagged "OtherInfo"
    engine::Ref<engine::GameObject> PInfoPopUp;    // its first child, the card
    net::NetworkView* ContturnView = nullptr;
    PlayerData* data_script = nullptr;
    PlayerRecordTexts OPlayer1, OPlayer2, OPlayer3, OPlayer4;  // screen seats 0 to 3
    PlayerRecordTexts UPlayer;                                 // the user
    PlayerRecordTexts GenList;                                 // the record on the card
    std::vector<std::string> BlockLister;                      // blocked actor ids, decimal
    engine::Ref<engine::GameObject> PmsgBtn, BlockBtn, GiftBtn;

    TP_OPERATIONS(OtherPlayerInfo)

public:
    void Awake() override;
    void Start() override;
    void Update() override;

    // Sends the user's record to the table ("ChkInfOther", to all).
    void SendMyInfo(float wins, float startChips, float chips, float games);
    void ChkInfOther(engine::PlayerRef p, std::string list);
    // code 10 is the user's own place, else the screen seat.
    void ChkPinfo(engine::PlayerRef p, int code);
    void UserInfo();
    void OPlayerInfo();
    void ClosePopUp();
    void blockList(engine::PlayerRef p);
    void ChkCLeave(engine::PlayerRef p);
    void ULeave();
    void RestAll_list();

    bool IsBlocked(int actorId) const;
    // The balance a player announced in his latest record at this table, if any. A seat that
    // has announced no record was not taken through the seat flow.
    std::optional<float> AnnouncedBalance(int actorId) const;
    // How many records a player has announced at this table: a seat showing his chips starts
    // counting his stakes afresh from each new one.
    int AnnouncedRecords(int actorId) const;
    // The record of screen seat 0 to 3, or nullptr.
    PlayerRecordTexts* SeatRecord(int seat);

private:
    std::map<int, float> announced_;
    std::map<int, int> records_;
    void FillRecord(PlayerRecordTexts& record, engine::PlayerRef p, const PlayerRecord& r);
    void NameOnOpenCard();
};

}  // namespace tp
