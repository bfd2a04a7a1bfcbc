#include "tools/bundle/CurriculumSource.h"

#include <sstream>
#include <stdexcept>
#include <vector>

#include "tools/bundle/SoundEntries.h"

namespace velto::bundle {
namespace {

// Runs of blanks and tabs count as one separator, and a line of blanks gives no tokens.
std::vector<std::string> Tokens(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> tokens;
    std::string token;
    while (in >> token)
        tokens.push_back(token);
    return tokens;
}

class Reader {
  public:
    explicit Reader(const std::string& fileName) : fileName_(fileName) {}

    void Line(const std::string& raw, int number) {
        line_ = number;
        std::string text = raw.substr(0, raw.find('#'));
        std::vector<std::string> tokens = Tokens(text);
        if (tokens.empty()) return;
        if (tokens[0] == "phase") return Phase(tokens);
        if (tokens[0] == "sound") return Sound(tokens);
        if (tokens[0] == "spelling") return Spelling(tokens);
        if (tokens[0] == "alien") return Word({tokens.begin() + 1, tokens.end()}, true);
        if (tokens[0] == "tricky") return Tricky(tokens);
        if (tokens[0] == "few-pictures") return FewPictures(text);
        Word(tokens, false);
    }

    Curriculum Take() { return std::move(result_); }

  private:
    [[noreturn]] void Fail(const std::string& message) const {
        throw std::runtime_error(fileName_ + ":" + std::to_string(line_) + ": " + message);
    }

    void Phase(const std::vector<std::string>& tokens) {
        if (tokens.size() != 2) Fail("expected \"phase NUMBER\"");
        int number = 0;
        try {
            size_t used = 0;
            // stoi stops at the first character it cannot use: "3x" gives 3 with used = 1, which
            // differs from the token's size of 2 and is refused. The Fail inside the try passes
            // the catch, because runtime_error is no logic_error; the catch takes what stoi throws
            // for no digits or a number out of range.
            number = std::stoi(tokens[1], &used);
            if (used != tokens[1].size())
                Fail("phase number \"" + tokens[1] + "\" is not a number");
        } catch (const std::logic_error&) {
            Fail("phase number \"" + tokens[1] + "\" is not a number");
        }
        if (number < 1) Fail("phase number must be 1 or more");
        // Numbers are compared, not texts, so "2" and "02" clash.
        for (const CurriculumPhase& p : result_.phases)
            if (p.number == number) Fail("phase " + tokens[1] + " appears twice");
        result_.phases.push_back({number, {}});
    }

    void Sound(const std::vector<std::string>& tokens) {
        if (result_.phases.empty()) Fail("\"sound\" before the first \"phase\"");
        if (tokens.size() < 2) Fail("expected \"sound SPELLING...\"");
        CurriculumButton button;
        // "c=s": in this button's words the spelling is heard as another sound of the table.
        for (auto token = tokens.begin() + 1; token != tokens.end(); ++token) {
            size_t equals = token->find('=');
            std::string spelling = token->substr(0, equals);
            if (spelling.empty() || (equals != std::string::npos && equals + 1 == token->size()))
                Fail("\"" + *token + "\": expected \"SPELLING\" or \"SPELLING=SOUND\"");
            for (const std::string& s : button.spellings)
                if (s == spelling) Fail("spelling \"" + spelling + "\" appears twice in the sound");
            if (equals != std::string::npos) button.heard[spelling] = token->substr(equals + 1);
            button.spellings.push_back(spelling);
        }
        button.key = SoundKey(button.spellings);
        button.line = line_;
        for (const CurriculumButton& b : result_.phases.back().buttons)
            if (b.key == button.key)
                Fail("sound \"" + button.key + "\" appears twice in the phase");
        result_.phases.back().buttons.push_back(std::move(button));
    }

    // "few-pictures REASON": the button cannot have enough pictured words, and the reason why,
    // which the check's report prints so that it stays in sight.
    void FewPictures(const std::string& text) {
        if (result_.phases.empty() || result_.phases.back().buttons.empty())
            Fail("\"few-pictures\" before the first \"sound\"");
        std::string reason = text.substr(text.find("few-pictures") + 12);
        reason.erase(0, reason.find_first_not_of(" \t"));
        reason.erase(reason.find_last_not_of(" \t\r") + 1);
        if (reason.empty()) Fail("expected \"few-pictures REASON\"");
        CurriculumButton& button = result_.phases.back().buttons.back();
        if (!button.fewPictures.empty()) Fail("\"few-pictures\" is given twice for the sound");
        button.fewPictures = reason;
    }

