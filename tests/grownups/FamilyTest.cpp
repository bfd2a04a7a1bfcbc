// Children on a family's home device: each child's own explorer keys, the children managed
// behind the gate in settings, the picker at start, and what registration says. Worked through
// the pointer and the keyboard against the fake service.

#include <set>

#include "engine/storage/PlayerPrefs.h"
#include "grownups/ChildPicker.h"
#include "grownups/FamilyPanel.h"
#include "grownups/ParentGate.h"
#include "grownups/PupilPicture.h"
#include "menus/FamilyWelcome.h"
#include "service/Accounts.h"
#include "service/Family.h"
#include "service/PupilAvatars.h"
#include "service/UserAccount.h"
#include "tests/grownups/GrownupsFixture.h"

namespace velto::test {
namespace {

using engine::PlayerPrefs;

constexpr const char* kContent = "UIBar/SettingsDialog/ScrollContainer/Viewport/Content/";
constexpr const char* kPanel = "UIBar/FamilyPanel/";

class FamilyDevice : public GrownupsFixture {
  protected:
    void SetUp() override {
        GrownupsFixture::SetUp();
        LoadContent();
    }
    // A parent's registration as the enrolment screen leaves it: the explorer adopted.
    void Register() {
        Enrol(true);
        Family::AdoptExplorer();
    }
    Family::Child Add(const std::string& name) {
        Family::Child child;
        std::string why;
        EXPECT_TRUE(Family::Add(name, child, why)) << why;
        return child;
    }
    void OpenDialog() {
        Tap("UIBar/Settings");
        auto gate = Get<ParentGate>("UIBar/ParentGate");
        ASSERT_TRUE(gate && gate->Button);
        auto centre = engine::ui::CentreOf(gate->Button);
        pointer.DownScreen(centre);
        tw.RunFor(ParentGate::kHoldSeconds + 0.05);
        pointer.UpScreen(centre);
        ASSERT_TRUE(Shown("UIBar/SettingsDialog"));
    }
    std::string Bar() { return TextAt("UIBar/Background/StudentName"); }
    std::string Said() { return TextAt(std::string(kPanel) + "Message"); }
};

TEST_F(FamilyDevice, EachChildPlaysUnderTheirOwnKeysAndOtherDevicesUnderThePlainOnes) {
    struct Case {
        const char* what;
        bool enrolled, parent;
        bool childKeys;
    } cases[] = {{"not enrolled", false, false, false},
                 {"a school's", true, false, false},
                 {"a family's", true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServerAPI::deleteDeviceKey();
        PlayerPrefs::DeleteAll();
        if (c.enrolled) Enrol(c.parent);
        Family::AdoptExplorer();
        auto active = Family::Active();
        ASSERT_TRUE(active);
        const std::string prefix = c.childKeys ? "child-" + active->id + "-" : "";
        EXPECT_EQ(Family::NameKey(), prefix + "name");
        EXPECT_EQ(Family::XpKey(), prefix + "player-xp");
        EXPECT_EQ(Family::ScoreKey(3, "ch-tch"), prefix + "score-3-ch-tch");
    }
}

TEST_F(FamilyDevice, RegistrationAdoptsTheExplorerAndChildrenKeepTheirOwnProgress) {
    // The explorer played before the parent registered.
    PlayerPrefs::SetString("name", "Ava");
    PlayerPrefs::SetInt("player-xp", 30);
    PlayerPrefs::SetFloat("score-2-s", 80);
    Register();
    ASSERT_EQ(Family::Children().size(), 1u);
    const Family::Child ava = Family::Children()[0];
    EXPECT_EQ(ava.name, "Ava");
    UserAccount& user = UserAccount::GetInstance();
    user.Identity().LoadLocal();
    EXPECT_EQ(user.Identity().XP(), 30);
    EXPECT_EQ(user.Identity().Id(), ava.id) << "the service knows the child by this id";
    EXPECT_EQ(PlayerPrefs::GetFloat(Family::ScoreKey(2, "s"), 0), 80);

    const Family::Child mia = Add("Mia");
    ASSERT_TRUE(Family::SetActive(mia.id));
    EXPECT_EQ(user.Name(), "Mia");
    EXPECT_EQ(user.Identity().XP(), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat(Family::ScoreKey(2, "s"), 0), 0);

    std::string why;
    ASSERT_TRUE(Family::ResetProgress(ava.id, why));
    ASSERT_TRUE(Family::SetActive(ava.id));
    EXPECT_EQ(user.Name(), "Ava") << "a reset keeps the name";
    EXPECT_EQ(user.Identity().XP(), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey(Family::ScoreKey(2, "s")));
    // The unregistered explorer's own keys are as they were, for an unlinked device.
    EXPECT_EQ(PlayerPrefs::GetInt("player-xp", 0), 30);
    EXPECT_EQ(PlayerPrefs::GetFloat("score-2-s", 0), 80);
}

TEST_F(FamilyDevice, NamesAreCheckedAndTheLastChildStays) {
    Register();
    Family::Child child;
    std::string why;
    for (const char* bad : {"", "   ", "A name far too long for a tablet", "Mia\tRose"})
        EXPECT_FALSE(Family::Add(bad, child, why)) << bad;
    Add(" Mia ");
    // 24 letters fit whatever their bytes; a 25th does not.
    EXPECT_FALSE(Family::Add("Zoë Zoë Zoë Zoë Zoë Zoë!!", child, why));
    EXPECT_TRUE(Family::Add("Zoë Zoë Zoë Zoë Zoë Zoë!", child, why)) << why;
    ASSERT_TRUE(Family::Remove(child.id, why)) << why;
    EXPECT_FALSE(Family::Add("Mia", child, why)) << "two children of one name";
    EXPECT_EQ(why, "Mia is here already.");
    for (const char* name : {"Leo", "Zoë", "Sam", "Kit"})
        Add(name);
    EXPECT_FALSE(Family::Add("Ada", child, why));
    EXPECT_EQ(Family::Children().size(), Family::kMostChildren);

    for (const Family::Child& c : Family::Children()) {
        if (c.name != "Kit") {
            ASSERT_TRUE(Family::Remove(c.id, why)) << why;
        }
    }
    ASSERT_EQ(Family::Children().size(), 1u);
    EXPECT_FALSE(Family::Remove(Family::Children()[0].id, why));
    EXPECT_EQ(Family::Active()->name, "Kit");
}

TEST_F(FamilyDevice, TheSettingsDialogAddsRenamesAndResetsAChildOnlyOnASecondTap) {
    Register();
    Open("PhaseSelect");
    OpenDialog();
    EXPECT_TRUE(Shown(std::string(kContent) + "Children"));
    EXPECT_TRUE(Shown(std::string(kContent) + "Unlink"));
    Tap(std::string(kContent) + "Children");
    tw.Frames(2);
    ASSERT_TRUE(Shown("UIBar/FamilyPanel"));

    Type(std::string(kPanel) + "Name", "Leo");
    Tap(std::string(kPanel) + "Add");
    tw.Frames(2);
    ASSERT_EQ(Family::Children().size(), 2u);
    EXPECT_EQ(Family::Children()[1].name, "Leo");
    EXPECT_TRUE(Shown(std::string(kPanel) + "Child2"));
    EXPECT_EQ(TextAt(std::string(kPanel) + "Child2/Label"), "Leo");

    // The explorer playing is picked at first; the rename goes to the child picked.
    Tap(std::string(kPanel) + "Child1");
    Type(std::string(kPanel) + "Name", "Ava");
    Tap(std::string(kPanel) + "Rename");
    tw.Frames(2);
    EXPECT_EQ(Family::Children()[0].name, "Ava");
    EXPECT_EQ(Bar(), "Ava") << "the bar names the child playing";

    PlayerPrefs::SetInt(Family::XpKey(), 40);
    UserAccount::GetInstance().Identity().LoadLocal();
    Tap(std::string(kPanel) + "Reset");
    tw.Frames(2);
    EXPECT_NE(Said().find("again"), std::string::npos) << Said();
    EXPECT_EQ(PlayerPrefs::GetInt(Family::XpKey(), 0), 40) << "one tap only asks";
    Tap(std::string(kPanel) + "Reset");
    tw.Frames(2);
    EXPECT_EQ(PlayerPrefs::GetInt(Family::XpKey(), 0), 0);
    EXPECT_EQ(Said(), "Ava's progress on this device is reset.");

    // A change to a family of two asks who plays now.
    Tap(std::string(kPanel) + "Close");
    ASSERT_TRUE(AwaitScene("ChildPicker"));
    tw.Frames(2);
    EXPECT_EQ(TextAt("PickerCanvas/Panel/Child2/Name"), "Leo");
    EXPECT_FALSE(Shown("PickerCanvas/Panel/Child3"));
    // Each child finds their own picture on their card.
    auto picker = tw.world.FindObjectOfType<ChildPicker>();
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->ShownIds().size(), 2u);
    auto keys = ChildPicker::PictureKeys(Family::Children());
    for (std::size_t i = 0; i < 2; ++i) {
        auto picture = picker->Cards[i].Picture;
        ASSERT_TRUE(picture && picture->sprite) << "child " << i + 1;
        EXPECT_EQ(picture->sprite, PupilPicture::ForKey(keys[i]));
        EXPECT_EQ(picker->Cards[i].Initial->text, "");
    }
    Tap("PickerCanvas/Panel/Child2");
    ASSERT_TRUE(AwaitScene("PhaseSelect"));
    tw.Frames(2);
    EXPECT_EQ(UserAccount::GetInstance().Name(), "Leo");
    EXPECT_EQ(Bar(), "Leo");
}

// A child keeps their picture whatever else changes, and no two children of a family share an
// animal, even when their ids would give them the same one.
TEST(ChildPictureTest, EachChildKeepsAPictureNoSiblingShares) {
    std::vector<Family::Child> family;
    for (int i = 0; i < static_cast<int>(Family::kMostChildren); ++i)
        family.push_back({"id-" + std::to_string(i * 37), "child"});
    // Two ids that give one animal.
    std::string twin;
    for (int i = 0; twin.empty(); ++i) {
        std::string id = "twin-" + std::to_string(i);
        if (PupilAvatars::AnimalAt(PupilAvatars::IndexForId(id)).name ==
            PupilAvatars::AnimalAt(PupilAvatars::IndexForId(family[0].id)).name)
            twin = id;
    }
    family[1].id = twin;
    auto keys = ChildPicker::PictureKeys(family);
    ASSERT_EQ(keys.size(), family.size());
    std::set<std::string> animals;
    for (const std::string& key : keys) {
        EXPECT_TRUE(PupilAvatars::IsKey(key)) << key;
        animals.insert(key.substr(key.find('-') + 1));
    }
    EXPECT_EQ(animals.size(), family.size()) << "an animal shared by two children";
    EXPECT_EQ(keys[0], PupilAvatars::KeyForId(family[0].id)) << "the eldest keeps their own";
    EXPECT_EQ(ChildPicker::PictureKeys(family), keys) << "the same family, the same pictures";
}

TEST_F(FamilyDevice, ThePickerOpensAtStartOnlyForAFamilyOfTwoOrMore) {
    Open("PhaseSelect");
    ASSERT_TRUE(engine::GameObject::Find("UIBar/Background/Back"));
    EXPECT_FALSE(Shown("UIBar/Background/Back"));
    Register();
    Open("PhaseSelect");
    EXPECT_EQ(Scene(), "PhaseSelect") << "one child plays on at once";
    Add("Leo");
    engine::SceneManager::LoadScene("PhaseSelect");
    ASSERT_TRUE(AwaitScene("ChildPicker"));
    tw.Frames(2);
    Tap("PickerCanvas/Panel/Child1");
    ASSERT_TRUE(AwaitScene("PhaseSelect"));
    tw.Frames(2);
    EXPECT_EQ(Scene(), "PhaseSelect") << "asked once a run";
    EXPECT_TRUE(Shown("UIBar/Background/Back")) << "the way back to the picker";
}

TEST_F(FamilyDevice, ThePickerAndTheBarFollowWhatTheFamilysPageChanged) {
    Register();
    const std::string first = Family::Active()->id;
    const std::string leo = Add("Leo").id;
    Open("ChildPicker");
    tw.Frames(2);
    EXPECT_FALSE(Shown("PickerCanvas/Panel/Child3"));
    // A sync while the picker is up: a child added on the page, Leo renamed there.
    Family::Merge(
        {{{first, "Ava", 0}, {leo, "Leon", Family::Now() + 1000}, {"a0b1c2d3e4f5", "Zoe", 1}}, {}});
    tw.Frames(2);
    EXPECT_TRUE(Shown("PickerCanvas/Panel/Child3"));
    EXPECT_EQ(TextAt("PickerCanvas/Panel/Child2/Name"), "Leon");
    EXPECT_EQ(TextAt("PickerCanvas/Panel/Child3/Name"), "Zoe");

    Tap("PickerCanvas/Panel/Child2");
    ASSERT_TRUE(AwaitScene("PhaseSelect"));
    tw.Frames(2);
    EXPECT_EQ(Bar(), "Leon");
    Family::Merge({{{leo, "Leo", Family::Now() + 2000}}, {}});
    tw.Frames(2);
    EXPECT_EQ(Bar(), "Leo") << "the bar names the child as the page now does";
    Family::Merge({{}, {leo}});
    tw.Frames(2);
    EXPECT_EQ(Bar(), Family::Active()->name) << "Leo left; the next child plays";
    EXPECT_NE(Family::Active()->id, leo);
}

TEST_F(FamilyDevice, RegistrationNeedsConsentAndThenSaysTheDeviceKeepsTheFamilysProgress) {
    PlayerPrefs::SetString("name", "Ava");
    service.Answer("/devices/register-app-parent",
                   {200, R"({"status":"ok","deviceKey":"k","isParent":true})"});
    Open("Enroll");
    Type("Canvas/Panel/EmailAddress", "mum@home.example");
    Type("Canvas/Panel/Password", "long enough");
    Tap("Canvas/Panel/Consent");
    Tap("Canvas/Panel/Parent");
    ASSERT_TRUE(AwaitScene("PhaseSelect"));
    tw.Frames(2);
    ASSERT_TRUE(Shown("FamilyWelcome"));
    const std::string said = TextAt("FamilyWelcome/Panel/Message");
    EXPECT_NE(said.find(FamilyWelcome::kKeepsProgress), std::string::npos) << said;
    EXPECT_NE(said.find("Ava plays now"), std::string::npos) << said;
    EXPECT_EQ(Bar(), "Ava");
    Tap("FamilyWelcome/Panel/Ok");
    tw.Frames(2);
    EXPECT_FALSE(Shown("FamilyWelcome"));
    engine::SceneManager::LoadScene("PhaseSelect");
    tw.Frames(3);
    EXPECT_FALSE(Shown("FamilyWelcome")) << "said once";
}

}  // namespace
}  // namespace velto::test
