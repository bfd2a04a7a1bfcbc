#pragma once
// The game's side of a test against the real service: its private data folder (preferences and
// a file secret store), a world on the virtual clock whose frames pump the engine's HTTP, and the
// game's ServerAPI pointed at the service.

#include <gtest/gtest.h>

#include <optional>

#include "engine/json/JsonNode.h"
#include "engine/net/Http.h"
#include "engine/storage/Files.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SecretStore.h"
#include "service/ServerAPI.h"
#include "service/ServiceEndpoints.h"
#include "service/ServiceSettings.h"
#include "harness/TempFolder.h"
#include "tests/support/TestWorld.h"

namespace velto::test {

class GameClient {
  public:
    explicit GameClient(const std::string& serviceUrl) {
        engine::Http::SetTimeouts(5, 10);
        engine::Files::SetPrivateDataPath(folder.path());
        ok = engine::PlayerPrefs::Open(folder.path());
        engine::SecretStore::Open(folder.path(), engine::SecretBackend::File);
        ServerAPI::deleteDeviceKey();
        ok = ok && ServiceSettings::SetBaseUrl(serviceUrl);
    }
    ~GameClient() {
        engine::Http::CancelAll();
        ServerAPI::deleteDeviceKey();
        ServiceSettings::ResetBaseUrl();
        engine::PlayerPrefs::Close();
        engine::SecretStore::Close();
    }
    GameClient(const GameClient&) = delete;
    GameClient& operator=(const GameClient&) = delete;

    bool RunToEnd(engine::Routine routine, int maxFrames = 3000) {
        engine::RoutineHandle handle = world.world.StartRoutine(std::move(routine));
        for (int i = 0; i < maxFrames && handle.IsRunning(); ++i) {
            world.Frame();
            engine::Http::Wait(10);
        }
        return !handle.IsRunning();
    }

    std::optional<engine::JsonNode> Call(const std::string& path, engine::JsonNode data) {
        std::optional<engine::JsonNode> reply;
        bool ended = RunToEnd(
            ServerAPI::Call("POST", path, std::move(data), [&](engine::JsonNode r) { reply = r; }));
        EXPECT_TRUE(ended) << path << ": the call did not end";
        return reply;
    }

    // The enrolment form post as the enrolment screen sends it; the parsed reply.
    ServiceEndpoints::EnrollmentReply PostEnrolment(const std::string& path,
                                                    const std::string& email,
                                                    const std::string& password) {
        auto request = engine::Http::PostForm(
            ServerAPI::HOST() + path,
            ServiceEndpoints::EnrollmentForm(email, password, ServerAPI::GetUniqueId()));
        for (int i = 0; i < 3000 && !request->isDone(); ++i) {
            world.Frame();
            engine::Http::Wait(10);
        }
        EXPECT_TRUE(request->isDone());
        EXPECT_EQ(request->status(), 200);
        return ServiceEndpoints::ReadEnrollmentReply(engine::JsonNode::Parse(request->text()).node);
    }

    TempFolder folder;
    TestWorld world;
    bool ok = false;
};

}  // namespace velto::test
