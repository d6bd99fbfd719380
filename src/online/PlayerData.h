// The table's message hub, on the table control object (tag "turn"): sends and receives the
// table's chat, picture, seat, card, block, gift and tip remote calls, keeps the shared seat
// numbering (virtual positions 0 to 4, the same on every client of the room), and passes
// what the other table parts want drawn on to the table view.
//
// The table view, action panel and table menus sit on the object tagged "AnimAll"; the hub
// asks that object to run operations by name, with these arguments (v is a virtual position,
// which the view maps to its screen seat with ScreenSeat of TableLists.h):
//   StartManual()                       at creation, to bind the view to this table
//   OtherImages(string id, player, int v, int userPos)   a picture announcement (v is 900
//                                       when the player holds no slot)
//   player_Leave(int v, player)         a seat is emptied
//   fbCheckP()                          friends to be checked again
//   ResetPosi()                         every seat cleared
//   PerformCardAnim(string positions)   the deal, the positions as an integer list text
//   SetCardNum(6 int)                   the user's cards (action panel)
//   SetCardNum(int v, 6 int)            another player's cards (table view)
//   SetHukamCard(6 int, int hukam)      the user's cards in Hukam mode (action panel)
//   OnUserCards()  OnCards(int v, bool sideShow)  cards face up
//   OtherSee(int v, player)  VirtualTurnposi(int v)  AssignVshow(int v)
//   PackCall()  packVPosi(int v)  SideShowCallPosi()  SideSVirPosi(int asked, int asker)
//   OffSideParticle()  Won_particle(int v)  startCashAmin(float)  TableInfoShow(string, float)
//   ResetTurnAnim(int watching)  RestFunc()  showJokercard(int)  ShowHukamCard(int)
//   SendMsgU(string)  recevieMsg(int v, string, bool private)
//   Giftrecei(player from, player to, int gift)  PlayerTip_msg(player)  TipMsg(player)
//   F_maleCall(int v)  SeeFunc()  OnUser()  OffUser()  SitBtnShow()  ClearCardAnim()
//   OffCardAnimT()  Inst_cards()  TableActive()  force_LeaveRoom()
// and the table menus (object "AnimContObj", else "AnimAll"): LeaveRoomBtn(), SwitchRoomBtn().
// The pot goes straight into the labels named "TableChipsText" (2D) and "Table3dChipTxt" (3D).
// Thread rule: main thread; remote calls arrive there.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "online/ListText.h"
#include "online/TableLists.h"
#include "platform/engine/GameObject.h"
#include "platform/net/Client.h"

namespace tp::net {
class NetworkView;
}

namespace tp {

class GamelogicScript;
class OtherPlayerInfo;
class TableRoundState;

class PlayerData : public engine::Component {
public:
    TableRoundState* CTurn_Script = nullptr;  // the turn engine's round, when present
    GamelogicScript* logic_script = nullptr;
    net::NetworkView* ContturnView = nullptr;
    OtherPlayerInfo* otherpinfo_script = nullptr;
    engine::Ref<engine::GameObject> anim_script;     // table view, action panel and menus
    engine::Ref<engine::GameObject> userAnimScript;  //   all sit on the object "AnimAll"
    engine::Ref<engine::GameObject> t_animScript;
    engine::PlayerRef myPlayer;
    int myVirtualPosi = 0;
    VirtualNumbering VirtualArr{};
    // The place the table is drawn from: the user's own slot, and while he watches the slot
    // he left as long as it stays free (then the highest free one), so that a watcher's
    // seats neither move nor share a place.
    int ViewPosition();
    // The last seat position message came from a female 3D character. One flag cannot say
    // whose: the seats ask FemaleCharacter, which keeps each player's own choice.
    bool is_FemmalCharcter = false;
    // Whether the player shows a female 3D character, as he said in his seat position or his
    // announcement, heard in any order and kept across re-numberings until he leaves.
    bool FemaleCharacter(engine::PlayerRef p) const;

    TP_OPERATIONS(PlayerData)

public:
    void Awake() override;
    void Start() override;

