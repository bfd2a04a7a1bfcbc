#pragma once
// One sound's button on a phase canvas: shows the user's progress on the sound as a rising fill,
// knows the sound's recording, and when tapped hands phase, sound and words to the game scene, says
// the sound and opens "Game".

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/json/JsonNode.h"
#include "engine/math/Vector.h"

namespace engine {
class RectTransform;
}

class GameStartButton : public engine::Component {
  public:
    enum class State { Default = 0, Clicked = 1 };

    std::vector<std::string> sounds;
    State CurrentState = State::Default;
    engine::Ref<engine::RectTransform> fillRect;
    int phase = 0;
    engine::Color OriginColor = engine::Color::White();
    engine::AudioClipPtr SoundClip;
    float percentComplete = 0;
    // While true every game start button ignores taps.
    static inline bool Disable = false;
    static inline std::optional<engine::JsonNode> SoundMap;
    // "3-ai" -> the audio key of that spelling's sound; read by find the sound.
    static inline std::map<std::string, std::string> soundAudioClipMap;

    static constexpr float kFillStep = 2.5f;
    // How long the start routine waits before opening the game when there is no clip to wait for.
    static constexpr float kPauseBeforeGame = 0.5f;

    // sounds joined with "-", every "_" written "?".
    static std::string MakeSoundKey(const std::vector<std::string>& sounds);
    std::string SoundKey() const { return MakeSoundKey(sounds); }

    State state() const { return CurrentState; }
    void SetState(State value);

    void SetFillPercent(float percent);
    engine::AudioClipPtr GetSoundClip();
    void Clicked(const std::string& input);
    void Highlight(State value);

  protected:
    void Start() override;

  private:
    engine::Routine Fill(float target);
    engine::Routine StartGame();
    // The spellings of the canvas's other buttons that sound nothing like this one.
    std::vector<std::string> WrongGraphemes();
    engine::Ref<engine::RectTransform> FindFillRect() const;
};
