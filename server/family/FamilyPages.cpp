#include "server/family/FamilyPages.h"

#include <ctime>
#include <map>

#include "server/store/Families.h"
#include "server/teacher/Html.h"

namespace velto::server::family {
namespace {

using teacher::Escape;

constexpr std::size_t kPractiseShown = 3;
// Each map ends with the place a square's answers open in; the page keeps one for all its maps.
constexpr const char* kDetail = "<section id=\"detail\" aria-live=\"polite\"></section>";

std::string SoundName(const std::string& key) {
    std::string name = key;
    for (char& c : name) {
        if (c == '-') c = ' ';
        if (c == '?') c = '_';
    }
    return name;
}

std::string Shell(const std::string& title, const teacher::Viewer* viewer,
                  const std::string& body) {
    std::string html =
        "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>" +
        Escape(title) +
        " · Velto for families</title>"
        "<link rel=\"stylesheet\" href=\"/teacher/static/teacher.css\">"
        "<script src=\"/teacher/static/teacher.js\" defer></script></head><body>"
        "<a class=\"skip\" href=\"#main\">Skip to the page</a><header>"
        "<a class=\"brand\" href=\"/teacher/family\">Velto for families</a>";
    if (viewer)
        html += "<span class=\"who\">" + Escape(viewer->name) +
                "</span>"
                "<a class=\"account\" href=\"/teacher/password\">Change password</a>"
                "<form class=\"signout\" method=\"post\" action=\"/teacher/logout\">"
                "<input type=\"hidden\" name=\"csrf\" value=\"" +
                Escape(viewer->csrf) + "\"><button type=\"submit\">Sign out</button></form>";
    html += "</header><main id=\"main\" tabindex=\"-1\"><h1>" + Escape(title) + "</h1>" + body +
            "</main></body></html>\n";
    return html;
}

std::string CsrfField(const teacher::Viewer& viewer) {
    return "<input type=\"hidden\" name=\"csrf\" value=\"" + Escape(viewer.csrf) + "\">";
}

std::string ChildHref(const FamilyChild& child) {
    return "/teacher/family/children/" + std::to_string(child.id);
}

std::string WithoutDetail(std::string map) {
    auto at = map.rfind(kDetail);
    if (at != std::string::npos) map.erase(at, std::string(kDetail).size());
    return map;
}

std::string ChildActions(const teacher::Viewer& viewer, const FamilyChild& c) {
    const std::string id = std::to_string(c.id);
    return "<div class=\"child-actions no-print\"><details class=\"rename\"><summary>Rename " +
           Escape(c.name) + "</summary><form class=\"inline\" method=\"post\" action=\"" +
           ChildHref(c) + "/rename\">" + CsrfField(viewer) + "<label for=\"rename-" + id +
           "\">New name for " + Escape(c.name) + "</label><input id=\"rename-" + id +
           "\" name=\"name\" required maxlength=\"" + std::to_string(kLongestChildName) +
           "\" autocomplete=\"off\" value=\"" + Escape(c.name) +
           "\"><button type=\"submit\">Save the name</button></form></details><a class=\"danger\" "
           "href=\"" +
           ChildHref(c) + "/remove\">Remove " + Escape(c.name) +
           " from the family…</a><a class=\"danger\" href=\"" + ChildHref(c) + "/delete\">Delete " +
           Escape(c.name) + "'s results on the service</a></div>";
}

std::string AddChildForm(const teacher::Viewer& viewer, std::size_t children) {
    if (children >= kMostChildren)
        return "<p class=\"muted\">A family keeps up to " + std::to_string(kMostChildren) +
               " children. Remove one to add another.</p>";
    return "<form class=\"inline add-child no-print\" method=\"post\" "
           "action=\"/teacher/family/children\">" +
           CsrfField(viewer) +
           "<label for=\"child-name\">Child's name</label><input id=\"child-name\" "
           "name=\"name\" required maxlength=\"" +
           std::to_string(kLongestChildName) +
           "\" autocomplete=\"off\"><button type=\"submit\">Add a child</button></form>";
}

std::string ChildSection(const teacher::Viewer& viewer, const ChildView& view, std::int64_t now) {
    const FamilyChild& c = view.child;
    std::string html = "<section class=\"child\" aria-labelledby=\"child-" + std::to_string(c.id) +
                       "\"><h2 id=\"child-" + std::to_string(c.id) + "\">" + Escape(c.name) +
                       "</h2><p class=\"muted\">";
    if (c.lastPlayed > 0)
        html += "Last played " + DayOf(c.lastPlayed) + " · " + std::to_string(c.sequences) +
                (c.sequences == 1 ? " sequence" : " sequences");
    else
        html += "Not played yet";
    html += "</p>";
    std::vector<std::string> next = PractiseNext(view.mastery, kPractiseShown);
    if (c.sequences == 0) {
        html += "<p>The map fills in as " + Escape(c.name) + " plays.</p>";
    } else if (next.empty()) {
        html += "<p class=\"next\">Practise next: any new sound. " + Escape(c.name) +
                " has got every sound played so far.</p>";
    } else {
        html += "<p class=\"next\">Practise next: ";
        for (std::size_t i = 0; i < next.size(); ++i)
            html += (i ? ", " : "") + std::string("<strong>") + Escape(SoundName(next[i])) +
                    "</strong>";
        html += "</p>";
    }
    html += WithoutDetail(teacher::MasteryMapHtml(view.mastery, view.lastPlayed,
                                                  ChildHref(c) + "/wrong", AllTime(now)));
    html += ChildActions(viewer, c) + "</section>";
    return html;
}

}  // namespace

std::string DayOf(std::int64_t unixSeconds) {
    static const char* kMonths[] = {"January",   "February", "March",    "April",
                                    "May",       "June",     "July",     "August",
                                    "September", "October",  "November", "December"};
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return std::to_string(tm.tm_mday) + " " + kMonths[tm.tm_mon] + " " +
           std::to_string(tm.tm_year + 1900);
}

std::vector<std::string> PractiseNext(const teacher::MasteryMap& mastery, std::size_t count) {
    // The teachers' order for one child: the sounds not yet got, the lower share first.
    std::map<std::int64_t, teacher::MasteryMap> one{{0, mastery}};
    std::vector<std::string> out;
    for (const teacher::TeachNext& t : teacher::WhatToTeachNext(one)) {
        if (t.notYet == 0 || out.size() >= count) break;
        out.push_back(t.sound);
    }
    return out;
}

teacher::TimeWindow AllTime(std::int64_t now) {
    teacher::TimeWindow window;
    window.now = now;
    return window;
}

std::string FamilyPage(const teacher::Viewer& viewer, const std::vector<ChildView>& children,
                       std::int64_t now, const std::string& message) {
    std::string body;
    if (!message.empty()) body += "<p class=\"notice\" role=\"alert\">" + Escape(message) + "</p>";
    if (children.empty()) {
        body +=
            "<p>Add your children here, or in the game: tap the gear, hold the button, then "
            "\"Children\". The devices you registered learn of children added here when they "
            "next reach the service.</p>";
        body += AddChildForm(viewer, 0);
    } else {
        body +=
            "<p class=\"legend-intro\">What each child has got, sound by sound, from the games "
            "they finished. Children added, renamed or removed here change on the devices you "
            "registered when they next reach the service.</p>";
        body += AddChildForm(viewer, children.size());
        for (const ChildView& view : children)
            body += ChildSection(viewer, view, now);
        body += kDetail;
    }
    return Shell("Your family", &viewer, body);
}

std::string FamilyMessagePage(const teacher::Viewer* viewer, const std::string& title,
                              const std::string& message) {
    return Shell(
        title, viewer,
        "<p>" + Escape(message) + "</p><p><a href=\"/teacher/family\">Back to your family</a></p>");
}

std::string DeleteChildPage(const teacher::Viewer& viewer, const FamilyChild& child) {
    return Shell("Delete " + child.name + "'s results", &viewer,
                 "<p>Delete everything the service keeps of " + Escape(child.name) + " (" +
                     std::to_string(child.sequences) +
                     (child.sequences == 1 ? " sequence" : " sequences") +
                     ")? This cannot be undone. The game on your device keeps its own copy; "
                     "games played after this come here again.</p><form method=\"post\" "
                     "action=\"" +
                     ChildHref(child) + "/delete\"><input type=\"hidden\" name=\"csrf\" value=\"" +
                     Escape(viewer.csrf) +
                     "\"><button class=\"danger\" type=\"submit\">Yes, delete the results</button> "
                     "<a href=\"/teacher/family\">No, go back</a></form>");
}

std::string RemoveChildPage(const teacher::Viewer& viewer, const FamilyChild& child,
                            bool lastChild) {
    const std::string name = Escape(child.name);
    std::string body = "<p>Remove " + name + " from your family? Everything the service keeps of " +
                       name + " (" + std::to_string(child.sequences) +
                       (child.sequences == 1 ? " sequence" : " sequences") +
                       ") is deleted. On each device you registered, " + name + " and " + name +
                       "'s results on that device go the next time it reaches the service; games " +
                       name + " played there meanwhile are not kept. This cannot be undone.</p>";
    if (lastChild)
        body += "<p>" + name +
                " is the only child here. A family's device always plays as one child, so "
                "your devices then play as a new child called \"Guest Explorer\" until you add "
                "one.</p>";
    body += "<form method=\"post\" action=\"" + ChildHref(child) + "/remove\">" +
            CsrfField(viewer) + "<button class=\"danger\" type=\"submit\">Yes, remove " + name +
            "</button> <a href=\"/teacher/family\">No, go back</a></form>";
    return Shell("Remove " + child.name, &viewer, body);
}

std::string FamilyWrongAnswersPage(const teacher::Viewer& viewer, const FamilyChild& child,
                                   int phase, const std::string& sound, const teacher::Cell& cell,
                                   std::int64_t lastPlayed,
                                   const std::vector<teacher::WrongAnswer>& wrong,
                                   std::int64_t now) {
    teacher::OwnPupil pupil;
    pupil.id = child.id;
    pupil.name = child.name;
    return Shell(
        "Wrong answers", &viewer,
        teacher::WrongAnswersHtml(pupil, phase, sound, cell, lastPlayed, wrong, AllTime(now)) +
            "<p><a href=\"/teacher/family\">Back to your family</a></p>");
}

}  // namespace velto::server::family
