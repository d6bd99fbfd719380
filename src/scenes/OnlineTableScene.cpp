#include "scenes/OnlineTableScene.h"

#include <cstdlib>
#include <functional>
#include <string>

#include "cards/CardsTexture.h"
#include "online/OtherPlayerInfo.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Button.h"
#include "platform/engine/Image.h"
#include "platform/engine/InputField.h"
#include "platform/engine/MenuPanel.h"
#include "platform/engine/Text.h"
#include "scenes/UiBuilder.h"
#include "table_view/AnimScript.h"
#include "table_view/CardEventCall.h"
#include "table_view/CardsAnimScript.h"
#include "table_view/ChatCntrl.h"
#include "table_view/TurnAnim.h"
#include "table_view/UserAnim.h"
#include "table_view/chaalAnimComp.h"

namespace tp {

using engine::Animator;
using engine::AnimClip;
using engine::AnimEffect;
using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Scene;
using engine::Sprite;
using engine::Text;
using ui::kGold;
using ui::kSoft;
using ui::kWhite;

namespace {

constexpr Color kSeatBack{1, 1, 1, 0.92f};

// Where the dealer sits: cards fly from here.
constexpr float kDealerX = 619.0f, kDealerY = 122.0f;
// Top-left corners of the four screen seats: seat 0 plays just before the user (left), seat 3
// just after him (right); 1 and 2 sit across the table.
constexpr float kSeatX[4] = {24.0f, 200.0f, 850.0f, 1026.0f};
constexpr float kSeatY[4] = {300.0f, 64.0f, 64.0f, 300.0f};
constexpr float kSeatW = 230.0f, kSeatH = 186.0f;
// Inside a seat: the cards' place.
constexpr float kCardsX = 100.0f, kCardsY = 66.0f;
// The user's place and the cards in it.
constexpr float kUserX = 440.0f, kUserY = 470.0f;
constexpr float kUserCardsX = 105.0f, kUserCardsY = 0.0f;

const char* const kDealPrefabs[4] = {"OnlineDealCard0", "OnlineDealCard1", "OnlineDealCard2",
                                     "OnlineDealCard3"};
const char* const kDealUserPrefab = "OnlineDealCardU";

const char* const kHelpRegular =
    "Every player pays the boot and gets three cards face down.\n"
    "In turn, Chaal the stake or Pack. Blind players bet without looking; See shows your cards "
    "and doubles your stake.\n"
    "Side Show: compare with the seen player before you; the weaker hand packs.\n"
    "Show: with two players left, both hands are compared.\n"
    "The round also ends when the pot reaches the pot limit.\n"
    "Hands, best first: Trail, Pure Sequence, Sequence, Colour, Pair, High Card.";
const char* const kHelpMuflis =
    "Muflis: the lowest hand wins.\n"
    "Every player pays the boot and gets three cards face down; Chaal, Pack, See, Side Show and "
    "Show work as at every table.\n"
    "At a show or side show the weaker hand by the usual ranking wins: a High Card beats a Pair, "
    "a Pair beats a Colour, and so on up to the Trail, the worst hand of all.";

// The turn ring round an avatar: fills as the turn's time runs.
Image& Ring(GameObject* obj) {
    return UiBuilder::Fill(obj, art::kRing, Image::FillMethod::Radial360, TurnAnim::kRingGreen);
}

// A stake pop-up: a chip with its amount as first child, flown in from the seat by "chaal" 1,
// faded by its chaalAnimComp, put away by "chaal" 0.
GameObject* StakePopUp(UiBuilder& b, const std::string& name, GameObject* parent, float x, float y,
                       float fromX, float fromY, Text** amount) {
    GameObject* chip = b.Pic(name, parent, x, y, 38, 38, art::kChip);
    *amount =
        &b.LabelNode(name + "Amount", chip, 44, 4, 130, 30, "", 22, kGold, Text::Align::Left, true);
    auto& anim = chip->AddComponent<Animator>();
    // Flies in, stays a moment while it fades, then rests out of sight.
    AnimClip in = UiBuilder::MoveFrom("chaalIn", 1.4f, fromX, fromY);
    in.events.push_back({0.05f, "chaalSound", {}});
    in.events.push_back({1.4f, "chaalComplete", {}});
    anim.AddState("chaal", 1, in);
    anim.AddState("chaal", 0, UiBuilder::Clip("chaalRest", 0.0f, AnimEffect::FadeOut));
    auto& audio = chip->AddComponent<engine::AudioSource>();
    auto& fade = chip->AddComponent<chaalAnimComp>();
    fade.chaalAnim = &anim;
    fade.audio = &audio;
    fade.ChaalSound = {art::kSoundChips};
    fade.time_ = 2.4f;
    return chip;
}

// A dealt card: flies from the dealer to (x, y) when its parameter becomes 1, with the card
// sound at the start and the next card turned up at the end.
void RegisterDealCard(const std::string& prefab, const std::string& param, float x, float y,
                      float w, float h) {
    engine::SceneManager::RegisterPrefab(prefab, [=](GameObject* parent) {
        GameObject* obj = GameObject::Create(prefab, parent);
        obj->rect = {x, y, w, h};
        UiBuilder::Picture(obj, art::kCardBack);
        auto& anim = obj->AddComponent<Animator>();
        AnimClip fly = UiBuilder::MoveFrom("deal", 0.6f, kDealerX - x, kDealerY - y);
        fly.events.push_back({0.0f, "SoundOn", {}});
        fly.events.push_back({0.6f, "animEnd", {}});
        anim.AddState(param, 1, fly);
        anim.AddState(param, 0, UiBuilder::Clip("rest", 0.0f, AnimEffect::FadeOut));
        auto& audio = obj->AddComponent<engine::AudioSource>();
        auto& ev = obj->AddComponent<CardEventCall>();
        ev.CardAnimator = &anim;
        ev.CAnimVal = param;
        ev.audio = &audio;
        return obj;
    });
}

}  // namespace

OnlineTableObjects BuildOnlineTable(Scene& scene) {
    UiBuilder b(scene);
    OnlineTableObjects out;

    // The view's object stays active (it is looked up by tag); its pieces live on the screen.
    GameObject* animAll = b.Node("AnimContObj", nullptr, 0, 0, 0, 0);
    animAll->SetTag("AnimAll");
    auto& cardTex = UiBuilder::Deferred<CardsTexture>(animAll);
    auto& audio = animAll->AddComponent<engine::AudioSource>();
    auto& view = animAll->AddComponent<AnimScript>();
    auto& user = animAll->AddComponent<UserAnim>();
    auto& menus = animAll->AddComponent<TurnAnim>();
    out.animAll = animAll;

    GameObject* screen = b.Node("gamePlayObj", nullptr, 0, 0, 1280, 720);
    out.gamePlayObj = screen;

    // ---- Table, dealer, pot, information line --------------------------------------------
    GameObject* tableObj = b.Pic("TableObj", screen, 0, 0, 1280, 720, art::kFeltSimple);
    tableObj->GetComponent<Image>()->raycastTarget = true;
    view.TableObj = tableObj;
    view.MainImg = tableObj->GetComponent<Image>();
    view.ModeTable = {Sprite{art::kFeltSimple}, Sprite{art::kFeltJoker}, Sprite{art::kFeltPrivate},
                      Sprite{art::kFeltMuflis}, Sprite{art::kFeltHukam}};
    view.GamePlayObj = screen;

    b.Pic("Dealer", screen, 590, 14, 100, 100, art::kDealer);
    GameObject* tip = b.Pic("TipMsgObj", screen, 700, 16, 230, 84, art::kBubble);
    Text& tipTxt = b.LabelNode("TipMsgTxt", tip, 12, 6, 206, 72, "", 18, ui::kInk);
    tipTxt.wrap = true;
    tip->SetActive(false);
    view.TipMsgObj = tip;

    GameObject* pot = b.Pic("BootObj2d", screen, 530, 250, 220, 60, art::kPanelDark);
    b.Pic("PotChips", pot, 8, 6, 48, 48, art::kChipStack);
    view.TableChipsText = &b.LabelNode("TableChipsText", pot, 60, 10, 152, 40, "", 28, kGold,
                                       Text::Align::Center, true);
    view.BootObj2d = pot;

    GameObject* info = b.Pic("TableInfoObj", screen, 380, 330, 520, 46, art::kPanelDark);
    b.LabelNode("TableInfoTxt", info, 10, 4, 500, 38, "", 22, kWhite, Text::Align::Center, true);
    info->SetActive(false);
    view.TableInfoObj = info;

    // ---- The four seats ------------------------------------------------------------------
    GameObject* cardAnimParent = b.Node("CardAnimParnt", screen, 0, 0, 1280, 720);
    std::vector<GameObject*> effects;
    for (int s = 0; s < 4; ++s) {
        const auto i = static_cast<size_t>(s);
        const std::string n = std::to_string(s);
        const float sx = kSeatX[i], sy = kSeatY[i];

        GameObject* invite = b.Button("OtherInvite" + n, screen, sx + 55, sy + 30, 120, 120,
                                      art::kPanelDark, "", 18, [&menus] { menus.InviteFrndImg(); });
        b.Pic("OtherInviteIcon" + n, invite, 30, 14, 60, 60, art::kIconInvite);
        b.LabelNode("OtherInviteTxt" + n, invite, 0, 78, 120, 32, "Invite", 20, kSoft,
                    Text::Align::Center, true);
        view.OtherInviteArr[i] = invite;

        GameObject* seat =
            b.Pic("otherPosi" + n, screen, sx, sy, kSeatW, kSeatH, art::kPanelDark, kSeatBack);
        view.otherPosi[i] = seat;
        view.SideParticle[i] = b.Highlight("SideParticle" + n, seat, -8, -8, kSeatW + 16,
                                           kSeatH + 16, art::kHighlightSide);
        view.OtherWonParticle[i] = b.Highlight("OtherWonParticle" + n, seat, -8, -8, kSeatW + 16,
                                               kSeatH + 16, art::kHighlightWin);
        effects.push_back(view.SideParticle[i]);
        effects.push_back(view.OtherWonParticle[i]);
        menus.Other_circularSilder[i] = &Ring(b.Node("OtherRing" + n, seat, 2, 2, 96, 96));
        void (AnimScript::*clicks[4])() = {&AnimScript::Player1click, &AnimScript::Player2click,
                                           &AnimScript::Player3click, &AnimScript::Player4click};
        auto click = clicks[i];
        GameObject* avatar = b.Button("otherImages" + n, seat, 10, 10, 80, 80, art::kAvatarDefault,
                                      "", 18, [&view, click] { (view.*click)(); });
        view.otherImages[i] = avatar->GetComponent<Image>();
        view.OtherName[i] = &b.LabelNode("OtherName" + n, seat, 98, 8, 128, 28, "", 18, kWhite,
                                         Text::Align::Left, true);
        view.OtherStatus[i] = &b.LabelNode("OtherStatus" + n, seat, 98, 38, 128, 24, "", 20, kGold,
                                           Text::Align::Left, true);

        GameObject* cards = b.Node("OtherCards" + n, seat, kCardsX, kCardsY, 120, 60);
        menus.otherPackanim[i] = &UiBuilder::PackAnimator(cards);
        std::array<GameObject*, 3>& down = view.FaceDown(s);
        std::array<Image*, 3>& up = view.FaceUp(s);
        for (size_t c = 0; c < 3; ++c) {
            const std::string cn = n + "_" + std::to_string(c);
            down[c] = b.Pic("player" + std::to_string(s + 1) + "Card" + std::to_string(c), cards,
                            37.0f * c, 0, 42, 58, art::kCardBack);
            down[c]->SetActive(false);
            GameObject* face = b.Pic("CardImages" + std::to_string(s + 1) + "_" + std::to_string(c),
                                     cards, 37.0f * c, 0, 42, 58, art::kCardBack);
            up[c] = face->GetComponent<Image>();
            face->SetActive(false);
        }
        GameObject* pack = b.Pic("OtherpackText" + n, seat, 100, 72, 120, 48, art::kPackMark);
        pack->SetActive(false);
        view.OtherpackText[i] = pack;

        Text* stake = nullptr;
        // Below the cards, flown in from the picture beside them.
        GameObject* popUp = StakePopUp(b, "otherChaalObj" + n, seat, 12, 138, 20, -40, &stake);
        popUp->SetActive(false);
        menus.otherChaalObj[i] = popUp;
        menus.otherChaalCash[i] = stake;
        menus.otherChaalanim[i] = popUp->GetComponent<Animator>();

        // Bubbles open towards the middle of the table.
        const float bubbleX = s < 2 ? kSeatW - 20 : -200;
        GameObject* bubble = b.Pic("ShowChat" + n, seat, bubbleX, s == 0 || s == 3 ? -70 : 120, 220,
                                   76, art::kBubble);
        Text& bubbleTxt = b.LabelNode("ShowChatTxt" + n, bubble, 12, 6, 196, 64, "", 18, kWhite);
        bubbleTxt.wrap = true;
        bubble->SetActive(false);
        view.ShowChat[i] = bubble;
        seat->SetActive(false);

        RegisterDealCard(kDealPrefabs[i], "CardA" + std::to_string(s + 1), sx + kCardsX,
                         sy + kCardsY, 42, 58);
    }

    // ---- The user's place ----------------------------------------------------------------
    GameObject* userPosi = b.Node("userPosi", screen, kUserX, kUserY, 400, 245);
    user.userPosi = userPosi;
    GameObject* userCards = b.Node("UserCards", userPosi, kUserCardsX, kUserCardsY, 202, 88);
    menus.UanimPack = &UiBuilder::PackAnimator(userCards);
    // The pack mark at its own proportions (a stretched one smears its word), over the cards.
    user.PackObj = b.Pic("UserPackObj", userPosi, 146, 20, 120, 48, art::kPackMark);
    user.PackObj->SetActive(false);
    GameObject* frame = b.Pic("UserFrame", userPosi, 10, 112, 380, 128, art::kSeatFrame);
    user.UserWonParticle =
        b.Highlight("UserWonParticle", userPosi, 0, 100, 400, 145, art::kHighlightWin);
    effects.push_back(user.UserWonParticle);
    for (size_t c = 0; c < 3; ++c) {
        GameObject* card =
            b.Pic("userCard" + std::to_string(c), userCards, 70.0f * c, 0, 62, 88, art::kCardBack);
        card->SetActive(false);
        user.userCard[c] = card->GetComponent<Image>();
    }
    menus.User_circularSilder = &Ring(b.Node("UserRing", frame, 6, 8, 112, 112));
    GameObject* myAvatar = b.Button("myImage", frame, 18, 20, 88, 88, art::kAvatarDefault, "", 18,
                                    [&view] { view.Userclick(); });
    user.myImage = myAvatar->GetComponent<Image>();
    user.Myname =
        &b.LabelNode("Myname", frame, 122, 14, 250, 30, "", 22, kWhite, Text::Align::Left, true);
    b.Pic("UserCoin", frame, 122, 56, 28, 28, art::kCoin);
    user.userCashObj = &b.LabelNode("userCashObj", frame, 156, 54, 216, 32, "", 24, kGold,
                                    Text::Align::Left, true);
    GameObject* hukam = b.Pic("HumkamNoImg", frame, 122, 90, 150, 30, art::kPanelDark);
    b.LabelNode("HumkamNoTxt", hukam, 0, 0, 150, 30, "", 20, kGold, Text::Align::Center, true);
    hukam->SetActive(false);
    user.HumkamNoImg = hukam;
    {
        Text* stake = nullptr;
        GameObject* popUp = StakePopUp(b, "UserChaallObj", userPosi, 16, 30, 0, 80, &stake);
        popUp->SetActive(false);
        menus.UserChaallObj = popUp;
        menus.UserChaalCash = stake;
        menus.userChaalanim = popUp->GetComponent<Animator>();
    }
    GameObject* chat = b.Pic("UserChatObj", userPosi, -230, 10, 220, 76, art::kBubble);
    Text& chatTxt = b.LabelNode("UserChatTxt", chat, 12, 6, 196, 64, "", 18, kWhite);
    chatTxt.wrap = true;
    chat->SetActive(false);
    user.ChatObj = chat;
    user.SeeBtnObj = b.Button("SeeBtnObj", userPosi, 314, 22, 84, 48, art::kButtonBlue, "See", 22,
                              [&user] { user.SeeFunc(); });
    user.SeeBtnObj->SetActive(false);
    userPosi->SetActive(false);
    RegisterDealCard(kDealUserPrefab, "CardAU", kUserX + kUserCardsX, kUserY + kUserCardsY, 62, 88);

    // ---- The action panel (bottom right) -------------------------------------------------
    GameObject* controls = b.Pic("BackImgObj", screen, 850, 540, 420, 170, art::kPanelDark);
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
    user.SideDBtnObj = b.Pic("SideDBtnObj", controls, 145, 62, 130, 98, art::kButtonGrey);
    b.LabelNode("SideDBtnTxt", user.SideDBtnObj, 0, 0, 130, 98, "Side Show", 22, kSoft,
                Text::Align::Center, true);
    user.SideShowBtnObj = b.Button("SideShowBtnObj", controls, 145, 62, 130, 98, art::kButtonBlue,
                                   "Side Show", 22, [&user] { user.SideShowFun(); });
    user.SideShowBtnObj->SetActive(false);
    user.ShowBtnObj = b.Button("ShowBtnObj", controls, 145, 62, 130, 98, art::kButtonGold, "Show",
                               26, [&user] { user.ShowFun(); });
    user.ShowBtnObj->SetActive(false);
    user.PackBtnObj = b.Button("PackBtnObj", controls, 280, 62, 130, 98, art::kButtonRed, "Pack",
                               26, [&user] { user.PackFunc(); });
    controls->SetActive(false);

    // The pre-selection row takes the same place while it is not the user's turn.
    GameObject* ticks = b.Pic("TickObjBack", screen, 850, 540, 420, 170, art::kPanelDark);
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
        if (!caption.empty())
            b.LabelNode(name + "Txt", btn, 44, 0, 84, 98, caption, 20, kWhite, Text::Align::Center,
                        true);
        return btn;
    };
    GameObject* chaalTick = tickButton(
        "ChaalTick", 10, "", [&user] { user.Click_challTick(); }, &user.ChaalBtnObj_tick,
        &user.ChaalBtnOff_tick);
    user.chaaltextObj_tick = &b.LabelNode("chaaltextObj_tick", chaalTick, 44, 14, 84, 34, "Blind",
                                          20, kWhite, Text::Align::Center, true);
    user.chaalAmtObj_tick = &b.LabelNode("chaalAmtObj_tick", chaalTick, 44, 52, 84, 30, "", 18,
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

    // The side-show question.
    GameObject* dialog = b.Pic("ShowDialogObj", screen, 420, 390, 440, 150, art::kPanel);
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
    GameObject* tipChip = b.Pic("TipObj", screen, 660, 118, 36, 36, art::kChip);
    b.LabelNode("TipAmount", tipChip, 42, 3, 100, 30, "", 20, kGold, Text::Align::Left, true);
    auto& tipAnim = tipChip->AddComponent<Animator>();
    tipAnim.AddState("Tip", 1, UiBuilder::MoveFrom("tipFly", 0.6f, -40, 380));
    tipAnim.AddState("Tip", 0, UiBuilder::Clip("tipRest", 0.0f, AnimEffect::None));
    tipChip->SetActive(false);
    user.TipObj = tipChip;
    b.Button("TipBtn", screen, 470, 40, 110, 50, art::kButtonGold, "Tip", 22,
             [&user] { user.GiveTip(); });

    GameObject* dull = b.Cover("DullImgObj", screen);
    dull->GetComponent<Image>()->color = Color{0, 0, 0, 0.3f};
    dull->SetActive(false);
    user.DullImgObj = dull;

    // ---- Watching: the sit offer in the user's place -------------------------------------
    GameObject* sitOffer = b.Pic("NotInRoundObj", screen, 440, 560, 400, 130, art::kPanelDark);
    b.LabelNode("NotInRoundTxt", sitOffer, 10, 6, 380, 40, "You are watching", 22, kWhite,
                Text::Align::Center, true);
    b.Button("SitBtn", sitOffer, 120, 54, 160, 64, art::kButtonGreen, "Sit", 28,
             [&view] { view.SitFunCall(); });
    sitOffer->SetActive(false);
    view.NotInRoundObj = sitOffer;

    // ---- Top bar: table menu, chat, invite -----------------------------------------------
    b.IconButton("MenuBtn", screen, 16, 16, 64, art::kIconBack, [&menus] {
        if (menus.MenuBbtnObj != nullptr && menus.MenuBbtnObj->activeSelf())
            menus.BackBtnMenuOff();
        else
            menus.BackBtnMenuOn();
    });
    // The chat panel is built above the bar, so the button finds its control by name.
    b.IconButton("ChatBtn", screen, 1120, 16, 64, art::kIconChat, [] {
        if (GameObject* control = GameObject::Find("ChatControl"))
            control->SendMessage("ChatBtnPress");
    });
    b.IconButton("InviteBtnTable", screen, 1200, 16, 64, art::kIconInvite,
                 [&menus] { menus.InviteFrndImg(); });

    // ---- Panels over the table -----------------------------------------------------------
    GameObject* menuObj = b.Node("MenuBbtnObj", screen, 16, 90, 280, 330);
    GameObject* menuBody = b.Pic("MenuBody", menuObj, 0, 0, 280, 330, art::kPanel);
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
    GameObject* switchOff = b.Pic("SwitchOffBtn", switchBtn, 0, 0, 240, 64, art::kButtonGrey);
    b.LabelNode("SwitchOffTxt", switchOff, 0, 0, 240, 64, "Private Table", 22, kSoft,
                Text::Align::Center, true);
    switchOff->SetActive(false);
    user.SwitchOffBtn = switchOff;
    menus.StandUpBtnObj = b.Button("StandUpBtnObj", menuBody, 20, 172, 240, 64, art::kButtonGreen,
                                   "Stand Up", 24, [&menus] { menus.StandUpBtn(); });
    menus.StandUpBtnObjOff =
        b.Pic("StandUpBtnObjOff", menuBody, 20, 172, 240, 64, art::kButtonGrey);
    b.LabelNode("StandUpOffTxt", menus.StandUpBtnObjOff, 0, 0, 240, 64, "Stand Up", 24, kSoft,
                Text::Align::Center, true);
    menus.StandUpBtnObjOff->SetActive(false);
    view.StandUpBtnObj = menus.StandUpBtnObj;
    view.StandUpBtnObjOff = menus.StandUpBtnObjOff;
    b.Button("HelpBtnTable", menuBody, 20, 248, 240, 64, art::kButtonGold, "Help", 24,
             [&menus] { menus.HelpBtn(); });
    menuObj->SetActive(false);
    menus.MenuBbtnObj = menuObj;

    GameObject* help = b.Cover("HelpObj", screen);
    GameObject* helpBody = b.Pic("HelpBody", help, 240, 90, 800, 540, art::kPanel);
    UiBuilder::ShowHide(helpBody, "HelpAnim", AnimEffect::ScaleIn, AnimEffect::ScaleOut, 0.3f);
    b.LabelNode("HelpTitle", helpBody, 0, 20, 800, 44, "How to Play", 32, kGold,
                Text::Align::Center, true);
    Text& page1 = b.LabelNode("HelpPage1", helpBody, 40, 84, 720, 360, kHelpRegular, 22, kWhite,
                              Text::Align::Left);
    page1.wrap = true;
    Text& page2 = b.LabelNode("HelpPage2", helpBody, 40, 84, 720, 360, kHelpMuflis, 22, kWhite,
                              Text::Align::Left);
    page2.wrap = true;
    b.Button("HelpCloseBtn", helpBody, 330, 460, 140, 60, art::kButtonRed, "Close", 24,
             [&menus] { menus.HelpbtnBacnk(); });
    help->SetActive(false);
    menus.HelpObj = help;

    // Friend panel (logged in) and the log-in request (guest).
    GameObject* backFb = b.Cover("BackFb", screen);
    backFb->SetActive(false);
    menus.BackFb = backFb;
    GameObject* friends = b.Pic("FriendPanel", backFb, 860, 90, 400, 560, art::kPanel);
    b.LabelNode("FriendTitle", friends, 0, 16, 400, 40, "Invite Friends", 28, kGold,
                Text::Align::Center, true);
    b.Button("FriendCloseBtn", friends, 330, 12, 52, 52, art::kIconClose, "", 18,
             [&menus] { menus.FbOff(); });
    UiBuilder::ShowHide(friends, "FrndAnim", AnimEffect::SlideInRight, AnimEffect::SlideOutRight);
    menus.LoginFb = friends->GetComponent<Animator>();
    GameObject* notLogged = b.Pic("NotLoginFb", screen, 860, 90, 400, 260, art::kPanel);
    Text& notTxt = b.LabelNode("NotLoginTxt", notLogged, 24, 60, 352, 110,
                               "Log in with Facebook to invite your friends to this table.", 22);
    notTxt.wrap = true;
    b.Button("NotLoginCloseBtn", notLogged, 130, 184, 140, 56, art::kButtonGreen, "OK", 24,
             [&menus] { menus.FbNotOff(); });
    UiBuilder::ShowHide(notLogged, "FrndAnim", AnimEffect::SlideInRight, AnimEffect::SlideOutRight);
    notLogged->AddComponent<engine::MenuPanel>().param = "FrndAnim";
    notLogged->SetActive(false);
    menus.NotLoginFb = notLogged->GetComponent<Animator>();

    // The player card a seat tap opens: the object tagged "OtherInfo", its first child the card,
    // whose first child holds the texts and buttons the player information fills by index.
    GameObject* infoHolder = b.Node("OtherInfoObj", screen, 0, 0, 1280, 720);
    infoHolder->SetTag("OtherInfo");
    GameObject* infoCard = b.Cover("PInfoPopUp", infoHolder);
    GameObject* body = b.Pic("PInfoBody", infoCard, 410, 160, 460, 380, art::kPanel);
    const auto cardPlayer = [] {
        GameObject* hub = GameObject::FindWithTag("turn");
        auto* records = hub != nullptr ? hub->GetComponent<OtherPlayerInfo>() : nullptr;
        const int id = records != nullptr && records->GenList.size() > 1
                           ? std::atoi(records->GenList[1].c_str())
                           : 0;
        return engine::PlayerRef{id};
    };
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
    b.Pic("PInfoLine4", body, 20, 236, 420, 2, "", Color{1, 1, 1, 0});  // 13
    // Gifts come with the gift panel; until then the button shows but does not act.
    GameObject* giftBtn = b.Pic("PInfoGiftBtn", body, 20, 262, 130, 56, art::kButtonGrey);  // 14
    b.LabelNode("PInfoGiftTxt", giftBtn, 0, 0, 130, 56, "Gift", 22, kSoft, Text::Align::Center,
                true);
    b.Button("PInfoMsgBtn", body, 165, 262, 130, 56, art::kButtonBlue, "Message", 22,
             [cardPlayer] {  // 15
                 const engine::PlayerRef p = cardPlayer();
                 if (GameObject* control = GameObject::Find("ChatControl"))
                     control->SendMessage("PrivateChat", p);
                 if (GameObject* hub = GameObject::FindWithTag("turn"))
                     hub->SendMessage("ClosePopUp");
             });
    b.Button("PInfoBlockBtn", body, 310, 262, 130, 56, art::kButtonRed, "Block", 22,
             [cardPlayer] {  // 16
                 if (GameObject* hub = GameObject::FindWithTag("turn")) {
                     hub->SendMessage("ChkPBlock", cardPlayer());
                     hub->SendMessage("ClosePopUp");
                 }
             });
    b.Button("PInfoCloseBtn", body, 170, 324, 120, 46, art::kButtonGreen, "Close", 22,
             [&view] { view.CloseeBtnInfoO(); });                                          // 17
    GameObject* blocked = b.Pic("PInfoBlocked", body, 20, 262, 420, 56, art::kPanelDark);  // 18
    b.LabelNode("PInfoBlockedTxt", blocked, 0, 0, 420, 56, "Blocked", 24, Color{1, 0.5f, 0.5f, 1},
                Text::Align::Center, true);
    blocked->SetActive(false);
    b.LabelNode("PInfoLevel", body, 125, 64, 315, 28, "", 20, kGold, Text::Align::Left);  // 19
    infoCard->SetActive(false);
    menus.infoG = infoCard;

    // Chat: the open panel (child 0) and its control (child 1).
    GameObject* chatHolder = b.Node("ChatChkObj", screen, 0, 0, 1280, 720);
    GameObject* chatBack = b.Cover("ChatBack", chatHolder);
    GameObject* chatPanel = b.Pic("ChatPanel", chatBack, 340, 150, 600, 420, art::kPanel);
    b.LabelNode("ChatTitle", chatPanel, 0, 14, 600, 40, "Chat", 28, kGold, Text::Align::Center,
                true);
    GameObject* control = b.Node("ChatControl", chatHolder, 0, 0, 0, 0);
    auto& chatCntrl = control->AddComponent<ChatCntrl>();
    chatCntrl.BackImgObj = chatBack;
    chatCntrl.chatAnim = &UiBuilder::ShowHide(chatPanel, "chatAnim", AnimEffect::ScaleIn,
                                              AnimEffect::ScaleOut, 0.2f);
    const char* lines[6] = {"Hello!",    "Good luck!", "Well played",
                            "Hurry up!", "Nice hand",  "Bye!"};
    for (int l = 0; l < 6; ++l) {
        const std::string line = lines[l];
        b.Button("ChatLine" + std::to_string(l), chatPanel,
                 30.0f + 185.0f * static_cast<float>(l % 3),
                 70.0f + 80.0f * static_cast<float>(l / 3), 170, 64, art::kButtonBlue, line, 22,
                 [&chatCntrl, line] { chatCntrl.SendOtherMsg(line); });
    }
    auto& input =
        b.Node("EnterTextChat", chatPanel, 30, 250, 400, 60)->AddComponent<engine::InputField>();
    input.placeholder = "Type a message";
    input.characterLimit = 60;
    chatCntrl.EnterTextChat = &input;
    b.Button("ChatSendBtn", chatPanel, 440, 250, 130, 60, art::kButtonGreen, "Send", 24,
             [&chatCntrl, &input] { chatCntrl.CustomText(input.text()); });
    b.Button("ChatCloseBtn", chatPanel, 230, 336, 140, 60, art::kButtonRed, "Close", 24,
             [&chatCntrl] { chatCntrl.OffChat(); });
    chatBack->SetActive(false);
    menus.ChatChkObj = chatHolder;

    // The chips message of the sit offer.
    GameObject* cashErr = b.Cover("EnoughcashErr", screen);
    GameObject* cashPanel = b.Pic("EnoughcashPanel", cashErr, 390, 240, 500, 240, art::kPanel);
    Text& cashTxt = b.LabelNode("EnoughcashTxt", cashPanel, 30, 30, 440, 110, "", 24);
    cashTxt.wrap = true;
    b.Button("EnoughcashOkBtn", cashPanel, 180, 160, 140, 56, art::kButtonGreen, "OK", 24,
             [cashErr] { cashErr->SetActive(false); });
    cashErr->SetActive(false);
    view.EnoughcashErr = cashErr;
    menus.ErrorCashObj = cashErr;

    // The table loading panel (switching tables).
    GameObject* loading = b.Cover("TableLodingObj", screen);
    loading->GetComponent<Image>()->color = Color{0.02f, 0.04f, 0.08f, 0.85f};
    GameObject* ring =
        b.Pic("TableLodingRing", loading, 590, 290, 100, 100, art::kRingSplash, kGold);
    UiBuilder::Spinner(ring);
    b.LabelNode("TableLodingTxt", loading, 440, 400, 400, 44, "Finding a table", 26, kWhite,
                Text::Align::Center, true);
    loading->SetActive(false);
    menus.LodingObj = loading;
    out.lodingObj = loading;
    screen->SetActive(false);

    // ---- Deal object ---------------------------------------------------------------------
    GameObject* dealObj = b.Node("CardAnimObj", nullptr, 0, 0, 0, 0);
    dealObj->SetTag("animcard");
    auto& deal = dealObj->AddComponent<CardsAnimScript>();
    for (size_t s = 0; s < 4; ++s) deal.I_animObj[s] = kDealPrefabs[s];
    deal.I_aUserObj = kDealUserPrefab;
    deal.CardAnimParnt = cardAnimParent;
    deal.cardget1 = view.player1Card;
    deal.cardget2 = view.player2Card;
    deal.cardget3 = view.player3Card;
    deal.cardget4 = view.player4Card;
    for (size_t c = 0; c < 3; ++c) deal.cardgetUser[c] = &user.userCard[c]->gameObject();
    deal.CardSound = {art::kSoundCard};
    deal.DeafaultCard = b.Pic("DeafaultCard", screen, kDealerX, kDealerY, 42, 58, art::kCardBack);
    deal.DeafaultCard->SetActive(false);
    deal.GamePlayObj = screen;
    deal.LoadingObj = loading;
    deal.UserObj = userPosi;

    // ---- The view's references -----------------------------------------------------------
    view.audio = &audio;
    view.cardTex = &cardTex;
    view.TurnSound = {art::kSoundTurn};
    view.PackSound = {art::kSoundPack};
    view.TimeupSound = {art::kSoundTimeUp};
    view.DefaultImg = Sprite{art::kAvatarDefault};
    view.userAnim = &user;
    view.turnAnim = &menus;
    view.cardAnim = &deal;

    user.turnAminScript = &menus;
    user.cardTexScript = &cardTex;
    user.audio = &audio;
    user.myImg = Sprite{art::kAvatarDefault};
    user.defaulCardImg = Sprite{art::kCardBack};
    user.JokerCard = Sprite{art::kCardJoker};
    user.HukamJokerCard = Sprite{art::kCardJoker};
    user.TableInfoObj = info;
    user.wonSound = {art::kSoundWin};
    user.TurnSound = {art::kSoundTurn};
    user.PackSound = {art::kSoundPack};
    user.seeCardSound = {art::kSoundCard};

    menus.time_ = 11.5f;
    menus.GamePlayObj = screen;
    menus.OffParticleAll = effects;
    return out;
}

void LinkOnlineTable(const OnlineTableObjects& table, GameObject* maneger,
                     GameObject* gameLodingObj) {
    auto* view = table.animAll->GetComponent<AnimScript>();
    auto* menus = table.animAll->GetComponent<TurnAnim>();
    view->netMangeObj = maneger;
    menus->netMange_ScriptObj = maneger;
    menus->GameLodingObj = gameLodingObj;
    table.animAll->SetActive(true);
}

}  // namespace tp
