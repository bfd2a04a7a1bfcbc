// Pupil login with a whole class's names: at every screen shape, with the name list open and
// scrolled to its end, every row lies on the screen, clear of the bar, whole, and tall enough for
// a small finger at the density the shape stands for.

#include <algorithm>

#include "engine/net/Http.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDriver.h"
#include "service/Classes.h"
#include "service/ServerAPI.h"
#include "service/ServiceSettings.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/service/FakeService.h"

namespace velto::test {
namespace {

constexpr float kRowMm = 9;

std::string ClassOf(int pupils) {
    std::string players;
    for (int i = 1; i <= pupils; ++i)
        players += std::string(i > 1 ? "," : "") + R"({"id": ")" + std::to_string(i) +
                   R"(", "name": "Pupil )" + std::to_string(i) + R"(", "xp": 0})";
    return R"({"status": "ok", "school": {"name": "Hill Top School"}, "classes": [{"name": "Class", "players": [)" +
           players + "]}]}";
}

class PupilLoginLayout : public LayoutTest {
  protected:
    static constexpr const char* kKey = "key-of-this-device";
    FakeService service{kKey};

    void SetUp() override {
        LayoutTest::SetUp();
        Classes::destroyInstance();
        ASSERT_TRUE(ServiceSettings::SetBaseUrl(service.BaseUrl()));
        ServerAPI::setDeviceKey(kKey);
        ServerAPI::setIsParentLogin(false);
    }
    void TearDown() override {
        engine::Http::CancelAll();
        Classes::destroyInstance();
        LayoutTest::TearDown();
    }
};

TEST_F(PupilLoginLayout, AClassOfAnySizeOpensWithEveryRowOnScreenClearOfTheBarAndFingerHigh) {
    engine::SceneManager::LoadScene("LoadBundles");
    ASSERT_TRUE(tw.RunUntil([&] { return Scene() == "PupilLogin"; }, 30)) << Scene();
    std::vector<std::string> faults;
    for (int pupils : {1, 6, 30, 40}) {
        service.Answer("/classes/classes", {200, ClassOf(pupils)});
        engine::SceneManager::LoadScene("PupilLogin");
        tw.Frames(2);
        auto names = engine::GameObject::Find("LoginCanvas/Panel/StudentDropdown")
                         ->GetComponent<engine::Dropdown>();
        for (int i = 0; i < 3000 && names->options.size() != static_cast<size_t>(pupils); ++i) {
            engine::Http::Wait(2);
            tw.Frame();
        }
        ASSERT_EQ(names->options.size(), static_cast<size_t>(pupils));
        // The form itself, list closed: every control a finger's width at every shape.
        if (pupils == 30) CheckEveryShape("pupil login with a class of 30");
        for (const Shape& shape : kShapes) {
            const std::string where = std::to_string(pupils) + " pupils at " + shape.name + ": ";
            engine::Screen::SetSize(shape.width, shape.height);
            tw.Frames(2);
            if (!names->IsExpanded()) {
                engine::ui::Click(names);
                tw.Frames(2);
            }
            auto list = names->list();
            ASSERT_TRUE(list) << where;
            list->ScrollTo(list->maxOffset());
            tw.Frames(2);
            const float pxPerMm = SizesFor(shape).pixelsPerMm;
            engine::Rect bar;
            if (auto gear = engine::GameObject::Find("UIBar/Settings"))
                bar = gear->GetComponent<engine::RectTransform>()->worldRect();
            int shown = 0;
            for (int i = 0; i < pupils; ++i) {
                auto row = names->ItemButton(i);
                if (!row) continue;
                ++shown;
                engine::Rect r = row->rectTransform()->worldRect();
                engine::Rect w = list->window();
                std::string at = where + "row " + std::to_string(i + 1) + " ";
                if (r.x < -0.5f || r.y < -0.5f || r.xMax() > shape.width + 0.5f ||
                    r.yMax() > shape.height + 0.5f)
                    faults.push_back(at + "off the screen");
                if (r.y < w.y - 0.5f || r.yMax() > w.yMax() + 0.5f)
                    faults.push_back(at + "cut by the list's edge");
                if (r.height < kRowMm * pxPerMm - 0.5f)
                    faults.push_back(at + "only " + std::to_string(r.height / pxPerMm) +
                                     " mm high");
                bool underBar =
                    r.x < bar.xMax() && bar.x < r.xMax() && r.y < bar.yMax() && bar.y < r.yMax();
                if (underBar) faults.push_back(at + "under the bar's gear");
            }
            if (names->ItemButton(pupils - 1) == nullptr)
                faults.push_back(where + "the last pupil is not shown at the list's end");
            if (shown == 0) faults.push_back(where + "no row shown");
        }
        engine::Screen::SetSize(1920, 1080);
        names->Hide();
        tw.Frames(1);
    }
    std::string all;
    for (auto& f : faults)
        all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
    ExpectNoFaults();
}

}  // namespace
}  // namespace velto::test
