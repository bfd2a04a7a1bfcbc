#pragma once
// The "Game" scene with the two picture games in their slots, a word list of picture words, and
// drags of word objects through the pointer on the virtual clock.

#include <algorithm>
#include <string>
#include <vector>

#include "content/PhaseColor.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "games/DragAndDropBehaviour.h"
#include "games/LetterInk.h"
#include "games/matchingpictures/MatchingPicturesScene.h"
#include "games/picturematching/PictureMatchingScene.h"
#include "tests/games/findthesound/GameSceneFixture.h"

namespace velto::test {

// "ch" has exactly two picture words, "sh" three (and one without a picture), "x" one, "z" none.
inline const char* kPictureWordList = R"({"stages": {"3": {
  "ch": {"word": [{"word": "chip", "sounds": "ch,i,p", "has_image": true},
                  {"word": "chop", "sounds": "ch,o,p", "has_image": true}]},
  "sh": {"word": [{"word": "ship", "sounds": "sh,i,p", "has_image": true},
                  {"word": "shop", "sounds": "sh,o,p", "has_image": true},
                  {"word": "shell", "sounds": "sh,e,ll", "has_image": true},
                  {"word": "shin", "sounds": "sh,i,n", "has_image": false}]},
  "x": {"word": [{"word": "box", "sounds": "b,o,x", "has_image": true}]},
  "z": {"word": [{"word": "zip", "sounds": "z,i,p", "has_image": false}]}
}}})";

class PictureGamesFixture : public GameSceneFixture {
  protected:
    using MatchableWord = Games::MatchingPictures::MatchableWord;
    using MatchablePicture = Games::MatchingPictures::MatchablePicture;

    // Without recordings every sound of a three-sound word waits 0.25 s and the word itself
    // 2 s + 0.3 s.
    static constexpr double kThreeSoundSoundOut = 3 * 0.25 + 2 + 0.3;
    static constexpr double kFrameSlack = 2 * TestWorld::kFrame;

    void SetUp() override {
        GameSceneFixture::SetUp();
        auto list = std::make_shared<engine::TextAsset>();
        list->name = "wordlist";
        list->text = kPictureWordList;
        Games::Word::SetJson(list);
        SetMiniGameBuilder(Controller::Game::MatchingPictures,
                           [](const engine::Ref<engine::GameObject>& go) {
                               return engine::Ref<Games::VeltoGame>(
                                   Games::MatchingPictures::BuildMatchingPicturesGame(go));
                           });
        SetMiniGameBuilder(Controller::Game::PictureMatching,
                           [](const engine::Ref<engine::GameObject>& go) {
                               return engine::Ref<Games::VeltoGame>(
                                   Games::PictureMatching::BuildPictureMatchingGame(go));
                           });
    }

    // The middle of a word's letters, where a finger picks it up.
    static engine::Vector3 Grab(const engine::Ref<MatchableWord>& word) {
        auto b = word->GetComponent<engine::BoxCollider2D>()->bounds();
        return {b.center.x, b.center.y, word->transform().position().z};
    }
    // Drags the word over `to` and holds it there a few frames, finger still down.
    void Hover(const engine::Ref<MatchableWord>& word, engine::Vector3 to) {
        engine::Vector3 from = Grab(word);
        pointer.Down(from);
        for (int i = 1; i <= 8; ++i)
            pointer.MoveTo(from + (to - from) * (static_cast<float>(i) / 8));
        tw.Frames(3);
    }
    void Drop(const engine::Ref<MatchableWord>& word, engine::Vector3 to) {
        Hover(word, to);
        pointer.Up(to);
    }
    static engine::Color TileColor(const engine::Ref<MatchableWord>& word) {
        return word->Letters.front()->GetComponent<engine::SpriteRenderer>()->color;
    }
    static engine::Color Phase() {
        return Games::LetterInk(PhaseColor::factory(Controller::Phase));
    }
    static bool BoxOn(const engine::Ref<MatchablePicture>& picture) {
        return picture->GetComponent<engine::BoxCollider2D>()->enabled();
    }
    static bool MarkerShown(const std::string& path) {
        return engine::GameObject::Find(path)->GetComponent<engine::SpriteRenderer>()->enabled();
    }
    // Runs until the session's current game has `n` attempts; the game time then, or -1.
    double UntilAttempts(size_t n, double limit = 15) {
        if (!tw.RunUntil([&] { return Attempts().size() >= n; }, limit)) return -1;
        return engine::Time::timeAsDouble();
    }
    double UntilWon(int wins, double limit = 15) {
        if (!tw.RunUntil([&] { return controller->CompleteGames >= wins; }, limit)) return -1;
        return engine::Time::timeAsDouble();
    }
    double Now() const { return engine::Time::timeAsDouble(); }
};

}  // namespace velto::test
