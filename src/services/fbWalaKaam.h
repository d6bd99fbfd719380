// The social login (on the object "FbHolderObj"): the login chain through the social SDK
// (initialise, log in with read permissions, the name, the user's picture, the friends),
// the first-login bonus, the logged-in and logged-out panels, the friend list rows with their
// invite buttons, and share. Requests by name: ChkFbLogin, ShareWithFriends, InviteFriends
// (opens the login screen with the friend list), OffFrndInvitebtn, OnFrndInvitebtn,
// mySetScore.
// Without an SDK in this run (SocialSdk::Current() is null) nothing starts.
// Thread rule: main thread; SDK answers arrive in the network phase.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Text.h"

namespace tp {

namespace sdk {
struct GraphResult;
struct LoginResult;
class ISocialSdk;
}  // namespace sdk

class fbWalaKaam : public engine::Component {
public:
    // The prefab of one friend row: "FriendName", "FriendScore", "FriendID" (child 7),
    // "FriendAvatar", the invite button (child 8).
    std::string ScoreEntryPanel;
    engine::GameObject* ScoreScrollList = nullptr;
    engine::GameObject* UIFBIsLoggedIn = nullptr;
    engine::GameObject* UIFBNotLoggedIn = nullptr;
    engine::Image* UIFBAvatar = nullptr;
    engine::Text* UIFBUserName = nullptr;
    engine::GameObject* TurnAnimObj = nullptr;
    engine::GameObject* NetManageObj = nullptr;
    engine::GameObject* SplashObj = nullptr;
    engine::GameObject* FbLoginMenu = nullptr;
    engine::GameObject* MenuObj = nullptr;
    engine::GameObject* OsCont = nullptr;

    static constexpr float kRowHeight = 210.0f;
    static constexpr int kIdChild = 7;
    static constexpr int kInviteChild = 8;
    static constexpr int kFriendPictureSide = 128;

    // Whether this run has a social network client to log in with.
    static bool HasSocialNetwork();

    TP_OPERATIONS(fbWalaKaam)

public:
    void Start() override;
    void OnDestroy() override;

    void ChkFbLogin();
    void ShareWithFriends();
    void InviteFriends();
    void OffFrndInvitebtn(const std::string& FbId, int frndid);
    void OnFrndInvitebtn(const std::string& FbId);
    // The balance as its text (what the seats send); the social service keeps no score.
    void mySetScore(const std::string& score);

    // The rows of the friend list, in order.
    std::vector<engine::GameObject*> FriendRows() const;

private:
    void InitCallback();
    void LogIn();
    void OnLogin(const sdk::LoginResult& result);
    void AskName();
    void OnName(const sdk::GraphResult& reply);
    void AfterName();
    void OnUserPicture(const sdk::GraphResult& reply);
    void DealWithFbMenus(bool loggedIn);
    void AskFriends();
    void OnFriends(const sdk::GraphResult& reply);
    void AskFriendPicture(engine::GameObject* row, const std::string& id);
    void ToMenu();
    void SetInvite(const std::string& fbId, bool on);

    // Answers reach this object only while it lives.
    template <class F>
    auto Guard(F fn) {
        return [alive = alive_, fn = std::move(fn)](const auto&... args) {
            if (*alive) fn(args...);
        };
    }

    sdk::ISocialSdk* sdk_ = nullptr;
    int friendsBuild_ = 0;  // counts the friend lists built
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tp
