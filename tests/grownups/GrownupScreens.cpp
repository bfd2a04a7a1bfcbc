// Writes pictures of the grown-ups' screens in the states a teacher meets them: the enrolment
// form with an error, pupil login with the pupil list open, the parent gate mid-hold and the
// settings dialog, a family's children and pupil login's failure. Run under a display (xvfb-run)
// with the folder for the PNGs:
//   xvfb-run -a -s "-screen 0 2400x1200x24" build/tests/grownups/grownup_screens /tmp/screens
//   [1024x768]

#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include "app/velto/AppSetup.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/net/Http.h"
#include "engine/storage/SecretStore.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UIDriver.h"
#include "engine/ui/UISystem.h"
#include "grownups/FamilyPanel.h"
#include "grownups/ParentGate.h"
#include "harness/TempFolder.h"
#include "service/Family.h"
#include "service/PupilAvatars.h"
#include "service/ServerAPI.h"
#include "service/ServiceSettings.h"
#include "tests/service/FakeService.h"

namespace {

using velto::test::FakeService;

class Screens {
  public:
    explicit Screens(engine::SdlBackend& window) : window_(window) {}

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            window_.Frame();
            window_.Present();
            // Gives the sockets a short turn between frames; without it replies from the fake
            // service could lag behind the pictures.
            engine::Http::Wait(1);
        }
    }
    // Counts real time, so the number of frames depends on the machine.
    void Seconds(double s) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(s);
        while (std::chrono::steady_clock::now() < end)
            Frames(1);
    }
    void Open(const std::string& scene) {
        engine::SceneManager::LoadScene(scene);
        Frames(10);
    }
    template <class T>
    engine::Ref<T> Get(const std::string& path) {
        auto object = engine::GameObject::Find(path);
        return object ? object->GetComponent<T>() : engine::Ref<T>();
    }
    void Tap(const std::string& path) {
        // A control that cannot be clicked is reported and the run goes on; the exit code depends
        // on the pictures alone.
        if (!engine::ui::Click(Get<engine::Selectable>(path)))
            std::cerr << "grownup_screens: nothing to tap at " << path << "\n";
        Frames(3);
    }
    void Type(const std::string& path, const std::string& text) {
        engine::ui::TypeText(Get<engine::InputField>(path), text);
        Frames(3);
    }
    bool Shot(const std::string& file) {
        Frames(2);
        // The picture is taken after drawing and before presenting, since a back buffer's content
        // is not guaranteed once it has been swapped.
        window_.Frame();
        bool ok = window_.SaveScreenshot(file);
        window_.Present();
        std::cout << (ok ? "wrote " : "could not write ") << file << std::endl;
        return ok;
    }

  private:
    engine::SdlBackend& window_;
};

}  // namespace

