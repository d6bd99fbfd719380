// Gifts at a real online table, as two guests do it: one opens the other's player card, opens
// the gift panel from it and presses a gift; he pays its price once, both screens show the
// effect on the receiver's seat, it goes after its time, and the receiver's screen
// says who sent it. Short of the price nothing is paid, sent or shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "OnlineGame.h"
#include "online/GiftCatalogue.h"
#include "online/GiftScript.h"
#include "online/GunFireScript.h"
#include "online/PhatScrip.h"
#include "online/PlayerData.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "profile/Profile.h"
#include "support/RoundHarness.h"

namespace tp::testing {
namespace {

using engine::GameObject;

class GiftPanel : public rounds::RoundTest {
protected:
    void TearDown() override {
        a_.reset();
        b_.reset();
        RoundTest::TearDown();
    }
    // Both play their turns with the panel's buttons, so neither is stood up while the gifts
    // take their time.
    // TP_GIFT_SHOTS=PREFIX: both screens get an off-screen window and the gift test writes
    // PREFIX-panel.png and PREFIX-<gift button>-sender.png / -receiver.png.
    static const char* ShotPrefix() { return std::getenv("TP_GIFT_SHOTS"); }
    std::unique_ptr<Game> NewGame() {
        GameOptions o;
        o.pressButtons = true;
        o.window = ShotPrefix() != nullptr;
        return std::make_unique<Game>(ports_.relay, ports_.web, clock_, ++seeds_, o);
    }
    // Both at the table, each showing the other.
    void SeatBoth() {
        a_ = NewGame();
        ASSERT_TRUE(a_->EnterTable());
        b_ = NewGame();
        ASSERT_TRUE(b_->EnterTable());
        nickA_ = a_->Run([] { return Game::Nick(); });
        nickB_ = b_->Run([] { return Game::Nick(); });
        ASSERT_TRUE(a_->WaitFor([&] { return Game::SeatShowing(nickB_) >= 0; }));
        ASSERT_TRUE(b_->WaitFor([&] { return Game::SeatShowing(nickA_) >= 0; }));
        seatOfB_ = a_->Run([&] { return Game::SeatShowing(nickB_); });
        seatOfA_ = b_->Run([&] { return Game::SeatShowing(nickA_); });
    }
    // Records, frame by frame on g's thread, when the named object first shows and when it is
    // hidden again after that.
    struct Seen {
        float shown = -1, gone = -1;
    };
    static void Watch(Game& g, const std::string& name, Seen& seen) {
        g.Run([&g, name, &seen] {
            g.afterFrame = [name, &seen] {
                const bool on = Game::Shown(name);
                if (on && seen.shown < 0) seen.shown = engine::Time::time();
                if (!on && seen.shown >= 0 && seen.gone < 0) seen.gone = engine::Time::time();
            };
        });
    }
    // Lets g's game clock run on for `seconds`, then draws its screen (with TP_GIFT_SHOTS).
    static void Shot(Game& g, float seconds, const std::string& name) {
        const char* prefix = ShotPrefix();
        if (prefix == nullptr) return;
        const float until = g.Run([] { return engine::Time::time(); }) + seconds;
        g.WaitFor([until] { return engine::Time::time() >= until; });
        EXPECT_TRUE(g.Run([&] { return g.Picture(std::string(prefix) + "-" + name + ".png"); }));
    }
    static bool BubbleSays(GameObject* bubble, const std::string& text) {
        return bubble != nullptr && bubble->activeInHierarchy() &&
               bubble->child(0)->GetComponent<engine::Text>()->text == text;
    }

