// The pieces of the main menu inside "OnlineGameScene", built in draw order by BuildMainMenu:
// each builder makes one row or dialog of the menu and hands its objects to the menu's
// components. Internal to the scenes library. Thread rule: main thread, while the scene is
// being built.
#pragma once

#include "platform/engine/GameObject.h"
#include "scenes/UiBuilder.h"

namespace tp {

class MainMenuScript;
class NetworkManeger;
class ProfilePanel;
class Store;

namespace online_menu {

// The names every menu builder writes with.
using namespace builder_names;

// What every builder of the menu works with.
struct MenuParts {
    UiBuilder& b;
    GameObject* mainMenuObj;  // the controller "MainMenuObj", kept inactive until shown
    GameObject* menuObj;      // the menu panel "MenuObj"
    MainMenuScript& menu;
    Store& store;
    ProfilePanel& profile;
};

// The controller and the whole menu with its dialogs and covers; the objects the connection
// object needs are in the menu's and the store's fields.
MenuParts BuildMainMenu(UiBuilder& b);

// The menu panel's rows.
void BuildMenuTopBar(MenuParts& p);
void BuildModeButtons(MenuParts& p);
void BuildMenuBottomRow(MenuParts& p);

// The dialogs over the menu and the controller's covers.
void BuildStoreDialog(MenuParts& p);
// The note that chips arrived, over the store.
void BuildGrantNote(MenuParts& p);
void BuildSettingsDialog(MenuParts& p);
void BuildWonMessage(MenuParts& p);
void BuildLoginPopup(MenuParts& p);
// The daily bonus panel dcoins (OnlineMenuProfile.cpp).
void BuildDailyBonus(MenuParts& p);
void BuildPrivateTablePanel(MenuParts& p);
void BuildCharacterChoice(MenuParts& p);
// The player's profile, opened from the top bar (OnlineMenuProfile.cpp).
void BuildProfilePanel(MenuParts& p);
void BuildMenuCovers(MenuParts& p);

// The social login screen and the menu button that opens it (OnlineMenuSocial.cpp).
inline constexpr const char* kFriendRowPrefab = "FriendRow";
struct SocialPanels {
    GameObject* FbLoginMenu;
    GameObject* UIFBIsLoggedIn;
    GameObject* UIFBNotLoggedIn;
    GameObject* ScoreScrollList;
    Image* Avatar;   // the user's picture and name on the logged-in panel, as the login left
    Text* UserName;  // them (the login writes the menu's top bar)
    GameObject* MenuBtn;
    GameObject* LoginBtn;
};
// Asks fbHolder (the social login object; nullptr: none in this run) to log in.
SocialPanels BuildSocialPanels(const MenuParts& p, GameObject* fbHolder);

// The invitation popup over everything and the push object "OsCont" that sends and receives
// invitations (OnlineInvitePopup.cpp); chipsMessage is the too-few-chips message.
GameObject* BuildInvitations(UiBuilder& b, NetworkManeger& net, GameObject* chipsMessage);
// The invite button of a friend row (in the menu or at the table): a press sends the
// invitation to the row's friend through the push object and holds the button back.
void BindInviteButton(GameObject* row, GameObject* button);

}  // namespace online_menu
}  // namespace tp
