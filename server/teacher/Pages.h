#pragma once
// The teacher's pages as HTML: plain forms and links that work with the keyboard alone and without
// script; the little script there is only opens a cell's wrong answers in place. Every page prints
// on one A4 sheet without its navigation and forms.

#include <map>
#include <string>
#include <vector>

#include "server/teacher/Dates.h"
#include "server/teacher/Mastery.h"
#include "server/teacher/TeacherStore.h"

namespace velto::server::teacher {

// Who is signed in, for the header and every form.
struct Viewer {
    std::string name;
    bool parent = false;
    std::string csrf;
};

// What a class page shows: its pupils, their cells in the page's window and when each last
// played each sound.
struct ClassData {
    OwnClass schoolClass;
    std::vector<OwnPupil> pupils;
    std::map<std::int64_t, MasteryMap> mastery;
    std::map<std::int64_t, LastPlayedMap> lastPlayed;
};

std::string LoginPage(const std::string& loginToken, const std::string& message,
                      const std::string& email);
// The form to change one's own password; message says why the last try failed.
std::string PasswordPage(const Viewer& viewer, const std::string& message);
std::string MessagePage(const std::string& title, const std::string& message, const Viewer* viewer);

std::string ClassesPage(const Viewer& viewer, const std::vector<OwnClass>& classes,
                        const std::map<std::int64_t, std::size_t>& pupilCounts,
                        const TimeWindow& window, const std::string& message);
std::string ClassPage(const Viewer& viewer, const ClassData& data, const TimeWindow& window,
                      const std::string& message);
std::string PupilPage(const Viewer& viewer, const OwnPupil& pupil, const MasteryMap& mastery,
                      const LastPlayedMap& lastPlayed, const TimeWindow& window,
                      const std::string& message);
// A question asked before something that cannot be undone; the form posts to action.
std::string ConfirmPage(const Viewer& viewer, const std::string& title, const std::string& question,
                        const std::string& action, const std::string& confirmLabel,
                        const std::string& backHref);

// The answers a child got wrong in one cell; alone (fragment) for the page's script to show in
// place, or as a whole page.
std::string WrongAnswersHtml(const OwnPupil& pupil, int phase, const std::string& sound,
                             const Cell& cell, std::int64_t lastPlayed,
                             const std::vector<WrongAnswer>& wrong, const TimeWindow& window);
std::string WrongAnswersPage(const Viewer& viewer, const OwnPupil& pupil, int phase,
                             const std::string& sound, const Cell& cell, std::int64_t lastPlayed,
                             const std::vector<WrongAnswer>& wrong, const TimeWindow& window);
// Every pupil of the class on one sound, those who need it most first, and what each got wrong.
std::string ClassSoundHtml(const ClassData& data, int phase, const std::string& sound,
                           const std::map<std::int64_t, std::vector<WrongAnswer>>& wrong,
                           const TimeWindow& window);
std::string ClassSoundPage(const Viewer& viewer, const ClassData& data, int phase,
                           const std::string& sound,
                           const std::map<std::int64_t, std::vector<WrongAnswer>>& wrong,
                           const TimeWindow& window);

// A child's map: phases as rows, their sounds as squares, each square linking to baseHref with its
// phase and sound. Shared with the family's page, so parents read the same squares.
std::string MasteryMapHtml(const MasteryMap& mastery, const LastPlayedMap& lastPlayed,
                           const std::string& baseHref, const TimeWindow& window);

// One row per pupil and sound played, in UTF-8 with a byte order mark so that a spreadsheet
// reads the names right.
std::string ClassCsv(const ClassData& data);

}  // namespace velto::server::teacher
