// The online table's 3D form, shown instead of the 2D table with View3D 1: the room, the table
// with its dealer, five chairs and the characters in them (a male and a female one per seat,
// sharing the seat's cloth), their cards on the felt and the cards dealt to them, the camera
// that moves to the turn's seat; and over it the 3D table's UI: name plates and pack signs
// over the characters, the turn player's information panel, the shown hands, the packed players,
// the pot, the information line, the chat and tip bubbles, the user's own panel, the glows and the
// gifts' anchors over the characters.
#include <cmath>
#include <memory>
#include <string>

#include "menus/Info3d.h"
#include "menus/RootMotionOff.h"
#include "menus/Rotate.h"
#include "online/GiftScript.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CharacterRig.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Scene.h"
#include "platform/models/CharacterModel.h"
#include "platform/models/ModelKit.h"
#include "platform/models/TableModel.h"
#include "scenes/OnlineTableParts.h"
#include "scenes/OnlineTableScene.h"
#include "table_view/Anchor3d.h"
#include "table_view/AnimScript.h"
#include "table_view/CardEventCall.h"
#include "table_view/CardFlight3d.h"
#include "table_view/CardsAnimScript.h"
#include "table_view/MoveSmooth.h"
#include "table_view/SeatTags3d.h"
#include "table_view/SeatedPose.h"
#include "table_view/TurnAnim.h"
#include "table_view/UserAnim.h"
#include "table_view/modeltexture.h"

