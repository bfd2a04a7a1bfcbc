// Phase selection and the phase canvases with the real content, on the virtual clock.

#include <algorithm>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "games/MiniGames.h"
#include "engine/ui/UIDriver.h"
#include "menus/PhaseSelect.h"
#include "tests/autoplay/RoadFixture.h"
#include "topbar/TopBarController.h"

namespace velto::test {
namespace {

using Controller = Games::GamesMasterController;

// Stages are numbered one below their phase, so Locked(3) looks for "Stage2/BtnStage1/LockIcon".
// The phase counts as locked when that object is found, which means phase selection must be the
// open scene.
bool Locked(int phase) {
    return static_cast<bool>(
        engine::GameObject::Find("Stage" + std::to_string(phase - 1) + "/BtnStage1/LockIcon"));
}

// Yields null when the canvas has no object of that name, instead of dereferencing the missing
// object.
engine::Ref<engine::Button> SoundButton(const std::string& key) {
    auto object = engine::GameObject::Find("Canvas/" + key);
    return object ? object->GetComponent<engine::Button>() : nullptr;
}

// Reads the height of the fill, which the tests compare directly with the stored score: a score of
// 40 is a height of 40. The button and its mask must exist, because the result of Find is
// dereferenced unchecked.
float Fill(const std::string& key) {
    return engine::GameObject::Find("Canvas/" + key + "/FillMask/Fill")
        ->GetComponent<engine::RectTransform>()
        ->sizeDelta.y;
}

class PhaseMenus : public RoadFixture {
  protected:
    void SetUp() override {
        RoadFixture::SetUp();
        // An empty scene is enough here, as the tests only look at the scene's name. The check
        // keeps a scene that is already registered from being registered again.
        if (!engine::SceneManager::SceneExists("PupilLogin"))
            engine::SceneManager::Register("PupilLogin", [] {});
        LoadContent();
    }
    // For tests that don't count frames from the load or expect to be sent elsewhere; those call
    // LoadScene themselves. A failed ASSERT in here returns from this helper only, so the calling
    // test carries on after it.
    void Open(const std::string& scene) {
        engine::SceneManager::LoadScene(scene);
        tw.Frames(2);
        ASSERT_EQ(Scene(), scene);
    }
};

// Each lock depends on one score of the phase before and on nothing else: in the third row phase 4
// is open while phase 3 is still locked. A score of 0.1 leaves phase 3 locked and 0.2 opens it.
// The last row has no scores at all, yet a pupil finds nothing locked.
TEST_F(PhaseMenus, LockMarksFollowTheLastSoundOfThePhaseBefore) {
    struct Case {
        std::vector<std::pair<const char*, float>> scores;
        bool pupil;
        bool locked3, locked4, locked5;
    } cases[] = {
        {{}, false, true, true, true},
        {{{"score-2-ss", 0.2f}}, false, false, true, true},
        {{{"score-2-ss", 0.1f}, {"score-3-er", 50}}, false, true, false, true},
        {{{"score-4-air", 6.7f}}, false, true, true, false},
        {{}, true, false, false, false},
    };
    for (const auto& c : cases) {
        // Without this the scores of earlier rows would stay stored and open phases that this row
        // expects to be locked.
        engine::PlayerPrefs::DeleteAll();
        for (auto& [key, value] : c.scores)
            engine::PlayerPrefs::SetFloat(key, value);
        UserAccount::state = c.pupil ? UserAccount::State::Student : UserAccount::State::Exploring;
        // Leaves the phase selection of the previous row, so that the name check in Open can't be
        // met by that old scene with its old lock marks.
        engine::SceneManager::LoadScene("Phase1");
        tw.Frames(2);
        Open("PhaseSelect");
        EXPECT_EQ(Locked(3), c.locked3);
        EXPECT_EQ(Locked(4), c.locked4);
        EXPECT_EQ(Locked(5), c.locked5);
    }
}

TEST_F(PhaseMenus, TheBarShowsWhoPlaysAndWhereBackLeads) {
    struct Case {
        bool pupil;
        bool back, teacher;
        const char* backScene;
    } cases[] = {{false, false, true, nullptr}, {true, true, false, "PupilLogin"}};
    for (const auto& c : cases) {
        // Has to be stored before the user is made again below, since that is when it is read.
        engine::PlayerPrefs::SetInt("player-xp", 250);
        // A fresh user reads the stored XP; making it starts the run as the explorer.
        UserAccount::destroyInstance();
        UserAccount::GetInstance();
        // Has to follow GetInstance, which would otherwise put the explorer state back over the
        // pupil's.
        UserAccount::state = c.pupil ? UserAccount::State::Student : UserAccount::State::Exploring;
        engine::SceneManager::LoadScene("Phase1");
        tw.Frames(2);
        Open("PhaseSelect");
        auto bar = TopBar::TopBarController::Instance;
        EXPECT_EQ(bar->ShowBackButton(), c.back) << "pupil " << c.pupil;
        EXPECT_EQ(bar->ShowTeacherButton(), c.teacher) << "pupil " << c.pupil;
        // The explorer's row has no back button and so no scene to compare; building a string from
        // its null pointer would be undefined.
        if (c.backScene) {
            EXPECT_EQ(bar->GetBackScene(), c.backScene);
        }
        // The expected level is taken from the account itself, so this checks that bar and account
        // agree, not which level 250 XP gives.
        EXPECT_EQ(bar->ExpLevel->text, std::to_string(UserAccount::GetInstance().Level()));
        if (c.pupil) {
            EXPECT_EQ(bar->StudentName->text, UserAccount::GetInstance().Name());
            EXPECT_FLOAT_EQ(bar->StudentName->transform().localPosition().y, -31);
        }
    }
}

TEST_F(PhaseMenus, TheIntroductionReplaysAfterPhaseSelectionNotAfterAGame) {
    Open("Phase2");
    EXPECT_EQ(PhaseCanvas::introAudioPlayed, std::vector<int>{2});
    // Back from a game: the canvas opens again without the phase selection in between.
    Open("Phase2");
    // A second playing would have added another entry and made the list {2, 2}.
    EXPECT_EQ(PhaseCanvas::introAudioPlayed, std::vector<int>{2});
    Open("PhaseSelect");
    engine::World::Current().FindObjectOfType<PhaseSelect>()->SelectPhase("2");
    // Checked before any frame runs: SelectPhase itself empties the list, and the 2 seen further
    // down is added anew by the canvas that opens afterwards.
    EXPECT_TRUE(PhaseCanvas::introAudioPlayed.empty());
    tw.Frames(2);
    EXPECT_EQ(Scene(), "Phase2");
    EXPECT_EQ(PhaseCanvas::introAudioPlayed, std::vector<int>{2});
}

TEST_F(PhaseMenus, TheLabelsOfACanvasShareOneSizeAndKeepClearOfTheirButtonsEdges) {
    for (int phase = 1; phase <= 5; ++phase) {
        SCOPED_TRACE("phase " + std::to_string(phase));
        Open("Phase" + std::to_string(phase));
        for (auto [w, h] : {std::pair{1024, 768}, std::pair{2340, 1080}}) {
            engine::Screen::SetSize(w, h);
            tw.Frames(1);
            std::set<int> sizes;
            for (auto& button : engine::GameObject::FindGameObjectsWithTag("GameStart")) {
                auto label =
                    button->transform().Find("Label")->gameObject().GetComponent<engine::Text>();
                // A game's own button (tricky words) has a title, not spellings, in its size.
                if (!Games::SequenceOwner(button->name())) sizes.insert(label->fontSize);
                engine::Rect box = button->GetComponent<engine::RectTransform>()->worldRect();
                for (auto& line : label->ComputeLayout().lines) {
                    // A tenth of the button's width clear on each side, the frame included.
                    EXPECT_GE(line.x, box.x + box.width * 0.1f) << line.text;
                    EXPECT_LE(line.x + line.width, box.xMax() - box.width * 0.1f) << line.text;
                }
            }
            EXPECT_EQ(sizes.size(), 1u);
        }
        engine::Screen::SetSize(1920, 1080);
    }
}

// No scene is opened first, so the test relies on SetUp ending in phase selection. Phase 5 belongs
// to Stage4, whose button is tapped although its lock mark is there.
TEST_F(PhaseMenus, ALockedPhaseStillOpensItsCanvas) {
    ASSERT_TRUE(Locked(5));
    auto button = engine::GameObject::Find("Stage4/BtnStage1")->GetComponent<engine::Button>();
    ASSERT_TRUE(engine::ui::Click(button));
    tw.Frames(2);
    EXPECT_EQ(Scene(), "Phase5");
}

TEST_F(PhaseMenus, TeacherEnrolledExplorerGoesOnToPupilLogin) {
    ServerAPI::setDeviceKey("key");
    ServerAPI::setIsParentLogin(false);
    // Open won't do here, because it asserts that the requested scene stays, while this test
    // expects to be passed on to another one.
    engine::SceneManager::LoadScene("PhaseSelect");
    tw.Frames(3);
    EXPECT_EQ(Scene(), "PupilLogin");
}

TEST_F(PhaseMenus, SelectingAPhaseWithoutACanvasOnlyForgetsTheIntroductions) {
    Open("Phase3");
    EXPECT_EQ(PhaseCanvas::introAudioPlayed, std::vector<int>{3});
    Open("PhaseSelect");
    // The list held 3 before this call and is empty after it, although the scene never changes.
    engine::World::Current().FindObjectOfType<PhaseSelect>()->SelectPhase("6");
    tw.Frames(2);
    EXPECT_EQ(Scene(), "PhaseSelect");
    EXPECT_TRUE(PhaseCanvas::introAudioPlayed.empty());
}

TEST_F(PhaseMenus, ButtonsFillToTheStoredScoreInStepsOfTwoAndAHalf) {
    engine::PlayerPrefs::SetFloat("score-3-sh", 40);
    engine::PlayerPrefs::SetFloat("score-3-ch", 100);
    engine::PlayerPrefs::SetFloat("score-3-th", 41);
    engine::SceneManager::LoadScene("Phase3");
    // This frame and the fifteen after it make sixteen. The first shows 0, so the sixteenth shows
    // 15 * 2.5 = 37.5 and the next one reaches 40.
    tw.Frame();
    // 0, 2.5, ... 40: seventeen frames, the first in the frame the canvas starts.
    tw.Frames(15);
    EXPECT_FLOAT_EQ(Fill("sh"), 37.5f);
    tw.Frames(1);
    EXPECT_FLOAT_EQ(Fill("sh"), 40);
    // By now 47 frames have run. A score of 100 needs 41 of them (0 to 100 in steps of 2.5), so
    // "ch" is full, and "sh" must not have moved past its 40.
    tw.Frames(30);
    EXPECT_FLOAT_EQ(Fill("sh"), 40);
    EXPECT_FLOAT_EQ(Fill("ch"), 100);
    EXPECT_FLOAT_EQ(Fill("th"), 40);  // the last step that does not pass 41
    EXPECT_FLOAT_EQ(Fill("ng"), 0);
}

TEST_F(PhaseMenus, TheFirstTapWinsAndTheGameOpensAfterTheSoundsClip) {
    engine::SceneManager::Register("Game", [] {});  // only the hand-over is looked at here
    Open("Phase3");
    // Gets past the half second in which the canvas ignores taps; otherwise neither tap would
    // count.
    tw.RunFor(0.6);
    ASSERT_TRUE(engine::ui::Click(SoundButton("sh")));
    tw.Frame();
    ASSERT_TRUE(engine::ui::Click(SoundButton("ch")));
    tw.Frame();
    EXPECT_EQ(Controller::ActiveGameStartbutton, "sh");
    EXPECT_EQ(Controller::Phase, 3);
    EXPECT_EQ(Controller::correctGraphemes, std::vector<std::string>{"sh"});
    // The second tap must leave no trace: "ch" is still among the wrong choices of the round for
    // "sh", rather than the sound being practised.
    auto& wrong = Controller::wrongGraphemes;
    EXPECT_TRUE(std::find(wrong.begin(), wrong.end(), "ch") != wrong.end());
    EXPECT_TRUE(std::find(wrong.begin(), wrong.end(), "sh") == wrong.end());
    ASSERT_TRUE(Controller::Words && !Controller::Words->empty());
    auto clip = engine::GameObject::Find("Canvas/sh")->GetComponent<GameStartButton>()->SoundClip;
    ASSERT_TRUE(clip);
    // The wait is half a second plus the clip's length, checked about 0.1 s to either side. With a
    // clip of 1 s the canvas must still be there at about 1.4 s and the game open at about 1.6 s.
    tw.RunFor(0.5 + clip->length() - 0.1);
    EXPECT_EQ(Scene(), "Phase3");
    tw.RunFor(0.2);
    EXPECT_EQ(Scene(), "Game");
}

// Phases 2 to 5 have a tricky words button; its sequence is its own, and it is no sound that a
// sound button's find the sound could deal as a wrong spelling.
TEST_F(PhaseMenus, TheTrickyWordsButtonHandsOverItsOwnSequenceAndIsNoWrongSpelling) {
    engine::SceneManager::Register("Game", [] {});  // only the hand-over is looked at here
    Open("Phase1");
    EXPECT_FALSE(engine::GameObject::Find("Canvas/tricky")) << "phase 1 has no tricky words";
    Open("Phase3");
    tw.RunFor(0.6);
    ASSERT_TRUE(engine::GameObject::Find("Canvas/tricky"));
    ASSERT_TRUE(engine::ui::Click(SoundButton("sh")));
    tw.Frame();
    auto& wrong = Controller::wrongGraphemes;
    EXPECT_TRUE(std::find(wrong.begin(), wrong.end(), "tricky") == wrong.end());
    Open("Phase3");
    tw.RunFor(0.6);
    ASSERT_TRUE(engine::ui::Click(SoundButton("tricky")));
    tw.Frame();
    EXPECT_EQ(Controller::ActiveGameStartbutton, "tricky");
    EXPECT_EQ(Controller::Phase, 3);
    EXPECT_EQ(Controller::BuildGameList(3, true),
              std::vector<Controller::Game>{Games::GameId("TrickyWords")});
    // It says its own recording when tapped, as a sound button says its sound.
    auto clip = engine::GameObject::Find("Canvas/tricky")->GetComponent<GameStartButton>()->SoundClip;
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "tricky");
}

// The tap that opened the canvas may come twice; for its first half second no button reacts.
TEST_F(PhaseMenus, TapsInTheCanvasesFirstHalfSecondAreIgnored) {
    tw.log.IncludeDebug();
    engine::SceneManager::Register("Game", [] {});
    engine::SceneManager::LoadScene("Phase3");
    tw.Frame();
    ASSERT_EQ(Scene(), "Phase3");
    tw.RunFor(0.3);
    ASSERT_TRUE(engine::ui::Click(SoundButton("sh")));
    tw.Frame();
    EXPECT_FALSE(tw.log.Contains("starting game"));
    tw.RunFor(0.3);
    ASSERT_TRUE(engine::ui::Click(SoundButton("ch")));
    tw.Frame();
    EXPECT_EQ(Controller::ActiveGameStartbutton, "ch");
}

TEST_F(PhaseMenus, WithoutAClipTheGameOpensHalfASecondAfterTheTap) {
    engine::SceneManager::Register("Game", [] {});
    Open("Phase3");
    tw.RunFor(0.6);
    auto button = engine::GameObject::Find("Canvas/sh")->GetComponent<GameStartButton>();
    // Has to be cleared before the tap, as the delay is then the bare half second: still on the
    // canvas after 0.45 s, in the game after 0.55 s.
    button->SoundClip = nullptr;
    ASSERT_TRUE(engine::ui::Click(SoundButton("sh")));
    tw.Frame();
    tw.RunFor(0.45);
    EXPECT_EQ(Scene(), "Phase3");
    tw.RunFor(0.1);
    EXPECT_EQ(Scene(), "Game");
}

// Two things keep a button out of the wrong choices for "ai": having the same clip, as "ay" does,
// or listing a common spelling, as "oa" does. "oa" then drops out entirely, not just its "ai".
// Only "ee" has neither, though it shares its clip with "oa".
TEST_F(PhaseMenus, SpellingsOfAButtonWithTheSameRecordingAreNotWrong) {
    engine::SceneManager::Register("ClipTest", [] {
        auto canvas = engine::GameObject::Create("PhaseCanvas")->AddComponent<PhaseCanvas>();
        canvas->phase = 3;
        auto shared = engine::AudioClip::Create("sound-ai", 4410, 1, 44100);
        auto other = engine::AudioClip::Create("sound-oa", 4410, 1, 44100);
        auto make = [](const char* name, std::vector<std::string> sounds,
                       engine::AudioClipPtr clip) {
            auto go = engine::GameObject::Create(name);
            go->SetTag("GameStart");
            auto b = go->AddComponent<GameStartButton>();
            b->sounds = std::move(sounds);
            b->SoundClip = std::move(clip);
            return b;
        };
        make("ai", {"ai"}, shared);
        make("ay", {"ay"}, shared);
        make("oa", {"oa", "ai"}, other);  // shares a spelling with "ai"
        make("ee", {"ee"}, other);
    });
    engine::SceneManager::Register("Game", [] {});
    Open("ClipTest");
    tw.RunFor(0.6);
    engine::GameObject::Find("ai")->GetComponent<GameStartButton>()->Clicked("");
    EXPECT_EQ(Controller::wrongGraphemes, std::vector<std::string>{"ee"});
}

}  // namespace
}  // namespace velto::test