int main(int argc, char** argv) {
    engine::WindowSettings settings;
    if ((argc != 2 && argc != 3) ||
        (argc == 3 && std::sscanf(argv[2], "%dx%d", &settings.width, &settings.height) != 2)) {
        std::cerr << "usage: grownup_screens OUTPUT-FOLDER [WIDTHxHEIGHT]\n";
        return 2;
    }
    const std::string out = argv[1];
    velto::test::TempFolder data;
    FakeService service("screens-key");
    service.Answer("/classes/classes", {200, R"({"status": "ok",
        "school": {"name": "Hill Top Primary School"},
        "classes": [{"name": "Reception Owls", "players": [
            {"id": "1", "name": "Ada Lovelace", "xp": 10}, {"id": "2", "name": "Ben Okafor", "xp": 0},
            {"id": "3", "name": "Chloé Martin", "xp": 40}, {"id": "4", "name": "Dev Patel", "xp": 5},
            {"id": "5", "name": "Eva Nowak", "xp": 0}]},
            {"name": "Year 1 Foxes", "players": []}]})"});

    engine::World world;
    VeltoApp::Options options;
    options.dataDir = data.path();
    options.service = service.BaseUrl();
    std::string error;
    if (!VeltoApp::ApplySettings(options, error)) {
        std::cerr << "grownup_screens: " << error << "\n";
        return 1;
    }
    engine::SecretStore::Open(data.path(), engine::SecretBackend::File);
    VeltoApp::RegisterScenes();
    engine::SdlBackend window(world, settings);
    if (!window.ok()) {
        std::cerr << "grownup_screens: no window (" << window.failure() << ")\n";
        return 1;
    }
    Screens s(window);
    bool ok = true;

    s.Open("Enroll");
    s.Type("Canvas/Panel/EmailAddress", "teacher@hilltop.example");
    s.Type("Canvas/Panel/Password", "secret123");
    s.Tap("Canvas/Panel/Teacher");
    ok &= s.Shot(out + "/enroll-error.png");

    ServerAPI::setDeviceKey("screens-key");
    s.Open("PupilLogin");
    s.Seconds(1);
    s.Tap("LoginCanvas/Panel/StudentDropdown");
    ok &= s.Shot(out + "/pupil-login-list-open.png");

    // A whole class of thirty, its list open at the chosen child part way down.
    const char* names[] = {"Aisha", "Ben",  "Chloé", "Dev",  "Eva",  "Finn", "Grace",  "Hamza",
                           "Isla",  "Jack", "Kai",   "Lily", "Mia",  "Noah", "Olivia", "Priya",
                           "Quinn", "Ruby", "Sam",   "Tom",  "Uma",  "Vera", "Will",   "Xander",
                           "Yusuf", "Zara", "Alfie", "Bea",  "Cody", "Daisy"};
    std::string players;
    for (int i = 0; i < 30; ++i)
        players += std::string(i ? "," : "") + R"({"id": ")" + std::to_string(100 + i) +
                   R"(", "name": ")" + names[i] + R"(", "xp": 0, "avatar": ")" +
                   PupilAvatars::KeyAt(static_cast<size_t>(i)) + "\"}";
    service.Answer("/classes/classes",
                   {200, R"({"status": "ok", "school": {"name": "Hill Top Primary School"},
        "classes": [{"name": "Year 1 Robins", "players": [)" +
                             players + "]}]}"});
    s.Open("PupilLogin");
    s.Seconds(1);
    s.Get<engine::Dropdown>("LoginCanvas/Panel/StudentDropdown")->SetValue(13);
    s.Tap("LoginCanvas/Panel/StudentDropdown");
    ok &= s.Shot(out + "/pupil-login-class-of-30.png");

    s.Open("PhaseSelect");
    s.Tap("UIBar/Settings");
    auto hold = engine::ui::CentreOf(s.Get<ParentGate>("UIBar/ParentGate")->Button);
    engine::Input::QueuePointerDown(hold);
    s.Seconds(1.1);
    ok &= s.Shot(out + "/parent-gate.png");
    s.Seconds(1.2);
    engine::Input::QueuePointerUp(hold);
    ok &= s.Shot(out + "/settings-dialog.png");

    // A family's tablet shared by three children.
    for (const char* name : {"Mia", "Leo", "Ava"}) {
        Family::Child child;
        std::string why;
        if (!Family::Add(name, child, why)) std::cerr << "grownup_screens: " << why << "\n";
    }
    s.Open("ChildPicker");
    ok &= s.Shot(out + "/child-picker.png");

    // Its "Children" panel, behind the gate, with a long name picked.
    ServerAPI::setIsParentLogin(true);
    for (const char* name : {"Charlotte Elizabeth Rose", "Wolfgang-Maximilian-Jost"}) {
        Family::Child child;
        std::string why;
        if (!Family::Add(name, child, why)) std::cerr << "grownup_screens: " << why << "\n";
    }
    s.Open("PhaseSelect");
    s.Tap("UIBar/Settings");
    hold = engine::ui::CentreOf(s.Get<ParentGate>("UIBar/ParentGate")->Button);
    engine::Input::QueuePointerDown(hold);
    s.Seconds(2.3);
    engine::Input::QueuePointerUp(hold);
    s.Frames(3);
    s.Tap("UIBar/SettingsDialog/ScrollContainer/Viewport/Content/Children");
    s.Tap("UIBar/FamilyPanel/Child4");
    ok &= s.Shot(out + "/family-children.png");
    s.Get<FamilyPanel>(FamilyPanel::kPath)->SetDisplay(false);
    ServerAPI::setIsParentLogin(false);

    // Pupil login when the service cannot give the classes: one sentence and "Try again".
    service.Answer("/classes/classes", {503, "{}"});
    s.Open("PupilLogin");
    s.Seconds(1);
    ok &= s.Shot(out + "/pupil-login-try-again.png");

    engine::Http::CancelAll();
    world.Clear();
    VeltoApp::CloseStores();
    return ok ? 0 : 1;
}
