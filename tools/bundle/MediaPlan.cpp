#include "tools/bundle/MediaPlan.h"

#include <sstream>
#include <stdexcept>

#include "tools/bundle/SoundEntries.h"

namespace velto::bundle {
namespace {

const char* VoiceName(Voice voice) {
    switch (voice) {
        case Voice::Word:
            return "word";
        case Voice::Sound:
            return "sound";
        case Voice::Sentence:
            return "sentence";
    }
    return "word";
}

class Planner {
  public:
    explicit Planner(const std::map<std::string, SoundPhonemes>& sounds) : sounds_(sounds) {}

    void Add(const std::string& name, Voice voice, const std::string& input) {
        if (!IsSafeAssetName(name)) {
            problems_ << "recording name \"" << name
                      << "\" may only hold the letters a-z, digits, \"-\" and \"_\"\n";
            return;
        }
        auto [it, added] = recordings_.emplace(name, Recording{name, voice, input});
        if (!added && it->second.input != input)
            problems_ << "recording \"" << name << "\" is asked to say both \"" << it->second.input
                      << "\" and \"" << input << "\"\n";
    }

    void AddSound(const std::string& spelling) {
        auto found = sounds_.find(spelling);
        if (found == sounds_.end()) {
            problems_ << "sound \"" << spelling << "\" has no phonemes in the sound table\n";
            return;
        }
        Add(SoundRecordingName(spelling), Voice::Sound, "[[" + found->second.pure + "]]");
    }

    void AddWord(const CurriculumWord& word) {
        for (const std::string& spelling : SpokenSpellings(word.sounds))
            AddSound(spelling);
        if (!word.say.empty()) return Add(word.text, Voice::Word, word.say);
        if (!word.alien) return Add(word.text, Voice::Word, word.text);
        // Made-up words are spoken from their sounds, which are also in speaking order: espeak
        // would read an unknown spelling letter by letter or with the wrong vowel.
        std::string phonemes = "'";
        for (const std::string& spelling : SpokenSpellings(word.sounds)) {
            auto found = sounds_.find(spelling);
            if (found == sounds_.end()) return;  // already reported by AddSound
            phonemes += found->second.inWord;
        }
        Add(word.text, Voice::Word, "[[" + phonemes + "]]");
    }

    void AddPicture(const CurriculumWord& word) {
        if (word.picture.empty()) return;
        auto [it, added] = pictures_.emplace(word.text, Picture{word.text, word.picture});
        if (!added && it->second.emoji != word.picture)
            problems_ << "word \"" << word.text << "\" has two different pictures\n";
    }

    MediaPlan Take() {
        if (!problems_.str().empty()) throw std::runtime_error(problems_.str());
        MediaPlan plan;
        for (auto& [name, recording] : recordings_)
            plan.recordings.push_back(recording);
        for (auto& [word, picture] : pictures_)
            plan.pictures.push_back(picture);
        return plan;
    }

  private:
    const std::map<std::string, SoundPhonemes>& sounds_;
    std::map<std::string, Recording> recordings_;
    std::map<std::string, Picture> pictures_;
    std::ostringstream problems_;
};

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    return fields;
}

}  // namespace

bool IsSafeAssetName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return name.front() != '-';
}

MediaPlan PlanMedia(const Curriculum& curriculum,
                    const std::map<std::string, SoundPhonemes>& sounds,
                    const std::vector<Sentence>& sentences) {
    Planner planner(sounds);
    for (const CurriculumPhase& phase : curriculum.phases) {
        for (const CurriculumButton& button : phase.buttons) {
            for (const std::string& spelling : button.spellings)
                planner.AddSound(spelling);
            for (const CurriculumWord& word : button.words) {
                planner.AddWord(word);
                planner.AddPicture(word);
            }
        }
    }
    for (const Sentence& sentence : sentences)
        planner.Add(sentence.key, Voice::Sentence, sentence.text);
    return planner.Take();
}

void WriteRecordings(std::ostream& out, const std::vector<Recording>& recordings) {
    for (const Recording& r : recordings)
        out << r.name << '\t' << VoiceName(r.voice) << '\t' << r.input << '\n';
}

std::vector<Recording> ReadRecordings(std::istream& in, const std::string& fileName) {
    std::vector<Recording> recordings;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> f = SplitTabs(line);
        Recording r;
        bool ok = f.size() == 3 && IsSafeAssetName(f[0]) && !f[2].empty() && f[2][0] != '-';
        if (ok && f[1] == "word")
            r.voice = Voice::Word;
        else if (ok && f[1] == "sound")
            r.voice = Voice::Sound;
        else if (ok && f[1] == "sentence")
            r.voice = Voice::Sentence;
        else
            throw std::runtime_error(fileName + ":" + std::to_string(number) +
                                     ": expected \"NAME<tab>word|sound|sentence<tab>INPUT\"");
        r.name = f[0];
        r.input = f[2];
        recordings.push_back(std::move(r));
    }
    return recordings;
}

void WritePictures(std::ostream& out, const std::vector<Picture>& pictures) {
    for (const Picture& p : pictures)
        out << p.word << '\t' << p.emoji << '\n';
}

std::vector<Picture> ReadPictures(std::istream& in, const std::string& fileName) {
    std::vector<Picture> pictures;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> f = SplitTabs(line);
        if (f.size() != 2 || !IsSafeAssetName(f[0]) || f[1].empty())
            throw std::runtime_error(fileName + ":" + std::to_string(number) +
                                     ": expected \"WORD<tab>EMOJI\"");
        pictures.push_back({f[0], f[1]});
    }
    return pictures;
}

}  // namespace velto::bundle