namespace tp::online_table {

using engine::Mesh;
using engine::Vec3;

namespace {

// The table's world: metres, the table's centre under the camera's places.
constexpr Vec3 kWorldCentre{285, 0, 76};
constexpr float kWorldScale = 9.0f;
constexpr int kUser = modeltexture::kUserSeat;

constexpr const char* kDeal3dPrefabs[4] = {"OnlineDeal3dCard0", "OnlineDeal3dCard1",
                                           "OnlineDeal3dCard2", "OnlineDeal3dCard3"};
constexpr const char* kDeal3dUserPrefab = "OnlineDeal3dCardU";

// Faces and hair of the five seats (the user's last); the dealer's after them.
struct SeatLook {
    Color skin, hair;
};
constexpr SeatLook kLooks[6] = {
    {{0.86f, 0.64f, 0.48f, 1}, {0.1f, 0.07f, 0.05f, 1}},
    {{0.62f, 0.43f, 0.3f, 1}, {0.05f, 0.04f, 0.04f, 1}},
    {{0.93f, 0.74f, 0.6f, 1}, {0.35f, 0.2f, 0.1f, 1}},
    {{0.72f, 0.52f, 0.38f, 1}, {0.08f, 0.06f, 0.05f, 1}},
    {{0.8f, 0.6f, 0.45f, 1}, {0.12f, 0.08f, 0.06f, 1}},
    {{0.9f, 0.7f, 0.56f, 1}, {0.2f, 0.12f, 0.07f, 1}},
};

// Which way from the table's centre the place of a camera anchor lies, in degrees.
float Bearing(const Vec3& world) {
    return std::atan2(world.z - kWorldCentre.z, world.x - kWorldCentre.x) / engine::kDegToRad;
}

GameObject* Node3d(const std::string& name, GameObject* parent, Vec3 at, float yaw = 0) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform.SetLocalPosition(at);
    o->transform.SetLocalEulerAngles({0, yaw, 0});
    return o;
}

// A card lying on the felt, with its own material so it can show a face.
GameObject* Card3d(const std::string& name, GameObject* parent, Vec3 at, float yaw) {
    static const auto mesh = std::make_shared<Mesh>(Mesh::Box({0.1f, 0.004f, 0.14f}));
    GameObject* card =
        models::Part(parent, name, mesh, models::Paint({1, 1, 1, 1}, art::kCardBack), at);
    card->transform.SetLocalEulerAngles({0, yaw, 0});
    return card;
}

// A seated character of the seat, in one of its two variants, tagged for taps.
GameObject* Character(GameObject* holder, bool female, int seat, const std::string& tag,
                      const std::shared_ptr<engine::Material>& cloth) {
    models::CharacterLook look;
    look.female = female;
    look.skin = kLooks[seat].skin;
    look.hair = kLooks[seat].hair;
    look.clothMaterial = cloth;
    models::Character c = models::BuildCharacter(holder, look);
    const float height = female ? 1.62f : 1.72f;
    // Hips on the cushion.
    c.root->transform.SetLocalPosition({0, 0.55f - 0.95f * height / 1.7f, 0});
    c.root->SetTag(tag);
    c.root->AddComponent<SeatedPose>();
    // Seated characters stay in their chairs; a winner's bounce is root motion.
    c.root->AddComponent<RootMotionOff>().state = static_cast<int>(engine::CharacterState::Seated);
    return c.root;
}

struct Seat3d {
    GameObject* seat;    // child 0 the chair, child 1 the character holder
    GameObject* holder;  // active while a player sits here
    GameObject* male;
    GameObject* female;
    std::array<GameObject*, 3> cards;
};

Seat3d BuildSeat(GameObject* world, int seat, float bearing, const std::string& tag,
                 modeltexture& clothes) {
    const auto i = static_cast<size_t>(seat);
    const std::string n = std::to_string(seat);
    const Vec3 place = models::SeatAt(bearing);
    const float yaw = models::YawToCentre(place);
    Seat3d s{};
    s.seat = Node3d("Seat3d_" + n, world, place, yaw);
    models::BuildChair(s.seat);
    s.holder = GameObject::Create("Player3d_" + n, s.seat);
    auto cloth = models::Paint({1, 1, 1, 1}, art::Cloth3d(seat));
    clothes.clothMaterial[i] = cloth;
    clothes.Charcter_Other[i] = s.seat;
    s.male = Character(s.holder, false, seat, tag, cloth);
    s.female = Character(s.holder, true, seat, tag, cloth);
    s.female->SetActive(false);
    s.holder->SetActive(false);
    // The three cards before the place, fanned a little.
    GameObject* cards =
        Node3d("Cards3d_" + n, world, place * 0.55f + Vec3{0, models::kTableTop + 0.012f, 0}, yaw);
    for (size_t c = 0; c < 3; ++c) {
        const float k = static_cast<float>(c) - 1.0f;
        s.cards[c] =
            Card3d("Card3d_" + n + "_" + std::to_string(c), cards,
                   {0.075f * k, 0.002f * static_cast<float>(c), 0.01f * std::abs(k)}, -9.0f * k);
        s.cards[c]->SetActive(false);
    }
    return s;
}

// The dealer seated behind the shoe, the deck she deals from, the spinning dealer's coin
// and the pot's chips; answers the shoe (where dealt cards start).
GameObject* BuildDealerPlace(GameObject* world) {
    const Vec3 place{0, 0, models::kTableRadiusZ + 0.5f};
    GameObject* dealerSpot = Node3d("Dealer3d", world, place, 180);
    models::BuildChair(dealerSpot);
    models::CharacterLook look;
    look.female = true;
    // The house's uniform: a dark waistcoat, not a player's clothes.
    look.clothMaterial = models::Paint({0.16f, 0.1f, 0.14f, 1});
    look.skin = kLooks[5].skin;
    look.hair = kLooks[5].hair;
    models::Character dealer = models::BuildCharacter(dealerSpot, look);
    dealer.root->SetTag("dealer");
    dealer.root->transform.SetLocalPosition({0, 0.55f - 0.95f * 1.62f / 1.7f, 0});
    dealer.root->AddComponent<SeatedPose>();
    GameObject* shoe =
        Node3d("Shoe3d", world, {0, models::kTableTop + 0.1f, models::kTableRadiusZ - 0.35f}, 180);
    GameObject* deck = models::Part(
        world, "Default3Dcard", std::make_shared<Mesh>(Mesh::Box({0.1f, 0.03f, 0.14f})),
        models::Paint({1, 1, 1, 1}, art::kCardBack),
        {0.25f, models::kTableTop + 0.02f, models::kTableRadiusZ - 0.4f});
    deck->SetActive(false);

    auto gold = models::Paint({0.98f, 0.8f, 0.3f, 1});
    GameObject* coin =
        models::Part(world, "DealerCoin", std::make_shared<Mesh>(Mesh::Cylinder(0.07f, 0.015f, 20)),
                     gold, {-0.3f, models::kTableTop + 0.09f, models::kTableRadiusZ - 0.38f});
    coin->transform.SetLocalEulerAngles({90, 0, 0});
    coin->AddComponent<Rotate>();

    const Color chipColours[] = {{0.8f, 0.1f, 0.12f, 1},
                                 {0.1f, 0.3f, 0.8f, 1},
                                 {0.1f, 0.6f, 0.25f, 1},
                                 {0.1f, 0.1f, 0.1f, 1}};
    auto chip = std::make_shared<Mesh>(Mesh::Cylinder(0.035f, 0.008f, 12));
    GameObject* pot = GameObject::Create("Pot3d", world);
    for (int s = 0; s < 4; ++s) {
        auto paint = models::Paint(chipColours[s]);
        for (int k = 0; k < 4 + 2 * (s % 2); ++k)
            models::Part(pot, "PotChip", chip, paint,
                         {0.08f * static_cast<float>(s) - 0.12f,
                          models::kTableTop + 0.01f + 0.009f * static_cast<float>(k),
                          0.05f * static_cast<float>(s % 2)});
    }
    models::MarkStatic(pot);
    return shoe;
}

// The dealt card of a seat at the 3D table: flies from the shoe to the seat's first card when
// its parameter becomes 1, with the card sound, and turns up the next card at the end.
void RegisterDeal3dCard(const std::string& prefab, const std::string& param, GameObject* shoe,
                        GameObject* to) {
    engine::SceneManager::RegisterPrefab(prefab, [=](GameObject* parent) {
        static const auto mesh = std::make_shared<Mesh>(Mesh::Box({0.1f, 0.004f, 0.14f}));
        GameObject* obj =
            models::Part(parent, prefab, mesh, models::Paint({1, 1, 1, 1}, art::kCardBack), {});
        auto& anim = obj->AddComponent<Animator>();
        engine::AnimClip fly{"deal", 0.6f, false, AnimEffect::None};
        fly.events.push_back({0.0f, "SoundOn", {}});
        fly.events.push_back({0.6f, "animEnd", {}});
        anim.AddState(param, 1, fly);
        anim.AddState(param, 0, engine::AnimClip{"rest", 0.0f, false, AnimEffect::None});
        auto& audio = obj->AddComponent<engine::AudioSource>();
        auto& ev = obj->AddComponent<CardEventCall>();
        ev.CardAnimator = &anim;
        ev.CAnimVal = param;
        ev.audio = &audio;
        auto& flight = obj->AddComponent<CardFlight3d>();
        flight.from = shoe;
        flight.to = to;
        return obj;
    });
}

// The camera and the five places it moves between, looking at the felt's middle.
GameObject* BuildCamera(GameObject* root) {
    GameObject* cam = GameObject::Create("Main Camera", root);
    cam->SetTag("MainCamera");
    auto& c = cam->AddComponent<engine::Camera>();
    c.fieldOfView = 34;
    c.nearClip = 1.0f;
    c.farClip = 400.0f;
    c.clearColor = {0.06f, 0.03f, 0.05f, 1};
    auto& mover = cam->AddComponent<MoveSmooth>();
    mover.UserTransform = GameObject::Create("CamUser", root);
    mover.Player0Trans = GameObject::Create("CamSeat0", root);
    mover.Player1Trans = GameObject::Create("CamSeat1", root);
    mover.Player2Trans = GameObject::Create("CamSeat2", root);
    mover.Player3Trans = GameObject::Create("CamSeat3", root);
    mover.startMarker = GameObject::Create("CamStart", root);
    mover.target = GameObject::Create("CamTarget", root);
    mover.target->transform.SetPosition(kWorldCentre + Vec3{0, models::kTableTop * kWorldScale, 0});
    return cam;
}

// ---- The UI over the 3D table ----------------------------------------------------------

// A turn ring round a picture: fills as the turn's time runs.
Image& TurnRing(UiBuilder& b, const std::string& name, GameObject* parent, float x, float y,
                float size) {
    return UiBuilder::Fill(b.Node(name, parent, x, y, size, size), art::kRing,
                           Image::FillMethod::Radial360, turn_ring::kGreen);
}

GameObject* Anchored(UiBuilder& b, const std::string& name, GameObject* parent, GameObject* follow,
                     Vec3 offset, float w, float h, const std::string& sprite = {}) {
    GameObject* o = sprite.empty() ? b.Node(name, parent, -10000, -10000, w, h)
                                   : b.Pic(name, parent, -10000, -10000, w, h, sprite);
    auto& a = o->AddComponent<Anchor3d>();
    a.follow = follow;
    a.offset = offset;
    return o;
}

// A seat's tags over its character's head, kept whole on the screen together: the pack sign
// and, under it, the name plate centred where a plate alone would be. The sign is a picture on
// the canvas, not a board in the room, so no plate ever hides it as the camera moves.
constexpr float kPlateW = 176, kPlateH = 50, kSignW = 100, kSignH = 40, kTagGap = 2;

GameObject* SeatTags(UiBuilder& b, GameObject* canvas, GameObject* holder, int seat,
                     modeltexture& clothes) {
    const std::string n = std::to_string(seat);
    GameObject* tags = Anchored(b, "SeatTags3d_" + n, canvas, holder, {0, 1.56f, 0}, kPlateW,
                                kSignH + kTagGap + kPlateH);
    auto* anchor = tags->GetComponent<Anchor3d>();
    anchor->dy = -(kSignH + kTagGap) / 2;
    anchor->keepOnScreen = true;
    GameObject* sign = b.Pic("PackObj3d_text" + n, tags, (kPlateW - kSignW) / 2, 0, kSignW, kSignH,
                             art::kPackMark);
    sign->SetActive(false);
    clothes.PackObj3d_text[static_cast<size_t>(seat)] = sign;
    return tags;
}

void BuildSeatLabels(TableParts& p, GameObject* canvas) {
    UiBuilder& b = p.b;
    AnimScript& view = p.view;
    modeltexture& clothes = *view.gameObject().GetComponent<modeltexture>();
    for (size_t s = 0; s < 4; ++s) {
        const std::string n = std::to_string(s);
        GameObject* holder = view.Player3d[s];
        // The seat's glows, under a node of their own that hides them while the camera stands
        // behind the seat (where his glow would fill the foot of the picture).
        GameObject* glows = b.Node("Glows3d_" + n, canvas, 0, 0, 1280, 720);
        view.SideParticle3d[s] =
            b.Highlight("SideParticle3d" + n, glows, -10000, -10000, 190, 240, art::kHighlightSide);
        view.SideParticle3d[s]->AddComponent<Anchor3d>().follow = holder;
        view.SideParticle3d[s]->GetComponent<Anchor3d>()->offset = {0, 0.95f, 0};
        view.OtherWonParticle3d[s] = b.Highlight("OtherWonParticle3d" + n, glows, -10000, -10000,
                                                 190, 240, art::kHighlightWin);
        view.OtherWonParticle3d[s]->AddComponent<Anchor3d>().follow = holder;
        view.OtherWonParticle3d[s]->GetComponent<Anchor3d>()->offset = {0, 0.95f, 0};
        p.effects.push_back(view.SideParticle3d[s]);
        p.effects.push_back(view.OtherWonParticle3d[s]);
        // The name plate over the head, the chips under the name, a pack's sign on top.
        GameObject* tags = SeatTags(b, canvas, holder, static_cast<int>(s), clothes);
        GameObject* plate =
            b.Pic("Label3d_" + n, tags, 0, kSignH + kTagGap, kPlateW, kPlateH, art::kPanelDark);
        view.OtherName3d[s] = &b.LabelNode("OtherName3d_" + n, plate, 8, 2, 160, 24, "", 18, kWhite,
                                           Text::Align::Center, true);
        view.OtherChips3d[s] = &b.LabelNode("OtherChips3d_" + n, plate, 8, 26, 160, 22, "", 18,
                                            kGold, Text::Align::Center, true);
        plate->SetActive(false);
    }
    // The user's own, over his character when the camera stands at another seat.
    GameObject* mine = SeatTags(b, canvas, p.user.user3d, kUser, clothes);
    GameObject* plate = b.Pic("Label3d_" + std::to_string(kUser), mine, 0, kSignH + kTagGap,
                              kPlateW, kPlateH, art::kPanelDark);
    view.UserName3d =
        &b.LabelNode("UserName3d", plate, 8, 2, 160, 24, "", 18, kWhite, Text::Align::Center, true);
    view.UserChips3d = &b.LabelNode("UserChips3d", plate, 8, 26, 160, 22, "", 18, kGold,
                                    Text::Align::Center, true);
}

// The turn player's information panel (bottom left, below the heads and their names): picture
// in its ring, name, status and his
// three cards (backs, or the side show's faces).
void BuildInfoPanel(TableParts& p, GameObject* canvas) {
    UiBuilder& b = p.b;
    AnimScript& view = p.view;
    GameObject* info = b.Pic("OinfoObj", canvas, 16, 540, 300, 170, art::kPanelDark);
    p.menus.Other_3dcircularSilder = &TurnRing(b, "OtherRing3d", info, 8, 8, 100);
    view.spriteImg =
        b.Pic("OinfoPicture", info, 18, 18, 80, 80, art::kAvatarDefault)->GetComponent<Image>();
    view.name3D =
        &b.LabelNode("OinfoName", info, 116, 10, 176, 30, "", 21, kWhite, Text::Align::Left, true);
    view.Status3d =
        &b.LabelNode("OinfoStatus", info, 116, 40, 176, 26, "", 19, kGold, Text::Align::Left, true);
    for (size_t c = 0; c < 3; ++c) {
        const float x = 116.0f + 50.0f * static_cast<float>(c);
        view.ImgS[c] = b.Pic("OinfoCard" + std::to_string(c), info, x, 74, 44, 62, art::kCardBack)
                           ->GetComponent<Image>();
        GameObject* face =
            b.Pic("OinfoSideCard" + std::to_string(c), info, x, 74, 44, 62, art::kCardBack);
        face->SetActive(false);
        view.Other3dCarsS[c] = face->GetComponent<Image>();
    }
    b.LabelNode("OinfoTurn", info, 8, 110, 100, 26, "Turn", 18, kSoft, Text::Align::Center, true);
    info->SetActive(false);
    view.OinfoObj = info;
}

// The hands shown at a show (top right, over the names: the show is what counts then) and the
// players who packed (left, under the heads).
void BuildLists(TableParts& p, GameObject* canvas) {
    UiBuilder& b = p.b;
    AnimScript& view = p.view;
    GameObject* shown = b.Pic("Card3DPar", canvas, 984, 92, 280, 292, art::kPanelDark);
    b.LabelNode("Card3DTitle", shown, 0, 4, 280, 30, "Cards Shown", 21, kGold, Text::Align::Center,
                true);
    for (size_t e = 0; e < view.CardOther3D.size(); ++e) {
        const std::string n = std::to_string(e);
        GameObject* entry =
            b.Node("CardOther3D" + n, shown, 10, 38 + 62.0f * static_cast<float>(e), 260, 58);
        for (size_t c = 0; c < 3; ++c)
            b.Pic("CardOther3D" + n + "_" + std::to_string(c), entry, 30.0f * c, 0, 40, 56,
                  art::kCardBack);
        view.OCard3DName[e] = &b.LabelNode("OCard3DName" + n, entry, 104, 14, 152, 28, "", 18,
                                           kWhite, Text::Align::Left, true);
        entry->SetActive(false);
        view.CardOther3D[e] = entry;
    }
    shown->SetActive(false);
    view.Card3DPar = shown;

    GameObject* packed = b.Pic("packed3d", canvas, 16, 364, 220, 164, art::kPanelDark);
    b.LabelNode("packed3dTitle", packed, 0, 4, 220, 30, "Packed", 21, kSoftRed, Text::Align::Center,
                true);
    for (int e = 0; e < 4; ++e) {
        Text& name = b.LabelNode("packed3d" + std::to_string(e), packed, 14,
                                 36 + 31.0f * static_cast<float>(e), 192, 28, "", 19, kWhite,
                                 Text::Align::Left, true);
        name.gameObject().SetActive(false);
    }
    packed->SetActive(false);
    view.packed3d = packed;
}

// The pot over its chips, the information line over the user's cards, the chat bubble and the
// dealer's.
void BuildTablePanels(TableParts& p, GameObject* canvas, GameObject* dealer, GameObject* potChips) {
    UiBuilder& b = p.b;
    AnimScript& view = p.view;
    // Over the chips in the middle of the felt.
    GameObject* pot = BuildPotPanel(b, "BootAmt3d", canvas, -10000, -10000, "Table3dChipTxt",
                                    &view.Table3dChipTxt);
    // Just over the chips.
    auto& over = pot->AddComponent<Anchor3d>();
    over.follow = potChips;
    over.offset = {0, models::kTableTop + 0.06f, 0};
    over.dy = -36;
    view.BootAmt3d = pot;

    view.TableInfoObj3d =
        BuildInfoLine(b, "TableInfoObj3d", canvas, 330, 398, 620, 64, "TableInfoTxt3d");

    GameObject* chat = b.Pic("Chat3d", canvas, 330, 166, 300, 92, art::kChatBubble);
    Text& chatTxt = b.LabelNode("Chat3dTxt", chat, 14, 32, 272, 56, "", 19, kWhite);
    chatTxt.wrap = true;
    view.from3dChat =
        &b.LabelNode("from3dChat", chat, 14, 6, 272, 26, "", 18, kGold, Text::Align::Left, true);
    chat->SetActive(false);
    view.Chat3d = chat;

    GameObject* tip =
        Anchored(b, "TipMsgObj_3d", canvas, dealer, {0, 1.9f, 0}, 240, 84, art::kBubble);
    tip->GetComponent<Anchor3d>()->dx = 150;
    Text& tipTxt = b.LabelNode("TipMsgTxt3d", tip, 12, 6, 216, 72, "", 18, ui::kInk);
    tipTxt.wrap = true;
    tip->SetActive(false);
    view.TipMsgObj_3d = tip;
}

// The user's own panel where the 2D frame sits: ring, picture, name, chips, Hukam label, and
// his chat bubble and win glow.
void BuildUserPanel(TableParts& p, GameObject* canvas) {
    UiBuilder& b = p.b;
    UserAnim& user = p.user;
    AnimScript& view = p.view;
    GameObject* panel = b.Pic("User3dImg", canvas, 450, 582, 380, 128, art::kSeatFrame);
    p.menus.User_3dcircularSilder = &TurnRing(b, "UserRing3d", panel, 6, 8, 112);
    GameObject* picture = b.Button("U3dImg", panel, 18, 20, 88, 88, art::kAvatarDefault, "", 18,
                                   [&view] { view.Userclick(); });
    user.U3dImg = picture->GetComponent<Image>();
    user.Myname3d =
        &b.LabelNode("Myname3d", panel, 122, 14, 250, 30, "", 22, kWhite, Text::Align::Left, true);
    b.Pic("UserCoin3d", panel, 122, 56, 28, 28, art::kCoin);
    user.userCash3d =
        &b.LabelNode("userCash3d", panel, 156, 54, 216, 32, "", 24, kGold, Text::Align::Left, true);
    GameObject* hukam = b.Pic("HumkamNoImg3d", panel, 122, 90, 150, 30, art::kPanelDark);
    b.LabelNode("HumkamNoTxt3d", hukam, 0, 0, 150, 30, "", 20, kGold, Text::Align::Center, true);
    hukam->SetActive(false);
    user.HumkamNoImg3d = hukam;
    panel->SetActive(false);
    user.User3dImg = panel;
    user.UserWonParticle3d =
        b.Highlight("UserWonParticle3d", canvas, 440, 570, 400, 150, art::kHighlightWin);
    p.effects.push_back(user.UserWonParticle3d);
    GameObject* chat = b.Pic("ChatObj3d", canvas, 316, 462, 224, 80, art::kChatBubble);
    Text& chatTxt = b.LabelNode("ChatObj3dTxt", chat, 12, 6, 200, 68, "", 18, kWhite);
    chatTxt.wrap = true;
    chat->SetActive(false);
    user.ChatObj3d = chat;
}

}  // namespace

