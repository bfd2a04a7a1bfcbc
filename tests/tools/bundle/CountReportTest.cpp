// The packing report a content author reads: every phase gets its row, the last one too, and
// alien words are never counted as words.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/bundle/CountReport.h"

namespace velto::bundle {
namespace {

using Json = nlohmann::ordered_json;

Json Record(const std::string& word, bool alien, bool picture) {
    return Json{{"word", word},
                {"sounds", ""},
                {"sounds_audio", Json::array()},
                {"alien", alien},
                {"has_image", picture}};
}

// The columns of the row that starts with phase, split at white space.
std::vector<std::string> Row(const std::string& report, const std::string& phase) {
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream cells(line);
        std::vector<std::string> row;
        for (std::string cell; cells >> cell;)
            row.push_back(cell);
        if (!row.empty() && row[0] == phase) return row;
    }
    return {};
}

TEST(CountReportTest, EveryPhaseHasItsRowAndAlienWordsAreCountedApart) {
    Json list = {{"stages",
                  {{"2", {{"s", {{"word", {Record("sat", false, true)}}}}}},
                   {"3",
                    {{"sh",
                      {{"word", {Record("ship", false, true), Record("shop", false, false)}},
                       {"alien", {Record("shom", true, false)}}}}}},
                   {"5",
                    {{"ai",
                      {{"word", {Record("rain", false, true)}},
                       {"alien",
                        {Record("vaip", true, false), Record("zaib", true, false),
                         Record("jaip", true, false)}}}}}}}}};
    std::string report = CountReport(list, Json::object(), BundleContents{});
    struct Expect {
        const char* phase;
        const char* words;
        const char* aliens;
    };
    for (Expect e : {Expect{"2", "1", "0"}, Expect{"3", "2", "1"}, Expect{"5", "1", "3"}}) {
        auto row = Row(report, e.phase);
        ASSERT_GE(row.size(), 4u) << "no row for phase " << e.phase << "\n" << report;
        // phase, sounds, words, alien words, ...
        EXPECT_EQ(row[2], e.words) << "phase " << e.phase << "\n" << report;
        EXPECT_EQ(row[3], e.aliens) << "phase " << e.phase << "\n" << report;
    }
}

}  // namespace
}  // namespace velto::bundle
