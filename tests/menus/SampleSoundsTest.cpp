// Find the sound on the real sample content: spellings that make the practised sound, such as
// "c" and "k" in a round for "ck", are never dealt as wrong choices.

#include <algorithm>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "games/findthesound/FindTheSoundGame.h"
#include "tests/autoplay/RoadFixture.h"

namespace velto::test {
namespace {

using Controller = Games::GamesMasterController;

class SampleSounds : public RoadFixture {
  protected:
    void SetUp() override {
        RoadFixture::SetUp();
        if (!engine::SceneManager::SceneExists("PupilLogin"))
            engine::SceneManager::Register("PupilLogin", [] {});
        LoadContent();
    }

    // Taps the button of `key` on the canvas of `phase` and waits for its game to open.
    engine::Ref<Games::FindTheSound::FindTheSoundGame> OpenRound(int phase, const std::string& key) {
        engine::SceneManager::LoadScene("Phase" + std::to_string(phase));
        tw.RunFor(0.6);
        auto button = engine::GameObject::Find("Canvas/" + key);
        if (!button) return nullptr;
        button->GetComponent<GameStartButton>()->Clicked("");
        tw.RunUntil([&] { return Scene() == "Game"; }, 10);
        tw.Frames(2);
        return engine::World::Current().FindObjectOfType<Games::FindTheSound::FindTheSoundGame>();
    }
};

TEST_F(SampleSounds, RoundsForCkAndSsNeverDealASpellingOfTheirSoundAsWrong) {
    struct Case {
        const char* key;
        std::set<std::string> sameSound;
    } cases[] = {{"ck", {"c", "k", "ck"}}, {"ss", {"s", "ss"}}, {"c-k", {"c", "k", "ck"}},
                 {"s", {"s", "ss"}}};
    for (const Case& c : cases) {
        auto game = OpenRound(2, c.key);
        ASSERT_TRUE(game) << c.key;
        for (const std::string& w : Controller::wrongGraphemes)
            EXPECT_FALSE(c.sameSound.count(w)) << c.key << " offers " << w << " as wrong";
        std::set<std::string> dealtWrong;
        for (int round = 0; round < 200; ++round) {
            ASSERT_TRUE(game->Begin());
            ASSERT_EQ(game->currentWrongGraphemes.size(), 3u);
            for (const std::string& w : game->currentWrongGraphemes) {
                EXPECT_FALSE(c.sameSound.count(w)) << c.key << " round " << round << " deals " << w;
                dealtWrong.insert(w);
            }
        }
        // The other sounds of the phase still come up, so the rounds are not empty of choice.
        EXPECT_GE(dealtWrong.size(), 10u) << c.key;
    }
}

}  // namespace
}  // namespace velto::test
