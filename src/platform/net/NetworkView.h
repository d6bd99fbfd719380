// The networked identity of a scene object: a view id, an owner, and remote calls.
//
// Objects made by Client::Instantiate get their view (id owner x 1000 + n) on every client;
// a prefab may carry its own NetworkView (add it first, so the other components see the id in
// their Awake). A scene view has a fixed id below 1000 (the table's view is 4) and is
// registered on every client by the object that carries it, through SetViewId.
//
// RPC(operation, target, args...) reaches GameObject::Invoke(operation, args) on the view's
// object on the targeted clients. Arguments: int, float, bool, string (list text is a string),
// tp::engine::PlayerRef or tp::net::Player (carried as the actor id; a receiver gets none
// when that player is not in its room). Client::CurrentSender() names the sender during
// delivery. Calls for a view id not (yet) registered on a client are held for a few seconds
// and delivered when it registers.
// Thread rule: main thread of the owning engine only.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/net/Client.h"

namespace tp::net {

class NetworkView : public tp::engine::Component {
public:
    NetworkView();
    ~NetworkView() override;

    int viewId() const { return viewId_; }
    int ownerActorId() const { return owner_; }
    const std::string& prefabName() const { return prefab_; }
    bool isSceneView() const { return viewId_ > 0 && viewId_ < 1000; }
    // Owned by the local player; a scene view is the master client's.
    bool IsMine() const;

    // Registers a scene view (id 1 to 999) with the thread's client (Client::Current()).
    void SetViewId(int id);

    template <class... A>
    bool RPC(const std::string& operation, RpcTarget target, A&&... args) {
        return SendRpc(operation, target,
                       std::vector<tp::engine::Value>{ToValue(std::forward<A>(args))...});
    }
    bool SendRpc(const std::string& operation, RpcTarget target,
                 std::vector<tp::engine::Value> args);

    void Awake() override;
    void OnDestroy() override;

    static tp::engine::Value ToValue(int v) { return v; }
    static tp::engine::Value ToValue(float v) { return v; }
    static tp::engine::Value ToValue(double v) { return static_cast<float>(v); }
    static tp::engine::Value ToValue(bool v) { return v; }
    static tp::engine::Value ToValue(const char* v) { return std::string(v); }
    static tp::engine::Value ToValue(std::string v) { return v; }
    static tp::engine::Value ToValue(tp::engine::PlayerRef v) { return v; }
    static tp::engine::Value ToValue(const Player& v) { return v.Ref(); }
    static tp::engine::Value ToValue(tp::engine::Value v) { return v; }

private:
    friend class Client;
    friend struct Client::Impl;
    std::weak_ptr<Client::Impl> client_;
    int viewId_ = 0;
    int owner_ = 0;
    std::string prefab_;
    bool networked_ = false;  // made by Instantiate (destroyed with its owner or the room)
};

}  // namespace tp::net