    // ---- seat numbering ----
    void VirtualPosi();
    int GetVirtualPosi(int actorId) const;
    bool ChkAleadyExits(engine::PlayerRef p) const;
    bool VirtualAny() const;
    bool CheckPlayerE(int slot) const;
    int GetVPosiInfo(engine::PlayerRef p) const;
    void SendImageOther(engine::PlayerRef p);
    void GetImage();
    void LeavePlayer(engine::PlayerRef p);
    void ResetAnim();
    void NowSitAgagin();

    // ---- drawing asked for by the turn engine and the round logic ----
    void CardAnimChk(const std::vector<engine::PlayerRef>& players);
    void PlayersCardsRender(int c1, int c2, int c3, int s1, int s2, int s3, int actorId);
    void HukamCardModeRender(int c1, int c2, int c3, int s1, int s2, int s3, int hukam);
    void ShowPCards(const std::vector<int>& actorIds);
    void SeenPlayer(engine::PlayerRef p);
    void TableTurnPosi(engine::PlayerRef p);
    void SideShowPosi(engine::PlayerRef p);
    void SideShowPosi_2(engine::PlayerRef asked, engine::PlayerRef asker);
    void PackVirtualy(engine::PlayerRef p);
    // The pack at the player's seat without its line.
    void PackSeat(engine::PlayerRef p);
    void WonPlayerParticle(int actorId);
    void Offside_Particle();
    void CashAnimStart(float amount);
    void BootAmt(float amount);
    void ResetUserChaal(int watching);
    void table_infoShow(std::string text, float seconds);
    void ShowJokerCard(int winKind);
    void ShowHukamCard(int winKind);

    // ---- senders ----
    void SendMsg(std::string text);
    void sendPMsg(std::string text, engine::PlayerRef to);
    void ChkPBlock(engine::PlayerRef p);
    void ChkGiftS(engine::PlayerRef to, int gift);
    void give_tip();
    void ChangeCharacter();
    void SendCardsOther(int c1, int c2, int c3, int s1, int s2, int s3);

    // ---- receivers ----
    void ReceviedCards(std::string list);
    void ReceivePosition(std::string list);
    void NewPinRound(engine::PlayerRef p);
    void ReceiveWebcamPNG(std::string id, engine::PlayerRef p);
    void FemaleCharCall(engine::PlayerRef p, int n);
    void ReceivedMsg(engine::PlayerRef p, std::string text);
    void ReceivePrivateMsg(engine::PlayerRef from, std::string text, engine::PlayerRef to);
    void BlockPChker(engine::PlayerRef blocker, engine::PlayerRef blocked);
    void Gift_Received(engine::PlayerRef from, engine::PlayerRef to, int gift);
    void Tip_Received(engine::PlayerRef p);

    // ---- forwards to the view, action panel and menus ----
    void SeeUserCard();
    void on_user();
    void off_user();
    void ClearCard();
    void OffCardAnim();
    void Ins_Cards();
    void TableActive();
    void ForceLeaveRoom();
    void LeaveRoomForce();
    void ForceSwtichTable();

    // ---- list text, for the round logic's deal ----
    static std::string SenterlizeList(const IntList& list);
    static std::optional<IntList> DesenterlizeList(const std::string& text);

    // The information line's form of a player of the room ("#07 " when unknown).
    static std::string PlayerText(engine::PlayerRef p);
    static std::string NickName(engine::PlayerRef p);

private:
    void OtherVirtualPosi(engine::PlayerRef p);
    // Draws every seat again from the numbering, seen from the view position.
    void RedrawSeats();
    int viewFrom_ = 0;
    std::map<int, std::string> pictureIds_;  // by actor id, as last announced
    std::set<int> femaleCharacters_;         // actor ids
    void NoteCharacter(int actorId, bool female);
    void SendPositionNow(int slot, engine::PlayerRef newcomer);
    OtherPlayerInfo* Info();
    int LocalActor() const;
    bool InRoom() const;
    bool LocalInRound() const;
    bool LocalWatching() const;
    void AskView(const char* operation, std::vector<engine::Value> args = {});
    bool Send(const char* operation, net::RpcTarget target, std::vector<engine::Value> args);
};

}  // namespace tp
