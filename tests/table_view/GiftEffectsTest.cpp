// The gifts' effects on the built online table, by the game clock: which seat a gift lands on,
// each gift's effect with its sound (only while sound is on) for its own time, a second gift
// on the same seat replacing the first with its own fifteen seconds, empty seats and a
// standing user taking none, the seat and table clears, and the panel's opening and closing.
#include <gtest/gtest.h>

#include <string>

#include "TableViewFixture.h"
#include "online/GiftCatalogue.h"
#include "online/GiftScript.h"
#include "online/GunFireScript.h"
#include "online/PhatScrip.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Image.h"
#include "platform/engine/Value.h"
#include "profile/AmountText.h"
#include "profile/Profile.h"
#include "profile/SoundSwitch.h"

namespace tp::testing {
namespace {

using engine::PlayerRef;
using engine::Value;

class GiftEffects : public TableView {
protected:
    void SetUp() override {
        TableView::SetUp();
        ShowTable();
        for (auto* seat : view_->otherPosi) seat->SetActive(true);
        user_->userPosi->SetActive(true);
        gifts_ = Obj("GiftControl")->GetComponent<GiftScript>();
        ASSERT_NE(gifts_, nullptr);
    }
    // As the table view hands a gift on: posiG is the table position, or 10 for the user.
    void Receive(int gift, int posiG) {
        const Value args[] = {PlayerRef{2}, PlayerRef{3}, gift, posiG};
        ASSERT_TRUE(Obj("GiftControl")->Invoke("gift_received", args));
    }
    static std::string Heart(int p) { return "GiftHeart" + std::to_string(p); }
    static std::string Fire(int p) { return "GiftParticle" + std::to_string(p) + "_0"; }
    // The plays of a clip in the audio log.
    static std::vector<engine::AudioPlay> PlaysOf(const std::string& clip) {
        std::vector<engine::AudioPlay> out;
        for (const auto& play : engine::AudioLog::Plays())
            if (play.clip == clip) out.push_back(play);
        return out;
    }
    static int GiftSoundsPlayed() {
        int n = 0;
        for (const Gift& g : GiftCatalogue())
            if (g.sound != nullptr) n += static_cast<int>(PlaysOf(g.sound).size());
        return n;
    }

