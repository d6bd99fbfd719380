#include "scenes/OfflineScene.h"

#include <functional>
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
#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Button.h"
#include "platform/engine/Image.h"
#include "platform/engine/Text.h"
#include "scenes/UiBuilder.h"

namespace tp {

using engine::Animator;
using engine::AnimEffect;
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

// Where the dealer sits: cards and tips fly from and to here.
constexpr float kDealerX = 615.0f, kDealerY = 40.0f;
// Top-left corners of the four computer positions (position 0 plays just before the user).
constexpr float kPosX[4] = {30.0f, 170.0f, 890.0f, 1030.0f};
constexpr float kPosY[4] = {300.0f, 70.0f, 70.0f, 300.0f};

// A bet chip with its amount label as first child; "chaal" 1 flies it in from the seat.
GameObject* BetChip(UiBuilder& b, const std::string& name, GameObject* parent, float x, float y,
                    float fromX, float fromY) {
    GameObject* chip = b.Pic(name, parent, x, y, 36, 36, art::kChip);
    b.LabelNode(name + "Amount", chip, 42, 3, 120, 30, "", 20, kGold, Text::Align::Left, true);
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
    anim.AddState("deal", 1,
                  UiBuilder::MoveFrom("deal", 0.5f, kDealerX - worldX, kDealerY - worldY));
    obj->SetActive(false);
    return obj;
}

engine::Button* ButtonOf(GameObject* obj) {
    return obj->GetComponent<engine::Button>();
}

// A full-screen dimmer that blocks taps behind a panel; starts hidden.
GameObject* HiddenCover(UiBuilder& b, const std::string& name) {
    GameObject* obj = b.Cover(name, nullptr);
    obj->SetActive(false);
    return obj;
}

GameObject* BuildAiPlayer(GameObject* parent) {
    GameObject* obj = GameObject::Create(kAiPlayerPrefab, parent);
    obj->SetTag("ai");
    obj->AddComponent<engine::AudioSource>();
    obj->AddComponent<Ai3Patti>();
    return obj;
}

const char* const kHelpText =
    "Every player pays the boot and gets three cards face down.\n"
    "In turn, chaal the stake or pack. Blind players bet without looking; See shows your cards.\n"
    "Double raises your stake once a turn; Half takes it back.\n"
    "Side Show: compare with the seen player before you; the weaker hand packs.\n"
    "Show: with two players left, both hands are compared.\n"
    "The round also ends when the pot reaches the pot limit: the best hand wins.\n"
    "Hands, best first: Trail, Pure Sequence, Sequence, Colour, Pair, High Card.";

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

    GameObject* controllerObj = b.Node("GameController", nullptr, 0, 0, 0, 0);
    auto& controller = controllerObj->AddComponent<GameController>();
    auto& roomInfo = controllerObj->AddComponent<CheckRoomInfo>();
    for (int i = 0; i < 3; ++i)
        controller.RandomImg[static_cast<size_t>(i)] = Sprite{art::Avatar(i)};
    gamePlay.conllerScript = &controller;

    // Dealer, tip and pot at the head of the table.
    b.Pic("Dealer", nullptr, 590, 15, 100, 100, art::kDealer);
    GameObject* bubble = b.Pic("TipToGirlObj", nullptr, 700, 20, 180, 92, art::kBubble);
    Text& bubbleText = b.LabelNode("TipToGirlText", bubble, 10, 6, 160, 80, "", 18, ui::kInk);
    bubbleText.wrap = true;
    bubble->SetActive(false);
    GameObject* tipChip = b.Pic("TipObj", nullptr, 662, 122, 36, 36, art::kChip);
    b.LabelNode("TipAmount", tipChip, 42, 3, 100, 30, "", 20, kGold, Text::Align::Left, true);
    auto& tipAnim = tipChip->AddComponent<Animator>();
    tipAnim.AddState("Tip", 1, UiBuilder::MoveFrom("tipFly", 0.6f, -50, 440));
    tipAnim.AddState("Tip", 0, UiBuilder::Clip("tipRest", 0.0f, AnimEffect::None));
    tipChip->SetActive(false);

