#pragma once
// The teacher's pages as HTML: plain forms and links that work with the keyboard alone and without
// script; the little script there is only opens a cell's wrong answers in place.

#include <map>
#include <string>
#include <vector>

#include "server/teacher/Mastery.h"
#include "server/teacher/TeacherStore.h"

namespace velto::server::teacher {

// Who is signed in, for the header and every form.
struct Viewer {
    std::string name;
    bool parent = false;
    std::string csrf;
};

std::string LoginPage(const std::string& loginToken, const std::string& message,
                      const std::string& email);
std::string MessagePage(const std::string& title, const std::string& message, const Viewer* viewer);

std::string ClassesPage(const Viewer& viewer, const std::vector<OwnClass>& classes,
                        const std::map<std::int64_t, std::size_t>& pupilCounts,
                        const std::string& message);
std::string ClassPage(const Viewer& viewer, const OwnClass& schoolClass,
                      const std::vector<OwnPupil>& pupils,
                      const std::map<std::int64_t, MasteryMap>& mastery,
                      const std::string& message);
std::string PupilPage(const Viewer& viewer, const OwnPupil& pupil, const MasteryMap& mastery,
                      const std::string& message);
// A question asked before something that cannot be undone; the form posts to action.
std::string ConfirmPage(const Viewer& viewer, const std::string& title, const std::string& question,
                        const std::string& action, const std::string& confirmLabel,
                        const std::string& backHref);

// The answers a child got wrong in one cell; alone (fragment) for the page's script to show in
// place, or as a whole page.
std::string WrongAnswersHtml(const OwnPupil& pupil, int phase, const std::string& sound,
                             const Cell& cell, const std::vector<WrongAnswer>& wrong);
std::string WrongAnswersPage(const Viewer& viewer, const OwnPupil& pupil, int phase,
                             const std::string& sound, const Cell& cell,
                             const std::vector<WrongAnswer>& wrong);
// Every pupil of the class on one sound, and what each got wrong there.
std::string ClassSoundHtml(const OwnClass& schoolClass, const std::vector<OwnPupil>& pupils,
                           const std::map<std::int64_t, MasteryMap>& mastery, int phase,
                           const std::string& sound,
                           const std::map<std::int64_t, std::vector<WrongAnswer>>& wrong);
std::string ClassSoundPage(const Viewer& viewer, const OwnClass& schoolClass,
                           const std::vector<OwnPupil>& pupils,
                           const std::map<std::int64_t, MasteryMap>& mastery, int phase,
                           const std::string& sound,
                           const std::map<std::int64_t, std::vector<WrongAnswer>>& wrong);

std::string ClassCsv(const std::vector<OwnPupil>& pupils,
                     const std::map<std::int64_t, MasteryMap>& mastery);

}  // namespace velto::server::teacher
