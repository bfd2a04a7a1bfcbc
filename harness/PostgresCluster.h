#pragma once
// A throwaway PostgreSQL cluster for one test process: initdb and pg_ctl of Debian's postgresql
// package, on a free loopback port, in a temporary folder that is removed with the cluster. The
// server refuses to run as root, so under root the cluster belongs to "nobody".
//
// Each test asks for a database of its own (Fresh()), so tests never see each other's rows.

#include <pwd.h>
#include <unistd.h>

#include <pqxx/pqxx>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "harness/LoopbackPort.h"

namespace velto::test {

class PostgresCluster {
  public:
    PostgresCluster() {
        bin_ = FindBinaries();
        std::string pattern = (std::filesystem::temp_directory_path() / "velto-pg-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        data_ = root_ + "/data";
        port_ = UnusedLoopbackPort();
        if (port_ == 0) throw std::runtime_error("no free loopback port");
        std::string asUser;
        if (::geteuid() == 0) {
            passwd* nobody = ::getpwnam("nobody");
            if (!nobody) throw std::runtime_error("no user \"nobody\" to own the test cluster");
            std::filesystem::permissions(root_, std::filesystem::perms::owner_all |
                                                    std::filesystem::perms::group_exec |
                                                    std::filesystem::perms::others_exec);
            if (::chown(root_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
                throw std::runtime_error("cannot hand the cluster folder to nobody");
            asUser = "setpriv --reuid=" + std::to_string(nobody->pw_uid) +
                     " --regid=" + std::to_string(nobody->pw_gid) + " --clear-groups ";
        }
        Run(asUser + bin_ +
                "/initdb --no-sync --auth=trust --username=velto --encoding=UTF8 "
                "--no-locale -D " +
                data_ + " > " + root_ + "/initdb.log 2>&1",
            "initdb");
        Run(asUser + bin_ + "/pg_ctl -w -t 60 -D " + data_ + " -l " + root_ +
                "/server.log -o \"-p " + std::to_string(port_) +
                " -c listen_addresses=127.0.0.1 -c unix_socket_directories='' -c fsync=" +
                (std::getenv("VELTO_PG_FSYNC") ? "on" : "off") +
                " -c max_connections=300\" start > " + root_ + "/pg_ctl.log 2>&1",
            "pg_ctl start");
        stop_ = asUser + bin_ + "/pg_ctl -w -D " + data_ + " -m immediate stop > /dev/null 2>&1";
    }
    ~PostgresCluster() {
        if (!stop_.empty() && std::system(stop_.c_str()) != 0) {
            // Already gone; the folder goes anyway.
        }
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    std::string Url(const std::string& database) const {
        return "postgresql://velto@127.0.0.1:" + std::to_string(port_) + "/" + database;
    }

    // A new empty database; its URL.
    std::string Fresh() {
        std::string name = "t" + std::to_string(++databases_);
        pqxx::connection admin(Url("postgres"));
        pqxx::nontransaction tx(admin);
        tx.exec("CREATE DATABASE " + name);
        return Url(name);
    }

    // The cluster shared by every test of the process.
    static PostgresCluster& Shared() {
        static PostgresCluster cluster;
        return cluster;
    }

  private:
    static std::string FindBinaries() {
        std::vector<std::filesystem::path> found;
        std::error_code ec;
        for (auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
            if (std::filesystem::exists(entry.path() / "bin" / "initdb"))
                found.push_back(entry.path() / "bin");
        if (found.empty())
            throw std::runtime_error(
                "PostgreSQL's initdb is not installed (scripts/install-deps.sh installs it)");
        std::sort(found.begin(), found.end());
        return found.back().string();
    }

    void Run(const std::string& command, const std::string& what) {
        if (std::system(command.c_str()) != 0) {
            std::ifstream log(root_ + (what == "initdb" ? "/initdb.log" : "/server.log"));
            std::stringstream text;
            text << log.rdbuf();
            throw std::runtime_error(what + " failed: " + text.str());
        }
    }

    std::string bin_;
    std::string root_;
    std::string data_;
    std::string stop_;
    int port_ = 0;
    int databases_ = 0;
};

}  // namespace velto::test