    GameObject* pot = b.Pic("PotObj", nullptr, 540, 290, 200, 56, art::kPanelDark);
    b.Pic("PotChips", pot, 6, 4, 48, 48, art::kChipStack);
    gamePlay.potText =
        &b.LabelNode("PotText", pot, 58, 8, 136, 40, "", 28, kGold, Text::Align::Center, true);

    // The computer positions.
    std::vector<GameObject*> particles;
    for (int p = 0; p < 4; ++p) {
        const auto i = static_cast<size_t>(p);
        const std::string n = std::to_string(p);
        const float px = kPosX[i], py = kPosY[i];
        GameObject* pos = b.Node("AiPosition" + n, nullptr, px, py, 220, 170);
        GameObject* side =
            b.Highlight("SideParticle" + n, pos, -10, -10, 240, 190, art::kHighlightSide);
        GameObject* won =
            b.Highlight("WonParticle" + n, pos, -10, -10, 240, 190, art::kHighlightWin);
        auto& ring = UiBuilder::Fill(b.Node("Ring" + n, pos, 0, 0, 100, 100), art::kRing,
                                     Image::FillMethod::Radial360);
        Image& avatar = b.Picture(b.Node("Avatar" + n, pos, 10, 10, 80, 80), art::kAvatarDefault);
        b.LabelNode("Name", pos, 105, 6, 115, 28, "", 20, kWhite, Text::Align::Left, true);
        b.LabelNode("Status", pos, 105, 36, 115, 24, "", 18, kSoft, Text::Align::Left);
        GameObject* cardGroup = b.Node("Cards" + n, pos, 105, 64, 115, 60);
        auto& six = anim.OtherCards(p);
        std::array<Image*, 3> faces{};
        for (size_t c = 0; c < 3; ++c) {
            GameObject* face = b.Pic("Face" + n + "_" + std::to_string(c), cardGroup, 37.0f * c, 0,
                                     42, 58, art::kCardBack);
            faces[c] = face->GetComponent<Image>();
            face->SetActive(false);
            six[c] = face;
        }
        for (size_t c = 0; c < 3; ++c) {
            GameObject* back = b.Pic("Back" + n + "_" + std::to_string(c), cardGroup, 37.0f * c, 0,
                                     42, 58, art::kCardBack);
            back->SetActive(false);
            six[c + 3] = back;
        }
        anim.OtherPackAnim[i] = &UiBuilder::PackAnimator(cardGroup);
        // The mark's picture carries the word, so its label stays empty (no doubled text).
        GameObject* packMark = b.Pic("PackObj" + n, pos, 103, 70, 120, 48, art::kPackMark);
        b.LabelNode("PackText" + n, packMark, 0, 0, 120, 48, "", 20, kWhite, Text::Align::Center,
                    true);
        packMark->SetActive(false);
        // Shown with its first stake: an empty chip before the boot reads as a bet of nothing.
        anim.otherChaalAnim[i] = BetChip(b, "AiChip" + n, pos, 10, 118, 0, -60);
        anim.otherChaalAnim[i]->SetActive(false);
        Flyer(b, "DealFlyer" + n, pos, 105, 64, 42, 58, px + 105, py + 64);
        anim.Other_circularSilder[i] = &ring;
        pos->SetActive(false);

        controller.AiPosition[i] = pos;
        controller.ImgPosi[i] = &avatar;
        controller.AiPackObjs[i] = packMark;
        controller.WonAiPatricle[i] = won;
        controller.SideAiPatricle[i] = side;
        switch (p) {
            case 0:
                controller.Ai1SeenCard = faces;
                break;
            case 1:
                controller.Ai2SeenCard = faces;
                break;
            case 2:
                controller.Ai3SeenCard = faces;
                break;
            default:
                controller.Ai4SeenCard = faces;
                break;
        }
        particles.push_back(side);
        particles.push_back(won);
    }

