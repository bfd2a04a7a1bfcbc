// What a session record's reader says is wrong with it: the member, and where it sits in the
// record, since a device's log is all a developer has of a record that was refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/SessionRecord.h"

namespace velto::server {
namespace {

nlohmann::json Game() {
    return {{"name", "Hangman"},
            {"sound", "ch"},
            {"words", {"chip"}},
            {"attempts", {{{"success", true}, {"meta", {{"word", "chip"}}}}}}};
}

nlohmann::json Record() {
    return {{"xp", 11},          {"percentComplete", 0.5}, {"phase", 3},
            {"sound", "ch-tch"}, {"playerId", "7"},        {"games", {Game(), Game(), Game()}}};
}

TEST(SessionRecordTest, AFaultIsNamedWithTheGameAndAttemptItIsIn) {
    struct Case {
        const char* what;
        void (*spoil)(nlohmann::json&);
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"sound", [](nlohmann::json&) {}, ""},
        {"record's own member", [](nlohmann::json& r) { r["sound"] = 3; },
         "\"sound\" must be a string"},
        {"xp out of range", [](nlohmann::json& r) { r["xp"] = 16; }, "\"xp\" must be from 0 to 15"},
        {"a game's member", [](nlohmann::json& r) { r["games"][2]["name"] = nullptr; },
         "game 2: \"name\" must be a string"},
        {"a game's words", [](nlohmann::json& r) { r["games"][1]["words"] = {1}; },
         "game 1: \"words\" must hold strings only"},
        {"an attempt's member",
         [](nlohmann::json& r) {
             r["games"][1]["attempts"].push_back(
                 {{"success", "yes"}, {"meta", nlohmann::json::object()}});
         },
         "game 1: attempt 1: \"success\" must be true or false"},
        {"an attempt's meta",
         [](nlohmann::json& r) { r["games"][0]["attempts"][0]["meta"]["word"] = 5; },
         "game 0: attempt 0: \"meta\" must hold strings only"},
        {"an attempt that is no object", [](nlohmann::json& r) { r["games"][2]["attempts"] = {4}; },
         "game 2: attempt 0: must be an object"},
    };
    for (const Case& c : cases) {
        nlohmann::json record = Record();
        c.spoil(record);
        SessionRecord read;
        EXPECT_EQ(ReadSessionRecord(record, read), c.problem) << c.what;
    }
}

}  // namespace
}  // namespace velto::server
