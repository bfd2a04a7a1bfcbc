#include "tools/bundle/WordListJson.h"

#include <string>

#include "tools/bundle/HeardSounds.h"
#include "tools/bundle/SoundEntries.h"

namespace velto::bundle {
namespace {

nlohmann::ordered_json Record(const CurriculumPhase& phase, const CurriculumButton& button,
                              const CurriculumWord& word, const SoundTable& table,
                              const PictureTable& pictures) {
    std::string sounds;
    for (const std::string& entry : word.sounds) {
        if (!sounds.empty()) sounds += ',';
        sounds += entry;
    }
    nlohmann::ordered_json audio = nlohmann::ordered_json::array();
    std::vector<std::string> spoken = SpokenSpellings(word.sounds);
    for (size_t i = 0; i < spoken.size(); ++i)
        audio.push_back(
            SoundRecordingName(SoundInWord(table, phase, button, word, i, spoken[i]).name));
    nlohmann::ordered_json record;
    record["word"] = word.text;
    record["sounds"] = sounds;
    record["sounds_audio"] = audio;
    record["alien"] = word.alien;
    record["has_image"] = !word.alien && pictures.count(word.text) > 0;
    return record;
}

}  // namespace

nlohmann::ordered_json BuildWordList(const Curriculum& curriculum, const SoundTable& sounds,
                                     const PictureTable& pictures) {
    nlohmann::ordered_json stages = nlohmann::ordered_json::object();
    for (const CurriculumPhase& phase : curriculum.phases) {
        nlohmann::ordered_json keys = nlohmann::ordered_json::object();
        for (const CurriculumButton& button : phase.buttons) {
            nlohmann::ordered_json real = nlohmann::ordered_json::array();
            nlohmann::ordered_json alien = nlohmann::ordered_json::array();
            for (const CurriculumWord& word : button.words)
                (word.alien ? alien : real)
                    .push_back(Record(phase, button, word, sounds, pictures));
            keys[button.key] = {{"word", real}, {"alien", alien}};
        }
        stages[std::to_string(phase.number)] = keys;
    }
    nlohmann::ordered_json list;
    list["stages"] = stages;
    // Beside "stages", where readers that know no tricky words never look.
    nlohmann::ordered_json tricky = nlohmann::ordered_json::object();
    for (const CurriculumPhase& phase : curriculum.phases) {
        if (phase.tricky.empty()) continue;
        nlohmann::ordered_json words = nlohmann::ordered_json::array();
        for (const CurriculumTricky& word : phase.tricky)
            words.push_back({{"word", word.text},
                             {"recording", TrickyRecordingName(word.text)},
                             {"tricky_at", word.trickyAt},
                             {"tricky_length", word.trickyLength},
                             {"alien", false},
                             {"has_image", false}});
        tricky[std::to_string(phase.number)] = words;
    }
    if (!tricky.empty()) list["tricky"] = tricky;
    return list;
}

nlohmann::ordered_json BuildPhaseSounds(const Curriculum& curriculum, const SoundTable& sounds) {
    nlohmann::ordered_json table = nlohmann::ordered_json::object();
    for (const CurriculumPhase& phase : curriculum.phases) {
        nlohmann::ordered_json buttons = nlohmann::ordered_json::object();
        for (const CurriculumButton& button : phase.buttons)
            buttons[button.key] = SoundRecordingName(
                ButtonSound(sounds, phase, button, button.spellings.front()).name);
        table[std::to_string(phase.number)] = buttons;
    }
    return table;
}

}  // namespace velto::bundle
