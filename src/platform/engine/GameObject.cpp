/*
 * Keeps the tree of game objects, finds them by name, path or tag, passes named operations to
 * their components and drives the component lifecycle. A scene owns its objects in a list sorted
 * by creation, while parent, child and root links are raw pointers, so a move has to update both.
 * SetActive, SetParent and Attach change links or flags first and then let Lifecycle call the
 * components to match. Destroy just marks a subtree and queues it; TearDownCallbacks and Delete
 * are separate steps, and the callbacks must come first because Delete runs none. Exceptions from
 * callbacks and operations are caught per component, so the remaining ones still run.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "platform/engine/EngineImpl.h"
#include "platform/engine/Scene.h"

namespace tp::engine {

using detail::Lifecycle;

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {
    transform.owner_ = this;
}

GameObject::~GameObject() = default;

// A child is created in its parent's scene, which may be the persistent one. Without a parent it
// goes to the active scene, and CurrentImpl throws when the thread has no engine.
GameObject* GameObject::Create(std::string name, GameObject* parent) {
    if (parent) return parent->scene_->CreateObject(std::move(name), parent);
    return CurrentImpl().active->CreateObject(std::move(name), nullptr);
}

bool GameObject::activeInHierarchy() const {
    for (auto* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    // Under an inactive parent the effective state cannot change, so just the flag is stored; the
    // callbacks follow when the ancestors become active.
    const bool parentActive = !parent_ || parent_->activeInHierarchy();
    // Set before the lifecycle call, because Activate checks activeInHierarchy and would return at
    // once on the old value.
    activeSelf_ = on;
    if (!parentActive) return;
    if (on)
        Lifecycle::Activate(*this);
    else
        Lifecycle::Deactivate(*this);
}

void GameObject::SetParent(GameObject* newParent) {
    if (newParent == parent_) return;
    // The walk starts at the new parent itself, so an object is also refused as its own parent. A
    // cycle would make the upward and downward walks of the tree endless.
    for (auto* p = newParent; p; p = p->parent_) {
        if (p == this) {
            std::fprintf(stderr, "engine: '%s' cannot become a child of its own descendant '%s'\n",
                         name_.c_str(), newParent->name_.c_str());
            return;
        }
    }
    // Has to be read before the links change, as it is worked out from the parent chain.
    const bool wasActive = activeInHierarchy();
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    std::erase(siblings, this);
    parent_ = newParent;
    if (newParent) {
        // MoveObjects changes scene_, so the object must already be out of the old scene's root
        // list, which is reached through scene_.
        if (newParent->scene_ != scene_) Lifecycle::MoveObjects(*this, *newParent->scene_);
        newParent->children_.push_back(this);
    } else {
        // A detached object becomes a root of the scene it is in now, even if it was created in
        // another.
        scene_->roots_.push_back(this);
    }
    // The local placement is kept, so the place in the world follows the new parent.
    transform.Invalidate(true);
    // A child of an object about to go goes with it; one moved out from under it stays.
    Lifecycle::RefreshPending(*this, newParent && newParent->destroyPending_);
    // Callbacks run just when the effective state differs: a move between two active parents calls
    // neither OnDisable nor OnEnable.
    const bool nowActive = activeInHierarchy();
    if (wasActive && !nowActive) Lifecycle::Deactivate(*this);
    if (!wasActive && nowActive) Lifecycle::Activate(*this);
}

size_t GameObject::siblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return static_cast<size_t>(it - siblings.begin());
}

void GameObject::SetSiblingIndex(size_t i) {
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    std::erase(siblings, this);
    // The index counts the list after removal and is clamped to its end. Moving A in [A, B, C] to
    // 2 leaves [B, C], then gives [B, C, A]; an index of 9 gives the same.
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(std::min(i, siblings.size())),
                    this);
}

void GameObject::SetAsLastSibling() {
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    std::erase(siblings, this);
    siblings.push_back(this);
}

namespace {
// Depth first: a child's whole subtree is searched before its next sibling, so a deep match under
// the first child wins over a second direct child of that name.
GameObject* FindDescendant(const GameObject& o, std::string_view name) {
    for (auto* ch : o.children()) {
        if (ch->name() == name) return ch;
        if (auto* d = FindDescendant(*ch, name)) return d;
    }
    return nullptr;
}

// Empty parts are dropped, so "/a//b/" gives "a" and "b", and "/" gives nothing. The parts are
// views into path and must not outlive its text.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start) parts.push_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

GameObject* DirectChild(const GameObject& o, std::string_view name) {
    for (auto* ch : o.children())
        if (ch->name() == name) return ch;
    return nullptr;
}
}  // namespace

// A plain name matches at any depth, while each part of a path must be a direct child of the part
// before. Inactive objects are found too, unlike with Find.
GameObject* GameObject::FindChild(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') == std::string_view::npos) return FindDescendant(*this, nameOrPath);
    const GameObject* cur = this;
    for (auto part : SplitPath(nameOrPath)) {
        cur = DirectChild(*cur, part);
        if (!cur) return nullptr;
    }
    // A path made of slashes alone has no parts and leaves cur at this object, which is not its
    // own child.
    return cur == this ? nullptr : const_cast<GameObject*>(cur);
}

// Adds up the positions of the ancestors; the other fields stay the object's own. A child at (3,
// 4) under a root at (10, 20) gives (13, 24).
RectTransform GameObject::WorldRect() const {
    RectTransform r = rect;
    for (auto* p = parent_; p; p = p->parent_) {
        r.x += p->rect.x;
        r.y += p->rect.y;
    }
    return r;
}

// The component is linked and stored before Awake, so Awake can already reach its object and be
// found on it. On an inactive object nothing is called until Activate.
void GameObject::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.gameObject_ = this;
    components_.push_back(std::move(c));
    Lifecycle::AwakeAndEnable(ref);
}

namespace {
void ReportRefusal(const GameObject& o, std::string_view op, std::span<const Value> args) {
    std::string types;
    for (auto& a : args) {
        if (!types.empty()) types += ", ";
        types += ValueTypeName(a);
    }
    std::fprintf(stderr, "engine: operation %.*s on '%s' refused the arguments (%s)\n",
                 static_cast<int>(op.size()), op.data(), o.name().c_str(), types.c_str());
}

bool RunOperation(Component& c, const OpTableBase& ops, std::string_view op,
                  std::span<const Value> args) {
    // Stays false when the operation throws, so callers see a throw and a refusal alike.
    bool ran = false;
    Lifecycle::Guard(c, "an operation", [&] { ran = ops.Invoke(c, op, args); });
    return ran;
}
}  // namespace

bool GameObject::SendMessage(std::string_view operation, const Value& arg) {
    bool any = false;
    const bool none = std::holds_alternative<std::monostate>(arg);
    const std::span<const Value> one(&arg, 1);
    const size_t n = components_.size();  // receivers added by a receiver wait for the next message
    // The second test covers a list that shrinks while a receiver runs.
    for (size_t i = 0; i < n && i < components_.size(); ++i) {
        Component& c = *components_[i];
        const OpTableBase* ops = c.Operations();
        if (!ops || !ops->Has(operation)) continue;
        // An empty value is tried as a call without arguments first, any other value as one
        // argument. If that does not run, the other form is tried before a refusal is reported.
        bool ran =
            none ? RunOperation(c, *ops, operation, {}) : RunOperation(c, *ops, operation, one);
        if (!ran)
            ran =
                none ? RunOperation(c, *ops, operation, one) : RunOperation(c, *ops, operation, {});
        if (!ran) ReportRefusal(*this, operation, none ? std::span<const Value>{} : one);
        any = any || ran;
    }
    return any;
}

bool GameObject::Invoke(std::string_view operation, std::span<const Value> args) {
    bool any = false;
    const size_t n = components_.size();
    for (size_t i = 0; i < n && i < components_.size(); ++i) {
        Component& c = *components_[i];
        const OpTableBase* ops = c.Operations();
        if (!ops || !ops->Has(operation)) continue;
        // The arguments are tried just as given, with no second form as in SendMessage.
        const bool ran = RunOperation(c, *ops, operation, args);
        if (!ran) ReportRefusal(*this, operation, args);
        any = any || ran;
    }
    return any;
}

RemoteVerdict GameObject::InvokeRemote(std::string_view operation, std::span<const Value> args,
                                       const RemoteSender& sender, std::string* failure) {
    RemoteVerdict best = RemoteVerdict::NoReceiver;
    const size_t n = components_.size();
    for (size_t i = 0; i < n && i < components_.size(); ++i) {
        Component& c = *components_[i];
        const OpTableBase* ops = c.Operations();
        if (!ops) continue;
        RemoteVerdict v;
        // Caught here and not by Guard, since the message has to go back to the caller through
        // failure. If several components throw, the last message remains.
        try {
            v = ops->InvokeRemote(c, operation, args, sender);
        } catch (const std::exception& e) {
            v = RemoteVerdict::Failed;
            if (failure) *failure = e.what();
        } catch (...) {
            v = RemoteVerdict::Failed;
            if (failure) *failure = "unknown exception";
        }
        // The verdict with the highest enumerator value wins, so the order of the RemoteVerdict
        // enumerators is part of this result.
        best = std::max(best, v);
    }
    return best;
}

bool GameObject::HasOperation(std::string_view operation) const {
    for (auto& c : components_)
        if (auto* ops = c->Operations(); ops && ops->Has(operation)) return true;
    return false;
}

namespace {
bool Visible(const GameObject& o) {
    return !o.destroyed() && o.activeInHierarchy();
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    auto* impl = CurrentImplOrNull();
    if (!impl) return nullptr;
    if (name.find('/') == std::string_view::npos)
        return impl->FindInOrder(
            [&](const GameObject& o) { return o.name_ == name && Visible(o); });
    // A path "a/b/c" (or "/a/b/c" from a root): the first visible match.
    const bool fromRoot = name.front() == '/';
    const auto parts = SplitPath(name);
    if (parts.empty()) return nullptr;
    for (auto* o : impl->ObjectsInOrder()) {
        // With a leading slash the first part must be a root; otherwise the path may start at any
        // object of that name.
        if (o->name_ != parts.front() || (fromRoot && o->parent_)) continue;
        GameObject* cur = o;
        for (size_t i = 1; cur && i < parts.size(); ++i) cur = DirectChild(*cur, parts[i]);
        // Testing the last object is enough for activity, because activeInHierarchy covers its
        // ancestors.
        if (cur && Visible(*cur)) return cur;
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    auto* impl = CurrentImplOrNull();
    if (!impl) return nullptr;
    return impl->FindInOrder([&](const GameObject& o) { return o.tag_ == tag && Visible(o); });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    auto* impl = CurrentImplOrNull();
    if (!impl) return out;
    // Answering false each time keeps FindInOrder walking to the end, so the result is in creation
    // order.
    impl->FindInOrder([&](GameObject& o) {
        if (o.tag_ == tag && Visible(o)) out.push_back(&o);
        return false;
    });
    return out;
}

void GameObject::Destroy(GameObject* obj) {
    // An object already marked, directly or through an ancestor, is not queued again.
    if (!obj || obj->destroyPending_) return;
    auto* impl = CurrentImplOrNull();
    if (!impl) return;
    std::vector<GameObject*> sub;
    // Called for the marks; the collected list is not used. The whole subtree counts as pending
    // from now on, although its deletion comes later.
    Lifecycle::CollectSubtree(*obj, sub, true);
    // The weak pointer beside the raw one can show whether the object still exists when the queue
    // is worked through.
    impl->pendingDestroy.emplace_back(obj, obj->lifetime());
}

void GameObject::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    auto* impl = CurrentImplOrNull();
    if (!impl) return;
    GameObject* root = obj;
    while (root->parent_) root = root->parent_;  // only whole trees are kept
    Scene& dst = *impl->persistent;
    if (root->scene_ == &dst) return;
    // The root leaves its old list while scene_ still names the old scene. MoveObjects does not
    // touch root lists, so both are updated here.
    std::erase(root->scene_->roots_, root);
    Lifecycle::MoveObjects(*root, dst);
    dst.roots_.push_back(root);
}

// ---- lifecycle ----

namespace detail {

void Lifecycle::Report(const Component& c, const char* what, const char* message) {
    const std::string name = c.gameObject_ ? c.gameObject_->name() : "?";
    std::fprintf(stderr, "engine: %s of a component on '%s' threw: %s\n", what, name.c_str(),
                 message);
}

void Lifecycle::AwakeAndEnable(Component& c) {
    GameObject& o = *c.gameObject_;
    if (!o.activeInHierarchy()) return;
    if (!c.awoken_) {
        // Set before the call, so an Awake that switches its object off and on is not entered
        // twice. An Awake that throws also counts as done.
        c.awoken_ = true;
        Guard(c, "Awake", [&] { c.Awake(); });
    }
    // Activity is tested again because Awake may have deactivated the object; OnEnable then waits
    // for the next activation.
    if (c.enabled_ && !c.onEnableCalled_ && o.activeInHierarchy()) {
        c.onEnableCalled_ = true;
        Guard(c, "OnEnable", [&] { c.OnEnable(); });
    }
}

void Lifecycle::Activate(GameObject& o) {
    // Components added by an Awake are woken by Attach; the live size covers them harmlessly.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        // A callback may have switched the object off, and the components after it must then stay
        // asleep.
        if (!o.activeInHierarchy()) return;
        AwakeAndEnable(*o.components_[i]);
    }
    // A copy, as callbacks may change the child list; the parent test below skips children that
    // were moved away meanwhile.
    const auto children = o.children_;
    for (auto* ch : children) {
        if (!o.activeInHierarchy()) return;
        if (ch->parent_ == &o && ch->activeSelf_) Activate(*ch);
    }
}

void Lifecycle::Deactivate(GameObject& o) {
    auto* impl = CurrentImplOrNull();
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        // OnDisable is paired with an earlier OnEnable. The flag is cleared first, so a nested
        // deactivation does not call it again.
        if (c.onEnableCalled_) {
            c.onEnableCalled_ = false;
            Guard(c, "OnDisable", [&] { c.OnDisable(); });
        }
        // Comes after OnDisable, so sequences started there are stopped as well.
        if (impl) impl->scheduler.StopOwner(&c);
    }
    const auto children = o.children_;
    for (auto* ch : children)
        if (ch->parent_ == &o && ch->activeSelf_) Deactivate(*ch);
}

void Lifecycle::RefreshPending(GameObject& o, bool inherited) {
    bool direct = false;
    if (auto* impl = CurrentImplOrNull())
        for (auto& [p, life] : impl->pendingDestroy) direct = direct || p == &o;
    // A queued object stays pending wherever it is moved, while one marked just through its old
    // parent loses the mark under a parent that stays.
    o.destroyPending_ = inherited || direct;
    for (auto* ch : o.children_) RefreshPending(*ch, o.destroyPending_);
}

void Lifecycle::CollectSubtree(GameObject& o, std::vector<GameObject*>& out, bool mark) {
    if (mark) o.destroyPending_ = true;
    out.push_back(&o);
    for (auto* ch : o.children_) CollectSubtree(*ch, out, mark);
}

void Lifecycle::TearDownCallbacks(const std::vector<GameObject*>& objs) {
    auto* impl = CurrentImplOrNull();
    auto stopAll = [&] {
        if (!impl) return;
        for (auto* o : objs)
            for (auto& c : o->components_) impl->scheduler.StopOwner(c.get());
    };
    // OnDisable runs for all the objects before the first OnDestroy, so no OnDestroy meets a
    // component still waiting for its OnDisable from this pass. Indexing the live list allows
    // callbacks to add components.
    for (auto* o : objs) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.onEnableCalled_) {
                c.onEnableCalled_ = false;
                Guard(c, "OnDisable", [&] { c.OnDisable(); });
            }
        }
    }
    stopAll();
    for (auto* o : objs) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            // A component that was never awake, such as one on an object that was never active,
            // gets no OnDestroy.
            if (c.awoken_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
        }
    }
    stopAll();  // sequences started by OnDestroy
}

void Lifecycle::Delete(GameObject& root) {
    Scene& scene = *root.scene_;
    auto& siblings = root.parent_ ? root.parent_->children_ : scene.roots_;
    std::erase(siblings, &root);
    std::vector<GameObject*> sub;
    CollectSubtree(root, sub, true);
    std::set<const GameObject*> doomed(sub.begin(), sub.end());
    std::vector<std::unique_ptr<GameObject>> holder;
    auto& objs = scene.objects_;
    // Ownership moves to holder first, so the scene's list no longer contains these objects when
    // their destructors run.
    for (auto& p : objs)
        if (doomed.count(p.get())) holder.push_back(std::move(p));
    std::erase_if(objs, [](const std::unique_ptr<GameObject>& p) { return !p; });
    // Children before parents (reverse creation order).
    while (!holder.empty()) holder.pop_back();
}

void Lifecycle::MoveObjects(GameObject& root, Scene& dst) {
    // Taken before the loop, which changes scene_ of the root on its first pass.
    Scene& src = *root.scene_;
    std::vector<GameObject*> sub;
    CollectSubtree(root, sub, false);
    for (auto* o : sub) {
        auto it = std::find_if(src.objects_.begin(), src.objects_.end(),
                               [o](const std::unique_ptr<GameObject>& p) { return p.get() == o; });
        if (it == src.objects_.end()) continue;
        auto owned = std::move(*it);
        src.objects_.erase(it);
        // Keep creation order in the destination.
        auto pos = std::upper_bound(dst.objects_.begin(), dst.objects_.end(), o->creationIndex_,
                                    [](uint64_t idx, const std::unique_ptr<GameObject>& p) {
                                        return idx < p->creationIndex_;
                                    });
        dst.objects_.insert(pos, std::move(owned));
        o->scene_ = &dst;
    }
}

}  // namespace detail

}  // namespace tp::engine
