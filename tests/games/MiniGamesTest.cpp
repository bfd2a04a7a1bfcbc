// The list of mini-games on its own: which games a sequence deals, in which order, and games with
// a sequence of their own. The program links no game, so the games here are the test's.

#include <gtest/gtest.h>

#include "games/MiniGames.h"

namespace velto::test {
namespace {

using Games::Deal;
using Games::GameId;
using Games::MiniGame;
using Games::Players;

std::vector<std::string> Names(const std::vector<GameId>& list) {
    std::vector<std::string> names;
    for (auto& g : list)
        names.push_back(g.Name());
    return names;
}

class MiniGamesTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Registered out of slot order, as static initialisation may run them.
        Games::RegisterMiniGame({.name = "Second", .slot = 2, .deals = {{.place = 2}}});
        Games::RegisterMiniGame(
            {.name = "First", .slot = 1, .deals = {{.place = 1}, {.place = 4}}});
        Games::RegisterMiniGame(
            {.name = "ForPupils", .slot = 3, .deals = {{.place = 3, .players = Players::Pupil}}});
        Games::RegisterMiniGame({.name = "ForExplorers",
                                 .slot = 4,
                                 .deals = {{.place = 3, .players = Players::Explorer}}});
        Games::RegisterMiniGame(
            {.name = "LaterPhases", .slot = 5, .deals = {{.place = 3, .phases = {3, 4}}}});
        Games::RegisterMiniGame({.name = "OwnSequence",
                                 .slot = 6,
                                 .deals = {{.place = 1, .phases = {2, 3}}},
                                 .ownSequence = "own",
                                 .sequenceWins = 3});
    }
};

TEST_F(MiniGamesTest, ASequenceDealsByPlaceThenSlotForItsPhaseAndPlayer) {
    struct Case {
        int phase;
        bool exploring;
        std::vector<std::string> games;
    };
    for (const Case& c : {
             Case{2, false, {"First", "Second", "ForPupils", "First"}},
             Case{2, true, {"First", "Second", "ForExplorers", "First"}},
             Case{3, true, {"First", "Second", "ForExplorers", "LaterPhases", "First"}},
         })
        EXPECT_EQ(Names(Games::DealGames("sh", c.phase, c.exploring)), c.games)
            << "phase " << c.phase << (c.exploring ? ", explorer" : ", pupil");
}

TEST_F(MiniGamesTest, AGameWithItsOwnSequenceIsDealtOnlyThere) {
    EXPECT_EQ(Names(Games::DealGames("own", 3, true)), (std::vector<std::string>{"OwnSequence"}));
    EXPECT_TRUE(Games::DealGames("own", 5, true).empty()) << "not dealt in phase 5";
    ASSERT_TRUE(Games::SequenceOwner("own"));
    EXPECT_EQ(Games::SequenceOwner("own")->sequenceWins, 3);
    EXPECT_FALSE(Games::SequenceOwner("sh"));
    EXPECT_FALSE(Games::SequenceOwner(""));
}

TEST_F(MiniGamesTest, TheListIsInSlotOrderAndARegistrationReplacesItsName) {
    std::vector<std::string> names;
    for (const MiniGame& g : Games::MiniGames())
        names.push_back(g.name);
    EXPECT_EQ(names, (std::vector<std::string>{"First", "Second", "ForPupils", "ForExplorers",
                                               "LaterPhases", "OwnSequence"}));
    Games::RegisterMiniGame({.name = "Second", .title = "Again", .slot = 2});
    ASSERT_TRUE(Games::FindMiniGame("Second"));
    EXPECT_EQ(Games::FindMiniGame("Second")->title, "Again");
    EXPECT_EQ(Games::MiniGames().size(), 6u);
    EXPECT_FALSE(Games::FindMiniGame("Nobody"));
    Games::RegisterMiniGame({.name = "Second", .slot = 2, .deals = {{.place = 2}}});
}

}  // namespace
}  // namespace velto::test
