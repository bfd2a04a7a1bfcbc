// Feeds arbitrary requests to the service's own routes (the game's endpoints and the teacher's
// pages) over a real SQLite database with a small school in it: headers, form bodies and JSON
// bodies reach the handlers as the HTTP core would hand them over. The first byte chooses what a
// real client would add that a fuzzer cannot guess: a valid device signature of the body, and a
// signed-in teacher's cookie with "CSRF" in the body standing for that session's token.
// The rest is "METHOD TARGET", header lines, an empty line and the body.
//
// Promises checked: every request is answered with a real status, and every JSON reply is an
// object.
#include <httplib.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "server/Log.h"
#include "server/Passwords.h"
#include "server/Service.h"
#include "server/Signature.h"
#include "server/storage/Database.h"
#include "server/store/Accounts.h"
#include "server/store/Classes.h"
#include "server/store/Devices.h"
#include "server/teacher/TeacherRoutes.h"
#include "server/teacher/WebSessions.h"

namespace {

using namespace velto::server;

constexpr std::int64_t kNow = 1'800'000'000;

struct School {
    std::filesystem::path folder;
    std::unique_ptr<Database> db;
    std::unique_ptr<Service> service;
    std::string installation;
    std::string key;
    std::string webToken;
    std::string csrf;
    std::uint64_t nonce = 1;

    School() {
        SetQuiet(true);
        // In memory where the machine has a memory file system: the fuzzer saves a lot.
        std::string name = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        name += "/velto-fuzz-service-XXXXXX";
        if (!mkdtemp(name.data())) __builtin_trap();
        folder = name;
        db = OpenDatabase("", folder.string());
        db->Transact([&](Sql& sql) {
            std::int64_t school = CreateSchool(sql, "Hill Primary", 1);
            std::int64_t teacherId =
                CreateAccount(sql, Role::Teacher, "teacher@school.test", "Ms Hill",
                              HashPassword("correct horse"), school, 1);
            std::int64_t robins = CreateClass(sql, school, teacherId, "Robins", 1);
            CreatePupil(sql, robins, "Amara", 1);
            CreatePupil(sql, robins, "Ben", 1);
            installation = RandomHex(64);
            key = EnrolDevice(sql, installation, teacherId, false, kNow);
            teacher::NewWebSession session = teacher::WebSessions::Create(sql, teacherId, kNow);
            webToken = session.token;
            csrf = session.csrf;
        });
        ServiceOptions options;
        options.port = 0;
        options.clock = [] { return kNow; };
        options.extraRoutes.push_back(velto::server::teacher::AddTeacherRoutes);
        service = std::make_unique<Service>(*db, options);
    }
    ~School() {
        service.reset();
        db.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

School& TheSchool() {
    static School school;
    return school;
}

// The next line of text (without its line break), or what is left.
std::string_view Line(std::string_view& text) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using velto::fuzz::Check;
    if (size < 1) return 0;
    School& school = TheSchool();
    const std::uint8_t flags = data[0];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    httplib::Request req;
    std::string_view first = Line(text);
    std::size_t space = first.find(' ');
    if (space == std::string_view::npos) return 0;
    req.method = std::string(first.substr(0, space));
    std::string target(first.substr(space + 1));
    if (target.empty() || target[0] != '/') return 0;
    std::size_t query = target.find('?');
    req.path = target.substr(0, query);
    if (query != std::string::npos)
        httplib::detail::parse_query_text(target.substr(query + 1), req.params);
    req.target = target;
    for (std::string_view line = Line(text); !line.empty(); line = Line(text)) {
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return 0;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        req.headers.emplace(std::string(line.substr(0, colon)), std::string(value));
    }
    req.body = std::string(text);
    req.remote_addr = "127.0.0.1";

    if (flags & 1) {
        const std::string nonce = std::to_string(school.nonce++);
        req.headers.emplace("PUBLIC-AUTHORIZATION", school.installation);
        req.headers.emplace("AUTHORIZATION", SignatureFor(school.key, req.body, nonce));
        req.headers.emplace("X-Authorization-Nonce", nonce);
    }
    if (flags & 2) {
        req.headers.emplace("Cookie",
                            std::string(teacher::WebSessions::kCookie) + "=" + school.webToken);
        for (std::size_t at = req.body.find("CSRF"); at != std::string::npos;
             at = req.body.find("CSRF", at + school.csrf.size()))
            req.body.replace(at, 4, school.csrf);
    }

    // Every sign-in names the school's one account: a new address each time would cost a whole
    // password hash a run (it is slow on purpose), where one address is soon locked out and
    // answered at once, and the forms around it are read all the same.
    for (std::size_t at = req.body.find("email="); at != std::string::npos;
         at = req.body.find("email=", at + 1)) {
        std::size_t end = req.body.find('&', at);
        req.body.replace(at + 6, (end == std::string::npos ? req.body.size() : end) - at - 6,
                         "teacher%40school.test");
    }

    httplib::Response res;
    school.service->Http().Dispatch(req, res);
    Check(res.status >= 100 && res.status <= 599);
    if (res.get_header_value("Content-Type").find("application/json") != std::string::npos) {
        nlohmann::json body = nlohmann::json::parse(res.body, nullptr, false);
        Check(!body.is_discarded() && body.is_object());
    }
    return 0;
}
