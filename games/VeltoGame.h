#pragma once
// The base of the seven mini-games: what each needs from its surroundings (controller, mascot,
// words, sound key), switching its camera on and off, playing clips, shuffling, and sounding out a
// laid-out word as the reward after a right answer.
//
// A derived game sets `ready` once it is set up, reports answers with Controller->Notify, calls
// GainLife / LoseLife as its rules say, and Win once when it has been won.

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "content/Word.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "games/IGame.h"

namespace Games {

class AnswerMarks;

class GamesMasterController;

class VeltoGame : public engine::Component, public IGame {
  public:
    std::string Sound;
    bool ready = false;
    engine::Ref<GamesMasterController> Controller;
    engine::Ref<engine::Animator> Zibbo;
    // Lists are shared on purpose: alien words and sound buttoning shuffle the controller's own.
    std::shared_ptr<std::vector<WordPtr>> AlienWords;
    std::shared_ptr<std::vector<WordPtr>> Words;

    bool Ready() const { return ready; }

    // Plays at once through the audio player; a missing clip plays nothing.
    void PlaySound(const engine::AudioClipPtr& clip) final;
    // Camera off, tag "Untagged", then Reset().
    void Disable() final;
    void SetSound(const std::string& sound) final { Sound = sound; }
    engine::Ref<engine::Animator> GetZibbo() final { return Zibbo; }

    // Deals fresh content and starts play; false when the game cannot be played.
    bool Begin() override = 0;
    // Clears the content; safe on a game that is not active or already cleared.
    virtual void Reset() = 0;

    // Camera on and tagged "MainCamera", so pointer input goes through this game's camera.
    void Enable();
    // The ticks, crosses and shakes of this game's pieces (made on first use).
    engine::Ref<AnswerMarks> Marks();
    void PlayIntroduction();

    // The generator every game shuffles with; seeded once, from --seed when one was given.
    static std::mt19937& rng();

    template <class T>
    static void Shuffle(std::vector<T>& list) {
        Shuffle<T, T>(list, nullptr);
    }
    // Fisher-Yates from the end; list2, where given, gets the same swaps within its own length.
    template <class T, class U>
    static void Shuffle(std::vector<T>& list, std::vector<U>* list2) {
        size_t n = list.size();
        while (n > 1) {
            std::uniform_int_distribution<size_t> draw(0, n - 1);
            size_t k = draw(rng());
            --n;
            std::swap(list[k], list[n]);
            if (list2 && n < list2->size()) std::swap((*list2)[k], (*list2)[n]);
        }
    }
    template <class T, class U>
    static void Shuffle(std::vector<T>& list, std::vector<U>& list2) {
        Shuffle<T, U>(list, &list2);
    }

    // The recording of the soundIndex-th spoken sound of word, or none.
    static engine::AudioClipPtr GetSoundClip(const Word& word, const std::string& sound,
                                             int soundIndex);

    // Lights the tiles sound by sound in gold while saying each sound, then the whole word.
    engine::Routine highlightAndSoundOutWord(
        std::shared_ptr<Word> word, std::vector<engine::Ref<engine::GameObject>> wordLetters,
        engine::Color phaseColor);
};

}  // namespace Games
