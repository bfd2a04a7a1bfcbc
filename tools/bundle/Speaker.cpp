#include "tools/bundle/Speaker.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

extern char** environ;

namespace velto::bundle {
namespace {

namespace fs = std::filesystem;

// Children are 4 to 7: slower than espeak's default of 175 words a minute, single sounds
// slowest so that a vowel is long enough to hear.
std::string Rate(Voice voice) {
    switch (voice) {
        case Voice::Sound:
            return "100";
        case Voice::Word:
            return "115";
        case Voice::Sentence:
            return "140";
    }
    return "115";
}

// Everything that shapes the sound; a change here or in the input remakes the recording.
std::string Said(const Recording& r) {
    return "espeak-ng -v en-gb -s " + Rate(r.voice) + " | sox 22050 Hz mono q4 trim norm\n" +
           r.input + "\n";
}

// Runs a program with arguments (no shell, so no quoting of the words to say); returns its
// exit status or -1 when it could not start.
int Run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Empty when done, else the reason.
std::string Speak(const Recording& r, const fs::path& outDir, const fs::path& tmpDir, bool& made) {
    fs::path ogg = outDir / (r.name + ".ogg");
    fs::path said = outDir / (r.name + ".said");
    std::string wanted = Said(r);
    std::error_code ec;
    if (fs::exists(ogg, ec) && ReadAll(said) == wanted) return {};
    made = true;
    fs::path wav = tmpDir / (r.name + ".wav");
    fs::path tmpOgg = tmpDir / (r.name + ".ogg");
    int rc = Run({"espeak-ng", "-v", "en-gb", "-s", Rate(r.voice), "-w", wav.string(), r.input});
    if (rc != 0) return "espeak-ng failed (status " + std::to_string(rc) + ")";
    // Trim espeak's leading and trailing silence so that clip lengths pace the games, then
    // leave a short breath at both ends.
    rc = Run(
        {"sox",           wav.string(), "-r",      "22050", "-c",   "1",       "-C",      "4",
         tmpOgg.string(), "silence",    "1",       "0.01",  "0.1%", "reverse", "silence", "1",
         "0.01",          "0.1%",       "reverse", "norm",  "-1",   "pad",     "0.05",    "0.15"});
    fs::remove(wav, ec);
    if (rc != 0) return "sox failed (status " + std::to_string(rc) + ")";
    fs::rename(tmpOgg, ogg, ec);
    if (ec) return "cannot move the recording into place: " + ec.message();
    std::ofstream note(said, std::ios::binary | std::ios::trunc);
    note << wanted;
    if (!note) return "cannot write " + said.string();
    return {};
}

}  // namespace

SpeakResult SpeakAll(const std::vector<Recording>& recordings, const fs::path& outDir,
                     unsigned jobs) {
    SpeakResult result;
    fs::path tmpDir = outDir / ".tmp";
    std::error_code ec;
    fs::create_directories(tmpDir, ec);
    if (ec) {
        result.errors.push_back("cannot create " + tmpDir.string() + ": " + ec.message());
        return result;
    }
    std::atomic<size_t> next{0};
    std::mutex lock;
    auto work = [&] {
        for (size_t i = next++; i < recordings.size(); i = next++) {
            bool made = false;
            std::string error = Speak(recordings[i], outDir, tmpDir, made);
            std::lock_guard<std::mutex> guard(lock);
            if (!error.empty())
                result.errors.push_back("recording \"" + recordings[i].name + "\": " + error);
            else if (made)
                ++result.made;
            else
                ++result.kept;
        }
    };
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < std::max(1u, jobs); ++i)
        workers.emplace_back(work);
    for (std::thread& t : workers)
        t.join();
    return result;
}

}  // namespace velto::bundle