void BuildTable3d(TableParts& p) {
    UiBuilder& b = p.b;
    AnimScript& view = p.view;
    UserAnim& user = p.user;
    auto& clothes = view.gameObject().AddComponent<modeltexture>();
    for (size_t c = 0; c < clothes.Cloths.size(); ++c)
        clothes.Cloths[c] = art::Cloth3d(static_cast<int>(c));

    // The world: hidden until a 3D table opens.
    GameObject* root = GameObject::Create("View3DObj");
    GameObject* cam = BuildCamera(root);
    view.camObj = cam;
    user.cam_script = cam->GetComponent<MoveSmooth>();
    GameObject* world = Node3d("World3d", root, kWorldCentre);
    world->transform.SetLocalScale({kWorldScale, kWorldScale, kWorldScale});
    models::BuildRoom(world, 12.0f);
    models::BuildTable(world, art::Felt3d(art::kFeltSimple));

    for (int s = 0; s < 4; ++s) {
        const auto i = static_cast<size_t>(s);
        const float bearing = Bearing(MoveSmooth::kSeatPlaces[i]);
        Seat3d seat = BuildSeat(world, s, bearing, "pother" + std::to_string(s + 1), clothes);
        view.Player3d[i] = seat.holder;
        view.Male3dObj[i] = seat.male;
        view.Female3dObj[i] = seat.female;
        view.AnimCardOP[i] = seat.cards;
    }
    Seat3d mine = BuildSeat(world, kUser, Bearing(MoveSmooth::kUserPlace), "user", clothes);
    user.user3d = mine.holder;
    user.user3d_M = mine.male;
    user.user3d_F = mine.female;
    user.CardU3d = mine.cards[0]->parent();
    user.User3dCard = mine.cards;
    GameObject* shoe = BuildDealerPlace(world);
    for (int s = 0; s < 4; ++s)
        RegisterDeal3dCard(kDeal3dPrefabs[s], "CardA" + std::to_string(s + 1), shoe,
                           view.AnimCardOP[static_cast<size_t>(s)][0]);
    RegisterDeal3dCard(kDeal3dUserPrefab, "CardAU", shoe, mine.cards[0]);
    root->SetActive(false);
    view.View3DObj = root;
    // The 2D dealer's picture: the 3D table has its own dealer.
    if (GameObject* dealer = p.screen->FindChild("Dealer")) view.Decorations2d.push_back(dealer);

    // The UI over it, under the table's own panels.
    GameObject* canvas = b.Node("View3DObjCanvas", p.screen, 0, 0, 1280, 720);
    // The names first: the panels, lists and bubbles that open over the table are read over
    // them.
    BuildSeatLabels(p, canvas);
    BuildTablePanels(p, canvas, world->FindChild("Dealer3d"), world->FindChild("Pot3d"));
    BuildInfoPanel(p, canvas);
    BuildLists(p, canvas);
    BuildUserPanel(p, canvas);
    b.Node("Gift3dLayer", canvas, 0, 0, 1280, 720);
    canvas->SetActive(false);
    view.View3DObjCanvas = canvas;
}

