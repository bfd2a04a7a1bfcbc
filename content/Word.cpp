/*
 * Finds a word's picture and recording, and turns the word into a row of sprite tiles.
 * FillTransform destroys the earlier layout, walks the entries from LayoutEntries, places tiles
 * from left to right as x grows, and finally shifts the row left by half its run. Letters tie the
 * tiles to Sound objects, through which Highlight colours the tiles of one sound. A word holds one
 * layout at a time: laying it out under a second parent removes the first row.
 */
#include "content/Word.h"

#include "content/Utf16Text.h"
#include "content/WordMedia.h"
#include "engine/core/Errors.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

namespace Games {
namespace {

constexpr int kTileSortingOrder = 50;
constexpr size_t kSplitDigraphLength = 5;

// The entries of a layout as 16-bit text: one per character for an alien word.
std::vector<std::u16string> LayoutEntries(const Word& word) {
    std::vector<std::u16string> entries;
    if (word.isAlien) {
        for (char16_t c : ToUtf16(word.word))
            entries.push_back(std::u16string(1, c));
    } else {
        for (const std::string& entry : word.sounds)
            entries.push_back(ToUtf16(entry));
    }
    return entries;
}

std::string EntryName(const std::u16string& entry) {
    // Positions 0 and 4 are the two halves of the split sound, so "a*k*e" is named "a_e".
    if (entry.size() == kSplitDigraphLength) return ToUtf8(entry[0]) + "_" + ToUtf8(entry[4]);
    std::string name;
    for (char16_t c : entry)
        name += ToUtf8(c);
    return name;
}

// The sprite's width in the tile's own units.
float TileWidth(const engine::SpriteRenderer& renderer) {
    float scale = renderer.transform().lossyScale().x;
    // A parent hidden at scale 0 would give 0/0; the sprite's own width is what the division
    // recovers at any other scale.
    if (scale == 0) return renderer.sprite ? renderer.sprite->sizeInUnits().x : 0;
    return renderer.bounds().size().x / scale;
}

}  // namespace

// Letters without a renderer are passed over, and TmpRenderer ends as the last renderer coloured.
// The middle letter of a split digraph belongs to a Sound of its own, so colouring "a_e" leaves
// the "k" as it was.
void Sound::Highlight(engine::Color color) {
    for (const LetterPtr& letter : Letters) {
        auto renderer = letter->GetComponent<engine::SpriteRenderer>();
        if (!renderer) continue;
        renderer->color = color;
        TmpRenderer = renderer;
    }
}

engine::SpritePtr Word::sprite() const {
    if (engine::SpritePtr picture = WordMedia::Image(word)) return picture;
    return engine::Resources::Load<engine::Sprite>("no-image");
}

engine::AudioClipPtr Word::GetAudio() const {
    if (engine::AudioClipPtr clip = WordMedia::Audio(word)) return clip;
    // 88200 samples at 44100 a second make the two seconds.
    return engine::AudioClip::Create("", 88200, 1, 44100);
}

bool Word::IsSplitDigraph() const {
    // Length is counted in 16-bit characters, not bytes, as FillTransform counts it, so a letter
    // that takes two bytes in UTF-8 does not change the answer.
    for (const std::string& entry : sounds)
        if (ToUtf16(entry).size() == kSplitDigraphLength) return true;
    return false;
}

engine::Ref<engine::GameObject> Word::CreateLetter(char16_t letter, engine::Color color,
                                                   const engine::Ref<engine::GameObject>& parent) {
    (void)color;
    auto tile = engine::GameObject::Create(ToUtf8(letter), &parent->transform());
    tile->AddComponent<engine::SpriteRenderer>();
    return tile;
}

std::vector<engine::Ref<engine::GameObject>> Word::FillTransform(
    const engine::Ref<engine::GameObject>& parent, engine::Color color, bool monoSpacing,
    bool invertSplitDiagraph) {
    // The old tiles must go before the new row is built, because the final shift moves every child
    // of the parent.
    for (const SoundPtr& old : Sounds) {
        for (const LetterPtr& letter : old->Letters)
            engine::DestroyImmediate(letter->gameObject);
        old->Letters.clear();
    }
    Sounds.clear();
    // The old row is gone before a missing parent stops the new one.
    if (!parent) throw engine::NullReference();

    // A weak pointer, because the word owns its Sounds and a shared one back to it would keep both
    // alive for good.
    std::weak_ptr<Word> self = weak_from_this();
    std::vector<engine::Ref<engine::GameObject>> tiles;
    float x = 0;
    const std::string folder = monoSpacing ? "WordComponents" : "WordComponentsNarrow";
    for (const std::u16string& entry : LayoutEntries(*this)) {
        bool splitDigraph = entry.size() == kSplitDigraphLength;
        // An entry without tiles, such as the empty part SplitText gives for an empty text, still
        // gets a Sound with no letters.
        auto entrySound = std::make_shared<Sound>();
        entrySound->sound = EntryName(entry);
        entrySound->Word = self;
        if (invertSplitDiagraph) Sounds.push_back(entrySound);
        int tileIndex = 0;
        for (char16_t character : entry) {
            // A '*' holds a place in the entry but makes no tile and moves neither x nor
            // tileIndex, so in "a*k*e" the "k" has tileIndex 1.
            if (character == u'*') continue;
            auto letter = std::make_shared<Letter>();
            letter->Character = character;
            auto tile = CreateLetter(character, color, parent);
            auto renderer = tile->GetComponent<engine::SpriteRenderer>();
            renderer->sprite =
                engine::Resources::Load<engine::Sprite>(folder + "/" + ToUtf8(character));
            renderer->color = color;
            renderer->sortingOrder = kTileSortingOrder;
            tile->transform().SetLocalScale({1, 1, 1});
            tile->transform().SetLocalPosition({x, 0, 0});
            float width = monoSpacing ? 1.0f : TileWidth(*renderer);
            tiles.push_back(tile);
            letter->gameObject = tile;
            // The middle letter is pushed to Sounds here, while its entry is pushed before or
            // after the loop. "a*k*e" thus gives "k", "a_e", or "a_e", "k" when
            // invertSplitDiagraph is set; the tiles stay a, k, e either way.
            if (splitDigraph && tileIndex == 1) {
                auto middle = std::make_shared<Sound>();
                middle->sound = ToUtf8(character);
                middle->Word = self;
                letter->Sound = middle;
                middle->Letters.push_back(letter);
                Sounds.push_back(middle);
            } else {
                letter->Sound = entrySound;
                entrySound->Letters.push_back(letter);
            }
            x += width + spacing;
            ++tileIndex;
        }
        if (!invertSplitDiagraph) Sounds.push_back(entrySound);
    }

    // The run includes the spacing after the last tile. Three monospaced tiles with spacing 0.1
    // stand at 0, 1.1 and 2.2, x ends at 3.3, and they move to -1.65, -0.55 and 0.55.
    float shift = x / 2;
    for (engine::Transform* child : parent->transform().children()) {
        engine::Vector3 p = child->localPosition();
        child->SetLocalPosition({p.x - shift, p.y, p.z});
    }
    return tiles;
}

}  // namespace Games
