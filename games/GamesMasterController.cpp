#include "games/GamesMasterController.h"

#include <cmath>

#include "content/PhaseColor.h"
#include "content/Utf16Text.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Contrast.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "games/CompleteDialog.h"
#include "games/MiniGames.h"
#include "service/Family.h"
#include "service/ServerAPI.h"
#include "service/ServiceEndpoints.h"
#include "service/SessionOutbox.h"
#include "service/UserAccount.h"
#include "topbar/ActiveSound.h"
#include "topbar/ExpBar.h"
#include "topbar/TopBarController.h"

namespace Games {

namespace {
// How far a mini-game camera may be widened before it gets the wide rectangle.
constexpr float kWideGameRatio = 1.4f;
constexpr double kWideVoidRatio = 1.65;
constexpr float kWideMascotX = -5.8f;
constexpr float kSquareMascotX = -5.0f;
}  // namespace

GamesMasterController::GamesMasterController() {
    for (const MiniGame& game : MiniGames())
        Instructions[game.Id()] = {game.instruction};
}

void GamesMasterController::HandOver(const SequenceDescription& sequence) {
    Phase = sequence.phase;
    ActiveGameStartbutton = sequence.soundKey;
    Words = sequence.words;
    AlienWords = sequence.alienWords;
    correctGraphemes = sequence.correctGraphemes;
    wrongGraphemes = sequence.wrongGraphemes;
    ::TopBar::ActiveSound::SoundClip = sequence.clip;
}

SequenceDescription GamesMasterController::HandedOver() {
    return SequenceDescription{
        Phase,          ActiveGameStartbutton,           Words, AlienWords, correctGraphemes,
        wrongGraphemes, ::TopBar::ActiveSound::SoundClip};
}

std::vector<GamesMasterController::Game> GamesMasterController::BuildGameList(
    int phase, bool exploring, const std::string& soundKey) {
    return DealGames(soundKey, phase, exploring);
}

int GamesMasterController::GamesToWin() const {
    if (const MiniGame* owner = SequenceOwner(ActiveGameStartbutton)) return owner->sequenceWins;
    return PhaseGamesCount.at(Phase);
}

void GamesMasterController::AddGame(const Game& game, const engine::Ref<VeltoGame>& component) {
    GamesMap[game] = component;
    const std::pair<const Game*, engine::Ref<VeltoGame> GamesMasterController::*> named[] = {
        {&Game::AlienWords, &GamesMasterController::AlienWordsGame},
        {&Game::Hangman, &GamesMasterController::HangmanGame},
        {&Game::SoundButton, &GamesMasterController::SoundButtoningGame},
        {&Game::PictureMatching, &GamesMasterController::PictureMatchingGame},
        {&Game::MatchingPictures, &GamesMasterController::MatchingPicturesGame},
        {&Game::FindTheSound, &GamesMasterController::FindTheSoundGame},
        {&Game::HowLettersWork, &GamesMasterController::HowLettersWorkGame}};
    for (auto& [id, field] : named)
        if (*id == game) this->*field = component;
}

void GamesMasterController::Start() {
    StartCoroutine(SetUp());
}

engine::Ref<VeltoGame> GamesMasterController::GameComponent(const Game& game) const {
    auto it = GamesMap.find(game);
    return it == GamesMap.end() ? engine::Ref<VeltoGame>() : it->second;
}

void GamesMasterController::HandOutWords() {
    // The games say these words when a child taps them: decoded now, not at the first tap.
    if (Words)
        for (auto& w : *Words)
            engine::AudioSource::Prepare(w->GetAudio());
    SequenceDescription sequence = HandedOver();
    for (const MiniGame& game : MiniGames()) {
        auto component = GameComponent(game.Id());
        if (component && game.takeWords) game.takeWords(*component, sequence);
    }
}

engine::Routine GamesMasterController::SetUp() {
    UserAccount& User = UserAccount::GetInstance();
    if (Phase == -1) {
        engine::SceneManager::LoadScene("LoadBundles");
        co_return;
    }
    GameList = BuildGameList(Phase, User.isExploring(), ActiveGameStartbutton);

    Session = std::make_shared<::Games::Session::GameSession>();
    Session->Sound = ActiveGameStartbutton;
    Session->Phase = Phase;
    if (User.Identity().Id()) Session->PlayerID = *User.Identity().Id();

    HandOutWords();

    TopBar = ::TopBar::TopBarController::Instance;
    TopBar->SetShowLives(true);
    TopBar->SetShowProgress(true);
    TopBar->SetProgress(0);
    TopBar->SetPhase(Phase);
    TopBar->LifeCounter->ResetLives();
    TopBar->SetShowTeacherButton(false);
    TopBar->SetBackScene("Phase" + std::to_string(Phase));
    TopBar->SetPracticedSound(correctGraphemes);

    SequenceDescription sequence = HandedOver();
    for (const MiniGame& game : MiniGames())
        if (game.instructionsFor) Instructions[game.Id()] = game.instructionsFor(sequence);

    // A game missing from the scene has nothing to wait for; it is skipped when its turn comes.
    auto allReady = [this] {
        for (auto& [game, component] : GamesMap)
            if (component && !component->ready) return false;
        return true;
    };
    for (;;) {
        bool ready = allReady();
        co_await engine::WaitForSeconds(0.1f);
        if (ready) break;
    }

    ResetLives();
    TopBar->ProgressBar->SetDisplay(true);
    TopBar->ProgressBar->InitProgress(GamesToWin());
    ExpBar->Mute = true;
    ExpBar->Fill(User.Identity().CurrentLevelPercent(), 0, [] {});
    ExpBar->ShowXP(User.Identity().XP());
    if (ExpBar->XPText) ExpBar->XPText->color = engine::ReadableOn(PhaseColor::factory(Phase));

    ChangeGame(NextGame());
}

GamesMasterController::Game GamesMasterController::NextGame() {
    Game g = GameList.at(static_cast<size_t>(GameIndex));
    engine::Debug::LogDebug("picking game");
    engine::Debug::LogDebug(GameName(g));
    ++GameIndex;
    if (GameIndex >= static_cast<int>(GameList.size())) GameIndex = 0;
    return g;
}

void GamesMasterController::ChangeGame(Game game) {
    if (completing_) return;
    if (auto previous = GameComponent(ActiveGame)) previous->Reset();
    for (const MiniGame& g : MiniGames())
        if (auto other = GameComponent(g.Id())) other->Disable();
    if (auto previous = GameComponent(ActiveGame)) previous->Disable();

    ActiveGame = game;
    auto component = GameComponent(game);
    if (!component) {
        engine::Debug::Log("The scene has no " + GameName(game) + " game; skipping it");
        SkipGame();
        return;
    }
    MoveZibboToGame(component);

    if (auto rect = component->GetComponent<engine::RectTransform>()) {
        auto camera = component->GetComponent<engine::Camera>();
        bool wide = camera && camera->aspect() > kWideGameRatio;
        rect->sizeDelta = wide ? engine::Vector2(35, 20) : engine::Vector2(27, 20);
    }

    component->SetSound(ActiveGameStartbutton);
    std::string name = GameName(game);
    component->Enable();
    if (component->Begin()) {
        TopBar->ProgressBar->SetProgress(CompleteGames);
        Session->NextGame(name, ActiveGameStartbutton);
        TopBar->SetInstruction(Instructions[game]);
        TopBar->InstructionButton->Play();
    } else {
        SkipGame();
    }
}

// SkipCount runs over the whole sequence and is not cleared by a game that starts. It also bounds
// the mutual calls with ChangeGame: the tenth skip ends the sequence, and as win is still false,
// it ends as a loss.
void GamesMasterController::SkipGame() {
    ++SkipCount;
    if (SkipCount > 9)
        StartComplete();
    else
        ChangeGame(NextGame());
}

void GamesMasterController::Notify(const ::Games::Session::Attempt& Attempt) {
    Session->Attempt(Attempt);
}

// The parameter hides the static Words member, so only the caller's list is used. A null list
// becomes an empty one before it reaches the session.
void GamesMasterController::SetWord(std::shared_ptr<std::vector<WordPtr>> Words) {
    // The game keeps the list itself, so later changes to it show in the record.
    Session->SetGameWords(Words ? Words : std::make_shared<std::vector<WordPtr>>());
}

void GamesMasterController::Win() {
    if (completing_) return;
    ++CompleteGames;
    int total = 0, successes = 0;
    for (auto& game : Session->Games)
        for (auto& attempt : game->Attempts) {
            ++total;
            if (attempt->Success) ++successes;
        }
    if (CompleteGames != GamesToWin()) {
        ChangeGame(NextGame());
        return;
    }
    int xp = total > 0 ? static_cast<int>(std::floor(static_cast<float>(successes) * 15.0f /
                                                     static_cast<float>(total)))
                       : 0;
    Session->XP = xp;

    Student& identity = UserAccount::GetInstance().Identity();
    int oldLevel = identity.Level();
    identity.SetXP(identity.XP() + xp);
    int newLevel = identity.Level();
    ExpBar->ShowXP(identity.XP());

    ExpBar->Mute = false;
    auto topBar = TopBar;
    ExpBar->Fill(identity.CurrentLevelPercent(), newLevel - oldLevel, [topBar] {
        if (topBar && topBar->ExpLevel)
            topBar->ExpLevel->text = std::to_string(UserAccount::GetInstance().Identity().Level());
    });
    win = true;
    StartComplete();
}

// The last life ends the sequence with 1 XP, whatever the attempts were. The loss dialog is asked
// for here directly; Complete asks again only if the dialog is not Showing by then.
void GamesMasterController::LoseLife() {
    if (completing_) return;
    if (Lives > 0) --Lives;
    if (Lives == 0) {
        TopBar->SetLifeCount(3);
        Session->XP = 1;
        StartComplete();
        CompleteDialog->Lose();
    }
    TopBar->SetLifeCount(Lives);
}

// Lives never rise above three here: at three the call changes nothing.
void GamesMasterController::GainLife() {
    if (completing_) return;
    if (Lives <= 2) {
        ++Lives;
        TopBar->SetLifeCount(Lives);
    }
}

void GamesMasterController::ResetLives() {
    Lives = 3;
    TopBar->SetLifeCount(3);
}

// A 16:9 screen (about 1.78) is wide, while 16:10 (1.6) and 4:3 (about 1.33) both count as square.
GamesMasterController::Aspect GamesMasterController::GetAspect() const {
    return static_cast<double>(VoidCamera->aspect()) < kWideVoidRatio ? Aspect::SQUARE
                                                                      : Aspect::WIDE;
}

void GamesMasterController::MoveZibboToGame(const engine::Ref<VeltoGame>& TargetGame) {
    if (!TargetGame->Zibbo) {
        engine::Debug::Log("The " + TargetGame->gameObject().name() +
                           " game has no mascot to move");
        return;
    }
    engine::Transform& zibbo = TargetGame->Zibbo->transform();
    // The parent changes first, because the position and scale set below are relative to the game.
    zibbo.SetParent(&TargetGame->transform(), true);
    // Left of the middle, where no game puts anything: at -3 a square screen's mascot stood on
    // hangman's picture.
    float x = GetAspect() == Aspect::SQUARE ? kSquareMascotX : kWideMascotX;
    zibbo.SetLocalPosition({x, 3, zibbo.localPosition().z});
    zibbo.SetLocalScale({1, 1, 1});
    engine::Vector3 p = zibbo.localPosition();
    zibbo.SetLocalPosition({p.x, p.y, 1});
}

// The flag is raised before the routine starts, so a second ending cannot start Complete again or
// save the session twice.
void GamesMasterController::StartComplete() {
    if (completing_) return;
    completing_ = true;
    StartCoroutine(Complete());
}

engine::Routine GamesMasterController::Complete() {
    if (auto active = GameComponent(ActiveGame)) active->Disable();
    VoidCamera->SetEnabled(true);
    VoidCamera->gameObject().SetTag("MainCamera");
    co_await engine::WaitForEndOfFrame();

    if (win)
        CompleteDialog->Win();
    else if (!CompleteDialog->Showing)
        CompleteDialog->Lose();

    UserAccount& User = UserAccount::GetInstance();
    // A family's child keeps their result on the device first (it is theirs even offline), and
    // the family's page receives it through the outbox as a pupil's would.
    const bool familyChild = User.isExploring() && Family::IsFamilyDevice() && User.Identity().Id();
    if (User.isExploring()) SaveExplorerResult();
    if (!User.isExploring() || familyChild) {
        engine::JsonNode record = Session->ToJSON();
        if (familyChild) record.Set("playerName", User.Identity().Name());
        // Kept before it is posted, so that no failed post loses the pupil's work; the outbox
        // sends it (and whatever waits before it) now, and again later if it does not arrive.
        // Named first: GCC 12 destroys temporaries of a co_await operand twice.
        if (SessionOutbox::Keep(record)) {
            engine::Routine send = SessionOutbox::SendWaiting();
            co_await std::move(send);
        } else {
            engine::Routine post = ServerAPI::Call("POST", ServiceEndpoints::kSaveSession, record,
                                                   [](engine::JsonNode) {});
            co_await std::move(post);
        }
    }
}

void GamesMasterController::SaveExplorerResult() {
    UserAccount::GetInstance().Identity().SaveLocal();
    std::string key = Family::ScoreKey(Session->Phase, Session->Sound);
    float percent = Session->PercentComplete() * 100;
    if (engine::PlayerPrefs::GetFloat(key, 0) < percent) {
        engine::PlayerPrefs::SetFloat(key, percent);
        Family::NoteScore(Session->Phase, Session->Sound);
        // The identity was saved before the score was known; the score must be durable too.
        engine::PlayerPrefs::Save();
    }
}

}  // namespace Games
