// engine::Http in the browser: every request goes through the browser's own HTTP stack
// (emscripten_fetch), so TLS, redirects and cross-origin rules are the browser's. The browser calls
// back between frames; the results are handed to the requests only in Poll(), as on the desktop.
// A stall time-out is kept from the progress reports, since the browser only offers a whole-request
// one. file:// URLs cannot be read by a page and fail at once.

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/net/Http.h"
#include "engine/net/HttpHeaderCheck.h"
#include "engine/net/HttpPump.h"
#include "engine/storage/Files.h"

namespace engine {

struct WebFetch {
    std::shared_ptr<HttpRequest> request;
    std::string method = "GET";
    std::string body;
    // Kept alive while the browser may still read them.
    std::vector<std::string> headerText;
    std::vector<const char*> headerPointers;
    std::string destination;  // a download's file, empty otherwise
    emscripten_fetch_t* fetch = nullptr;
    bool ended = false;    // the browser has answered (or given up)
    bool closing = false;  // our own close: its error callback is not an answer
    int status = 0;
    std::string text;
    std::string failure;
    double lastActivityMs = 0;
    bool anyBytes = false;

    static HttpRequest* NewRequest(const std::string& url) { return new HttpRequest(url); }
    void SetProgress(float p) { request->progress_ = p; }

    void Fail(const std::string& reason) {
        request->error_ = reason;
        request->done_ = true;
        Debug::LogError("[Http] " + request->url_ + ": " + reason);
    }

    void CopyReply(emscripten_fetch_t* f) {
        status = f->status;
        if (f->data && f->numBytes > 0) text.assign(f->data, static_cast<std::size_t>(f->numBytes));
    }

    void Close() {
        if (!fetch) return;
        closing = true;
        emscripten_fetch_t* f = fetch;
        fetch = nullptr;
        emscripten_fetch_close(f);
    }

    // Hands the browser's answer to the request; a download is written in one step.
    void Finish() {
        HttpRequest& r = *request;
        r.status_ = status;
        r.error_ = failure;
        if (destination.empty()) r.text_ = std::move(text);
        r.done_ = true;
        if (r.succeeded() && !destination.empty() && !Files::WriteAtomic(destination, text))
            r.error_ = "cannot write the download to " + destination;
        if (r.succeeded()) r.progress_ = 1;
        if (!r.error_.empty()) Debug::Log("[Http] " + r.url_ + " failed: " + r.error_);
    }
};

namespace {

void OnSuccess(emscripten_fetch_t* f) {
    auto* t = static_cast<WebFetch*>(f->userData);
    if (!t || t->closing) return;
    t->CopyReply(f);
    t->ended = true;
    t->Close();
}

void OnError(emscripten_fetch_t* f) {
    auto* t = static_cast<WebFetch*>(f->userData);
    if (!t || t->closing) return;
    t->CopyReply(f);
    // An HTTP error status keeps its body (a service's error page is read by the caller); status 0
    // is no reply at all.
    if (t->status == 0)
        t->failure = "no reply (no connection, or refused by the browser's cross-origin rules)";
    t->ended = true;
    t->Close();
}

void OnProgress(emscripten_fetch_t* f) {
    auto* t = static_cast<WebFetch*>(f->userData);
    if (!t || t->closing) return;
    t->lastActivityMs = emscripten_get_now();
    std::uint64_t got = f->dataOffset + f->numBytes;
    if (got > 0) t->anyBytes = true;
    if (f->totalBytes > 0)
        t->SetProgress(static_cast<float>(
            std::clamp(static_cast<double>(got) / static_cast<double>(f->totalBytes), 0.0, 1.0)));
}

bool IsFileUrl(const std::string& url) {
    return url.size() >= 5 && EqualsIgnoringCase(url.substr(0, 5), "file:");
}

class Fetcher {
  public:
    ~Fetcher() { CancelAll(); }

    std::unique_ptr<WebFetch> New(const std::string& url) {
        auto t = std::make_unique<WebFetch>();
        t->request.reset(WebFetch::NewRequest(url));
        if (IsFileUrl(url)) t->Fail("a page cannot read file:// URLs; give an http(s) address");
        return t;
    }

