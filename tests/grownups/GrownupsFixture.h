#pragma once
// The app's scenes in a test world (see RoadFixture) with the fake web service on loopback as the
// service, and the grown-ups' statics put back between tests. Controls are worked through the real
// pointer and keyboard path.

#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/net/Http.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDriver.h"
#include "engine/ui/UISystem.h"
#include "service/Classes.h"
#include "service/SupportSettings.h"
#include "tests/autoplay/RoadFixture.h"
#include "tests/service/FakeService.h"
#include "tests/support/Pointer.h"

namespace velto::test {

class GrownupsFixture : public RoadFixture {
  protected:
    static constexpr const char* kKey = "key-of-this-device";

    FakeService service{kKey};
    Pointer pointer{tw};

    void SetUp() override {
        RoadFixture::SetUp();
        engine::Http::SetTimeouts(5, 10);
        Classes::destroyInstance();
        Classes::School.clear();
        SupportSettings::ResetAddress();
        ASSERT_TRUE(ServiceSettings::SetBaseUrl(service.BaseUrl()));
    }
    void TearDown() override {
        engine::Http::CancelAll();
        Classes::destroyInstance();
        SupportSettings::ResetAddress();
        RoadFixture::TearDown();
    }

    void Open(const std::string& scene) {
        engine::SceneManager::LoadScene(scene);
        tw.Frames(2);
        ASSERT_EQ(Scene(), scene);
    }
    // As after a teacher's enrolment (parent: a parent's).
    void Enrol(bool parent = false) {
        ServerAPI::setDeviceKey(kKey);
        ServerAPI::setIsParentLogin(parent);
    }

    template <class T>
    static engine::Ref<T> Get(const std::string& path) {
        auto object = engine::GameObject::Find(path);
        return object ? object->GetComponent<T>() : engine::Ref<T>();
    }
    static std::string TextAt(const std::string& path) {
        auto label = Get<engine::Text>(path);
        return label ? label->text : "<no label at " + path + ">";
    }
    static bool Shown(const std::string& path) {
        auto object = engine::GameObject::Find(path);
        return object && object->transform().localScale().x != 0;
    }

    // A tap at the control's centre, as a finger would.
    void Tap(const std::string& path) {
        auto control = Get<engine::Selectable>(path);
        ASSERT_TRUE(control) << "no control at " << path;
        pointer.TapScreen(engine::ui::CentreOf(control));
    }
    void Type(const std::string& path, const std::string& text) {
        ASSERT_TRUE(engine::ui::TypeText(Get<engine::InputField>(path), text)) << path;
        tw.Frame();
    }
    void Key(engine::UIKey key) {
        engine::World::Current().GetSubsystem<engine::UISystem>().QueueKey(key);
        tw.Frame();
    }
    void Choose(const std::string& dropdown, int index) {
        auto list = Get<engine::Dropdown>(dropdown);
        ASSERT_TRUE(list) << dropdown;
        auto handle = tw.world.StartRoutine(engine::ui::ChooseOption(list, index));
        tw.Frames(3);
        ASSERT_FALSE(handle.IsRunning());
    }

    // Frames until done() holds, waiting on the loopback sockets between them (a guard against a
    // hanging test, not a timing check).
    bool Await(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            tw.Frame();
            engine::Http::Wait(2);
        }
        return done();
    }
    bool AwaitScene(const std::string& scene) {
        return Await([&] { return Scene() == scene; });
    }
    int Requests(const std::string& path) {
        int n = 0;
        for (auto& seen : service.Seen())
            if (seen.path == path) ++n;
        return n;
    }
};

}  // namespace velto::test
