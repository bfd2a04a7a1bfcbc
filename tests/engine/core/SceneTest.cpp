/*
 * Two small scenes are registered by name and loaded through the scene manager, while their
 * components write lifecycle events to a global list that the tests compare in order. A load
 * request is carried out at the end of the frame, so every test that loads a scene steps a frame
 * before looking at the result. One component type keeps itself alive across loads and holds a
 * static reference to its single instance, which has to be cleared between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Global because the trackers are built inside scene callbacks, and their OnDestroy entries must
// outlive them.
std::vector<std::string> g_events;

class Tracker : public Component {
  public:
    explicit Tracker(std::string i) : id(std::move(i)) {}
    std::string id;

  protected:
    void Awake() override { g_events.push_back(id + " Awake"); }
    void Start() override { g_events.push_back(id + " Start"); }
    void OnDestroy() override { g_events.push_back(id + " OnDestroy"); }
};

// A singleton that survives loads; a second copy destroys itself at once.
class Keeper : public Component {
  public:
    static Ref<Keeper> Instance;

  protected:
    void Awake() override {
        if (Instance && Instance.get() != this) {
            // Returning straight after this leaves Instance pointing at the first copy and keeps
            // the duplicate from being marked as persistent.
            Destroy(gameObjectRef());
            return;
        }
        Instance = self<Keeper>();
        DontDestroyOnLoad(gameObjectRef());
    }
};
Ref<Keeper> Keeper::Instance;

void MakeTracked(const std::string& id) {
    GameObject::Create(id)->AddComponent<Tracker>(id);
}

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_events.clear();
        // The static reference outlives a single test, so it is emptied before the next one builds
        // its own keeper.
        Keeper::Instance.Reset();
        SceneManager::Register("One", [] {
            MakeTracked("one");
            GameObject::Create("keeper")->AddComponent<Keeper>();
        });
        SceneManager::Register("Two", [] { MakeTracked("two"); });
    }
    velto::test::TestWorld t;
};

TEST_F(SceneTest, LoadTakesEffectAtEndOfFrameAndTellsListeners) {
    std::vector<std::string> loaded;
    SceneManager::AddSceneLoadedListener([&](const std::string& n) { loaded.push_back(n); });
    SceneManager::LoadScene("One");
    // The request alone builds nothing; not even Awake has run yet.
    EXPECT_TRUE(g_events.empty());
    t.Frame();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "One");
    // Awake runs during the load at the end of the frame, after that frame's chance to call Start,
    // so "one Start" is missing until the next frame.
    EXPECT_EQ(g_events, (std::vector<std::string>{"one Awake"}));
    t.Frame();
    SceneManager::LoadScene("Two");
    t.Frame();
    // The old scene's objects are destroyed before the new scene's are built, so OnDestroy of
    // "one" precedes Awake of "two".
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"one Awake", "one Start", "one OnDestroy", "two Awake"}));
    EXPECT_EQ(loaded, (std::vector<std::string>{"One", "Two"}));
    t.Frame();
    EXPECT_EQ(g_events.back(), "two Start");
}

TEST_F(SceneTest, PersistentSingletonSurvivesAndItsSecondCopyGoes) {
    SceneManager::LoadScene("One");
    t.Frame();
    Ref<Keeper> first = Keeper::Instance;
    ASSERT_TRUE(first);
    SceneManager::LoadScene("Two");
    t.Frame();
    EXPECT_TRUE(first);
    SceneManager::LoadScene("One");  // builds a second keeper
    t.Frame();
    // The first frame ends with the load, in which the second copy asks to be destroyed; this one
    // gives that request time to be carried out.
    t.Frame();
    EXPECT_EQ(Keeper::Instance, first);
    EXPECT_EQ(t.world.FindObjectsOfType<Keeper>().size(), 1u);
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndIgnored) {
    EXPECT_FALSE(SceneManager::SceneExists("Nowhere"));
    EXPECT_TRUE(SceneManager::SceneExists("One"));
    SceneManager::LoadScene("Nowhere");
    t.Frame();
    EXPECT_EQ(t.log.errors().size(), 1u);
}

}  // namespace
