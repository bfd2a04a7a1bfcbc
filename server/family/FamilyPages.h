#pragma once
// The family's page ("Velto for families") as HTML: each child's map of phases and sounds with the
// teachers' squares and their got it / nearly / not yet rule, what to practise next and when the
// child last played. Plain links and forms; the teachers' little script opens a square in place.

#include <string>
#include <vector>

#include "server/family/FamilyStore.h"
#include "server/teacher/Mastery.h"
#include "server/teacher/Pages.h"

namespace velto::server::family {

struct ChildView {
    FamilyChild child;
    teacher::MasteryMap mastery;
    teacher::LastPlayedMap lastPlayed;
};

// now: the service's clock, for the days the squares name.
std::string FamilyPage(const teacher::Viewer& viewer, const std::vector<ChildView>& children,
                       std::int64_t now, const std::string& message);
std::string FamilyMessagePage(const teacher::Viewer* viewer, const std::string& title,
                              const std::string& message);
std::string DeleteChildPage(const teacher::Viewer& viewer, const FamilyChild& child);
// lastChild: removing them leaves the family with none, which the page must say.
std::string RemoveChildPage(const teacher::Viewer& viewer, const FamilyChild& child,
                            bool lastChild);
std::string FamilyWrongAnswersPage(const teacher::Viewer& viewer, const FamilyChild& child,
                                   int phase, const std::string& sound, const teacher::Cell& cell,
                                   std::int64_t lastPlayed,
                                   const std::vector<teacher::WrongAnswer>& wrong,
                                   std::int64_t now);
// All of a family's time: parents see everything their children have played.
teacher::TimeWindow AllTime(std::int64_t now);

// Sounds the child has played and not yet got, the most needed first; at most `count`.
std::vector<std::string> PractiseNext(const teacher::MasteryMap& mastery, std::size_t count);

// "3 January 2027" for Unix seconds (UTC).
std::string DayOf(std::int64_t unixSeconds);

}  // namespace velto::server::family
