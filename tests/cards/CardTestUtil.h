// Hands written as "AS,KH,QD" for readable tables, and a comparison loaded with them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cards/CardNotation.h"
#include "cards/ModeBaseCards.h"
#include "cards/patti3Simple.h"
#include "platform/engine/Random.h"
#include "profile/omni.h"

namespace tp::test {

// Three cards; unlike ParseHand it lets a hand hold a card twice, as a received deal can.
inline Hand H(const std::string& text) {
    Hand hand{};
    EXPECT_EQ(text.size(), 8u) << text;
    for (size_t i = 0; i < 3 && i * 3 + 2 <= text.size(); ++i) {
        const auto card = ParseCard(std::string_view(text).substr(i * 3, 2));
        EXPECT_TRUE(card.has_value()) << text;
        if (!card) continue;
        hand[i] = card->rank;
        hand[i + 3] = card->suit;
    }
    return hand;
}

// Seat i holds hands[i] and has player number i + 1.
inline void Load(patti3Simple& p, const std::vector<std::string>& hands) {
    const int n = static_cast<int>(hands.size());
    auto g1 = MakeCardGrid(n), g2 = MakeCardGrid(n), g3 = MakeCardGrid(n);
    std::vector<int> players;
    for (int i = 0; i < n; ++i) {
        PutHand(*g1, *g2, *g3, i, H(hands[static_cast<size_t>(i)]));
        players.push_back(i + 1);
    }
    p.CardsAssign(g1, g2, g3, players);
}

// Resets the session state around each case (Game_Mode is read by the rules).
class ModeFixture : public ::testing::Test {
protected:
    void SetUp() override { omni::ResetAll(); }
    void TearDown() override { omni::ResetAll(); }
};

// Installs a scripted source for a case and checks that every queued draw was taken exactly
// as scripted; the table's draws come from `cards`.
class ScriptedDrawFixture : public ModeFixture {
protected:
    engine::ScriptedRandom& Script(std::initializer_list<int> draws) {
        script_ = std::make_shared<engine::ScriptedRandom>(7);
        script_->Push(draws);
        engine::Random::Use(script_);
        return *script_;
    }
    void ExpectAllTaken() {
        EXPECT_EQ(script_->pending(), 0u);
        EXPECT_EQ(script_->mismatches(), 0);
    }
    void TearDown() override {
        engine::Random::Seed(1);
        ModeFixture::TearDown();
    }
    std::shared_ptr<engine::ScriptedRandom> script_;
    ModeBaseCards cards;
};

}  // namespace tp::test
