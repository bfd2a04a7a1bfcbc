#pragma once
// Session records on their way to the web service. A pupil's record is written to the outbox
// before it is posted and leaves it only when the service has said "ok", so no lost connection,
// sleeping tablet or flat battery loses a child's work. Each record carries a random idempotency
// key in an "Idempotency-Key" header, the same on every try, so the service stores it once however
// often it arrives; the body and its signature are made exactly as for any other call.
//
// Records wait for the service they were meant for (its base URL): they are sent only while the
// device is enrolled (OutboxSender) and that is still the service in use, so unlinking keeps them,
// and a later enrolment with the same service sends them.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Routine.h"
#include "engine/json/JsonNode.h"

class SessionOutbox {
  public:
    static constexpr const char* kIdempotencyHeader = "Idempotency-Key";

    // What a reply means for the record that was sent.
    enum class Verdict {
        Delivered,  // the service has it: the record leaves the outbox
        Keep,       // try again later (no connection, an unreadable reply, a passing failure)
        Refused,    // the service will never take it (an unknown or revoked device, say)
    };
    static Verdict Judge(const engine::JsonNode& reply);

    // Writes the record durably before any try to send it. False (logged) when it could not be
    // written; the caller then posts it once directly, as the only thing left to do.
    static bool Keep(const engine::JsonNode& record);

    // A routine: sends the waiting records for the current service, oldest first and one at a
    // time, and stops at the first that does not arrive (the rest would most likely fail the
    // same way). Only one runs at a time; a second started meanwhile ends at once.
    static engine::Routine SendWaiting();

    // Whether the last try reached the service and it answered (false after a transport failure
    // or an unreadable reply): the sender backs off while it is false.
    static bool LastTryReachedService();
    static bool Sending();

    // Records waiting for any service.
    static std::size_t Waiting();
    // Records the service has taken in this run: who follows the outbox sees it has just sent.
    static std::uint64_t DeliveredCount();
};
