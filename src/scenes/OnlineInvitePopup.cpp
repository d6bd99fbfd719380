// The invitation popup over the menu and the table (the object tagged "inv"): its first child
// is the panel, shown and hidden through "AnimReq"; within the panel the first child shows
// the inviter's name and children 5 to 8 his balance, mode, room type and private position;
// then the accept and refuse buttons. Also the push object "OsCont" that fills it.
#include <string>

#include "levels/CheckRoomInfo.h"
#include "online/NetworkManeger.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/Button.h"
#include "platform/engine/MenuPanel.h"
#include "scenes/OnlineMenuParts.h"
#include "services/InviteTimer.h"
#include "services/osWalaKaam.h"

namespace tp::online_menu {

namespace {

constexpr float kBoxX = 330, kBoxY = 115, kBoxW = 620, kBoxH = 490;
constexpr float kCaptionX = kBoxX + 50, kValueX = kBoxX + 230, kRowY = kBoxY + 145, kRowPitch = 50;

GameObject* BuildPopup(UiBuilder& b) {
    GameObject* popup = b.Node("InviteObj", nullptr, 0, 0, 0, 0);
    popup->SetTag("inv");
    GameObject* panel = b.Cover("InvitePanel", popup);
    // 0: the box, with the inviter's name on it.
    GameObject* box = b.Pic("InviteBox", panel, kBoxX, kBoxY, kBoxW, kBoxH, art::kPanelDark);
    b.LabelNode("InviteNameTxt", box, 20, 26, kBoxW - 40, 52, "", 36, kGold, Text::Align::Center,
                true);
    // 1 to 4: the line under the name and the captions of the figures.
    b.LabelNode("InviteLineTxt", panel, kBoxX + 20, kBoxY + 82, kBoxW - 40, 40,
                "invites you to his table", 26, ui::kSoftGrey);
    const char* captions[3] = {"Chips", "Game", "Table"};
    for (int i = 0; i < 3; ++i)
        b.LabelNode(std::string("InviteCaption") + std::to_string(i), panel, kCaptionX,
                    kRowY + kRowPitch * static_cast<float>(i), 170, 44, captions[i], 26,
                    ui::kSoftGrey, Text::Align::Left);
    // 5 to 8: balance, mode, room type, private position.
    const char* values[4] = {"InviteBalanceTxt", "InviteModeTxt", "InviteRoomTypeTxt",
                             "InvitePositionTxt"};
    for (int i = 0; i < 4; ++i)
        b.LabelNode(values[i], panel, kValueX, kRowY + kRowPitch * static_cast<float>(i), 330, 44,
                    "", 26, kWhite, Text::Align::Left, i == 0);
    b.Button("InviteYesBtn", panel, kBoxX + 70, kBoxY + kBoxH - 96, 220, 72, art::kButtonGreen,
             "Join", 30, [] {});
    b.Button("InviteNoBtn", panel, kBoxX + kBoxW - 290, kBoxY + kBoxH - 96, 220, 72,
             art::kButtonRed, "No", 30, [] {});
    constexpr float kFade = 0.2f;
    UiBuilder::ShowHide(panel, "AnimReq", AnimEffect::FadeIn, AnimEffect::FadeOut, kFade);
    auto& shown = panel->AddComponent<engine::MenuPanel>();
    shown.param = "AnimReq";
    shown.hideSeconds = kFade;
    panel->SetActive(false);
    return popup;
}

}  // namespace

void BindInviteButton(GameObject* row, GameObject* button) {
    auto& timer = button->AddComponent<InviteTimer>();
    timer.BtnInvite = button->GetComponent<engine::Button>();
    // The push object is looked up at the press: rows are made long after the scene.
    timer.BtnInvite->AddListener([row, &timer] {
        GameObject* pushObj = GameObject::Find("OsCont");
        if (auto* os = pushObj ? pushObj->GetComponent<osWalaKaam>() : nullptr) os->chh(row);
        timer.InviteBtnOff();
    });
}

GameObject* BuildInvitations(UiBuilder& b, NetworkManeger& net, GameObject* chipsMessage) {
    // An invitation is accepted at a table too, where the menu lies under the table screen:
    // its answer of too few chips goes over both.
    if (chipsMessage) {
        chipsMessage->SetParent(nullptr);
        chipsMessage->SetAsLastSibling();
    }
    GameObject* popup = BuildPopup(b);
    GameObject* pushObj = b.Node("OsCont", nullptr, 0, 0, 0, 0);
    auto& os = UiBuilder::Deferred<osWalaKaam>(pushObj);
    os.webHost = [&net] { return net.WebHostUrl(0.0); };
    os.chipsMessage = chipsMessage;
    os.modeName = [](int mode) { return ModeName(mode).value_or(std::to_string(mode)); };
    GameObject* panel = popup->child(0);
    // The back key on the menu closes it first, as it would refuse.
    net.BackClosable.push_back(panel);
    panel->FindChild("InviteYesBtn")->GetComponent<engine::Button>()->AddListener([&os] {
        os.yes();
    });
    panel->FindChild("InviteNoBtn")->GetComponent<engine::Button>()->AddListener([&os] {
        os.no();
    });
    pushObj->SetActive(true);
    return pushObj;
}

}  // namespace tp::online_menu
