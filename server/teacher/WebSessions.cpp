#include "server/teacher/WebSessions.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace velto::server::teacher {
namespace {

std::string Hex(const unsigned char* bytes, std::size_t n) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 15];
    }
    return out;
}

std::string Sha256Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return Hex(digest, length);
}

}  // namespace

std::string WebSessions::TokenHash(const std::string& token) {
    return Sha256Hex(token);
}

std::string WebSessions::RandomToken() {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
    return Hex(bytes, sizeof bytes);
}

std::string WebSessions::CookieValue(const std::string& header, const std::string& name) {
    std::size_t at = 0;
    while (at < header.size()) {
        std::size_t end = header.find(';', at);
        if (end == std::string::npos) end = header.size();
        std::string part = header.substr(at, end - at);
        std::size_t first = part.find_first_not_of(' ');
        if (first != std::string::npos) part = part.substr(first);
        if (part.rfind(name + "=", 0) == 0) return part.substr(name.size() + 1);
        at = end + 1;
    }
    return "";
}

bool WebSessions::SameToken(const std::string& a, const std::string& b) {
    // Two empty texts do not match, and the sizes are compared first because CRYPTO_memcmp reads
    // a.size() bytes of both.
    return !a.empty() && a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

NewWebSession WebSessions::Create(Sql& sql, std::int64_t accountId, std::int64_t now) {
    NewWebSession session{RandomToken(), RandomToken()};
    sql.Query("DELETE FROM web_sessions WHERE expires_at < ?", {now});
    sql.Query(
        "INSERT INTO web_sessions (token_hash, account_id, csrf, created_at, expires_at) "
        "VALUES (?, ?, ?, ?, ?)",
        {Sha256Hex(session.token), accountId, session.csrf, now, now + kLifetime});
    return session;
}

std::optional<WebSession> WebSessions::Find(Sql& sql, const std::string& token, std::int64_t now) {
    if (token.size() != 64) return std::nullopt;
    const std::string hash = Sha256Hex(token);
    SqlRows rows = sql.Query(
        "SELECT account_id, csrf, expires_at FROM web_sessions WHERE token_hash = ? AND "
        "expires_at >= ?",
        {hash, now});
    if (rows.empty()) return std::nullopt;
    // Writing the row on every view would queue each page behind the saves; once a minute keeps
    // the session's end within a minute of the last view.
    return WebSession{rows[0].Int(0), rows[0].Text(1),
                      rows[0].Int(2) < now + kLifetime - kRenewSeconds};
}

void WebSessions::Renew(Sql& sql, const std::string& token, std::int64_t now) {
    if (token.size() != 64) return;
    sql.Query(
        "UPDATE web_sessions SET expires_at = ? WHERE token_hash = ? AND expires_at >= ? AND "
        "expires_at < ?",
        {now + kLifetime, Sha256Hex(token), now, now + kLifetime});
}

void WebSessions::End(Sql& sql, const std::string& token) {
    if (token.size() != 64) return;
    sql.Query("DELETE FROM web_sessions WHERE token_hash = ?", {Sha256Hex(token)});
}

// Name and token go in unescaped, which hex digits allow. Clearing needs the same name and path,
// or the browser keeps the old cookie.
std::string WebSessions::Cookie(const std::string& name, const std::string& token, bool secure,
                                std::int64_t maxAge) {
    std::string cookie =
        name + "=" + token +
        "; Path=/teacher; HttpOnly; SameSite=Strict; Max-Age=" + std::to_string(maxAge);
    if (secure) cookie += "; Secure";
    return cookie;
}

}  // namespace velto::server::teacher
