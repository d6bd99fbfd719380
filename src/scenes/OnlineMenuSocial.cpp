// The social login screen over the main menu, "FbLoginMenu": the logged-out panel with its
// log-in button, the logged-in panel with the user's name and picture and the friend list,
// and the friend row prefab. Opened from the menu's Facebook button (or its invite button
// once logged in), closed by its own button or the back key.
#include <string>

#include "menus/FriendListView.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/Button.h"
#include "platform/engine/MenuPanel.h"
#include "platform/engine/Scene.h"
#include "scenes/OnlineMenuParts.h"

namespace tp::online_menu {

namespace {

constexpr float kRowW = 580, kRowH = 84, kRowPitch = 88;
constexpr int kPageRows = 4;

// One friend row. Its children, in this order, are fixed: the id text is child 7 and the
// invite button child 8, where the social login looks for them.
GameObject* BuildFriendRow(GameObject* parent) {
    UiBuilder b(engine::SceneManager::GetActiveScene());
    GameObject* row = b.Pic(kFriendRowPrefab, parent, 0, 0, kRowW, kRowH, art::kPanel);
    b.Pic("FriendAvatar", row, 12, 8, 68, 68, art::kAvatarDefault);                    // 0
    b.Pic("FriendAvatarFrame", row, 10, 6, 72, 72, art::kSeatFrame);                   // 1
    b.LabelNode("FriendName", row, 96, 4, 330, 44, "", 24, kWhite, Text::Align::Left,  // 2
                true);
    // What the row says of its friend (at the user's table), right under the name.
    b.LabelNode("FriendScore", row, 308, 48, 124, 30, "", 17, kGold, Text::Align::Right);  // 3
    b.LabelNode("FriendIdCaption", row, 96, 46, 40, 34, "ID", 18, ui::kSoftGrey,           // 4
                Text::Align::Left);
    b.Pic("FriendIdBack", row, 132, 48, 172, 30, "", Color{0, 0, 0, 0.25f});      // 5
    b.Pic("FriendLine", row, 0, kRowH - 1, kRowW, 1, "", Color{1, 1, 1, 0.15f});  // 6
    b.LabelNode("FriendID", row, 136, 48, 166, 30, "", 16, ui::kSoftGrey,         // 7
                Text::Align::Left);
    GameObject* invite = b.Button("FriendInviteBtn", row, 440, 14, 126, 56,  // 8
                                  art::kButtonGreen, "Invite", 24, [] {});
    BindInviteButton(row, invite);
    return row;
}

void BuildLoggedOut(UiBuilder& b, GameObject* panel, SocialPanels& s) {
    s.UIFBNotLoggedIn = b.Node("UIFBNotLoggedIn", panel, 0, 0, 1000, 600);
    auto& note = b.LabelNode("FbLoginMenuTxt", s.UIFBNotLoggedIn, 120, 150, 760, 110,
                             "Log in with Facebook to see your friends and invite them to your "
                             "table.",
                             26);
    note.wrap = true;
    s.LoginBtn = b.Button("FbLoginMenuBtn", s.UIFBNotLoggedIn, 300, 300, 400, 96, art::kButtonBlue,
                          "Login with Facebook", 30, [] {});
}

void BuildLoggedIn(UiBuilder& b, GameObject* panel, SocialPanels& s) {
    s.UIFBIsLoggedIn = b.Node("UIFBIsLoggedIn", panel, 0, 0, 1000, 600);
    GameObject* user = b.Pic("FbUserBox", s.UIFBIsLoggedIn, 30, 90, 300, 400, art::kPanelDark);
    s.Avatar =
        b.Pic("FbPanelAvatar", user, 70, 30, 160, 160, art::kAvatarDefault)->GetComponent<Image>();
    s.UserName = &b.LabelNode("FbPanelUserName", user, 16, 210, 268, 56, "", 26, kWhite,
                              Text::Align::Center, true);
    b.LabelNode("FbLoggedInTxt", user, 16, 270, 268, 40, "Logged in with Facebook", 18,
                ui::kSoftGrey);

    GameObject* friends =
        b.Pic("FriendPanel", s.UIFBIsLoggedIn, 360, 90, 610, 480, art::kPanelDark);
    b.LabelNode("FriendsCaption", friends, 20, 8, 300, 44, "Friends", 26, kGold, Text::Align::Left,
                true);
    auto& view = friends->AddComponent<FriendListView>();
    view.pageText = &b.LabelNode("FriendPageTxt", friends, 380, 8, 210, 44, "", 20, ui::kSoftGrey,
                                 Text::Align::Right);
    GameObject* viewport = b.Node("ScoreScrollView", friends, 15, 60, kRowW, kRowPitch * kPageRows);
    s.ScoreScrollList = b.Node("ScoreScrollList", viewport, 0, 0, kRowW, 0);
    view.home = viewport;
    view.emptyNote = &b.LabelNode("NoFriendsTxt", viewport, 0, 120, kRowW, 60,
                                  "No friends here yet", 24, ui::kSoftGrey)
                          .gameObject();
    b.Button("FriendsUpBtn", friends, 15, 416, 140, 52, art::kButtonBlue, "Up", 24,
             [&view] { view.PageUp(); });
    b.Button("FriendsDownBtn", friends, 455, 416, 140, 52, art::kButtonBlue, "Down", 24,
             [&view] { view.PageDown(); });
    view.list = s.ScoreScrollList;
    view.rowPitch = kRowPitch;
    view.pageRows = kPageRows;
    view.userName = s.UserName;
    view.userPicture = s.Avatar;
}

}  // namespace

SocialPanels BuildSocialPanels(const MenuParts& p, GameObject* fbHolder) {
    UiBuilder& b = p.b;
    SocialPanels s{};
    engine::SceneManager::RegisterPrefab(kFriendRowPrefab, BuildFriendRow);

    // In the free space right of the logo, under the screen it opens.
    s.MenuBtn = b.Button("FbMenuBtn", p.menuObj, 1000, 112, 236, 76, art::kButtonBlue, "Facebook",
                         28, [] {});
    // Built after the menu's dialogs, it goes in under them, so an open store, settings or
    // character choice dims it like the rest of the menu.
    GameObject* firstDialog = p.menuObj->FindChild("storeObj");
    if (firstDialog && firstDialog->parent() == p.menuObj)
        s.MenuBtn->SetSiblingIndex(firstDialog->siblingIndex());
    GameObject* panel = nullptr;
    s.FbLoginMenu = b.Dialog("FbLoginMenu", p.menuObj, 1000, 600, "Facebook", &panel);
    BuildLoggedOut(b, panel, s);
    BuildLoggedIn(b, panel, s);
    s.UIFBIsLoggedIn->SetActive(false);
    b.Button("FbLoginMenuCloseBtn", panel, 30, 510, 300, 64, art::kButtonRed, "Close", 26,
             [menu = s.FbLoginMenu] { HidePanel(menu); });

    s.MenuBtn->GetComponent<engine::Button>()->AddListener(
        [menu = s.FbLoginMenu] { ShowPanel(menu); });
    s.LoginBtn->GetComponent<engine::Button>()->AddListener([fbHolder] {
        if (fbHolder) fbHolder->SendMessage("ChkFbLogin");
    });
    // No social network in this run: the button shows disabled rather than opening a panel
    // that can do nothing.
    s.MenuBtn->GetComponent<engine::Button>()->interactable = fbHolder != nullptr;
    return s;
}

}  // namespace tp::online_menu
