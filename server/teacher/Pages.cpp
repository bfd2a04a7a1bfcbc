#include "server/teacher/Pages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "server/teacher/AvatarHtml.h"
#include "server/teacher/Curriculum.h"
#include "server/teacher/Html.h"

namespace velto::server::teacher {
namespace {

// The sounds to teach next that a teacher sees at once; the rest wait behind a "more".
constexpr std::size_t kTeachListShown = 8;
// The children with the most sounds not yet got that the class page names.
constexpr std::size_t kWatchShown = 5;
// The kinds of wrong answer a class's page of one sound shows per child; the child's own page has
// them all.
constexpr std::size_t kWrongPerChild = 5;
// A child who has not played for this long is named on the class page.
constexpr std::int64_t kQuietFor = 7 * kDay;

std::string Shell(const std::string& title, const Viewer* viewer, const std::string& body) {
    std::string html =
        "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>" +
        Escape(title) +
        " · Velto for teachers</title>"
        "<link rel=\"icon\" href=\"/teacher/static/favicon.svg\" type=\"image/svg+xml\">"
        "<link rel=\"stylesheet\" href=\"/teacher/static/teacher.css\">"
        "<script src=\"/teacher/static/teacher.js\" defer></script></head><body>"
        "<a class=\"skip\" href=\"#main\">Skip to the page</a><header>"
        "<a class=\"brand\" href=\"/teacher/classes\">Velto for teachers</a>";
    if (viewer) {
        html += "<span class=\"who\">" + Escape(viewer->name) +
                "</span>"
                "<a class=\"account\" href=\"/teacher/password\">Change password</a>"
                "<form class=\"signout\" method=\"post\" action=\"/teacher/logout\">"
                "<input type=\"hidden\" name=\"csrf\" value=\"" +
                Escape(viewer->csrf) + "\"><button type=\"submit\">Sign out</button></form>";
    }
    html += "</header><main id=\"main\" tabindex=\"-1\"><h1>" + Escape(title) + "</h1>" + body +
            "</main></body></html>\n";
    return html;
}

std::string Notice(const std::string& message) {
    // No message means no element at all, so page functions can pass their message on without
    // testing it.
    if (message.empty()) return "";
    return "<p class=\"notice\" role=\"alert\">" + Escape(message) + "</p>";
}

// Goes inside the page's own POST forms and carries the viewer's token under the same field name
// as the sign-out form.
std::string CsrfField(const Viewer& viewer) {
    return "<input type=\"hidden\" name=\"csrf\" value=\"" + Escape(viewer.csrf) + "\">";
}

int PercentOf(const Cell& cell) {
    return static_cast<int>(std::lround(cell.Share() * 100));
}

// "78 %": the form the squares show and their accessible names start with.
std::string Percent(const Cell& cell) {
    return std::to_string(PercentOf(cell)) + " %";
}

// Returns the class name for the style sheet. The limits must stay the same as in LevelWords, or
// the colour and the word of a square would disagree.
const char* Level(const Cell& cell) {
    // Must be tested first, since a secure cell also passes the test for half. Of 10 attempts, 8
    // right is secure, 5 is nearly and 4 is not yet.
    if (cell.Secure()) return "secure";
    if (cell.right * 2 >= cell.attempts) return "nearly";
    return "notyet";
}

// The same steps as Level, in words for the teacher to read.
const char* LevelWords(const Cell& cell) {
    if (cell.Secure()) return "got it";
    if (cell.right * 2 >= cell.attempts) return "nearly";
    return "not yet";
}

// The words of the CSV's level column.
const char* LevelColumn(const Cell& cell) {
    if (cell.Secure()) return "got";
    if (cell.right * 2 >= cell.attempts) return "nearly";
    return "not yet";
}

std::string Plural(std::int64_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Plain text, for instance "7 of 10 right, 1 sequence, 1 won". It serves in an attribute as well
// as in a paragraph, so escaping is left to the caller.
std::string CellSummary(const Cell& cell) {
    return std::to_string(cell.right) + " of " + std::to_string(cell.attempts) + " right, " +
           Plural(cell.sequences, "sequence", "sequences") + ", " + std::to_string(cell.won) +
           " won";
}

std::string Played(std::int64_t at, std::int64_t now) {
    return at > 0 ? "last played " + DayText(at, now) : "not played yet";
}

std::string TimeTag(std::int64_t at, std::int64_t now) {
    return "<time datetime=\"" + IsoDate(at) + "\">" + Escape(DayText(at, now)) + "</time>";
}

std::string CellQuery(int phase, const std::string& sound, const TimeWindow& window) {
    return "phase=" + std::to_string(phase) + "&sound=" + UrlEncode(sound) + window.Query('&');
}

std::string SoundLabel(int phase, const std::string& sound) {
    return "<span class=\"key\">" + Escape(SoundName(sound)) + "</span> <span class=\"muted\">" +
           Escape(PhaseTitle(phase)) + "</span>";
}

std::int64_t LastOf(const std::map<std::int64_t, LastPlayedMap>& lastPlayed, std::int64_t pupil,
                    int phase, const std::string& sound) {
    auto map = lastPlayed.find(pupil);
    if (map == lastPlayed.end()) return 0;
    auto it = map->second.find({phase, sound});
    return it == map->second.end() ? 0 : it->second;
}

std::int64_t NewestOf(const std::map<std::int64_t, LastPlayedMap>& lastPlayed, std::int64_t pupil) {
    auto map = lastPlayed.find(pupil);
    return map == lastPlayed.end() ? 0 : Newest(map->second);
}

const Cell* CellOf(const std::map<std::int64_t, MasteryMap>& mastery, std::int64_t pupil, int phase,
                   const std::string& sound) {
    auto map = mastery.find(pupil);
    if (map == mastery.end()) return nullptr;
    auto it = map->second.find({phase, sound});
    return it == map->second.end() || !it->second.Played() ? nullptr : &it->second;
}

std::string PupilHref(std::int64_t pupil, const TimeWindow& window) {
    return "/teacher/pupils/" + std::to_string(pupil) + window.Query();
}

// The links that choose the page's window, and the form that sets the term's start.
std::string WindowNav(const std::string& path, const TimeWindow& window, const Viewer& viewer) {
    auto link = [&](const std::string& when, const std::string& words) {
        const std::string href = path + (when == "all" ? "" : "?when=" + when);
        return "<li><a href=\"" + Escape(href) + "\"" +
               (window.when == when ? " aria-current=\"page\"" : "") + ">" + Escape(words) +
               "</a></li>";
    };
    std::string html = "<nav class=\"window no-print\" aria-label=\"Which results\"><ul>" +
                       link("week", "This week") +
                       (window.termStart > 0 ? link("term", "This term") : "") +
                       link("all", "All time") + "</ul>";
    // A term is the school's: a parent chooses between the week and all time.
    if (!viewer.parent)
        html +=
            "<details class=\"term\"" + std::string(window.termStart > 0 ? "" : " open") +
            "><summary>" +
            (window.termStart > 0 ? "Term started " + Escape(DayText(window.termStart, window.now))
                                  : std::string("Set when this term started")) +
            "</summary><form class=\"inline\" method=\"post\" action=\"/teacher/term\">" +
            CsrfField(viewer) + "<input type=\"hidden\" name=\"back\" value=\"" + Escape(path) +
            "\"><label for=\"term-start\">This term started on</label><input id=\"term-start\" "
            "name=\"start\" type=\"date\" required value=\"" +
            (window.termStart > 0 ? IsoDate(window.termStart) : "") +
            "\"><button type=\"submit\">Save</button></form></details>";
    return html + "</nav><p class=\"showing\">Showing " + Escape(window.Words()) + ".</p>";
}

// One square of a map: blank when never played, else a link to its wrong answers. Its name starts
// with what it shows (the sound, "78 %", "7 of 9", the day) and goes on in words, so colour is
// never the only sign.
std::string CellHtml(const std::string& sound, const Cell* cell, std::int64_t lastPlayed,
                     const std::string& href, const TimeWindow& window) {
    const std::string key = "<span class=\"key\">" + Escape(SoundName(sound)) + "</span>";
    if (!cell || !cell->Played())
        return "<li><span class=\"cell blank\">" + key + " <span class=\"counts\">not played" +
               (window.when == "all" ? "" : " then") + "</span></span></li>";
    std::string html = "<li><a class=\"cell " + std::string(Level(*cell)) + "\" href=\"" +
                       Escape(href) + "\" data-detail=\"" + Escape(href + "&fragment=1") + "\">" +
                       key + " <span class=\"share\">" + Percent(*cell) +
                       "</span> <span class=\"counts\">" + std::to_string(cell->right) + " of " +
                       std::to_string(cell->attempts) + "</span>";
    if (lastPlayed > 0)
        html += " <span class=\"day\">" + TimeTag(lastPlayed, window.now) + "</span>";
    html += "<span class=\"hidden\">: " + std::string(LevelWords(*cell)) + ", " +
            Plural(cell->sequences, "sequence", "sequences") + ", " + std::to_string(cell->won) +
            " won, " + Escape(Played(lastPlayed, window.now)) + "</span></a></li>";
    return html;
}

// Phases as rows, their sounds as cells, in the curriculum's order, under a heading of the
// given level.
std::string MapHtml(const MasteryMap& mastery, const LastPlayedMap& lastPlayed,
                    const std::string& baseHref, const TimeWindow& window, int level) {
    const std::string h = "h" + std::to_string(level);
    std::string html =
        "<p class=\"legend\"><span class=\"cell secure\">got it</span> four in five right or "
        "better · <span class=\"cell nearly\">nearly</span> half or more · <span "
        "class=\"cell notyet\">not yet</span> under half · each square shows the share right, "
        "right of all answers and the day last played.</p>";
    for (const PhaseSounds& phase : CurriculumSounds()) {
        html += "<section class=\"phase\"><" + h + ">" + Escape(PhaseTitle(phase.phase)) + "</" +
                h + "><ul class=\"map\">";
        for (const std::string& sound : phase.keys) {
            auto it = mastery.find({phase.phase, sound});
            auto at = lastPlayed.find({phase.phase, sound});
            html += CellHtml(sound, it == mastery.end() ? nullptr : &it->second,
                             at == lastPlayed.end() ? 0 : at->second,
                             baseHref + "?" + CellQuery(phase.phase, sound, window), window);
        }
        html += "</ul></section>";
    }
    return html + "<section id=\"detail\" aria-live=\"polite\"></section>";
}

// A cell that was not played in the page's window, with when it was played last if ever.
std::string NotPlayed(std::int64_t lastPlayed, const TimeWindow& window) {
    if (lastPlayed == 0) return "Not played yet";
    return (window.when == "all" ? "" : "Not played in this time · ") +
           Played(lastPlayed, window.now);
}

// The kinds of wrong answer, most frequent first; past limit, a link to all of them.
std::string WrongList(const std::vector<WrongAnswer>& wrong, const std::string& caption,
                      std::size_t limit = SIZE_MAX, const std::string& moreHref = "") {
    if (wrong.empty()) return "<p>No wrong answers here.</p>";
    std::string html = "<table class=\"wrong\"><caption>" + Escape(caption) +
                       "</caption><thead><tr><th scope=\"col\">Game</th><th "
                       "scope=\"col\">Word</th><th scope=\"col\">Asked for</th><th "
                       "scope=\"col\">Chose</th><th scope=\"col\">Times</th></tr></thead><tbody>";
    for (std::size_t i = 0; i < wrong.size() && i < limit; ++i) {
        const WrongAnswer& w = wrong[i];
        html +=
            "<tr><td>" + Escape(w.game) + "</td><td class=\"word\">" +
            (w.word.empty() ? "<span class=\"muted\">(spellings only)</span>" : Escape(w.word)) +
            "</td><td>" + Escape(w.asked) + "</td><td>" + Escape(w.chosen) + "</td><td>" +
            std::to_string(w.times) + "</td></tr>";
    }
    html += "</tbody></table>";
    if (wrong.size() > limit)
        html += "<p><a href=\"" + Escape(moreHref) + "\">" +
                Plural(static_cast<std::int64_t>(wrong.size() - limit), "more kind", "more kinds") +
                " of wrong answer</a></p>";
    return html;
}

// The sounds to teach next, each with the children who have not yet got it by name.
std::string TeachNextHtml(const ClassData& data, const TimeWindow& window) {
    const std::string classPath = "/teacher/classes/" + std::to_string(data.schoolClass.id);
    std::map<std::int64_t, const OwnPupil*> byId;
    for (const OwnPupil& p : data.pupils)
        if (!p.removed) byId[p.id] = &p;
    std::string body = "<section class=\"teach\"><h2>What to teach next</h2>";
    std::vector<TeachNext> next = WhatToTeachNext(data.mastery);
    std::erase_if(next, [](const TeachNext& t) { return t.notYet == 0; });
    if (next.empty())
        return body +
               (data.mastery.empty() ? "<p>No one in this class has played in this time.</p>"
                                     : "<p>Everyone has got every sound they played.</p>") +
               "</section>";
    body +=
        "<p class=\"muted\">The sounds most children have not yet got, with who they are, the "
        "fewest right first.</p><ol class=\"teach-list\">";
    for (std::size_t i = 0; i < next.size(); ++i) {
        const TeachNext& t = next[i];
        if (i == kTeachListShown)
            body += "</ol><details class=\"more\"><summary>" + std::to_string(next.size() - i) +
                    " more sounds</summary><ol class=\"teach-list\" start=\"" +
                    std::to_string(i + 1) + "\">";
        body += "<li><p class=\"sound\"><a href=\"" + classPath + "/sound?" +
                Escape(CellQuery(t.phase, t.sound, window)) + "\">" + SoundLabel(t.phase, t.sound) +
                "</a> " + std::to_string(t.notYet) + " of " + std::to_string(t.played) +
                " not yet got · " + Percent(t.combined) + " right</p><ul class=\"names\">";
        for (const auto& [pupil, cell] : NotYetGot(data.mastery, t.phase, t.sound)) {
            auto p = byId.find(pupil);
            if (p == byId.end()) continue;
            body += "<li><a href=\"/teacher/pupils/" + std::to_string(pupil) + "/wrong?" +
                    Escape(CellQuery(t.phase, t.sound, window)) + "\">" + Escape(p->second->name) +
                    "</a> " + Percent(cell) + "</li>";
        }
        body += "</ul></li>";
    }
    body += next.size() > kTeachListShown ? "</ol></details>" : "</ol>";
    return body + "</section>";
}

// Who needs a look: the most sounds not yet got, and who has not played for a week.
std::string WatchHtml(const ClassData& data, const TimeWindow& window) {
    std::map<std::int64_t, const OwnPupil*> byId;
    for (const OwnPupil& p : data.pupils)
        if (!p.removed) byId[p.id] = &p;
    std::string html = "<section class=\"watch\"><h2>Children to watch</h2><div class=\"two\">";
    html += "<div><h3>Most sounds not yet got</h3>";
    std::vector<ToWatch> most = MostNotYetGot(data.mastery, kWatchShown);
    std::erase_if(most, [&](const ToWatch& w) { return !byId.count(w.pupil); });
    if (most.empty()) {
        html += "<p>No one has a sound not yet got.</p>";
    } else {
        html += "<ul class=\"most\">";
        for (const ToWatch& w : most)
            html += "<li><a href=\"" + Escape(PupilHref(w.pupil, window)) + "\">" +
                    Escape(byId[w.pupil]->name) + "</a> " + std::to_string(w.notYet) + " of " +
                    Plural(w.played, "sound", "sounds") + " not yet got</li>";
        html += "</ul>";
    }
    html += "</div><div><h3>Not played for a week</h3>";
    std::vector<std::pair<std::int64_t, std::int64_t>> quiet;  // last played, pupil
    for (const auto& [id, p] : byId) {
        const std::int64_t last = NewestOf(data.lastPlayed, id);
        if (last == 0 || window.now - last >= kQuietFor) quiet.emplace_back(last, id);
    }
    std::sort(quiet.begin(), quiet.end());
    if (quiet.empty()) {
        html += "<p>Everyone has played in the last seven days.</p>";
    } else {
        html += "<ul class=\"quiet\">";
        for (const auto& [last, id] : quiet)
            html += "<li><a href=\"" + Escape(PupilHref(id, window)) + "\">" +
                    Escape(byId[id]->name) + "</a> " + Escape(Played(last, window.now)) + "</li>";
        html += "</ul>";
    }
    return html + "</div></div></section>";
}

}  // namespace

std::string LoginPage(const std::string& loginToken, const std::string& message,
                      const std::string& email) {
    // Nobody is signed in yet, so the token comes as a parameter and not through CsrfField. The
    // e-mail address is filled in again from the argument; the password field is left empty.
    return Shell("Sign in", nullptr,
                 Notice(message) +
                     "<form class=\"login\" method=\"post\" action=\"/teacher/login\">"
                     "<input type=\"hidden\" name=\"csrf\" value=\"" +
                     Escape(loginToken) +
                     "\"><label for=\"email\">E-mail address</label>"
                     "<input id=\"email\" name=\"email\" type=\"email\" autocomplete=\"username\" "
                     "required value=\"" +
                     Escape(email) +
                     "\"><label for=\"password\">Password</label>"
                     "<input id=\"password\" name=\"password\" type=\"password\" "
                     "autocomplete=\"current-password\" required>"
                     "<button type=\"submit\">Sign in</button></form>");
}

// The viewer may be null, so the page also works for someone who is not signed in; Shell then
// leaves out the sign-out form.
std::string MessagePage(const std::string& title, const std::string& message,
                        const Viewer* viewer) {
    return Shell(title, viewer,
                 "<p>" + Escape(message) +
                     "</p><p><a href=\"/teacher/classes\">Back to your classes</a></p>");
}

std::string ClassesPage(const Viewer& viewer, const std::vector<OwnClass>& classes,
                        const std::map<std::int64_t, std::size_t>& pupilCounts,
                        const TimeWindow& window, const std::string& message) {
    const std::string noun = viewer.parent ? "children" : "pupils";
    std::string body = Notice(message);
    if (classes.empty()) body += "<p>There are no classes yet.</p>";
    body += "<ul class=\"classes\">";
    for (const OwnClass& c : classes) {
        auto count = pupilCounts.find(c.id);
        body += "<li><a href=\"/teacher/classes/" + std::to_string(c.id) + window.Query() + "\">" +
                Escape(c.name) + "</a> <span class=\"muted\">" +
                std::to_string(count == pupilCounts.end() ? 0 : count->second) + " " + noun +
                "</span></li>";
    }
    body += "</ul><form class=\"inline no-print\" method=\"post\" action=\"/teacher/classes\">" +
            CsrfField(viewer) +
            "<label for=\"class-name\">New class</label><input id=\"class-name\" name=\"name\" "
            "required maxlength=\"80\"><button type=\"submit\">Add class</button></form>";
    if (!viewer.parent) body += "<h2>Term</h2>" + WindowNav("/teacher/classes", window, viewer);
    return Shell(viewer.parent ? "Your family" : "Your classes", &viewer, body);
}

std::string ClassPage(const Viewer& viewer, const ClassData& data, const TimeWindow& window,
                      const std::string& message) {
    const std::string classPath = "/teacher/classes/" + std::to_string(data.schoolClass.id);
    std::size_t active = 0;
    for (const OwnPupil& p : data.pupils)
        if (!p.removed) ++active;
    std::string body = Notice(message) + WindowNav(classPath, window, viewer);
    body +=
        "<div class=\"groups\">" + WatchHtml(data, window) + TeachNextHtml(data, window) + "</div>";

    LastPlayedMap classLast;
    for (const auto& [pupil, map] : data.lastPlayed)
        for (const auto& [key, at] : map)
            classLast[key] = std::max(classLast[key], at);
    body += "<section class=\"class-map\"><h2>The class on every sound</h2>" +
            MapHtml(Combined(data.mastery), classLast, classPath + "/sound", window, 3) +
            "</section>";

    body += "<section class=\"pupil-list no-print\"><h2>" +
            std::string(viewer.parent ? "Children" : "Pupils") + " (" + std::to_string(active) +
            ")</h2><ul class=\"pupils\">";
    for (const OwnPupil& p : data.pupils) {
        if (p.removed) continue;
        const std::string pupilPath = "/teacher/pupils/" + std::to_string(p.id);
        int got = 0, notYet = 0;
        auto map = data.mastery.find(p.id);
        if (map != data.mastery.end())
            for (const auto& [key, cell] : map->second) {
                if (!cell.Played()) continue;
                ++(cell.Secure() ? got : notYet);
            }
        body += "<li>" + AvatarPicture(p.avatar) + " <a href=\"" + Escape(PupilHref(p.id, window)) +
                "\">" + Escape(p.name) + "</a> <span class=\"muted\">" +
                Escape(Played(NewestOf(data.lastPlayed, p.id), window.now)) + " · " +
                std::to_string(got) + " got, " + std::to_string(notYet) + " not yet · " +
                Plural(p.sequences, "sequence", "sequences") +
                " in all</span> <details class=\"rename\"><summary>Rename</summary><form "
                "class=\"inline\" method=\"post\" action=\"" +
                pupilPath + "/rename\">" + CsrfField(viewer) +
                "<label class=\"hidden\" for=\"rename-" + std::to_string(p.id) +
                "\">New name for " + Escape(p.name) + "</label><input id=\"rename-" +
                std::to_string(p.id) + "\" name=\"name\" required maxlength=\"80\" value=\"" +
                Escape(p.name) +
                "\"><button type=\"submit\">Save</button></form></details> <a class=\"danger\" "
                "href=\"" +
                pupilPath + "/remove\">Remove…</a></li>";
    }
    body += "</ul><form class=\"inline\" method=\"post\" action=\"" + classPath + "/pupils\">" +
            CsrfField(viewer) +
            "<label for=\"pupil-name\">New pupil</label><input id=\"pupil-name\" name=\"name\" "
            "required maxlength=\"80\"> <label for=\"pupil-avatar\">Picture</label>" +
            AvatarSelect("pupil-avatar", "", true) +
            "<button type=\"submit\">Add pupil</button></form>";

    std::string removed;
    for (const OwnPupil& p : data.pupils)
        if (p.removed)
            removed += "<li>" + Escape(p.name) + " <span class=\"muted\">" +
                       Plural(p.sequences, "sequence", "sequences") +
                       " kept</span> <a class=\"danger\" href=\"/teacher/pupils/" +
                       std::to_string(p.id) + "/delete\">Delete their results…</a></li>";
    if (!removed.empty())
        body += "<h3>Removed, results kept</h3><ul class=\"pupils\">" + removed + "</ul>";
    body += "</section><section class=\"tools no-print\"><a href=\"" + classPath + "/results.csv" +
            window.Query() +
            "\" download>Download the results (CSV)</a> · <a class=\"danger\" href=\"" + classPath +
            "/remove\">Remove this class…</a></section>";
    return Shell(data.schoolClass.name, &viewer, body);
}

std::string PupilPage(const Viewer& viewer, const OwnPupil& pupil, const MasteryMap& mastery,
                      const LastPlayedMap& lastPlayed, const TimeWindow& window,
                      const std::string& message) {
    const std::string pupilPath = "/teacher/pupils/" + std::to_string(pupil.id);
    Cell all;
    std::vector<std::pair<std::pair<int, std::string>, Cell>> notYet;
    for (const auto& [key, cell] : mastery) {
        all.Add(cell);
        if (cell.Played() && !cell.Secure()) notYet.emplace_back(key, cell);
    }
    std::stable_sort(notYet.begin(), notYet.end(), [](const auto& a, const auto& b) {
        return a.second.Share() < b.second.Share();
    });
    // The picture the child finds their name by, and a way to give them another.
    std::string picture = "<form class=\"inline avatar-form\" method=\"post\" action=\"" +
                          pupilPath + "/avatar\">" + CsrfField(viewer) +
                          AvatarPicture(pupil.avatar) +
                          " <label for=\"pupil-avatar\">Picture</label>" +
                          AvatarSelect("pupil-avatar", pupil.avatar, false) +
                          "<button type=\"submit\">Change picture</button></form>";
    std::string body = Notice(message) + picture + WindowNav(pupilPath, window, viewer) +
                       "<p><a href=\"/teacher/classes/" + std::to_string(pupil.classId) +
                       window.Query() + "\">" + Escape(pupil.className) + "</a> · " +
                       Plural(all.sequences, "sequence", "sequences") + " played, " +
                       std::to_string(all.won) + " won · " +
                       Escape(Played(Newest(lastPlayed), window.now)) + "</p>";
    body += "<section class=\"teach\"><h2>Not yet got</h2>";
    if (notYet.empty()) {
        body += "<p>Every sound played in this time is got.</p>";
    } else {
        body += "<ul class=\"names\">";
        for (const auto& [key, cell] : notYet)
            body += "<li><a href=\"" + pupilPath + "/wrong?" +
                    Escape(CellQuery(key.first, key.second, window)) + "\">" +
                    SoundLabel(key.first, key.second) + "</a> " + Percent(cell) + "</li>";
        body += "</ul>";
    }
    body += "</section><section class=\"class-map\"><h2>Every sound</h2>" +
            MapHtml(mastery, lastPlayed, pupilPath + "/wrong", window, 3) + "</section>";
    return Shell(pupil.name, &viewer, body);
}

std::string PasswordPage(const Viewer& viewer, const std::string& message) {
    return Shell("Change your password", &viewer,
                 Notice(message) + "<form method=\"post\" action=\"/teacher/password\">" +
                     CsrfField(viewer) +
                     "<p><label for=\"current\">Current password</label> <input id=\"current\" "
                     "name=\"current\" type=\"password\" autocomplete=\"current-password\" "
                     "required></p><p><label for=\"new\">New password (at least 8 "
                     "characters)</label> <input id=\"new\" name=\"new\" type=\"password\" "
                     "autocomplete=\"new-password\" minlength=\"8\" required></p>"
                     "<p class=\"muted\">Changing it signs you out everywhere else and unlinks "
                     "the tablets enrolled with your account: enrol them again with the new "
                     "password.</p><button type=\"submit\">Change password</button> <a "
                     "href=\"/teacher/classes\">Cancel</a></form>");
}

std::string ConfirmPage(const Viewer& viewer, const std::string& title, const std::string& question,
                        const std::string& action, const std::string& confirmLabel,
                        const std::string& backHref) {
    // The action happens only through the POST form with its token; going back is an ordinary
    // link. The texts and addresses come in plain and are escaped here.
    return Shell(title, &viewer,
                 "<p>" + Escape(question) + "</p><form method=\"post\" action=\"" + Escape(action) +
                     "\">" + CsrfField(viewer) + "<button class=\"danger\" type=\"submit\">" +
                     Escape(confirmLabel) + "</button> <a href=\"" + Escape(backHref) +
                     "\">No, go back</a></form>");
}

std::string WrongAnswersHtml(const OwnPupil& pupil, int phase, const std::string& sound,
                             const Cell& cell, std::int64_t lastPlayed,
                             const std::vector<WrongAnswer>& wrong, const TimeWindow& window) {
    return "<h2>" + Escape(pupil.name) + " · " + Escape(SoundName(sound)) + " · " +
           Escape(PhaseTitle(phase)) + "</h2><p>" +
           (cell.Played() ? Escape(LevelWords(cell)) + ": " + Escape(CellSummary(cell)) + " · " +
                                Escape(Played(lastPlayed, window.now))
                          : Escape(NotPlayed(lastPlayed, window))) +
           "</p>" + WrongList(wrong, "What " + pupil.name + " got wrong");
}

std::string WrongAnswersPage(const Viewer& viewer, const OwnPupil& pupil, int phase,
                             const std::string& sound, const Cell& cell, std::int64_t lastPlayed,
                             const std::vector<WrongAnswer>& wrong, const TimeWindow& window) {
    return Shell("Wrong answers", &viewer,
                 WrongAnswersHtml(pupil, phase, sound, cell, lastPlayed, wrong, window) +
                     "<p class=\"no-print\"><a href=\"" + Escape(PupilHref(pupil.id, window)) +
                     "\">Back to " + Escape(pupil.name) + "</a></p>");
}

std::string ClassSoundHtml(const ClassData& data, int phase, const std::string& sound,
                           const std::map<std::int64_t, std::vector<WrongAnswer>>& wrong,
                           const TimeWindow& window) {
    // Who needs it most first: not yet got, fewest right first; then those who got it; then
    // those who have not played it.
    std::vector<std::pair<const OwnPupil*, const Cell*>> rows;
    for (const OwnPupil& p : data.pupils)
        if (!p.removed) rows.emplace_back(&p, CellOf(data.mastery, p.id, phase, sound));
    auto rank = [](const Cell* c) { return !c ? 2 : c->Secure() ? 1 : 0; };
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        if (rank(a.second) != rank(b.second)) return rank(a.second) < rank(b.second);
        return a.second && b.second && a.second->Share() < b.second->Share();
    });
    std::string html = "<h2>" + Escape(data.schoolClass.name) + " · " + Escape(SoundName(sound)) +
                       " · " + Escape(PhaseTitle(phase)) + "</h2><ul class=\"who\">";
    for (const auto& [p, cell] : rows) {
        const std::int64_t last = LastOf(data.lastPlayed, p->id, phase, sound);
        const std::string detail = "/teacher/pupils/" + std::to_string(p->id) + "/wrong?" +
                                   CellQuery(phase, sound, window);
        html += "<li><h3><a href=\"" + Escape(detail) + "\">" + Escape(p->name) + "</a></h3> ";
        if (!cell) {
            html += "<p>" + Escape(NotPlayed(last, window)) + "</p></li>";
            continue;
        }
        html += "<p>" + std::string(LevelWords(*cell)) + ", " + Percent(*cell) + ": " +
                Escape(CellSummary(*cell)) + " · " + Escape(Played(last, window.now)) + "</p>";
        auto w = wrong.find(p->id);
        if (w != wrong.end() && !w->second.empty())
            html += WrongList(w->second, "What " + p->name + " got wrong most often",
                              kWrongPerChild, detail);
        html += "</li>";
    }
    return html + "</ul>";
}

