// velto-service: the classroom web service, or its admin commands.

#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include "server/AdminCommands.h"
#include "server/CommandLine.h"
#include "server/DemoSeed.h"
#include "server/Log.h"
#include "server/Service.h"
#include "server/family/FamilyRoutes.h"
#include "server/teacher/TeacherRoutes.h"

namespace {

int Fail(const std::string& why) {
    std::fprintf(stderr, "velto-service: %s\n", why.c_str());
    return 1;
}

int Serve(const velto::server::ServeOptions& o) {
    using namespace velto::server;
    SetQuiet(o.quiet);
    // The signals go to one waiting thread, which stops the service cleanly.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<Database> db = OpenDatabase(o.database, o.dataDir);
    if (o.demo) SeedDemo(*db, std::cout);
    ServiceOptions options;
    options.host = o.host;
    options.port = o.port;
    options.certFile = o.cert;
    options.keyFile = o.key;
    options.allowedOrigins = o.allowedOrigins;
    options.threads = o.threads;
    options.extraRoutes.push_back(teacher::AddTeacherRoutes);
    options.extraRoutes.push_back(family::AddFamilyRoutes);
    Service service(*db, options);
    service.Listen();
    std::thread([&service, signals] {
        int signal = 0;
        sigwait(&signals, &signal);
        LogLine("stopping on signal " + std::to_string(signal));
        service.Stop();
    }).detach();
    std::cout << "velto-service listening on " << service.BaseUrl() << " ("
              << (o.database.empty() ? "SQLite in " + o.dataDir : std::string("PostgreSQL")) << ")"
              << std::endl;
    service.Run();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velto::server;
    // argv[0], the program's own name, is left out.
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine line;
    try {
        line = ParseCommandLine(args);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    if (line.help) {
        std::cout << kUsage;
        return 0;
    }
    try {
        if (line.admin) {
            // OpenDatabase applies missing migrations here too, so an admin command can be the
            // first to touch a new database.
            std::unique_ptr<Database> db =
                OpenDatabase(line.command.database, line.command.dataDir);
            RunAdminCommand(*db, line.command, std::cin, std::cout);
            return 0;
        }
        return Serve(line.serve);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
