#pragma once
// A small stand-in for the web service on 127.0.0.1, on its own thread. It records every request
// and checks its signature on its own (OpenSSL's HMAC, not the client's code), and answers each
// path with a canned reply so tests can reach every reply case.

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "harness/LoopbackPort.h"
#include "tests/support/LoopbackServer.h"

namespace velto::test {

struct SeenRequest {
    std::string path;
    std::string body;
    // Header names exactly as they arrived, with their values.
    std::vector<std::pair<std::string, std::string>> headers;
    bool signatureValid = false;

    bool HasHeaderNamed(const std::string& exactName) const {
        for (auto& [name, value] : headers)
            if (name == exactName) return true;
        return false;
    }
    std::string Header(const std::string& exactName) const {
        for (auto& [name, value] : headers)
            if (name == exactName) return value;
        return "";
    }
};

struct CannedReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

// Each character outside ASCII as one "?", counted by UTF-8 lead bytes.
inline std::string QuestionMarksForNonAscii(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else if ((c & 0xC0) != 0x80)
            out.push_back('?');
    }
    return out;
}

inline std::string HmacSha256HexByOpenSsl(const std::string& key, const std::string& message) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0f]);
    }
    return hex;
}

class FakeService {
  public:
    explicit FakeService(std::string deviceKey = "") : deviceKey_(std::move(deviceKey)) {
        loopback_.server.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            SeenRequest seen;
            seen.path = req.path;
            seen.body = req.body;
            for (auto& [name, value] : req.headers)
                seen.headers.emplace_back(name, value);
            std::lock_guard lock(mutex_);
            seen.signatureValid =
                req.get_header_value("AUTHORIZATION") ==
                HmacSha256HexByOpenSsl(QuestionMarksForNonAscii(deviceKey_),
                                       QuestionMarksForNonAscii(req.body) +
                                           req.get_header_value("X-Authorization-Nonce"));
            seen_.push_back(seen);
            CannedReply reply = defaultReply_;
            for (auto& [path, canned] : replies_)
                if (path == req.path) reply = canned;
            res.status = reply.status;
            res.set_content(reply.body, reply.contentType.c_str());
        });
        loopback_.Start();
    }
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;

    std::string BaseUrl() const { return loopback_.Url(""); }

    void Answer(const std::string& path, CannedReply reply) {
        std::lock_guard lock(mutex_);
        replies_.emplace_back(path, std::move(reply));
    }
    void SetDeviceKey(std::string key) {
        std::lock_guard lock(mutex_);
        deviceKey_ = std::move(key);
    }
    std::vector<SeenRequest> Seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

  private:
    std::mutex mutex_;
    std::string deviceKey_;
    CannedReply defaultReply_{200, R"({"status":"ok"})"};
    std::vector<std::pair<std::string, CannedReply>> replies_;
    std::vector<SeenRequest> seen_;
    // Last, so it stops (and its handler's thread ends) before the members the handler uses go.
    LoopbackServer loopback_;
};

}  // namespace velto::test
