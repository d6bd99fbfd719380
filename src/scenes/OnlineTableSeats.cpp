// The online table's seats: the four other players' seats and the user's place, each with its
// cards, turn ring, stake pop-up and chat bubble, and the deal card that flies to it.
#include <string>

#include "platform/art/ArtIds.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Image.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Text.h"
#include "scenes/OnlineTableParts.h"
#include "table_view/AnimScript.h"
#include "table_view/CardEventCall.h"
#include "table_view/TurnAnim.h"
#include "table_view/UserAnim.h"
#include "table_view/chaalAnimComp.h"

namespace tp::online_table {

using engine::AnimClip;

namespace {

constexpr Color kSeatBack{1, 1, 1, 0.92f};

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

// The turn ring round an avatar: fills as the turn's time runs.
Image& Ring(GameObject* obj) {
    return UiBuilder::Fill(obj, art::kRing, Image::FillMethod::Radial360, turn_ring::kGreen);
}

// A stake pop-up: a chip stack with its amount as first child, flown in from the seat by "chaal" 1,
// faded by its chaalAnimComp, put away by "chaal" 0.
GameObject* StakePopUp(UiBuilder& b, const std::string& name, GameObject* parent, float x, float y,
                       float fromX, float fromY, Text** amount) {
    GameObject* chip = b.Pic(name, parent, x, y - 19, 38, 57, art::SeatStack(1));
    *amount = &b.LabelNode(name + "Amount", chip, 44, 23, 130, 30, "", 22, kGold, Text::Align::Left,
                           true);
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

// The invite button that takes an empty seat's place.
void BuildSeatInvite(TableParts& p, int s) {
    const auto i = static_cast<size_t>(s);
    const std::string n = std::to_string(s);
    TurnAnim& menus = p.menus;
    GameObject* invite =
        p.b.Button("OtherInvite" + n, p.screen, kSeatX[i] + 55, kSeatY[i] + 30, 120, 120,
                   art::kPanelDark, "", 18, [&menus] { menus.InviteFrndImg(); });
    p.b.Pic("OtherInviteIcon" + n, invite, 30, 14, 60, 60, art::kIconInvite);
    p.b.LabelNode("OtherInviteTxt" + n, invite, 0, 78, 120, 32, "Invite", 20, kSoft,
                  Text::Align::Center, true);
    p.view.OtherInviteArr[i] = invite;
}

// A seat's six cards: three face down as dealt, three face up for a show.
void BuildSeatCards(TableParts& p, int s, GameObject* seat) {
    const auto i = static_cast<size_t>(s);
    GameObject* cards = p.b.Node("OtherCards" + std::to_string(s), seat, kCardsX, kCardsY, 120, 60);
    p.menus.otherPackanim[i] = &UiBuilder::PackAnimator(cards);
    std::array<GameObject*, 3>& down = p.view.FaceDown(s);
    std::array<Image*, 3>& up = p.view.FaceUp(s);
    for (size_t c = 0; c < 3; ++c) {
        down[c] = p.b.Pic("player" + std::to_string(s + 1) + "Card" + std::to_string(c), cards,
                          37.0f * c, 0, 42, 58, art::kCardBack);
        down[c]->SetActive(false);
        GameObject* face = p.b.Pic("CardImages" + std::to_string(s + 1) + "_" + std::to_string(c),
                                   cards, 37.0f * c, 0, 42, 58, art::kCardBack);
        up[c] = face->GetComponent<Image>();
        face->SetActive(false);
    }
}

// One other player's seat: highlights, ring, avatar, name and status, cards, pack mark, stake
// pop-up and chat bubble, then the card dealt to it.
void BuildOtherSeat(TableParts& p, int s) {
    UiBuilder& b = p.b;
    AnimScript& view = p.view;
    const auto i = static_cast<size_t>(s);
    const std::string n = std::to_string(s);
    const float sx = kSeatX[i], sy = kSeatY[i];

    BuildSeatInvite(p, s);
    GameObject* seat =
        b.Pic("otherPosi" + n, p.screen, sx, sy, kSeatW, kSeatH, art::kPanelDark, kSeatBack);
    view.otherPosi[i] = seat;
    view.SideParticle[i] = b.Highlight("SideParticle" + n, seat, -8, -8, kSeatW + 16, kSeatH + 16,
                                       art::kHighlightSide);
    view.OtherWonParticle[i] = b.Highlight("OtherWonParticle" + n, seat, -8, -8, kSeatW + 16,
                                           kSeatH + 16, art::kHighlightWin);
    p.effects.push_back(view.SideParticle[i]);
    p.effects.push_back(view.OtherWonParticle[i]);
    p.menus.Other_circularSilder[i] = &Ring(b.Node("OtherRing" + n, seat, 2, 2, 96, 96));
    void (AnimScript::*clicks[4])() = {&AnimScript::Player1click, &AnimScript::Player2click,
                                       &AnimScript::Player3click, &AnimScript::Player4click};
    auto click = clicks[i];
    GameObject* avatar = b.Button("otherImages" + n, seat, 10, 10, 80, 80, art::kAvatarDefault, "",
                                  18, [&view, click] { (view.*click)(); });
    view.otherImages[i] = avatar->GetComponent<Image>();
    view.OtherName[i] = &b.LabelNode("OtherName" + n, seat, 98, 8, 124, 28, "", 18, kWhite,
                                     Text::Align::Left, true);
    view.OtherStatus[i] = &b.LabelNode("OtherStatus" + n, seat, 98, 38, 124, 24, "", 20, kGold,
                                       Text::Align::Left, true);
    // The player's chips under his picture, with their coin; shown once they are known.
    view.OtherChips[i] = &b.LabelNode("OtherChips" + n, seat, 36, 101, 60, 28, "", 18, kGold,
                                      Text::Align::Left, true);
    b.Pic("OtherCoin" + n, &view.OtherChips[i]->gameObject(), -26, 3, 22, 22, art::kCoin);
    view.OtherChips[i]->gameObject().SetActive(false);

    BuildSeatCards(p, s, seat);
    GameObject* pack = b.Pic("OtherpackText" + n, seat, 100, 72, 120, 48, art::kPackMark);
    pack->SetActive(false);
    view.OtherpackText[i] = pack;

    Text* stake = nullptr;
    // Below the chips and the cards; it slides in from the seat's side, never across the
    // cards.
    GameObject* popUp = StakePopUp(b, "otherChaalObj" + n, seat, 12, 146, -40, 0, &stake);
    popUp->SetActive(false);
    p.menus.otherChaalObj[i] = popUp;
    p.menus.otherChaalCash[i] = stake;
    p.menus.otherChaalanim[i] = popUp->GetComponent<Animator>();

    // Bubbles open towards the middle of the table; dark, so white and red words read.
    const float bubbleX = s < 2 ? kSeatW - 20 : -200;
    GameObject* bubble = b.Pic("ShowChat" + n, seat, bubbleX, s == 0 || s == 3 ? -70 : 120, 220, 76,
                               art::kChatBubble);
    Text& bubbleTxt = b.LabelNode("ShowChatTxt" + n, bubble, 12, 6, 196, 64, "", 18, kWhite);
    bubbleTxt.wrap = true;
    bubble->SetActive(false);
    view.ShowChat[i] = bubble;
    seat->SetActive(false);

    RegisterDealCard(kDealPrefabs[i], "CardA" + std::to_string(s + 1), sx + kCardsX, sy + kCardsY,
                     42, 58);
}

// The user's frame: ring, avatar, name, balance and the hukam card's number.
void BuildUserFrame(TableParts& p, GameObject* frame) {
    UiBuilder& b = p.b;
    UserAnim& user = p.user;
    AnimScript& view = p.view;
    p.menus.User_circularSilder = &Ring(b.Node("UserRing", frame, 6, 8, 112, 112));
    GameObject* myAvatar = b.Button("myImage", frame, 18, 20, 88, 88, art::kAvatarDefault, "", 18,
                                    [&view] { view.Userclick(); });
    user.myImage = myAvatar->GetComponent<Image>();
    b.TurnClockBadge("UserClock", frame, 58, 92, p.menus.userClock,
                     p.menus.gameObject().GetComponent<engine::AudioSource>());
    user.Myname =
        &b.LabelNode("Myname", frame, 122, 14, 250, 30, "", 22, kWhite, Text::Align::Left, true);
    b.Pic("UserCoin", frame, 122, 56, 28, 28, art::kCoin);
    user.userCashObj = &b.LabelNode("userCashObj", frame, 156, 54, 216, 32, "", 24, kGold,
                                    Text::Align::Left, true);
    GameObject* hukam = b.Pic("HumkamNoImg", frame, 122, 90, 150, 30, art::kPanelDark);
    b.LabelNode("HumkamNoTxt", hukam, 0, 0, 150, 30, "", 20, kGold, Text::Align::Center, true);
    hukam->SetActive(false);
    user.HumkamNoImg = hukam;
}

}  // namespace

GameObject* BuildOtherSeats(TableParts& p) {
    GameObject* cardAnimParent = p.b.Node("CardAnimParnt", p.screen, 0, 0, 1280, 720);
    for (int s = 0; s < 4; ++s) BuildOtherSeat(p, s);
    return cardAnimParent;
}

GameObject* BuildUserPlace(TableParts& p) {
    UiBuilder& b = p.b;
    UserAnim& user = p.user;
    GameObject* userPosi = b.Node("userPosi", p.screen, kUserX, kUserY, 400, 245);
    user.userPosi = userPosi;
    GameObject* userCards = b.Node("UserCards", userPosi, kUserCardsX, kUserCardsY, 202, 88);
    p.menus.UanimPack = &UiBuilder::PackAnimator(userCards);
    // The pack mark at its own proportions (a stretched one smears its word), over the cards.
    user.PackObj = b.Pic("UserPackObj", userPosi, 146, 20, 120, 48, art::kPackMark);
    user.PackObj->SetActive(false);
    GameObject* frame = b.Pic("UserFrame", userPosi, 10, 112, 380, 128, art::kSeatFrame);
    user.UserWonParticle =
        b.Highlight("UserWonParticle", userPosi, 0, 100, 400, 145, art::kHighlightWin);
    p.effects.push_back(user.UserWonParticle);
    for (size_t c = 0; c < 3; ++c) {
        GameObject* card =
            b.Pic("userCard" + std::to_string(c), userCards, 70.0f * c, 0, 62, 88, art::kCardBack);
        card->SetActive(false);
        user.userCard[c] = card->GetComponent<Image>();
    }
    BuildUserFrame(p, frame);
    {
        Text* stake = nullptr;
        // Above the cards (beside them it hid under the first), sliding in from the left so
        // it never crosses them.
        GameObject* popUp = StakePopUp(b, "UserChaallObj", userPosi, 120, -36, -120, 0, &stake);
        popUp->SetActive(false);
        p.menus.UserChaallObj = popUp;
        p.menus.UserChaalCash = stake;
        p.menus.userChaalanim = popUp->GetComponent<Animator>();
    }
    GameObject* chat = b.Pic("UserChatObj", userPosi, -230, 10, 220, 76, art::kChatBubble);
    Text& chatTxt = b.LabelNode("UserChatTxt", chat, 12, 6, 196, 64, "", 18, kWhite);
    chatTxt.wrap = true;
    chat->SetActive(false);
    user.ChatObj = chat;
    user.SeeBtnObj = b.Button("SeeBtnObj", userPosi, 314, 22, 84, 48, art::kButtonBlue, "See", 22,
                              [&user] { user.SeeFunc(); });
    user.SeeBtnObj->SetActive(false);
    userPosi->SetActive(false);
    RegisterDealCard(kDealUserPrefab, "CardAU", kUserX + kUserCardsX, kUserY + kUserCardsY, 62, 88);
    return userPosi;
}

}  // namespace tp::online_table
