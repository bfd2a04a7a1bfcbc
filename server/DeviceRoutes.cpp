// "/self-revoke-device": the device unlinks itself; its key signs nothing after this.

#include "server/Replies.h"
#include "server/Routes.h"
#include "server/SignedCall.h"

namespace velto::server {

void AddDeviceRoutes(HttpRoutes& http, const RouteContext& context) {
    SignedRoute(http, context, "/self-revoke-device",
                [now = context.now](Sql& sql, const Device& device, const httplib::Request& req) {
                    nlohmann::json body = ParseJsonBody(req);
                    if (!body.is_array() && !body.is_object())
                        throw Refusal(400, codes::kBadRequest,
                                      "The request's body must be a JSON array or object");
                    RevokeDevice(sql, device.id, now());
                    return OkReply();
                });
}

}  // namespace velto::server
