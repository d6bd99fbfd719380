// The online table's controls: the user's moves and the pre-selection row, the side-show
// question, the tip, the sit offer while watching, and the buttons along the top.
#include <functional>
#include <string>

#include "platform/art/ArtIds.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Image.h"
#include "platform/engine/Text.h"
#include "scenes/OnlineTableParts.h"
#include "table_view/AnimScript.h"
#include "table_view/TurnAnim.h"
#include "table_view/UserAnim.h"

namespace tp::online_table {

void BuildActionPanel(TableParts& p) {
    UiBuilder& b = p.b;
    UserAnim& user = p.user;
    GameObject* controls = b.Pic("BackImgObj", p.screen, 850, 540, 420, 170, art::kPanelDark);
    user.BackImgObj = controls;
    user.MinusObj = b.IconButton("MinusObj", controls, 10, 8, 46, art::kIconMinus,
                                 [&user] { user.MinusFun(); });
    user.PlusObj =
        b.IconButton("PlusObj", controls, 94, 8, 46, art::kIconPlus, [&user] { user.PlusFun(); });
    b.LabelNode("StakeCaption", controls, 150, 8, 260, 46, "Your move", 22, kSoft,
                Text::Align::Center, true);
    GameObject* chaalBtn = b.Button("ChaalBtnObj", controls, 10, 62, 130, 98, art::kButtonGreen, "",
                                    18, [&user] { user.ChaalFunc(); });
    user.chaalText = &b.LabelNode("chaalText", chaalBtn, 0, 10, 130, 36, "Blind", 26, kWhite,
                                  Text::Align::Center, true);
    user.chaalAmtText = &b.LabelNode("chaalAmtText", chaalBtn, 0, 52, 130, 34, "", 22, kGold,
                                     Text::Align::Center, true);
    user.ChaalBtnObj = chaalBtn;
    // The side show's disabled look: it is offered only once the player before has seen.
    // Two words on two lines: on one they would fill the button edge to edge.
    user.SideDBtnObj = b.Pic("SideDBtnObj", controls, 145, 62, 130, 98, art::kButtonGrey);
    b.Caption("SideDBtnTxt", user.SideDBtnObj, 130, 98, "Side Show", 22, kSoft, true);
    user.SideShowBtnObj = b.Button("SideShowBtnObj", controls, 145, 62, 130, 98, art::kButtonBlue,
                                   "Side Show", 22, [&user] { user.SideShowFun(); });
    b.CaptionOf(user.SideShowBtnObj)->wrap = true;
    user.SideShowBtnObj->SetActive(false);
    user.ShowBtnObj = b.Button("ShowBtnObj", controls, 145, 62, 130, 98, art::kButtonGold, "Show",
                               26, [&user] { user.ShowFun(); });
    user.ShowBtnObj->SetActive(false);
    user.PackBtnObj = b.Button("PackBtnObj", controls, 280, 62, 130, 98, art::kButtonRed, "Pack",
                               26, [&user] { user.PackFunc(); });
    controls->SetActive(false);
}

void BuildTickRow(TableParts& p) {
    UiBuilder& b = p.b;
    UserAnim& user = p.user;
    // The pre-selection row takes the same place while it is not the user's turn.
    GameObject* ticks = b.Pic("TickObjBack", p.screen, 850, 540, 420, 170, art::kPanelDark);
    user.TickObjBack = ticks;
    b.LabelNode("TickCaption", ticks, 10, 8, 400, 46, "Next move", 22, kSoft, Text::Align::Center,
                true);
    auto tickButton = [&](const std::string& name, float x, const std::string& caption,
                          std::function<void()> fn, GameObject** on, GameObject** off) {
        GameObject* btn =
            b.Button(name, ticks, x, 62, 130, 98, art::kButtonGrey, "", 18, std::move(fn));
        *off = b.Pic(name + "Off", btn, 8, 32, 34, 34, art::kPanel);
        *on = b.Pic(name + "On", btn, 8, 32, 34, 34, art::kTick);
        (*on)->SetActive(false);
        // Right of the tick box, clear of the button's edge.
        if (!caption.empty())
            b.LabelNode(name + "Txt", btn, 44, 0, 130 - 44 - UiBuilder::kCaptionInset, 98, caption,
                        20, kWhite, Text::Align::Center, true)
                .wrap = true;
        return btn;
    };
    GameObject* chaalTick = tickButton(
        "ChaalTick", 10, "", [&user] { user.Click_challTick(); }, &user.ChaalBtnObj_tick,
        &user.ChaalBtnOff_tick);
    user.chaaltextObj_tick = &b.LabelNode("chaaltextObj_tick", chaalTick, 44, 14, 76, 34, "Blind",
                                          20, kWhite, Text::Align::Center, true);
    user.chaalAmtObj_tick = &b.LabelNode("chaalAmtObj_tick", chaalTick, 44, 52, 76, 30, "", 18,
                                         kGold, Text::Align::Center, true);
    user.Side_STickObj = tickButton(
        "SideTick", 145, "Side Show", [&user] { user.Click_SideTick(); }, &user.SideShowBtnObj_tick,
        &user.SideShowBtnOff_tick);
    user.Side_STickObj->SetActive(false);
    user.ShowTickObj = tickButton(
        "ShowTick", 145, "Show", [&user] { user.Click_ShowTick(); }, &user.ShowBtnObj_tick,
        &user.ShowBtnOff_tick);
    user.ShowTickObj->SetActive(false);
    tickButton(
        "PackTick", 280, "Pack", [&user] { user.Click_PackTick(); }, &user.PackBtnObj_tick,
        &user.PackBtnOff_tick);
    ticks->SetActive(false);
}

void BuildSideShowAndTip(TableParts& p) {
    UiBuilder& b = p.b;
    UserAnim& user = p.user;
    // The side-show question.
    GameObject* dialog = b.Pic("ShowDialogObj", p.screen, 420, 390, 440, 150, art::kPanel);
    Text& dialogTxt =
        b.LabelNode("ShowDialogTxt", dialog, 20, 10, 400, 60, "Side show asked. Show your cards?",
                    22, kWhite, Text::Align::Center, true);
    dialogTxt.wrap = true;
    b.Button("YesSideShowBtn", dialog, 60, 80, 140, 56, art::kButtonGreen, "Yes", 24,
             [&user] { user.YesFun(); });
    b.Button("NoSideShowBtn", dialog, 240, 80, 140, 56, art::kButtonRed, "No", 24,
             [&user] { user.NoFun(); });
    dialog->SetActive(false);
    user.ShowDialogObj = dialog;

    // Tip chip and button next to the dealer.
    GameObject* tipChip = b.TipChip(p.screen, 660, 118, -40, 380);
    user.TipObj = tipChip;
    b.Button("TipBtn", p.screen, 470, 40, 110, 50, art::kButtonGold, "Tip", 22,
             [&user] { user.GiveTip(); });

    GameObject* dull = b.Cover("DullImgObj", p.screen);
    dull->GetComponent<Image>()->color = Color{0, 0, 0, 0.3f};
    dull->SetActive(false);
    user.DullImgObj = dull;
}

void BuildSitOfferAndTopBar(TableParts& p) {
    UiBuilder& b = p.b;
    AnimScript& view = p.view;
    TurnAnim& menus = p.menus;
    // Watching: the sit offer in the user's place.
    // Its line says why the user watches: two lines when his turn ran out.
    GameObject* sitOffer = b.Pic("NotInRoundObj", p.screen, 440, 546, 400, 150, art::kPanelDark);
    view.NotInRoundText =
        &b.LabelNode("NotInRoundTxt", sitOffer, 12, 6, 376, 64, AnimScript::kWatchingLine, 22,
                     kWhite, Text::Align::Center, true);
    view.NotInRoundText->wrap = true;
    b.Button("SitBtn", sitOffer, 120, 78, 160, 60, art::kButtonGreen, "Sit", 28,
             [&view] { view.SitFunCall(); });
    sitOffer->SetActive(false);
    view.NotInRoundObj = sitOffer;

    // Top bar: table menu, chat, invite.
    b.IconButton("MenuBtn", p.screen, 16, 16, 64, art::kIconBack, [&menus] {
        if (menus.MenuBbtnObj != nullptr && menus.MenuBbtnObj->activeSelf())
            menus.BackBtnMenuOff();
        else
            menus.BackBtnMenuOn();
    });
    // The chat panel is built above the bar, so the button finds its control by name.
    b.IconButton("ChatBtn", p.screen, 1120, 16, 64, art::kIconChat, [] {
        if (GameObject* control = GameObject::Find("ChatControl"))
            control->SendMessage("ChatBtnPress");
    });
    b.IconButton("InviteBtnTable", p.screen, 1200, 16, 64, art::kIconInvite,
                 [&menus] { menus.InviteFrndImg(); });
}

}  // namespace tp::online_table
