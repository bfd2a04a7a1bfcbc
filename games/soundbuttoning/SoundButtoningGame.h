#pragma once
// Sound buttoning: one word in grey letters and a sound button for each kind of spelling. The
// child drags a button under the letters of one sound; a pick that is exactly one sound not found
// yet is right and gets its mark (a dot under one letter, a line under two or three), anything
// else costs a life. Once every sound is found the word is sounded out and the game is won.

#include <map>
#include <string>
#include <vector>

#include "content/Word.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineHandle.h"
#include "games/VeltoGame.h"
#include "games/soundbuttoning/SoundButton.h"

namespace Games::Session {
class Attempt;
}

namespace Games::SoundButtoning {

class SoundButtonWord;

class SoundButtoningGame : public VeltoGame {
  public:
    // Lines under two or three letters stand this far (world units) below the first letter.
    static constexpr float DigraphTrigraphYOffset = -1.75f;

    engine::AudioClipPtr Win;
    engine::AudioClipPtr Correct;
    engine::AudioClipPtr Fail;
    engine::Ref<SoundButtonWord> TargetWord;
    std::vector<engine::Ref<SoundButton>> Buttons = std::vector<engine::Ref<SoundButton>>(4);
    WordPtr Word;
    // Segment key (the letter positions of one sound, ascending, written one after another) to
    // the symbol of that sound's kind.
    std::map<std::string, std::string> SoundList;
    std::vector<engine::Ref<engine::GameObject>> PlacedSymbols;
    int SuccessCount = 0;

    // False when no word can be played: none without a split digraph whose sounds are all one to
    // three letters long.
    bool Begin() override;
    void Reset() override;

    void Notify(const Session::Attempt& attempt);
    bool ChooseLetters(const ChosenLetterMap& ChosenLetters) const;
    void DrawSymbol(const std::string& Symbol, const ChosenLetterMap& ChosenLetters);
    void DrawMonograph(const ChosenLetterMap& ChosenLetters);
    void DrawDigraph(const ChosenLetterMap& ChosenLetters);
    void DrawTrigraph(const ChosenLetterMap& ChosenLetters);
    engine::Ref<engine::GameObject> DrawLine(const engine::Ref<engine::GameObject>& First,
                                             const engine::Ref<engine::GameObject>& Last);
    engine::Routine Completed();

    // The segment key of letter positions, in any order: {2, 1} gives "12".
    static std::string SegmentKey(std::vector<int> positions);
    // The expected segments of a word; a word with a sound this game has no button for gives
    // none.
    static std::map<std::string, std::string> SegmentsOf(const ::Games::Word& word);

  protected:
    void Start() override;

  private:
    void DrawSpan(const ChosenLetterMap& ChosenLetters, size_t lastIndex, const char* name);
    engine::RoutineHandle completion_;
};

}  // namespace Games::SoundButtoning
