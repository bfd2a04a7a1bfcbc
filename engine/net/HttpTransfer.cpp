#include "engine/net/HttpTransfer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/core/Debug.h"
#include "engine/net/HttpHeaderCheck.h"
#include "engine/net/PlainHttpRule.h"

namespace engine {

int HttpTransfer::OnConnected(void* self, char* peerIp, char*, int, int) {
    // Runs before every request of the transfer, the first and each redirect's.
    auto* t = static_cast<HttpTransfer*>(self);
    std::string_view peer = peerIp ? std::string_view(peerIp) : std::string_view();
    if (t->requests_++ == 0) t->startedOnLoopback_ = IsLoopbackAddress(peer);
    const char* scheme = nullptr;
    curl_easy_getinfo(t->easy, CURLINFO_SCHEME, &scheme);
    if (auto refusal = RefusePlainHop(scheme ? scheme : "", peer, t->startedOnLoopback_)) {
        t->writeError_ = *refusal;
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

std::unique_ptr<HttpTransfer> HttpTransfer::Create(const std::string& url,
                                                   const HttpLimits& limits) {
    std::unique_ptr<HttpTransfer> t(new HttpTransfer());
    t->request.reset(new HttpRequest(url));
    t->request->isFile_ = HasFileScheme(url);
    t->easy = curl_easy_init();
    if (!t->easy) {
        t->Fail("cannot start a transfer");
        return t;
    }
    CURL* e = t->easy;
    bool ok = curl_easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK;
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer_);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Velto");
    // Verification is never switched off: the service signs requests and the bundle is trusted.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // A redirect may never lead from the network to the local disk.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &HttpTransfer::OnConnected);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, t.get());
    if (!limits.certificateAuthorities.empty())
        curl_easy_setopt(e, CURLOPT_CAINFO, limits.certificateAuthorities.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    // A host that trickles a few bytes a second is as good as dead, and none may hold a request
    // for ever: a slower average than the minimum over the stall time, or a longer transfer than
    // the limit, fails it.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, limits.minBytesPerSecond);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    curl_easy_setopt(e, CURLOPT_TIMEOUT, limits.totalSeconds);
    if (!ok) t->Fail("invalid URL");
    return t;
}

HttpTransfer::~HttpTransfer() {
    EndDownload(false);
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers_);
}

bool HttpTransfer::StreamInto(const std::string& destination, Http::DownloadCheck check,
                              long totalSeconds) {
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, totalSeconds);
    destination_ = destination;
    check_ = std::move(check);
    tempPath_ = destination + ".part-XXXXXX";
    fd_ = ::mkostemp(tempPath_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        std::string why = std::strerror(errno);
        tempPath_.clear();
        Fail("cannot create a file beside " + destination + ": " + why);
        return false;
    }
    return true;
}

bool HttpTransfer::SetPost(std::string postBody, const HttpHeaders& extraHeaders,
                           const std::string& defaultContentType) {
    body_ = std::move(postBody);
    bool hasContentType = false;
    for (const auto& [name, value] : extraHeaders) {
        if (!IsSafeHeader(name, value)) {
            Fail("refused header \"" + name + "\": not a valid header name or value");
            return false;
        }
        if (EqualsIgnoringCase(name, "content-type")) hasContentType = true;
        // "Name;" is curl's way to send a header with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        headers_ = curl_slist_append(headers_, line.c_str());
    }
    if (!hasContentType)
        headers_ = curl_slist_append(headers_, ("Content-Type: " + defaultContentType).c_str());
    // Some servers never answer "Expect: 100-continue"; the body goes out at once instead.
    headers_ = curl_slist_append(headers_, "Expect:");
    if (!headers_) {
        Fail("out of memory");
        return false;
    }
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body_.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers_);
    return true;
}

size_t HttpTransfer::OnWrite(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<HttpTransfer*>(self);
    size_t total = size * count;
    if (t->fd_ >= 0) {
        size_t written = 0;
        while (written < total) {
            ssize_t n = ::write(t->fd_, data + written, total - written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                t->writeError_ = std::string("cannot write the download: ") + std::strerror(errno);
                return 0;  // curl ends the transfer with a write error
            }
            written += static_cast<size_t>(n);
        }
    } else if (!t->tempPath_.empty()) {
        return 0;
    } else {
        t->request->text_.append(data, total);
    }
    t->received_ += static_cast<curl_off_t>(total);
    t->UpdateProgress();
    return total;
}

void HttpTransfer::UpdateProgress() {
    curl_off_t length = -1;
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK ||
        length <= 0)
        return;
    double fraction = static_cast<double>(received_) / static_cast<double>(length);
    request->progress_ = static_cast<float>(std::clamp(fraction, 0.0, 1.0));
}

void HttpTransfer::EndDownload(bool keep) {
    if (fd_ >= 0) {
        if (keep && ::fsync(fd_) != 0 && writeError_.empty())
            writeError_ = std::string("cannot write the download: ") + std::strerror(errno);
        ::close(fd_);
        fd_ = -1;
    }
    if (tempPath_.empty()) return;
    if (keep && writeError_.empty() && check_) {
        std::string why = check_(tempPath_);
        if (!why.empty()) {
            writeError_ = why;
            refusedByCheck_ = true;
        }
    }
    if (keep && writeError_.empty()) {
        if (::rename(tempPath_.c_str(), destination_.c_str()) == 0) {
            tempPath_.clear();
            return;
        }
        writeError_ = "cannot move the download to " + destination_ + ": " + std::strerror(errno);
    }
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
}

void HttpTransfer::Finish(CURLcode result) {
    HttpRequest& r = *request;
    long status = 0;
    if (easy) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    r.status_ = static_cast<int>(status);
    if (result != CURLE_OK) {
        if (!writeError_.empty())
            r.error_ = writeError_;
        else if (errorBuffer_[0] != '\0')
            r.error_ = errorBuffer_;
        else
            r.error_ = curl_easy_strerror(result);
    }
    r.done_ = true;
    bool keep = r.succeeded();
    EndDownload(keep);
    if (keep && !writeError_.empty()) r.error_ = writeError_;
    if (r.succeeded()) r.progress_ = 1;
    // A download its caller refused is the caller's to report.
    if (!r.error_.empty() && !refusedByCheck_)
        Debug::Log("[Http] " + r.url_ + " failed: " + r.error_);
}

void HttpTransfer::Fail(const std::string& reason) {
    EndDownload(false);
    request->error_ = reason;
    request->done_ = true;
    Debug::LogError("[Http] " + request->url_ + ": " + reason);
}

}  // namespace engine
