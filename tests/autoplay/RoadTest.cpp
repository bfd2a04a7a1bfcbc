// Whole sequences played through the pointer only, from the loading screen to the phase canvas the
// completion dialog returns to.

#include <httplib.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "service/Student.h"
#include "tests/autoplay/RoadFixture.h"
#include "tests/service/FakeService.h"

namespace velto::test {
namespace {

float FillOf(const std::string& soundKey) {
    auto fill = engine::GameObject::Find("Canvas/" + soundKey + "/FillMask/Fill");
    return fill ? fill->GetComponent<engine::RectTransform>()->sizeDelta.y : -1;
}

TEST_F(RoadFixture, ExplorerWinsPhase3ShAndTheCanvasShowsTheResult) {
    engine::SceneManager::LoadScene("LoadBundles");
    auto player = Autoplayer(3, "sh", 0.0f);
    PlayUntilFinished(player);
    ASSERT_TRUE(finishedOk) << finishWhy;
    ASSERT_EQ(player->results().size(), 1u);
    const auto& r = player->results()[0];
    EXPECT_TRUE(r.won);
    EXPECT_EQ(r.phase, 3);
    EXPECT_EQ(r.sound, "sh");
    EXPECT_EQ(r.attempts, r.right);
    EXPECT_EQ(r.xp, 15);

    EXPECT_EQ(engine::PlayerPrefs::GetInt("player-xp", 0), 15);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("score-3-sh", 0), 100);
    EXPECT_EQ(Scene(), "Phase3");
    // The fill rises 2.5 a frame; it has had the whole second the player waited.
    EXPECT_FLOAT_EQ(FillOf("sh"), 100);
    EXPECT_FLOAT_EQ(FillOf("ch"), 0);
}

TEST_F(RoadFixture, ExplorerPhase4AiPlaysEveryGameOfTheSoundThroughThePointer) {
    engine::SceneManager::LoadScene("LoadBundles");
    auto player = Autoplayer(4, "ai", 0.1f);
    PlayUntilFinished(player);
    ASSERT_TRUE(finishedOk) << finishWhy;
    ASSERT_EQ(player->results().size(), 1u);
    const auto& r = player->results()[0];
    EXPECT_FALSE(r.skippedOut);
    std::map<std::string, int> attempts;
    for (auto game : r.record["games"])
        attempts[game["name"].AsString()] += static_cast<int>(game["attempts"].Count());
    for (const char* name : {"FindTheSound", "Hangman", "HowLettersWork", "AlienWords"})
        EXPECT_GE(attempts[name], 1) << name;
    EXPECT_FALSE(tw.log.Contains("autoplay: no player for the game"));
    EXPECT_LT(r.right, r.attempts);  // some answers were wrong on purpose
}

// A tablet turned mid-game: gestures already queued must still land where their targets stand
// once the screen has its new shape, or a player waits for ever on a tap that missed.
TEST_F(RoadFixture, ASequenceIsWonWhileTheScreenKeepsChangingShapeUnderTheFinger) {
    engine::SceneManager::LoadScene("LoadBundles");
    auto player = Autoplayer(4, "ai", 0.0f);
    const int shapes[][2] = {{1024, 768}, {2340, 1080}, {1920, 1080}};
    int frame = 0;
    bool done = tw.RunUntil(
        [&] {
            ++frame;
            if (frame % 11 == 0) {
                const auto& shape = shapes[(frame / 11) % 3];
                engine::Screen::SetSize(shape[0], shape[1]);
            }
            return player->finished();
        },
        900);
    engine::Screen::SetSize(1920, 1080);
    ASSERT_TRUE(done) << Scene();
    ASSERT_TRUE(finishedOk) << finishWhy;
    ASSERT_EQ(player->results().size(), 1u);
    EXPECT_TRUE(player->results()[0].won);
    EXPECT_FALSE(player->results()[0].skippedOut);
}

TEST_F(RoadFixture, LostSequenceIsWorthOneXpInTheRecordAndNothingToTheExplorer) {
    engine::SceneManager::LoadScene("LoadBundles");
    auto player = Autoplayer(3, "sh", 1.0f);
    PlayUntilFinished(player);
    ASSERT_TRUE(finishedOk) << finishWhy;
    ASSERT_EQ(player->results().size(), 1u);
    const auto& r = player->results()[0];
    EXPECT_FALSE(r.won);
    EXPECT_FALSE(r.skippedOut);
    EXPECT_EQ(r.xp, 1);
    EXPECT_EQ(r.right, 0);
    EXPECT_GE(r.attempts, 3);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("player-xp", 0), 0);
    EXPECT_NEAR(engine::PlayerPrefs::GetFloat("score-3-sh", 0), 100.0f / 15, 1e-3);
}

