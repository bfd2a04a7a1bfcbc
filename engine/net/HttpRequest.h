#pragma once
// The state and result of one HTTP request, filled in by Http::Poll().

#include <string>

namespace engine {

class HttpRequest {
  public:
    bool isDone() const { return done_; }
    // The HTTP status code of the reply, 0 when there was none (transport failure, file:// URL).
    int status() const { return status_; }
    // Why the transfer failed (no connection, time-out, cut off, bad URL...); empty when it did
    // not.
    const std::string& error() const { return error_; }
    // The reply body (empty for downloads, whose body goes to the file).
    const std::string& text() const { return text_; }
    // 0..1 while the body arrives when its length is known; 1 once a request succeeded.
    float progress() const { return progress_; }
    // Done, no transport failure and a 2xx status (a file:// URL read without failure counts).
    bool succeeded() const;
    const std::string& url() const { return url_; }

  private:
    friend class Http;
    friend struct HttpTransfer;
    friend struct WebFetch;
    explicit HttpRequest(std::string url) : url_(std::move(url)) {}

    std::string url_;
    bool done_ = false;
    bool isFile_ = false;
    int status_ = 0;
    std::string error_;
    std::string text_;
    float progress_ = 0;
};

}  // namespace engine
