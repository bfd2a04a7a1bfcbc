#pragma once
// HTTP(S) and file:// requests on libcurl's non-blocking interface (in the browser build, on the
// browser's own fetch, engine/backends/web/WebHttp.cpp, where file:// fails). Requests start at
// once and advance only in Poll(), which the engine calls at the start and the end of every frame,
// so nothing ever blocks the frame; a routine waits with `auto done = engine::WaitUntil([r] {
// return r->isDone(); }); co_await done;` (named first: see Routine.h).
//
// TLS peers and host names are always verified. A request fails (never hangs) when connecting takes
// longer than the connect time-out, when it moves slower than the minimum speed over the stall
// time, or when it takes longer than its total limit. Redirects are followed to http and https
// only, and plain http is used only from a loopback address to a loopback address; everything
// else must be https. Several requests may run at once.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/HttpRequest.h"

namespace engine {

// Name and value pairs, sent in this order.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;
using HttpFormFields = std::vector<std::pair<std::string, std::string>>;

class Http {
  public:
    // GET of a text body.
    static std::shared_ptr<HttpRequest> Get(const std::string& url);
    // Looks at a complete download before it replaces the destination: empty to accept it,
    // otherwise why it is refused.
    using DownloadCheck = std::function<std::string(const std::string& downloadedPath)>;
    // GET streamed into a temporary file beside destinationPath, renamed over it only when the
    // request succeeded and check (if any) accepts the file; otherwise the temporary file is
    // removed, destinationPath is untouched and the request fails with the reason.
    static std::shared_ptr<HttpRequest> Download(const std::string& url,
                                                 const std::string& destinationPath,
                                                 DownloadCheck check = {});
    // POST of body with the given headers ("Content-Type: application/octet-stream" unless one of
    // them sets it). A header name or value that could split the header block is refused.
    static std::shared_ptr<HttpRequest> Post(const std::string& url, std::string body,
                                             const HttpHeaders& headers = {});
    // POST of URL-encoded fields (application/x-www-form-urlencoded), names and values escaped.
    static std::shared_ptr<HttpRequest> PostForm(const std::string& url,
                                                 const HttpFormFields& fields);

    // Advances every running request without blocking and finishes those that are done.
    static void Poll();
    // Waits up to timeoutMs for network activity on the running requests (for tests and tools
    // that loop on Poll outside the frame loop); returns at once when nothing runs.
    static void Wait(int timeoutMs);
    // Number of requests still running.
    static std::size_t Running();
    // Ends every running request as failed ("cancelled"); their temporary files are removed.
    static void CancelAll();

    // Seconds to connect, and seconds below the minimum speed before a request fails.
    static void SetTimeouts(long connectSeconds, long stallSeconds);
    // Seconds a request (a download) may take in all, and the least average speed over the stall
    // time. By default 60 s, 1800 s and 256 bytes a second.
    static void SetTransferLimits(long totalSeconds, long downloadTotalSeconds,
                                  long minBytesPerSecond);
    // A PEM file of the authorities that TLS peers are verified against instead of the
    // system's (a private service, or tests with their own certificate); empty: the system's.
    static void SetCertificateAuthorities(std::string pemFile);

    // The URL-encoded text of fields, as PostForm sends it.
    static std::string EncodeForm(const HttpFormFields& fields);
};

}  // namespace engine
