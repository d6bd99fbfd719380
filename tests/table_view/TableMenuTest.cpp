// The table menus: the back key's order, leaving and switching, the turn ring, help.
#include <functional>
#include <string>

#include "TableViewFixture.h"
#include "platform/engine/Animator.h"

namespace tp::testing {
namespace {

class TableMenu : public TableView {
protected:
    void SetUp() override {
        TableView::SetUp();
        ShowTable();
    }
    bool MenuShown() const { return menus_->MenuBbtnObj->activeSelf(); }
    bool ChatOpen() { return Shown("ChatBack"); }
    // The help from the table menu, as a player opens it.
    void OpenHelp() {
        ASSERT_TRUE(host_.Press("MenuBtn"));
        ASSERT_TRUE(host_.Press("HelpBtnTable"));
    }
};

TEST_F(TableMenu, EscapeWithTheChatOpenClosesOnlyTheChatThenTogglesTheMenu) {
    ASSERT_TRUE(host_.Press("ChatBtn"));
    host_.Step();
    ASSERT_TRUE(ChatOpen());
    host_.PressBack();
    host_.RunFor(0.3);
    EXPECT_FALSE(ChatOpen());
    EXPECT_FALSE(MenuShown());
    host_.PressBack();
    EXPECT_TRUE(MenuShown());
    EXPECT_EQ(Obj("MenuBody")->GetComponent<engine::Animator>()->GetInteger("MenuAnim"), 1);
    host_.PressBack();
    host_.RunFor(0.3);
    EXPECT_FALSE(MenuShown());
}

// A guest opens the table menu, then taps an empty seat's Invite: the log-in notice opens
// over the table, dimmed and centred with its title. The back key closes the notice in front
// first, then the menu.
TEST_F(TableMenu, TheSeatInviteNoticeIsACentredDialogThatTheBackKeyClosesFirst) {
    omni::playAsGuest = true;
    ASSERT_TRUE(host_.Press("MenuBtn"));
    host_.RunFor(0.3);
    ASSERT_TRUE(host_.Press("OtherInvite1"));
    host_.RunFor(0.4);
    ASSERT_TRUE(Shown("NotLoginFb"));
    const engine::RectTransform cover = Obj("NotLoginFb")->WorldRect();
    EXPECT_TRUE(cover.x == 0 && cover.y == 0 && cover.w == 1280 && cover.h == 720)
        << "the table is not dimmed behind the notice";
    const engine::RectTransform panel = Obj("NotLoginPanel")->WorldRect();
    EXPECT_FLOAT_EQ(panel.x + panel.w / 2, 640.0f);
    EXPECT_FLOAT_EQ(panel.y + panel.h / 2, 360.0f);
    EXPECT_EQ(TextOf("NotLoginTitle"), "Log in first");
    host_.PressBack();
    host_.RunFor(0.6);
    EXPECT_FALSE(Shown("NotLoginFb"));
    EXPECT_TRUE(MenuShown());
    host_.PressBack();
    host_.RunFor(0.3);
    EXPECT_FALSE(MenuShown());
    EXPECT_TRUE(net_->calls.empty());
}

// A seated player stands up from the table menu: the menu closes, the sit offer shows.
TEST_F(TableMenu, StandingUpClosesTheTableMenu) {
    omni::InRoomRound = true;
    engine::PlayerPrefs::SetFloat("GuestChips", 50000.0f);
    omni::playAsGuest = true;
    host_.Step();
    ASSERT_TRUE(host_.Press("MenuBtn"));
    host_.RunFor(0.3);
    ASSERT_TRUE(MenuShown());
    ASSERT_TRUE(host_.Press("StandUpBtnObj"));
    host_.RunFor(0.5);
    EXPECT_FALSE(MenuShown());
    EXPECT_TRUE(Shown("NotInRoundObj"));
}

// Out of the round the face is grey: a tap on it stands nobody up but closes the menu.
TEST_F(TableMenu, TheGreyStandUpClosesTheMenuAndStandsNobodyUp) {
    omni::InRoomRound = false;
    host_.Step();
    ASSERT_TRUE(host_.Press("MenuBtn"));
    host_.RunFor(0.3);
    ASSERT_TRUE(Shown("StandUpBtnObjOff"));
    EXPECT_FALSE(Shown("StandUpBtnObj"));
    ASSERT_TRUE(host_.Press("StandUpBtnObjOff"));
    host_.RunFor(0.5);
    EXPECT_FALSE(MenuShown());
    EXPECT_FALSE(Shown("NotInRoundObj"));
}

TEST_F(TableMenu, EscapeDoesNothingWhileTheChipsErrorShowsOrOutsideARoom) {
    Obj("EnoughcashErr")->SetActive(true);
    host_.PressBack();
    EXPECT_FALSE(MenuShown());
    Obj("EnoughcashErr")->SetActive(false);
    omni::pun_roomjoined = false;
    host_.PressBack();
    EXPECT_FALSE(MenuShown());
    EXPECT_TRUE(net_->calls.empty());
}

TEST_F(TableMenu, SwitchingAtAPrivateTableDoesNothing) {
    omni::private_GameMode = 10;
    ASSERT_TRUE(host_.Press("MenuBtn"));
    ASSERT_TRUE(host_.Press("SwitchRoomBtn"));
    menus_->SwitchRoomBtn();  // forced, as the message hub may do
    EXPECT_TRUE(net_->calls.empty());
    EXPECT_FALSE(Shown("TableLodingObj"));
    EXPECT_TRUE(MenuShown()) << "the menu stays open";

    omni::private_GameMode = 0;
    ASSERT_TRUE(host_.Press("SwitchRoomBtn"));
    EXPECT_EQ(net_->calls, (std::vector<std::string>{"change_room(true)"}));
    EXPECT_TRUE(Shown("TableLodingObj"));
    host_.RunFor(0.3);
    EXPECT_FALSE(MenuShown());
}

TEST_F(TableMenu, LeavingAsksTheConnectionObjectAndHidesTheWinEffects) {
    view_->OtherWonParticle[1]->SetActive(true);
    ASSERT_TRUE(host_.Press("MenuBtn"));
    ASSERT_TRUE(host_.Press("LeaveRoomBtn"));
    EXPECT_EQ(net_->calls, (std::vector<std::string>{"change_room(false)"}));
    EXPECT_FALSE(view_->OtherWonParticle[1]->activeSelf());
}

TEST_F(TableMenu, OpeningTheMenuAfterTheRoomIsGoneGoesBackWithoutNetwork) {
    omni::pun_roomjoined = false;
    ASSERT_TRUE(host_.Press("MenuBtn"));
    EXPECT_EQ(net_->calls, (std::vector<std::string>{"InRoomNetOff"}));
    EXPECT_FALSE(MenuShown());
}

TEST_F(TableMenu, ARingOfTwelveSecondsTurnsAmberAtSixRedAtNineAndStopsJustBeforeTwelve) {
    menus_->time_ = 12.0f;
    menus_->userTurnAnim();
    engine::Image* ring = menus_->User_circularSilder;
    host_.RunFor(5.9, 0.02);
    EXPECT_EQ(ring->color, turn_ring::kGreen);
    host_.RunFor(0.2, 0.02);
    EXPECT_EQ(ring->color, turn_ring::kAmber);
    host_.RunFor(2.8, 0.02);
    EXPECT_EQ(ring->color, turn_ring::kAmber);
    host_.RunFor(0.2, 0.02);
    EXPECT_EQ(ring->color, turn_ring::kRed);
    host_.RunFor(2.7, 0.02);
    EXPECT_TRUE(menus_->oneTime);
    host_.RunFor(0.2, 0.02);
    EXPECT_FALSE(menus_->oneTime);
    EXPECT_EQ(ring->fillAmount, 0.0f);
}

TEST_F(TableMenu, OneRingRunsAtATime) {
    menus_->userTurnAnim();
    host_.RunFor(1.0);
    menus_->OtherTurnAnim(2);
    EXPECT_EQ(menus_->User_circularSilder->fillAmount, 0.0f);
    EXPECT_EQ(menus_->Other_circularSilder[2]->fillAmount, 1.0f);
    EXPECT_EQ(menus_->Other_circularSilder[2]->color, turn_ring::kGreen);
    menus_->animOtherCash(400.0f);
    EXPECT_FALSE(menus_->oneTime) << "a stake stops the ring";
    EXPECT_EQ(menus_->otherChaalCash[2]->text, "400");
}

// The help from the table menu opens on the page of the table's game (the Muflis page at a
// Muflis table), says the round goes on, and the back key closes the help alone: the table
// menu stays shut. Its close button closes it too.
TEST_F(TableMenu, HelpOpensOnThePageOfTheTablesGameAndTheBackKeyClosesOnlyIt) {
    const struct {
        int mode;
        const char* page;
    } cases[] = {
        {1, "HelpPageRound"}, {2, "HelpPageJoker"}, {4, "HelpPageMuflis"}, {5, "HelpPageHukam"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        omni::Game_Mode = c.mode;
        OpenHelp();
        host_.RunFor(0.3);
        ASSERT_TRUE(Shown("HelpObj"));
        EXPECT_FALSE(MenuShown()) << "the table menu closes as the help opens";
        for (const char* page :
             {"HelpPageRound", "HelpPageHands", "HelpPageJoker", "HelpPageMuflis", "HelpPageHukam"})
            EXPECT_EQ(Shown(page), std::string(page) == c.page) << page;
        EXPECT_EQ(TextOf("HelpTableNote"),
                  "The round goes on while you read: the other players do not wait.");
        ASSERT_TRUE(host_.Press("HelpTabHands"));
        EXPECT_TRUE(Shown("HelpPageHands"));
        EXPECT_FALSE(Shown(c.page));
        if (c.mode % 2 == 0) {
            host_.PressBack();
        } else {
            ASSERT_TRUE(host_.Press("HelpCloseBtn"));
        }
        host_.RunFor(0.4);
        EXPECT_FALSE(Shown("HelpObj"));
        EXPECT_FALSE(MenuShown()) << "one press closed the help and opened nothing";
    }
}

// A plain panel standing in for what the table's scene does not build (the menu's store and
// settings, the invitation popup): made last, so drawn over the table.
engine::GameObject* StandIn(const std::string& name) {
    engine::GameObject* o = engine::GameObject::Create(name);
    o->rect = {0, 0, 1280, 720};
    return o;
}

// Every step of the back key's order: with the panel open over the table menu, one press
// closes that panel alone (the menu stays open), the next closes the menu, and nothing asks
// the connection object for anything.
TEST_F(TableMenu, EachPanelOfTheBackKeysOrderClosesAloneAndTheNextPressClosesTheMenu) {
    engine::GameObject* store = StandIn("StoreStandIn");
    engine::GameObject* settings = StandIn("SettingsStandIn");
    engine::GameObject* invite = StandIn("InviteObj");
    invite->SetTag("inv");
    engine::GameObject* invitePanel = engine::GameObject::Create("InvitePanel", invite);
    menus_->StoreObj = store;
    menus_->SettingObj = settings;
    for (engine::GameObject* o : {store, settings, invitePanel}) o->SetActive(false);
    struct Step {
        const char* shown;  // what shows while the panel is open
        std::function<void()> open;
    };
    auto& T = *this;
    const Step steps[] = {
        {"FriendPanel",
         [&T] {
             omni::fb_login = true;
             omni::playAsGuest = false;
             ASSERT_TRUE(T.host_.Press("InviteBtnTable"));
         }},
        {"NotLoginFb",
         [&T] {
             omni::fb_login = false;
             omni::playAsGuest = true;
             ASSERT_TRUE(T.host_.Press("InviteBtnTable"));
         }},
        {"PInfoPopUp", [&T] { T.menus_->infoG->SetActive(true); }},
        {"HelpObj", [&T] { T.menus_->HelpBtn(); }},
        {"StoreStandIn", [store] { store->SetActive(true); }},
        {"InvitePanel", [invitePanel] { invitePanel->SetActive(true); }},
        {"SettingsStandIn", [settings] { settings->SetActive(true); }},
        {"ChatBack", [&T] { ASSERT_TRUE(T.host_.Press("ChatBtn")); }},
        {"GiftObj", [] { Obj("GiftControl")->SendMessage("SendGift"); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.shown);
        step.open();
        host_.RunFor(0.4);
        ASSERT_TRUE(Shown(step.shown));
        menus_->BackBtnMenuOn();  // drawn under every panel; the help would close it
        host_.RunFor(0.3);
        ASSERT_TRUE(MenuShown()) << "the menu under the panel";
        host_.PressBack();
        host_.RunFor(1.0);  // the longest closing clip (the gift panel's) has run
        EXPECT_FALSE(Shown(step.shown));
        EXPECT_TRUE(MenuShown()) << "one press closed the menu too";
        host_.PressBack();
        host_.RunFor(0.4);
        EXPECT_FALSE(MenuShown());
        EXPECT_FALSE(Shown(step.shown)) << "opened again";
    }
    EXPECT_TRUE(net_->calls.empty());
}

// Stacked panels close one press at a time from the one in front: the gift panel over the
// chat, then the chat; only then does a press open the table menu.
TEST_F(TableMenu, TheBackKeyClosesTheGiftPanelBeforeTheChatUnderIt) {
    ASSERT_TRUE(host_.Press("ChatBtn"));
    Obj("GiftControl")->SendMessage("SendGift");
    host_.RunFor(0.4);
    ASSERT_TRUE(ChatOpen());
    ASSERT_TRUE(Shown("GiftObj"));
    host_.PressBack();
    host_.RunFor(1.0);
    EXPECT_FALSE(Shown("GiftObj"));
    EXPECT_TRUE(ChatOpen());
    EXPECT_FALSE(MenuShown());
    host_.PressBack();
    host_.RunFor(0.4);
    EXPECT_FALSE(ChatOpen());
    EXPECT_FALSE(MenuShown());
    host_.PressBack();
    EXPECT_TRUE(MenuShown());
}

// The table going away closes the menu and the panel in front, opens nothing and asks the
// connection object for nothing.
TEST_F(TableMenu, TheTableGoingAwayClosesTheMenuAndTheTopPanelOnly) {
    ASSERT_TRUE(host_.Press("MenuBtn"));
    ASSERT_TRUE(host_.Press("ChatBtn"));
    Obj("GiftControl")->SendMessage("SendGift");
    host_.RunFor(0.4);
    menus_->OffGamePlayObj();
    host_.RunFor(1.0);
    EXPECT_FALSE(MenuShown());
    EXPECT_FALSE(Shown("GiftObj"));
    EXPECT_TRUE(ChatOpen()) << "it closes the one panel in front";
    menus_->OffGamePlayObj();
    host_.RunFor(0.4);
    EXPECT_FALSE(ChatOpen());
    EXPECT_FALSE(MenuShown()) << "it never opens the menu";
    EXPECT_TRUE(net_->calls.empty());
}

TEST_F(TableMenu, TheInviteButtonOpensTheLogInPanelForAGuestAndTheFriendPanelOtherwise) {
    omni::playAsGuest = true;
    ASSERT_TRUE(host_.Press("InviteBtnTable"));
    host_.Step();
    EXPECT_TRUE(Shown("NotLoginFb"));
    EXPECT_EQ(menus_->NoFbAnimNum, 1);
    host_.PressBack();
    host_.RunFor(0.4);
    EXPECT_FALSE(Shown("NotLoginFb"));
    EXPECT_FALSE(MenuShown()) << "the back key closed the panel and nothing else";

    omni::playAsGuest = false;
    omni::fb_login = true;
    ASSERT_TRUE(host_.Press("InviteBtnTable"));
    EXPECT_TRUE(Shown("FriendPanel"));
    ASSERT_TRUE(host_.Press("InviteBtnTable"));
    EXPECT_FALSE(Shown("BackFb"));
    EXPECT_EQ(menus_->FbAnimNum, 0);
}

}  // namespace
}  // namespace tp::testing
