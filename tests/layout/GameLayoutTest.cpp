// Every mini-game of the sequence, built in a chosen state through the phase canvas's own button,
// then its win and lose dialogs and the grown-ups' dialogs over the bar, each at every screen
// shape, the shape changed while it is up as when a tablet turns. The pieces of a game (letter
// tiles, words, pictures, the mascot) are read through the game's camera.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIDriver.h"
#include "games/CompleteDialog.h"
#include "games/GamesMasterController.h"
#include "games/MiniGames.h"
#include "games/hangman/HangmanGame.h"
#include "grownups/FamilyPanel.h"
#include "grownups/ParentGate.h"
#include "grownups/SettingsDialog.h"
#include "menus/GameStartButton.h"
#include "service/Family.h"
#include "service/ServerAPI.h"
#include "service/UserAccount.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/RightAnswers.h"
#include "topbar/TeacherDialog.h"
#include "topbar/TopBarController.h"

namespace velto::test {
namespace {

using Controller = Games::GamesMasterController;
using Game = Controller::Game;

// The games a phase deals, to anyone, in any of its sequences.
std::vector<Game> GamesOf(int phase) {
    std::vector<Game> games;
    for (const Games::MiniGame& game : Games::MiniGames())
        if (game.DealtIn(phase)) games.push_back(game.Id());
    return games;
}

class GameLayoutTest : public LayoutTest {
  protected:
    engine::Ref<Controller> controller;

    // Taps the phase canvas's button of a sound and runs until its first game has begun.
    void OpenSound(int phase, const std::string& button) {
        engine::SceneManager::LoadScene("Phase" + std::to_string(phase));
        tw.RunFor(1);
        auto start = engine::GameObject::Find(button);
        ASSERT_TRUE(start) << button;
        start->GetComponent<GameStartButton>()->Clicked("");
        ASSERT_TRUE(tw.RunUntil([&] { return Scene() == "Game"; }, 10)) << Scene();
        ASSERT_TRUE(tw.RunUntil(
            [&] {
                controller = tw.world.FindObjectOfType<Controller>();
                return controller && controller->Session && !controller->Session->Games.empty();
            },
            10));
    }
    // Plays `game` now, as the controller does when its turn comes, and lets it settle; false
    // when the game passes its turn (too few words with pictures for that sound, say).
    bool Play(Game game) {
        controller->ChangeGame(game);
        tw.RunFor(0.5);
        bool playing = controller->ActiveGame == game && !controller->Completing();
        if (playing) played.insert(game);
        return playing;
    }
    std::set<Game> played;

