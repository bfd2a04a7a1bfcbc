#include <gtest/gtest.h>

#include <regex>

#include "service/ServerAPI.h"
#include "service/ServiceReply.h"
#include "tests/service/ServiceFixture.h"

namespace velto::test {
namespace {

using engine::JsonNode;

JsonNode PupilBody(const std::string& name) {
    JsonNode body = JsonNode::Object();
    body.Set("id", "17");
    body.Set("name", name);
    return body;
}

bool IsSignature(const std::string& text) {
    return std::regex_match(text, std::regex("[0-9a-f]{64}"));
}
bool IsNonce(const std::string& text) {
    return std::regex_match(text, std::regex("-?[0-9]{1,10}"));
}

using ServerAPITest = ServiceFixture;

TEST_F(ServerAPITest, SignedCallCarriesIdentityTypeAndASignatureTheServiceCanCheck) {
    world.log.IncludeDebug();
    ServerAPI::setDeviceKey("k3y-of-the-device");
    service.SetDeviceKey("k3y-of-the-device");
    service.Answer("/students/phases", {200, R"({"status":"ok","phases":[{"id":2}],"n":1.5})"});

    auto reply = CallAndWait("/students/phases", PupilBody("Sam"));

    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Dump(), R"({"status":"ok","phases":[{"id":2}],"n":1.5})");
    auto seen = service.Seen();
    ASSERT_EQ(seen.size(), 1u);
    const SeenRequest& r = seen[0];
    EXPECT_EQ(r.path, "/students/phases");
    EXPECT_EQ(r.body, R"({"id":"17","name":"Sam"})");
    EXPECT_TRUE(r.HasHeaderNamed("PUBLIC-AUTHORIZATION"));
    EXPECT_EQ(r.Header("PUBLIC-AUTHORIZATION"), ServerAPI::GetUniqueId());
    EXPECT_EQ(r.Header("content-type"), "application/json");
    EXPECT_TRUE(IsSignature(r.Header("AUTHORIZATION"))) << r.Header("AUTHORIZATION");
    EXPECT_TRUE(IsNonce(r.Header("X-Authorization-Nonce"))) << r.Header("X-Authorization-Nonce");
    EXPECT_TRUE(r.signatureValid);

    EXPECT_TRUE(world.log.ContainsLine("Calling server api: /students/phases"));
    EXPECT_TRUE(world.log.ContainsLine(R"({"id":"17","name":"Sam"})"));
}

TEST_F(ServerAPITest, AccentedNameGoesOutAsUtf8AndIsSignedWithAQuestionMarkInItsPlace) {
    ServerAPI::setDeviceKey("pupil-key");
    CallAndWait("/students/phases", PupilBody("Zo\u00eb \u00c5sa"));

    auto seen = service.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].body, "{\"id\":\"17\",\"name\":\"Zo\xc3\xab \xc3\x85sa\"}");
    const std::string nonce = seen[0].Header("X-Authorization-Nonce");
    EXPECT_EQ(seen[0].Header("AUTHORIZATION"),
              HmacSha256HexByOpenSsl("pupil-key", R"({"id":"17","name":"Zo? ?sa"})" + nonce));
}

TEST_F(ServerAPITest, SameBodyTwiceCarriesDifferentNoncesAndSignatures) {
    ServerAPI::setDeviceKey("same-key");
    service.SetDeviceKey("same-key");
    CallAndWait("/save-session", PupilBody("Sam"));
    CallAndWait("/save-session", PupilBody("Sam"));

    auto seen = service.Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].body, seen[1].body);
    EXPECT_NE(seen[0].Header("X-Authorization-Nonce"), seen[1].Header("X-Authorization-Nonce"));
    EXPECT_NE(seen[0].Header("AUTHORIZATION"), seen[1].Header("AUTHORIZATION"));
    EXPECT_TRUE(seen[0].signatureValid);
    EXPECT_TRUE(seen[1].signatureValid);
}

TEST_F(ServerAPITest, WithNoKeyStoredTheCallIsSignedWithAnEmptyKey) {
    ASSERT_FALSE(engine::SecretStore::IsPresent("deviceKey"));
    service.SetDeviceKey("");
    CallAndWait("/classes/classes", JsonNode::Object());

    auto seen = service.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].body, "{}");
    EXPECT_TRUE(IsSignature(seen[0].Header("AUTHORIZATION")));
    EXPECT_TRUE(seen[0].signatureValid);
}

