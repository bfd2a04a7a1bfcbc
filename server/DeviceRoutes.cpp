// "/self-revoke-device": the device unlinks itself; its key signs nothing after this.

#include "server/Replies.h"
#include "server/Routes.h"
#include "server/SignedCall.h"

namespace velto::server {
namespace {

NoFields ParseRevokeRequest(const httplib::Request& req, const Device&) {
    nlohmann::json body = ParseJsonBody(req);
    if (!body.is_array() && !body.is_object())
        throw Refusal(400, codes::kBadRequest, "The request's body must be a JSON array or object");
    return {};
}

}  // namespace

void AddDeviceRoutes(HttpRoutes& http, const RouteContext& context) {
    SignedRoute<NoFields>(http, context, "/self-revoke-device",
                          {.parse = ParseRevokeRequest,
                           .read = {},
                           .write = [now = context.now](Sql& sql, const Device& device,
                                                        const httplib::Request&, NoFields&) {
                               RevokeDevice(sql, device.id, now());
                               return OkReply();
                           }});
}

}  // namespace velto::server