    // The user's seat at the bottom centre.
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
    particles.push_back(seat.mySideParticle);
    particles.push_back(seat.myWonParticle);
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
    b.Pic("UserAvatar", seatObj, 25, 135, 90, 90, art::kAvatarDefault);
    seat.nameText = &b.LabelNode("UserName", seatObj, 135, 140, 250, 30, "", 22, kWhite,
                                 Text::Align::Left, true);
    seat.ChipsText = &b.LabelNode("ChipsText", seatObj, 135, 180, 250, 30, "", 22, kGold,
                                  Text::Align::Left, true);
    anim.UserChaalAnim = BetChip(b, "UserChip", seatObj, 160, -45, 0, 120);
    anim.UserChaalAnim->SetActive(false);

    // The deal and its deck.
    GameObject* dealObj = b.Node("CardAnimObj", nullptr, 0, 0, 0, 0);
    auto& deal = dealObj->AddComponent<DealAnimAi>();
    deal.audio = &dealObj->AddComponent<engine::AudioSource>();
    deal.deck = b.Pic("Deck", dealObj, kDealerX - 40, kDealerY + 78, 42, 58, art::kCardBack);
    deal.deck->SetActive(false);
    for (size_t p = 0; p < 4; ++p) {
        auto& six = anim.OtherCards(static_cast<int>(p));
        for (size_t c = 0; c < 3; ++c) deal.seatBacks[p][c] = six[c + 3];
        deal.seatFlyers[p] = controller.AiPosition[p]->FindChild("DealFlyer" + std::to_string(p));
    }
    for (size_t c = 0; c < 3; ++c) deal.userCards[c] = &seat.User_SeenCard[c]->gameObject();
    deal.userFlyer = Flyer(b, "UserDealFlyer", seatObj, 105, 10, 62, 88, 545, 470);
    gamePlay.CardAnimObj = dealObj;

    // The See button beside the user's cards; the action panel at the bottom right.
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
    seat.sideShowObj->SetActive(false);
    panel->SetActive(false);
    seat.TipToGirlObj = bubble;
    seat.TipObj = tipChip;
    seat.tipMsgText = &bubbleText;
    b.Button("TipBtn", nullptr, 470, 40, 110, 50, art::kButtonGold, "Tip", 24,
             [&seat] { seat.Tip(); });

    // Table buttons.
    b.IconButton("HomeBtn", nullptr, 15, 15, 64, art::kIconHome,
                 [&controller] { controller.HomeBtn(); });
    b.IconButton("HelpBtn", nullptr, 90, 15, 64, art::kIconHelp,
                 [&controller] { controller.HelpBtn(); });
    b.IconButton("TableInfo", nullptr, 1200, 15, 64, art::kIconInfo,
                 [&controller] { controller.TableInfo(); });

    // The status line.
    GameObject* msg = b.Pic("MsgTextObj", nullptr, 340, 360, 600, 46, art::kPanelDark);
    gamePlay.msgText =
        &b.LabelNode("MsgText", msg, 10, 4, 580, 38, "", 22, kWhite, Text::Align::Center, true);
    gamePlay.MsgTextObj = msg;
    msg->SetActive(false);

