/*
 * Builds a text table with one row per phase of the word list, then two lines of totals for the
 * whole bundle. Word counts come from the records of each button, while pictures and recordings
 * are gathered in sets, so a file shared by several words counts once per phase.
 */
#include "tools/bundle/CountReport.h"

#include <cstdio>
#include <set>

namespace velto::bundle {

std::string CountReport(const nlohmann::ordered_json& wordList,
                        const nlohmann::ordered_json& phaseSounds, const BundleContents& bundle) {
    std::string report = "phase  sounds  words  alien words  pictures  recordings\n";
    for (const auto& [phase, sounds] : wordList["stages"].items()) {
        int words = 0, aliens = 0;
        std::set<std::string> pictures, recordings;
        for (const auto& [key, lists] : sounds.items()) {
            for (const char* list : {"word", "alien"}) {
                if (!lists.contains(list)) continue;
                for (const auto& record : lists[list]) {
                    // A word listed under two buttons adds 2 to the words but 1 to the recordings,
                    // since the set merges equal names.
                    ++(std::string(list) == "word" ? words : aliens);
                    std::string text = record["word"].get<std::string>();
                    recordings.insert(text);
                    if (record["has_image"].get<bool>()) pictures.insert(text);
                    for (const auto& name : record["sounds_audio"])
                        recordings.insert(name.get<std::string>());
                }
            }
        }
        // Recordings named for the phase's buttons join the same set, so one already used by a
        // word adds nothing.
        if (phaseSounds.contains(phase))
            for (const auto& [button, audio] : phaseSounds[phase].items())
                recordings.insert(audio.get<std::string>());
        char line[128];
        // The widths match the headings above. A row takes 56 characters while its values fit
        // their columns, and snprintf cuts a longer one at the buffer's end.
        std::snprintf(line, sizeof line, "%-5s  %6zu  %5d  %11d  %8zu  %10zu\n", phase.c_str(),
                      sounds.size(), words, aliens, pictures.size(), recordings.size());
        report += line;
    }
    report += "bundle: 1 word list, " + std::to_string(bundle.images.size()) + " pictures, " +
              std::to_string(bundle.audio.size()) +
              " recordings (words, sounds, instructions and phase introductions)\n";
    report += "recordings: " + std::to_string(bundle.realRecordings.size()) + " real, " +
              std::to_string(bundle.audio.size() - bundle.realRecordings.size()) +
              " synthetic\n";
    return report;
}

}  // namespace velto::bundle
