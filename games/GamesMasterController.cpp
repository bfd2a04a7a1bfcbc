/*
 * Runs a sequence from setup to saved result. Start launches SetUp, which builds the game list,
 * session record and word lists from the static inputs, waits for games to be ready and opens the
 * first. ChangeGame then swaps games, Win moves on or ends the sequence, LoseLife ends it when
 * lives run out, and SkipGame passes over games that cannot be played. They end it through
 * StartComplete, whose completing_ flag turns later wins, lost lives and game changes away.
 * Complete shows the dialog and stores the session, so a win's XP and win flag must be set before
 * it starts.
 */
#include "games/GamesMasterController.h"

#include <cmath>

#include "content/Utf16Text.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "games/CompleteDialog.h"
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
    Instructions = {
        {Game::Hangman, {"instruction-hangman"}},
        {Game::PictureMatching, {"instruction-picturematching"}},
        {Game::MatchingPictures, {"instruction-matchingpictures"}},
        {Game::SoundButton, {"instruction-soundbuttoning"}},
        {Game::AlienWords, {"instruction-alienwords"}},
        {Game::FindTheSound, {"instruction-find-the-sound"}},
        {Game::HowLettersWork, {"instruction-how-letters-work"}},
    };
}

std::string GamesMasterController::GameName(Game game) {
    switch (game) {
        case Game::Hangman:
            return "Hangman";
        case Game::SoundButton:
            return "SoundButton";
        case Game::PictureMatching:
            return "PictureMatching";
        case Game::AlienWords:
            return "AlienWords";
        case Game::MatchingPictures:
            return "MatchingPictures";
        case Game::FindTheSound:
            return "FindTheSound";
        case Game::HowLettersWork:
            return "HowLettersWork";
    }
    return "Unknown";
}

// Find-the-sound both opens and closes the list. Phase 2 gets seven entries and other phases
// eight, because alien words is left out of phase 2. An explorer plays hangman a second time in
// place of the sound button game.
std::vector<GamesMasterController::Game> GamesMasterController::BuildGameList(int phase,
                                                                              bool exploring) {
    std::vector<Game> list{Game::FindTheSound,
                           Game::Hangman,
                           Game::HowLettersWork,
                           Game::MatchingPictures,
                           exploring ? Game::Hangman : Game::SoundButton,
                           Game::PictureMatching};
    if (phase != 2) list.push_back(Game::AlienWords);
    list.push_back(Game::FindTheSound);
    return list;
}

void GamesMasterController::Start() {
    StartCoroutine(SetUp());
}

// Gives an empty reference both for a game not in the map and for one whose scene reference is
// empty, so callers need just one test.
engine::Ref<VeltoGame> GamesMasterController::GameComponent(Game game) const {
    auto it = GamesMap.find(game);
    return it == GamesMap.end() ? engine::Ref<VeltoGame>() : it->second;
}

void GamesMasterController::HandOutWords() {
    // The games say these words when a child taps them: decoded now, not at the first tap.
    if (Words)
        for (auto& w : *Words)
            engine::AudioSource::Prepare(w->GetAudio());
    // Builds a fresh list at each call, so the picture games do not share one vector. Without
    // Words the list is empty rather than null.
    auto withImage = [] {
        auto list = std::make_shared<std::vector<WordPtr>>();
        if (Words)
            for (auto& w : *Words)
                if (w->hasImage) list->push_back(w);
        return list;
    };
    if (HangmanGame) HangmanGame->Words = withImage();
    // These games get the shared lists themselves, not filtered copies, so a null list stays null
    // here.
    if (AlienWordsGame) {
        AlienWordsGame->Words = Words;
        AlienWordsGame->AlienWords = AlienWords;
    }
    if (SoundButtoningGame) SoundButtoningGame->Words = Words;
    if (PictureMatchingGame) PictureMatchingGame->Words = withImage();
    if (MatchingPicturesGame) MatchingPicturesGame->Words = withImage();
    if (HowLettersWorkGame) {
        auto list = std::make_shared<std::vector<WordPtr>>();
        // Both limits must hold: at most six sounds and at most six 16-bit characters. A word of
        // seven letters is left out even if it has only four sounds.
        if (Words)
            for (auto& w : *Words)
                if (w->sounds.size() <= 6 && ToUtf16(w->word).size() <= 6) list->push_back(w);
        HowLettersWorkGame->Words = list;
    }
}

