#pragma once
// One running curl transfer and the request it fills in. Private to engine/net.

#include <curl/curl.h>

#include <memory>
#include <string>

#include "engine/net/Http.h"

namespace engine {

struct HttpLimits {
    long connectSeconds = 15;
    long stallSeconds = 30;
    long minBytesPerSecond = 256;
    long totalSeconds = 60;
    long downloadTotalSeconds = 1800;
    std::string certificateAuthorities;  // empty: the system's
};

struct HttpTransfer {
    // A configured transfer for url, or one already failed (request done) if curl refused it.
    static std::unique_ptr<HttpTransfer> Create(const std::string& url, const HttpLimits& limits);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Streams the body into a temporary file beside destination; false if it cannot be created.
    // A download may take up to totalSeconds in all.
    bool StreamInto(const std::string& destination, Http::DownloadCheck check, long totalSeconds);
    // Sends body as a POST with the headers; false if a header is unsafe or curl refuses.
    bool SetPost(std::string postBody, const HttpHeaders& extraHeaders,
                 const std::string& defaultContentType);

    // Fills in the request from curl's result and moves a download into place on success.
    void Finish(CURLcode result);
    // Ends the request as failed with the reason, without (or instead of) running it.
    void Fail(const std::string& reason);

    std::shared_ptr<HttpRequest> request;
    CURL* easy = nullptr;

  private:
    HttpTransfer() = default;
    static size_t OnWrite(char* data, size_t size, size_t count, void* self);
    static int OnConnected(void* self, char* peerIp, char* localIp, int peerPort, int localPort);
    void UpdateProgress();
    void EndDownload(bool keep);

    curl_slist* headers_ = nullptr;
    std::string body_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    std::string destination_;
    std::string tempPath_;
    int fd_ = -1;
    curl_off_t received_ = 0;
    std::string writeError_;
    Http::DownloadCheck check_;
    bool refusedByCheck_ = false;
    int requests_ = 0;
    bool startedOnLoopback_ = false;
};

}  // namespace engine
