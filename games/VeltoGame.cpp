#include "games/VeltoGame.h"

#include "content/PhaseColor.h"
#include "content/Utf16Text.h"
#include "delivery/Assets.h"
#include "delivery/Audio.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "games/AnswerMarks.h"
#include "games/LetterInk.h"
#include "topbar/TopBarController.h"

namespace Games {

namespace {

// A lit letter (the sound being said) also stands a little larger, so the child sees which
// without telling gold from the phase colour.
constexpr float kLitScale = 1.2f;

// Where each tile stood before the word was sounded out: a lit tile grows about its middle and
// goes back exactly when it is put out.
struct TileHome {
    engine::Vector3 position, scale;
    float width = 0;
};

// An empty reference still gets an entry, so an index means the same tile in both lists.
std::vector<TileHome> Homes(const std::vector<engine::Ref<engine::GameObject>>& tiles) {
    std::vector<TileHome> homes;
    for (auto& tile : tiles) {
        TileHome h;
        if (tile) {
            h.position = tile->transform().localPosition();
            h.scale = tile->transform().localScale();
            auto renderer = tile->GetComponent<engine::SpriteRenderer>();
            if (renderer && renderer->sprite)
                h.width = renderer->sprite->sizeInUnits().x * h.scale.x;
        }
        homes.push_back(h);
    }
    return homes;
}

// Position and scale come from the stored home, not the current transform, so repeated lighting
// never adds up. A tile of width 2 lit at 1.2 moves left by 0.2, half of its growth.
void Colour(const std::vector<engine::Ref<engine::GameObject>>& tiles,
            const std::vector<TileHome>& homes, size_t index, engine::Color color,
            bool lit = false) {
    if (index >= tiles.size()) throw engine::OutOfRange();
    tiles[index]->GetComponent<engine::SpriteRenderer>()->color = color;
    const TileHome& home = homes[index];
    float k = lit ? kLitScale : 1.0f;
    engine::Transform& t = tiles[index]->transform();
    // Tiles stand on their left edge; growing about the middle keeps the letter in its place.
    t.SetLocalPosition(
        {home.position.x - (k - 1) * home.width / 2, home.position.y, home.position.z});
    t.SetLocalScale({home.scale.x * k, home.scale.y * k, home.scale.z});
}

void ColourAll(const std::vector<engine::Ref<engine::GameObject>>& tiles,
               const std::vector<TileHome>& homes, engine::Color color) {
    for (size_t i = 0; i < tiles.size(); ++i)
        Colour(tiles, homes, i, color);
}

}  // namespace

// One generator, made at first use, serves all the games.
std::mt19937& VeltoGame::rng() {
    static std::mt19937 generator = engine::Random::NewGenerator();
    return generator;
}

void VeltoGame::PlaySound(const engine::AudioClipPtr& clip) {
    if (clip) Audio::Instance()->Play(clip);
}

void VeltoGame::Disable() {
    if (auto marks = GetComponent<AnswerMarks>()) marks->Clear();
    GetComponent<engine::Camera>()->SetEnabled(false);
    gameObject().SetTag("Untagged");
    Reset();
}

void VeltoGame::Enable() {
    GetComponent<engine::Camera>()->SetEnabled(true);
    gameObject().SetTag("MainCamera");
}

engine::Ref<AnswerMarks> VeltoGame::Marks() {
    auto marks = GetComponent<AnswerMarks>();
    return marks ? marks : gameObject().AddComponent<AnswerMarks>();
}

void VeltoGame::PlayIntroduction() {
    ::TopBar::TopBarController::Instance->InstructionButton->Play();
}

// A word with no recordings list throws, but a single missing recording, by index or empty name,
// gives null, which the caller turns into a short silence.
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

// The word and tile list are taken by value because the routine outlives the call that starts it.
// wordLetters needs a tile for each character of the sounds; too few make Colour throw.
engine::Routine VeltoGame::highlightAndSoundOutWord(
    WordPtr word, std::vector<engine::Ref<engine::GameObject>> wordLetters,
    engine::Color phaseColor) {
    const engine::Color gold = LetterInk(PhaseColor::gold);
    phaseColor = LetterInk(phaseColor);
    // Plays a sound's recording, or stands in a short silence for a missing one.
    auto sayClip = [this](const engine::AudioClipPtr& clip) {
        if (clip) PlaySound(clip);
        return engine::WaitForSeconds(clip ? clip->length() + 0.1f : 0.25f);
    };

    const std::vector<TileHome> homes = Homes(wordLetters);
    ColourAll(wordLetters, homes, phaseColor);
    int soundIndex = 0;
    size_t letterIndex = 0;
    for (const std::string& s : word->sounds) {
        // A split sound covers three tiles and two recordings: the outer letters are said first,
        // then the middle one. With "c" followed by "a*e", tiles 1 and 3 light for recording 1,
        // tile 2 for recording 2, and the next sound starts at tile 4 with recording 3.
        bool split = s.find('*') != std::string::npos;
        engine::AudioClipPtr clip = GetSoundClip(*word, s, soundIndex);
        // One tile per 16-bit character, as the word was laid out.
        size_t n = split ? 3 : ToUtf16(s).size();
        for (size_t i = 0; i < n; ++i)
            if (!(split && i == 1)) Colour(wordLetters, homes, letterIndex + i, gold, true);
        co_await sayClip(clip);
        for (size_t i = 0; i < n; ++i)
            if (!(split && i == 1)) Colour(wordLetters, homes, letterIndex + i, phaseColor);
        ++soundIndex;
        if (split) {
            Colour(wordLetters, homes, letterIndex + 1, gold, true);
            clip = GetSoundClip(*word, s, soundIndex);
            co_await sayClip(clip);
            Colour(wordLetters, homes, letterIndex + 1, phaseColor);
            ++soundIndex;
        }
        letterIndex += n;
    }
    // The whole word turns gold at its normal size while its own recording plays, then returns to
    // the phase colour 0.3 s after the end.
    ColourAll(wordLetters, homes, gold);
    engine::AudioClipPtr whole = word->GetAudio();
    PlaySound(whole);
    co_await engine::WaitForSeconds(whole->length() + 0.3f);
    ColourAll(wordLetters, homes, phaseColor);
}

}  // namespace Games