engine::Routine GamesMasterController::SetUp() {
    UserAccount& User = UserAccount::GetInstance();
    // Phase stays -1 until something outside this class sets it. With no phase there is no
    // sequence to build, so the loading scene is opened and nothing below runs.
    if (Phase == -1) {
        engine::SceneManager::LoadScene("LoadBundles");
        co_return;
    }
    GameList = BuildGameList(Phase, User.isExploring());

    Session = std::make_shared<::Games::Session::GameSession>();
    Session->Sound = ActiveGameStartbutton;
    Session->Phase = Phase;
    if (User.Identity().Id()) Session->PlayerID = *User.Identity().Id();

    // References may be empty here; GameComponent passes them on as empty and ChangeGame skips
    // them. The map must be filled before the first ChangeGame.
    GamesMap = {{Game::FindTheSound, FindTheSoundGame},
                {Game::HowLettersWork, HowLettersWorkGame},
                {Game::Hangman, HangmanGame},
                {Game::AlienWords, AlienWordsGame},
                {Game::SoundButton, SoundButtoningGame},
                {Game::PictureMatching, PictureMatchingGame},
                {Game::MatchingPictures, MatchingPicturesGame}};
    HandOutWords();

    // TopBar has to be set before ResetLives and ChangeGame run, since both use it without a
    // check.
    TopBar = ::TopBar::TopBarController::Instance;
    TopBar->SetShowLives(true);
    TopBar->SetShowProgress(true);
    TopBar->SetProgress(0);
    TopBar->SetPhase(Phase);
    TopBar->LifeCounter->ResetLives();
    TopBar->SetShowTeacherButton(false);
    TopBar->SetBackScene("Phase" + std::to_string(Phase));

    // The sound's own clip sits between the two halves of the find-the-sound instruction.
    std::vector<std::string> findTheSound{"instruction-find-the-sound-pre"};
    if (::TopBar::ActiveSound::SoundClip)
        findTheSound.push_back(::TopBar::ActiveSound::SoundClip->name);
    else
        engine::Debug::Log("No clip for the chosen sound; its name is left out of the instruction");
    findTheSound.push_back("instruction-find-the-sound-post");
    // Replaces the single-clip entry from the constructor, now that the chosen sound is known.
    Instructions[Game::FindTheSound] = findTheSound;

    // A game missing from the scene has nothing to wait for; it is skipped when its turn comes.
    auto allReady = [this] {
        for (auto& g : {HangmanGame, SoundButtoningGame, AlienWordsGame, PictureMatchingGame,
                        FindTheSoundGame, HowLettersWorkGame})
            if (g && !g->ready) return false;
        return true;
    };
    // Readiness is read before the wait, so even games that are ready at once get one 0.1 s pause
    // before the sequence starts.
    for (;;) {
        bool ready = allReady();
        co_await engine::WaitForSeconds(0.1f);
        if (ready) break;
    }

    ResetLives();
    TopBar->ProgressBar->SetDisplay(true);
    // The bar's length is the number of wins needed, the same figure Win compares with. A phase
    // missing from PhaseGamesCount makes at() throw.
    TopBar->ProgressBar->InitProgress(PhaseGamesCount.at(Phase));
    // This first fill shows the level the player already has, with no levels gained. Win clears
    // Mute before the fill that shows new XP.
    ExpBar->Mute = true;
    ExpBar->Fill(User.Identity().CurrentLevelPercent(), 0, [] {});

    ChangeGame(NextGame());
}

// Returns the entry at GameIndex and then advances, going back to the first after the last.
// Skipped games use up entries too, so wrapping round lets a sequence still reach its number of
// wins.
GamesMasterController::Game GamesMasterController::NextGame() {
    Game g = GameList.at(static_cast<size_t>(GameIndex));
    engine::Debug::Log("picking game");
    engine::Debug::Log(GameName(g));
    ++GameIndex;
    if (GameIndex >= static_cast<int>(GameList.size())) GameIndex = 0;
    return g;
}

