/*
 * Turns the outcome of a match into an attempt record, a sound or a Zibbo trigger, and a life lost
 * or gained. Both reports send the record before they touch the lives. Complete ends a won round
 * and calls Controller->Win after its wait. Controller must be set before a report or Complete
 * runs, while Zibbo may be empty.
 */
#include "games/matchingpictures/WordPictureGame.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "games/GamesMasterController.h"
#include "games/session/Attempt.h"

namespace Games::MatchingPictures {

namespace {
constexpr float kCelebration = 3;

Session::Attempt MatchAttempt(bool success, const std::string& picture, const WordPtr& word) {
    Session::Attempt attempt;
    attempt.Success = success;
    attempt.MetaData["picture"] = picture;
    // A null word is recorded as empty text, so each attempt carries both keys.
    attempt.MetaData["word"] = word ? word->word : std::string();
    return attempt;
}
}  // namespace

void WordPictureGame::ReportWrong(const std::string& picture, const WordPtr& word) {
    Controller->Notify(MatchAttempt(false, picture, word));
    PlaySound(fail);
    Controller->LoseLife();
}

void WordPictureGame::ReportRight(const std::string& picture, const WordPtr& word) {
    Controller->Notify(MatchAttempt(true, picture, word));
    if (Zibbo) Zibbo->SetTrigger("Smile");
    Controller->GainLife();
}

void WordPictureGame::ShowMarker(const std::string& path, bool shown) {
    auto marker = engine::GameObject::Find(path);
    auto renderer = marker ? marker->GetComponent<engine::SpriteRenderer>()
                           : engine::Ref<engine::SpriteRenderer>();
    if (!renderer) {
        engine::Debug::LogError("No drop zone marker with a picture at \"" + path + "\"");
        return;
    }
    renderer->SetEnabled(shown);
}

engine::Routine WordPictureGame::Complete() {
    PlaySound(win);
    if (Zibbo) {
        Zibbo->SetTrigger("Smile");
        Zibbo->SetTrigger("Wave");
    }
    // StopRound during this wait ends the routine, so a round cleared in mid-celebration reports
    // no win.
    co_await engine::WaitForSeconds(kCelebration);
    Controller->Win();
}

}  // namespace Games::MatchingPictures
