/*
 * Creates and looks up the objects of a scene, and keeps scene builders and prefabs by name in the
 * current engine. A scene owns its objects in creation order, while the root and child lists hold
 * plain pointers to them. Loading merely records a name here, but a prefab runs at once.
 */
#include "platform/engine/Scene.h"

#include <cstdio>

#include "platform/engine/EngineImpl.h"

namespace tp::engine {

Scene::~Scene() {
    roots_.clear();
    // Children before parents (reverse creation order).
    while (!objects_.empty()) objects_.pop_back();
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    // A child is owned by the scene of its parent, whichever scene was asked, so the two never
    // start out in different scenes.
    if (parent && parent->scene_ != this)
        return parent->scene_->CreateObject(std::move(name), parent);
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), this));
    GameObject* obj = owned.get();
    static thread_local uint64_t looseCounter = 0;  // scenes outside an engine (never in one)
    auto* impl = CurrentImplOrNull();
    // Inside an engine the counter is shared by its scenes, so indices also order objects across
    // the active and the persistent scene.
    obj->creationIndex_ = impl ? ++impl->nextCreation : ++looseCounter;
    objects_.push_back(std::move(owned));
    if (parent) {
        obj->parent_ = parent;
        // A child made under an object already marked for destruction takes over the mark.
        obj->destroyPending_ = parent->destroyPending_;
        parent->children_.push_back(obj);
    } else {
        roots_.push_back(obj);
    }
    return obj;
}

std::vector<GameObject*> Scene::AllObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_) out.push_back(o.get());
    return out;
}

GameObject* Scene::Find(std::string_view name) const {
    // Scans in creation order, so among equal names the oldest live, active object wins.
    for (auto& o : objects_)
        if (o->name() == name && !o->destroyed() && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->tag() == tag && !o->destroyed() && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

void SceneManager::Register(const std::string& name, SceneBuilder builder) {
    // Registering a name again replaces its builder.
    CurrentImpl().builders[name] = std::move(builder);
}

void SceneManager::LoadScene(const std::string& name) {
    CurrentImpl().pendingLoad = name;
}

Scene& SceneManager::GetActiveScene() {
    return *CurrentImpl().active;
}

Scene& SceneManager::PersistentScene() {
    return *CurrentImpl().persistent;
}

void SceneManager::RegisterPrefab(const std::string& name, Prefab prefab) {
    CurrentImpl().prefabs[name] = std::move(prefab);
}

bool SceneManager::HasPrefab(const std::string& name) {
    auto* impl = CurrentImplOrNull();
    return impl && impl->prefabs.count(name) > 0;
}

GameObject* SceneManager::Instantiate(const std::string& prefabName, GameObject* parent) {
    auto& impl = CurrentImpl();
    auto it = impl.prefabs.find(prefabName);
    if (it == impl.prefabs.end()) {
        std::fprintf(stderr, "engine: no prefab named '%s'\n", prefabName.c_str());
        return nullptr;
    }
    auto fn = it->second;  // the template may register others while it runs
    // An exception from the template is reported and ends here, so a null result means either an
    // unknown name or a template that threw.
    try {
        return fn(parent);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "engine: prefab '%s' threw: %s\n", prefabName.c_str(), e.what());
    } catch (...) {
        std::fprintf(stderr, "engine: prefab '%s' threw\n", prefabName.c_str());
    }
    return nullptr;
}

std::vector<GameObject*> SceneManager::DrawRoots() {
    std::vector<GameObject*> out;
    auto* impl = CurrentImplOrNull();
    if (!impl || !impl->active) return out;
    // Works on a copy, so callers may create or destroy roots while walking the result.
    out = impl->active->roots();
    out.insert(out.end(), impl->persistent->roots().begin(), impl->persistent->roots().end());
    return out;
}

}  // namespace tp::engine
