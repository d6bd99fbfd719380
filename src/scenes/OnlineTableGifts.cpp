// The gift panel of the online table and the gifts' effects on the five seat positions: the
// panel's buttons (one per catalogue gift with its price) and, on every seat, the Phat, the
// gun with its three bullet holes, the heart, the clap, the donkey, the flag picture and the
// five particle effects, each hidden until a gift shows it.
#include <array>
#include <string>

#include "online/GiftCatalogue.h"
#include "online/GiftScript.h"
#include "online/GitBtnPress.h"
#include "online/GunFireScript.h"
#include "online/PhatScrip.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Text.h"
#include "profile/AmountText.h"
#include "scenes/OnlineTableParts.h"
#include "table_view/AnimScript.h"
#include "table_view/TurnAnim.h"
#include "table_view/UserAnim.h"

namespace tp::online_table {

namespace {

using engine::EmitShape;
using engine::ParticleSystem;

// The words on each gift's button, by gift number.
constexpr const char* kGiftNames[kGiftCount] = {
    "Phat", "Clap",       "Donkey", "Gun",      "Shock", "Skull", "Sleep",
    "Fire", "Drop Skull", "Heart",  "Pakistan", "India", "USA"};

// How particle effect k looks on a seat: sizes are fractions of the seat's box.
struct Look {
    EmitShape shape;
    float width, height, radius;  // of the box, of the box, of its height
    int burst;
    float rate, lifeMin, lifeMax, speedMin, speedMax, direction, spread, gravityY;
    engine::Color start, end;
    float startSize, endSize;
};
// clang-format off
constexpr Look kLooks[5] = {
    // 0 fire: flames rising along the seat's lower edge
    {EmitShape::Box, 0.8f, 0.06f, 0, 0, 120, 0.6f, 1.2f, 50, 120, 0, 30, 0,
     {1, 0.85f, 0.2f, 1}, {0.9f, 0.1f, 0, 0}, 36, 10},
    // 1 skull: a dark cloud swirling round the seat
    {EmitShape::Ring, 0, 0, 0.35f, 0, 40, 1.0f, 1.8f, 10, 30, 0, 360, 0,
     {0.55f, 0.45f, 0.6f, 0.9f}, {0.1f, 0.05f, 0.15f, 0}, 36, 60},
    // 2 shock: blue sparks bursting out of the centre
    {EmitShape::Point, 0, 0, 0, 60, 150, 0.25f, 0.55f, 140, 260, 0, 360, 0,
     {0.9f, 0.97f, 1, 1}, {0.25f, 0.45f, 1, 0}, 28, 8},
    // 3 drop skull: pale drops falling onto the seat from above
    {EmitShape::Box, 1.0f, 0.04f, 0, 0, 30, 0.8f, 1.1f, 40, 80, 180, 10, 260,
     {0.95f, 0.95f, 0.9f, 1}, {0.3f, 0.3f, 0.35f, 0}, 26, 18},
    // 4 sleep: soft blue bubbles drifting up
    {EmitShape::Circle, 0, 0, 0.25f, 4, 10, 2.0f, 3.0f, 20, 35, 20, 40, 0,
     {0.65f, 0.8f, 1, 1}, {0.7f, 0.85f, 1, 0}, 28, 60},
};
// clang-format on

void ParticleLook(ParticleSystem& ps, int k, float w, float h) {
    const Look& l = kLooks[k];
    ps.maxParticles = 200;
    ps.seed = 17u + static_cast<uint32_t>(k);
    ps.shape = l.shape;
    ps.width = l.width * w;
    ps.height = l.height * h;
    ps.radius = l.radius * h;
    ps.burst = l.burst;
    ps.rate = l.rate;
    ps.lifetimeMin = l.lifeMin, ps.lifetimeMax = l.lifeMax;
    ps.speedMin = l.speedMin, ps.speedMax = l.speedMax;
    ps.direction = l.direction, ps.spread = l.spread;
    ps.gravityY = l.gravityY;
    ps.startColor = l.start, ps.endColor = l.end;
    ps.startSize = l.startSize, ps.endSize = l.endSize;
    ps.sprite = engine::Sprite{art::kParticleSoft};
}

}  // namespace

GameObject* BuildPhatEffect(UiBuilder& b, GiftScript& gifts, const std::string& name,
                            const std::string& pictureName, GameObject* parent, float w, float h) {
    GameObject* phat = b.Node(name, parent, 0, 0, w, h);
    auto& script = phat->AddComponent<PhatScrip>();
    const float ph = std::min(h, w * 0.75f), pw = ph * 4.0f / 3.0f;
    GameObject* pic = b.Pic(pictureName, phat, (w - pw) / 2, (h - ph) / 2, pw, ph, art::kGiftPhat);
    auto& pop = pic->AddComponent<engine::Animator>();
    pop.AddState("phat", 1, UiBuilder::Clip("phatPop", 0.18f, engine::AnimEffect::ScaleIn));
    pop.AddState("phat", 0, UiBuilder::Clip("phatRest", 0.0f, engine::AnimEffect::None));
    pic->SetActive(false);
    script.picture = pic->GetComponent<Image>();
    script.audio = gifts.audio;
    script.PhatS = {FindGift(1)->sound};
    script.volume = FindGift(1)->volume;
    phat->SetActive(false);
    return phat;
}

namespace {

// The Phat over a seat's box: its picture centred, popping in when it lands.
void BuildSeatPhat(UiBuilder& b, GiftScript& gifts, int p, GameObject* chk, float w, float h) {
    const std::string n = std::to_string(p);
    gifts.Phat[static_cast<size_t>(p)] =
        BuildPhatEffect(b, gifts, "GiftPhat" + n, "GiftPhatPic" + n, chk, w, h);
}

// The gun in the lower left of a seat's box, aiming across it at the three places its
// bullet holes show.
void BuildSeatGun(UiBuilder& b, GiftScript& gifts, int p, GameObject* chk, float w, float h) {
    const std::string n = std::to_string(p);
    GameObject* gun = b.Node("GiftGun" + n, chk, 0, 0, w, h);
    auto& script = gun->AddComponent<GunFireScript>();
    auto& shoot = gun->AddComponent<engine::Animator>();
    shoot.AddState("Gun", 1, GunFireScript::ShootingClip());
    shoot.AddState("Gun", 0, UiBuilder::Clip("gunRest", 0.0f, engine::AnimEffect::None));
    script.anim = &shoot;
    constexpr float kHole = 58.0f;
    const float holes[GunFireScript::kShots][2] = {{0.50f, 0.26f}, {0.72f, 0.50f}, {0.56f, 0.70f}};
    for (int i = 0; i < GunFireScript::kShots; ++i) {
        GameObject* hole =
            b.Pic("GiftBulletHole" + n + "_" + std::to_string(i), gun, holes[i][0] * w - kHole / 2,
                  holes[i][1] * h - kHole / 2, kHole, kHole, art::kGiftBulletHole);
        hole->SetActive(false);
        script.BulletHoles[static_cast<size_t>(i)] = hole;
    }
    GameObject* pistol = b.Pic("GiftGunPistol" + n, gun, 4, (h - 75) / 2, 120, 75, art::kGiftGun);
    auto& kick = pistol->AddComponent<engine::Animator>();
    kick.AddState("kick", 1, UiBuilder::MoveFrom("gunKick", 0.16f, -16, 6));
    kick.AddState("kick", 0, UiBuilder::Clip("gunStill", 0.0f, engine::AnimEffect::None));
    GameObject* flash = b.Pic("GiftGunFlash" + n, pistol, 104, -2, 44, 44, art::kGiftGunFlash);
    flash->SetActive(false);
    pistol->SetActive(false);
    script.BulletObj = pistol;
    script.Flash = flash;
    script.audio = gifts.audio;
    script.GunS = {FindGift(4)->sound};
    script.volume = FindGift(4)->volume;
    gun->SetActive(false);
    gifts.Guns[static_cast<size_t>(p)] = gun;
}

// One seat's effects over its box (x, y, w, h in the seat's own space).
void BuildSeatEffects(UiBuilder& b, GiftScript& gifts, int p, GameObject* seat, float x, float y,
                      float w, float h) {
    const auto i = static_cast<size_t>(p);
    const std::string n = std::to_string(p);
    GameObject* chk = b.Node("GiftSeat" + n, seat, x, y, w, h);
    gifts.OtherObjChk[i] = chk;
    GameObject* anchor = b.Node("GiftParticles" + n, chk, 0, 0, w, h);
    for (int k = 0; k < 5; ++k) {
        GameObject* e = b.Node("GiftParticle" + n + "_" + std::to_string(k), anchor, 0, 0, w, h);
        ParticleLook(e->AddComponent<ParticleSystem>(), k, w, h);
        e->SetActive(false);
    }
    gifts.ParticlePosi[i] = anchor;
    const float heart = std::min(w, h) * 0.6f;
    const float hx = (w - heart) / 2, hy = (h - heart) / 2;
    gifts.Heart[i] = b.Highlight("GiftHeart" + n, chk, hx, hy, heart, heart, art::kGiftHeart);
    gifts.Clap[i] = b.Highlight("GiftClap" + n, chk, hx, hy, heart, heart, art::kGiftClap);
    gifts.Donkey[i] = b.Highlight("GiftDonkey" + n, chk, hx, hy, heart, heart, art::kGiftDonkey);
    gifts.FlagsObj[i] = b.Pic("GiftFlag" + n, chk, w - 96, 6, 90, 60, art::Flag(0));
    gifts.FlagsObj[i]->SetActive(false);
    BuildSeatPhat(b, gifts, p, chk, w, h);
    BuildSeatGun(b, gifts, p, chk, w, h);
}

}  // namespace

void BuildGiftPanel(TableParts& p) {
    UiBuilder& b = p.b;
    // The gifts' control: always there (its timers run while the panel is closed), tagged for
    // the table view and the player card; the buttons ask it by name.
    GameObject* control = b.Node("GiftControl", p.screen, 0, 0, 0, 0);
    control->SetTag("gift");
    auto& buttons = control->AddComponent<GitBtnPress>();
    auto& gifts = control->AddComponent<GiftScript>();
    gifts.audio = &control->AddComponent<engine::AudioSource>();
    buttons.chipsMessage = &p.view.gameObject();  // its "sitErr": the chips message
    p.view.giftObj = control;
    gifts.offPopMsg = p.menus.infoG;
    gifts.ChatObj = GameObject::Find("ChatControl");

    GameObject* back = b.Cover("GiftObj", p.screen);
    // Below the table's information line, which may show over it at a round's start.
    GameObject* panel = b.Pic("GiftPanel", back, 330, 228, 620, 440, art::kPanel);
    gifts.GiftObj = back;
    gifts.giftAnim =
        &UiBuilder::ShowHide(panel, "giftAnim", AnimEffect::ScaleIn, AnimEffect::ScaleOut, 0.25f);
    b.Title("GiftTitle", panel, 620, "Send a Gift");
    buttons.chipsText =
        &b.LabelNode("GiftChips", panel, 20, 58, 580, 28, "", 22, kGold, Text::Align::Center, true);
    for (const Gift& g : GiftCatalogue()) {
        const int i = g.number - 1;
        const float x = 22.0f + static_cast<float>(i % 5) * 116.0f;
        const float y = 90.0f + static_cast<float>(i / 5) * 90.0f;
        const std::string name = g.button;
        GameObject* btn = b.Button(name, panel, x, y, 108, 84, art::kButtonBlue, "", 18,
                                   [control, name] { control->SendMessage(name); });
        b.LabelNode(name + "Name", btn, 0, 10, 108, 30, kGiftNames[i], 20, kWhite,
                    Text::Align::Center, true);
        b.LabelNode(name + "Price", btn, 0, 44, 108, 28, AmountText(g.price), 18, kGold,
                    Text::Align::Center, true);
        // The gun and the flags show at the 2D table only.
        if (g.number == 4) gifts.Off2D_Gift[0] = btn;
        if (g.number >= 11) gifts.Off2D_Gift[static_cast<size_t>(g.number - 10)] = btn;
    }
    Text& note = b.LabelNode("Gift3dNote", panel, 20, 356, 580, 24,
                             "Gun and flags show at the 2D table", 18, kSoft);
    gifts.Off2D_Gift[4] = &note.gameObject();
    b.Button("CancleBtn", panel, 250, 378, 120, 50, art::kButtonRed, "Cancel", 22,
             [control] { control->SendMessage("CancleBtn"); });
    back->SetActive(false);
    // The back key closes the panel through its control's Cancel.
    p.menus.GiftObj = back;
    p.menus.GiftAnimObj = control;

    BuildSeatEffects(b, gifts, 0, p.user.userPosi, 10, 100, 380, 140);
    for (int s = 0; s < 4; ++s)
        if (GameObject* seat = p.view.otherPosi[static_cast<size_t>(s)])
            BuildSeatEffects(b, gifts, s + 1, seat, 0, 0, 230, 186);
}

void GiftParticleLook(ParticleSystem& ps, int k, float w, float h) {
    ParticleLook(ps, k, w, h);
}

}  // namespace tp::online_table
