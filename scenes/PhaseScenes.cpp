#include <algorithm>
#include <cmath>
#include <string>

#include "content/PhaseColor.h"
#include "delivery/Assets.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "games/MiniGames.h"
#include "menus/GameStartButton.h"
#include "menus/PhaseCanvas.h"
#include "menus/PhaseCommonController.h"
#include "scenes/MenuScenes.h"
#include "scenes/MenuWidgets.h"

using namespace MenuWidgets;

namespace {

const engine::Color kBackdrop{0.96f, 0.94f, 0.88f, 1};
const engine::Color kInk{0.15f, 0.18f, 0.28f, 1};

using Groups = std::vector<std::vector<std::string>>;

// Makes a group of its own, and so a button of its own, out of each spelling.
Groups Singles(std::initializer_list<const char*> spellings) {
    Groups groups;
    for (const char* s : spellings)
        groups.push_back({s});
    return groups;
}

// Joins a group with spaces, so the group of c and k reads "c k" and stays distinct from the
// single spelling "ck".
std::string Caption(const std::vector<std::string>& sounds) {
    std::string text;
    for (const auto& s : sounds)
        text += (text.empty() ? "" : " ") + s;
    return text;
}

// One size for every label of a canvas, the largest at which the longest fits inside its button
// with room to spare on both sides: sizes that differ from button to button read as a ranking,
// and phase 5's "oo ue ew u_e" touched its button's edges on a 4:3 screen.
int CanvasFontSize(const std::vector<std::vector<std::string>>& groups, float buttonWidth) {
    constexpr int kLargest = 72, kSmallest = 36;
    constexpr float kRoom = 48;  // the frame and a letter's breathing space, each side
    auto font = engine::Font::Default();
    int size = kLargest;
    for (const auto& sounds : groups)
        while (size > kSmallest && font->Width(Caption(sounds), size) > buttonWidth - 2 * kRoom)
            size -= 2;
    return size;
}

// One button: a framed face, the progress fill rising from the bottom, the spellings on top.
void BuildButton(const engine::Ref<engine::GameObject>& parent,
                 const std::vector<std::string>& sounds, int phase, engine::Vector2 at,
                 engine::Vector2 size, int fontSize) {
    auto button = Box(GameStartButton::MakeSoundKey(sounds), parent, {0.5f, 0.5f}, at, size);
    button->SetTag("GameStart");
    auto content = Box("Content", button, {0.5f, 0.5f}, {0, 0}, size);
    auto face = Picture(content, "LetterBoxes/2", engine::Color::White(), false);

    // The fill's height is the percentage itself, so its box is 100 units tall and scaled up to
    // the button's inner height.
    const float inset = 14;
    auto mask = Box("FillMask", button, {0.5f, 0}, {0, inset}, {size.x - 2 * inset, 100});
    auto maskRect = mask->GetComponent<engine::RectTransform>();
    maskRect->pivot = {0.5f, 0};
    mask->transform().SetLocalScale({1, (size.y - 2 * inset) / 100, 1});
    auto fill = Box("Fill", mask, {0.5f, 0}, {0, 0}, {size.x - 2 * inset, 0});
    auto fillRect = fill->GetComponent<engine::RectTransform>();
    fillRect->pivot = {0.5f, 0};
    engine::Color tint = PhaseColor::factory(phase);
    tint.a = 0.45f;
    Picture(fill, "", tint, false)->raycastTarget = false;

    auto label = Box("Label", button, {0.5f, 0.5f}, {0, 0}, size);
    // One line always: a spelling broken over two lines reads as two sounds.
    Label(label, Caption(sounds), fontSize, kInk)->wrap = false;

    MakeButton(button, face);
    button->AddComponent<GameStartButton>()->sounds = sounds;
}

// A button for a game that has a sequence of its own (tricky words), in the look of the sound
// buttons and in their grid: its picture above its title. Its name is the game's sound key.
void BuildSequenceButton(const engine::Ref<engine::GameObject>& parent, const Games::MiniGame& game,
                         int phase, engine::Vector2 at, engine::Vector2 size) {
    auto button = Box(game.ownSequence, parent, {0.5f, 0.5f}, at, size);
    button->SetTag("GameStart");
    auto content = Box("Content", button, {0.5f, 0.5f}, {0, 0}, size);
    auto face = Picture(content, "LetterBoxes/2", engine::Color::White(), false);

    const float inset = 14;
    auto mask = Box("FillMask", button, {0.5f, 0}, {0, inset}, {size.x - 2 * inset, 100});
    mask->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0};
    mask->transform().SetLocalScale({1, (size.y - 2 * inset) / 100, 1});
    auto fill = Box("Fill", mask, {0.5f, 0}, {0, 0}, {size.x - 2 * inset, 0});
    fill->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0};
    engine::Color tint = PhaseColor::factory(phase);
    tint.a = 0.45f;
    Picture(fill, "", tint, false)->raycastTarget = false;

    float side = size.y * 0.42f;
    auto picture = Box("Picture", button, {0.5f, 0.5f}, {0, size.y * 0.17f}, {side, side});
    Picture(picture, game.picture, engine::Color::White(), true)->raycastTarget = false;
    std::string caption = game.title;
    if (!caption.empty() && caption[0] >= 'A' && caption[0] <= 'Z')
        caption[0] = static_cast<char>(caption[0] - 'A' + 'a');
    // A title is no spelling: it takes the largest size up to 44 that keeps clear of the edges,
    // not the canvas's one size of the spellings.
    constexpr float kRoom = 48;
    auto font = engine::Font::Default();
    int fontSize = 44;
    while (fontSize > 20 && font->Width(caption, fontSize) > size.x - 2 * kRoom)
        fontSize -= 2;
    auto label =
        Box("Label", button, {0.5f, 0.5f}, {0, -size.y * 0.25f}, {size.x - 20, size.y * 0.4f});
    Label(label, caption, fontSize, kInk)->wrap = false;

    MakeButton(button, face);
    button->AddComponent<GameStartButton>()->sounds = {game.ownSequence};
}

