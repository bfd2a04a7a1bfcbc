// engine::Http in the browser: every request goes through the browser's own HTTP stack
// (emscripten_fetch), so TLS, redirects and cross-origin rules are the browser's. The browser calls
// back between frames; the results are handed to the requests only in Poll(), as on the desktop.
// The browser only offers a whole-request time-out; the connect and minimum-speed limits are kept
// from the progress reports. file:// URLs cannot be read by a page and fail at once, and plain http
// is sent only to a loopback host (the page cannot see the address it connected to, so the rule is
// on the URL's host, the browser's own mixed-content rule keeping an https page off http).

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/net/Http.h"
#include "engine/net/HttpHeaderCheck.h"
#include "engine/net/HttpPump.h"
#include "engine/net/NetworkStatus.h"
#include "engine/storage/Files.h"
#include "engine/storage/PersistFiles.h"

// Called by the page when the browser says it is online again.
extern "C" EMSCRIPTEN_KEEPALIVE void velto_network_back() {
    engine::NetworkStatus::ReportBack();
}

// clang-format off
EM_JS(void, velto_fetch_abort, (unsigned id), {
    var xhr = typeof Fetch !== "undefined" && Fetch.xhrs ? Fetch.xhrs[id - 1] : null;
    if (!xhr) return;
    xhr.onload = xhr.onerror = xhr.ontimeout = xhr.onprogress = xhr.onreadystatechange = null;
    xhr.abort();
});
// clang-format on

namespace engine {

struct WebFetch {
    std::shared_ptr<HttpRequest> request;
    std::string method = "GET";
    std::string body;
    // Kept alive while the browser may still read them.
    std::vector<std::string> headerText;
    std::vector<const char*> headerPointers;
    std::string destination;  // a download's file, empty otherwise
    Http::DownloadCheck check;
    emscripten_fetch_t* fetch = nullptr;
    bool answered = false;  // the reply's headers have arrived
    bool ended = false;     // the browser has answered (or given up)
    bool closing = false;   // our own close: its error callback is not an answer
    int status = 0;
    std::string text;
    std::string failure;
    double startedMs = 0;
    // Bytes received so far, and when and at what count the current minimum-speed window began.
    std::uint64_t received = 0;
    double windowStartMs = 0;
    std::uint64_t windowStartBytes = 0;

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

    // emscripten_fetch_close frees the fetch but leaves its XHR running, whose late callbacks
    // (its own time-out among them) would write into the freed memory: the XHR is stopped first.
    void Close() {
        if (!fetch) return;
        closing = true;
        emscripten_fetch_t* f = fetch;
        fetch = nullptr;
        velto_fetch_abort(f->id);
        emscripten_fetch_close(f);
    }

    // Hands the browser's answer to the request; a download is written in one step.
    void Finish() {
        HttpRequest& r = *request;
        r.status_ = status;
        r.error_ = failure;
        if (destination.empty()) r.text_ = std::move(text);
        r.done_ = true;
        bool refusedByCheck = false;
        if (r.succeeded() && !destination.empty()) {
            std::string why = KeepDownload(refusedByCheck);
            if (!why.empty()) r.error_ = why;
        }
        if (r.succeeded()) r.progress_ = 1;
        // A download its caller refused is the caller's to report.
        if (!r.error_.empty() && !refusedByCheck)
            Debug::Log("[Http] " + r.url_ + " failed: " + r.error_);
    }

    // Writes the body beside the destination, lets the check look at it and renames it over the
    // destination; empty on success, otherwise why (the destination is then untouched).
    std::string KeepDownload(bool& refusedByCheck) {
        std::string temp = destination + ".part-XXXXXX";
        int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0)
            return "cannot create a file beside " + destination + ": " + std::strerror(errno);
        std::size_t written = 0;
        std::string why;
        while (written < text.size()) {
            ssize_t n = ::write(fd, text.data() + written, text.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                why = std::string("cannot write the download: ") + std::strerror(errno);
                break;
            }
            written += static_cast<std::size_t>(n);
        }
        ::close(fd);
        text.clear();
        if (why.empty() && check) {
            why = check(temp);
            refusedByCheck = !why.empty();
        }
        if (why.empty() && std::rename(temp.c_str(), destination.c_str()) != 0)
            why = "cannot move the download to " + destination + ": " + std::strerror(errno);
        if (!why.empty()) {
            ::unlink(temp.c_str());
            return why;
        }
        PersistFiles();
        return "";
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

void OnReadyStateChange(emscripten_fetch_t* f) {
    auto* t = static_cast<WebFetch*>(f->userData);
    if (!t || t->closing) return;
    if (f->readyState >= 2) t->answered = true;
}

void OnProgress(emscripten_fetch_t* f) {
    auto* t = static_cast<WebFetch*>(f->userData);
    if (!t || t->closing) return;
    t->answered = true;
    std::uint64_t got = f->dataOffset + f->numBytes;
    t->received = std::max(t->received, got);
    if (f->totalBytes > 0)
        t->SetProgress(static_cast<float>(
            std::clamp(static_cast<double>(got) / static_cast<double>(f->totalBytes), 0.0, 1.0)));
}

// The host of an http:// URL (lower case, an IPv6 address with its brackets); nullopt for any
// other scheme.
std::optional<std::string> PlainHttpHost(const std::string& url) {
    if (url.size() < 7 || !EqualsIgnoringCase(url.substr(0, 7), "http://")) return std::nullopt;
    std::string rest = url.substr(7);
    std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    std::size_t at = authority.rfind('@');
    if (at != std::string::npos) authority = authority.substr(at + 1);
    std::string host;
    if (!authority.empty() && authority.front() == '[')
        host = authority.substr(0, authority.find(']') + 1);
    else
        host = authority.substr(0, authority.find(':'));
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return host;
}

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]") return true;
    unsigned a = 0, b = 0, c = 0, d = 0;
    char extra = 0;
    return std::sscanf(host.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &extra) == 4 && a == 127 &&
           b < 256 && c < 256 && d < 256;
}

