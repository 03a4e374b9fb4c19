/*
 * Loads scenes and instantiates registered objects, then checks what exists and under which name.
 * SetUp registers two small scenes and enters One at once, while the loads a test asks for go
 * through only when frame() ticks the engine. That is why the active scene is checked on both
 * sides of a tick.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace kv;

namespace {
struct Marker : Component {
    KV_COMPONENT(Marker)
};

struct SceneTest : testing::Test {
    std::vector<std::string> loaded;
    void SetUp() override
    {
        SceneManager::RegisterScene("One", [] { GameObject::Create("one")->AddComponent<Marker>(); });
        SceneManager::RegisterScene("Two", [] { GameObject::Create("two"); });
        // Added before the first load, so loaded already starts with "One" when a test begins.
        SceneManager::AddSceneLoadedListener([this](const std::string& s) { loaded.push_back(s); });
        Engine::Get().LoadSceneNow("One");
    }
    void frame() { Engine::Get().Tick(1.0f / 60); }
};
}  // namespace

TEST_F(SceneTest, LoadReplacesTheSceneAtTheEndOfTheFrameAndKeepsMarkedObjects)
{
    GameObject* kept = GameObject::Create("kept");
    GameObject::DontDestroyOnLoad(kept);
    SceneManager::LoadScene("Two");
    EXPECT_EQ(SceneManager::activeSceneName(), "One");
    frame();
    EXPECT_EQ(SceneManager::activeSceneName(), "Two");
    EXPECT_EQ(GameObject::Find("one"), nullptr);
    EXPECT_NE(GameObject::Find("two"), nullptr);
    // Comparing pointers shows that the same object survived, not a new one of that name.
    EXPECT_EQ(GameObject::Find("kept"), kept);
    EXPECT_EQ(loaded, (std::vector<std::string>{"One", "Two"}));
}

TEST_F(SceneTest, BackgroundLoadHoldsAtNinetyPercentUntilAllowed)
{
    SceneManager::SetBackgroundLoadSeconds(0.1f);
    auto op = SceneManager::LoadSceneAsync("Two");
    op->allowSceneActivation = false;
    // 30 frames are 0.5 s, five times the background load time, so what holds progress at 0.9 is
    // the activation flag and not unfinished loading.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::activeSceneName(), "One");
    op->allowSceneActivation = true;
    frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::activeSceneName(), "Two");
}

TEST_F(SceneTest, UnknownScenesAreRefusedWithALogLine)
{
    SceneManager::LoadScene("Nowhere");
    frame();
    EXPECT_EQ(SceneManager::activeSceneName(), "One");
    EXPECT_TRUE(Log::Contains("Scene 'Nowhere' couldn't be loaded because it has not been added to the build"));
}

TEST_F(SceneTest, InstantiateNamesTheCopyAndPlacesIt)
{
    Resources::Register("Motorcycle_root", [] {
        GameObject* root = GameObject::Create("Motorcycle_root");
        GameObject::Create("Wheelie_helper", root->transform());
        root->AddComponent<Marker>();
        return root;
    });
    GameObject* copy = Resources::Instantiate("Motorcycle_root", {1, 2, 3}, Quaternion::Euler(0, 90, 0));
    ASSERT_NE(copy, nullptr);
    // The factory names the root without a suffix; Instantiate adds "(Clone)", and Find knows the
    // copy by the new name.
    EXPECT_EQ(copy->name, "Motorcycle_root(Clone)");
    EXPECT_EQ(GameObject::Find("Motorcycle_root(Clone)"), copy);
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
    EXPECT_NE(copy->transform()->Find("Wheelie_helper"), nullptr);
    EXPECT_EQ(Resources::Instantiate("Missing"), nullptr);
}
