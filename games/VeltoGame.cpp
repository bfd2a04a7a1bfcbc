#include "games/VeltoGame.h"

#include "content/PhaseColor.h"
#include "content/Utf16Text.h"
#include "delivery/Assets.h"
#include "delivery/Audio.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "topbar/TopBarController.h"

namespace Games {

namespace {

void Colour(const std::vector<engine::Ref<engine::GameObject>>& tiles, size_t index,
            engine::Color color) {
    if (index >= tiles.size()) throw engine::OutOfRange();
    tiles[index]->GetComponent<engine::SpriteRenderer>()->color = color;
}

void ColourAll(const std::vector<engine::Ref<engine::GameObject>>& tiles, engine::Color color) {
    for (size_t i = 0; i < tiles.size(); ++i)
        Colour(tiles, i, color);
}

}  // namespace

std::mt19937& VeltoGame::rng() {
    static std::mt19937 generator = engine::Random::NewGenerator();
    return generator;
}

void VeltoGame::PlaySound(const engine::AudioClipPtr& clip) {
    if (clip) Audio::Instance()->Play(clip);
}

void VeltoGame::Disable() {
    GetComponent<engine::Camera>()->SetEnabled(false);
    gameObject().SetTag("Untagged");
    Reset();
}

void VeltoGame::Enable() {
    GetComponent<engine::Camera>()->SetEnabled(true);
    gameObject().SetTag("MainCamera");
}

void VeltoGame::PlayIntroduction() {
    ::TopBar::TopBarController::Instance->InstructionButton->Play();
}

engine::AudioClipPtr VeltoGame::GetSoundClip(const Word& word, const std::string& sound,
                                             int soundIndex) {
    (void)sound;
    if (!word.soundsAudio)
        throw engine::NullReference("The word \"" + word.word + "\" has no sound recordings");
    const auto& audio = *word.soundsAudio;
    if (soundIndex < 0 || static_cast<size_t>(soundIndex) >= audio.size()) return nullptr;
    const std::string& name = audio[static_cast<size_t>(soundIndex)];
    if (name.empty()) return nullptr;
    return Assets::GetWordAudio(name);
}

engine::Routine VeltoGame::highlightAndSoundOutWord(
    WordPtr word, std::vector<engine::Ref<engine::GameObject>> wordLetters,
    engine::Color phaseColor) {
    const engine::Color gold = PhaseColor::gold;
    // Plays a sound's recording, or stands in a short silence for a missing one.
    auto sayClip = [this](const engine::AudioClipPtr& clip) {
        if (clip) PlaySound(clip);
        return engine::WaitForSeconds(clip ? clip->length() + 0.1f : 0.25f);
    };

    ColourAll(wordLetters, phaseColor);
    int soundIndex = 0;
    size_t letterIndex = 0;
    for (const std::string& s : word->sounds) {
        bool split = s.find('*') != std::string::npos;
        engine::AudioClipPtr clip = GetSoundClip(*word, s, soundIndex);
        // One tile per 16-bit character, as the word was laid out.
        size_t n = split ? 3 : ToUtf16(s).size();
        for (size_t i = 0; i < n; ++i)
            if (!(split && i == 1)) Colour(wordLetters, letterIndex + i, gold);
        co_await sayClip(clip);
        for (size_t i = 0; i < n; ++i)
            if (!(split && i == 1)) Colour(wordLetters, letterIndex + i, phaseColor);
        ++soundIndex;
        if (split) {
            Colour(wordLetters, letterIndex + 1, gold);
            clip = GetSoundClip(*word, s, soundIndex);
            co_await sayClip(clip);
            Colour(wordLetters, letterIndex + 1, phaseColor);
            ++soundIndex;
        }
        letterIndex += n;
    }
    ColourAll(wordLetters, gold);
    engine::AudioClipPtr whole = word->GetAudio();
    PlaySound(whole);
    co_await engine::WaitForSeconds(whole->length() + 0.3f);
    ColourAll(wordLetters, phaseColor);
}

}  // namespace Games
