// The friend panel at the online table ("FbAnim"): the logged-in user's friends with their
// pictures and names, a page at a time, each row's invite button (off while that friend sits
// at this table), sliding in from the right; and the guest's notice to log in first. The
// rows are the social login's own friend list, shown here while the panel is open.
#include "menus/FriendListView.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/Animator.h"
#include "platform/engine/MenuPanel.h"
#include "platform/engine/Text.h"
#include "scenes/OnlineTableParts.h"
#include "table_view/TurnAnim.h"

namespace tp::online_table {

namespace {

constexpr float kPanelX = 650, kPanelY = 46, kPanelW = 610, kPanelH = 628;
constexpr float kRowW = 580, kRowPitch = 88;
constexpr int kPageRows = 5;

}  // namespace

FriendListView& BuildFriendPanels(TableParts& p) {
    UiBuilder& b = p.b;
    TurnAnim& menus = p.menus;
    GameObject* backFb = b.Cover("BackFb", p.screen);
    backFb->SetActive(false);
    menus.BackFb = backFb;
    GameObject* friends =
        b.Pic("FriendPanel", backFb, kPanelX, kPanelY, kPanelW, kPanelH, art::kPanel);
    b.LabelNode("FriendTitle", friends, 20, 14, 400, 44, "Invite Friends", 30, kGold,
                Text::Align::Left, true);
    b.Button("FriendCloseBtn", friends, kPanelW - 66, 12, 52, 52, art::kIconClose, "", 18,
             [&menus] { menus.FbOff(); });
    Text& note = b.LabelNode("FriendNoteTxt", friends, 20, 58, kPanelW - 40, 28,
                             "Invite a friend to play at this table with you.", 18, ui::kSoftGrey,
                             Text::Align::Left);
    note.wrap = false;

    auto& view = friends->AddComponent<FriendListView>();
    GameObject* viewport = b.Node("TableFriendList", friends, 15, 96, kRowW, kRowPitch * kPageRows);
    view.home = viewport;
    view.rowPitch = kRowPitch;
    view.pageRows = kPageRows;
    view.emptyNote = &b.LabelNode("TableNoFriendsTxt", viewport, 0, 160, kRowW, 60,
                                  "No friends to invite yet", 24, ui::kSoftGrey)
                          .gameObject();
    const float buttonsY = 96 + kRowPitch * kPageRows + 16;
    b.Button("TableFriendsUpBtn", friends, 15, buttonsY, 140, 52, art::kButtonBlue, "Up", 24,
             [&view] { view.PageUp(); });
    view.pageText = &b.LabelNode("TableFriendPageTxt", friends, 170, buttonsY, 270, 52, "", 20,
                                 ui::kSoftGrey, Text::Align::Center);
    b.Button("TableFriendsDownBtn", friends, kPanelW - 155, buttonsY, 140, 52, art::kButtonBlue,
             "Down", 24, [&view] { view.PageDown(); });
    UiBuilder::ShowHide(friends, "FrndAnim", AnimEffect::SlideInRight, AnimEffect::SlideOutRight);
    menus.LoginFb = friends->GetComponent<engine::Animator>();

    // The guest's notice is a dialog like the others: the table dimmed, the panel centred,
    // a title saying what stands in the way.
    GameObject* notLogged = b.Cover("NotLoginFb", p.screen);
    GameObject* notPanel =
        b.CentredPanel("NotLoginPanel", notLogged, 440, 280, "NotLoginTitle", "Log in first");
    Text& notTxt = b.LabelNode("NotLoginTxt", notPanel, 24, 70, 392, 110,
                               "Log in with Facebook to invite your friends to this table.", 22);
    notTxt.wrap = true;
    b.Button("NotLoginCloseBtn", notPanel, 150, 200, 140, 56, art::kButtonGreen, "OK", 24,
             [&menus] { menus.FbNotOff(); });
    UiBuilder::ShowHide(notLogged, "FrndAnim", AnimEffect::FadeIn, AnimEffect::FadeOut);
    notLogged->AddComponent<engine::MenuPanel>().param = "FrndAnim";
    notLogged->SetActive(false);
    menus.NotLoginFb = notLogged->GetComponent<engine::Animator>();
    return view;
}

}  // namespace tp::online_table
