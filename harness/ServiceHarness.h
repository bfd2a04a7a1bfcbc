#pragma once
// The real classroom service in the test's own process, on a free loopback port, over a fresh
// SQLite file (or a database the test opened), with a small school in it: one teacher with two
// classes and their pupils, a parent, and helpers that sign requests the way the game does.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>

#include "harness/TempFolder.h"
#include "server/Passwords.h"
#include "server/Service.h"
#include "server/Signature.h"
#include "server/storage/Database.h"
#include "server/store/Accounts.h"
#include "server/store/Classes.h"
#include "server/store/Devices.h"
#include "server/store/Sessions.h"

namespace velto::test {

struct SchoolFixture {
    std::int64_t schoolId = 0;
    std::int64_t teacherId = 0;
    std::int64_t otherTeacherId = 0;
    std::int64_t parentId = 0;
    std::int64_t robins = 0;
    std::int64_t owls = 0;
    std::int64_t amara = 0, ben = 0, grace = 0;
    // A pupil of the other teacher, whom this teacher's devices may not reach.
    std::int64_t stranger = 0;
};

inline constexpr const char* kTeacherEmail = "teacher@school.test";
inline constexpr const char* kTeacherPassword = "correct horse";
inline constexpr const char* kParentEmail = "parent@home.test";
inline constexpr const char* kParentPassword = "parent pass";

// Hashing is slow on purpose, so each test binary hashes its two passwords once.
inline const std::string& TeacherHash() {
    static const std::string hash = server::HashPassword(kTeacherPassword);
    return hash;
}
inline const std::string& ParentHash() {
    static const std::string hash = server::HashPassword(kParentPassword);
    return hash;
}

inline SchoolFixture SeedSchool(server::Database& db) {
    using namespace server;
    SchoolFixture s;
    db.Transact([&](Sql& sql) {
        s.schoolId = CreateSchool(sql, "Hill Primary", 1);
        s.teacherId = CreateAccount(sql, Role::Teacher, kTeacherEmail, "Ms Hill", TeacherHash(),
                                    s.schoolId, 1);
        s.otherTeacherId = CreateAccount(sql, Role::Teacher, "other@school.test", "Mr Dale",
                                         TeacherHash(), s.schoolId, 1);
        s.parentId =
            CreateAccount(sql, Role::Parent, kParentEmail, "Pat", ParentHash(), std::nullopt, 1);
        s.robins = CreateClass(sql, s.schoolId, s.teacherId, "Robins", 1);
        s.owls = CreateClass(sql, s.schoolId, s.teacherId, "Owls", 1);
        s.amara = CreatePupil(sql, s.robins, "Amara", 1);
        s.ben = CreatePupil(sql, s.robins, "Zo\u00eb Ben", 1);
        s.grace = CreatePupil(sql, s.owls, "Grace", 1);
        std::int64_t otherClass = CreateClass(sql, s.schoolId, s.otherTeacherId, "Wrens", 1);
        s.stranger = CreatePupil(sql, otherClass, "Sid", 1);
    });
    return s;
}

// Counts of every table's rows, to show that a refused request changed nothing.
inline std::string TableCounts(server::Database& db) {
    std::string counts;
    db.Transact([&](server::Sql& sql) {
        counts.clear();
        for (const char* table :
             {"schools", "accounts", "login_throttle", "classes", "pupils", "devices", "nonces",
              "sessions", "session_games", "session_attempts"}) {
            auto rows = sql.Query(std::string("SELECT COUNT(*) FROM ") + table, {});
            counts += std::string(table) + "=" + rows.at(0).Text(0) + " ";
        }
        auto revoked = sql.Query("SELECT COUNT(*) FROM devices WHERE revoked_at IS NOT NULL", {});
        counts += "revoked=" + revoked.at(0).Text(0);
    });
    return counts;
}

// A device as the game holds it: installation identifier and key; signs like the game.
struct TestDevice {
    std::string installation;
    std::string key;
    int nextNonce = 1000;

