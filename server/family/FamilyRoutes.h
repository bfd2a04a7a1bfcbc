#pragma once
// The family's page under /teacher/family (where the sign-in cookie reaches): a parent signed in
// at /teacher/login lands here and sees each child's map; a child's stored results can be deleted
// (asked first). Teachers are sent to their classes, and nobody signed in sees anything.

#include <httplib.h>

#include "server/Service.h"

namespace velto::server::family {

void AddFamilyRoutes(HttpRoutes& http, const RouteContext& context, bool secureCookies);

}  // namespace velto::server::family
