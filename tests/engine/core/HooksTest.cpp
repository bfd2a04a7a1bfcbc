/*
 * Records the hooks the engine calls on components and checks their order, their timing and what
 * happens when objects are disabled, destroyed or throw. Recorder appends "id:Hook" to the global
 * g_calls, which the fixture clears before each test and the tests clear again to look at one step
 * alone. Adding, enabling and disabling call hooks at once, while Start and the updates wait for
 * TestWorld to run a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

class Recorder : public Component {
  public:
    // Set by tests after AddComponent returns, so Awake and OnEnable have already been recorded
    // under "r".
    std::string id = "r";

  protected:
    void Awake() override { g_calls.push_back(id + ":Awake"); }
    void OnEnable() override { g_calls.push_back(id + ":OnEnable"); }
    void Start() override { g_calls.push_back(id + ":Start"); }
    void Update() override { g_calls.push_back(id + ":Update"); }
    void FixedUpdate() override { g_calls.push_back(id + ":FixedUpdate"); }
    void LateUpdate() override { g_calls.push_back(id + ":LateUpdate"); }
    void OnDisable() override { g_calls.push_back(id + ":OnDisable"); }
    void OnDestroy() override { g_calls.push_back(id + ":OnDestroy"); }
};

class Thrower : public Component {
  public:
    Ref<GameObject> missing;
    int updates = 0;

  protected:
    void Update() override {
        // Counted before the throw, so the count shows that the hook was entered.
        ++updates;
        missing->SetName("never");  // empty handle: throws NullReference
    }
};

class HooksTest : public ::testing::Test {
  protected:
    void SetUp() override { g_calls.clear(); }
    velto::test::TestWorld t;
};

TEST_F(HooksTest, OneFrameRunsHooksInOrder) {
    auto go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    g_calls.clear();
    t.Frame(0.02);  // exactly one fixed step
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"r:Start", "r:FixedUpdate", "r:Update", "r:LateUpdate"}));
    g_calls.clear();
    t.Frame(0.01);  // no fixed step is due
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r:Update", "r:LateUpdate"}));
}

TEST_F(HooksTest, FixedStepsFollowElapsedTime) {
    auto go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    g_calls.clear();
    // Time left over is carried to the next frame: 0.05 - 2 * 0.02 leaves 0.01, and 0.01 more
    // fills a third step.
    t.Frame(0.05);  // two fixed steps, 0.01 left over
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r:FixedUpdate"), 2);
    g_calls.clear();
    t.Frame(0.01);  // the left-over makes a third
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r:FixedUpdate"), 1);
}

TEST_F(HooksTest, InactiveObjectWakesOnActivationAndDisableStopsUpdates) {
    auto go = GameObject::Create("a");
    go->SetActive(false);
    // On an inactive object even Awake is held back, so the frame below records nothing.
    auto r = go->AddComponent<Recorder>();
    t.Frame();
    EXPECT_TRUE(g_calls.empty());
    go->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    g_calls.clear();
    // Disabled before its first active frame, so neither Start nor Update is ever recorded.
    r->SetEnabled(false);
    t.Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r:OnDisable"}));
}

TEST_F(HooksTest, ParentDeactivationReachesChildren) {
    auto parent = GameObject::Create("p");
    auto child = GameObject::Create("c", &parent->transform());
    child->AddComponent<Recorder>()->id = "c";
    g_calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c:OnDisable"}));
    // The child's own flag is untouched; only its state in the hierarchy follows the parent, which
    // lets it come back when the parent does.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    g_calls.clear();
    parent->SetActive(true);
    // Awake ran when the component was added and is not repeated.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c:OnEnable"}));
}

TEST_F(HooksTest, DestroyTakesEffectAtEndOfFrameWithChildren) {
    auto parent = GameObject::Create("p");
    auto child = GameObject::Create("c", &parent->transform());
    parent->AddComponent<Recorder>()->id = "p";
    child->AddComponent<Recorder>()->id = "c";
    // A handle to the component, to show that it empties along with those to its object.
    Ref<Recorder> handle = child->GetComponent<Recorder>();
    g_calls.clear();
    Destroy(parent);
    EXPECT_TRUE(parent);  // still there until the frame ends
    t.Frame();
    EXPECT_FALSE(parent);
    EXPECT_FALSE(child);
    EXPECT_FALSE(handle);
    // Both objects must get OnDestroy, but the order between parent and child is left open.
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "c:OnDestroy"), g_calls.end());
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "p:OnDestroy"), g_calls.end());
    EXPECT_EQ(t.world.ObjectCount(), 0u);
}

TEST_F(HooksTest, DestroyImmediateEmptiesHandlesAtOnce) {
    auto go = GameObject::Create("a");
    auto r = go->AddComponent<Recorder>();
    DestroyImmediate(go);
    EXPECT_FALSE(go);
    EXPECT_FALSE(r);
    // Using an empty handle throws instead of reaching freed memory.
    EXPECT_THROW(go->name(), NullReference);
}

TEST_F(HooksTest, ErrorInHookIsLoggedAndPlayGoesOn) {
    auto go = GameObject::Create("a");
    auto thrower = go->AddComponent<Thrower>();
    // Added after the thrower, so its three updates show that an error in one component does not
    // end the frame for the others.
    auto rec = go->AddComponent<Recorder>();
    t.Frames(3);
    // A component that throws is not switched off: it runs, and logs one error, in each of the
    // three frames.
    EXPECT_EQ(thrower->updates, 3);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r:Update"), 3);
    auto errors = t.log.errors();
    ASSERT_EQ(errors.size(), 3u);
    // rfind from position 0 tests whether the line starts with the word.
    EXPECT_EQ(errors[0].rfind("NullReference", 0), 0u) << errors[0];
}

}  // namespace

namespace {

class SelfDestroyer : public engine::Component {
  protected:
    // Runs while AddComponent is still at work on this object, so the component is gone before the
    // caller gets its handle.
    void Awake() override { engine::DestroyImmediate(gameObjectRef()); }
};

TEST(HooksAwake, ObjectDestroyedInItsOwnAwakeGivesAnEmptyHandle) {
    velto::test::TestWorld t;
    auto go = engine::GameObject::Create("doomed");
    auto c = go->AddComponent<SelfDestroyer>();
    EXPECT_FALSE(c);
    EXPECT_FALSE(go);
    // A frame afterwards shows that the world kept nothing of the destroyed object that would
    // raise an error.
    t.Frame();
    EXPECT_TRUE(t.log.errors().empty());
}

}  // namespace
