#pragma once
// Signed-in grown-ups of the teacher's pages. A session is a random token in an HttpOnly,
// SameSite=Strict cookie (Secure under HTTPS); the database keeps only the token's SHA-256, so a
// copy of the database signs nobody in. Each session has its own CSRF token that every form
// carries back. Sessions live in the database, so every copy of the service knows them.

#include <cstdint>
#include <optional>
#include <string>

#include "server/storage/Database.h"

namespace velto::server::teacher {

struct WebSession {
    std::int64_t accountId = 0;
    std::string csrf;
    // Its end has not moved for kRenewSeconds: the caller should Renew it.
    bool renewDue = false;
};

struct NewWebSession {
    std::string token;
    std::string csrf;
};

class WebSessions {
  public:
    // Idle sessions end after this many seconds.
    static constexpr std::int64_t kLifetime = 8 * 60 * 60;
    // A session's end moves on at most this often.
    static constexpr std::int64_t kRenewSeconds = 60;
    static constexpr const char* kCookie = "velto_teacher";
    static constexpr const char* kLoginCookie = "velto_login";

    static NewWebSession Create(Sql& sql, std::int64_t accountId, std::int64_t now);
    // The live session of a token, or none. Only reads, so a page view can run beside the saves.
    static std::optional<WebSession> Find(Sql& sql, const std::string& token, std::int64_t now);
    // Keeps a live session alive for kLifetime from now; an ended one stays ended.
    static void Renew(Sql& sql, const std::string& token, std::int64_t now);
    static void End(Sql& sql, const std::string& token);

    // What the database keeps of a token.
    static std::string TokenHash(const std::string& token);
    // Random text for tokens (32 bytes, hex).
    static std::string RandomToken();
    // Compares in time that does not depend on where the texts differ.
    static bool SameToken(const std::string& a, const std::string& b);
    // The Set-Cookie value for a token (an empty token and a zero age clear the cookie).
    // The value of cookie `name` in a request's Cookie header, or an empty text.
    static std::string CookieValue(const std::string& cookieHeader, const std::string& name);
    static std::string Cookie(const std::string& name, const std::string& token, bool secure,
                              std::int64_t maxAge);
};

}  // namespace velto::server::teacher
