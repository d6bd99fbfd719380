// The 3D table on the built table screen (View3D 1), stepped by the game clock: its layout in
// place of the 2D one, the characters at the seats and their name labels, the pack look and
// its clearing, the camera following the turn, the gifts' anchors over the characters, and
// the character taps (through the menu's tap handler) that open the players' information.
#include <cmath>
#include <memory>
#include <string>

#include "TableViewFixture.h"
#include "menus/Info3d.h"
#include "online/GiftScript.h"
#include "online/ListText.h"
#include "online/TableLists.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CharacterRig.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Image.h"
#include "platform/engine/Input.h"
#include "platform/engine/Material.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Random.h"
#include "table_view/Anchor3d.h"
#include "table_view/MoveSmooth.h"
#include "table_view/modeltexture.h"

namespace tp::testing {
namespace {

using engine::GameObject;
using engine::PlayerRef;
using engine::RenderMode;
using engine::Vec3;

// Stands in for the table's message hub: the player cards asked of it.
class CardLog : public engine::Component {
    TP_OPERATIONS(CardLog)
public:
    std::vector<std::pair<int, int>> cards;  // (actor, seat code)
    void ChkPinfo(PlayerRef p, int code) { cards.emplace_back(p.actorId, code); }
};

void CardLog::BindOperations(engine::OpTable<CardLog>& ops) {
    ops.Bind("ChkPinfo", &CardLog::ChkPinfo);
}

// Beside the table view on its object: counts the taps on the user's own place (the view
// itself opens the local player's card, which needs a connection).
class UserTapLog : public engine::Component {
    TP_OPERATIONS(UserTapLog)
public:
    int taps = 0;
    void Userclick() { ++taps; }
};

void UserTapLog::BindOperations(engine::OpTable<UserTapLog>& ops) {
    ops.Bind("Userclick", &UserTapLog::Userclick);
}

class Table3d : public TableView {
public:
    void SetUp() override {
        TableView::SetUp();
        omni::View3D = 1;
        clothes_ = table_.animAll->GetComponent<modeltexture>();
        ShowTable();
    }
    modeltexture& Clothes() { return *clothes_; }
    engine::Material& Cloth(int seat) {
        return *clothes_->clothMaterial[static_cast<size_t>(seat)];
    }
    // The user at position 0: players at positions 1 to 4 sit in screen seats 3 to 0.
    void Seat(int seat, int actor) { view_->OtherImages("", PlayerRef{actor}, 4 - seat, 0); }
    MoveSmooth& Camera() { return *view_->camObj->GetComponent<MoveSmooth>(); }
    Vec3 CameraAt() { return view_->camObj->transform.position(); }

