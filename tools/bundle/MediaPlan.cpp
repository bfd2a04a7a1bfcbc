#include "tools/bundle/MediaPlan.h"

#include <set>
#include <sstream>
#include <stdexcept>

#include "tools/bundle/HeardSounds.h"
#include "tools/bundle/SoundEntries.h"

namespace velto::bundle {
namespace {

// These names are the ones ReadRecordings accepts, so both must change together. The return after
// the switch covers a value outside the enum.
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
    explicit Planner(const SoundTable& sounds) : sounds_(sounds) {}

    // Many words share a sound, so a repeated name is normal and the first recording stays, with
    // its voice, hold and keep. Only a different input under the same name is a problem, since one
    // file cannot say two things.
    void Add(const Recording& recording) {
        if (!IsSafeAssetName(recording.name)) {
            problems_ << "recording name \"" << recording.name
                      << "\" may only hold the letters a-z, digits, \"-\" and \"_\"\n";
            return;
        }
        auto [it, added] = recordings_.emplace(recording.name, recording);
        if (!added && it->second.input != recording.input)
            problems_ << "recording \"" << recording.name << "\" is asked to say both \""
                      << it->second.input << "\" and \"" << recording.input << "\"\n";
    }

    // The sound of a spoken spelling of a button's word (index in SpokenSpellings order), or of
    // one of the button's own spellings (no word), or none (reported).
    const SoundPhonemes* SoundIn(const CurriculumPhase& phase, const CurriculumButton& button,
                                 const CurriculumWord* word, size_t index,
                                 const std::string& spelling) {
        try {
            return word ? &SoundInWord(sounds_, phase, button, *word, index, spelling)
                        : &ButtonSound(sounds_, phase, button, spelling);
        } catch (const std::runtime_error& e) {
            problems_ << "phase " << phase.number << ", sound \"" << button.key
                      << "\": " << e.what() << "\n";
            return nullptr;
        }
    }

    void AddSound(const SoundPhonemes* sound) {
        if (!sound) return;
        Add({SoundRecordingName(sound->name), Voice::Sound, "[[" + sound->pure + "]]", sound->hold,
             sound->keep, sound->stop});
    }

    // A button teaches one sound: its spellings must all make it.
    void OneSound(const CurriculumPhase& phase, const CurriculumButton& button) {
        const SoundPhonemes* first = nullptr;
        for (const std::string& spelling : button.spellings) {
            const SoundPhonemes* sound = SoundIn(phase, button, nullptr, 0, spelling);
            if (!sound) return;
            AddSound(sound);
            if (!first) first = sound;
            if (sound != first)
                problems_ << "phase " << phase.number << ", sound \"" << button.key
                          << "\": its spellings make the different sounds \"" << first->name
                          << "\" and \"" << sound->name << "\"\n";
        }
    }

    void AddWord(const CurriculumPhase& phase, const CurriculumButton& button,
                 const CurriculumWord& word) {
        std::vector<std::string> spoken = SpokenSpellings(word.sounds);
        for (size_t i = 0; i < spoken.size(); ++i)
            AddSound(SoundIn(phase, button, &word, i, spoken[i]));
        if (!word.say.empty()) return Add({word.text, Voice::Word, word.say});
        if (!word.alien) return Add({word.text, Voice::Word, word.text});
        // Made-up words are spoken from their sounds, which are also in speaking order: espeak
        // would read an unknown spelling letter by letter or with the wrong vowel.
        std::string phonemes = "'";
        for (size_t i = 0; i < spoken.size(); ++i) {
            const SoundPhonemes* sound = SoundIn(phase, button, &word, i, spoken[i]);
            if (!sound) return;
            phonemes += sound->inWord;
        }
        Add({word.text, Voice::Word, "[[" + phonemes + "]]"});
    }

    // A word without a table entry simply has no picture, which is no problem.
    void AddPicture(const CurriculumWord& word, const PictureTable& table,
                    const std::filesystem::path& drawingsDir) {
        auto it = table.find(word.text);
        if (word.alien || it == table.end()) return;
        // Marked before the file check, so a missing drawing is not reported a second time as an
        // unused table line.
        used_.insert(word.text);
        const PictureSource& source = it->second;
        Picture picture{word.text, source.kind, source.source};
        if (source.kind == PictureSource::Kind::Drawing) {
            std::filesystem::path file = drawingsDir / source.source;
            std::error_code ec;
            if (!std::filesystem::exists(file, ec))
                problems_ << "picture of \"" << word.text << "\": no drawing " << file.string()
                          << "\n";
            // The absolute path lets a later step read the manifest from another working folder.
            picture.source = std::filesystem::absolute(file, ec).string();
        }
        // A word under several buttons comes here again with the same table entry, so keeping the
        // first picture loses nothing.
        pictures_.emplace(word.text, std::move(picture));
    }

    // This must run after the last phase, because AddPicture fills used_ along the way. A table
    // line for a word that is only alien is reported too.
    void UnusedPictures(const PictureTable& table) {
        for (const auto& [word, source] : table)
            if (!used_.count(word))
                problems_ << "picture table line " << source.line << ": \"" << word
                          << "\" is no real word of the curriculum\n";
    }

