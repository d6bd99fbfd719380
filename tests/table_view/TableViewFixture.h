// The online table's screen objects on a test host: the table built by the scene builder,
// a connection object and a seat that record what they are asked, and lookups by name.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TestHost.h"
#include "platform/engine/Text.h"
#include "profile/omni.h"
#include "scenes/OnlineTableScene.h"
#include "table_view/AnimScript.h"
#include "table_view/TurnAnim.h"
#include "table_view/UserAnim.h"

namespace tp::testing {

// Stands in for the connection object and the user's seat: every operation asked by name is
// written to the log.
class CallLog : public engine::Component {
    TP_OPERATIONS(CallLog)
public:
    std::vector<std::string> calls;
    void change_room(bool isSwitch) {
        calls.push_back(isSwitch ? "change_room(true)" : "change_room(false)");
    }
    void InRoomNetOff() { calls.push_back("InRoomNetOff"); }
    void chaalPNow() { calls.push_back("chaalPNow"); }
    void packPNow() { calls.push_back("packPNow"); }
    void sideShowPNow() { calls.push_back("sideShowPNow"); }
    void showPNow() { calls.push_back("showPNow"); }
    void seePNow() { calls.push_back("seePNow"); }
};

inline void CallLog::BindOperations(engine::OpTable<CallLog>& ops) {
    ops.Bind("change_room", &CallLog::change_room);
    ops.Bind("InRoomNetOff", &CallLog::InRoomNetOff);
    ops.Bind("chaalPNow", &CallLog::chaalPNow);
    ops.Bind("packPNow", &CallLog::packPNow);
    ops.Bind("sideShowPNow", &CallLog::sideShowPNow);
    ops.Bind("showPNow", &CallLog::showPNow);
    ops.Bind("seePNow", &CallLog::seePNow);
}

class TableView : public ::testing::Test {
public:
    void SetUp() override {
        omni::ResetAll();
        omni::Game_Mode = 1;
        omni::BootAmount = 100.0f;
        omni::MaxBootDouble = 12800.0f;
        omni::BootLimit = 102400.0f;
        engine::SceneManager::Register("TableViewTest", [this](engine::Scene& scene) {
            table_ = BuildOnlineTable(scene);
            engine::GameObject* maneger = scene.CreateObject("maneger");
            net_ = &maneger->AddComponent<CallLog>();
            engine::GameObject* seat = scene.CreateObject("TestSeat");
            seat_ = &seat->AddComponent<CallLog>();
            LinkOnlineTable(table_, maneger, nullptr);
        });
        host_.LoadScene("TableViewTest");
        view_ = table_.animAll->GetComponent<AnimScript>();
        user_ = table_.animAll->GetComponent<UserAnim>();
        menus_ = table_.animAll->GetComponent<TurnAnim>();
        user_->getPlayerObj(&seat_->gameObject());
        host_.Step();
    }
    void TearDown() override { omni::ResetAll(); }

    // Every object of the scene by name, shown or not.
    static engine::GameObject* Obj(const std::string& name) {
        for (auto* o : engine::SceneManager::GetActiveScene().AllObjects())
            if (o->name() == name) return o;
        ADD_FAILURE() << "no object " << name;
        return nullptr;
    }
    static bool Shown(const std::string& name) {
        auto* o = Obj(name);
        return o != nullptr && o->activeInHierarchy();
    }
    static std::string TextOf(const std::string& name) {
        auto* o = Obj(name);
        auto* t = o != nullptr ? o->GetComponent<engine::Text>() : nullptr;
        return t != nullptr ? t->text : "<no text>";
    }
    std::string Status(int seat) const {
        return view_->OtherStatus[static_cast<size_t>(seat)]->text;
    }
    bool SeatShown(int seat) const {
        return view_->otherPosi[static_cast<size_t>(seat)]->activeSelf();
    }

    // The table screen as a seated game shows it, with the user in a room.
    void ShowTable() {
        omni::pun_roomjoined = true;
        view_->TableActive();
        host_.Step();
    }

    engine::TestHost host_;
    OnlineTableObjects table_;
    AnimScript* view_ = nullptr;
    UserAnim* user_ = nullptr;
    TurnAnim* menus_ = nullptr;
    CallLog* net_ = nullptr;
    CallLog* seat_ = nullptr;
};

}  // namespace tp::testing
