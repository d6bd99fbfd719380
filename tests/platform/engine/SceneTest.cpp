// Scene loading, objects kept across loads, prefabs, and the lookups by name and tag.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TestHost.h"

namespace tp::engine::test {
namespace {

using Lines = std::vector<std::string>;

class SceneTest : public ::testing::Test {
protected:
    // Registering only hands over the builders; they run when a scene is loaded. One uses the
    // scene it is given and the others GameObject::Create, so both ways must put the object into
    // the scene being loaded.
    void SetUp() override {
        SceneManager::Register("First", [this](Scene&) {
            GameObject::Create("firstObj")->AddComponent<Recorder>(log, "first");
        });
        SceneManager::Register("Second", [this](Scene& s) {
            s.CreateObject("secondObj")->AddComponent<Recorder>(log, "second");
        });
        SceneManager::Register("Third", [this](Scene&) {
            GameObject::Create("thirdObj")->AddComponent<Recorder>(log, "third");
        });
    }
    Log log;  // outlives the host, whose shut-down still logs OnDestroy
    TestHost host;
};

TEST_F(SceneTest, LoadIsDeferredAndTheLastRequestWins) {
    // The host's own load has taken effect by the time it returns, unlike the SceneManager calls
    // further down.
    host.LoadScene("First");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
    host.Step();
    // Drops the lines logged so far, so the next comparison starts with the frame under test.
    log.Take();

    SceneManager::LoadScene("Second");
    SceneManager::LoadScene("Third");
    EXPECT_NE(GameObject::Find("firstObj"), nullptr);  // not before the end of the frame
    host.Step();
    // The old scene gets its full Update before it is torn down, and only then does the new one
    // wake. Start waits for the following frame. No line from "second" appears, so the request
    // that was replaced wasn't built at all.
    EXPECT_EQ(log.Take(), (Lines{"first:Update", "first:OnDisable", "first:OnDestroy",
                                 "third:Awake", "third:OnEnable"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Third");
    EXPECT_EQ(GameObject::Find("firstObj"), nullptr);
    EXPECT_EQ(GameObject::Find("secondObj"), nullptr);
    host.Step();
    EXPECT_EQ(log.Take(), (Lines{"third:Start", "third:Update"}));
}

TEST_F(SceneTest, KeptObjectsSurviveLoadsAndStayVisible) {
    host.LoadScene("First");
    auto* keeper = GameObject::Create("keeper");
    auto* child = GameObject::Create("keeperChild", keeper);
    keeper->AddComponent<Recorder>(log, "keeper");
    child->SetTag("kept");
    // The call is made on the child on purpose: its root has to move with it, as the next line
    // checks on the keeper.
    GameObject::DontDestroyOnLoad(child);  // keeps the whole tree
    EXPECT_EQ(&keeper->scene(), &SceneManager::PersistentScene());
    SceneManager::LoadScene("Second");
    host.Step();
    EXPECT_EQ(GameObject::Find("keeper"), keeper);
    EXPECT_EQ(GameObject::FindWithTag("kept"), child);
    EXPECT_EQ(GameObject::Find("firstObj"), nullptr);
    host.Step();
    const auto lines = log.Take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "keeper:OnDestroy"), 0);
    // One Update falls in the frame that swaps the scenes and one in the frame after it, so the
    // swap costs the kept object no frame.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "keeper:Update"), 2);
}

TEST_F(SceneTest, UnknownSceneKeepsTheCurrentOne) {
    host.LoadScene("First");
    ::testing::internal::CaptureStderr();
    // The capture spans the request and the following step, so the complaint may come from either,
    // but it must name the scene.
    SceneManager::LoadScene("Nowhere");
    host.Step();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Nowhere"), std::string::npos);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
    EXPECT_NE(GameObject::Find("firstObj"), nullptr);
}

TEST_F(SceneTest, PrefabsBuildIntoTheActiveScene) {
    // The builder has to pass the parent on and return what it made, because Instantiate's result
    // and the object's place in the tree are both checked below.
    SceneManager::RegisterPrefab("Player", [](GameObject* parent) {
        auto* o = GameObject::Create("Player(Clone)", parent);
        o->SetTag("p2");
        return o;
    });
    host.LoadScene("First");
    EXPECT_TRUE(SceneManager::HasPrefab("Player"));
    auto* table = GameObject::Create("table");
    auto* p = SceneManager::Instantiate("Player", table);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->parent(), table);
    EXPECT_EQ(&p->scene(), &SceneManager::GetActiveScene());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(SceneManager::Instantiate("Missing"), nullptr);
    EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
}

TEST_F(SceneTest, LookupsSeeActiveObjectsInCreationOrder) {
    auto* a = GameObject::Create("same");
    // Made between the two others and then moved to the persistent scene. The expected list {a,
    // kept, b} shows that the order is that of creation, across scenes, and not one scene after
    // another.
    auto* kept = GameObject::Create("kept");
    auto* b = GameObject::Create("same");
    auto* hidden = GameObject::Create("hidden");
    auto* doomed = GameObject::Create("doomed");
    for (auto* o : {a, kept, b, hidden, doomed}) o->SetTag("t");
    GameObject::DontDestroyOnLoad(kept);
    hidden->SetActive(false);
    // No frame is stepped here, so the object still awaits its end, yet lookups must pass over it
    // from this moment.
    GameObject::Destroy(doomed);

    EXPECT_EQ(GameObject::Find("same"), a);
    EXPECT_EQ(GameObject::Find("hidden"), nullptr);
    EXPECT_EQ(GameObject::Find("doomed"), nullptr);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("t"), (std::vector<GameObject*>{a, kept, b}));
    a->SetActive(false);
    EXPECT_EQ(GameObject::Find("same"), b);
    EXPECT_EQ(GameObject::FindWithTag("t"), kept);
    EXPECT_EQ(GameObject::FindWithTag("none"), nullptr);
}

TEST_F(SceneTest, HierarchyPathsAndSiblings) {
    auto* root = GameObject::Create("root");
    auto* panel = GameObject::Create("panel", root);
    auto* button = GameObject::Create("button", panel);
    auto* other = GameObject::Create("other", root);
    // A bare name is found at any depth, while a path must match step by step from parent to
    // child, so the reversed one below fails.
    EXPECT_EQ(root->FindChild("button"), button);
    EXPECT_EQ(root->FindChild("panel/button"), button);
    EXPECT_EQ(root->FindChild("button/panel"), nullptr);
    EXPECT_EQ(GameObject::Find("root/panel/button"), button);
    EXPECT_EQ(GameObject::Find("/panel/button"), nullptr);  // panel is no root

    EXPECT_EQ(panel->siblingIndex(), 0u);
    panel->SetAsLastSibling();
    // The panel was made first and stood at index 0; moving it last leaves the other one in front.
    EXPECT_EQ(root->children(), (std::vector<GameObject*>{other, panel}));

    ::testing::internal::CaptureStderr();
    root->SetParent(button);  // a cycle is refused
    EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
    // A refused move must leave the tree as it was, with the root still having no parent.
    EXPECT_EQ(root->parent(), nullptr);

    button->SetParent(other);
    EXPECT_EQ(button->parent(), other);
    EXPECT_TRUE(panel->children().empty());
    panel->rect = {10, 20, 100, 50};
    other->rect = {5, 5, 30, 30};
    button->rect = {1, 2, 3, 4};
    // The button now lies under the other object, so its offset adds to that one: 5 + 1 = 6 and 5
    // + 2 = 7. Had the panel still counted, the sum would be 11 and 22.
    const auto w = button->WorldRect();
    EXPECT_FLOAT_EQ(w.x, 6);
    EXPECT_FLOAT_EQ(w.y, 7);
}

TEST_F(SceneTest, ReparentingUnderAnInactiveParentDisables) {
    auto* off = GameObject::Create("off");
    off->SetActive(false);
    auto* obj = GameObject::Create("obj");
    obj->AddComponent<Recorder>(log, "obj");
    log.Take();
    obj->SetParent(off);
    // The object's own active flag isn't touched; the parent's state decides. Coming back gives
    // OnEnable alone, without a second Awake.
    EXPECT_EQ(log.Take(), (Lines{"obj:OnDisable"}));
    obj->SetParent(nullptr);
    EXPECT_EQ(log.Take(), (Lines{"obj:OnEnable"}));
}

}  // namespace
}  // namespace tp::engine::test