    // The maps iterate in key order, which gives the sorted lists that MediaPlan promises.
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
    const SoundTable& sounds_;
    std::map<std::string, Recording> recordings_;
    std::map<std::string, Picture> pictures_;
    std::set<std::string> used_;
    std::ostringstream problems_;
};

// An empty field in the middle is kept but one at the end is not: "a", tab, tab, "b" gives three
// fields, while "a" and a tab give one. An empty line gives none, so the field counts checked by
// the readers refuse it.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    return fields;
}

}  // namespace

// With no dot or slash allowed, a name cannot carry an extension or a folder. Capitals and bytes
// outside ASCII are refused as well, and a leading "-" could be read as an option on a command
// line.
bool IsSafeAssetName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return name.front() != '-';
}

MediaPlan PlanMedia(const Curriculum& curriculum, const SoundTable& sounds,
                    const PictureTable& pictures, const std::filesystem::path& drawingsDir,
                    const std::vector<Sentence>& sentences) {
    Planner planner(sounds);
    for (const CurriculumPhase& phase : curriculum.phases) {
        for (const CurriculumButton& button : phase.buttons) {
            planner.OneSound(phase, button);
            for (const CurriculumWord& word : button.words) {
                planner.AddWord(phase, button, word);
                planner.AddPicture(word, pictures, drawingsDir);
            }
        }
        for (const CurriculumTricky& word : phase.tricky)
            planner.Add({TrickyRecordingName(word.text), Voice::Word,
                         word.say.empty() ? word.text : word.say});
    }
    planner.UnusedPictures(pictures);
    // Every sound of the table is recorded, used by a word yet or not: a teacher's game start
    // button or a new word can name it without a new recording step.
    for (const auto& [name, sound] : sounds.Sounds())
        planner.Add({SoundRecordingName(name), Voice::Sound, "[[" + sound.pure + "]]", sound.hold,
                     sound.keep, sound.stop});
    for (const Sentence& sentence : sentences)
        planner.Add({sentence.key, Voice::Sentence, sentence.text});
    return planner.Take();
}

// A sound's shaping as one manifest field: "-", "hold", "stop", "keep:0.17" or "hold,keep:0.17".
std::string Shaping(const Recording& r) {
    std::string shape;
    if (r.hold) shape = "hold";
    if (r.stop) {
        if (!shape.empty()) shape += ',';
        shape += "stop";
    }
    if (r.keep > 0) {
        std::ostringstream keep;
        keep << "keep:" << r.keep;
        if (!shape.empty()) shape += ',';
        shape += keep.str();
    }
    return shape.empty() ? "-" : shape;
}

bool ReadShaping(const std::string& field, Recording& r) {
    if (field == "-") return true;
    for (const std::string& part : SplitEntries(field)) {
        if (part == "hold") {
            r.hold = true;
        } else if (part == "stop") {
            r.stop = true;
        } else if (part.rfind("keep:", 0) == 0) {
            try {
                r.keep = std::stod(part.substr(5));
            } catch (const std::logic_error&) {
                return false;
            }
            if (r.keep <= 0) return false;
        } else {
            return false;
        }
    }
    return true;
}

// The input may hold blanks but no tab or line break, since the reader splits at both.
void WriteRecordings(std::ostream& out, const std::vector<Recording>& recordings) {
    for (const Recording& r : recordings)
        out << r.name << '\t' << VoiceName(r.voice) << '\t' << Shaping(r) << '\t' << r.input
            << '\n';
}

std::vector<Recording> ReadRecordings(std::istream& in, const std::string& fileName) {
    std::vector<Recording> recordings;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> f = SplitTabs(line);
        Recording r;
        bool ok = f.size() == 4 && IsSafeAssetName(f[0]) && !f[3].empty() && f[3][0] != '-' &&
                  ReadShaping(f[2], r);
        if (ok && f[1] == "word")
            r.voice = Voice::Word;
        else if (ok && f[1] == "sound")
            r.voice = Voice::Sound;
        else if (ok && f[1] == "sentence")
            r.voice = Voice::Sentence;
        else
            throw std::runtime_error(
                fileName + ":" + std::to_string(number) +
                ": expected \"NAME<tab>word|sound|sentence<tab>SHAPING<tab>INPUT\"");
        r.name = f[0];
        r.input = f[3];
        recordings.push_back(std::move(r));
    }
    return recordings;
}

void WritePictures(std::ostream& out, const std::vector<Picture>& pictures) {
    for (const Picture& p : pictures)
        out << p.word << '\t' << (p.kind == PictureSource::Kind::Emoji ? "emoji" : "drawing")
            << '\t' << p.source << '\n';
}

std::vector<Picture> ReadPictures(std::istream& in, const std::string& fileName) {
    std::vector<Picture> pictures;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> f = SplitTabs(line);
        bool ok = f.size() == 3 && IsSafeAssetName(f[0]) && !f[2].empty() &&
                  (f[1] == "emoji" || f[1] == "drawing");
        if (!ok)
            throw std::runtime_error(fileName + ":" + std::to_string(number) +
                                     ": expected \"WORD<tab>emoji|drawing<tab>SOURCE\"");
        pictures.push_back(
            {f[0], f[1] == "emoji" ? PictureSource::Kind::Emoji : PictureSource::Kind::Drawing,
             f[2]});
    }
    return pictures;
}

}  // namespace velto::bundle
