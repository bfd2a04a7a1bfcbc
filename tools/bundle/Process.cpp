/*
 * Starts a program with posix_spawnp, points its standard output and error at files, and waits for
 * it to finish. Standard input is inherited from the caller.
 */
#include "tools/bundle/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace velto::bundle {

int RunProgram(const std::vector<std::string>& args, const std::filesystem::path& errorFile,
               const std::filesystem::path& outputFile) {
    if (args.empty()) return -1;
    std::vector<char*> argv;
    // The pointers borrow the strings of args, which outlive the call.
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string out = outputFile.empty() ? std::string("/dev/null") : outputFile.string();
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string err = errorFile.empty() ? std::string("/dev/null") : errorFile.string();
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    // An exit status is 0 to 255, so -1 stays free for a program ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace velto::bundle
