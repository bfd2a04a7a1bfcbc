#include "server/teacher/Dates.h"

#include <cstdio>
#include <ctime>

namespace velto::server::teacher {
namespace {

std::tm Utc(std::int64_t unixSeconds) {
    std::tm tm{};
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    gmtime_r(&t, &tm);
    return tm;
}

// "Mon 4 Jan 2027", with the weekday and the year as asked.
std::string Format(std::int64_t unixSeconds, bool weekday, bool year) {
    static const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm tm = Utc(unixSeconds);
    std::string out;
    if (weekday) {
        out += kDays[tm.tm_wday];
        out += ' ';
    }
    out += std::to_string(tm.tm_mday);
    out += ' ';
    out += kMonths[tm.tm_mon];
    if (year) {
        out += ' ';
        out += std::to_string(tm.tm_year + 1900);
    }
    return out;
}

std::int64_t DayOf(std::int64_t unixSeconds) {
    // Floor division, so the seconds before 1970 fall on the day before.
    return unixSeconds >= 0 ? unixSeconds / kDay : -((-unixSeconds + kDay - 1) / kDay);
}

}  // namespace

std::string IsoDate(std::int64_t unixSeconds) {
    std::tm tm = Utc(unixSeconds);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday);
    return text;
}

std::optional<std::int64_t> ParseIsoDate(const std::string& text) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3)
        return std::nullopt;
    if (y < 2000 || y > 2200 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    const std::int64_t t = static_cast<std::int64_t>(timegm(&tm));
    // 31 February comes back as a day of March: not a date.
    if (IsoDate(t) != text) return std::nullopt;
    return t;
}

std::string DayText(std::int64_t unixSeconds, std::int64_t now) {
    const std::int64_t days = DayOf(now) - DayOf(unixSeconds);
    if (days <= 0) return "today";
    if (days == 1) return "yesterday";
    if (days < 7) return std::to_string(days) + " days ago";
    return Format(unixSeconds, false, Utc(unixSeconds).tm_year != Utc(now).tm_year);
}

std::int64_t WeekStart(std::int64_t now) {
    const std::int64_t day = DayOf(now);
    // 1 January 1970 was a Thursday: three days after a Monday.
    const std::int64_t sinceMonday = ((day + 3) % 7 + 7) % 7;
    return (day - sinceMonday) * kDay;
}

std::string TimeWindow::Query(char lead) const {
    if (when == "all") return "";
    return std::string(1, lead) + "when=" + when;
}

std::string TimeWindow::Words() const {
    if (when == "week") return "this week (since " + Format(since, true, false) + ")";
    if (when == "term") return "this term (since " + Format(since, true, true) + ")";
    return "all time";
}

TimeWindow MakeWindow(const std::string& when, std::int64_t termStart, std::int64_t now) {
    TimeWindow w;
    w.termStart = termStart;
    w.now = now;
    if (when == "week") {
        w.when = "week";
        w.since = WeekStart(now);
    } else if (when == "term" && termStart > 0) {
        w.when = "term";
        w.since = termStart;
    }
    return w;
}

}  // namespace velto::server::teacher
