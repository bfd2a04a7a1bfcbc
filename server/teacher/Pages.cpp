/*
 * Builds the teacher site's HTML, and a class's results as CSV, from values the caller has loaded;
 * nothing here queries the database. The page functions put a body together from the small helpers
 * and hand it to Shell, which adds the head, the header and the sign-out form. Plain text is
 * escaped where it is joined into markup, while strings that are markup already go in unchanged,
 * so text must be escaped exactly once on its way. The maps and the CSV walk CurriculumSounds and
 * so share one order.
 */
#include "server/teacher/Pages.h"

#include <cmath>

#include "server/teacher/Curriculum.h"
#include "server/teacher/Html.h"

namespace velto::server::teacher {
namespace {

// The sounds to teach next that a teacher sees at once; the rest wait behind a "more".
constexpr std::size_t kTeachListShown = 10;

// A sound key as the curriculum writes its spellings: "ai-ay-a?e" reads "ai ay a_e".
std::string SoundName(const std::string& key) {
    // For display only. Links, lookups and the CSV keep the original key, because the changed one
    // would no longer match the stored sound.
    std::string name = key;
    for (char& c : name) {
        if (c == '-') c = ' ';
        if (c == '?') c = '_';
    }
    return name;
}

// The title is plain text and is escaped here for both places it appears; the body is markup and
// goes in as it is, so the caller must have escaped the text inside it.
std::string Shell(const std::string& title, const Viewer* viewer, const std::string& body) {
    std::string html =
        "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>" +
        Escape(title) +
        " · Velto for teachers</title>"
        "<link rel=\"stylesheet\" href=\"/teacher/static/teacher.css\">"
        "<script src=\"/teacher/static/teacher.js\" defer></script></head><body>"
        "<a class=\"skip\" href=\"#main\">Skip to the page</a><header>"
        "<a class=\"brand\" href=\"/teacher/classes\">Velto for teachers</a>";
    // Without a viewer, as on the sign-in page, the header has neither a name nor a sign-out form.
    if (viewer) {
        html += "<span class=\"who\">" + Escape(viewer->name) +
                "</span><form class=\"signout\" method=\"post\" action=\"/teacher/logout\">"
                "<input type=\"hidden\" name=\"csrf\" value=\"" +
                Escape(viewer->csrf) + "\"><button type=\"submit\">Sign out</button></form>";
    }
    // The tabindex of -1 lets the skip link move the focus to main without making it a stop for
    // the Tab key.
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

std::string Percent(const Cell& cell) {
    // Rounded to the nearest whole number: 2 of 3 reads 67%. The level is worked out from the
    // counts instead, so 799 of 1000 reads 80% and is still "nearly".
    return std::to_string(static_cast<int>(std::lround(cell.Share() * 100))) + "%";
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

// One square of a map: blank when never played, else a link to its wrong answers showing the
// share, the counts and a word for the level, so colour is never the only sign.
std::string CellHtml(int phase, const std::string& sound, const Cell* cell,
                     const std::string& href) {
    const std::string key = "<span class=\"key\">" + Escape(SoundName(sound)) + "</span>";
    // A missing cell and a cell without sequences look the same, and neither is a link, as there
    // are no answers to show.
    if (!cell || !cell->Played())
        return "<li><span class=\"cell blank\" title=\"not played yet\">" + key +
               "<span class=\"counts\">not played</span></span></li>";
    // The label is put together as plain text and escaped once below. Screen readers read it in
    // place of the link's content, so it has to say what the symbols show.
    const std::string label = "Phase " + std::to_string(phase) + " " + SoundName(sound) + ": " +
                              LevelWords(*cell) + ", " + CellSummary(*cell);
    // The data-detail address is the link's own with fragment=1 added. It is completed before
    // escaping, so the joining "&" is escaped along with the rest of the address.
    return "<li><a class=\"cell " + std::string(Level(*cell)) + "\" href=\"" + Escape(href) +
           "\" data-detail=\"" +
           Escape(href + (href.find('?') == std::string::npos ? "?" : "&") + "fragment=1") +
           "\" aria-label=\"" + Escape(label) + "\">" + key + "<span class=\"share\">" +
           Percent(*cell) + "</span><span class=\"counts\">" + std::to_string(cell->right) + "/" +
           std::to_string(cell->attempts) + "</span><span class=\"runs\">" +
           std::to_string(cell->sequences) + "▶ " + std::to_string(cell->won) + "★</span></a></li>";
}

std::string CellQuery(int phase, const std::string& sound) {
    // The "&" is left raw, so the caller must escape the query before it goes into an attribute.
    // The key is encoded because it can hold a "?": "a?e" gives "sound=a%3Fe".
    return "phase=" + std::to_string(phase) + "&sound=" + UrlEncode(sound);
}

// Phases as rows, their sounds as cells, in the curriculum's order.
std::string MapHtml(const MasteryMap& mastery, const std::string& baseHref) {
    // The legend repeats the limits of Level and Cell::Secure in words, so it must change along
    // with them.
    std::string html =
        "<p class=\"legend\"><span class=\"cell secure\">got it</span> four in five right or "
        "better · <span class=\"cell nearly\">nearly</span> half or more · <span "
        "class=\"cell notyet\">not yet</span> under half · each square shows the share right, "
        "right/all answers, sequences played (▶) and won (★).</p>";
    // The curriculum decides which squares there are: unplayed sounds get a blank one, and a
    // played sound outside the curriculum gets none.
    for (const PhaseSounds& phase : CurriculumSounds()) {
        html += "<section class=\"phase\"><h3>Phase " + std::to_string(phase.phase) +
                "</h3><ul class=\"map\">";
        for (const std::string& sound : phase.keys) {
            auto it = mastery.find({phase.phase, sound});
            // The base address must not have a query of its own, since the "?" is added here. The
            // null pointer stands for a sound without a record.
            html += CellHtml(phase.phase, sound, it == mastery.end() ? nullptr : &it->second,
                             baseHref + "?" + CellQuery(phase.phase, sound));
        }
        html += "</ul></section>";
    }
    // Starts empty. As a polite live region, it has text put into it later read out without
    // interrupting.
    return html + "<section id=\"detail\" aria-live=\"polite\"></section>";
}

std::string WrongList(const std::vector<WrongAnswer>& wrong) {
    // Callers that want nothing shown for an empty list must test for that themselves, as
    // ClassSoundHtml does.
    if (wrong.empty()) return "<p>No wrong answers here.</p>";
    std::string html = "<ul class=\"wrong\">";
    for (const WrongAnswer& w : wrong)
        html +=
            "<li><span class=\"game\">" + Escape(w.game) + "</span> " + Escape(w.chosen) +
            (w.times > 1 ? " <span class=\"times\">×" + std::to_string(w.times) + "</span>" : "") +
            "</li>";
    return html + "</ul>";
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
                        const std::string& message) {
    const std::string noun = viewer.parent ? "children" : "pupils";
    std::string body = Notice(message);
    if (classes.empty()) body += "<p>There are no classes yet.</p>";
    body += "<ul class=\"classes\">";
    for (const OwnClass& c : classes) {
        // A class missing from the counts is shown with 0.
        auto count = pupilCounts.find(c.id);
        body += "<li><a href=\"/teacher/classes/" + std::to_string(c.id) + "\">" + Escape(c.name) +
                "</a> <span class=\"muted\">" +
                std::to_string(count == pupilCounts.end() ? 0 : count->second) + " " + noun +
                "</span></li>";
    }
    body += "</ul><form class=\"inline\" method=\"post\" action=\"/teacher/classes\">" +
            CsrfField(viewer) +
            "<label for=\"class-name\">New class</label><input id=\"class-name\" name=\"name\" "
            "required maxlength=\"80\"><button type=\"submit\">Add class</button></form>";
    return Shell(viewer.parent ? "Your family" : "Your classes", &viewer, body);
}

std::string ClassPage(const Viewer& viewer, const OwnClass& schoolClass,
                      const std::vector<OwnPupil>& pupils,
                      const std::map<std::int64_t, MasteryMap>& mastery,
                      const std::string& message) {
    const std::string classPath = "/teacher/classes/" + std::to_string(schoolClass.id);
    // Removed pupils are in the same list as the others, so they are left out of the number in the
    // heading.
    std::size_t active = 0;
    for (const OwnPupil& p : pupils)
        if (!p.removed) ++active;
    std::string body = Notice(message);

    body += "<section class=\"teach\"><h2>What to teach next</h2>";
    // The order comes ready from WhatToTeachNext; the loop below only splits the list.
    std::vector<TeachNext> next = WhatToTeachNext(mastery);
    if (next.empty()) {
        body += "<p>No one in this class has played yet.</p>";
    } else {
        body +=
            "<p class=\"muted\">Sounds the children have played, those most of them have not "
            "yet got first.</p><ol class=\"teach-list\">";
        for (std::size_t i = 0; i < next.size(); ++i) {
            const TeachNext& t = next[i];
            // Reached only with more than 10 sounds: the visible list is closed and a second one
            // opens inside the details. With 13 sounds the summary says "3 more sounds" and
            // numbering goes on at 11.
            if (i == kTeachListShown)
                body += "</ol><details><summary>" + std::to_string(next.size() - i) +
                        " more sounds</summary><ol class=\"teach-list\" start=\"" +
                        std::to_string(i + 1) + "\">";
            // The meter's low and high marks, 50 and 80, are the limits of the levels in percent,
            // and its value is rounded just as Percent rounds the text beside it.
            body +=
                "<li><a href=\"" + classPath + "/sound?" + Escape(CellQuery(t.phase, t.sound)) +
                "\"><span class=\"key\">" + Escape(SoundName(t.sound)) +
                "</span> <span class=\"muted\">phase " + std::to_string(t.phase) +
                "</span></a> <meter min=\"0\" max=\"100\" low=\"50\" high=\"80\" optimum=\"100\" "
                "value=\"" +
                std::to_string(static_cast<int>(std::lround(t.combined.Share() * 100))) + "\">" +
                Percent(t.combined) + "</meter> " + std::to_string(t.notYet) + " of " +
                std::to_string(t.played) + " not yet got · " + Percent(t.combined) + " right</li>";
        }
        // Must close what the loop opened. With exactly 10 sounds the split never happens, so the
        // test is "more than", not "at least".
        body += next.size() > kTeachListShown ? "</ol></details>" : "</ol>";
    }
    body += "</section>";

    // The combined cells add up the attempts of the pupils in the mastery map, so a child who has
    // played more weighs more in the class's squares.
    body += "<section><h2>The class on every sound</h2>" +
            MapHtml(Combined(mastery), classPath + "/sound") + "</section>";

    body += "<section><h2>" + std::string(viewer.parent ? "Children" : "Pupils") + " (" +
            std::to_string(active) + ")</h2><ul class=\"pupils\">";
    for (const OwnPupil& p : pupils) {
        const std::string pupilPath = "/teacher/pupils/" + std::to_string(p.id);
        if (p.removed) continue;
        // The pupil's id makes the id of each rename field unique, which ties the hidden label to
        // its own input when many forms share the page.
        body += "<li><a href=\"" + pupilPath + "\">" + Escape(p.name) +
                "</a> <span class=\"muted\">" + Plural(p.sequences, "sequence", "sequences") +
                "</span> <details class=\"rename\"><summary>Rename</summary><form class=\"inline\" "
                "method=\"post\" action=\"" +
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
            "required maxlength=\"80\"><button type=\"submit\">Add pupil</button></form>";

    // Collected first so that the heading is written only when there is someone to list. These
    // pupils get no link to a page of their own, only one for deleting their results.
    std::string removed;
    for (const OwnPupil& p : pupils)
        if (p.removed)
            removed += "<li>" + Escape(p.name) + " <span class=\"muted\">" +
                       Plural(p.sequences, "sequence", "sequences") +
                       " kept</span> <a class=\"danger\" href=\"/teacher/pupils/" +
                       std::to_string(p.id) + "/delete\">Delete their results…</a></li>";
    if (!removed.empty())
        body += "<h3>Removed, results kept</h3><ul class=\"pupils\">" + removed + "</ul>";
    body += "</section><section class=\"tools\"><a href=\"" + classPath +
            "/results.csv\" download>Download the results (CSV)</a> · <a class=\"danger\" "
            "href=\"" +
            classPath + "/remove\">Remove this class…</a></section>";
    return Shell(schoolClass.name, &viewer, body);
}

std::string PupilPage(const Viewer& viewer, const OwnPupil& pupil, const MasteryMap& mastery,
                      const std::string& message) {
    // Adds up the cells of the whole record, so sequences of sounds outside the curriculum count
    // in this line although the map has no square for them.
    Cell all;
    for (const auto& [key, cell] : mastery)
        all.Add(cell);
    std::string body = Notice(message) + "<p><a href=\"/teacher/classes/" +
                       std::to_string(pupil.classId) + "\">" + Escape(pupil.className) + "</a> · " +
                       Plural(all.sequences, "sequence", "sequences") + " played, " +
                       std::to_string(all.won) + " won</p>" +
                       MapHtml(mastery, "/teacher/pupils/" + std::to_string(pupil.id) + "/wrong");
    return Shell(pupil.name, &viewer, body);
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
                             const Cell& cell, const std::vector<WrongAnswer>& wrong) {
    // Has no Shell around it, so it can be sent alone as a fragment; WrongAnswersPage puts the
    // same markup into a full page.
    return "<h2>" + Escape(pupil.name) + " · phase " + std::to_string(phase) + " · " +
           Escape(SoundName(sound)) + "</h2><p>" + Escape(CellSummary(cell)) + "</p>" +
           WrongList(wrong);
}

std::string WrongAnswersPage(const Viewer& viewer, const OwnPupil& pupil, int phase,
                             const std::string& sound, const Cell& cell,
                             const std::vector<WrongAnswer>& wrong) {
    return Shell("Wrong answers", &viewer,
                 WrongAnswersHtml(pupil, phase, sound, cell, wrong) +
                     "<p><a href=\"/teacher/pupils/" + std::to_string(pupil.id) + "\">Back to " +
                     Escape(pupil.name) + "</a></p>");
}

std::string ClassSoundHtml(const OwnClass& schoolClass, const std::vector<OwnPupil>& pupils,
                           const std::map<std::int64_t, MasteryMap>& mastery, int phase,
                           const std::string& sound,
                           const std::map<std::int64_t, std::vector<WrongAnswer>>& wrong) {
    std::string html = "<h2>" + Escape(schoolClass.name) + " · phase " + std::to_string(phase) +
                       " · " + Escape(SoundName(sound)) + "</h2><ul class=\"who\">";
    // The list of pupils sets who appears and in what order; mastery and wrong are only looked up
    // by id and may lack a pupil.
    for (const OwnPupil& p : pupils) {
        if (p.removed) continue;
        html += "<li><a href=\"/teacher/pupils/" + std::to_string(p.id) + "\">" + Escape(p.name) +
                "</a>: ";
        auto map = mastery.find(p.id);
        // Stays null when the pupil has no record at all or none for this sound; both cases read
        // "not played yet", as does a cell without sequences.
        const Cell* cell = nullptr;
        if (map != mastery.end()) {
            auto it = map->second.find({phase, sound});
            if (it != map->second.end()) cell = &it->second;
        }
        if (!cell || !cell->Played()) {
            html += "not played yet</li>";
            continue;
        }
        html += std::string(LevelWords(*cell)) + ", " + Escape(CellSummary(*cell));
        auto w = wrong.find(p.id);
        // An empty list is skipped here because WrongList would add its own sentence, which the
        // summary before it makes needless.
        if (w != wrong.end() && !w->second.empty()) html += WrongList(w->second);
        html += "</li>";
    }
    return html + "</ul>";
}

std::string ClassSoundPage(const Viewer& viewer, const OwnClass& schoolClass,
                           const std::vector<OwnPupil>& pupils,
                           const std::map<std::int64_t, MasteryMap>& mastery, int phase,
                           const std::string& sound,
                           const std::map<std::int64_t, std::vector<WrongAnswer>>& wrong) {
    // The heading is general because the fragment's own h2 names the class, phase and sound.
    return Shell("One sound", &viewer,
                 ClassSoundHtml(schoolClass, pupils, mastery, phase, sound, wrong) +
                     "<p><a href=\"/teacher/classes/" + std::to_string(schoolClass.id) +
                     "\">Back to " + Escape(schoolClass.name) + "</a></p>");
}

std::string ClassCsv(const std::vector<OwnPupil>& pupils,
                     const std::map<std::int64_t, MasteryMap>& mastery) {
    std::string csv = "pupil,phase,sound,right,attempts,share,sequences,won\r\n";
    for (const OwnPupil& p : pupils) {
        if (p.removed) continue;
        auto map = mastery.find(p.id);
        // Only played sounds get a row, so a pupil who has not played is absent from the file
        // instead of having rows of zeros.
        if (map == mastery.end()) continue;
        for (const PhaseSounds& phase : CurriculumSounds())
            for (const std::string& sound : phase.keys) {
                auto it = map->second.find({phase.phase, sound});
                if (it == map->second.end() || !it->second.Played()) continue;
                const Cell& c = it->second;
                // The share lies between 0 and 1, as each attempt adds at most 1 to right, so
                // "1.00" and its terminator fit easily. 2 of 3 is written as 0.67, not as a
                // percentage.
                char share[16];
                std::snprintf(share, sizeof share, "%.2f", c.Share());
                // Name and key are text and go through CsvCell; the other columns are numbers made
                // here and need no quoting. The columns must keep the order of the header line.
                csv += CsvCell(p.name) + "," + std::to_string(phase.phase) + "," + CsvCell(sound) +
                       "," + std::to_string(c.right) + "," + std::to_string(c.attempts) + "," +
                       share + "," + std::to_string(c.sequences) + "," + std::to_string(c.won) +
                       "\r\n";
            }
    }
    return csv;
}

}  // namespace velto::server::teacher