    GiftScript* gifts_ = nullptr;
};

TEST_F(GiftEffects, EachTablePositionLandsOnItsSeatAndAnUnknownOneKeepsTheLast) {
    struct Row {
        int posiG, position;
    };
    const Row rows[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {10, 0}, {7, 0}, {-1, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.posiG);
        gifts_->OffAllChild();
        Receive(10, r.posiG);
        for (int p = 0; p < GiftScript::kPositions; ++p)
            EXPECT_EQ(Shown(Heart(p)), p == r.position) << "position " << p;
    }
}

TEST_F(GiftEffects, ASecondGiftOnTheSameSeatReplacesTheFirstAndCountsItsOwnFifteenSeconds) {
    Receive(10, 1);  // heart on position 2
    host_.RunFor(10.0);
    EXPECT_TRUE(Shown(Heart(2)));
    Receive(8, 1);  // fire on the same seat
    EXPECT_FALSE(Shown(Heart(2))) << "the heart stayed under the fire";
    host_.Step();
    EXPECT_TRUE(Shown(Fire(2)));
    host_.RunFor(6.0);  // past the heart's fifteen seconds
    EXPECT_TRUE(Shown(Fire(2))) << "the heart's timer hid the fire";
    host_.RunFor(8.5);
    EXPECT_TRUE(Shown(Fire(2)));
    host_.RunFor(1.0);
    EXPECT_FALSE(Shown(Fire(2))) << "the fire outlived its fifteen seconds";
    EXPECT_FALSE(gifts_->TimerRunning(2));
}

TEST_F(GiftEffects, ClearingASeatOrTheTableHidesItsEffectsAndStopsTheirTimers) {
    Receive(10, 10);  // heart on the user
    Receive(12, 2);   // flag on position 3
    Receive(8, 3);    // fire on position 4
    host_.Step();
    EXPECT_TRUE(Shown("GiftFlag3"));
    EXPECT_EQ(Obj("GiftFlag3")->GetComponent<engine::Image>()->sprite.id, "flag_1");
    gifts_->OffPlgifts(2);
    EXPECT_FALSE(Shown("GiftFlag3"));
    EXPECT_FALSE(gifts_->TimerRunning(3));
    EXPECT_TRUE(Shown(Heart(0))) << "another seat was cleared";
    EXPECT_TRUE(Shown(Fire(4)));
    gifts_->OffPlgifts(10);
    EXPECT_FALSE(Shown(Heart(0)));
    gifts_->OffAllChild();
    EXPECT_FALSE(Shown(Fire(4)));
    for (int p = 0; p < GiftScript::kPositions; ++p) EXPECT_FALSE(gifts_->TimerRunning(p)) << p;
    // The Phat and the gun keep their own time, not the seat's timer; the clap and the donkey
    // are seat objects like the heart.
    for (int gift : {1, 4}) Receive(gift, 0);
    EXPECT_FALSE(gifts_->TimerRunning(1));
    Receive(2, 0);
    EXPECT_TRUE(Shown("GiftClap1"));
    Receive(3, 0);
    EXPECT_FALSE(Shown("GiftClap1")) << "the donkey replaces the clap";
    EXPECT_TRUE(Shown("GiftDonkey1"));
    EXPECT_TRUE(gifts_->TimerRunning(1));
}

// Each gift once, sound on and off: the object it shows on the seat, the sound it plays at
// its volume (only while sound is on; the gun once a shot), and how long it stays.
struct EffectCase {
    int gift;
    const char* shown;  // what shows on seat position p: name + p
    const char* gone;   // what is hidden once the effect is over
    int plays;          // of the gift's sound, while sound is on
    float lasts;        // seconds from the gift to the end of the effect
};
// The Phat: half a second hidden, 0.004 opacity each 1/60 s, then 20 s more.
constexpr float kPhatLasts =
    PhatScrip::kShowDelay + 1.0f / (PhatScrip::kFadePerFrame * 60.0f) + PhatScrip::kLingerSeconds;
constexpr float kGunLasts = GunFireScript::kShotTimes[2] + GunFireScript::kHideSeconds;
const EffectCase kEffects[] = {
    {1, "GiftPhatPic", "GiftPhat", 1, kPhatLasts},
    {2, "GiftClap", "GiftClap", 1, 15},
    {3, "GiftDonkey", "GiftDonkey", 1, 15},
    {4, "GiftGunPistol", "GiftGun", 3, kGunLasts},
    {5, "GiftParticle_2", "GiftParticle_2", 0, 15},
    {6, "GiftParticle_1", "GiftParticle_1", 0, 15},
    {7, "GiftParticle_4", "GiftParticle_4", 0, 15},
    {8, "GiftParticle_0", "GiftParticle_0", 0, 15},
    {9, "GiftParticle_3", "GiftParticle_3", 0, 15},
    {10, "GiftHeart", "GiftHeart", 1, 15},
    {11, "GiftFlag", "GiftFlag", 0, 15},
    {12, "GiftFlag", "GiftFlag", 0, 15},
    {13, "GiftFlag", "GiftFlag", 0, 15},
};
// "GiftParticle_2" at position 3 is "GiftParticle3_2".
std::string AtSeat(const std::string& name, int p) {
    const auto us = name.find('_');
    return us == std::string::npos ? name + std::to_string(p)
                                   : name.substr(0, us) + std::to_string(p) + name.substr(us);
}

TEST_F(GiftEffects, EachGiftShowsItsEffectWithItsSoundOnlyWhileSoundIsOnForItsOwnTime) {
    constexpr int kPosiG = 2, kP = 3;
    for (const EffectCase& c : kEffects) {
        const Gift& gift = *FindGift(c.gift);
        for (bool sound : {true, false}) {
            SCOPED_TRACE(std::string(gift.button) + (sound ? " sound on" : " sound off"));
            gifts_->OffAllChild();
            host_.Step();
            SetSoundOn(sound);
            engine::AudioLog::Clear();
            Receive(c.gift, kPosiG);
            host_.RunFor(2.0);  // past the Phat's half second and the gun's three shots
            EXPECT_TRUE(Shown(AtSeat(c.shown, kP)));
            for (int p = 0; p < GiftScript::kPositions; ++p) {
                if (p == kP) continue;
                EXPECT_FALSE(Shown(AtSeat(c.gone, p))) << "on position " << p;
            }
            if (gift.sound != nullptr) {
                const auto plays = PlaysOf(gift.sound);
                EXPECT_EQ(static_cast<int>(plays.size()), sound ? c.plays : 0);
                for (const auto& play : plays) EXPECT_FLOAT_EQ(play.volume, gift.volume);
            }
            EXPECT_EQ(GiftSoundsPlayed(), sound ? c.plays : 0) << "another gift's sound";
            if (c.gift == 4) {
                for (int h = 0; h < GunFireScript::kShots; ++h)
                    EXPECT_TRUE(Shown("GiftBulletHole3_" + std::to_string(h))) << "hole " << h;
            }
            if (c.gift == 1) {
                const float a = Obj("GiftPhatPic3")->GetComponent<engine::Image>()->color.a;
                EXPECT_TRUE(a > 0.5f && a < 0.8f) << "fading: " << a;
            }
            if (c.gift >= 11) {
                EXPECT_EQ(Obj("GiftFlag3")->GetComponent<engine::Image>()->sprite.id,
                          art::Flag(c.gift - 11));
            }
            if (!sound) continue;
            // It stays to its end and not past it (two frames either way).
            host_.RunFor(c.lasts - 2.0 - 0.05);
            EXPECT_TRUE(Shown(AtSeat(c.gone, kP))) << "gone early";
            host_.RunFor(0.1);
            EXPECT_FALSE(Shown(AtSeat(c.gone, kP))) << "outlived its time";
            EXPECT_EQ(GiftSoundsPlayed(), c.plays) << "a sound after the effect";
        }
    }
}

// A gift whose seat is empty on this screen, or for the user while he stands (his place
// hidden), shows nothing, sounds nothing and starts no timer.
TEST_F(GiftEffects, AnEmptySeatOrAStandingUserTakesNoGift) {
    SetSoundOn(true);
    view_->otherPosi[2]->SetActive(false);
    user_->userPosi->SetActive(false);
    engine::AudioLog::Clear();
    for (const Gift& g : GiftCatalogue()) {
        Receive(g.number, 2);
        Receive(g.number, 10);
    }
    host_.RunFor(2.0);
    for (const EffectCase& c : kEffects) {
        for (int p : {0, 3}) EXPECT_FALSE(Shown(AtSeat(c.shown, p))) << c.gift << " at " << p;
    }
    EXPECT_FALSE(gifts_->TimerRunning(0));
    EXPECT_FALSE(gifts_->TimerRunning(3));
    EXPECT_EQ(GiftSoundsPlayed(), 0);
}

// A seat cleared in the middle of the gun's shots or the Phat's fade ends them there: no
// more shots sound, nothing shows again.
TEST_F(GiftEffects, ClearingASeatMidEffectStopsTheShotsAndThePhat) {
    SetSoundOn(true);
    engine::AudioLog::Clear();
    Receive(4, 0);   // the gun on position 1
    Receive(1, 10);  // the Phat on the user
    host_.RunFor(0.6);
    EXPECT_EQ(PlaysOf(art::kSoundGun).size(), 1u);
    EXPECT_EQ(PlaysOf(art::kSoundPhat).size(), 1u);
    gifts_->OffPlgifts(0);
    gifts_->OffPlgifts(10);
    host_.RunFor(30.0);
    EXPECT_EQ(PlaysOf(art::kSoundGun).size(), 1u) << "the gun shot on after its seat cleared";
    EXPECT_FALSE(Shown("GiftGun1"));
    EXPECT_FALSE(Shown("GiftPhat0"));
    // The next gun shoots its three shots anew.
    Receive(4, 0);
    host_.RunFor(2.0);
    EXPECT_EQ(PlaysOf(art::kSoundGun).size(), 4u);
}

TEST_F(GiftEffects, ThePanelShowsTheBalanceInUseFromItsFirstOpening) {
    engine::PlayerPrefs::SetFloat(OnlineBalanceKey(), 123450.0f);
    Obj("GiftControl")->SendMessage("SendGift");
    EXPECT_EQ(TextOf("GiftChips"), "$ " + AmountText(123450.0f));
}

TEST_F(GiftEffects, ThePanelOpensOverTheCardAndClosesAfterItsAnimation) {
    engine::GameObject* card = menus_->infoG;
    card->SetActive(true);
    Obj("GiftControl")->SendMessage("SendGift");
    EXPECT_FALSE(card->activeSelf());
    EXPECT_TRUE(Shown("GiftObj"));
    EXPECT_EQ(Obj("GiftPanel")->GetComponent<engine::Animator>()->GetInteger("giftAnim"), 1);
    EXPECT_FALSE(Shown("Gift3dNote")) << "the 3D-only item at a 2D table";
    EXPECT_TRUE(Shown("GunBtn"));
    Obj("GiftControl")->SendMessage("OffGift");
    EXPECT_EQ(Obj("GiftPanel")->GetComponent<engine::Animator>()->GetInteger("giftAnim"), 0);
    host_.RunFor(0.7);
    EXPECT_TRUE(Shown("GiftObj")) << "hidden before its closing animation ran";
    host_.RunFor(0.2);
    EXPECT_FALSE(Shown("GiftObj"));
}

}  // namespace
}  // namespace tp::testing