TEST_F(ServerAPITest, UnsignedCallLeavesOutBothSignatureHeaders) {
    ServerAPI::setDeviceKey("unused");
    CallAndWait("/self-revoke-device", JsonNode::Array(), false);

    auto seen = service.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].body, "[]");
    EXPECT_TRUE(seen[0].HasHeaderNamed("PUBLIC-AUTHORIZATION"));
    EXPECT_FALSE(seen[0].HasHeaderNamed("AUTHORIZATION"));
    EXPECT_FALSE(seen[0].HasHeaderNamed("X-Authorization-Nonce"));
}

TEST_F(ServerAPITest, EveryKindOfReplyReachesTheCallbackAsOneJsonNode) {
    const std::string page = "<html><body>Internal Server Error</body></html>";
    service.Answer("/refusal", {200, R"({"status":"error","message":"No such pupil","data":3})"});
    service.Answer("/array", {200, "[]"});
    service.Answer("/empty", {200, ""});
    service.Answer("/html", {500, page, "text/html"});
    service.Answer("/malformed", {200, R"({"status":"ok","phases":[)"});
    service.Answer("/number", {200, "42"});
    service.Answer("/quoted", {200, R"("ok")"});
    service.Answer("/null", {200, "null"});

    auto refusal = CallAndWait("/refusal", JsonNode::Object());
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->Dump(), R"({"status":"error","message":"No such pupil","data":3})");

    auto array = CallAndWait("/array", JsonNode::Object());
    ASSERT_TRUE(array);
    EXPECT_TRUE(array->IsArray());
    EXPECT_EQ(array->Count(), 0u);

    struct Case {
        std::string path;
        std::string data;
    };
    // Text without any object or array is no answer, even when it reads as a bare JSON value.
    for (const Case& c : {Case{"/empty", ""}, Case{"/html", page}, Case{"/number", "42"},
                          Case{"/quoted", R"("ok")"}, Case{"/null", "null"}}) {
        SCOPED_TRACE(c.path);
        auto error = CallAndWait(c.path, JsonNode::Object());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Keys(),
                  (std::vector<std::string>{"status", "message", "data", "internal"}));
        EXPECT_EQ((*error)["status"].AsString(), "error");
        EXPECT_EQ((*error)["message"].AsString(), "Invalid json suppied");
        EXPECT_EQ((*error)["data"].AsString(), c.data);
        EXPECT_TRUE((*error)["internal"].IsBool() && (*error)["internal"].AsBool());
    }

    auto malformed = CallAndWait("/malformed", JsonNode::Object());
    ASSERT_TRUE(malformed);
    EXPECT_EQ(malformed->Keys(), (std::vector<std::string>{"status", "message", "internal"}));
    EXPECT_EQ(ServiceReply::Message(*malformed),
              JsonNode::Parse(R"({"status":"ok","phases":[)").error);
    EXPECT_NE(ServiceReply::Message(*malformed), "");
    EXPECT_TRUE(ServiceReply::IsInternal(*malformed));
}

TEST_F(ServerAPITest, CallsRunningAtOnceEachGetTheirOwnReplyOnce) {
    service.Answer("/first", {200, R"({"status":"ok","n":1})"});
    service.Answer("/second", {200, R"({"status":"ok","n":2})"});
    std::vector<std::string> first, second;
    engine::RoutineHandle a = world.world.StartRoutine(ServerAPI::Call(
        "POST", "/first", JsonNode::Object(), [&](JsonNode r) { first.push_back(r.Dump()); }));
    engine::RoutineHandle b = world.world.StartRoutine(ServerAPI::Call(
        "POST", "/second", JsonNode::Object(), [&](JsonNode r) { second.push_back(r.Dump()); }));
    for (int i = 0; i < 2000 && (a.IsRunning() || b.IsRunning()); ++i) {
        world.Frame();
        engine::Http::Wait(10);
    }

    EXPECT_EQ(first, (std::vector<std::string>{R"({"status":"ok","n":1})"}));
    EXPECT_EQ(second, (std::vector<std::string>{R"({"status":"ok","n":2})"}));
    EXPECT_EQ(service.Seen().size(), 2u);
}

TEST_F(ServerAPITest, RefusedConnectionGivesAnInvalidJsonErrorWithEmptyData) {
    int port = UnusedLoopbackPort();
    ASSERT_NE(port, 0);
    ASSERT_TRUE(ServiceSettings::SetBaseUrl("http://127.0.0.1:" + std::to_string(port)));

    auto error = CallAndWait("/classes/classes", JsonNode::Object());

    ASSERT_TRUE(error);
    EXPECT_EQ(error->Dump(),
              R"({"status":"error","message":"Invalid json suppied","data":"","internal":true})");
    EXPECT_FALSE(world.log.errors().empty());
}