std::string ClassSoundPage(const Viewer& viewer, const ClassData& data, int phase,
                           const std::string& sound,
                           const std::map<std::int64_t, std::vector<WrongAnswer>>& wrong,
                           const TimeWindow& window) {
    return Shell("One sound", &viewer,
                 ClassSoundHtml(data, phase, sound, wrong, window) +
                     "<p class=\"no-print\"><a href=\"/teacher/classes/" +
                     std::to_string(data.schoolClass.id) + window.Query() + "\">Back to " +
                     Escape(data.schoolClass.name) + "</a></p>");
}

std::string ClassCsv(const ClassData& data) {
    std::string csv = "\xEF\xBB\xBFpupil,phase,sound,level,right,answers,sequences,last played\r\n";
    for (const OwnPupil& p : data.pupils) {
        if (p.removed) continue;
        for (const PhaseSounds& phase : CurriculumSounds())
            for (const std::string& sound : phase.keys) {
                const Cell* c = CellOf(data.mastery, p.id, phase.phase, sound);
                if (!c) continue;
                const std::int64_t last = LastOf(data.lastPlayed, p.id, phase.phase, sound);
                csv += CsvCell(p.name) + "," + std::to_string(phase.phase) + "," +
                       CsvCell(SoundName(sound)) + "," + LevelColumn(*c) + "," +
                       std::to_string(c->right) + "," + std::to_string(c->attempts) + "," +
                       std::to_string(c->sequences) + "," + (last > 0 ? IsoDate(last) : "") +
                       "\r\n";
            }
    }
    return csv;
}

std::string MasteryMapHtml(const MasteryMap& mastery, const LastPlayedMap& lastPlayed,
                           const std::string& baseHref, const TimeWindow& window) {
    return MapHtml(mastery, lastPlayed, baseHref, window, 3);
}

}  // namespace velto::server::teacher