    modeltexture* clothes_ = nullptr;
};

bool Near(const Vec3& a, const Vec3& b, float within = 0.01f) {
    return engine::Length(a - b) <= within;
}

TEST_F(Table3d, OpensInPlaceOfThe2DTableWithTheCameraAtTheUsersPlace) {
    EXPECT_TRUE(view_->View3DObj->activeInHierarchy());
    EXPECT_TRUE(Shown("View3DObjCanvas"));
    EXPECT_EQ(view_->MainImg->color.a, 0.0f) << "the felt picture would hide the 3D scene";
    for (int s = 0; s < 4; ++s) {
        EXPECT_FALSE(SeatShown(s));
        EXPECT_FALSE(view_->OtherInviteArr[static_cast<size_t>(s)]->activeSelf());
    }
    EXPECT_TRUE(Shown("BootAmt3d"));
    EXPECT_FALSE(Shown("BootObj2d"));
    // The pot's box shows with an amount only (it stays up, for the amount to reach it).
    auto* potBox = Obj("BootAmt3d")->GetComponent<engine::Image>();
    host_.Step();
    EXPECT_EQ(potBox->color.a, 0.0f);
    view_->Table3dChipTxt->text = "2500";
    host_.Step();
    EXPECT_EQ(potBox->color.a, 1.0f);
    // The user's place: his character and his 3D panel, not the 2D frame.
    user_->OnUser();
    EXPECT_TRUE(Shown("userPosi"));
    EXPECT_FALSE(Shown("UserFrame"));
    EXPECT_TRUE(Shown("User3dImg"));
    EXPECT_TRUE(user_->user3d_M->activeInHierarchy());
    EXPECT_EQ(engine::Camera::main(), view_->camObj->GetComponent<engine::Camera>());
    EXPECT_TRUE(Near(CameraAt(), MoveSmooth::kUserPlace));

    // Leaving: the 3D world goes, the menu's backdrop comes back.
    GameObject* backdrop = engine::SceneManager::GetActiveScene().CreateObject("Backdrop");
    view_->MenuBackImg = &backdrop->AddComponent<engine::Image>();
    view_->TableActive();
    EXPECT_EQ(view_->MenuBackImg->color.a, 0.0f);
    view_->OffPlayer();
    host_.RunFor(0.5);
    EXPECT_FALSE(view_->View3DObj->activeInHierarchy());
    EXPECT_EQ(view_->MenuBackImg->color.a, 1.0f);

    // The next table in 2D: no 3D world, the 2D seats' invites back, the mode's felt.
    omni::View3D = 0;
    omni::Game_Mode = 5;
    view_->TableActive();
    EXPECT_EQ(Obj("TableObj")->GetComponent<engine::Image>()->sprite.id, "felt_hukam");
    user_->OnUser();
    EXPECT_TRUE(Shown("UserFrame"));
    EXPECT_FALSE(Shown("User3dImg"));
    EXPECT_FALSE(user_->user3d->activeSelf());
    EXPECT_FALSE(view_->View3DObj->activeInHierarchy());
    EXPECT_FALSE(Shown("View3DObjCanvas"));
    EXPECT_EQ(view_->MainImg->color.a, 1.0f);
    EXPECT_TRUE(view_->OtherInviteArr[0]->activeSelf());
}

TEST_F(Table3d, AnAnnouncedPlayerSitsAsACharacterAndLeavesAnEmptyChair) {
    Seat(1, 11);
    EXPECT_TRUE(view_->Player3d[1]->activeSelf());
    EXPECT_TRUE(view_->Male3dObj[1]->activeSelf());
    EXPECT_FALSE(view_->Female3dObj[1]->activeSelf());
    EXPECT_FALSE(SeatShown(1)) << "the 2D panel stays hidden at the 3D table";
    EXPECT_FALSE(view_->Player3d[0]->activeSelf());
    EXPECT_TRUE(Clothes().SeatTaken(1));

    // A female character announced for the seat; then the player leaves: the chair is empty
    // and the next one to sit there is male unless told otherwise.
    host_.Step();
    EXPECT_EQ(view_->Male3dObj[1]->GetComponent<engine::CharacterRig>()->posed(), "seated");
    view_->F_maleCall(4 - 1);
    EXPECT_TRUE(view_->Female3dObj[1]->activeSelf());
    EXPECT_FALSE(view_->Male3dObj[1]->activeSelf());
    host_.Step();
    EXPECT_EQ(view_->Female3dObj[1]->GetComponent<engine::CharacterRig>()->posed(), "seated")
        << "she sits in the chair too";
    view_->player_Leave(4 - 1, PlayerRef{11});
    EXPECT_FALSE(view_->Player3d[1]->activeSelf());
    EXPECT_TRUE(view_->Male3dObj[1]->activeSelf());
    EXPECT_FALSE(view_->Female3dObj[1]->activeSelf());
    EXPECT_FALSE(Shown("Label3d_1"));
}

// Dressing a seat draws one of the five cloths; an empty chair's characters keep theirs (the
// draw is made all the same), and the user's male character is dressed when his place shows.
TEST_F(Table3d, ASeatedCharacterWearsTheDrawnClothAndAnEmptyChairKeepsItsOwn) {
    Seat(1, 11);
    auto script = std::make_shared<engine::ScriptedRandom>(5);
    engine::Random::Use(script);
    struct Restore {
        ~Restore() { engine::Random::Seed(1); }
    } restore;
    for (int draw : {3, 0, 4}) {
        script->Push(draw);
        Clothes().ChangeModelTexture(1);
        EXPECT_EQ(Cloth(1).texture, Clothes().Cloths[static_cast<size_t>(draw)]) << draw;
    }
    const std::string empty = Cloth(0).texture;
    script->Push(2);
    Clothes().ChangeModelTexture(0);
    EXPECT_EQ(Cloth(0).texture, empty);
    EXPECT_EQ(script->pending(), 0u) << "no draw for the empty chair";
    script->Push(2);
    user_->OnUser();
    EXPECT_EQ(Cloth(modeltexture::kUserSeat).texture, Clothes().Cloths[2]);
    EXPECT_EQ(script->mismatches(), 0);
}

TEST_F(Table3d, NameLabelsAreCutToThirteenCharactersTheSeatKeepsTheWholeName) {
    struct Case {
        std::string nick, label;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKLMN", "ABCDEFGHIJKLM"},  // 14 characters
        {"ABCDEFGHIJKLM", "ABCDEFGHIJKLM"},   // 13 stay whole
        {"Ann", "Ann"},
        // Letters of two bytes count as one: the cut never splits one.
        {"éééééééabcdefg", "éééééééabcdef"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(AnimScript::Label3d(c.nick), c.label) << c.nick;

    Seat(2, 12);
    view_->OtherName[2]->text = "ABCDEFGHIJKLMN";
    host_.Step();
    EXPECT_EQ(view_->OtherName3d[2]->text, "ABCDEFGHIJKLM");
    EXPECT_EQ(view_->OtherName[2]->text, "ABCDEFGHIJKLMN");
    EXPECT_TRUE(Shown("Label3d_2"));
}

TEST_F(Table3d, TheDealFliesCardsFromTheShoeToTheFeltBeforeEachPlayer) {
    Seat(1, 11);
    user_->OnUser();
    view_->PerformCardAnim(SenterlizeList(IntList{0, 3}));  // the user and the seat-1 player
    host_.RunFor(1.5 + 0.3, 1.0 / 60);
    GameObject* flying = view_->View3DObj->FindChild("World3d/OnlineDeal3dCard1");
    ASSERT_NE(flying, nullptr) << "no 3D card in flight";
    EXPECT_TRUE(flying->GetComponent<engine::MeshRenderer>()->enabled());
    const Vec3 shoe = view_->View3DObj->FindChild("World3d/Shoe3d")->transform.position();
    const Vec3 felt = view_->AnimCardOP[1][0]->transform.position();
    const Vec3 at = flying->transform.position();
    EXPECT_LT(engine::Length(at - shoe), engine::Length(felt - shoe)) << "it starts at the shoe";
    EXPECT_GT(engine::Length(at - shoe), 1.0f) << "and is on its way";
    EXPECT_GT(at.y, std::min(shoe.y, felt.y)) << "over the felt, not through it";
    // Three passes later every player has his three cards on the felt, face down.
    host_.RunFor(6.0, 1.0 / 60);
    for (GameObject* card : view_->AnimCardOP[1]) EXPECT_TRUE(card->activeSelf());
    for (GameObject* card : user_->User3dCard) EXPECT_TRUE(card->activeSelf());
    for (GameObject* card : view_->AnimCardOP[0]) EXPECT_FALSE(card->activeSelf());
    EXPECT_EQ(view_->View3DObj->FindChild("World3d/OnlineDeal3dCard1"), nullptr)
        << "the flying cards are gone after the deal";
}

TEST_F(Table3d, ShownHandsTurnUpOnTheFeltAndInTheListASideShowInThePanel) {
    Seat(1, 11);
    Seat(2, 12);
    view_->OtherName[1]->text = "ABCDEFGHIJKLMN";
    view_->OtherName[2]->text = "Vikram";
    view_->SetCardNum(4 - 1, 12, 11, 10, 0, 0, 0);
    view_->SetCardNum(4 - 2, 3, 3, 7, 1, 2, 3);
    auto texture = [](GameObject* card) {
        return card->GetComponent<engine::MeshRenderer>()->material->texture;
    };
    // A side show: the asked player's cards in the turn panel, not in the list.
    view_->AssignVshow(4 - 2);
    EXPECT_TRUE(Shown("OinfoObj"));
    EXPECT_EQ(TextOf("OinfoName"), "Vikram");
    for (size_t n = 0; n < 3; ++n) {
        EXPECT_TRUE(view_->Other3dCarsS[n]->gameObject().activeSelf());
        EXPECT_EQ(view_->Other3dCarsS[n]->sprite, view_->FaceUp(2)[n]->sprite);
        EXPECT_FALSE(view_->ImgS[n]->gameObject().activeSelf());
    }
    EXPECT_FALSE(Shown("Card3DPar"));
    // The show: both hands face up on the felt and listed in order, the panel closed.
    view_->OnCards(4 - 1, false);
    view_->OnCards(4 - 2, false);
    EXPECT_FALSE(Shown("OinfoObj"));
    EXPECT_TRUE(Shown("Card3DPar"));
    EXPECT_EQ(view_->Card3dVal, 2);
    EXPECT_EQ(view_->OCard3DName[0]->text, "ABCDEFGHIJKLM");
    EXPECT_EQ(view_->OCard3DName[1]->text, "Vikram");
    for (size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(texture(view_->AnimCardOP[1][n]), view_->FaceUp(1)[n]->sprite.id);
        EXPECT_EQ(view_->CardOther3D[1]->child(n)->GetComponent<engine::Image>()->sprite,
                  view_->FaceUp(2)[n]->sprite);
    }
    // The next deal clears the list and turns the felt's cards back down.
    view_->PerformCardAnim(SenterlizeList(IntList{3}));
    host_.Step();
    EXPECT_FALSE(Shown("Card3DPar"));
    EXPECT_EQ(view_->Card3dVal, 0);
    EXPECT_EQ(texture(view_->AnimCardOP[1][0]), user_->defaulCardImg.id);
}

TEST_F(Table3d, ChatTipsAndTheInformationLineShowInTheirOwn3DBoxes) {
    Seat(3, 13);
    view_->OtherName[3]->text = "Anjali";
    view_->recevieMsg(4 - 3, "Hello table", /*isPrivate=*/true);
    EXPECT_TRUE(Shown("Chat3d"));
    EXPECT_FALSE(Shown("ShowChat3")) << "the 2D seat's bubble stays hidden";
    EXPECT_EQ(TextOf("Chat3dTxt"), "Hello table");
    EXPECT_EQ(Obj("Chat3dTxt")->GetComponent<engine::Text>()->color,
              (engine::Color{1, 0.25f, 0.25f, 1}))
        << "a private line is red";
    EXPECT_EQ(TextOf("from3dChat"), "Anjali");
    user_->SendMsgU("Mine");
    EXPECT_TRUE(Shown("ChatObj3d"));
    EXPECT_FALSE(Shown("UserChatObj"));
    view_->PlayerTip_msg(PlayerRef{13});
    EXPECT_TRUE(Shown("TipMsgObj_3d"));
    EXPECT_FALSE(Shown("TipMsgObj"));
    view_->TableInfoShow("Anjali Seen Cards", 5.0f);
    EXPECT_TRUE(Shown("TableInfoObj3d"));
    EXPECT_EQ(TextOf("TableInfoTxt3d"), "Anjali Seen Cards");
    EXPECT_FALSE(Shown("TableInfoObj"));
    host_.RunFor(7.1);
    for (const char* box : {"Chat3d", "ChatObj3d", "TipMsgObj_3d", "TableInfoObj3d"})
        EXPECT_FALSE(Shown(box)) << box << " outstayed its time";
}

TEST_F(Table3d, ANamePlateStaysWholeOnTheScreenAtThePicturesEdge) {
    // A point far to the camera's left, and one behind it.
    GameObject* far = engine::SceneManager::GetActiveScene().CreateObject("FarAway");
    GameObject* plate = engine::SceneManager::GetActiveScene().CreateObject("Plate");
    plate->rect = {0, 0, 176, 50};
    auto& anchor = plate->AddComponent<Anchor3d>();
    anchor.follow = far;
    anchor.keepOnScreen = true;
    const Vec3 cam = CameraAt();
    const Vec3 left = view_->camObj->transform.right() * -400.0f;
    far->transform.SetPosition(cam + view_->camObj->transform.forward() * 50.0f + left);
    anchor.Place();
    EXPECT_GE(plate->rect.x, 0.0f);
    EXPECT_LE(plate->rect.y + plate->rect.h, 720.0f);
    far->transform.SetPosition(cam - view_->camObj->transform.forward() * 50.0f);
    anchor.Place();
    EXPECT_LT(plate->rect.x, -1000.0f) << "nothing to point at behind the camera";
}

TEST_F(Table3d, APackTurnsThatCharacterTranslucentUntilThePacksAreCleared) {
    Seat(1, 11);
    Seat(3, 13);
    user_->OnUser();
    const std::string clothBefore = Cloth(0).texture;

    view_->packVPosi(4 - 1);  // the player in seat 1
    EXPECT_EQ(Cloth(1).mode, RenderMode::Transparent);
    EXPECT_EQ(Cloth(1).GetFloat("_Mode"), 3.0f);
    EXPECT_EQ(Cloth(1).color, (engine::Color{1, 1, 1, 0.1f}));
    EXPECT_EQ(Cloth(3).mode, RenderMode::Opaque) << "only the packed seat changes";
    EXPECT_TRUE(Clothes().PackObj3d_text[1]->activeSelf());
    EXPECT_TRUE(Shown("packed3d"));
    ASSERT_NE(view_->packed3d->child(1), nullptr);
    EXPECT_TRUE(view_->packed3d->child(1)->activeSelf());

    // The user packs: his character goes dark and translucent.
    user_->PackCall();
    EXPECT_EQ(Cloth(4).mode, RenderMode::Transparent);
    EXPECT_EQ(Cloth(4).color, (engine::Color{0.1f, 0.1f, 0.1f, 0.1f}));

    // A pack told for an empty seat shows its label over the empty chair and changes no
    // material (cloth, skin or hair) of the characters waiting there.
    menus_->PackAnim(0);
    host_.Step();
    EXPECT_TRUE(Clothes().PackObj3d_text[0]->activeInHierarchy());
    EXPECT_GE(Clothes().PackObj3d_text[0]->WorldRect().x, 0.0f) << "on the screen";
    EXPECT_EQ(Cloth(0).mode, RenderMode::Opaque);
    EXPECT_EQ(Cloth(0).color, (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(Cloth(0).texture, clothBefore);
    for (auto* r : view_->Player3d[0]->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        ASSERT_NE(r->material, nullptr);
        EXPECT_EQ(r->material->mode, RenderMode::Opaque) << r->gameObject().name();
        EXPECT_EQ(r->material->color.a, 1.0f) << r->gameObject().name();
    }

    menus_->OffPackAnim();
    for (int seat : {1, 3, 4}) {
        EXPECT_EQ(Cloth(seat).mode, RenderMode::Opaque) << seat;
        EXPECT_EQ(Cloth(seat).color, (engine::Color{1, 1, 1, 1})) << seat;
    }
    for (GameObject* label : Clothes().PackObj3d_text) EXPECT_FALSE(label->activeSelf());
}

TEST_F(Table3d, TheCameraMovesToTheTurnsSeatAndBackToTheUserOnHisTurn) {
    Seat(2, 12);
    view_->OtherName[2]->text = "ABCDEFGHIJKLMN";
    view_->OtherStatus[2]->text = "Seen";
    view_->VirtualTurnposi(4 - 2);
    // His panel: name (cut like the labels), "Status: " and his word, three card backs.
    EXPECT_EQ(TextOf("OinfoName"), "ABCDEFGHIJKLM");
    EXPECT_EQ(TextOf("OinfoStatus"), "Status: Seen");
    for (engine::Image* card : view_->ImgS) {
        EXPECT_TRUE(card->gameObject().activeSelf());
        EXPECT_EQ(card->sprite, user_->defaulCardImg);
    }
    EXPECT_EQ(Camera().current_posi, 2);
    host_.RunFor(6.0);
    EXPECT_TRUE(Near(CameraAt(), MoveSmooth::kSeatPlaces[2]))
        << CameraAt().x << " " << CameraAt().y << " " << CameraAt().z;
    EXPECT_TRUE(Shown("OinfoObj")) << "the turn player's panel";
    // It stands behind that seat: of all the chairs, his is the nearest.
    int nearest = -1;
    float best = 1e9f;
    for (int s = 0; s < 4; ++s) {
        const float d = engine::Length(
            view_->Player3d[static_cast<size_t>(s)]->parent()->transform.position() - CameraAt());
        if (d < best) best = d, nearest = s;
    }
    EXPECT_EQ(nearest, 2);
    EXPECT_EQ(view_->Male3dObj[2]->GetComponent<engine::Animator>()->GetInteger(
                  engine::kCharacterStateParameter),
              static_cast<int>(engine::CharacterState::Turn));

    // The user's own turn brings the camera home.
    user_->OnContObj();
    EXPECT_EQ(Camera().current_posi, 10);
    host_.RunFor(6.0);
    EXPECT_TRUE(Near(CameraAt(), MoveSmooth::kUserPlace));
}

// The winner's seat draws the camera, his character cheers in its glow; the round's reset
// (3.5 s, then 2 s more) clears the glow and brings the camera home.
TEST_F(Table3d, TheCameraGoesToTheWinnerAndHomeAtTheRoundsReset) {
    Seat(1, 11);
    Seat(3, 13);
    view_->Won_particle(4 - 3);
    EXPECT_EQ(Camera().current_posi, 3);
    EXPECT_TRUE(view_->OtherWonParticle3d[3]->activeSelf());
    EXPECT_EQ(view_->Male3dObj[3]->GetComponent<engine::Animator>()->GetInteger(
                  engine::kCharacterStateParameter),
              static_cast<int>(engine::CharacterState::Win));
    host_.RunFor(4.0);
    EXPECT_TRUE(Near(CameraAt(), MoveSmooth::kSeatPlaces[3]));
    // Seen from behind him, his glow would fill the foot of the picture: it waits there.
    EXPECT_FALSE(view_->OtherWonParticle3d[3]->activeInHierarchy());
    Camera().PlaceAt(1);
    host_.Step();
    EXPECT_TRUE(view_->OtherWonParticle3d[3]->activeInHierarchy()) << "seen from seat 1";
    Camera().PlaceAt(3);
    view_->ResetTurnAnim(0);
    host_.RunFor(5.0);
    EXPECT_EQ(Camera().current_posi, 3) << "home only once the round is reset";
    host_.RunFor(1.0);
    EXPECT_EQ(Camera().current_posi, 10);
    EXPECT_FALSE(view_->OtherWonParticle3d[3]->activeSelf());
    host_.RunFor(6.0);
    EXPECT_TRUE(Near(CameraAt(), MoveSmooth::kUserPlace));
}

// At the 3D table the turn's time runs on the 3D rings: the user's round his 3D panel, any
// other seat's round the turn player's panel; the 2D seats' rings stay empty, one ring runs at
// a time, and stakes show no pop-ups.
TEST_F(Table3d, TheTurnRingsAreTheThreeDOnesOneAtATimeAndStakesPopNothingUp) {
    Seat(2, 12);
    user_->OnUser();
    menus_->userTurnAnim();
    host_.RunFor(1.0);
    const float mine = menus_->User_3dcircularSilder->fillAmount;
    EXPECT_GT(mine, 0.0f);
    EXPECT_LT(mine, 1.0f) << "it runs";
    EXPECT_EQ(menus_->User_circularSilder->fillAmount, 0.0f);
    menus_->OtherTurnAnim(2);
    EXPECT_EQ(menus_->User_3dcircularSilder->fillAmount, 0.0f);
    EXPECT_EQ(menus_->Other_3dcircularSilder->fillAmount, 1.0f);
    EXPECT_EQ(menus_->Other_circularSilder[2]->fillAmount, 0.0f);
    host_.RunFor(1.0);
    EXPECT_LT(menus_->Other_3dcircularSilder->fillAmount, 1.0f);
    // A stake shows no pop-up at the 3D table, the user's or the turn player's, and the
    // turn player's ring runs on.
    const float running = menus_->Other_3dcircularSilder->fillAmount;
    menus_->animOtherCash(400.0f);
    menus_->UserAnim(400.0f);
    EXPECT_FALSE(menus_->otherChaalObj[2]->activeSelf());
    EXPECT_FALSE(menus_->UserChaallObj->activeSelf());
    host_.RunFor(0.5);
    EXPECT_LT(menus_->Other_3dcircularSilder->fillAmount, running);
    EXPECT_GT(menus_->Other_3dcircularSilder->fillAmount, 0.0f);
    // The user's next turn starts his ring full again.
    menus_->userTurnAnim();
    EXPECT_EQ(menus_->Other_3dcircularSilder->fillAmount, 0.0f);
    EXPECT_EQ(menus_->User_3dcircularSilder->fillAmount, 1.0f);
}

TEST_F(Table3d, TheCameraGoesRoundTheRingThroughThePlaceBetweenTwoStepsApart) {
    // (from, to, the place passed on the way or -1 for a straight move)
    struct Case {
        int from, to, via;
    };
    const Case cases[] = {{10, 1, 0}, {10, 2, 3},  {0, 2, 1},  {0, 3, 10}, {1, 3, 2},
                          {0, 1, -1}, {10, 3, -1}, {2, 1, -1}, {3, 10, -1}};
    MoveSmooth& cam = Camera();
    for (const Case& c : cases) {
        cam.PlaceAt(c.from);
        cam.MoveLocation(c.to);
        EXPECT_EQ(cam.speed, c.via >= 0 ? MoveSmooth::kTwoLegSpeed : MoveSmooth::kStraightSpeed);
        const Vec3 via = c.via >= 0 ? cam.Anchor(c.via)->transform.position() : Vec3{};
        float closest = 1e9f;
        for (int frame = 0; frame < 300; ++frame) {
            host_.Step(1.0 / 60);
            if (c.via >= 0) closest = std::min(closest, engine::Length(CameraAt() - via));
        }
        EXPECT_TRUE(Near(CameraAt(), cam.Anchor(c.to)->transform.position()))
            << c.from << " to " << c.to;
        if (c.via >= 0) {
            EXPECT_LT(closest, 1.0f) << c.from << " to " << c.to << " skipped " << c.via;
        }
    }
    // A new move asked on the way goes on round the ring from where the camera is, never
    // through the table: from the user's place towards seat 1, turned back to seat 3 while
    // still near the user.
    cam.PlaceAt(10);
    cam.MoveLocation(1);
    host_.RunFor(0.3, 1.0 / 60);
    cam.MoveLocation(3);
    const Vec3 centre = cam.target->transform.position();
    float nearest = 1e9f;
    for (int frame = 0; frame < 300; ++frame) {
        host_.Step(1.0 / 60);
        const Vec3 d = CameraAt() - centre;
        nearest = std::min(nearest, std::sqrt(d.x * d.x + d.z * d.z));
    }
    EXPECT_TRUE(Near(CameraAt(), cam.Anchor(3)->transform.position()));
    EXPECT_GT(nearest, 40.0f) << "the camera crossed over the table";

    // Asked for the place it is at, it stays.
    cam.PlaceAt(2);
    cam.MoveLocation(2);
    EXPECT_FALSE(cam.isstartPosi);
}

TEST_F(Table3d, TheGiftsHaveAnAnchorOverEveryCharacter) {
    auto* gifts = view_->giftObj->GetComponent<GiftScript>();
    ASSERT_NE(gifts, nullptr);
    for (size_t p = 0; p < 5; ++p) {
        GameObject* anchor = gifts->ParticlePosi3d[p];
        ASSERT_NE(anchor, nullptr) << p;
        // Particle effects 0 to 4, the clap, the donkey, the heart, the Phat.
        EXPECT_GE(anchor->childCount(), 9u) << p;
    }
    Seat(0, 10);
    host_.Step();
    // Over the seat's character on screen.
    const Vec3 head = engine::Camera::main()->WorldToScreenPoint(
        view_->Player3d[0]->transform.TransformPoint({0, 1.05f, 0}));
    const engine::RectTransform r = gifts->ParticlePosi3d[1]->WorldRect();
    EXPECT_NEAR(r.x + r.w / 2, head.x, 1.0f);
    EXPECT_NEAR(r.y + r.h / 2, head.y, 1.0f);

    // Each kind of gift shows its own child of the anchor: (gift, child).
    const std::pair<int, size_t> shows[] = {{1, 8}, {2, 5}, {3, 6}, {10, 7}, {8, 0}, {6, 1}};
    for (const auto& [gift, child] : shows) {
        const engine::Value args[] = {PlayerRef{2}, PlayerRef{10}, gift, 0};
        ASSERT_TRUE(view_->giftObj->Invoke("gift_received", args));
        host_.RunFor(0.6);
        for (size_t c = 0; c < 9; ++c)
            EXPECT_EQ(gifts->ParticlePosi3d[1]->child(c)->activeSelf(), c == child)
                << "gift " << gift << " child " << c;
    }
}

// Every gift position's 3D anchor stays on its character's chest as the camera goes from
// place to place (the user's own too, seen from the others' seats), never at the 2D seats;
// and a gift to the user at the 3D table plays there, on his character.
TEST_F(Table3d, EachGiftPositionFollowsItsCharacterWhereverTheCameraIs) {
    auto* gifts = view_->giftObj->GetComponent<GiftScript>();
    ASSERT_NE(gifts, nullptr);
    for (int s = 0; s < 4; ++s) Seat(s, 10 + s);
    user_->OnUser();
    GameObject* characters[5] = {user_->user3d, view_->Player3d[0], view_->Player3d[1],
                                 view_->Player3d[2], view_->Player3d[3]};
    for (int place : {10, 0, 1, 2, 3}) {
        Camera().PlaceAt(place);
        host_.Step();
        const engine::Camera& cam = *engine::Camera::main();
        for (size_t p = 0; p < 5; ++p) {
            SCOPED_TRACE("camera at " + std::to_string(place) + ", position " + std::to_string(p));
            const Vec3 chest =
                cam.WorldToScreenPoint(characters[p]->transform.TransformPoint({0, 1.05f, 0}));
            const engine::RectTransform r = gifts->ParticlePosi3d[p]->WorldRect();
            if (chest.z <= 0) {
                EXPECT_LT(r.x, -1000.0f) << "behind the camera: out of sight";
                continue;
            }
            EXPECT_NEAR(r.x + r.w / 2, chest.x, 1.0f);
            EXPECT_NEAR(r.y + r.h / 2, chest.y, 1.0f);
        }
    }

    // A heart for the user, with the camera at another seat: over his character, not at the
    // 2D seat's place; and it goes with him as the camera comes home.
    Camera().PlaceAt(2);
    host_.Step();
    const engine::Value args[] = {PlayerRef{12}, PlayerRef{1}, 10, 10};
    ASSERT_TRUE(view_->giftObj->Invoke("gift_received", args));
    host_.Step();
    GameObject* heart = gifts->ParticlePosi3d[0]->child(7);
    EXPECT_TRUE(heart->activeInHierarchy());
    for (GameObject* two : gifts->ParticlePosi)
        for (GameObject* c : two->children()) EXPECT_FALSE(c->activeInHierarchy()) << c->name();
    auto centre = [](GameObject* o) {
        const engine::RectTransform r = o->WorldRect();
        return Vec3{r.x + r.w / 2, r.y + r.h / 2, 0};
    };
    const Vec3 seen = engine::Camera::main()->WorldToScreenPoint(
        user_->user3d->transform.TransformPoint({0, 1.05f, 0}));
    EXPECT_NEAR(centre(heart).x, seen.x, 1.0f);
    EXPECT_NEAR(centre(heart).y, seen.y, 1.0f);
    const Vec3 before = centre(heart);
    Camera().MoveLocation(10);
    host_.RunFor(1.0);
    EXPECT_GT(engine::Length(centre(heart) - before), 20.0f) << "it stayed where he was";
}

// The taps on the characters, through the menu object's handler.
class Table3dTaps : public Table3d {
public:
    void SetUp() override {
        Table3d::SetUp();
        GameObject* hub = engine::SceneManager::GetActiveScene().CreateObject("Hub");
        hub->SetTag("turn");
        log_ = &hub->AddComponent<CardLog>();
        cover_ = engine::SceneManager::GetActiveScene().CreateObject("Cover");
        cover_->SetActive(false);
        GameObject* menu = engine::SceneManager::GetActiveScene().CreateObject("Menu");
        auto& taps = menu->AddComponent<Info3d>();
        taps.anim_script = table_.animAll;
        taps.SwitchObj = cover_;
        userTaps_ = &table_.animAll->AddComponent<UserTapLog>();
        Seat(0, 10);
        Seat(2, 12);
        user_->OnUser();
        host_.Step();
    }
    // Taps the screen point of an object's collider centre.
    void TapOn(GameObject* character) {
        auto* box = character->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        const Vec3 at = engine::Camera::main()->WorldToScreenPoint(
            character->transform.TransformPoint(box->center));
        Tap(at.x, at.y);
    }
    void Tap(float x, float y) {
        engine::Input::QueuePointerDown(x, y);
        host_.Step();
    }
    CardLog* log_ = nullptr;
    UserTapLog* userTaps_ = nullptr;
    GameObject* cover_ = nullptr;
};

TEST_F(Table3dTaps, ACharacterTappedOpensThatPlayersCard) {
    TapOn(view_->Male3dObj[2]);
    TapOn(view_->Male3dObj[0]);
    ASSERT_EQ(log_->cards.size(), 2u);
    EXPECT_EQ(log_->cards[0], (std::pair<int, int>{12, 2}));
    EXPECT_EQ(log_->cards[1], (std::pair<int, int>{10, 0}));
    TapOn(user_->user3d_M);
    EXPECT_EQ(userTaps_->taps, 1) << "the user's own character is his place";
    EXPECT_EQ(log_->cards.size(), 2u);
}

TEST_F(Table3dTaps, TapsOnNothingOrUnderACoverDoNothing) {
    // Above everyone's head, into the room.
    Tap(640, 4);
    EXPECT_TRUE(log_->cards.empty()) << "the room " << log_->cards.size();
    // The dealer is no player.
    GameObject* dealer = view_->View3DObj->FindChild("Dealer3d");
    ASSERT_NE(dealer, nullptr);
    TapOn(dealer->FindChild("Female3d"));
    EXPECT_TRUE(log_->cards.empty()) << "the dealer " << log_->cards.size();
    // The loading cover over the table.
    cover_->SetActive(true);
    TapOn(view_->Male3dObj[2]);
    EXPECT_TRUE(log_->cards.empty()) << log_->cards.size();
    EXPECT_EQ(userTaps_->taps, 0);
    cover_->SetActive(false);
    TapOn(view_->Male3dObj[2]);
    EXPECT_EQ(log_->cards.size(), 1u);
}

}  // namespace
}  // namespace tp::testing