    // Plays the active game through to its win with the autoplayer's hands, as a child would
    // (right answers only); false when it has not moved on within a minute of game time.
    bool PlaysOn(Game game) {
        controller->CompleteGames = 0;
        return PlayRightAnswers(
            controller, game, 60 * 60, [&] { tw.Frame(); },
            [&] { return controller->CompleteGames > 0; });
    }
    // Begins the game at every shape (it lays itself out for the shape it begins on), then turns
    // the screen while it is up.
    void CheckGameAtEveryShape(Game game, const std::string& what) {
        for (const Shape& shape : kShapes) {
            engine::Screen::SetSize(shape.width, shape.height);
            tw.Frames(2);
            if (!Play(game)) return;
            for (auto& fault : ScreenLayout::Read().Faults(SizesFor(shape)))
                faults[what + " begun at " + shape.name].insert(fault);
        }
        engine::Screen::SetSize(1920, 1080);
        if (!Play(game)) return;
        CheckEveryShape(what);
        // The tablet turns once more mid-game, and the child plays on.
        engine::Screen::SetSize(1024, 768);
        if (!PlaysOn(game)) faults[what].insert("stalls after the screen turned");
        engine::Screen::SetSize(1920, 1080);
    }
    // Deals hangman again until its word has a spelling of the given length, written with its
    // gap ("a_e"), or gives up after a few words.
    void PlayHangmanWith(size_t letters, bool split) {
        for (int tries = 0; tries < 12; ++tries) {
            Play(Game::Hangman);
            auto game = controller->HangmanGame.As<Games::Hangman::HangmanGame>();
            bool isSplit = game->Sound.find('_') != std::string::npos;
            if (game->Sound.size() == letters && isSplit == split) return;
        }
    }
};

TEST_F(GameLayoutTest, EveryGameFitsEveryShapeAndGoesOnAfterTheScreenTurns) {
    LoadContent();
    struct Pick {
        int phase;
        const char* button;
    };
    // A split spelling, a three-letter one and single letters of the first phases.
    for (Pick pick : {Pick{5, "ai-ay-a?e"}, Pick{4, "igh"}, Pick{2, "f-ff"}}) {
        OpenSound(pick.phase, pick.button);
        std::string sound = std::string(pick.button) + " ";
        for (const Game& game : GamesOf(pick.phase)) {
            CheckGameAtEveryShape(game, sound + Controller::GameName(game));
            ASSERT_EQ(Scene(), "Game");
        }
        if (pick.phase == 5) {
            PlayHangmanWith(3, true);
            CheckEveryShape(sound + "Hangman with a split spelling");
            auto hangman = controller->HangmanGame.As<Games::Hangman::HangmanGame>();
            hangman->notify(hangman->Sound);
            tw.RunFor(0.2);
            CheckEveryShape(sound + "Hangman filled in");
        }
    }
    for (const Games::MiniGame& game : Games::MiniGames())
        EXPECT_TRUE(played.count(game.Id())) << game.name << " was never played";
    ExpectNoFaults();
}

TEST_F(GameLayoutTest, TheCompletionDialogsFitEveryShape) {
    LoadContent();
    OpenSound(3, "igh");
    // Part of the way through a level, so the XP bar has a fill to see.
    UserAccount::GetInstance().Identity().SetXP(40);
    controller->CompleteGames = controller->PhaseGamesCount.at(3) - 1;
    controller->Win();
    tw.RunFor(1.5);
    ASSERT_TRUE(controller->CompleteDialog->Showing);
    std::set<std::string> marks;
    for (auto& pair : MarkColourPairs())
        marks.insert(pair.what.substr(0, pair.what.find(" ")));
    for (const char* mark : {"ExpBarCanvas/ExpBar/Filler", "UIBar/Background/Lives/Life",
                             "UIBar/Background/Progress/Steps/Step"})
        EXPECT_TRUE(marks.count(mark)) << mark << " was not measured";
    CheckEveryShape("the win dialog");
    OpenSound(3, "igh");
    for (int i = 0; i < 3; ++i)
        controller->LoseLife();
    tw.RunFor(1.5);
    ASSERT_TRUE(controller->CompleteDialog->Showing);
    CheckEveryShape("the lose dialog");
    ExpectNoFaults();
}

TEST_F(GameLayoutTest, TheGrownUpsDialogsOverTheBarFitEveryShape) {
    LoadContent();
    for (std::string scene : {"PhaseSelect", "Phase3"}) {
        engine::SceneManager::LoadScene(scene);
        tw.RunFor(1);
        auto settings = engine::GameObject::Find("UIBar/SettingsDialog");
        ASSERT_TRUE(settings);
        settings->GetComponent<SettingsDialog>()->SetDisplay(true);
        tw.Frames(3);
        CheckEveryShape(scene + " parent gate");
        auto gate = engine::GameObject::Find("UIBar/ParentGate")->GetComponent<ParentGate>();
        ASSERT_TRUE(gate->call);
        gate->call();
        tw.Frames(3);
        CheckEveryShape(scene + " settings dialog");
        settings->GetComponent<SettingsDialog>()->SetDisplay(false);
        tw.Frames(3);
    }
    // A family's device: "Children" shares the unlink row, which the dialog lays out itself.
    ServerAPI::setDeviceKey("layout-family-device");
    ServerAPI::setIsParentLogin(true);
    ASSERT_TRUE(Family::IsFamilyDevice());
    engine::SceneManager::LoadScene("PhaseSelect");
    tw.RunFor(1);
    auto settings =
        engine::GameObject::Find("UIBar/SettingsDialog")->GetComponent<SettingsDialog>();
    settings->SetDisplay(true);
    tw.Frames(3);
    auto gate = engine::GameObject::Find("UIBar/ParentGate")->GetComponent<ParentGate>();
    ASSERT_TRUE(gate->call);
    gate->call();
    tw.Frames(3);
    auto children =
        engine::GameObject::Find("UIBar/SettingsDialog/ScrollContainer/Viewport/Content/Children");
    ASSERT_TRUE(children);
    EXPECT_GT(children->GetComponent<engine::RectTransform>()->worldRect().width, 0)
        << "the family's entry is not shown";
    CheckEveryShape("a family's settings dialog");

    // Its "Children": a full family, names as long as a name may be, with and without spaces.
    for (const char* name : {"Charlotte Elizabeth Rose", "Wolfgang-Maximilian-Jost", "Mia",
                             "Oluwaseun Adebayo", "Bartholomew", "Zoë"}) {
        Family::Child added;
        std::string why;
        ASSERT_TRUE(Family::Add(name, added, why)) << why;
    }
    engine::ui::Click(children->GetComponent<engine::Button>());
    tw.Frames(3);
    auto family = engine::GameObject::Find(FamilyPanel::kPath)->GetComponent<FamilyPanel>();
    ASSERT_TRUE(family->Display());
    ASSERT_EQ(family->ChildButtons.size(), Family::kMostChildren);
    family->Select(0);
    tw.Frames(1);
    CheckEveryShape("the family's children panel");
    family->SetDisplay(false);
    tw.Frames(3);

    engine::SceneManager::LoadScene("Phase3");
    tw.RunFor(1);
    TopBar::TopBarController::Instance->TeacherDialog->SetDisplay(true);
    tw.Frames(3);
    CheckEveryShape("Phase3 teacher's note");
    ExpectNoFaults();
}

}  // namespace
}  // namespace velto::test