void BuildGiftAnchors3d(TableParts& p) {
    UiBuilder& b = p.b;
    AnimScript& view = p.view;
    GameObject* canvas = view.View3DObjCanvas;
    GameObject* control = view.giftObj;
    auto* gifts = control != nullptr ? control->GetComponent<GiftScript>() : nullptr;
    if (canvas == nullptr || gifts == nullptr) return;
    GameObject* layer = canvas->FindChild("Gift3dLayer");
    constexpr float kW = 230, kH = 186;
    for (int pos = 0; pos < 5; ++pos) {
        const std::string n = std::to_string(pos);
        GameObject* follow = pos == 0 ? p.user.user3d : view.Player3d[static_cast<size_t>(pos - 1)];
        GameObject* anchor =
            Anchored(b, "ParticlePosi3d" + n, layer, follow, {0, 1.05f, 0}, kW, kH);
        // Children by effect: the five particle effects, then the clap, the donkey, the heart
        // and the Phat.
        for (int k = 0; k < 5; ++k) {
            GameObject* e =
                b.Node("Gift3dParticle" + n + "_" + std::to_string(k), anchor, 0, 0, kW, kH);
            GiftParticleLook(e->AddComponent<engine::ParticleSystem>(), k, kW, kH);
            e->SetActive(false);
        }
        const float heart = kH * 0.6f, hx = (kW - heart) / 2, hy = (kH - heart) / 2;
        b.Highlight("Gift3dClap" + n, anchor, hx, hy, heart, heart, art::kGiftClap);
        b.Highlight("Gift3dDonkey" + n, anchor, hx, hy, heart, heart, art::kGiftDonkey);
        b.Highlight("Gift3dHeart" + n, anchor, hx, hy, heart, heart, art::kGiftHeart);
        BuildPhatEffect(b, *gifts, "Gift3dPhat" + n, "Gift3dPhatPic" + n, anchor, kW, kH);
        gifts->ParticlePosi3d[static_cast<size_t>(pos)] = anchor;
    }
}

