#pragma once
// What matching pictures and picture matching share: a word placed on its picture is sounded out
// and then reported as right; a wrong word costs a life; once every picture has its word the game
// celebrates and reports its win.

#include <string>
#include <vector>

#include "content/Word.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Routine.h"
#include "games/VeltoGame.h"

namespace Games::MatchingPictures {

class WordPictureGame : public VeltoGame {
  public:
    engine::AudioClipPtr win;
    engine::AudioClipPtr fail;
    // Right matches since the last Reset.
    int Wins = 0;
    // The words in play.
    std::vector<WordPtr> ActiveWords;

    // Plays the win, smiles and waves, and tells the controller three seconds later.
    engine::Routine Complete();

  protected:
    // The wrong word on a picture: the answer, the fail clip and a life.
    void ReportWrong(const std::string& picture, const WordPtr& word);
    // The right word on a picture, once it has been sounded out: the answer, a smile, a life.
    void ReportRight(const std::string& picture, const WordPtr& word);
    // Shows or hides the picture renderer of a drop zone marker found by its path.
    static void ShowMarker(const std::string& path, bool shown);
    // Stops the matches and the celebration of the round being cleared.
    void StopRound() { StopAllCoroutines(); }
    // The pause between the last right match and the celebration.
    static constexpr float kBeforeComplete = 0.8f;
};

}  // namespace Games::MatchingPictures
