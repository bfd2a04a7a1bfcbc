#pragma once
// Messages waiting to be delivered, kept in the preference database (its own table in the same
// file) so that a message written here survives a kill, a power cut or a restart until its sender
// says it arrived.
//
// Every change is its own committed transaction: Add returns only once the message is durable.
// A message is "waiting" until it is removed (delivered) or marked "refused" (the receiver will
// never take it); refused messages are kept for a grown-up or a developer to look at, not retried.
//
// The store holds at most Limit() messages. When it is full, Add still keeps the new message and
// gives up the oldest waiting one, with an error line: the newest is never the one lost.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct OutboxMessage {
    std::int64_t id = 0;      // increases with every message added: the sending order
    std::string key;          // unique per message, chosen by the sender (an idempotency key)
    std::string destination;  // where it is meant to go, as the sender names it
    std::string body;         // the exact bytes to send
    std::string state;        // "waiting" or "refused"
    int tries = 0;            // deliveries tried so far
};

class Outbox {
  public:
    static constexpr const char* kWaiting = "waiting";
    static constexpr const char* kRefused = "refused";
    static constexpr std::size_t kDefaultLimit = 10000;

    // Writes the message durably. False (with an error line) when it could not be written; the
    // caller then still holds the only copy.
    static bool Add(std::string_view key, std::string_view destination, std::string_view body);

    // The oldest waiting message meant for destination, if any.
    static std::optional<OutboxMessage> OldestWaiting(std::string_view destination);
    static std::vector<OutboxMessage> All();
    static std::size_t CountWaiting();
    static std::size_t CountRefused();

    // Delivered: the message leaves the store.
    static bool Remove(std::int64_t id);
    // Counts one more delivery that did not arrive; the message stays waiting.
    static bool CountTry(std::int64_t id);
    // The receiver will never take it: kept, but no longer sent.
    static bool MarkRefused(std::int64_t id);

    static std::size_t Limit();
    // Tests and small devices; 0 restores the default.
    static void SetLimit(std::size_t limit);
};

}  // namespace engine
