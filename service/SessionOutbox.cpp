#include "service/SessionOutbox.h"

#include <array>
#include <optional>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/crypto/Crypto.h"
#include "engine/storage/Outbox.h"
#include "service/ServerAPI.h"
#include "service/ServiceEndpoints.h"
#include "service/ServiceReply.h"

namespace {

bool sending = false;
bool lastReached = true;
std::uint64_t delivered = 0;

// Frees the one-sender flag however the routine ends, also when it dies with its component.
struct SendingFlag {
    SendingFlag() { sending = true; }
    ~SendingFlag() { sending = false; }
    SendingFlag(const SendingFlag&) = delete;
    SendingFlag& operator=(const SendingFlag&) = delete;
};

// The service's codes for refusals that no later try can cure: a device it does not know or has
// revoked, a pupil it no longer has, a record it cannot read. Such a record is kept, not sent.
constexpr std::array<std::string_view, 5> kHopelessCodes{
    "unknown-device", "revoked-device", "unknown-pupil", "bad-request", "too-large"};

std::string Destination() {
    return ServerAPI::HOST() + ServiceEndpoints::kSaveSession;
}

}  // namespace

SessionOutbox::Verdict SessionOutbox::Judge(const engine::JsonNode& reply) {
    if (!reply.IsObject()) return Verdict::Keep;
    if (ServiceReply::IsOk(reply)) return Verdict::Delivered;
    if (!ServiceReply::IsError(reply) || ServiceReply::IsInternal(reply)) return Verdict::Keep;
    const std::string code = reply["code"].AsString();
    for (std::string_view hopeless : kHopelessCodes)
        if (code == hopeless) return Verdict::Refused;
    return Verdict::Keep;
}

bool SessionOutbox::Keep(const engine::JsonNode& record) {
    const std::string key = engine::Crypto::ToHex(engine::Crypto::RandomBytes(16));
    if (engine::Outbox::Add(key, Destination(), record.Dump())) return true;
    engine::Debug::LogError("[Outbox] The session record could not be kept; it is posted once");
    return false;
}

engine::Routine SessionOutbox::SendWaiting() {
    if (sending) co_return;
    SendingFlag flag;
    const std::string destination = Destination();
    for (;;) {
        // Records meant for another service stay for it; only this service's are sent.
        std::optional<engine::OutboxMessage> next = engine::Outbox::OldestWaiting(destination);
        if (!next) co_return;

        std::optional<engine::JsonNode> reply;
        engine::Routine post = ServerAPI::CallWithBody(
            ServiceEndpoints::kSaveSession, next->body, {{kIdempotencyHeader, next->key}},
            [&reply](engine::JsonNode r) { reply = std::move(r); });
        co_await std::move(post);
        if (!reply) co_return;

        lastReached = !(ServiceReply::IsError(*reply) && ServiceReply::IsInternal(*reply));
        switch (Judge(*reply)) {
            case Verdict::Delivered:
                engine::Outbox::Remove(next->id);
                ++delivered;
                break;
            case Verdict::Refused:
                engine::Outbox::MarkRefused(next->id);
                engine::Debug::LogError("[Outbox] The service refused a session record for good (" +
                                        ServiceReply::Message(*reply) +
                                        "); it is kept on the device and not sent again");
                break;
            case Verdict::Keep:
                engine::Outbox::CountTry(next->id);
                engine::Debug::Log("[Outbox] A session record did not arrive (" +
                                   ServiceReply::Message(*reply) + "); it waits for the next try");
                co_return;
        }
    }
}

bool SessionOutbox::LastTryReachedService() {
    return lastReached;
}

bool SessionOutbox::Sending() {
    return sending;
}

std::uint64_t SessionOutbox::DeliveredCount() {
    return delivered;
}

std::size_t SessionOutbox::Waiting() {
    return engine::Outbox::CountWaiting();
}
