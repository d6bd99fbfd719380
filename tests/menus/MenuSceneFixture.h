// The menu scene on a test host: a scripted internet check, a scripted multiplayer link,
// and helpers to reach the main menu and read what is on screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "online/NetworkManeger.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MenuPanel.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TestHost.h"
#include "platform/engine/Text.h"
#include "platform/web/WebClient.h"
#include "profile/omni.h"
#include "scenes/SceneRegistry.h"

namespace tp::testing {

// The internet check's web page: answers or fails as the test says, and counts the calls.
// The game server's date page ("/sdate.php") answers `date` (fails while it is empty) and
// is counted apart.
struct FakeWeb : web::IWebClient {
    bool online = true;
    int calls = 0;
    web::WebRequest last;
    std::string date;
    int dateCalls = 0;
    std::string dateUrl;
    bool answersAtOnce() const override { return true; }
    web::WebReply Get(const web::WebRequest& request) override {
        const std::string page = "/sdate.php";
        if (request.url.size() >= page.size() &&
            request.url.compare(request.url.size() - page.size(), page.size(), page) == 0) {
            ++dateCalls;
            dateUrl = request.url;
            web::WebReply r;
            r.ok = online && !date.empty();
            r.status = r.ok ? 200 : 0;
            r.body = r.ok ? date : "";
            return r;
        }
        ++calls;
        last = request;
        web::WebReply r;
        r.ok = online;
        r.status = online ? 200 : 0;
        return r;
    }
};

// The multiplayer service as the test scripts it; silent unless told otherwise.
struct FakeLink : ServiceLink {
    struct State {
        int connects = 0;
        int disconnects = 0;
        bool connected = false;
        bool inLobby = false;
        bool inRoom = false;
        NetworkManeger* owner = nullptr;
    };
    explicit FakeLink(std::shared_ptr<State> s) : state(std::move(s)) {}
    void Connect(const std::string& version) override {
        EXPECT_EQ(version, "0.1");
        ++state->connects;
    }
    void Disconnect() override {
        ++state->disconnects;
        state->connected = state->inLobby = false;
    }
    void JoinLobby(const std::string& name) override {
        EXPECT_EQ(name, "FriendsLobby");
        state->inLobby = true;
    }
    bool connected() const override { return state->connected; }
    bool connectedAndReady() const override { return state->connected; }
    bool insideLobby() const override { return state->inLobby; }
    bool inRoom() const override { return state->inRoom; }
    std::shared_ptr<State> state;
};

class MenuScene : public ::testing::Test {
public:
    void SetUp() override {
        omni::ResetAll();
        web::WebClient::Use(web_);
        NetworkManeger::UseServiceLink([s = link_](NetworkManeger& net) {
            s->owner = &net;
            return std::make_unique<FakeLink>(s);
        });
        RegisterGameScenes();
    }
    void TearDown() override {
        NetworkManeger::UseServiceLink(nullptr);
        web::WebClient::Use(nullptr);
        omni::ResetAll();
    }

    void Load() { host_.LoadScene("OnlineGameScene"); }

    // Splash, connection attempt, entry choice, guest button: the main menu.
    void EnterAsGuest() {
        Load();
        ASSERT_TRUE(host_.RunUntil([&] { return Showing("PlayasObj"); }, 5.0)) << "no entry choice";
        ASSERT_TRUE(host_.Press("GuestBtn"));
        host_.RunFor(1.0);
        ASSERT_TRUE(Showing("MenuObj"));
    }

    // The service answers the guest entry's connection: connected and in the lobby.
    void ServiceAnswers() {
        link_->connected = true;
        link_->owner->OnConnectedToMaster();
        link_->owner->OnJoinedLobby();
    }

    static engine::GameObject* Obj(const std::string& name) {
        for (auto* o : engine::SceneManager::GetActiveScene().AllObjects())
            if (o->name() == name) return o;
        return nullptr;
    }
    static bool Showing(const std::string& name) { return IsShowing(Obj(name)); }
    static std::string TextOf(const std::string& name) {
        auto* o = Obj(name);
        auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<no text " + name + ">";
    }
    static float Pref(const char* key) { return engine::PlayerPrefs::GetFloat(key); }
    static void SendToMenu(const char* op, const engine::Value& arg = {}) {
        Obj("MainMenuObj")->SendMessage(op, arg);
    }

    engine::TestHost host_;
    std::shared_ptr<FakeWeb> web_ = std::make_shared<FakeWeb>();
    std::shared_ptr<FakeLink::State> link_ = std::make_shared<FakeLink::State>();
};

}  // namespace tp::testing
