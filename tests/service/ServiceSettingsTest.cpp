#include <gtest/gtest.h>

#include "service/ServiceSettings.h"
#include "tests/support/LogCapture.h"

namespace {

TEST(ServiceSettingsTest, HttpsAnywhereAndPlainHttpOnlyOnLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://service.example.org", true},
        {"https://service.example.org:8443", true},
        {"HTTPS://Service.Example.org", true},
        {"http://127.0.0.1:8080", true},
        {"http://127.10.0.3", true},
        {"http://localhost:3000", true},
        {"http://[::1]:9000", true},
        {"http://service.example.org", false},
        {"http://192.168.1.10", false},
        {"http://127.0.0.1.example.org", false},
        {"http://127.0.0.1@example.org", false},
        {"http://localhost.example.org", false},
        {"http://127.1", false},
        {"http://[::2]", false},
        {"ftp://127.0.0.1", false},
        {"file:///tmp/service", false},
        {"service.example.org", false},
        {"https://", false},
        {"https://host:port", false},
        {"https://exa mple.org", false},
        {"https://example.org?x=1", false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(ServiceSettings::IsAllowedBaseUrl(c.url, &why), c.allowed) << c.url;
        EXPECT_EQ(why.empty(), c.allowed) << c.url << ": " << why;
    }
}

TEST(ServiceSettingsTest, ARefusedUrlIsLoggedAndTheOneBeforeStays) {
    velto::test::LogCapture log;
    ASSERT_TRUE(ServiceSettings::IsAllowedBaseUrl(ServiceSettings::DefaultBaseUrl()));
    EXPECT_EQ(ServiceSettings::BaseUrl(), ServiceSettings::DefaultBaseUrl());

    EXPECT_TRUE(ServiceSettings::SetBaseUrl("https://api.example.org//"));
    EXPECT_EQ(ServiceSettings::BaseUrl(), "https://api.example.org");

    EXPECT_FALSE(ServiceSettings::SetBaseUrl("http://api.example.org"));
    EXPECT_EQ(ServiceSettings::BaseUrl(), "https://api.example.org");
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("http://api.example.org"), std::string::npos);

    // User information may hold a password: refused without echoing it.
    EXPECT_FALSE(ServiceSettings::SetBaseUrl("https://me:hunter2@api.example.org"));
    EXPECT_EQ(log.All().find("hunter2"), std::string::npos);

    ServiceSettings::ResetBaseUrl();
    EXPECT_EQ(ServiceSettings::BaseUrl(), ServiceSettings::DefaultBaseUrl());
}

}  // namespace
