// Scene objects: name, tag, active flag (self and in hierarchy), parent and children,
// Transform and RectTransform, and a list of components.
// Thread rule: main thread of the owning engine only.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Value.h"

namespace tp::engine {

class Scene;

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    // Creates an object in the active scene (or under parent, in the parent's scene).
    static GameObject* Create(std::string name, GameObject* parent = nullptr);

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Activation runs Awake/OnEnable of the components that become active; deactivation
    // runs OnDisable and cancels their sequences.
    void SetActive(bool on);

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    GameObject* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    size_t childCount() const { return children_.size(); }
    void SetParent(GameObject* newParent);
    size_t siblingIndex() const;
    void SetAsLastSibling();
    // Moves this object to position i among its siblings (clamped to the last).
    void SetSiblingIndex(size_t i);
    // A descendant by name, or by a path of names "a/b/c" (inactive ones included).
    GameObject* FindChild(std::string_view nameOrPath) const;

    // 3D placement in the parent chain; SetParent keeps the local values.
    Transform transform;
    RectTransform rect;
    // rect in canvas coordinates (offsets of all ancestors added).
    RectTransform WorldRect() const;

    template <class T, class... A>
    T& AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    // Depth-first, this object first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto p = GetComponent<T>()) return p;
        for (auto* ch : children_)
            if (auto p = ch->GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Runs the operation on every component of this object that binds it, enabled or not,
    // with at most one argument. An operation without parameters also takes (and ignores) an
    // argument, as an engine message does. Answers whether at least one receiver ran; a
    // missing receiver does nothing, and a refused argument is reported on stderr.
    bool SendMessage(std::string_view operation, const Value& arg = {});
    // The same with any number of arguments (local calls; the network step runs the
    // immediate half of a call "to all" through InvokeRemote).
    bool Invoke(std::string_view operation, std::span<const Value> args);
    // A remote call: runs on every component whose binding marks the operation remote for
    // this sender and whose checks pass. Answers the best verdict of the receivers; nothing is
    // logged (the network step counts and reports). A receiver that throws gives Failed, with
    // the message in *failure; the others still run.
    RemoteVerdict InvokeRemote(std::string_view operation, std::span<const Value> args,
                               const RemoteSender& sender, std::string* failure = nullptr);
    bool HasOperation(std::string_view operation) const;

    Scene& scene() const { return *scene_; }
    bool destroyed() const { return destroyPending_; }
    // Shared with every Ref to this object; expires when the object is gone.
    std::weak_ptr<void> lifetime() const { return life_; }

    // Lookups over the active scene and the objects kept across scene loads. Find and the
    // tag lookups see only objects active in the hierarchy; FindGameObjectsWithTag answers
    // in creation order.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // Deferred to the end of the frame (the object still runs the rest of it, but lookups no
    // longer see it); children go with it. OnDisable, then OnDestroy.
    static void Destroy(GameObject* obj);
    // Keeps the object (a root object) across scene loads.
    static void DontDestroyOnLoad(GameObject* obj);

private:
    friend class Scene;
    friend struct detail::Lifecycle;
    GameObject(std::string name, Scene* scene);
    void Attach(std::unique_ptr<Component> c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto p = dynamic_cast<T*>(c.get())) out.push_back(p);
        for (auto* ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }

    std::string name_;
    std::string tag_;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    uint64_t creationIndex_ = 0;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// A weak reference to an object or a component of it: tests false once the object is gone.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* p) { Reset(p); }  // NOLINT: implicit like a plain pointer
    void Reset(T* p) {
        ptr_ = p;
        if constexpr (std::is_base_of_v<GameObject, T>) {
            life_ = p ? p->lifetime() : std::weak_ptr<void>{};
        } else {
            life_ = p ? p->gameObject().lifetime() : std::weak_ptr<void>{};
        }
    }
    T* get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> life_;
};

}  // namespace tp::engine
