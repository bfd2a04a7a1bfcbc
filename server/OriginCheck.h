#pragma once
// Browsers name the page a request comes from in its Origin header. A page the school has not
// allowed (--allow-origin) may still send a form post that needs no preflight, and the service
// would act on it while the browser hides the answer from the page: a device enrolled that the
// page then reports as failed. Such a request is refused before any route runs.

#include <httplib.h>

#include <string>
#include <vector>

namespace velto::server {

// True when the request may go on: no Origin header (not a browser's cross-page request), the
// service's own pages (the origin's host and port are the Host header's), an allowed origin, or a
// preflight, which acts on nothing. Otherwise answers 403 with a JSON error naming the origin,
// readable by that page so it can tell the grown-up why.
bool AcceptOrigin(const httplib::Request& req, httplib::Response& res,
                  const std::vector<std::string>& allowedOrigins);

}  // namespace velto::server