    bool SetPost(WebFetch& t, std::string body, const HttpHeaders& headers,
                 const std::string& defaultContentType) {
        t.method = "POST";
        t.body = std::move(body);
        bool hasContentType = false;
        for (const auto& [name, value] : headers) {
            if (!IsSafeHeader(name, value)) {
                t.Fail("refused header \"" + name + "\": not a valid header name or value");
                return false;
            }
            if (EqualsIgnoringCase(name, "content-type")) hasContentType = true;
            t.headerText.push_back(name);
            t.headerText.push_back(value);
        }
        if (!hasContentType) {
            t.headerText.push_back("Content-Type");
            t.headerText.push_back(defaultContentType);
        }
        return true;
    }

    std::shared_ptr<HttpRequest> Start(std::unique_ptr<WebFetch> t) {
        if (World::Exists()) World::Current().GetSubsystem<HttpPump>();
        auto request = t->request;
        if (request->isDone()) return request;
        for (const auto& h : t->headerText)
            t->headerPointers.push_back(h.c_str());
        t->headerPointers.push_back(nullptr);

        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strncpy(attr.requestMethod, t->method.c_str(), sizeof attr.requestMethod - 1);
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.onsuccess = OnSuccess;
        attr.onerror = OnError;
        attr.onprogress = OnProgress;
        attr.userData = t.get();
        attr.requestHeaders = t->headerPointers.data();
        if (t->method == "POST") {
            attr.requestData = t->body.data();
            attr.requestDataSize = t->body.size();
        }
        t->lastActivityMs = emscripten_get_now();
        WebFetch* raw = t.get();
        running_[raw] = std::move(t);
        raw->fetch = emscripten_fetch(&attr, request->url().c_str());
        if (!raw->fetch && !raw->ended) {
            raw->failure = "the browser refused to start the request";
            raw->ended = true;
        }
        return request;
    }

    void Poll() {
        double now = emscripten_get_now();
        std::vector<WebFetch*> finished;
        for (auto& [raw, t] : running_) {
            if (t->ended) {
                finished.push_back(raw);
                continue;
            }
            // Until the first byte the connect time also counts.
            double limitMs =
                1000.0 *
                static_cast<double>(t->anyBytes ? stallSeconds : connectSeconds + stallSeconds);
            if (now - t->lastActivityMs > limitMs) {
                t->Close();
                t->failure = "timed out: no data for " +
                             std::to_string(static_cast<long>(limitMs / 1000)) + " s";
                t->ended = true;
                finished.push_back(raw);
            }
        }
        for (WebFetch* raw : finished) {
            auto it = running_.find(raw);
            auto t = std::move(it->second);
            running_.erase(it);
            t->Finish();
        }
    }

    void CancelAll() {
        auto running = std::move(running_);
        running_.clear();
        for (auto& [raw, t] : running) {
            t->Close();
            t->Fail("cancelled");
        }
    }

    std::size_t Running() const { return running_.size(); }

    long connectSeconds = 15;
    long stallSeconds = 30;

  private:
    std::map<WebFetch*, std::unique_ptr<WebFetch>> running_;
};

Fetcher& TheFetcher() {
    static Fetcher fetcher;
    return fetcher;
}

}  // namespace

std::shared_ptr<HttpRequest> Http::Get(const std::string& url) {
    return TheFetcher().Start(TheFetcher().New(url));
}

std::shared_ptr<HttpRequest> Http::Download(const std::string& url,
                                            const std::string& destinationPath) {
    auto t = TheFetcher().New(url);
    t->destination = destinationPath;
    return TheFetcher().Start(std::move(t));
}

std::shared_ptr<HttpRequest> Http::Post(const std::string& url, std::string body,
                                        const HttpHeaders& headers) {
    auto t = TheFetcher().New(url);
    if (!t->request->isDone())
        TheFetcher().SetPost(*t, std::move(body), headers, "application/octet-stream");
    return TheFetcher().Start(std::move(t));
}

std::shared_ptr<HttpRequest> Http::PostForm(const std::string& url, const HttpFormFields& fields) {
    auto t = TheFetcher().New(url);
    if (!t->request->isDone())
        TheFetcher().SetPost(*t, EncodeForm(fields), {}, "application/x-www-form-urlencoded");
    return TheFetcher().Start(std::move(t));
}

void Http::Poll() {
    TheFetcher().Poll();
}
// A page may not block: the browser answers between frames, so there is nothing to wait for here.
void Http::Wait(int) {}
std::size_t Http::Running() {
    return TheFetcher().Running();
}
void Http::CancelAll() {
    TheFetcher().CancelAll();
}

void Http::SetTimeouts(long connectSeconds, long stallSeconds) {
    TheFetcher().connectSeconds = connectSeconds;
    TheFetcher().stallSeconds = stallSeconds;
}

}  // namespace engine
