/*
 * Runs HTTP requests side by side on one libcurl multi handle. Each starting function creates a
 * transfer, sets it up and passes it to Multi::Start, which returns the request object for the
 * caller to watch. Transfers are driven and finished by Poll(), so it has to be called repeatedly;
 * Wait() only sleeps until there is something to do. The setters change the shared limits that
 * NewTransfer hands to each new transfer. Nothing here takes a lock, so callers must not enter
 * from several threads at once.
 */
#include "engine/net/Http.h"

#include <map>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/net/HttpPump.h"
#include "engine/net/HttpTransfer.h"

namespace engine {
namespace {
class Multi {
  public:
    Multi() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        // multi_ stays null after this, and Start then fails each request instead of using it.
        if (!multi_) Debug::LogError("[Http] cannot start the HTTP client");
    }
    ~Multi() {
        // Easy handles must leave the multi handle before their transfers are destroyed, and the
        // multi handle is cleaned up last.
        for (auto& [easy, transfer] : running_)
            curl_multi_remove_handle(multi_, easy);
        running_.clear();
        if (multi_) curl_multi_cleanup(multi_);
    }

    std::shared_ptr<HttpRequest> Start(std::unique_ptr<HttpTransfer> transfer) {
        if (World::Exists()) World::Current().GetSubsystem<HttpPump>();
        // Kept separately because the transfer goes into the map, or is destroyed on the early
        // returns, while the caller still needs the request.
        auto request = transfer->request;
        // A request that is already done, for example because its setup failed, is returned
        // without reaching libcurl.
        if (request->isDone()) return request;
        if (!multi_ || curl_multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
            transfer->Fail("cannot start the request");
            return request;
        }
        CURL* easy = transfer->easy;
        // Keyed by the easy handle because that is how libcurl's messages name a transfer in Poll.
        running_[easy] = std::move(transfer);
        return request;
    }

    void Poll() {
        if (!multi_ || running_.empty()) return;
        int stillRunning = 0;
        // Does the work that is possible now without blocking. Finished transfers are learned from
        // the messages below, so the running count is not used.
        curl_multi_perform(multi_, &stillRunning);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // The message dies with remove_handle, so its fields are copied first.
            CURL* easy = msg->easy_handle;
            CURLcode result = msg->data.result;
            auto it = running_.find(easy);
            if (it == running_.end()) continue;
            curl_multi_remove_handle(multi_, easy);
            // The transfer leaves the map before Finish runs, so whatever Finish sets off can
            // start or cancel requests without touching this one. It is destroyed at the end of
            // this pass.
            auto transfer = std::move(it->second);
            running_.erase(it);
            transfer->Finish(result);
        }
    }

    void Wait(int timeoutMs) {
        // Without this, curl_multi_poll would sleep for the whole timeout even with no transfer to
        // wait for.
        if (!multi_ || running_.empty()) return;
        curl_multi_poll(multi_, nullptr, 0, timeoutMs, nullptr);
    }

    void CancelAll() {
        // Emptying the member first means that Running() is already 0 while Fail runs, and that a
        // request started from there enters running_ without disturbing the loop below.
        auto running = std::move(running_);
        running_.clear();
        for (auto& [easy, transfer] : running) {
            curl_multi_remove_handle(multi_, easy);
            transfer->Fail("cancelled");
        }
    }

    std::size_t Running() const { return running_.size(); }

    HttpLimits limits;

  private:
    CURLM* multi_ = nullptr;
    std::map<CURL*, std::unique_ptr<HttpTransfer>> running_;
};

Multi& TheMulti() {
    // Created on first use, so libcurl starts with the first call to any Http function, a setter
    // included.
    static Multi multi;
    return multi;
}

std::unique_ptr<HttpTransfer> NewTransfer(const std::string& url) {
    Multi& m = TheMulti();
    return HttpTransfer::Create(url, m.limits);
}
}  // namespace

std::shared_ptr<HttpRequest> Http::Get(const std::string& url) {
    return TheMulti().Start(NewTransfer(url));
}

std::shared_ptr<HttpRequest> Http::Download(const std::string& url,
                                            const std::string& destinationPath,
                                            DownloadCheck check) {
    auto transfer = NewTransfer(url);
    // If creation has already ended the request, setup is skipped and Start hands the finished
    // request back. The two Post functions do the same.
    if (!transfer->request->isDone())
        transfer->StreamInto(destinationPath, std::move(check),
                             TheMulti().limits.downloadTotalSeconds);
    return TheMulti().Start(std::move(transfer));
}

std::shared_ptr<HttpRequest> Http::Post(const std::string& url, std::string body,
                                        const HttpHeaders& headers) {
    auto transfer = NewTransfer(url);
    if (!transfer->request->isDone())
        transfer->SetPost(std::move(body), headers, "application/octet-stream");
    return TheMulti().Start(std::move(transfer));
}

std::shared_ptr<HttpRequest> Http::PostForm(const std::string& url, const HttpFormFields& fields) {
    auto transfer = NewTransfer(url);
    if (!transfer->request->isDone())
        transfer->SetPost(EncodeForm(fields), {}, "application/x-www-form-urlencoded");
    return TheMulti().Start(std::move(transfer));
}

void Http::Poll() {
    TheMulti().Poll();
}
void Http::Wait(int timeoutMs) {
    TheMulti().Wait(timeoutMs);
}
std::size_t Http::Running() {
    return TheMulti().Running();
}
void Http::CancelAll() {
    TheMulti().CancelAll();
}

void Http::SetTimeouts(long connectSeconds, long stallSeconds) {
    Multi& m = TheMulti();
    m.limits.connectSeconds = connectSeconds;
    m.limits.stallSeconds = stallSeconds;
}

// Downloads have a total time of their own, which Download passes to StreamInto.
void Http::SetTransferLimits(long totalSeconds, long downloadTotalSeconds, long minBytesPerSecond) {
    Multi& m = TheMulti();
    m.limits.totalSeconds = totalSeconds;
    m.limits.downloadTotalSeconds = downloadTotalSeconds;
    m.limits.minBytesPerSecond = minBytesPerSecond;
}

void Http::SetCertificateAuthorities(std::string pemFile) {
    TheMulti().limits.certificateAuthorities = std::move(pemFile);
}

}  // namespace engine