void LinkDeal3d(TableParts& p) {
    CardsAnimScript* deal = p.view.cardAnim;
    GameObject* root = p.view.View3DObj;
    if (deal == nullptr || root == nullptr) return;
    for (size_t s = 0; s < 4; ++s) deal->I_Anim3D[s] = kDeal3dPrefabs[s];
    deal->U_Anim3D = kDeal3dUserPrefab;
    GameObject* world = root->FindChild("World3d");
    deal->CardAnim3DParnt = world;
    deal->card3Dget1 = p.view.AnimCardOP[0];
    deal->card3Dget2 = p.view.AnimCardOP[1];
    deal->card3Dget3 = p.view.AnimCardOP[2];
    deal->card3Dget4 = p.view.AnimCardOP[3];
    deal->card3DgetUser = p.user.User3dCard;
    deal->Default3Dcard = world != nullptr ? world->FindChild("Default3Dcard") : nullptr;
}

void LinkFixedUi3d(TableParts& p) {
    p.view.FixedUi3d.clear();
    for (const char* name : {"MenuBtn", "TipBtn", "ChatBtn", "InviteBtnTable"})
        if (GameObject* o = p.screen->FindChild(name)) p.view.FixedUi3d.push_back(o);
    // The table menu, the side-show question and the sit offer open over the tags.
    p.view.Covering3d.clear();
    for (const char* name : {"MenuBbtnObj", "ShowDialogObj", "NotInRoundObj"})
        if (GameObject* o = p.screen->FindChild(name)) p.view.Covering3d.push_back(o);
    // Made last, so it lays the tags out after the camera and the anchors have moved.
    if (p.view.View3DObjCanvas != nullptr)
        GameObject::Create("SeatTags3d", p.view.View3DObjCanvas)->AddComponent<SeatTags3d>().view =
            &p.view;
}

}  // namespace tp::online_table

namespace tp {

using engine::GameObject;

void LinkTable3d(const OnlineTableObjects& table, GameObject* menuBack, GameObject* menuTaps,
                 GameObject* gameLodingObj) {
    auto* view = table.animAll->GetComponent<AnimScript>();
    if (menuBack != nullptr) view->MenuBackImg = menuBack->GetComponent<engine::Image>();
    if (auto* taps = menuTaps != nullptr ? menuTaps->GetComponent<Info3d>() : nullptr)
        taps->TableCovers = {table.lodingObj, gameLodingObj};
}

}  // namespace tp