    void Spelling(const std::vector<std::string>& tokens) {
        if (result_.phases.empty()) Fail("\"spelling\" before the first \"phase\"");
        if (tokens.size() != 3)
            Fail("expected \"spelling SPELLING SOUND\", for example \"spelling er ur\"");
        if (!result_.phases.back().spellingSounds.emplace(tokens[1], tokens[2]).second)
            Fail("the sound of spelling \"" + tokens[1] + "\" is given twice in the phase");
    }

    void Word(const std::vector<std::string>& tokens, bool alien) {
        if (result_.phases.empty() || result_.phases.back().buttons.empty())
            Fail("word before the first \"sound\"");
        if (tokens.size() < 2) Fail("expected \"WORD SOUNDS\", for example \"ship sh,i,p\"");
        CurriculumWord word;
        word.text = tokens[0];
        word.sounds = SplitEntries(tokens[1]);
        // "s=z": this spelling is heard as another sound of the sound table in this word.
        size_t spoken = 0;
        for (std::string& entry : word.sounds) {
            size_t equals = entry.find('=');
            if (equals != std::string::npos) {
                std::string sound = entry.substr(equals + 1);
                entry.resize(equals);
                if (sound.empty() || entry.empty())
                    Fail("\"" + tokens[1] + "\": expected \"SPELLING=SOUND\", for example \"s=z\"");
                word.heard.resize(spoken + 1);
                word.heard[spoken] = sound;
            }
            spoken += entry.find('*') != std::string::npos ? 2 : 1;
        }
        word.alien = alien;
        word.line = line_;
        for (size_t i = 2; i < tokens.size(); ++i) {
            const std::string& option = tokens[i];
            if (option.rfind("say:", 0) == 0) {
                word.say = option.substr(4);
                if (word.say.empty()) Fail("\"say:\" needs espeak input");
            } else {
                Fail("unknown option \"" + option + "\"" +
                     (option.rfind("picture:", 0) == 0
                          ? " (pictures are listed in assets/pictures/pictures.txt)"
                          : ""));
            }
        }
        result_.phases.back().buttons.back().words.push_back(std::move(word));
    }

    // "tricky s[ai]d": the word with its tricky part in brackets.
    void Tricky(const std::vector<std::string>& tokens) {
        if (result_.phases.empty()) Fail("\"tricky\" before the first \"phase\"");
        if (tokens.size() < 2)
            Fail("expected \"tricky WORD\" with the tricky part in brackets, as \"tricky s[ai]d\"");
        const std::string& marked = tokens[1];
        size_t open = marked.find('['), close = marked.find(']');
        if (open == std::string::npos || close == std::string::npos || close <= open + 1 ||
            marked.find_first_of("[]", close + 1) != std::string::npos ||
            marked.find('[', open + 1) < close)
            Fail("\"" + marked + "\" needs one tricky part in brackets, as \"s[ai]d\"");
        CurriculumTricky word;
        word.text = marked.substr(0, open) + marked.substr(open + 1, close - open - 1) +
                    marked.substr(close + 1);
        for (char c : word.text)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
                Fail("tricky word \"" + word.text +
                     "\" may only hold the letters a to z and A to Z");
        word.trickyAt = static_cast<int>(open);
        word.trickyLength = static_cast<int>(close - open - 1);
        word.line = line_;
        for (size_t i = 2; i < tokens.size(); ++i) {
            if (tokens[i].rfind("say:", 0) != 0) Fail("unknown option \"" + tokens[i] + "\"");
            word.say = tokens[i].substr(4);
            if (word.say.empty()) Fail("\"say:\" needs espeak input");
        }
        for (const CurriculumTricky& t : result_.phases.back().tricky)
            if (t.text == word.text)
                Fail("tricky word \"" + word.text + "\" appears twice in the phase");
        result_.phases.back().tricky.push_back(std::move(word));
    }

    std::string fileName_;
    int line_ = 0;
    Curriculum result_;
};

}  // namespace

// The count rises before each call, so the first line is 1, and blank and comment lines count too.
// That keeps messages in step with what an editor shows.
Curriculum ParseCurriculum(std::istream& in, const std::string& fileName) {
    Reader reader(fileName);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
        reader.Line(line, ++number);
    return reader.Take();
}

}  // namespace velto::bundle
