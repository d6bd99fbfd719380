// A test table: the real "OfflineScene" on a test host, with the computer players' number,
// names and every seat's hand forced through a scripted random source, and the
// clock stepped by the test. Every test ends by checking that "AiCash" holds the chips the
// seat holds.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/CardNotation.h"
#include "offline/Ai3Patti.h"
#include "offline/GamePlay.h"
#include "offline/playerOffline.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TestHost.h"
#include "platform/engine/Text.h"
#include "profile/omni.h"
#include "scenes/SceneRegistry.h"

namespace tp::test {

using engine::GameObject;
using engine::PlayerPrefs;

// Game seconds from the scene load: the deal at 3, the boot at 7, the first turn at 14.
inline constexpr double kFirstTurnAt = 14.0;

class OfflineTable : public ::testing::Test {
protected:
    void SetUp() override {
        omni::ResetAll();
        engine::AudioLog::Clear();
    }

    void TearDown() override {
        if (playerOffline* s = seatOrNull()) {
            EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("AiCash"), s->myChips);
        }
        if (rnd != nullptr) {
            EXPECT_EQ(rnd->mismatches(), 0) << "a scripted draw did not fit its range";
        }
    }

    // Loads the table with `cash` offline chips and `hands` (user first, then players 2, 3...),
    // one computer player per hand after the first. potLimit, when given, replaces the level's
    // pot limit before the round is set up.
    void Open(float cash, const std::vector<std::string>& hands, float potLimit = 0.0f) {
        PlayerPrefs::SetFloat("AiCash", cash);
        PlayerPrefs::SetInt("1stTimeAi", 1);
        rnd = &host.Script(99);
        rnd->Push(static_cast<int>(hands.size()) - 1);
        for (size_t i = 1; i < hands.size(); ++i) rnd->Push(1);  // name (the portrait follows it)
        for (const std::string& text : hands) {
            const Hand h = ParseHand(text).value();
            rnd->Push({h[0], h[3], h[1], h[4], h[2], h[5]});
        }
        RegisterGameScenes();
        engine::SceneManager::Register("OnlineGameScene",
                                       [](engine::Scene& s) { s.CreateObject("MenuMarker"); });
        host.LoadScene("OfflineScene");
        host.Step();
        if (potLimit > 0.0f) omni::BootLimit = potLimit;
    }

    // The next computer turn's two draws: the see draw, then the action draw.
    void AiPlays(int see, int action) { rnd->Push({see, action}); }

    GamePlay& table() { return *GameObject::FindWithTag("game_Play")->GetComponent<GamePlay>(); }
    playerOffline& seat() { return *seatOrNull(); }
    playerOffline* seatOrNull() {
        GameObject* obj = GameObject::FindWithTag("player");
        return obj != nullptr ? obj->GetComponent<playerOffline>() : nullptr;
    }
    Ai3Patti* ai(int number) {
        for (GameObject* obj : GameObject::FindGameObjectsWithTag("ai"))
            if (auto* a = obj->GetComponent<Ai3Patti>(); a != nullptr && a->myId == number)
                return a;
        return nullptr;
    }
    bool Shown(const std::string& name) { return GameObject::Find(name) != nullptr; }
    std::string TextOf(const std::string& name) {
        GameObject* obj = GameObject::Find(name);
        auto* t = obj != nullptr ? obj->GetComponent<engine::Text>() : nullptr;
        return t != nullptr ? t->text : std::string("<hidden>");
    }

    bool UntilUserTurn(double maxSeconds = 60.0) {
        return host.RunUntil([&] { return Shown("BackInput_Obj"); }, maxSeconds);
    }
    bool UntilDecided(double maxSeconds = 60.0) {
        return host.RunUntil([&] { return table().RoundEnd; }, maxSeconds);
    }
    float cashStored() { return PlayerPrefs::GetFloat("AiCash"); }

    engine::TestHost host{7};
    engine::ScriptedRandom* rnd = nullptr;
};

}  // namespace tp::test
