/*
 * Checks the record a play session keeps: games are opened with NextGame, attempts and words then
 * go to the active game, and ToJSON writes the whole as text. Order matters, since adding an
 * attempt or words before the first NextGame throws. Attempts and word lists are held through
 * shared pointers, so a change made after handing one over still reaches the record. Null ones are
 * accepted when added and make ToJSON throw later.
 */
#include "games/session/GameSession.h"

#include <gtest/gtest.h>

#include "engine/core/Errors.h"

namespace Games::Session {
namespace {

// Returns a shared pointer so that a test can hold on to the same attempt the session stores and
// compare the two by identity.
AttemptPtr Answer(bool success, std::map<std::string, std::string> meta = {}) {
    auto a = std::make_shared<Games::Session::Attempt>();
    a->Success = success;
    a->MetaData = std::move(meta);
    return a;
}

TEST(GameSessionTest, FreshRecord) {
    GameSession session;
    EXPECT_TRUE(session.Games.empty());
    EXPECT_FALSE(session.ActiveGame);
    EXPECT_EQ(session.Sound, "a");
    EXPECT_EQ(session.PlayerID, "0");
    // The comparison is on the full text, so the order of the keys and the spelling of the numbers
    // are fixed too, not just the values.
    EXPECT_EQ(session.ToJSON().Dump(),
              R"({"xp":0,"percentComplete":0,"phase":0,"sound":"a","playerId":"0","games":[]})");
}

TEST(GameSessionTest, SequenceLostInTheThirdGame) {
    GameSession session;
    session.Phase = 3;
    session.Sound = "ch-tch";
    session.PlayerID = "42";
    session.NextGame("FindTheSound", "ch-tch");
    session.Attempt(Answer(false, {{"sound", "sh"}}));
    session.Attempt(Answer(true, {{"sound", "tch"}}));
    session.NextGame("Hangman", "ch-tch");
    session.Attempt(Answer(false, {{"pressed", "sh"}}));
    // Kept to show that NextGame returns the very game it makes active; the attempt after it must
    // land here and not in the two earlier games.
    auto third = session.NextGame("SoundButtoning", "ch-tch");
    session.Attempt(Answer(false));
    // XP is set by hand, and 1 / 15 gives the 0.06666667 expected below.
    session.XP = 1;
    EXPECT_EQ(session.ActiveGame, third);
    EXPECT_EQ(
        session.ToJSON().Dump(),
        R"({"xp":1,"percentComplete":0.06666667,"phase":3,"sound":"ch-tch","playerId":"42","games":[)"
        R"({"name":"FindTheSound","sound":"ch-tch","words":[],"attempts":[{"success":false,"meta":{"sound":"sh"}},{"success":true,"meta":{"sound":"tch"}}]},)"
        R"({"name":"Hangman","sound":"ch-tch","words":[],"attempts":[{"success":false,"meta":{"pressed":"sh"}}]},)"
        R"({"name":"SoundButtoning","sound":"ch-tch","words":[],"attempts":[{"success":false,"meta":{}}]}]})");
}

TEST(GameSessionTest, PercentCompleteAsWritten) {
    struct Row {
        int xp;
        const char* text;
    };
    // The share is XP / 15 written with seven significant digits, and whole results carry no
    // decimal point: 15 gives "1" and 0 gives "0".
    for (Row row : {Row{11, "0.7333333"}, Row{1, "0.06666667"}, Row{15, "1"}, Row{0, "0"}}) {
        GameSession session;
        session.XP = row.xp;
        EXPECT_EQ(session.ToJSON()["percentComplete"].Dump(), row.text) << row.xp;
        EXPECT_EQ(session.ToJSON()["xp"].AsInt(), row.xp);
    }
    // 12 right answers of 16 earn floor(12 * 15 / 16) XP.
    GameSession won;
    // Integer arithmetic, so multiplying must come first: 180 / 16 drops to 11, while 12 / 16
    // first would give 0.
    won.XP = 12 * 15 / 16;
    EXPECT_EQ(won.XP, 11);
    EXPECT_FLOAT_EQ(won.PercentComplete(), 11.0f / 15.0f);
}

TEST(GameSessionTest, AttemptsGoToTheActiveGameAndComeBack) {
    GameSession session;
    // No game is active yet, so the attempt and both forms of SetGameWords, by value and by
    // pointer, must throw.
    EXPECT_THROW(session.Attempt(Answer(true)), engine::NullReference);
    EXPECT_THROW(session.SetGameWords(std::vector<WordPtr>()), engine::NullReference);
    EXPECT_THROW(session.SetGameWords(std::make_shared<std::vector<WordPtr>>()),
                 engine::NullReference);
    session.NextGame("AlienWords", "ai");
    auto a = Answer(true);
    EXPECT_EQ(session.Attempt(a), a);
    Games::Session::Attempt byValue;
    byValue.MetaData["Letters"] = "r,ai,n";
    // An attempt passed by value is stored as a new object, and the returned pointer leads to that
    // stored one, so setting Success here changes the record.
    session.Attempt(byValue)->Success = true;
    ASSERT_EQ(session.ActiveGame->Attempts.size(), 2u);
    EXPECT_TRUE(session.ActiveGame->Attempts[1]->Success);
    EXPECT_EQ(session.ActiveGame->Attempts[1]->ToJson().Dump(),
              R"({"success":true,"meta":{"Letters":"r,ai,n"}})");
}

TEST(GameSessionTest, WordsAreWrittenAsTheirText) {
    GameSession session;
    session.NextGame("MatchingPictures", "oa");
    // A new game starts with an empty list, not a null one, which lets it be written before any
    // words are set.
    EXPECT_TRUE(session.ActiveGame->Words && session.ActiveGame->Words->empty());
    session.SetGameWords(
        std::vector<WordPtr>{Word::getStringAsWord("boat"), Word::getStringAsWord("goat")});
    EXPECT_EQ(session.ToJSON()["games"][0]["words"].Dump(), R"(["boat","goat"])");
}

TEST(GameSessionTest, TheGameKeepsTheWordListItselfNotACopy) {
    GameSession session;
    auto game = session.NextGame("PictureMatching", "oa");
    auto words = std::make_shared<std::vector<WordPtr>>();
    words->push_back(Word::getStringAsWord("boat"));
    session.SetGameWords(words);
    EXPECT_EQ(game->Words, words);
    // Added after the list was handed over, yet "coat" must appear in the record because game and
    // test share one list.
    words->push_back(Word::getStringAsWord("coat"));
    EXPECT_EQ(session.ToJSON()["games"][0]["words"].Dump(), R"(["boat","coat"])");
    // Setting a null list is accepted; the failure comes only when the record is written.
    session.SetGameWords(std::shared_ptr<std::vector<WordPtr>>());
    EXPECT_THROW(session.ToJSON(), engine::NullReference);
}

TEST(GameSessionTest, NoAttemptIsKeptAndFailsTheRecordWhenWritten) {
    GameSession session;
    session.NextGame("Hangman", "ee");
    EXPECT_EQ(session.Attempt(AttemptPtr()), nullptr);
    // The null attempt still takes a place in the list, so it counts as one.
    EXPECT_EQ(session.ActiveGame->Attempts.size(), 1u);
    EXPECT_THROW(session.ToJSON(), engine::NullReference);
}

TEST(GameSessionTest, TextIsEscapedByTheWriter) {
    GameSession session;
    session.PlayerID = "a\"b";
    session.NextGame("Hangman", "ee");
    session.Attempt(Answer(true, {{"chosen", "line\nbreak"}}));
    // Reading the text back checks that quote and line break survive the round trip, whatever
    // escape form the writer picks.
    auto parsed = engine::JsonNode::Parse(session.ToJSON().Dump());
    ASSERT_EQ(parsed.kind, engine::JsonParseResult::Value);
    EXPECT_EQ(parsed.node["playerId"].AsString(), "a\"b");
    EXPECT_EQ(parsed.node["games"][0]["attempts"][0]["meta"]["chosen"].AsString(), "line\nbreak");
}

}  // namespace
}  // namespace Games::Session