class Fetcher {
  public:
    ~Fetcher() { CancelAll(); }

    std::unique_ptr<WebFetch> New(const std::string& url) {
        auto t = std::make_unique<WebFetch>();
        t->request.reset(WebFetch::NewRequest(url));
        if (HasFileScheme(url)) {
            t->Fail("a page cannot read file:// URLs; give an http(s) address");
        } else if (auto host = PlainHttpHost(url); host && !IsLoopbackHost(*host)) {
            t->Fail("refused plain http to " + *host + ": only https leaves this machine");
        }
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
        attr.onreadystatechange = OnReadyStateChange;
        attr.userData = t.get();
        attr.requestHeaders = t->headerPointers.data();
        attr.timeoutMSecs = static_cast<unsigned long>(
            1000 * (t->destination.empty() ? totalSeconds : downloadTotalSeconds));
        if (t->method == "POST") {
            attr.requestData = t->body.data();
            attr.requestDataSize = t->body.size();
        }
        t->startedMs = t->windowStartMs = emscripten_get_now();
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
            std::string why = Overdue(*t, now);
            if (!why.empty()) {
                t->Close();
                t->failure = why;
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

    // The loading screen asks a host for its version and its bundle, twice, before it can say the
    // host is gone; a child waits at most half a minute for that.
    long connectSeconds = 6;
    long stallSeconds = 30;
    long minBytesPerSecond = 256;
    long totalSeconds = 60;
    long downloadTotalSeconds = 1800;

  private:
    // Why a running request is given up now, or empty: nothing received within the connect and
    // stall time, a slower average than the minimum over a stall-time window, or past its total.
    std::string Overdue(WebFetch& t, double now) const {
        double total =
            static_cast<double>(t.destination.empty() ? totalSeconds : downloadTotalSeconds);
        if (now - t.startedMs > 1000.0 * total)
            return "timed out: longer than " + std::to_string(static_cast<long>(total)) + " s";
        // A page cannot see the connection itself: a host that has sent no headers within the
        // connect time has not answered.
        if (!t.answered) {
            if (now - t.startedMs > 1000.0 * static_cast<double>(connectSeconds))
                return "timed out: no reply within " + std::to_string(connectSeconds) + " s";
            return "";
        }
        if (t.received == 0) {
            if (now - t.startedMs > 1000.0 * static_cast<double>(connectSeconds + stallSeconds))
                return "timed out: no reply within " +
                       std::to_string(connectSeconds + stallSeconds) + " s";
            return "";
        }
        if (t.windowStartBytes == 0) {
            // The minimum speed is measured from the first byte on.
            t.windowStartMs = now;
            t.windowStartBytes = t.received;
            return "";
        }
        if (now - t.windowStartMs < 1000.0 * static_cast<double>(stallSeconds)) return "";
        std::uint64_t gained = t.received - t.windowStartBytes;
        if (gained < static_cast<std::uint64_t>(minBytesPerSecond * stallSeconds))
            return "too slow: less than " + std::to_string(minBytesPerSecond) +
                   " bytes a second for " + std::to_string(stallSeconds) + " s";
        t.windowStartMs = now;
        t.windowStartBytes = t.received;
        return "";
    }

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
                                            const std::string& destinationPath,
                                            DownloadCheck check) {
    auto t = TheFetcher().New(url);
    t->destination = destinationPath;
    t->check = std::move(check);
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

void Http::SetTransferLimits(long totalSeconds, long downloadTotalSeconds, long minBytesPerSecond) {
    TheFetcher().totalSeconds = totalSeconds;
    TheFetcher().downloadTotalSeconds = downloadTotalSeconds;
    TheFetcher().minBytesPerSecond = minBytesPerSecond;
}

// The browser verifies TLS peers against its own authorities; a page cannot give it others.
void Http::SetCertificateAuthorities(std::string pemFile) {
    if (!pemFile.empty())
        Debug::Log("[Http] the browser verifies TLS peers itself; " + pemFile + " is not used");
}

}  // namespace engine