    // Panels, drawn above the table.
    // Shown as a round starts: it sits between the dealer and the user's cards, so the cards and
    // the See button stay in sight.
    GameObject* info = b.Pic("TableInfoObj", nullptr, 430, 122, 420, 336, art::kPanel);
    GameObject* texts = b.Node("InfoTexts", info, 30, 72, 360, 144);
    const char* rowNames[3] = {"Boot Value", "Chaal Limit", "Pot Limit"};
    for (int r = 0; r < 3; ++r) {
        const float y = 52.0f * r;
        const std::string n = std::to_string(r);
        b.LabelNode("InfoName" + n, texts, 0, y, 180, 30, rowNames[r], 22, kWhite,
                    Text::Align::Left);
        b.LabelNode("InfoValue" + n, texts, 180, y, 180, 30, "", 22, kGold, Text::Align::Right,
                    true);
        b.Pic("InfoLine" + n, texts, 0, y + 38, 360, 2, "", Color{1, 1, 1, 0.3f});
    }
    b.Title("InfoTitle", info, 420, "Table Info");
    GameObject* modeRow = b.Node("TellMode", info, 30, 224, 360, 30);
    b.LabelNode("ModeName", modeRow, 0, 0, 360, 30, "Regular", 22, kSoft);
    b.Button("InfoBackBtn", info, 150, 268, 120, 52, art::kButtonGreen, "OK", 24,
             [&controller] { controller.InfoBackBtn(); });
    info->SetActive(false);
    controller.TableInfoObj = info;
    roomInfo.OnTableInfo = info;
    roomInfo.TellMode = modeRow;

    GameObject* help = HiddenCover(b, "HelpObj");
    // Wide enough that every rule stays on one line (no one-word lines).
    GameObject* helpPanel =
        b.CentredPanel("HelpContent", help, 1000, 460, "HelpTitle", "How to Play");
    auto& helpAnim = helpPanel->AddComponent<Animator>();
    helpAnim.AddState("HelpAnim", 1, UiBuilder::Clip("helpIn", 0.3f, AnimEffect::ScaleIn));
    helpAnim.AddState("HelpAnim", 0, UiBuilder::Clip("helpOut", 0.3f, AnimEffect::ScaleOut));
    Text& helpText = b.LabelNode("HelpText", helpPanel, 30, 80, 940, 290, kHelpText, 20, kWhite,
                                 Text::Align::Left);
    helpText.wrap = true;
    b.Button("OffHelpObj", helpPanel, 430, 384, 140, 56, art::kButtonRed, "Close", 24,
             [&controller] { controller.OffHelpObj(); });
    controller.HelpObj = help;

    GameObject* quit = HiddenCover(b, "QuitObj");
    GameObject* quitPanel = b.CentredPanel("QuitPanel", quit, 480, 260, "QuitTitle", "Leave Table");
    Text& quitText =
        b.LabelNode("QuitText", quitPanel, 20, 76, 440, 60, "Do you want to leave the table?", 24);
    quitText.wrap = true;
    b.Button("YesQuit", quitPanel, 80, 176, 140, 56, art::kButtonRed, "Yes", 24,
             [&controller] { controller.YesQuit(); });
    b.Button("NoQuit", quitPanel, 260, 176, 140, 56, art::kButtonGreen, "No", 24,
             [&controller] { controller.NoQuit(); });
    controller.QuitObj = quit;

    GameObject* err = HiddenCover(b, "ErrCashObj");
    GameObject* errPanel =
        b.CentredPanel("ErrCashPanel", err, 560, 280, "ErrCashTitle", "Not Enough Chips");
    Text& errText =
        b.LabelNode("ErrCashText", errPanel, 30, 76, 500, 100,
                    "You do not have enough chips.\nGo back to the menu to collect more.", 24);
    errText.wrap = true;
    b.Button("CancleErrBtn", errPanel, 210, 200, 140, 56, art::kButtonGreen, "OK", 24,
             [&gamePlay] { gamePlay.CancleErrBtn(); });
    gamePlay.ErrCashObj = err;

    GameObject* loading = HiddenCover(b, "LoadingAiObj");
    GameObject* spinner = b.Pic("LoadingRing", loading, 590, 290, 100, 100, art::kRingSplash);
    UiBuilder::Spinner(spinner, "spin");
    b.LabelNode("LoadingText", loading, 440, 400, 400, 40, "Loading...", 26);
    controller.LoadingAiObj = loading;

    controller.ParticleObjAll = particles;
}

}  // namespace tp
