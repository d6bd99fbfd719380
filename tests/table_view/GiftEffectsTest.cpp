// The gifts' effects on the built online table, by the game clock: which seat a gift lands on,
// a second gift on the same seat replacing the first with its own fifteen seconds, the seat
// and table clears, and the panel's opening and closing.
#include <gtest/gtest.h>

#include <string>

#include "TableViewFixture.h"
#include "online/GiftScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Image.h"
#include "platform/engine/Value.h"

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
    // Gifts without their objects at this table (the Phat, the gun) show nothing and start no
    // timer; the clap and the donkey are seat objects like the heart.
    for (int gift : {1, 4}) Receive(gift, 0);
    EXPECT_FALSE(gifts_->TimerRunning(1));
    Receive(2, 0);
    EXPECT_TRUE(Shown("GiftClap1"));
    Receive(3, 0);
    EXPECT_FALSE(Shown("GiftClap1")) << "the donkey replaces the clap";
    EXPECT_TRUE(Shown("GiftDonkey1"));
    EXPECT_TRUE(gifts_->TimerRunning(1));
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
