#include "games/trickywords/TrickyWordsGame.h"

#include <algorithm>

#include "content/PhaseColor.h"
#include "content/WordMedia.h"
#include "delivery/Audio.h"
#include "engine/core/Debug.h"
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "games/GamesMasterController.h"
#include "games/LetterInk.h"

namespace Games::TrickyWords {

namespace {
constexpr float kCardWidth = 400;
constexpr float kCardHeight = 220;
constexpr float kCardGap = 40;
constexpr float kCardsY = -190;
constexpr int kFontSize = 110;
constexpr engine::Color kCard{1, 1, 1, 1};
constexpr engine::Color kInk{0.13f, 0.19f, 0.29f, 1};
// A wrong card greys while its life is lost.
constexpr engine::Color kWrongCard{0.82f, 0.84f, 0.88f, 1};
constexpr float kLoseLifeDelay = 0.8f;
constexpr float kShowRight = 1.6f;
constexpr float kCelebration = 1.5f;

Session::Attempt MakeAttempt(bool success, const std::string& heard, const std::string& chosen) {
    Session::Attempt attempt;
    attempt.Success = success;
    attempt.MetaData["word"] = heard;
    attempt.MetaData["chosen"] = chosen;
    return attempt;
}

engine::Ref<engine::Text> Label(const std::string& name, const std::string& text, float x,
                                float width, const engine::Ref<engine::GameObject>& card) {
    auto go = engine::GameObject::Create(name, &card->transform());
    auto rect = go->AddComponent<engine::RectTransform>();
    rect->Place({0.5f, 0.5f}, {x + width / 2, 0}, {width, kCardHeight});
    auto label = go->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = kFontSize;
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->wrap = false;
    label->color = kInk;
    return label;
}
}  // namespace

void TrickyWordsGame::Start() {
    ready = true;
}

int TrickyWordsGame::ChoicesIn(int phase) {
    return phase >= 3 ? 4 : 3;
}

const TrickyWord* TrickyWordsGame::Heard() const {
    if (Choices.empty() || order_.empty()) return nullptr;
    size_t at = static_cast<size_t>(won_) % order_.size();
    return &TrickyList[order_[at]];
}

bool TrickyWordsGame::Begin() {
    Reset();
    if (static_cast<int>(TrickyList.size()) < kFewestWords) {
        engine::Debug::Log("Tricky words: phase " + std::to_string(GamesMasterController::Phase) +
                           " has " + std::to_string(TrickyList.size()) +
                           " tricky words, too few to play");
        return false;
    }
    order_.resize(TrickyList.size());
    for (size_t i = 0; i < order_.size(); ++i)
        order_[i] = i;
    Shuffle(order_);
    won_ = 0;
    if (Panel) Panel->SetActive(true);
    DealRound();
    StartCoroutine(SayAfterInstruction());
    return true;
}

void TrickyWordsGame::Reset() {
    ++round_;
    paused_ = false;
    if (Answers) Answers->Clear();
    for (auto& choice : Choices)
        if (choice.card) engine::DestroyImmediate(choice.card);
    Choices.clear();
    if (Panel) Panel->SetActive(false);
}

void TrickyWordsGame::DealRound() {
    ++round_;
    paused_ = false;
    if (Answers) Answers->Clear();
    for (auto& choice : Choices)
        if (choice.card) engine::DestroyImmediate(choice.card);
    Choices.clear();
    size_t heard = order_[static_cast<size_t>(won_) % order_.size()];
    std::vector<size_t> others;
    for (size_t i = 0; i < TrickyList.size(); ++i)
        if (i != heard && TrickyList[i].text != TrickyList[heard].text) others.push_back(i);
    Shuffle(others);
    size_t count =
        std::min(static_cast<size_t>(ChoicesIn(GamesMasterController::Phase)), others.size() + 1);
    std::vector<size_t> shown{heard};
    shown.insert(shown.end(), others.begin(), others.begin() + static_cast<long>(count - 1));
    Shuffle(shown);
    for (size_t slot = 0; slot < shown.size(); ++slot)
        BuildCard(slot, shown.size(), TrickyList[shown[slot]]);
}

void TrickyWordsGame::BuildCard(size_t slot, size_t count, const TrickyWord& word) {
    auto card =
        engine::GameObject::Create("Choice" + std::to_string(slot + 1), &Cards->transform());
    auto rect = card->AddComponent<engine::RectTransform>();
    float row = static_cast<float>(count) * kCardWidth + static_cast<float>(count - 1) * kCardGap;
    float x = -row / 2 + kCardWidth / 2 + static_cast<float>(slot) * (kCardWidth + kCardGap);
    rect->Place({0.5f, 0.5f}, {x, kCardsY}, {kCardWidth, kCardHeight});
    card->AddComponent<engine::Image>()->color = kCard;
    auto button = card->AddComponent<engine::Button>();
    size_t index = Choices.size();
    auto self = this->self<TrickyWordsGame>();
    button->onClick.AddListener([self, index] {
        if (self) self->Choose(index);
    });

    // Three labels side by side, so the tricky part can take a colour of its own.
    const engine::Font& font = *engine::Font::Default();
    float before = font.Width(engine::Font::Unjoined(word.Before()), kFontSize);
    float part = font.Width(engine::Font::Unjoined(word.Part()), kFontSize);
    float after = font.Width(engine::Font::Unjoined(word.After()), kFontSize);
    float left = -(before + part + after) / 2;
    Label("Before", word.Before(), left, before, card);
    auto partLabel = Label("Part", word.Part(), left + before, part, card);
    Label("After", word.After(), left + before + part, after, card);
    Choices.push_back({word, card, partLabel});
}

void TrickyWordsGame::SayWord() {
    if (const TrickyWord* word = Heard()) PlaySound(WordMedia::Audio(word->recording));
}

engine::Routine TrickyWordsGame::SayAfterInstruction() {
    // The instruction is queued when the game has begun; the word follows it.
    co_await engine::NextFrame();
    const TrickyWord* word = Heard();
    if (!word) co_return;
    auto clip = WordMedia::Audio(word->recording);
    if (!clip) {
        engine::Debug::LogError("Tricky words: no recording \"" + word->recording + "\"");
        co_return;
    }
    if (auto audio = Audio::Instance()) audio->PlayQueued(clip);
}

void TrickyWordsGame::Choose(size_t index) {
    if (paused_ || index >= Choices.size() || !Heard()) return;
    paused_ = true;
    bool right = Choices[index].word.text == Heard()->text;
    StartCoroutine(right ? Right(index) : Wrong(index));
}

engine::Routine TrickyWordsGame::Wrong(size_t index) {
    int round = round_;
    Controller->Notify(MakeAttempt(false, Heard()->text, Choices[index].word.text));
    auto card = Choices[index].card;
    if (auto image = card ? card->GetComponent<engine::Image>() : engine::Ref<engine::Image>())
        image->color = kWrongCard;
    if (Answers) Answers->Wrong(card);
    if (Controller->Lives > 0) PlaySound(fail);
    co_await engine::WaitForSeconds(kLoseLifeDelay);
    Controller->LoseLife();
    if (round != round_) co_return;
    if (auto image = card ? card->GetComponent<engine::Image>() : engine::Ref<engine::Image>())
        image->color = kCard;
    SayWord();
    paused_ = false;
}

engine::Routine TrickyWordsGame::Right(size_t index) {
    int round = round_;
    Controller->Notify(MakeAttempt(true, Heard()->text, Choices[index].word.text));
    if (Choices[index].part)
        Choices[index].part->color =
            LetterInk(PhaseColor::factory(GamesMasterController::Phase), kCard);
    if (Answers) Answers->Right(Choices[index].card);
    Controller->GainLife();
    SayWord();
    co_await engine::WaitForSeconds(kShowRight);
    if (round != round_) co_return;
    ++won_;
    if (won_ < kRounds) {
        DealRound();
        SayWord();
        co_return;
    }
    PlaySound(win);
    if (Zibbo) {
        Zibbo->SetTrigger("Smile");
        Zibbo->SetTrigger("Wave");
    }
    co_await engine::WaitForSeconds(kCelebration);
    if (round != round_) co_return;
    Controller->Win();
}

}  // namespace Games::TrickyWords
