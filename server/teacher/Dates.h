#pragma once
// Days as a teacher reads them, and the window of time a page counts: this week (from Monday),
// this term (from the day the teacher set) or all time. Days are UTC days.

#include <cstdint>
#include <optional>
#include <string>

namespace velto::server::teacher {

constexpr std::int64_t kDay = 24 * 60 * 60;

// "2027-01-04".
std::string IsoDate(std::int64_t unixSeconds);
// "2027-01-04" → the Unix seconds of that day's start; none for anything else.
std::optional<std::int64_t> ParseIsoDate(const std::string& text);
// "today", "yesterday", "3 days ago", then "4 Dec" (with the year when it is not this year's).
std::string DayText(std::int64_t unixSeconds, std::int64_t now);
// The start of the Monday of the week holding now.
std::int64_t WeekStart(std::int64_t now);

struct TimeWindow {
    std::string when = "all";  // "week", "term" or "all"
    std::int64_t since = 0;    // sequences received from here on count; 0 = all
    std::int64_t termStart = 0;
    std::int64_t now = 0;

    // "?when=week" for links that keep the window, "" for all time.
    std::string Query(char lead = '?') const;
    // "this week (since Mon 28 Dec)".
    std::string Words() const;
};

// An unknown when, or "term" before the teacher has set a term start, is all time.
TimeWindow MakeWindow(const std::string& when, std::int64_t termStart, std::int64_t now);

}  // namespace velto::server::teacher
