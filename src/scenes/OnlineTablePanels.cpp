// The panels over the online table: its menu, the friend panels, the player
// card a seat tap opens, the chat, the chips message and the loading cover.
#include <cstdlib>
#include <string>

#include "online/OtherPlayerInfo.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Image.h"
#include "platform/engine/InputField.h"
#include "platform/engine/MenuPanel.h"
#include "platform/engine/Text.h"
#include "scenes/OnlineTableParts.h"
#include "table_view/AnimScript.h"
#include "table_view/ChatCntrl.h"
#include "table_view/TurnAnim.h"
#include "table_view/UserAnim.h"

namespace tp::online_table {

namespace {

// The player an open player card shows, as the player information keeps it.
engine::PlayerRef CardPlayer() {
    // The card's player is read from the player information on the object tagged "turn", whose
    // GenList keeps the id as text in entry 1. The size check guards that index, and the id falls
    // back to 0 when the object, the component or the entry is absent. Text that doesn't start
    // with a number also gives 0, because atoi reports no error.
    GameObject* hub = GameObject::FindWithTag("turn");
    auto* records = hub != nullptr ? hub->GetComponent<OtherPlayerInfo>() : nullptr;
    const int id = records != nullptr && records->GenList.size() > 1
                       ? std::atoi(records->GenList[1].c_str())
                       : 0;
    return engine::PlayerRef{id};
}

// The player card's texts and lines, children 0 to 13 of its body in the order the player
// information fills them.
void BuildPlayerCardTexts(UiBuilder& b, GameObject* body) {
    // Creation order is the contract here: a text or line inserted in the middle shifts the index
    // of everything after it, including the buttons added later. The order isn't the one on
    // screen; the games caption at y 204 is child 6, while the line at y 160 is child 7.
    b.Pic("PInfoAvatar", body, 20, 20, 90, 90, art::kAvatarDefault);                            // 0
    b.LabelNode("PInfoName", body, 125, 24, 315, 34, "", 26, kWhite, Text::Align::Left, true);  // 1
    b.LabelNode("PInfoChipsCaption", body, 20, 128, 220, 30, "Chips", 20, kSoft,
                Text::Align::Left);                                         // 2
    b.Pic("PInfoCoin", body, 250, 129, 28, 28, art::kCoin);                 // 3
    b.Pic("PInfoLine0", body, 20, 118, 420, 2, "", Color{1, 1, 1, 0.25f});  // 4
    b.LabelNode("PInfoChips", body, 280, 128, 160, 30, "", 22, kGold, Text::Align::Right,
                true);  // 5
    b.LabelNode("PInfoGamesCaption", body, 20, 204, 220, 30, "Wins / Games", 20, kSoft,
                Text::Align::Left);                                                        // 6
    b.Pic("PInfoLine1", body, 20, 160, 420, 2, "", Color{1, 1, 1, 0.25f});                 // 7
    b.LabelNode("PInfoResult", body, 20, 166, 220, 30, "", 20, kSoft, Text::Align::Left);  // 8
    b.LabelNode("PInfoDifference", body, 280, 166, 160, 30, "", 22, kGold, Text::Align::Right,
                true);                                                      // 9
    b.Pic("PInfoLine2", body, 20, 198, 420, 2, "", Color{1, 1, 1, 0.25f});  // 10
    b.Pic("PInfoLine3", body, 20, 245, 420, 2, "", Color{1, 1, 1, 0.25f});  // 11
    b.LabelNode("PInfoGames", body, 280, 204, 160, 30, "", 22, kGold, Text::Align::Right,
                true);                                                  // 12
    // Fully transparent, so it adds nothing to the picture, but it still takes slot 13 and so
    // keeps the gift button at 14.
    b.Pic("PInfoLine4", body, 20, 236, 420, 2, "", Color{1, 1, 1, 0});  // 13
}

// The player card's buttons and blocked mark, children 14 to 19 of its body.
void BuildPlayerCardButtons(UiBuilder& b, GameObject* body, AnimScript& view) {
    b.Button("PInfoGiftBtn", body, 20, 262, 130, 56, art::kButtonGold, "Gift", 22, [] {  // 14
        // The gift control is looked up by its tag at press time, so the card can be built before
        // BuildGiftPanel creates it; with no such object the press does nothing.
        if (GameObject* gifts = GameObject::FindWithTag("gift")) gifts->SendMessage("SendGift");
    });
    b.Button("PInfoMsgBtn", body, 165, 262, 130, 56, art::kButtonBlue, "Message", 22, [] {  // 15
        // The player is taken before ClosePopUp goes out, so the chat gets the right id whatever
        // closing does to the records.
        const engine::PlayerRef p = CardPlayer();
        if (GameObject* control = GameObject::Find("ChatControl"))
            control->SendMessage("PrivateChat", p);
        if (GameObject* hub = GameObject::FindWithTag("turn")) hub->SendMessage("ClosePopUp");
    });
    b.Button("PInfoBlockBtn", body, 310, 262, 130, 56, art::kButtonRed, "Block", 22, [] {  // 16
        if (GameObject* hub = GameObject::FindWithTag("turn")) {
            // The block request is sent while the card is still open, since its player is read
            // from the same records; closing comes second.
            hub->SendMessage("ChkPBlock", CardPlayer());
            hub->SendMessage("ClosePopUp");
        }
    });
    b.Button("PInfoCloseBtn", body, 170, 324, 120, 46, art::kButtonGreen, "Close", 22,
             [&view] { view.CloseeBtnInfoO(); });                                          // 17
    // This covers exactly the strip of the three buttons above, x 20 to 440 at y 262, and leaves
    // Close at y 324 reachable. Showing it replaces Gift, Message and Block in one step.
    GameObject* blocked = b.Pic("PInfoBlocked", body, 20, 262, 420, 56, art::kPanelDark);  // 18
    // The word hangs under the mark, not the body, so it hides along with it and takes no index of
    // its own.
    b.LabelNode("PInfoBlockedTxt", blocked, 0, 0, 420, 56, "Blocked", 24, Color{1, 0.5f, 0.5f, 1},
                Text::Align::Center, true);
    blocked->SetActive(false);
    // Sits under the name on screen but is added last, which leaves the indices of the earlier
    // children as they are.
    b.LabelNode("PInfoLevel", body, 125, 64, 315, 28, "", 20, kGold, Text::Align::Left);  // 19
}

}  // namespace

void BuildTableMenu(TableParts& p) {
    UiBuilder& b = p.b;
    TurnAnim& menus = p.menus;
    GameObject* menuObj = b.Node("MenuBbtnObj", p.screen, 16, 90, 280, 330);
    GameObject* menuBody = b.Pic("MenuBody", menuObj, 0, 0, 280, 330, art::kPanel);
    // The slide belongs to the body, while the outer object is the one switched on and off; the
    // top bar's menu button reads that object's active state to choose between opening and
    // closing.
    UiBuilder::ShowHide(menuBody, "MenuAnim", AnimEffect::SlideInTop, AnimEffect::SlideOutTop,
                        0.2f);
    // Leaving the table is where an interstitial comes due.
    b.Button("LeaveRoomBtn", menuBody, 20, 20, 240, 64, art::kButtonRed, "Leave Table", 24,
             [&menus] {
                 menus.OnLeaveCallAds();
                 menus.LeaveRoomBtn();
             });
    GameObject* switchBtn = b.Button("SwitchRoomBtn", menuBody, 20, 96, 240, 64, art::kButtonBlue,
                                     "Switch Table", 24, [&menus] { menus.SwitchRoomBtn(); });
    // A child of the switch button with the same 240 by 64 size, so once shown it hides the blue
    // face completely. The user's script holds the pointer to it.
    GameObject* switchOff = b.Pic("SwitchOffBtn", switchBtn, 0, 0, 240, 64, art::kButtonGrey);
    b.LabelNode("SwitchOffTxt", switchOff, 0, 0, 240, 64, "Private Table", 22, kSoft,
                Text::Align::Center, true);
    switchOff->SetActive(false);
    p.user.SwitchOffBtn = switchOff;
    // The green and grey faces share one rectangle, so code that shows one has to hide the other.
    // The menu starts with green on and grey off.
    menus.StandUpBtnObj = b.Button("StandUpBtnObj", menuBody, 20, 172, 240, 64, art::kButtonGreen,
                                   "Stand Up", 24, [&menus] { menus.StandUpBtn(); });
    // Out of the round there is nothing to stand up from; a tap on the grey face still closes
    // the menu, so the press is not lost on an open menu.
    menus.StandUpBtnObjOff =
        b.Button("StandUpBtnObjOff", menuBody, 20, 172, 240, 64, art::kButtonGrey, "", 18,
                 [&menus] { menus.BackBtnMenuOff(); });
    b.LabelNode("StandUpOffTxt", menus.StandUpBtnObjOff, 0, 0, 240, 64, "Stand Up", 24, kSoft,
                Text::Align::Center, true);
    menus.StandUpBtnObjOff->SetActive(false);
    // The table view and the menus point at the same two objects, so a change made through either
    // is seen by both.
    p.view.StandUpBtnObj = menus.StandUpBtnObj;
    p.view.StandUpBtnObjOff = menus.StandUpBtnObjOff;
    b.Button("HelpBtnTable", menuBody, 20, 248, 240, 64, art::kButtonGold, "Help", 24,
             [&menus] { menus.HelpBtn(); });
    menuObj->SetActive(false);
    menus.MenuBbtnObj = menuObj;
}

void BuildPlayerCard(TableParts& p) {
    // The player card a seat tap opens: the object tagged "OtherInfo", its first child the card,
    // whose first child holds the texts and buttons the player information fills by index.
    GameObject* infoHolder = p.b.Node("OtherInfoObj", p.screen, 0, 0, 1280, 720);
    // The tag goes on the holder, which stays active, and only the card inside it is hidden.
    infoHolder->SetTag("OtherInfo");
    GameObject* infoCard = p.b.Cover("PInfoPopUp", infoHolder);
    GameObject* body = p.b.Pic("PInfoBody", infoCard, 410, 160, 460, 380, art::kPanel);
    // Texts must be built before buttons: the first call fills indices 0 to 13 and the second
    // carries on from 14.
    BuildPlayerCardTexts(p.b, body);
    BuildPlayerCardButtons(p.b, body, p.view);
    infoCard->SetActive(false);
    // BuildGiftPanel copies this pointer into the gift script, so the card has to be built before
    // the gift panel.
    p.menus.infoG = infoCard;
}

void BuildChatPanel(TableParts& p) {
    UiBuilder& b = p.b;
    // The open panel (child 0) and its control (child 1).
    GameObject* chatHolder = b.Node("ChatChkObj", p.screen, 0, 0, 1280, 720);
    GameObject* chatBack = b.Cover("ChatBack", chatHolder);
    GameObject* chatPanel = b.Pic("ChatPanel", chatBack, 340, 150, 600, 420, art::kPanel);
    b.LabelNode("ChatTitle", chatPanel, 0, 14, 600, 40, "Chat", 28, kGold, Text::Align::Center,
                true);
    // The control is a sibling of the panel's cover, so hiding the cover leaves it active. Other
    // controls reach it by this name, and BuildGiftPanel looks it up while building, so the chat
    // must exist by then.
    GameObject* control = b.Node("ChatControl", chatHolder, 0, 0, 0, 0);
    auto& chatCntrl = control->AddComponent<ChatCntrl>();
    chatCntrl.BackImgObj = chatBack;
    chatCntrl.chatAnim = &UiBuilder::ShowHide(chatPanel, "chatAnim", AnimEffect::ScaleIn,
                                              AnimEffect::ScaleOut, 0.2f);
    const char* lines[6] = {"Hello!",    "Good luck!", "Well played",
                            "Hurry up!", "Nice hand",  "Bye!"};
    for (int l = 0; l < 6; ++l) {
        // Each button's callback keeps its own copy of the text, because this local ends with the
        // loop pass.
        const std::string line = lines[l];
        b.Button("ChatLine" + std::to_string(l), chatPanel,
                 30.0f + 185.0f * static_cast<float>(l % 3),
                 70.0f + 80.0f * static_cast<float>(l / 3), 170, 64, art::kButtonBlue, line, 22,
                 [&chatCntrl, line] { chatCntrl.SendOtherMsg(line); });
    }
    auto& input =
        b.Node("EnterTextChat", chatPanel, 30, 250, 400, 60)->AddComponent<engine::InputField>();
    input.placeholder = "Type a message";
    // The limit applies to typed text only; the ready-made lines don't pass through the field.
    input.characterLimit = 60;
    chatCntrl.EnterTextChat = &input;
    // The field is captured by reference, so its text is read when Send is pressed. Nothing is
    // filtered here: an empty field is handed to CustomText as it is.
    b.Button("ChatSendBtn", chatPanel, 440, 250, 130, 60, art::kButtonGreen, "Send", 24,
             [&chatCntrl, &input] { chatCntrl.CustomText(input.text()); });
    b.Button("ChatCloseBtn", chatPanel, 230, 336, 140, 60, art::kButtonRed, "Close", 24,
             [&chatCntrl] { chatCntrl.OffChat(); });
    chatBack->SetActive(false);
    p.menus.ChatChkObj = chatHolder;
}

void BuildCashMessage(TableParts& p) {
    UiBuilder& b = p.b;
    // The chips message of the sit offer.
    GameObject* cashErr = b.Cover("EnoughcashErr", p.screen);
    GameObject* cashPanel = b.Pic("EnoughcashPanel", cashErr, 390, 240, 500, 240, art::kPanel);
    // Starts empty and wraps, so whoever opens the message has to fill in the words first.
    Text& cashTxt = b.LabelNode("EnoughcashTxt", cashPanel, 30, 30, 440, 110, "", 24);
    cashTxt.wrap = true;
    // OK hides the whole cover at once, with no closing animation, unlike the menu and the chat.
    b.Button("EnoughcashOkBtn", cashPanel, 180, 160, 140, 56, art::kButtonGreen, "OK", 24,
             [cashErr] { cashErr->SetActive(false); });
    cashErr->SetActive(false);
    // The view and the menus share this one message object, so either can show or hide it.
    p.view.EnoughcashErr = cashErr;
    p.menus.ErrorCashObj = cashErr;
}

GameObject* BuildTableLoading(TableParts& p) {
    UiBuilder& b = p.b;
    // Shown while switching tables.
    GameObject* loading = b.Cover("TableLodingObj", p.screen);
    // Replaces the cover's colour with a nearly opaque dark blue; at 0.85 alpha the table still
    // shows faintly through.
    loading->GetComponent<Image>()->color = Color{0.02f, 0.04f, 0.08f, 0.85f};
    GameObject* ring =
        b.Pic("TableLodingRing", loading, 590, 290, 100, 100, art::kRingSplash, kGold);
    UiBuilder::Spinner(ring);
    b.LabelNode("TableLodingTxt", loading, 440, 400, 400, 44, "Finding a table", 26, kWhite,
                Text::Align::Center, true);
    loading->SetActive(false);
    // The menus keep the cover for table switches, and the caller gets the same object back, still
    // hidden.
    p.menus.LodingObj = loading;
    return loading;
}

}  // namespace tp::online_table