TEST_F(RoadFixture, PupilSequencePostsOneSessionWithTheGamesPlayed) {
    FakeService service;
    service.SetDeviceKey("device-key-for-tests");
    service.Answer("/students/phases", {200, R"({"phases": [{"id": 3, "sounds": []}]})"});
    service.Answer("/save-session", {200, R"({"status": "ok"})"});
    ASSERT_TRUE(ServiceSettings::SetBaseUrl(service.BaseUrl()));
    LoadContent();

    // As after pupil login on a teacher-enrolled device.
    ServerAPI::setDeviceKey("device-key-for-tests");
    auto pupil = engine::JsonNode::Parse(R"({"id": "p-7", "name": "Ada", "xp": 40})").node;
    UserAccount::GetInstance().SetIdentity(Student(pupil));
    UserAccount::state = UserAccount::State::Student;
    engine::SceneManager::LoadScene("PhaseSelect");
    auto player = Autoplayer(3, "sh", 0.25f);
    PlayUntilFinished(player);
    ASSERT_TRUE(finishedOk) << finishWhy;
    ASSERT_EQ(player->results().size(), 1u);

    auto posted = [&] {
        for (auto& seen : service.Seen())
            if (seen.path == "/save-session") return true;
        return false;
    };
    ASSERT_TRUE(PlayOnUntil(posted)) << "no session record reached the service";
    std::vector<SeenRequest> posts;
    for (auto& seen : service.Seen())
        if (seen.path == "/save-session") posts.push_back(seen);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_TRUE(posts[0].signatureValid);
    auto body = engine::JsonNode::Parse(posts[0].body).node;
    const auto& r = player->results()[0];
    EXPECT_EQ(body["playerId"].AsString(), "p-7");
    EXPECT_EQ(body["sound"].AsString(), "sh");
    EXPECT_EQ(body["games"].Count(), static_cast<size_t>(r.games));
    int attempts = 0;
    for (auto game : body["games"])
        attempts += static_cast<int>(game["attempts"].Count());
    EXPECT_EQ(attempts, r.attempts);
    EXPECT_GT(attempts, 0);
    // A pupil's result goes to the service, not to the explorer's keys.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("score-3-sh"));
}

TEST_F(RoadFixture, SoundWithoutPictureWordsSkipsHangmanUntilTheSequenceEnds) {
    LoadContent();
    // "sh" words without pictures: hangman cannot begin and is skipped every time.
    auto list = std::make_shared<engine::TextAsset>();
    list->name = "wordlist";
    list->text = R"({"stages": {"3": {
        "sh": {"word": [{"word": "shin", "sounds": "sh,i,n", "has_image": false}]},
        "ch": {"word": [{"word": "chin", "sounds": "ch,i,n", "has_image": true}]}}}})";
    Games::Word::SetJson(list);
    engine::SceneManager::LoadScene("Phase3");
    auto player = Autoplayer(3, "sh", 0.0f);
    PlayUntilFinished(player);
    ASSERT_TRUE(finishedOk) << finishWhy;
    ASSERT_EQ(player->results().size(), 1u);
    const auto& r = player->results()[0];
    EXPECT_TRUE(r.skippedOut);
    EXPECT_FALSE(r.won);
    // Two rounds of the list: find the sound twice and how letters work once in each, while
    // hangman, the games not in the scene and alien words (no made-up words) are skipped.
    std::vector<std::string> names;
    for (auto game : r.record["games"])
        names.push_back(game["name"].AsString());
    EXPECT_EQ(names, (std::vector<std::string>{"FindTheSound", "HowLettersWork", "FindTheSound",
                                               "FindTheSound", "HowLettersWork"}));
    EXPECT_EQ(r.games, 5);
}

}  // namespace
}  // namespace velto::test
