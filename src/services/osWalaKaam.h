// Push invitations (on the push object "OsCont"): sends an invitation to the friend of a
// row to the table the user sits at, through the game server's invitation endpoint with the
// user's social access token; tags this device with the user's social id; shows the popup of
// an invitation that arrives, and on acceptance follows the friend into his room through the
// connection object's join_room. Requests by name: AddMeOneSingnal, yes, no, han_kar_di,
// seedha_inkaar. The friend row's invite button runs chh.
// Without a push SDK in this run nothing is received; invitations can still be sent.
// Thread rule: main thread; push and web answers arrive in the network phase.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/OffFrame.h"
#include "platform/engine/Sequence.h"
#include "platform/web/WebClient.h"

namespace tp {

class osWalaKaam : public engine::Component {
public:
    // Shared by every push object: the connection object ("maneger"), the popup (tag
    // "inv"), and the last invitation received, kept until the next one.
    static inline thread_local engine::Ref<engine::GameObject> mp_obj;
    static inline thread_local engine::Ref<engine::GameObject> cinvite;
    static inline thread_local std::string ss_tag;
    static inline thread_local std::string ss_msg;
    static inline thread_local std::string joinroom;
    static inline thread_local int64_t friendCash = 0;
    static inline thread_local int game_mode = 0;
    static inline thread_local int room_type = 0;
    static inline thread_local int Private_V = 0;

    std::string myFBid;
    std::string msgo;
    int maqsad = 0;
    std::string tagoo;
    std::string room_name;
    engine::GameObject* asdf = nullptr;
    int roomChecker = 0;
    std::string JoinInfo;

    // Set by the scene: the game server's web host ("http://host:port"), and the
    // too-few-chips message, whose showing tells that the connection object refused a join.
    std::function<std::string()> webHost;
    engine::GameObject* chipsMessage = nullptr;
    // The name the game gives a mode ("Joker"); without it the popup shows the number.
    std::function<std::string(int)> modeName;

    static constexpr int kInvitation = 1;
    static constexpr int kPrivateRoomType = 10;
    static constexpr int kIdChild = 7;
    // Within the popup's panel: the name (first child) and the four figures.
    static constexpr int kNameChild = 0;
    static constexpr int kBalanceChild = 5, kModeChild = 6, kRoomTypeChild = 7, kPositionChild = 8;

    TP_OPERATIONS(osWalaKaam)

public:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void chh(engine::GameObject* go);
    void chk();
    void AddMeOneSingnal(const std::string& id);
    void yes() { han_kar_di(); }
    void no() { seedha_inkaar(); }
    void han_kar_di();
    void seedha_inkaar();
    // A notification's "key" and "value".
    void ReceiveFunction(const std::string& key, const std::string& value);

    // The popup's panel (the first child of the popup), or nullptr.
    static engine::GameObject* Panel();

private:
    engine::Sequence abc(web::WebRequest request);

    std::vector<engine::OffFrameTask> requests_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tp