    std::unique_ptr<Game> a_, b_;
    uint64_t seeds_ = 0;
    std::string nickA_, nickB_;
    int seatOfB_ = -1, seatOfA_ = -1;
};

// What a gift shows on a seat: the object named by effect position p, and for how long.
struct Case {
    const char* button;
    int number;
    std::string (*effect)(int p);
    const char* sprite;  // the flag's picture, or nullptr
    float shows;         // seconds
};
// The Phat's picture shows once it lands and is hidden 20 s after its fade; the gun from the
// gift to 10 s after its third shot.
constexpr float kPhatShows = 1.0f / (PhatScrip::kFadePerFrame * 60.0f) + PhatScrip::kLingerSeconds;
constexpr float kGunShows = GunFireScript::kShotTimes[2] + GunFireScript::kHideSeconds;
constexpr float kSeatTimer = GiftScript::kCleanUpSeconds;
const Case kCases[] = {
    {"HeartBtn", 10, [](int p) { return "GiftHeart" + std::to_string(p); }, nullptr, kSeatTimer},
    {"DonkeyBtn", 3, [](int p) { return "GiftDonkey" + std::to_string(p); }, nullptr, kSeatTimer},
    {"FireBtn", 8, [](int p) { return "GiftParticle" + std::to_string(p) + "_0"; }, nullptr,
     kSeatTimer},
    {"ShockBtn", 5, [](int p) { return "GiftParticle" + std::to_string(p) + "_2"; }, nullptr,
     kSeatTimer},
    {"IndiaBtn", 12, [](int p) { return "GiftFlag" + std::to_string(p); }, "flag_1", kSeatTimer},
    {"AssBtn", 1, [](int p) { return "GiftPhatPic" + std::to_string(p); }, nullptr, kPhatShows},
    {"GunBtn", 4, [](int p) { return "GiftGunPistol" + std::to_string(p); }, nullptr, kGunShows},
};

TEST_F(GiftPanel, AGiftFromThePlayerCardIsPaidOnceAndShowsOnTheReceiversSeatOnBothScreens) {
    SeatBoth();
    if (ShotPrefix() != nullptr) {
        ASSERT_TRUE(a_->WaitFor([&] {
            return a_->Press("otherImages" + std::to_string(seatOfB_)) && Game::Shown("PInfoPopUp");
        }));
        a_->Run([&] { return a_->Press("PInfoGiftBtn"); });
        Shot(*a_, 0.5f, "panel");
        a_->Run([&] { return a_->Press("CancleBtn"); });
        ASSERT_TRUE(a_->WaitFor([] { return !Game::Shown("GiftObj"); }));
    }
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.button);
        const float price = FindGift(c.number)->price;
        const std::string onA = c.effect(seatOfB_ + 1);  // B's seat on A's screen
        const std::string onB = c.effect(0);             // B's own seat on his screen
        Seen seenA, seenB;
        Watch(*a_, onA, seenA);
        Watch(*b_, onB, seenB);
        // A opens B's card (a dialog of the round may be in the way for a moment), the gift
        // panel from it, and presses the gift.
        ASSERT_TRUE(a_->WaitFor([&] {
            return a_->Press("otherImages" + std::to_string(seatOfB_)) && Game::Shown("PInfoPopUp");
        }));
        struct Sent {
            float before = 0, after = 0;
            bool cardGone = false, panel = false;
        };
        const Sent s = a_->Run([&] {
            Sent r;
            a_->Press("PInfoGiftBtn");
            r.cardGone = !Game::Shown("PInfoPopUp");
            r.panel = Game::Shown("GiftObj");
            r.before = engine::PlayerPrefs::GetFloat(OnlineBalanceKey());
            a_->Press(c.button);
            r.after = engine::PlayerPrefs::GetFloat(OnlineBalanceKey());
            return r;
        });
        EXPECT_TRUE(s.cardGone) << "the card stays under the gift panel";
        EXPECT_TRUE(s.panel) << "the card's gift button opened no panel";
        EXPECT_FLOAT_EQ(s.before - s.after, price);
        // The effect comes back to the sender too; both show it on B's seat, and only there.
        ASSERT_TRUE(a_->WaitFor([&] { return seenA.shown >= 0; })) << onA;
        ASSERT_TRUE(b_->WaitFor([&] { return seenB.shown >= 0; })) << onB;
        Shot(*b_, 1.0f, std::string(c.button) + "-receiver");
        Shot(*a_, 0.0f, std::string(c.button) + "-sender");
        EXPECT_FALSE(a_->Run([&] { return Game::Shown(c.effect(0)); })) << "on A's own seat";
        EXPECT_FALSE(b_->Run([&] { return Game::Shown(c.effect(seatOfA_ + 1)); }))
            << "on A's seat on B's screen";
        if (c.sprite != nullptr) {
            EXPECT_EQ(
                b_->Run([&] { return Game::Obj(onB)->GetComponent<engine::Image>()->sprite; }).id,
                c.sprite);
        }
        if (c.number == 8 || c.number == 5) {
            EXPECT_TRUE(b_->WaitFor([&] {
                return !Game::Obj(onB)->GetComponent<engine::ParticleSystem>()->particles().empty();
            })) << "the emitter shows nothing";
        }
        // B is told who sent it in his own bubble; A sees the same line at B's seat.
        EXPECT_TRUE(
            b_->WaitFor([&] { return BubbleSays(Game::Obj("UserChatObj"), "From " + nickA_); }));
        EXPECT_TRUE(a_->WaitFor([&] {
            return BubbleSays(Game::View()->ShowChat[static_cast<size_t>(seatOfB_)],
                              "From " + nickA_);
        }));
        EXPECT_TRUE(a_->WaitFor([] { return !Game::Shown("GiftObj"); })) << "the panel stays open";
        // Gone after its time on both screens, not before.
        ASSERT_TRUE(a_->WaitFor([&] { return seenA.gone >= 0; })) << "stayed on A's screen";
        ASSERT_TRUE(b_->WaitFor([&] { return seenB.gone >= 0; })) << "stayed on B's screen";
        a_->Run([&] { a_->afterFrame = nullptr; });
        b_->Run([&] { b_->afterFrame = nullptr; });
        // Two frames either way: each screen sees it at the end of a frame.
        EXPECT_NEAR(seenA.gone - seenA.shown, c.shows, 0.1);
        EXPECT_NEAR(seenB.gone - seenB.shown, c.shows, 0.1);
    }
}