// The old game is reset and disabled before ActiveGame changes, because GameComponent(ActiveGame)
// must still find it. The new game gets its mascot, size and sound before Enable and Begin. If
// Begin returns false, SkipGame calls back into this method, which then disables the refused game
// as the previous one.
void GamesMasterController::ChangeGame(Game game) {
    if (completing_) return;
    if (auto previous = GameComponent(ActiveGame)) previous->Reset();
    for (auto& g : {AlienWordsGame, HangmanGame, PictureMatchingGame, SoundButtoningGame,
                    FindTheSoundGame, HowLettersWorkGame})
        if (g) g->Disable();
    // The loop above does not include MatchingPicturesGame; this call switches it off when it was
    // the active game.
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
        // A game without a camera component counts as not wide and gets the 27 by 20 rectangle.
        bool wide = camera && camera->aspect() > kWideGameRatio;
        rect->sizeDelta = wide ? engine::Vector2(35, 20) : engine::Vector2(27, 20);
    }

    component->SetSound(ActiveGameStartbutton);
    std::string name = GameName(game);
    component->Enable();
    // The progress bar, session entry and instruction follow only after a successful Begin, so
    // this method opens no session entry for a game that is skipped.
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

// Counts a finished game and either opens the next or, at the phase's number of wins, settles the
// XP and ends the sequence.
void GamesMasterController::Win() {
    if (completing_) return;
    ++CompleteGames;
    int total = 0, successes = 0;
    for (auto& game : Session->Games)
        for (auto& attempt : game->Attempts) {
            ++total;
            if (attempt->Success) ++successes;
        }
    if (CompleteGames != PhaseGamesCount.at(Phase)) {
        ChangeGame(NextGame());
        return;
    }
    // XP is the share of successful attempts over all games, scaled to 15 and rounded down: 17
    // successes in 20 attempts give 12.75, so 12. No attempts give 0, which also avoids dividing
    // by zero.
    int xp = total > 0 ? static_cast<int>(std::floor(static_cast<float>(successes) * 15.0f /
                                                     static_cast<float>(total)))
                       : 0;
    Session->XP = xp;

    Student& identity = UserAccount::GetInstance().Identity();
    // The old level must be read before SetXP, as the difference tells the bar how many levels
    // were gained.
    int oldLevel = identity.Level();
    identity.SetXP(identity.XP() + xp);
    int newLevel = identity.Level();

    ExpBar->Mute = false;
    auto topBar = TopBar;
    // The callback holds its own copy of the top bar reference instead of this, and reads the
    // level when it runs rather than when it is made.
    ExpBar->Fill(identity.CurrentLevelPercent(), newLevel - oldLevel, [topBar] {
        if (topBar && topBar->ExpLevel)
            topBar->ExpLevel->text = std::to_string(UserAccount::GetInstance().Identity().Level());
    });
    // Complete chooses the dialog by this flag, so it is set before the routine starts.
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

// Hands the screen from the game's camera to VoidCamera, waits for the frame to end, shows the
// dialog and then saves. A pupil's record goes to the server, and the routine returns before the
// explorer's local save.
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
    if (!User.isExploring()) {
        // The record is taken once, after the XP is settled, and the same one is used for keeping
        // or posting. The direct post is used only when the outbox could not keep it.
        engine::JsonNode record = Session->ToJSON();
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
        co_return;
    }
    SaveExplorerResult();
}

// Keeps the best score for each phase and sound, under a key such as "score-3-ch-tch". A score
// equal to or below the stored one writes nothing, and a missing one counts as 0.
void GamesMasterController::SaveExplorerResult() {
    UserAccount::GetInstance().Identity().SaveLocal();
    std::string key = "score-" + std::to_string(Session->Phase) + "-" + Session->Sound;
    float percent = Session->PercentComplete() * 100;
    if (engine::PlayerPrefs::GetFloat(key, 0) < percent) {
        engine::PlayerPrefs::SetFloat(key, percent);
        // The identity was saved before the score was known; the score must be durable too.
        engine::PlayerPrefs::Save();
    }
}

}  // namespace Games
