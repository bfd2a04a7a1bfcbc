#pragma once
// A fresh private data folder (preferences and a file secret store in it), a world on the virtual
// clock and a fake web service on loopback for every test.

#include <gtest/gtest.h>

#include <optional>

#include "engine/json/JsonNode.h"
#include "engine/net/Http.h"
#include "engine/storage/Files.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SecretStore.h"
#include "service/ServerAPI.h"
#include "service/ServiceSettings.h"
#include "harness/TempFolder.h"
#include "tests/service/FakeService.h"
#include "tests/support/TestWorld.h"

namespace velto::test {

class ServiceFixture : public testing::Test {
  protected:
    void SetUp() override {
        engine::Http::SetTimeouts(5, 10);
        OpenStores();
        ServerAPI::deleteDeviceKey();
        ASSERT_TRUE(ServiceSettings::SetBaseUrl(service.BaseUrl()));
    }
    void TearDown() override {
        engine::Http::CancelAll();
        ServerAPI::deleteDeviceKey();
        ServiceSettings::ResetBaseUrl();
        engine::PlayerPrefs::Close();
        engine::SecretStore::Close();
    }

    void OpenStores() {
        engine::Files::SetPrivateDataPath(folder.path());
        ASSERT_TRUE(engine::PlayerPrefs::Open(folder.path()));
        engine::SecretStore::Open(folder.path(), engine::SecretBackend::File);
    }

    // Runs frames until the routine ends, waiting on the request's sockets between frames (a
    // guard against a hanging test, not a timing check).
    bool RunToEnd(engine::Routine routine, int maxFrames = 2000) {
        engine::RoutineHandle handle = world.world.StartRoutine(std::move(routine));
        for (int i = 0; i < maxFrames && handle.IsRunning(); ++i) {
            world.Frame();
            engine::Http::Wait(10);
        }
        return !handle.IsRunning();
    }

    // One call; the reply its callback got, or none when it was not called.
    std::optional<engine::JsonNode> CallAndWait(const std::string& path, engine::JsonNode data,
                                                bool sign = true) {
        std::optional<engine::JsonNode> reply;
        int calls = 0;
        bool ended = RunToEnd(ServerAPI::Call(
            "POST", path, std::move(data),
            [&](engine::JsonNode r) {
                ++calls;
                reply = r;
            },
            sign));
        EXPECT_TRUE(ended) << "the call did not end";
        EXPECT_LE(calls, 1) << "the callback ran more than once";
        return reply;
    }

    TempFolder folder;
    FakeService service;
    TestWorld world;
};

}  // namespace velto::test
