#include "scenes/OfflineScene.h"

#include <string>

#include "cards/CardsTexture.h"
#include "cards/patti3Simple.h"
#include "levels/CheckRoomInfo.h"
#include "offline/Ai3Patti.h"
#include "offline/DealAnimAi.h"
#include "offline/GameController.h"
#include "offline/GamePlay.h"
#include "offline/TurnAnimAi.h"
#include "offline/playerOffline.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Button.h"
#include "scenes/OfflineParts.h"
#include "services/fbWalaKaam.h"
#include "services/gp_pics.h"

namespace tp {

using engine::Scene;
using engine::Sprite;
using namespace offline_table;

namespace {

// Where the dealer sits: cards and tips fly from and to here.
constexpr float kDealerX = 615.0f, kDealerY = 40.0f;
// Top-left corners of the four computer positions (position 0 plays just before the user).
constexpr float kPosX[4] = {30.0f, 170.0f, 890.0f, 1030.0f};
constexpr float kPosY[4] = {300.0f, 70.0f, 70.0f, 300.0f};

// A bet chip with its amount label as first child; "chaal" 1 flies it in from the seat.
GameObject* BetChip(UiBuilder& b, const std::string& name, GameObject* parent, float x, float y,
                    float fromX, float fromY) {
    GameObject* chip = b.Pic(name, parent, x, y - 18, 36, 54, art::SeatStack(1));
    b.LabelNode(name + "Amount", chip, 42, 21, 120, 30, "", 20, kGold, Text::Align::Left, true);
    auto& anim = chip->AddComponent<Animator>();
    anim.AddState("chaal", 1, UiBuilder::MoveFrom("chaalIn", 0.35f, fromX, fromY));
    anim.AddState("chaal", 0, UiBuilder::Clip("chaalOut", 0.3f, AnimEffect::FadeOut));
    return chip;
}

// A card back dealt from the dealer to its place, (worldX, worldY) on the screen.
GameObject* Flyer(UiBuilder& b, const std::string& name, GameObject* parent, float x, float y,
                  float w, float h, float worldX, float worldY) {
    GameObject* obj = b.Pic(name, parent, x, y, w, h, art::kCardBack);
    auto& anim = obj->AddComponent<Animator>();
    anim.AddState(
        "deal", 1,
        UiBuilder::MoveFrom("deal", DealAnimAi::kFlySeconds, kDealerX - worldX, kDealerY - worldY));
    obj->SetActive(false);
    return obj;
}

engine::Button* ButtonOf(GameObject* obj) {
    return obj->GetComponent<engine::Button>();
}

GameObject* BuildAiPlayer(GameObject* parent) {
    GameObject* obj = GameObject::Create(kAiPlayerPrefab, parent);
    obj->SetTag("ai");
    obj->AddComponent<engine::AudioSource>();
    obj->AddComponent<Ai3Patti>();
    return obj;
}

// The tip bubble and chip beside the dealer, handed to the user's seat once it exists.
struct TipObjects {
    GameObject* bubble;
    Text* bubbleText;
    GameObject* tipChip;
};

// Dealer, tip and pot at the head of the table.
TipObjects BuildTableHead(OfflineParts& p) {
    UiBuilder& b = p.b;
    b.Pic("Dealer", nullptr, 590, 15, 100, 100, art::kDealer);
    GameObject* bubble = b.Pic("TipToGirlObj", nullptr, 700, 20, 180, 92, art::kBubble);
    Text& bubbleText = b.LabelNode("TipToGirlText", bubble, 10, 6, 160, 80, "", 18, ui::kInk);
    bubbleText.wrap = true;
    bubble->SetActive(false);
    // Flies from the user's cards at the foot of the table.
    GameObject* tipChip = b.TipChip(nullptr, 662, 122, -50, 440);

    GameObject* pot = b.Pic("PotObj", nullptr, 540, 290, 200, 56, art::kPanelDark);
    p.gamePlay.potChips =
        b.Pic("PotChips", pot, 6, 4, 48, 48, art::PotStack(1))->GetComponent<Image>();
    p.gamePlay.potText =
        &b.LabelNode("PotText", pot, 58, 8, 136, 40, "", 28, kGold, Text::Align::Center, true);
    return {bubble, &bubbleText, tipChip};
}

// A computer position's six cards: three faces for a show, then three backs as dealt; answers
// the faces.
std::array<Image*, 3> BuildAiCards(OfflineParts& p, int pos, GameObject* cardGroup) {
    const std::string n = std::to_string(pos);
    auto& six = p.anim.OtherCards(pos);
    std::array<Image*, 3> faces{};
    for (size_t c = 0; c < 3; ++c) {
        GameObject* face = p.b.Pic("Face" + n + "_" + std::to_string(c), cardGroup, 37.0f * c, 0,
                                   42, 58, art::kCardBack);
        faces[c] = face->GetComponent<Image>();
        face->SetActive(false);
        six[c] = face;
    }
    for (size_t c = 0; c < 3; ++c) {
        GameObject* back = p.b.Pic("Back" + n + "_" + std::to_string(c), cardGroup, 37.0f * c, 0,
                                   42, 58, art::kCardBack);
        back->SetActive(false);
        six[c + 3] = back;
    }
    return faces;
}

// One computer position: highlights, ring, avatar, name and status, cards, pack mark, bet chip
// and the card dealt to it.
void BuildAiPosition(OfflineParts& p, int pos) {
    UiBuilder& b = p.b;
    TurnAnimAi& anim = p.anim;
    GameController& controller = p.controller;
    const auto i = static_cast<size_t>(pos);
    const std::string n = std::to_string(pos);
    const float px = kPosX[i], py = kPosY[i];
    GameObject* obj = b.Node("AiPosition" + n, nullptr, px, py, 220, 170);
    GameObject* side =
        b.Highlight("SideParticle" + n, obj, -10, -10, 240, 190, art::kHighlightSide);
    GameObject* won = b.Highlight("WonParticle" + n, obj, -10, -10, 240, 190, art::kHighlightWin);
    auto& ring = UiBuilder::Fill(b.Node("Ring" + n, obj, 0, 0, 100, 100), art::kRing,
                                 Image::FillMethod::Radial360);
    Image& avatar = b.Picture(b.Node("Avatar" + n, obj, 10, 10, 80, 80), art::kAvatarDefault);
    b.LabelNode("Name", obj, 105, 6, 115, 28, "", 20, kWhite, Text::Align::Left, true);
    b.LabelNode("Status", obj, 105, 36, 115, 24, "", 18, kSoft, Text::Align::Left);
    GameObject* cardGroup = b.Node("Cards" + n, obj, 105, 64, 115, 60);
    const std::array<Image*, 3> faces = BuildAiCards(p, pos, cardGroup);
    anim.OtherPackAnim[i] = &UiBuilder::PackAnimator(cardGroup);
    // The mark's picture carries the word, so its label stays empty (no doubled text).
    GameObject* packMark = b.Pic("PackObj" + n, obj, 103, 70, 120, 48, art::kPackMark);
    b.LabelNode("PackText" + n, packMark, 0, 0, 120, 48, "", 20, kWhite, Text::Align::Center, true);
    packMark->SetActive(false);
    // Shown with its first stake: an empty chip before the boot reads as a bet of nothing.
    // It slides in from the seat's side, never across the cards.
    anim.otherChaalAnim[i] = BetChip(b, "AiChip" + n, obj, 10, 118, -40, 0);
    anim.otherChaalAnim[i]->SetActive(false);
    Flyer(b, "DealFlyer" + n, obj, 105, 64, 42, 58, px + 105, py + 64);
    anim.Other_circularSilder[i] = &ring;
    obj->SetActive(false);

    controller.AiPosition[i] = obj;
    controller.ImgPosi[i] = &avatar;
    controller.AiPackObjs[i] = packMark;
    controller.WonAiPatricle[i] = won;
    controller.SideAiPatricle[i] = side;
    std::array<Image*, 3>* seen[4] = {&controller.Ai1SeenCard, &controller.Ai2SeenCard,
                                      &controller.Ai3SeenCard, &controller.Ai4SeenCard};
    *seen[i] = faces;
    p.particles.push_back(side);
    p.particles.push_back(won);
}

// The user's seat at the bottom centre: highlights, cards, pack mark, frame, ring, avatar,
// name, balance and bet chip.
playerOffline& BuildUserSeat(OfflineParts& p, CardsTexture& cards) {
    UiBuilder& b = p.b;
    TurnAnimAi& anim = p.anim;
    GameObject* seatObj = b.Node("UserSeat", nullptr, 440, 460, 400, 250);
    seatObj->SetTag("player");
    auto& seatAudio = seatObj->AddComponent<engine::AudioSource>();
    auto& seat = seatObj->AddComponent<playerOffline>();
    seat.audio = &seatAudio;
    seat.winSound = engine::AudioClip{art::kSoundWin};
    seat.PackSound = engine::AudioClip{art::kSoundPack};
    seat.TurnSound = engine::AudioClip{art::kSoundTurn};
    seat.cardsTexture = &cards;
    seat.mySideParticle =
        b.Highlight("mySideParticle", seatObj, 0, 0, 400, 250, art::kHighlightSide);
    seat.myWonParticle = b.Highlight("myWonParticle", seatObj, 0, 0, 400, 250, art::kHighlightWin);
    p.particles.push_back(seat.mySideParticle);
    p.particles.push_back(seat.myWonParticle);
    GameObject* userCards = b.Node("UserCards", seatObj, 105, 10, 202, 88);
    for (size_t c = 0; c < 3; ++c) {
        GameObject* card =
            b.Pic("UserCard" + std::to_string(c), userCards, 70.0f * c, 0, 62, 88, art::kCardBack);
        card->SetActive(false);
        seat.User_SeenCard[c] = card->GetComponent<Image>();
        anim.userCardSeen[c] = seat.User_SeenCard[c];
    }
    anim.UserPackAnim = &UiBuilder::PackAnimator(userCards);
    seat.myPackObj = b.Pic("myPackObj", seatObj, 146, 30, 120, 48, art::kPackMark);
    b.LabelNode("myPackText", seat.myPackObj, 0, 0, 120, 48, "", 22, kWhite, Text::Align::Center,
                true);
    seat.myPackObj->SetActive(false);
    b.Pic("SeatFrame", seatObj, 10, 120, 380, 125, art::kSeatFrame);
    anim.User_circularSilder = &UiBuilder::Fill(b.Node("UserRing", seatObj, 15, 125, 110, 110),
                                                art::kRing, Image::FillMethod::Radial360);
    seat.avatar =
        b.Pic("UserAvatar", seatObj, 25, 135, 90, 90, art::kAvatarDefault)->GetComponent<Image>();
    // The seat's picture loader: a logged-in user's own social picture (the offline table is
    // always 2D).
    if (fbWalaKaam::HasSocialNetwork()) seatObj->AddComponent<gp_pics>().MyfbPic = seat.avatar;
    b.TurnClockBadge("UserClock", seatObj, 68, 205, anim.userClock,
                     anim.gameObject().GetComponent<engine::AudioSource>());
    seat.nameText = &b.LabelNode("UserName", seatObj, 135, 140, 250, 30, "", 22, kWhite,
                                 Text::Align::Left, true);
    seat.ChipsText = &b.LabelNode("ChipsText", seatObj, 135, 180, 250, 30, "", 22, kGold,
                                  Text::Align::Left, true);
    // Above the cards, sliding in from the left so it never crosses them.
    anim.UserChaalAnim = BetChip(b, "UserChip", seatObj, 160, -45, -120, 0);
    anim.UserChaalAnim->SetActive(false);
    return seat;
}

// The deal and its deck: the backs it turns over and the flyers it sends to each place.
void BuildDeal(OfflineParts& p, playerOffline& seat) {
    GameObject* dealObj = p.b.Node("CardAnimObj", nullptr, 0, 0, 0, 0);
    auto& deal = dealObj->AddComponent<DealAnimAi>();
    deal.audio = &dealObj->AddComponent<engine::AudioSource>();
    deal.deck = p.b.Pic("Deck", dealObj, kDealerX - 40, kDealerY + 78, 42, 58, art::kCardBack);
    deal.deck->SetActive(false);
    for (size_t pos = 0; pos < 4; ++pos) {
        auto& six = p.anim.OtherCards(static_cast<int>(pos));
        for (size_t c = 0; c < 3; ++c) deal.seatBacks[pos][c] = six[c + 3];
        deal.seatFlyers[pos] =
            p.controller.AiPosition[pos]->FindChild("DealFlyer" + std::to_string(pos));
    }
    for (size_t c = 0; c < 3; ++c) deal.userCards[c] = &seat.User_SeenCard[c]->gameObject();
    deal.userFlyer = Flyer(p.b, "UserDealFlyer", &seat.gameObject(), 105, 10, 62, 88, 545, 470);
    p.gamePlay.CardAnimObj = dealObj;
}

// The See button beside the user's cards, the action panel at the bottom right and the tip
// button.
void BuildUserControls(OfflineParts& p, playerOffline& seat, const TipObjects& tip) {
    UiBuilder& b = p.b;
    seat.See_btnObj = ButtonOf(b.Button("See_btnObj", nullptr, 757, 495, 85, 46, art::kButtonBlue,
                                        "See", 24, [&seat] { seat.seeFun(); }));
    seat.See_btnObj->gameObject().SetActive(false);
    GameObject* panel = b.Pic("BackInput_Obj", nullptr, 850, 550, 420, 160, art::kPanelDark);
    seat.BackInput_Obj = panel;
    seat.DecrAmtObj = b.Button("DecrAmtObj", panel, 10, 10, 100, 44, art::kButtonGrey, "Half", 20,
                               [&seat] { seat.DecreaseAmount(); });
    seat.bootAmtText = &b.LabelNode("bootAmtText", panel, 115, 10, 190, 44, "", 26, kGold,
                                    Text::Align::Center, true);
    seat.IncrAmtObj = b.Button("IncrAmtObj", panel, 310, 10, 100, 44, art::kButtonGrey, "Double",
                               20, [&seat] { seat.IncreaseAmount(); });
    seat.Chaal_btnObj = ButtonOf(b.Button("Chaal_btnObj", panel, 10, 66, 130, 84, art::kButtonGreen,
                                          "Blind", 26, [&seat] { seat.chaalFun(); }));
    seat.Pack_btnObj = ButtonOf(b.Button("Pack_btnObj", panel, 280, 66, 130, 84, art::kButtonRed,
                                         "Pack", 26, [&seat] { seat.packFun(); }));
    // Show and side show share the middle slot: only one of them is ever offered.
    seat.showCardObj = b.Button("showCardObj", panel, 145, 66, 130, 84, art::kButtonGold, "Show",
                                26, [&seat] { seat.showFun(); });
    seat.Show_btnObj = ButtonOf(seat.showCardObj);
    seat.showCardObj->SetActive(false);
    seat.sideShowObj = b.Button("sideShowObj", panel, 145, 66, 130, 84, art::kButtonBlue,
                                "Side Show", 20, [&seat] { seat.sideShow(); });
    b.CaptionOf(seat.sideShowObj)->wrap = true;  // two lines: one would fill the button
    seat.sideShowObj->SetActive(false);
    panel->SetActive(false);
    seat.TipToGirlObj = tip.bubble;
    seat.TipObj = tip.tipChip;
    seat.tipMsgText = tip.bubbleText;
    b.Button("TipBtn", nullptr, 470, 40, 110, 50, art::kButtonGold, "Tip", 24,
             [&seat] { seat.Tip(); });
}

// Home, help and table information along the top, and the status line.
void BuildTableButtons(OfflineParts& p) {
    UiBuilder& b = p.b;
    GameController& controller = p.controller;
    b.IconButton("HomeBtn", nullptr, 15, 15, 64, art::kIconHome,
                 [&controller] { controller.HomeBtn(); });
    b.IconButton("HelpBtn", nullptr, 90, 15, 64, art::kIconHelp,
                 [&controller] { controller.HelpBtn(); });
    b.IconButton("TableInfo", nullptr, 1200, 15, 64, art::kIconInfo,
                 [&controller] { controller.TableInfo(); });

    GameObject* msg = b.Pic("MsgTextObj", nullptr, 340, 360, 600, 46, art::kPanelDark);
    p.gamePlay.msgText =
        &b.LabelNode("MsgText", msg, 10, 4, 580, 38, "", 22, kWhite, Text::Align::Center, true);
    p.gamePlay.MsgTextObj = msg;
    msg->SetActive(false);
}

}  // namespace

void BuildOfflineScene(Scene& scene) {
    engine::SceneManager::RegisterPrefab(kAiPlayerPrefab, BuildAiPlayer);
    UiBuilder b(scene, "Label");

    b.Pic("Background", nullptr, 0, 0, 1280, 720, art::kFeltSimple);

    // The round controller and its companions share the table object.
    GameObject* table = b.Node("GamePlay", nullptr, 0, 0, 0, 0);
    table->SetTag("game_Play");
    auto& cards = table->AddComponent<CardsTexture>();
    table->AddComponent<patti3Simple>();
    auto& anim = table->AddComponent<TurnAnimAi>();
    auto& tableAudio = table->AddComponent<engine::AudioSource>();
    auto& gamePlay = table->AddComponent<GamePlay>();
    gamePlay.audio = &tableAudio;
    anim.defaultCard = Sprite{art::kCardBack};
    anim.time_ = GamePlay::kUserTurnSeconds;

    GameObject* controllerObj = b.Node("GameController", nullptr, 0, 0, 0, 0);
    auto& controller = controllerObj->AddComponent<GameController>();
    auto& roomInfo = controllerObj->AddComponent<CheckRoomInfo>();
    gamePlay.conllerScript = &controller;

    OfflineParts p{b, anim, gamePlay, controller, roomInfo, {}};
    const TipObjects tip = BuildTableHead(p);
    for (int pos = 0; pos < 4; ++pos) BuildAiPosition(p, pos);
    playerOffline& seat = BuildUserSeat(p, cards);
    BuildDeal(p, seat);
    BuildUserControls(p, seat, tip);
    BuildTableButtons(p);

    // Panels, drawn above the table.
    BuildTableInfoPanel(p);
    BuildHelpPanel(p);
    BuildQuitPanel(p);
    BuildChipsMessage(p);
    BuildLoadingCover(p);

    controller.ParticleObjAll = p.particles;
}

}  // namespace tp