TEST_F(ServerAPITest, ARequestThatCannotBeBuiltSendsNothingAndReportsWhy) {
    auto error = CallAndWait("no-leading-slash", JsonNode::Object());

    ASSERT_TRUE(error);
    EXPECT_EQ(error->Keys(), (std::vector<std::string>{"status", "message", "internal"}));
    EXPECT_NE(ServiceReply::Message(*error), "");
    EXPECT_TRUE(service.Seen().empty());
}

TEST_F(ServerAPITest, TheDeviceKeyAndReplyBodiesNeverReachTheLog) {
    const std::string key = "s3cret-device-key-4711";
    ServerAPI::setDeviceKey(key);
    service.SetDeviceKey(key);
    service.Answer("/ok", {200, R"({"status":"ok","marker":"reply-marker-ok"})"});
    service.Answer("/html", {500, "<p>reply-marker-html</p>", "text/html"});
    service.Answer("/malformed", {200, R"({"marker":"reply-marker-bad)"});

    for (const char* path : {"/ok", "/html", "/malformed"})
        CallAndWait(path, PupilBody("Sam"));
    CallAndWait("/ok", PupilBody("Sam"), false);
    // A fresh run reads the key from the store for its first signed call.
    ServerAPI::deleteDeviceKey();
    ServerAPI::setDeviceKey(key);
    CallAndWait("/ok", JsonNode::Object());

    ASSERT_EQ(service.Seen().size(), 5u);
    EXPECT_TRUE(service.Seen().back().signatureValid);
    const std::string log = world.log.All();
    EXPECT_EQ(log.find(key), std::string::npos) << log;
    EXPECT_EQ(log.find("reply-marker"), std::string::npos) << log;
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("deviceKey"));
    auto prefsFile = engine::Files::ReadAll(folder / engine::PlayerPrefs::kFileName);
    ASSERT_TRUE(prefsFile);
    EXPECT_EQ(prefsFile->find(key), std::string::npos);
}

TEST_F(ServerAPITest, TheDeviceKeyIsKeptInTheSecretStoreAcrossRuns) {
    EXPECT_EQ(ServerAPI::getDeviceKey(), "");
    ServerAPI::setDeviceKey("kept-key");
    EXPECT_EQ(engine::SecretStore::Get("deviceKey"), std::optional<std::string>("kept-key"));

    // Another run: the stores are opened again and the in-memory copy starts empty.
    engine::SecretStore::Close();
    engine::PlayerPrefs::Close();
    OpenStores();
    ServerAPI::deleteDeviceKey();
    EXPECT_EQ(ServerAPI::getDeviceKey(), "");
    ServerAPI::setDeviceKey("kept-key");
    engine::SecretStore::Close();
    OpenStores();
    EXPECT_EQ(ServerAPI::getDeviceKey(), "kept-key");
}

TEST_F(ServerAPITest, TheInstallationIdIsCreatedOnceAndOutlivesARestart) {
    world.log.IncludeDebug();
    const std::string first = ServerAPI::GetUniqueId();
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{128}"))) << first;
    EXPECT_EQ(world.log.Count("Generating a unique key"), 1);
    EXPECT_TRUE(world.log.ContainsLine("ID: " + first));

    engine::PlayerPrefs::Close();
    OpenStores();
    CallAndWait("/classes/classes", JsonNode::Object());

    EXPECT_EQ(ServerAPI::GetUniqueId(), first);
    EXPECT_EQ(world.log.Count("Generating a unique key"), 1);
    EXPECT_TRUE(world.log.ContainsLine("Playerprefs id " + first));
    ASSERT_EQ(service.Seen().size(), 1u);
    EXPECT_EQ(service.Seen()[0].Header("PUBLIC-AUTHORIZATION"), first);
}

TEST_F(ServerAPITest, AnEmptyStoredIdIsReplaced) {
    engine::PlayerPrefs::SetString("unique-device-id", "");
    const std::string id = ServerAPI::GetUniqueId();
    EXPECT_EQ(id.size(), 128u);
    EXPECT_EQ(engine::PlayerPrefs::GetString("unique-device-id"), id);
}

TEST_F(ServerAPITest, ParentLoginFlagIsSavedAtOnce) {
    ServerAPI::setIsParentLogin(true);
    engine::PlayerPrefs::Close();
    OpenStores();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("isParentLogin"), 1);
    ServerAPI::setIsParentLogin(false);
    engine::PlayerPrefs::Close();
    OpenStores();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("isParentLogin", 7), 0);
}

}  // namespace
}  // namespace velto::test