void BuildPhase(int phase) {
    Camera(kBackdrop);
    AppObjects();

    auto canvasObject = engine::GameObject::Create("PhaseCanvas");
    auto canvas = canvasObject->AddComponent<PhaseCanvas>();
    canvas->phase = phase;
    canvas->introAudio = Assets::GetWordAudio("intro-phase" + std::to_string(phase));
    engine::GameObject::Create("PhaseCommon")->AddComponent<PhaseCommonController>();

    auto ui = Canvas("Canvas");
    HeaderBand(ui);
    auto title = Box("Title", ui, {0.5f, 1}, {0, -200}, {1400, 90});
    Label(title, "Phase " + std::to_string(phase), 72, kInk);

    Groups groups = PhaseButtonSounds(phase);
    int n = static_cast<int>(groups.size());
    // Games with a sequence of their own follow the sounds in the grid; the grid's shape is the
    // sounds' own.
    std::vector<const Games::MiniGame*> sequences;
    for (const Games::MiniGame& game : Games::MiniGames())
        if (!game.ownSequence.empty() && game.DealtIn(phase)) sequences.push_back(&game);
    int cells = n + static_cast<int>(sequences.size());
    // Long groups of spellings (phase 5's "oo ue ew u_e") get wide buttons in four columns,
    // however many buttons sit beside them.
    bool longGroups = std::any_of(groups.begin(), groups.end(),
                                  [](const std::vector<std::string>& g) { return g.size() >= 3; });
    int columns = n <= 6 ? std::max(n, 1) : longGroups ? 4 : 7;
    engine::Vector2 size = n <= 6       ? engine::Vector2{270, 190}
                           : longGroups ? engine::Vector2{430, 170}
                                        : engine::Vector2{220, 165};
    // Four rows fill the space under the title of a phone or a 16:9 screen; a fifth would run
    // off the bottom, so more buttons make more, narrower columns instead.
    constexpr int kMostRows = 4;
    constexpr float kGap = 30, kWidth = 1860;
    while ((cells + columns - 1) / columns > kMostRows)
        ++columns;
    if (static_cast<float>(columns) * (size.x + kGap) - kGap > kWidth)
        size.x = std::floor((kWidth - kGap * static_cast<float>(columns - 1)) /
                            static_cast<float>(columns));
    int rows = (cells + columns - 1) / columns;
    engine::Vector2 pitch = size + engine::Vector2{kGap, kGap};
    int fontSize = CanvasFontSize(groups, size.x);
    // The grid sits in the space below the title, centred.
    float top = 300, bottom = 40, middle = (bottom - top) / 2;
    for (int i = 0; i < cells; ++i) {
        int row = i / columns, column = i % columns;
        int inRow = std::min(columns, cells - row * columns);
        float x = (static_cast<float>(column) - static_cast<float>(inRow - 1) / 2) * pitch.x;
        float y = middle + (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * pitch.y;
        if (i < n)
            BuildButton(ui, groups[i], phase, {x, y}, size, fontSize);
        else
            BuildSequenceButton(ui, *sequences[static_cast<size_t>(i - n)], phase, {x, y}, size);
    }
}

}  // namespace

std::vector<std::vector<std::string>> PhaseButtonSounds(int phase) {
    switch (phase) {
        case 1:
            return Singles({"s", "a", "t", "p", "i", "n"});
        case 2: {
            Groups g = Singles({"s", "a", "t", "p", "i", "n", "m", "d", "g", "o"});
            g.push_back({"c", "k"});
            for (auto& s : Singles({"ck", "e", "u", "r", "h", "b"}))
                g.push_back(s);
            g.push_back({"f", "ff"});
            g.push_back({"l", "ll"});
            g.push_back({"ss"});
            return g;
        }
        case 3: {
            Groups g = Singles({"j", "v", "w", "x", "y"});
            g.push_back({"z", "zz"});
            for (auto& s : Singles({"qu", "ch", "sh", "th", "ng", "ai", "ee", "igh", "oa", "oo",
                                    "ar", "or", "ur", "ow", "oi", "ear", "air", "ure", "er"}))
                g.push_back(s);
            return g;
        }
        case 4:
            return Singles({"a",  "e",   "i",  "o",  "u",  "ch", "sh", "th", "ng", "nk", "ai",
                            "ee", "igh", "oa", "oo", "ar", "or", "ur", "ow", "oi", "er", "air"});
        case 5:
            return {{"ai", "ay", "a_e"},
                    {"ee", "ea", "e_e", "ey"},
                    {"e", "ea"},
                    {"igh", "ie", "i_e"},
                    {"oa", "oe", "o_e"},
                    {"oo", "ue", "ew", "u_e"},
                    {"oo", "u"},
                    {"ow", "ou"},
                    {"oi", "oy"},
                    {"ur", "ir", "er"},
                    {"or", "aw", "au"},
                    {"w", "wh"},
                    {"f", "ph"},
                    {"ch", "tch"},
                    {"c", "k", "ck", "ch"},
                    {"c", "ce"},
                    {"g", "ge", "dge"},
                    {"y"}};
        default:
            return {};
    }
}

void RegisterPhaseScenes() {
    // The phase is captured by value because the builder runs long after the loop has ended. A
    // further phase needs both a higher limit here and its own case in PhaseButtonSounds.
    for (int phase = 1; phase <= 5; ++phase)
        engine::SceneManager::Register("Phase" + std::to_string(phase),
                                       [phase] { BuildPhase(phase); });
}
