#pragma once
// The game's endpoints, one file each: the two unsigned enrolment form posts and the signed calls.

#include <httplib.h>

#include "server/Service.h"

namespace velto::server {

void AddEnrollmentRoutes(HttpRoutes& http, const RouteContext& context);
void AddClassRoutes(HttpRoutes& http, const RouteContext& context);
void AddPhaseRoutes(HttpRoutes& http, const RouteContext& context);
void AddSessionRoutes(HttpRoutes& http, const RouteContext& context);
void AddDeviceRoutes(HttpRoutes& http, const RouteContext& context);
void AddFamilyChildrenRoutes(HttpRoutes& http, const RouteContext& context);

inline void AddGameRoutes(HttpRoutes& http, const RouteContext& context) {
    AddEnrollmentRoutes(http, context);
    AddClassRoutes(http, context);
    AddPhaseRoutes(http, context);
    AddSessionRoutes(http, context);
    AddDeviceRoutes(http, context);
    AddFamilyChildrenRoutes(http, context);
}

}  // namespace velto::server
