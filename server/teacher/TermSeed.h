#pragma once
// A term of made-up results for one class, to look at the teacher's pages and to measure them:
// pupils of different strengths working through the curriculum's phases in order, each sequence
// with the games, attempts and wrong answers the game would have sent, spread over a term of ten
// weeks up to now; a few children stopped playing one to three weeks before it.

#include <cstdint>
#include <string>

#include "server/storage/Database.h"

namespace velto::server::teacher {

struct TermSeedOptions {
    std::string teacherEmail;
    std::string className = "Term demo";
    int pupils = 25;
    int sequencesPerPupil = 60;
    std::uint32_t seed = 1;
};

// Returns the new class's id. Throws std::runtime_error when the teacher has no account.
std::int64_t SeedTerm(Database& db, const TermSeedOptions& options, std::int64_t now);

}  // namespace velto::server::teacher
