#pragma once
// Whether an asset bundle can be played before it is trusted: a downloaded bundle replaces the
// cached one, and its version is saved, only when it passes; a cached one that fails is fetched
// again. A bundle passes when its zip directory reads, every entry inflates to its CRC within the
// size limits, and its word list parses and gives words to every phase.

#include <string>
#include <string_view>

class AssetBundle;

class BundleValidator {
  public:
    static constexpr int kPhases = 5;

    // Empty when the bundle file at path passes; otherwise why not, in a few words.
    static std::string Problem(const std::string& path);
    // The same for a bundle already open.
    static std::string Problem(AssetBundle& bundle);
    // Empty when the word list text parses and every phase holds at least one sound with words,
    // each sound's word lists readable; otherwise why not.
    static std::string WordListProblem(std::string_view text);
};
