// The game's own client for the teacher's page tests: enrols a device as the enrolment screen
// does, finds a pupil in the class list, and saves one sequence of that pupil through the same
// outbox and signed call the game uses at the end of a sequence.
//   teacher_page_game_client SERVICE_URL EMAIL PASSWORD PUPIL_NAME PHASE SOUND RIGHT WRONG_SPELLING
// (VELTO_CA_FILE=cert.pem trusts a certificate the system does not)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/World.h"
#include "engine/net/Http.h"
#include "engine/storage/Files.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SecretStore.h"
#include "games/session/GameSession.h"
#include "service/ServerAPI.h"
#include "service/ServiceEndpoints.h"
#include "service/ServiceSettings.h"
#include "service/SessionOutbox.h"
#include "harness/TempFolder.h"

namespace {

// Both wait loops step this one world, so a routine started on it moves on only while one of them
// is running.
engine::World world;

// Each round steps the world by a sixtieth of a second and then gives the HTTP layer its turn. It
// gives up after 3000 rounds, which is 50 seconds of world time, and returns false if the routine
// is still running then.
bool RunToEnd(engine::Routine routine) {
    engine::RoutineHandle handle = world.StartRoutine(std::move(routine));
    for (int i = 0; i < 3000 && handle.IsRunning(); ++i) {
        world.Step(1.0 / 60);
        engine::Http::Wait(10);
    }
    return !handle.IsRunning();
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "teacher_page_game_client: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 9) return Fail("usage: URL EMAIL PASSWORD PUPIL PHASE SOUND RIGHT WRONG");
    const std::string url = argv[1], email = argv[2], password = argv[3], pupilName = argv[4];
    const int phase = std::stoi(argv[5]);
    const std::string sound = argv[6];
    const int right = std::stoi(argv[7]);
    const std::string wrongSpelling = argv[8];
    // A service behind a certificate of its own making (make district's haproxy) is trusted
    // when its certificate is named here.
    if (const char* ca = std::getenv("VELTO_CA_FILE")) engine::Http::SetCertificateAuthorities(ca);

    velto::test::TempFolder folder;
    engine::Files::SetPrivateDataPath(folder.path());
    engine::PlayerPrefs::Open(folder.path());
    engine::SecretStore::Open(folder.path(), engine::SecretBackend::File);
    if (!ServiceSettings::SetBaseUrl(url)) return Fail("the service address is refused");

    auto enrol = engine::Http::PostForm(
        ServerAPI::HOST() + ServiceEndpoints::kEnrollDevice,
        ServiceEndpoints::EnrollmentForm(email, password, ServerAPI::GetUniqueId()));
    for (int i = 0; i < 3000 && !enrol->isDone(); ++i) {
        world.Step(1.0 / 60);
        engine::Http::Wait(10);
    }
    auto enrolled =
        ServiceEndpoints::ReadEnrollmentReply(engine::JsonNode::Parse(enrol->text()).node);
    if (!enrolled.ok) return Fail("enrolment refused: " + enrolled.message);
    ServerAPI::setDeviceKey(enrolled.deviceKey);

    std::string pupilId;
    RunToEnd(ServerAPI::Call("POST", ServiceEndpoints::kClasses, ServiceEndpoints::ClassesRequest(),
                             [&](engine::JsonNode reply) {
                                 for (auto c : ServiceEndpoints::Classes(reply))
                                     for (auto p : ServiceEndpoints::Players(c))
                                         if (ServiceEndpoints::PupilName(p) == pupilName)
                                             pupilId = ServiceEndpoints::PupilId(p);
                             }));
    if (pupilId.empty()) return Fail("no pupil " + pupilName + " in the class list");

    // One sequence as the games master controller records it: right answers, then one wrong.
    Games::Session::GameSession session;
    session.Phase = phase;
    session.Sound = sound;
    session.PlayerID = pupilId;
    session.NextGame("FindTheSound", sound);
    for (int i = 0; i < right; ++i) {
        Games::Session::Attempt ok;
        ok.Success = true;
        ok.MetaData["sound"] = sound;
        session.Attempt(ok);
    }
    Games::Session::Attempt wrong;
    wrong.MetaData["sound"] = wrongSpelling;
    session.Attempt(wrong);
    session.XP = right * 15 / (right + 1);

    if (!SessionOutbox::Keep(session.ToJSON())) return Fail("the record could not be kept");
    RunToEnd(SessionOutbox::SendWaiting());
    if (SessionOutbox::Waiting() != 0) return Fail("the record did not arrive");
    std::printf("saved a sequence for %s (%s)\n", pupilName.c_str(), pupilId.c_str());
    engine::PlayerPrefs::Close();
    engine::SecretStore::Close();
    return 0;
}
