// The top bar and its displays on the virtual clock.

#include <gtest/gtest.h>

#include "engine/render/Contrast.h"

#include <cstring>
#include <set>

#include "content/PhaseColor.h"
#include "delivery/AssetBundle.h"
#include "delivery/Assets.h"
#include "delivery/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Outbox.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/UIBar.h"
#include "service/UserAccount.h"
#include "harness/TempFolder.h"
#include "tests/support/MediaBytes.h"
#include "tests/support/TestWorld.h"
#include "tools/bundle/BundleWriter.h"
#include "topbar/ExpBar.h"
#include "topbar/GamePhase.h"
#include "topbar/TopBarController.h"
#include "topbar/WaitingResultsSign.h"

namespace velto::test {
namespace {

using TopBar::TopBarController;

// Every test using this fixture starts with an opened preference store, an Audio object and a
// built bar that has already lived through one frame. Time moves only when a test steps w, so what
// a test starts does not advance between two of its lines.
class TopBarTest : public testing::Test {
  protected:
    // Members are destroyed in reverse order: the reference to the bar goes first, then the world,
    // and last the folder that the preferences and any asset bundle were opened from.
    TempFolder folder;
    TestWorld w;
    engine::Ref<TopBarController> bar;

    void SetUp() override {
        engine::Resources::SetRoot(VELTO_TEST_RESOURCES);
        // A failed ASSERT here returns from SetUp, and gtest then skips the test body, so bar is
        // not used while it is still null.
        ASSERT_TRUE(engine::PlayerPrefs::Open(folder.path()));
        engine::GameObject::Create("Audio")->AddComponent<Audio>();
        RegisterUIBar();
        bar = BuildUIBar()->GetComponent<TopBarController>();
        w.Frame();
    }
    void TearDown() override {
        // The bundle is a static and would outlive the fixture. Dropping it here keeps one test's
        // clips out of the next, and releases it before its folder is removed.
        Assets::Bundle.reset();
        engine::PlayerPrefs::Close();
    }
    // Names of the clips sounding as one-shots, gathered over the given time.
    std::vector<std::string> Heard(double seconds) {
        std::vector<std::string> names;
        // Sources are told apart by address, so a clip that sounds for many frames is listed once,
        // while the same clip on two living sources is listed twice.
        std::set<const void*> seen;
        for (int i = 0; i < static_cast<int>(seconds / TestWorld::kFrame); ++i) {
            // The look comes before the step, so a one-shot started just before the call is
            // already caught in the first round. Filtering on the object's name leaves out other
            // sources, such as the speaker's own. The names come out in the order they were first
            // seen.
            for (auto& source : w.world.FindObjectsOfType<engine::AudioSource>())
                if (source->gameObject().name() == "OneShotAudio" && source->clip &&
                    seen.insert(source.get()).second)
                    names.push_back(source->clip->name);
            w.Frame();
        }
        return names;
    }
};

TEST_F(TopBarTest, ASecondBarRemovesItselfAndTheFirstKeepsItsSettings) {
    bar->SetBackScene("PhaseSelect");
    // The copy is switched off before BuildUIBar returns but still exists. It is gone only after
    // the next frame, hence the two checks on either side of it.
    auto copy = BuildUIBar();
    EXPECT_FALSE(copy->activeSelf());
    w.Frame();
    EXPECT_FALSE(copy);
    EXPECT_TRUE(TopBarController::Instance == bar);
    EXPECT_EQ(bar->GetBackScene(), "PhaseSelect");
    EXPECT_EQ(w.world.FindObjectsOfType<TopBarController>(true).size(), 1u);
}

TEST_F(TopBarTest, TeacherDialogClosesOnEverySceneLoad) {
    engine::SceneManager::Register("TopBarTestEmpty", [] {});
    // The second round proves that the dialog closes on each load, not just on the first one after
    // the bar was built.
    for (int round = 0; round < 2; ++round) {
        bar->TeacherDialog->SetDisplay(true);
        EXPECT_FALSE(bar->ShowTeacherButton());
        // The registered scene builds nothing, so whatever is found after the load must have been
        // carried over from before it.
        engine::SceneManager::LoadScene("TopBarTestEmpty");
        w.Frame();
        ASSERT_TRUE(bar);  // the bar survives the load
        EXPECT_FALSE(bar->TeacherDialog->Display());
        EXPECT_TRUE(bar->ShowTeacherButton());
        EXPECT_EQ(bar->TeacherDialog->transform().localScale(), engine::Vector3::Zero());
    }
}

std::string Wav(int samples) {
    return velto::test::WavBytes(static_cast<uint32_t>(samples), 8000);
}

TEST_F(TopBarTest, TheStageWelcomeIsHeardOncePerRunAndKeysWithoutClipsAreSkipped) {
    // The flag is static and keeps its value between tests. Clearing it makes the result
    // independent of which tests ran earlier.
    TopBar::InstructionButton::oncePlayInstruction = false;
    // Only two of the three keys requested below have an entry here. The sequence must step over
    // the middle one and still reach the last.
    std::vector<bundle::BundleEntry> entries{{"audio/instruction-select-stage-pre.wav", Wav(4000)},
                                             {"audio/instruction-select-stage.wav", Wav(4000)}};
    bundle::WriteAssetHost(entries, folder / "host", folder / "state");
    // Nothing is played until the bundle is in place, since the clips for these keys are found
    // through Assets::Bundle.
    Assets::Bundle = AssetBundle::LoadFromFile(folder / "host/velto/assets/Android/velto");
    ASSERT_TRUE(Assets::Bundle);

    bar->SetInstruction(
        {"instruction-select-stage-pre", "no-such-key", "instruction-select-stage"});
    bar->InstructionButton->Play();
    // Listening also runs the clock, so the first sequence plays out before the second Play. That
    // one must leave out the welcome, which has been heard by then.
    EXPECT_EQ(Heard(2), (std::vector<std::string>{"instruction-select-stage-pre",
                                                  "instruction-select-stage"}));
    bar->InstructionButton->Play();
    EXPECT_EQ(Heard(2), std::vector<std::string>{"instruction-select-stage"});
}

TEST_F(TopBarTest, ALostLifeIsTheEmptyHeartFadingInAndComesBackFull) {
    auto& counter = *bar->LifeCounter;
    counter.ResetLives();
    // Going from three lives to two changes the icon at index 2. The icon at index 1 is checked
    // beside it to show that the remaining hearts are left alone.
    counter.SetLives(2);
    auto third = counter.LifeIcons[2]->icon;
    ASSERT_TRUE(third->sprite);
    EXPECT_EQ(third->sprite->name, "Heart_Empty");
    EXPECT_EQ(counter.LifeIcons[1]->icon->sprite->name, "Heart");
    // The fade is sampled twice: at 0.5 s it must be under way at about 0.75, and at 1.05 s in all
    // it must be complete. The tolerances allow for the clock moving in whole frames.
    w.RunFor(0.5);
    EXPECT_NEAR(third->color.a, 0.75f, 0.03f);
    EXPECT_FLOAT_EQ(counter.LifeIcons[1]->icon->color.a, 1);
    w.RunFor(0.55);
    // Seen at full strength: the picture, not a faint heart, says the life is gone.
    EXPECT_NEAR(third->color.a, 1.0f, 0.02f);
    EXPECT_FALSE(counter.LifeIcons[2]->State());
    // The full heart's picture is back at once, before any frame has run. Only the opacity needs
    // time, so it is checked after another 1.05 s.
    counter.SetLives(3);
    EXPECT_EQ(third->sprite->name, "Heart");
    w.RunFor(1.05);
    EXPECT_NEAR(third->color.a, 1.0f, 0.02f);
    EXPECT_EQ(counter.Lives(), 3);
}

TEST_F(TopBarTest, ProgressCaptionCountsTheGameBeingPlayedAndDotsAreCentred) {
    auto& progress = *bar->ProgressBar;
    // A spacing of 1 makes the expected positions easy to work out. It is set before InitProgress,
    // which lays out the row.
    progress.Steps->StepSpacing = 1;
    progress.InitProgress(8);
    progress.SetProgress(0);
    EXPECT_EQ(progress.Text->text, "Game 1 of 8");
    ASSERT_EQ(progress.Steps->StepButtons.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        auto& dot = progress.Steps->StepButtons[static_cast<size_t>(i)];
        // Eight dots span seven gaps, so the first sits at -7 / 2 = -3.5 and the last at -3.5 + 7
        // = 3.5, centred on zero.
        EXPECT_FLOAT_EQ(dot->transform().localPosition().x, -3.5f + static_cast<float>(i));
        EXPECT_EQ(dot->gameObject().name(), "Step " + std::to_string(i + 1));
        EXPECT_EQ(dot->color == PhaseColor::gold, i == 0);
        ASSERT_TRUE(dot->sprite);
        EXPECT_EQ(dot->sprite->name == "Dot_Reached", i == 0) << dot->sprite->name;
    }
    // Progress counts from zero while the caption counts from one, so 7 is the last of eight
    // games. Dots up to and including the current one are gold.
    progress.SetProgress(7);
    EXPECT_EQ(progress.Text->text, "Game 8 of 8");
    for (auto& dot : progress.Steps->StepButtons)
        EXPECT_TRUE(dot->color == PhaseColor::gold);
    // A new sequence rebuilds the row.
    progress.InitProgress(7);
    // The frame lets the old dots go before the children are counted; with them still there the
    // row would hold 8 + 7 = 15.
    w.Frame();
    EXPECT_EQ(progress.Steps->transform().childCount(), 7);
}

TEST_F(TopBarTest, ExperienceBarFillsThroughOneLevelUp) {
    auto go = engine::GameObject::Create("ExpBar");
    auto filler = engine::GameObject::Create("Filler", &go->transform());
    auto exp = go->AddComponent<ExpBar>();
    exp->Filler = filler->AddComponent<engine::RectTransform>();
    // The fill is the filler's y scale. It starts at 0.8 and the target is 0.3 with one level up,
    // so the bar has to rise to 1, start again and stop at 0.3.
    filler->transform().SetLocalScale({1, 0.8f, 0});
    int levelUps = 0;
    float atLevelUp = 0;
    exp->Fill(0.3f, 1, [&] {
        ++levelUps;
        // Recording the scale inside the callback proves that the bar was full at the moment the
        // level up was reported, which the final value alone could not show.
        atLevelUp = filler->transform().localScale().y;
    });
    // Gathering the sounds is also what drives the fill. The callback writes to locals of this
    // test, so the animation has to finish within this scope.
    auto heard = Heard(5);
    EXPECT_EQ(levelUps, 1);
    EXPECT_GE(atLevelUp, 1.0f);
    EXPECT_NEAR(filler->transform().localScale().y, 0.3f, 1e-6);
    EXPECT_EQ(heard, (std::vector<std::string>{"level_up", "ding_magic"}));

    // Muted, below the current fill: silent, and the bar does not move down.
    exp->Mute = true;
    exp->Fill(0.1f, 0, [] {});
    EXPECT_TRUE(Heard(2).empty());
    EXPECT_NEAR(filler->transform().localScale().y, 0.3f, 1e-6);
}

// A plain TEST is used because each case needs its own folder, world and preferences, with the
// account state set before the bar is built.
TEST(TopBarCreation, AnExplorersWayBackToPupilLoginLeadsToEnrolment) {
    struct Case {
        UserAccount::State state;
        const char* back;
    };
    for (Case c : {Case{UserAccount::State::Exploring, "Enroll"},
                   Case{UserAccount::State::Student, "PupilLogin"}}) {
        TempFolder folder;
        TestWorld w;
        engine::Resources::SetRoot(VELTO_TEST_RESOURCES);
        ASSERT_TRUE(engine::PlayerPrefs::Open(folder.path()));
        UserAccount::destroyInstance();
        UserAccount::GetInstance();
        // The state is written after the instance is made, so nothing done while creating it can
        // replace the case's value before the bar is built.
        UserAccount::state = c.state;
        auto bar = BuildUIBar()->GetComponent<TopBarController>();
        bar->SetBackScene("PupilLogin");
        w.Frame();
        EXPECT_EQ(bar->GetBackScene(), c.back);
        UserAccount::destroyInstance();
        // The state is static, so it is put back by hand for the tests that follow.
        UserAccount::state = UserAccount::State::Exploring;
        engine::PlayerPrefs::Close();
    }
}

TEST_F(TopBarTest, ShowBarHidesTheBackgroundImageOnlyAndHideTheWholeBackground) {
    auto back = bar->BackButton->gameObjectRef();
    // This switches off only the image component. The object stays active, so the back button
    // beneath it can still be used.
    bar->SetShowBar(false);
    EXPECT_FALSE(bar->ShowBar());
    EXPECT_FALSE(bar->Background->enabled());
    EXPECT_TRUE(back->activeInHierarchy());
    bar->SetShowBar(true);

    // Hiding deactivates the whole object, and its children with it. ShowBar stays true meanwhile,
    // because the two settings are kept apart.
    bar->SetHide(true);
    EXPECT_TRUE(bar->Hide());
    EXPECT_TRUE(bar->ShowBar());
    EXPECT_FALSE(bar->Background->gameObject().activeSelf());
    EXPECT_FALSE(back->activeInHierarchy());
    EXPECT_FALSE(bar->LifeCounter->gameObject().activeInHierarchy());
    bar->SetHide(false);
    EXPECT_TRUE(back->activeInHierarchy());
}

TEST_F(TopBarTest, SetPhaseColoursTheBarAndStoresTheSpeakersColourWithoutApplyingIt) {
    const engine::Color black = engine::Color::Black();
    // Black is neither the white expected on the button nor the colour of a phase, so a missing
    // update or an early one shows up in the checks below.
    bar->BackButton->SetColor(black);
    bar->StudentName->color = black;
    engine::Color background = bar->Background->color;
    engine::Color speaker = bar->ActiveSound->SpeakerButton->color;
    // A rejected phase must leave everything as it was: the exception has to come before the first
    // colour is changed.
    for (int invalid : {0, 6, -1}) {
        EXPECT_THROW(bar->SetPhase(invalid), PhaseColor::InvalidPhaseException) << invalid;
        EXPECT_TRUE(bar->Background->color == background) << invalid;
        EXPECT_TRUE(bar->ActiveSound->Color == engine::Color::White()) << invalid;
        EXPECT_TRUE(bar->StudentName->color == black) << invalid;
    }

    const engine::Color phase = PhaseColor::factory(3);
    bar->SetPhase(3);
    EXPECT_TRUE(bar->Background->color == phase);
    EXPECT_TRUE(bar->ActiveSound->Color == phase);
    EXPECT_TRUE(bar->ActiveSound->SpeakerButton->color == speaker);
    EXPECT_TRUE(bar->BackButton->GetComponent<engine::Image>()->color == engine::Color::White());
    // The words take what reads on the bar's colour: white would be lost on the green of phase 3.
    EXPECT_TRUE(bar->StudentName->color == engine::ReadableOn(phase));
    EXPECT_GE(engine::ContrastRatio(bar->StudentName->color, phase), engine::kTextContrast);
    // SetPhase only stores the speaker's colour; the picture keeps its old one until this call.
    bar->ActiveSound->UpdateColor();
    EXPECT_TRUE(bar->ActiveSound->SpeakerButton->color == phase);
}

TEST_F(TopBarTest, ThePhaseComesFromTheInstalledLookupAndIsNoneWithout) {
    TopBar::SetGamePhaseLookup({});
    EXPECT_EQ(TopBar::GamePhase(), -1);
    // A new speaker without a phase stays white.
    auto lone = engine::GameObject::Create("Speaker");
    lone->AddComponent<engine::Image>();
    EXPECT_TRUE(lone->AddComponent<TopBar::ActiveSound>()->Color == engine::Color::White());

    int phase = 4;
    // The lambda captures phase by reference, so the later assignment of 5 is seen without
    // installing a new lookup.
    TopBar::SetGamePhaseLookup([&phase] { return phase; });
    auto speaker = engine::GameObject::Create("Speaker");
    auto image = speaker->AddComponent<engine::Image>();
    // The image is added first because the speaker colours it while being added itself: no frame
    // runs before the check.
    speaker->AddComponent<TopBar::ActiveSound>();
    EXPECT_TRUE(image->color == PhaseColor::factory(4));

    // The bar's way out of the games reads the phase at the moment it is asked.
    engine::SceneManager::Register("Phase5", [] {});
    phase = 5;
    bar->ExitGames();
    w.Frame();
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Phase5");
    // The installed lookup refers to a local variable, so it has to be removed before the test
    // returns.
    TopBar::SetGamePhaseLookup({});
}

TEST_F(TopBarTest, TappingTheSpeakerTwiceQuicklyPlaysTheSoundOnce) {
    auto source = bar->ActiveSound->GetComponent<engine::AudioSource>();
    // The clip is static and shared by all speakers. Without one, a tap must do nothing.
    TopBar::ActiveSound::SoundClip.reset();
    bar->ActiveSound->Tap();
    EXPECT_FALSE(source->isPlaying());

    TopBar::ActiveSound::SoundClip = engine::AudioClip::Create("ch", 44100, 1, 44100);
    bar->ActiveSound->Tap();
    ASSERT_TRUE(source->isPlaying());
    w.RunFor(0.3);
    bar->ActiveSound->Tap();
    // Still the first play: it ends a second after the first tap, not after the second.
    w.RunFor(0.75);
    EXPECT_FALSE(source->isPlaying());
    TopBar::ActiveSound::SoundClip.reset();
}

TEST_F(TopBarTest, OpeningTheTeacherDialogSpeaksItsExplanation) {
    auto instruction = bar->TeacherDialog->Instruction;
    ASSERT_TRUE(instruction);
    bar->TeacherDialog->SetDisplay(true);
    EXPECT_EQ(bar->TeacherDialog->transform().localScale(), engine::Vector3::One());
    EXPECT_EQ(Heard(0.2), std::vector<std::string>{instruction->name});
    bar->TeacherDialog->SetDisplay(false);
    EXPECT_TRUE(bar->ShowTeacherButton());
}

TEST_F(TopBarTest, NoLivesFadesOutEveryIcon) {
    auto& counter = *bar->LifeCounter;
    counter.ResetLives();
    counter.SetLives(0);
    // Just over a second lets the fades finish, as in the test for a single lost life.
    w.RunFor(1.05);
    for (auto& life : counter.LifeIcons) {
        EXPECT_FALSE(life->State());
        EXPECT_EQ(life->icon->sprite->name, "Heart_Empty");
    }
    EXPECT_EQ(counter.Lives(), 0);
}

TEST_F(TopBarTest, ExperienceBarWithoutALevelUpOnlyJinglesAndKeepsAHigherFill) {
    auto go = engine::GameObject::Create("ExpBar");
    auto filler = engine::GameObject::Create("Filler", &go->transform());
    auto exp = go->AddComponent<ExpBar>();
    exp->Filler = filler->AddComponent<engine::RectTransform>();
    filler->transform().SetLocalScale({1, 0.7f, 0});
    int levelUps = 0;
    // The target of 0.5 lies below the current 0.7 and no level is gained, so the bar must neither
    // move down nor call back.
    exp->Fill(0.5f, 0, [&] { ++levelUps; });
    EXPECT_EQ(Heard(2), std::vector<std::string>{"level_up"});
    EXPECT_EQ(levelUps, 0);
    EXPECT_FLOAT_EQ(filler->transform().localScale().y, 0.7f);
}

TEST_F(TopBarTest, ASmallSignShowsWhileResultsWaitToBeSent) {
    auto signObject = engine::GameObject::Find("UIBar/Background/WaitingResults");
    ASSERT_TRUE(signObject);
    auto sign = signObject->GetComponent<TopBar::WaitingResultsSign>();
    EXPECT_FALSE(sign->Display()) << "nothing waits on a fresh device";

    ASSERT_TRUE(engine::Outbox::Add("k1", "svc", "{}"));
    ASSERT_TRUE(engine::Outbox::Add("k2", "svc", "{}"));
    // The sign looks at the outbox only at intervals, so the test waits one whole interval and a
    // little more before expecting a change.
    w.RunFor(TopBar::WaitingResultsSign::kLookEvery + 0.1);
    EXPECT_TRUE(sign->Display());
    EXPECT_EQ(sign->Count->text, "2");
    EXPECT_FALSE(signObject->GetComponent<engine::Button>()) << "nothing for a child to tap";

    for (auto& m : engine::Outbox::All())
        engine::Outbox::Remove(m.id);
    w.RunFor(TopBar::WaitingResultsSign::kLookEvery + 0.1);
    EXPECT_FALSE(sign->Display());
}

}  // namespace
}  // namespace velto::test
