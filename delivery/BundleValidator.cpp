/*
 * Each check returns the first problem it meets as text, and an empty string lets the next check
 * run. The path form opens the file and passes it to the bundle form, which checks the entries
 * before it reads the word list out of one.
 */
#include "delivery/BundleValidator.h"

#include <exception>

#include "content/Word.h"
#include "delivery/AssetBundle.h"
#include "engine/core/Debug.h"
#include "engine/json/JsonNode.h"

std::string BundleValidator::Problem(const std::string& path) {
    std::string why;
    auto bundle = AssetBundle::LoadFromFile(path, &why, AssetBundle::Use::ReadThrough);
    if (!bundle) return "it is not a zip file";
    return Problem(*bundle);
}

std::string BundleValidator::Problem(AssetBundle& bundle) {
    if (std::string why = bundle.CheckEntries(); !why.empty()) return why;
    auto wordlist = bundle.LoadTextAsset("wordlist");
    if (!wordlist) return "it holds no word list";
    // WordListProblem returns only the end of a sentence, such as "is empty", and the subject is
    // put in front here.
    if (std::string why = WordListProblem(wordlist->text); !why.empty())
        return "its word list " + why;
    return "";
}

std::string BundleValidator::WordListProblem(std::string_view text) {
    engine::JsonParseResult parsed = engine::JsonNode::Parse(text);
    if (parsed.kind == engine::JsonParseResult::Rejected)
        return "is not JSON: " + engine::Debug::Excerpt(parsed.error, 120);
    if (parsed.kind != engine::JsonParseResult::Value) return "is empty";
    engine::JsonNode stages = parsed.node["stages"];
    if (!stages.IsObject()) return "has no \"stages\" object";
    // The phases are looked up by the keys "1" to "5"; other keys under "stages" are not looked
    // at.
    for (int phase = 1; phase <= kPhases; ++phase) {
        std::string name = std::to_string(phase);
        engine::JsonNode sounds = stages[name];
        if (!sounds.IsObject() || sounds.Count() == 0) return "has no sounds for phase " + name;
        bool hasWords = false;
        for (const std::string& key : sounds.Keys()) {
            engine::JsonNode sound = sounds[key];
            if (!sound.IsObject())
                return "has a sound " + engine::Debug::Excerpt(key, 40) + " in phase " + name +
                       " that is not an object";
            // The games read these lists as the word model does; what it cannot read, they
            // cannot play.
            for (const char* kind : {"word", "alien"}) {
                // GetWords throws on a list it cannot read; caught here, that becomes a reason to
                // refuse the bundle instead of an exception in the caller.
                try {
                    auto words = Games::Word::GetWords(sound[kind]);
                    // One sound with a filled "word" list is enough for the phase. "alien" lists
                    // must be readable but do not count, so a phase with nothing else fails below.
                    if (std::string(kind) == "word" && !words.empty()) hasWords = true;
                } catch (const std::exception&) {
                    return std::string("has an unreadable \"") + kind + "\" list for " +
                           engine::Debug::Excerpt(key, 40) + " in phase " + name;
                }
            }
        }
        if (!hasWords) return "has no words for phase " + name;
    }
    return "";
}
