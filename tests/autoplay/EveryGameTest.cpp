// Every mini-game of the sequence on the whole road, played through the pointer only: a pupil's
// sequence reaches all seven games and posts them in one session record; an explorer's reaches
// the six games an explorer plays.

#include <httplib.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "service/Student.h"
#include "tests/autoplay/RoadFixture.h"
#include "tests/service/FakeService.h"

namespace velto::test {
namespace {

using Controller = Games::GamesMasterController;

// The names of the games a sequence deals, each once.
std::set<std::string> Dealt(int phase, bool exploring, const std::string& sound) {
    std::set<std::string> names;
    for (auto& game : Controller::BuildGameList(phase, exploring, sound))
        names.insert(game.Name());
    return names;
}

// Attempts per game name, over every game of a session record.
std::map<std::string, int> AttemptsByGame(const engine::JsonNode& record) {
    // A game can come up more than once in a record, so its attempts are added up: entries with 2
    // and 3 attempts give 5. A game with an empty attempts list still gets a key, with 0.
    std::map<std::string, int> attempts;
    for (auto game : record["games"])
        attempts[game["name"].AsString()] += static_cast<int>(game["attempts"].Count());
    return attempts;
}

TEST_F(RoadFixture, APupilsSequencePostsOneRecordWithAnAnswerFromEachOfTheSevenGames) {
    FakeService service;
    service.SetDeviceKey("device-key-for-tests");
    service.Answer("/students/phases", {200, R"({"phases": [{"id": 3, "sounds": []}]})"});
    service.Answer("/save-session", {200, R"({"status": "ok"})"});
    ASSERT_TRUE(ServiceSettings::SetBaseUrl(service.BaseUrl()));
    LoadContent();

    // As after pupil login on a teacher-enrolled device.
    ServerAPI::setDeviceKey("device-key-for-tests");
    auto pupil = engine::JsonNode::Parse(R"({"id": "p-9", "name": "Sam", "xp": 0})").node;
    UserAccount::GetInstance().SetIdentity(Student(pupil));
    UserAccount::state = UserAccount::State::Student;
    engine::SceneManager::LoadScene("PhaseSelect");
    auto player = Autoplayer(3, "sh", 0.0f);
    PlayUntilFinished(player);
    ASSERT_TRUE(finishedOk) << finishWhy;
    ASSERT_EQ(player->results().size(), 1u);
    EXPECT_TRUE(player->results()[0].won);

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
    auto record = engine::JsonNode::Parse(posts[0].body).node;
    EXPECT_EQ(record["playerId"].AsString(), "p-9");
    auto attempts = AttemptsByGame(record);
    auto dealt = Dealt(3, false, "sh");
    EXPECT_EQ(dealt.size(), 7u);
    for (auto& name : dealt)
        EXPECT_GE(attempts[name], 1) << name;
    EXPECT_EQ(attempts.size(), dealt.size()) << "a game outside the sequence";
    EXPECT_FALSE(tw.log.Contains("autoplay: no player for the game"));
}

TEST_F(RoadFixture, AnExplorersSequenceShowsTheSixExplorerGamesAndNeverSoundButtoning) {
    engine::SceneManager::LoadScene("LoadBundles");
    auto player = Autoplayer(4, "ai", 0.0f);
    PlayUntilFinished(player);
    ASSERT_TRUE(finishedOk) << finishWhy;
    ASSERT_EQ(player->results().size(), 1u);
    const auto& r = player->results()[0];
    EXPECT_TRUE(r.won);
    std::set<std::string> seen;
    for (auto game : r.record["games"])
        seen.insert(game["name"].AsString());
    EXPECT_EQ(seen, Dealt(4, true, "ai"));
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen.count(Controller::GameName(Controller::Game::SoundButton)), 0u)
        << "the explorer never plays sound buttoning";
    for (auto& [name, count] : AttemptsByGame(r.record))
        EXPECT_GE(count, 1) << name;
}

// The phase canvas's tricky words button starts a sequence of tricky words games alone, in every
// phase that has tricky words, won after three of them.
TEST_F(RoadFixture, TheTrickyWordsButtonOfEachPhasePlaysASequenceOfTrickyWordsGames) {
    for (int phase = 2; phase <= 5; ++phase) {
        engine::SceneManager::LoadScene("LoadBundles");
        auto player = Autoplayer(phase, "tricky", 0.2f);
        PlayUntilFinished(player);
        ASSERT_TRUE(finishedOk) << "phase " << phase << ": " << finishWhy;
        ASSERT_EQ(player->results().size(), 1u);
        const auto& r = player->results()[0];
        EXPECT_TRUE(r.won) << "phase " << phase;
        EXPECT_EQ(r.record["sound"].AsString(), "tricky");
        ASSERT_EQ(r.record["games"].Count(), 3u) << "phase " << phase;
        for (auto game : r.record["games"]) {
            EXPECT_EQ(game["name"].AsString(), "TrickyWords");
            for (auto attempt : game["attempts"])
                EXPECT_FALSE(attempt["meta"]["word"].AsString().empty());
        }
        // One autoplayer a run: the next phase gets a fresh one.
        engine::DestroyImmediate(player->gameObjectRef());
    }
}

}  // namespace
}  // namespace velto::test
