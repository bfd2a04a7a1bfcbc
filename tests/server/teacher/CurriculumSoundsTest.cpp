// The teacher's map is made from the curriculum source by its own reader: its phases, sound keys
// and words must be the game's, as the bundle's word list has them, or a pupil's progress on a
// sound lands in no column ("sound c=s ce" is the key "c-ce", not "ce").
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "server/teacher/Curriculum.h"

namespace velto::test {
namespace {

TEST(TeacherCurriculum, HasThePhasesSoundKeysAndWordsOfTheGamesWordList) {
    std::ifstream in(VELTO_WORDLIST);
    ASSERT_TRUE(in) << VELTO_WORDLIST;
    nlohmann::ordered_json stages = nlohmann::ordered_json::parse(in)["stages"];
    const auto& phases = server::teacher::CurriculumSounds();
    ASSERT_EQ(phases.size(), stages.size());
    size_t index = 0;
    for (const auto& [phase, sounds] : stages.items()) {
        const server::teacher::PhaseSounds& teacher = phases[index++];
        EXPECT_EQ(std::to_string(teacher.phase), phase);
        std::vector<std::string> keys, teacherKeys;
        for (const auto& [key, lists] : sounds.items()) {
            keys.push_back(key);
            std::vector<std::string> words;
            for (const auto& record : lists["word"])
                words.push_back(record["word"].get<std::string>());
            for (size_t i = 0; i < teacher.keys.size(); ++i) {
                if (teacher.keys[i] == key) {
                    EXPECT_EQ(teacher.words[i], words) << key;
                }
            }
        }
        for (const std::string& key : teacher.keys)
            if (key != "tricky") teacherKeys.push_back(key);
        EXPECT_EQ(teacherKeys, keys) << "phase " << phase;
    }
}

}  // namespace
}  // namespace velto::test
