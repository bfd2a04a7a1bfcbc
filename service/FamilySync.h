#pragma once
// A family's device and the service agree on who the children are ("/family-children", signed
// like every other call): the device tells every child it holds, with the time of each name, and
// the children it removed; the service answers with the family as it now stands, which the
// device takes in (Family::Merge). Sending the same thing twice changes nothing, so a call lost on
// the way is simply made again the next time: at the start of a run, when the outbox has just
// sent, and at every try of the outbox sender.

#include <cstdint>

#include "engine/core/Routine.h"

class FamilySync {
  public:
    // A routine: one sync, on a family's device only. A second started meanwhile ends at once.
    static engine::Routine Run();
    static bool Running();
    // Syncs that got the service's answer, and those that ended without one, in this run.
    static std::uint64_t Answered();
    static std::uint64_t Tried();
};