    httplib::Headers Sign(const std::string& body) {
        std::string nonce = std::to_string(nextNonce++);
        return {{"PUBLIC-AUTHORIZATION", installation},
                {"AUTHORIZATION", server::SignatureFor(key, body, nonce)},
                {"X-Authorization-Nonce", nonce}};
    }
};

inline std::string NewInstallationId() {
    return server::RandomHex(64);
}

// Tests have the service close each connection after its reply; a benchmark keeps them open for
// the next request, as the service a school runs does with the game's client.
enum class Connections { CloseEach, KeepOpen };

class RunningService {
  public:
    // A fresh SQLite file.
    RunningService(server::ServiceOptions options = {},
                   Connections connections = Connections::CloseEach)
        : owned_(server::OpenDatabase("", folder_.path())), db_(*owned_) {
        Begin(std::move(options), connections);
    }
    // A database the test opened (PostgreSQL, or a second service on the same database).
    RunningService(server::Database& db, server::ServiceOptions options = {},
                   Connections connections = Connections::CloseEach)
        : db_(db) {
        Begin(std::move(options), connections);
    }

    server::Database& db() { return db_; }
    server::Service& service() { return *service_; }
    std::string BaseUrl() const { return service_->BaseUrl(); }
    int Port() const { return service_->Port(); }

    // The test's clock (Unix seconds); starts at a fixed day.
    std::atomic<std::int64_t> now{1'800'000'000};

    httplib::Client Client() {
        httplib::Client client("127.0.0.1", Port());
        // Generous: the machine may be busy, and a refused connection fails at once anyway.
        client.set_connection_timeout(10, 0);
        client.set_read_timeout(10, 0);
        client.set_write_timeout(10, 0);
        return client;
    }
    httplib::Result PostJson(const std::string& path, const std::string& body,
                             const httplib::Headers& headers = {}) {
        return Client().Post(path.c_str(), headers, body, "application/json");
    }
    httplib::Result PostSigned(TestDevice& device, const std::string& path, const std::string& body,
                               httplib::Headers extra = {}) {
        httplib::Headers headers = device.Sign(body);
        headers.insert(extra.begin(), extra.end());
        return PostJson(path, body, headers);
    }

    // A POST that announces a body of declaredLength bytes but sends only its headers, as a
    // client waiting for leave to send would; the raw reply (status line, headers and body).
    std::string PostAnnouncing(const std::string& path, std::size_t declaredLength,
                               const httplib::Headers& headers) {
        // A connection the busy machine dropped is tried again; the reply is the test.
        std::string reply;
        for (int attempt = 0; attempt < 3 && reply.empty(); ++attempt)
            reply = PostAnnouncingOnce(path, declaredLength, headers);
        return reply;
    }
    std::string PostAnnouncingOnce(const std::string& path, std::size_t declaredLength,
                                   const httplib::Headers& headers) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(Port()));
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            if (fd >= 0) ::close(fd);
            return "";
        }
        std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        for (auto& [name, value] : headers)
            request += name + ": " + value + "\r\n";
        request +=
            "Content-Type: application/json\r\nContent-Length: " + std::to_string(declaredLength) +
            "\r\n\r\n";
        std::string reply;
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
            timeval wait{10, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            char buffer[4096];
            ssize_t n;
            while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
                reply.append(buffer, static_cast<std::size_t>(n));
                auto end = reply.find("\r\n\r\n");
                if (end != std::string::npos && reply.find('}', end) != std::string::npos) break;
            }
        }
        ::close(fd);
        return reply;
    }

    // Enrols a new installation for the account directly in the store.
    TestDevice Enrol(std::int64_t accountId, bool isParent = false) {
        TestDevice device{NewInstallationId(), ""};
        db_.Transact([&](server::Sql& sql) {
            device.key = server::EnrolDevice(sql, device.installation, accountId, isParent, now);
        });
        return device;
    }

  private:
    void Begin(server::ServiceOptions options, Connections connections) {
        options.port = 0;
        // What a test leaves of its clients is closed with each reply, never kept past it.
        if (connections == Connections::CloseEach) options.keepAliveSeconds = 0;
        if (!options.clock) options.clock = [this] { return now.load(); };
        service_ = std::make_unique<server::Service>(db_, std::move(options));
        service_->Listen();
        service_->Start();
    }

    TempFolder folder_;
    std::unique_ptr<server::Database> owned_;
    server::Database& db_;
    std::unique_ptr<server::Service> service_;
};

}  // namespace velto::test
