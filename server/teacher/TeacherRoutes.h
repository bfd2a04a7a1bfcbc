#pragma once
// The teacher's pages under /teacher: sign in and out, classes and pupils, the mastery maps, the
// wrong answers of a square, and a class's results as CSV. Cookies are marked Secure when the
// service speaks HTTPS.

#include <httplib.h>

#include "server/Service.h"

namespace velto::server::teacher {

void AddTeacherRoutes(HttpRoutes& http, const RouteContext& context, bool secureCookies);

}  // namespace velto::server::teacher
