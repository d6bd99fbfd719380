// The table view's own logic: the seat mapping, picture announcements, the deal, side shows,
// departures and the information line.
#include <array>

#include "TableViewFixture.h"
#include "online/ListText.h"
#include "online/OtherPlayerInfo.h"
#include "online/PlayerData.h"
#include "online/TableLists.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/Image.h"
#include "table_view/CardEventCall.h"

namespace tp::testing {
namespace {

using engine::GameObject;
using engine::PlayerRef;

// For users 0 to 3 the expected seat is (user - v - 1) modulo 5, with 4 standing for the user
// himself and written as -1. User 1 and player 3 give -3, which wraps to seat 2. A user position
// of 4 or more has no -1 in its row: players 0 to 3 take seats 3 down to 0, and player 4 shares
// seat 0.
TEST(SeatMapping, EveryUserPositionAgainstEveryPlayerPosition) {
    // Rows: the user's position; columns: the player's position v = 0..4; -1 = the user himself.
    struct Row {
        int user;
        std::array<int, 5> seats;
    };
    // Position 4 sits with 6 and 900 on purpose: the watcher mapping starts right after the last
    // position that has a seat of its own, so 4 is the boundary and 900 shows there is no upper
    // limit.
    const Row rows[] = {
        {0, {-1, 3, 2, 1, 0}}, {1, {0, -1, 3, 2, 1}}, {2, {1, 0, -1, 3, 2}},  {3, {2, 1, 0, -1, 3}},
        {4, {3, 2, 1, 0, 0}},  {6, {3, 2, 1, 0, 0}},  {900, {3, 2, 1, 0, 0}},
    };
    for (const Row& r : rows)
        for (int v = 0; v < 5; ++v)
            EXPECT_EQ(AnimScript::setVirtual(r.user, v), r.seats[static_cast<size_t>(v)])
                << "user " << r.user << " v " << v;
    // Here the large number is the player's position, not the user's, and it must give -1 rather
    // than wrap round to a real seat.
    EXPECT_EQ(AnimScript::setVirtual(2, 900), -1) << "a player without a slot has no seat";
}

TEST_F(TableView, AnnouncedPlayersSitWhereTheUsersPositionPutsThem) {
    // The last two arguments are the player's position and the user's. With the user at 2,
    // position 0 lands in seat 1 and position 4 in seat 2.
    view_->OtherImages("Not_fb_login", PlayerRef{11}, 0, 2);
    view_->OtherImages("", PlayerRef{12}, 4, 2);
    EXPECT_TRUE(SeatShown(1));
    EXPECT_TRUE(SeatShown(2));
    EXPECT_FALSE(SeatShown(0));
    EXPECT_FALSE(SeatShown(3));
    EXPECT_FALSE(view_->OtherInviteArr[1]->activeSelf());
    EXPECT_TRUE(view_->OtherInviteArr[0]->activeSelf());
    // PosiTable and P_TableID run in parallel: entry i of one is the seat of the player in entry i
    // of the other, in the order of announcement. PosiTable holds seats, not table positions.
    EXPECT_EQ(view_->PosiTable, (std::vector<int>{1, 2}));
    EXPECT_EQ(view_->P_TableID, (std::vector<PlayerRef>{{11}, {12}}));
    EXPECT_EQ(view_->myVirtualPosi, 2);
}

TEST_F(TableView, AWatcherSeesPositionsThreeAndFourInSeatZero) {
    // A user position of 6 is past the seated ones, so positions 3 and 4 both map to seat 0 and
    // the second call meets a seat already taken.
    view_->OtherImages("", PlayerRef{11}, 3, 6);
    view_->OtherImages("", PlayerRef{12}, 4, 6);
    EXPECT_TRUE(SeatShown(0));
    for (int s = 1; s < 4; ++s) EXPECT_FALSE(SeatShown(s));
    // One seat, one pair: the later announcement owns it.
    EXPECT_EQ(view_->PosiTable, (std::vector<int>{0}));
    // Player 12 replaces player 11 instead of being appended, which keeps the two lists the same
    // length and leaves one owner per seat.
    EXPECT_EQ(view_->P_TableID, (std::vector<PlayerRef>{{12}}));
}

TEST_F(TableView, TakingASeatAgainKeepsTheOthersPanelsAndInvitesOnlyToEmptySeats) {
    view_->OtherImages("", PlayerRef{11}, 1, 0);
    // TableActive runs after a player is already seated, so it has to tell taken seats from free
    // ones. Position 1 seen from user 0 is seat 3, the one seat that must keep its panel and get
    // no invite.
    view_->TableActive();
    EXPECT_TRUE(SeatShown(3));
    EXPECT_FALSE(view_->OtherInviteArr[3]->activeSelf());
    for (int s = 0; s < 3; ++s)
        EXPECT_TRUE(view_->OtherInviteArr[static_cast<size_t>(s)]->activeSelf());
}

TEST_F(TableView, ALaterTipKeepsTheDealersLineForItsOwnFourSeconds) {
    ShowTable();
    view_->PlayerTip_msg(engine::PlayerRef{1});
    // The first tip would end at 4 s and the second, sent at 3 s, at 7 s. The check at 5 s falls
    // between the two ends, and the one at 7.1 s just after the second.
    host_.RunFor(3.0);
    view_->TipMsg(engine::PlayerRef{2});
    host_.RunFor(2.0);
    EXPECT_TRUE(Shown("TipMsgObj")) << "the first tip's timer cut the second line short";
    host_.RunFor(2.1);
    EXPECT_FALSE(Shown("TipMsgObj"));
}

TEST_F(TableView, APictureForAPlayerWithoutASlotDrawsNothing) {
    // Position 900 maps to seat -1, which must not be used as an index into the seat arrays. The
    // counter k and the user's own position are updated all the same.
    view_->OtherImages("", PlayerRef{11}, 900, 1);
    for (int s = 0; s < 4; ++s) {
        EXPECT_FALSE(SeatShown(s));
        EXPECT_TRUE(view_->OtherInviteArr[static_cast<size_t>(s)]->activeSelf());
    }
    EXPECT_TRUE(view_->PosiTable.empty());
    EXPECT_EQ(view_->k, 1) << "the announcement is still counted";
    EXPECT_EQ(view_->myVirtualPosi, 1);
}

// A round of three, the user at position 1: positions 0 and 2 are seats 0 and 3.
class Deal : public TableView {
protected:
    // The user's position must be set before the deal, because the dealt positions are turned into
    // seats relative to it. The list includes position 1, the user himself, whose cards are kept
    // apart from the seats' cards.
    void StartDeal() {
        ShowTable();
        user_->OnUser();
        view_->myVirtualPosi = 1;
        view_->PerformCardAnim(SenterlizeList(IntList{0, 1, 2}));
    }
    // Counts the cards turned up at one seat. The arrays are numbered from 1, so player1Card
    // belongs to seat 0 and player4Card to seat 3.
    static int CardsShown(const std::array<engine::GameObject*, 3>& cards) {
        int n = 0;
        for (auto* c : cards) n += c->activeSelf() ? 1 : 0;
        return n;
    }
    // The user's cards are components rather than game objects, so their visibility is read
    // through the object each one sits on.
    int UserCardsShown() const {
        int n = 0;
        for (auto* c : user_->userCard) n += c->gameObject().activeSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(Deal, ThreePlayersWithTheUserFillTwoSeatsWithBlindAndLeaveTheRestEmpty) {
    omni::private_GameMode = 10;
    // The boot is set before the deal starts, and its pop-ups print it without decimals: 500.0f
    // shows as "500".
    omni::p_BootAmount = 500.0f;
    StartDeal();
    host_.RunFor(1.4);
    EXPECT_EQ(Status(0), "") << "statuses wait for the 1.5 s pause";
    host_.RunFor(0.2);
    EXPECT_EQ(Status(0), "Blind");
    EXPECT_EQ(Status(3), "Blind");
    EXPECT_EQ(Status(1), "");
    EXPECT_EQ(Status(2), "");
    // Boot pop-ups and dealt-card objects only where a seat was filled; the user's too.
    EXPECT_TRUE(menus_->otherChaalObj[0]->activeSelf());
    EXPECT_TRUE(menus_->otherChaalObj[3]->activeSelf());
    EXPECT_FALSE(menus_->otherChaalObj[1]->activeSelf());
    EXPECT_FALSE(menus_->otherChaalObj[2]->activeSelf());
    EXPECT_EQ(menus_->otherChaalCash[0]->text, "500");
    EXPECT_TRUE(menus_->UserChaallObj->activeSelf());
    EXPECT_EQ(menus_->UserChaalCash->text, "500");
    // Three dealt-card objects are expected to be active: one for seat 0, one for seat 3 and one
    // for the user.
    int flying = 0;
    for (auto* c : Obj("CardAnimParnt")->children()) flying += c->activeSelf() ? 1 : 0;
    EXPECT_EQ(flying, 3);
    EXPECT_EQ(TextOf("TableInfoTxt"), "Shuffling Cards");
    // The line goes as the last pass lands, not long after the cards are dealt.
    host_.RunFor(5.2);
    // The clock stands at 1.4 + 0.2 + 5.2 = 6.8 s after the deal began. The next step takes it to
    // 7.2 s, so the line has to vanish within that window.
    EXPECT_TRUE(Shown("TableInfoObj"));
    host_.RunFor(0.4);
    EXPECT_FALSE(Shown("TableInfoObj")) << "still shuffling after the deal";
}

TEST_F(Deal, ThreePassesTurnUpOneCardEachAndClearHalfASecondAfterTheLast) {
    StartDeal();
    // The 1.5 s pause comes first, so 2.3 s is early enough that the first pass has landed and the
    // second has not. By 5.9 s all three cards are up.
    host_.RunFor(1.5 + 0.8);
    EXPECT_EQ(CardsShown(view_->player1Card), 1);
    EXPECT_EQ(CardsShown(view_->player4Card), 1);
    EXPECT_EQ(UserCardsShown(), 1);
    host_.RunFor(3.6);
    EXPECT_EQ(CardsShown(view_->player1Card), 3);
    EXPECT_EQ(CardsShown(view_->player4Card), 3);
    EXPECT_EQ(CardsShown(view_->player2Card), 0);
    EXPECT_EQ(CardsShown(view_->player3Card), 0);
    EXPECT_EQ(UserCardsShown(), 3);
    EXPECT_FALSE(Obj("CardAnimParnt")->children().empty())
        << "the deal objects stay until 0.5 s after pass 3 ends";
    host_.RunFor(1.6);
    EXPECT_TRUE(Obj("CardAnimParnt")->children().empty());
    EXPECT_FALSE(Shown("DeafaultCard"));
}

TEST(CardEvents, EachFlightEndTurnsUpTheNextHiddenCardAndNothingOnceAllShow) {
    engine::TestHost host;
    engine::GameObject* obj = engine::GameObject::Create("Flyer");
    std::array<engine::GameObject*, 3> cards{};
    for (size_t i = 0; i < 3; ++i) {
        cards[i] = engine::GameObject::Create("Card" + std::to_string(i));
        cards[i]->SetActive(false);
    }
    auto& ev = obj->AddComponent<CardEventCall>();
    // The component gets the same object pointers the test holds, so cards it turns up can be
    // checked through the local array.
    ev.CardEvent = cards;
    cards[1]->SetActive(true);  // already up: skipped
    ev.animEnd();
    EXPECT_TRUE(cards[0]->activeSelf());
    EXPECT_FALSE(cards[2]->activeSelf());
    ev.animEnd();
    EXPECT_TRUE(cards[2]->activeSelf());
    // A fourth card does not exist, so this extra call must leave the three shown cards as they
    // are.
    ev.animEnd();
    for (auto* c : cards) EXPECT_TRUE(c->activeSelf());
}

TEST_F(TableView, ASideShowMarksBothSeatsUntilTheNextTurn) {
    ShowTable();
    view_->myVirtualPosi = 0;
    // From user position 0, positions 1, 2 and 3 take seats 3, 2 and 1. The side-show and turn
    // calls below take positions, while Status and SideParticle are indexed by seat.
    for (int v : {1, 2, 3}) view_->OtherImages("", PlayerRef{10 + v}, v, 0);
    view_->SideSVirPosi(2, 3);  // seat 2 asked by seat 1
    EXPECT_EQ(Status(2), "W.Show");
    EXPECT_EQ(Status(1), "S.Show");
    EXPECT_TRUE(view_->SideParticle[2]->activeSelf());
    EXPECT_TRUE(view_->SideParticle[1]->activeSelf());
    // Passing the turn to position 1 ends the side show: both words fall back to "Seen", the
    // effects go off and the flag clears. The ring moves to seat 3, the seat of position 1.
    view_->VirtualTurnposi(1);
    EXPECT_EQ(Status(2), "Seen");
    EXPECT_EQ(Status(1), "Seen");
    EXPECT_FALSE(view_->SideParticle[2]->activeSelf());
    EXPECT_FALSE(view_->isSideShow);
    EXPECT_EQ(menus_->tempPosi, 3) << "the ring went to the turn player's seat";

    // The user asked: only the asker's word changes.
    view_->OtherImages("", PlayerRef{14}, 4, 0);
    // A first argument of -1 stands for the user, who has no seat panel, so there is one status to
    // change: position 4 in seat 0.
    view_->SideSVirPosi(-1, 4);
    EXPECT_EQ(view_->sendP, -1);
    EXPECT_EQ(Status(0), "S.Show");
    view_->VirtualTurnposi(2);
    EXPECT_EQ(Status(0), "Seen");

    // The user's own turn ends it too (every turn and result turns the effects off), and the
    // loser who packed keeps saying so.
    view_->SideSVirPosi(2, 3);
    // The pack comes while the side show is still on. Ending it afterwards must restore "Seen" at
    // seat 2 without overwriting the packed word at seat 1.
    view_->packVPosi(3);
    view_->OffSideParticle();
    EXPECT_EQ(Status(2), "Seen");
    EXPECT_EQ(Status(1), AnimScript::kPackedStatus);
    EXPECT_FALSE(view_->isSideShow);
}

// A seat's status from the moment it fills: waiting, blind at the deal, packed with its pack
// mark, waiting again after the round's reset; an empty seat says nothing.
TEST_F(TableView, ASeatSaysWhatItsPlayerDoesFromTheMomentItFills) {
    ShowTable();
    view_->OtherImages("", PlayerRef{21}, 1, 0);
    EXPECT_EQ(Status(3), AnimScript::kWaitingStatus);
    view_->PerformCardAnim(SenterlizeList(IntList{0, 1}));
    host_.RunFor(1.6);
    EXPECT_EQ(Status(3), "Blind");
    view_->packVPosi(1);
    EXPECT_EQ(Status(3), AnimScript::kPackedStatus);
    // An argument of 0 means the user is playing, so the reset goes ahead. It takes effect after
    // 3.5 s, hence the wait of 3.6 s.
    view_->ResetTurnAnim(0);
    host_.RunFor(3.6);
    EXPECT_EQ(Status(3), AnimScript::kWaitingStatus);
    EXPECT_EQ(Status(2), "") << "an empty seat";
}

// A seat's chips: the player's record as it arrives, less the boot at the deal and each stake
// the table sees him put in (one booked in the frame its record came counts against it);
// each new record starts afresh; a player who leaves takes them away.
TEST_F(TableView, ASeatShowsItsPlayersChipsLessWhatHeStakedSinceHisRecord) {
    GameObject* hub = engine::SceneManager::GetActiveScene().CreateObject("Hub");
    hub->SetTag("turn");
    hub->AddComponent<PlayerData>();
    auto& info = hub->AddComponent<OtherPlayerInfo>();
    // Delivers a fresh balance for player 21, the same reference that is announced below, so the
    // record can be matched to seat 3.
    const auto record = [&](float balance) {
        PlayerRecord r;
        r.balance = balance;
        info.ChkInfOther(PlayerRef{21}, SenterlizeList(PlayerRecordList(r)));
    };
    // One frame is run before reading, so the text reflects what was booked just before. A label
    // that is inactive itself or under an inactive parent reads as "<hidden>".
    const auto chips = [&] {
        host_.Step();
        return view_->OtherChips[3]->gameObject().activeInHierarchy() ? view_->OtherChips[3]->text
                                                                      : "<hidden>";
    };
    ShowTable();
    view_->OtherImages("", PlayerRef{21}, 1, 0);
    EXPECT_EQ(chips(), "<hidden>") << "no record yet";
    record(50000);
    EXPECT_EQ(chips(), "50000");
    view_->PerformCardAnim(SenterlizeList(IntList{0, 1}));
    host_.RunFor(1.6);
    EXPECT_EQ(chips(), "49900") << "the boot of 100";
    // startCashAmin takes an amount but no player, so the turn must be set first to say whose
    // stake it is. The chips go from 49900 to 49900 - 400 = 49500.
    view_->VirtualTurnposi(1);
    view_->startCashAmin(400.0f);
    EXPECT_EQ(chips(), "49500");
    record(120000);  // the round's reset, after a win
    view_->VirtualTurnposi(1);
    view_->startCashAmin(2000.0f);
    // The new record drops the 500 staked earlier: 120000 - 2000 = 118000, shown in lakhs of
    // 100000 as 1.18L. Carrying the old stakes over would give 117500.
    EXPECT_EQ(chips(), "1.18L");
    view_->player_Leave(1, PlayerRef{21});
    EXPECT_EQ(chips(), "<hidden>");
}

TEST_F(TableView, ALeavingPlayersSeatIsEmptiedAndUnpaired) {
    ShowTable();
    view_->OtherImages("", PlayerRef{21}, 1, 0);
    view_->OtherImages("", PlayerRef{22}, 2, 0);
    view_->packVPosi(1);
    EXPECT_TRUE(view_->OtherpackText[3]->activeSelf());
    view_->player_Leave(1, PlayerRef{21});
    EXPECT_FALSE(SeatShown(3));
    EXPECT_TRUE(view_->OtherInviteArr[3]->activeSelf());
    EXPECT_FALSE(view_->OtherpackText[3]->activeSelf());
    EXPECT_EQ(view_->OtherName[3]->text, "");
    // The leaver's entry goes from both lists together, so seat 2 stays paired with player 22.
    // LeaveArr records the seat number 3, not the table position 1.
    EXPECT_EQ(view_->PosiTable, (std::vector<int>{2}));
    EXPECT_EQ(view_->P_TableID, (std::vector<PlayerRef>{{22}}));
    EXPECT_EQ(view_->LeaveArr, (std::vector<int>{3}));
}

TEST_F(TableView, TheRoundResetClearsTheSeatsAfterThreeAndAHalfSecondsUnlessWatching) {
    ShowTable();
    view_->myVirtualPosi = 0;
    view_->OtherImages("", PlayerRef{21}, 1, 0);
    view_->TableChipsText->text = "900";
    engine::Image* potHeap = view_->BootObj2d->FindChild("PotChips")->GetComponent<engine::Image>();
    potHeap->sprite = engine::Sprite{art::PotStack(4)};
    view_->packVPosi(1);
    // Overwrites the word that packVPosi set, so the later checks can tell a seat left alone from
    // one that was reset.
    view_->OtherStatus[3]->text = "Seen";
    view_->Won_particle(1);
    // The argument of 1 marks the user as watching and decides this on its own, since
    // myVirtualPosi is 0 for both resets. The 4 s wait goes past the 3.5 s at which a reset would
    // have happened.
    view_->ResetTurnAnim(1);
    host_.RunFor(4.0);
    EXPECT_EQ(Status(3), "Seen") << "a watcher's table is not reset";
    view_->ResetTurnAnim(0);
    host_.RunFor(3.4);
    EXPECT_EQ(Status(3), "Seen");
    host_.RunFor(0.2);
    EXPECT_EQ(Status(3), AnimScript::kWaitingStatus) << "a taken seat waits for the next deal";
    EXPECT_EQ(view_->TableChipsText->text, "");
    EXPECT_EQ(potHeap->sprite.id, art::PotStack(1)) << "the pot's heap goes with its amount";
    EXPECT_FALSE(view_->OtherpackText[3]->activeSelf());
    EXPECT_TRUE(view_->OtherWonParticle[3]->activeSelf()) << "the win effect stays 2 s longer";
    // The seats clear at 3.5 s and the win effect at about 5.5 s. This step takes the clock from
    // 3.6 s to 5.7 s.
    host_.RunFor(2.1);
    EXPECT_FALSE(view_->OtherWonParticle[3]->activeSelf());
    EXPECT_TRUE(SeatShown(3)) << "the player keeps his seat";
}

// Records the gifts the view hands on, as the gift part would show them.
class GiftLog : public engine::Component {
    // The macro declares BindOperations, which is defined below the class.
    TP_OPERATIONS(GiftLog)
public:
    std::vector<int> codes;
    void gift_received(PlayerRef, PlayerRef, int, int code) { codes.push_back(code); }
};
void GiftLog::BindOperations(engine::OpTable<GiftLog>& ops) {
    // The view is handed a plain GameObject, not a GiftLog, so the method is bound under a string
    // name. Renaming one without the other would break the link.
    ops.Bind("gift_received", &GiftLog::gift_received);
}

TEST_F(TableView, AGiftGoesToTheReceiversSeatAndNotToAnUnpairedPlayer) {
    auto* gifts = &engine::GameObject::Create("Gifts")->AddComponent<GiftLog>();
    view_->giftObj = &gifts->gameObject();
    view_->OtherImages("", PlayerRef{21}, 1, 0);
    view_->Giftrecei(PlayerRef{22}, PlayerRef{21}, 3);
    // The sender has a seat but receiver 23 was never announced, so this gift is dropped. In the
    // call before, the unannounced sender 22 does not stop the gift.
    view_->Giftrecei(PlayerRef{21}, PlayerRef{23}, 3);
    EXPECT_EQ(gifts->codes, (std::vector<int>{3}));
}

TEST_F(TableView, ChatBubblesShowPrivateLinesInRedAndHideAfterSevenSeconds) {
    ShowTable();
    view_->myVirtualPosi = 0;
    view_->recevieMsg(1, "hello", false);
    host_.RunFor(3.0);
    view_->recevieMsg(2, "psst", true);
    EXPECT_EQ(TextOf("ShowChatTxt3"), "hello");
    // Position 2 is seat 2 and its line is private, so a low green value is enough to show red.
    // The public line at seat 3 stays white.
    EXPECT_EQ(Obj("ShowChatTxt2")->GetComponent<engine::Text>()->color.g < 0.5f, true);
    EXPECT_EQ(Obj("ShowChatTxt3")->GetComponent<engine::Text>()->color,
              (engine::Color{1, 1, 1, 1}));
    // At 7.1 s the first bubble's 7 s are over. The second has been up for just 4.1 s and goes
    // too, unlike the tips and the information line, where a later text keeps its own time.
    host_.RunFor(4.1);
    EXPECT_FALSE(view_->ShowChat[3]->activeSelf());
    EXPECT_FALSE(view_->ShowChat[2]->activeSelf())
        << "the first message's timer hides every bubble";
}

// The latest line keeps the time it asked for: an earlier line's timer would cut it short.
TEST_F(TableView, ALaterInformationLineKeepsItsOwnTime) {
    ShowTable();
    view_->TableInfoShow("first", 5.0f);
    host_.RunFor(1.0);
    view_->TableInfoShow("second", 10.0f);
    // At 5.2 s the first line's 5 s have passed. The second was set at 1 s for 10 s, so it must
    // last until 11 s: still shown at 10.9 s, gone at 11.1 s.
    host_.RunFor(4.2);
    EXPECT_TRUE(Shown("TableInfoObj")) << "the first line's timer hid the second";
    EXPECT_EQ(TextOf("TableInfoTxt"), "second");
    host_.RunFor(5.7);
    EXPECT_TRUE(Shown("TableInfoObj"));
    host_.RunFor(0.2);
    EXPECT_FALSE(Shown("TableInfoObj"));
}

}  // namespace
}  // namespace tp::testing
