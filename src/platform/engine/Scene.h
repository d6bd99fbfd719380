// Scenes and the scene registry. A scene is built by a registered builder function; loading
// one is deferred to the end of the frame, then every object not kept across loads is
// destroyed (OnDestroy runs) and the builder of the new scene runs.
// Prefabs (object templates) are builder functions registered by name, so the multiplayer
// client can create a networked object ("Player") from its template name.
// Thread rule: main thread of the owning engine only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"

namespace tp::engine {

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Root objects in sibling order.
    const std::vector<GameObject*>& roots() const { return roots_; }
    // Every object, in creation order (destroyed ones removed at the end of the frame).
    std::vector<GameObject*> AllObjects() const;

    GameObject* Find(std::string_view name) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Engine;
    friend struct detail::Lifecycle;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
};

using SceneBuilder = std::function<void(Scene&)>;
using Prefab = std::function<GameObject*(GameObject* parent)>;

class SceneManager {
public:
    // All static calls act on the current thread's engine.
    static void Register(const std::string& name, SceneBuilder builder);
    // Deferred to the end of the frame; a second request in the same frame wins.
    static void LoadScene(const std::string& name);
    static Scene& GetActiveScene();
    // The scene that holds objects kept across loads.
    static Scene& PersistentScene();

    static void RegisterPrefab(const std::string& name, Prefab prefab);
    static bool HasPrefab(const std::string& name);
    // Builds the template into the active scene (under parent when given); nullptr when
    // no template of that name is registered.
    static GameObject* Instantiate(const std::string& prefabName, GameObject* parent = nullptr);

    // Root objects in draw order: the active scene's, then the kept ones (drawn on top).
    static std::vector<GameObject*> DrawRoots();
};

}  // namespace tp::engine