// A gift to oneself from one's own seat's card: the effect on the own seat, no "From" line.
// Short of the price: nothing paid, nothing sent; a chat line sent after it is the marker, so
// B shows nothing before it.
TEST_F(GiftPanel, AGiftToOneselfSaysNothingAndOneShortOfThePriceSendsNothing) {
    SeatBoth();
    a_->Run([&] {
        a_->Press("myImage");
        a_->Press("PInfoGiftBtn");
        return a_->Press("HeartBtn");
    });
    ASSERT_TRUE(a_->WaitFor([] { return Game::Shown("GiftHeart0"); }));
    ASSERT_TRUE(
        b_->WaitFor([&] { return Game::Shown("GiftHeart" + std::to_string(seatOfA_ + 1)); }));
    EXPECT_FALSE(a_->Run([] { return Game::Shown("UserChatObj"); })) << "a From line to oneself";

    const float price = FindGift(10)->price;
    const float left = a_->Run([&] {
        engine::PlayerPrefs::SetFloat(OnlineBalanceKey(), price - 1);
        a_->Press("otherImages" + std::to_string(seatOfB_));
        a_->Press("PInfoGiftBtn");
        a_->Press("HeartBtn");
        return engine::PlayerPrefs::GetFloat(OnlineBalanceKey());
    });
    EXPECT_FLOAT_EQ(left, price - 1);
    const std::string marker = "after the short gift";
    a_->Run([&] { Game::Turn()->gameObject().GetComponent<PlayerData>()->SendMsg(marker); });
    bool heartOnB = false;
    ASSERT_TRUE(b_->WaitFor([&] {
        heartOnB = heartOnB || Game::Shown("GiftHeart0");
        return BubbleSays(Game::View()->ShowChat[static_cast<size_t>(seatOfA_)], marker);
    }));
    EXPECT_FALSE(heartOnB) << "B was shown a gift that was not paid";
}

}  // namespace
}  // namespace tp::testing
