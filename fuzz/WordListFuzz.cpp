// Feeds arbitrary bytes to the word list reader as the loading scene does, and then asks it what
// the games ask. A failure may only arrive as one of the engine's errors, never as a crash; and a
// word list the bundle check passes must give every phase's sounds their words without one.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "content/Word.h"
#include "delivery/BundleValidator.h"
#include "engine/resources/Resources.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using velto::fuzz::Check;
    velto::fuzz::Quiet();
    std::string text(reinterpret_cast<const char*>(data), size);
    bool passes = BundleValidator::WordListProblem(text).empty();
    Games::Word::SetJson(std::make_shared<engine::TextAsset>(engine::TextAsset{"wordlist", text}));
    engine::JsonNode stages = Games::Word::GetJson()["stages"];
    for (int phase = 1; phase <= BundleValidator::kPhases; ++phase) {
        engine::JsonNode sounds = stages[std::to_string(phase)];
        int keys = 0;
        for (const std::string& key : sounds.Keys()) {
            if (++keys > 8) break;  // a few per phase keep each run short
            try {
                auto words = Games::Word::WordList(phase, key);
                auto aliens = Games::Word::AlienWordList(phase, key);
                for (const auto& w : words)
                    Check(w != nullptr);
                (void)aliens;
            } catch (const std::exception&) {
                Check(!passes);
            }
            try {
                (void)Games::Word::GetSounds(key, phase);
            } catch (const std::exception&) {
                Check(!passes);
            }
        }
    }
    Games::Word::WordsJson.reset();
    return 0;
}
