// Whole-process figures of velto: a later start (the bundle and the introduction video already
// behind it) to the first presented frame of the first menu, less the loading screen's fixed
// 2.125 s, against a bare SDL program that opens a window and presents one frame; and the peak
// memory of autoplayed sequences against `velto --help`: twenty headless (memory that grows
// sequence by sequence shows only over many), one in the window (played in real time). Run
// under xvfb-run:
//   bench_process VELTO EMPTY_PROGRAM

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/BenchRow.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double milliseconds = 0;  // to the awaited line, or to the end
    double peakMegabytes = 0;
    bool sawLine = false;
};

// Starts the command with standard error on a pipe; with `line`, stops it once that line appears.
Run Start(const std::vector<std::string>& command, const std::string& line) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 2);
        int null = ::open("/dev/null", 1);
        if (null >= 0) dup2(null, 1);
        close(pipeFds[0]);
        std::vector<char*> argv;
        for (auto& a : command)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    Run run;
    std::string pending;
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        pending.append(buffer, static_cast<size_t>(got));
        if (!line.empty() && pending.find(line) != std::string::npos) {
            run.milliseconds =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            run.sawLine = true;
            kill(pid, SIGKILL);
            break;
        }
        if (pending.size() > 65536) pending.erase(0, pending.size() - 1024);
    }
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!run.sawLine)
        run.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return run;
}

std::string Fresh(const char* name) {
    auto path = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path);
    return path.string();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_process VELTO EMPTY_PROGRAM\n");
        return 2;
    }
    std::string velto = argv[1], empty = argv[2];
    int missed = 0;

    // A later start: the first one downloads the bundle and plays the video.
    std::string data = Fresh("velto-bench-start");
    Start({velto, "--headless", "--data-dir", data, "--frames", "400"}, "");
    std::vector<double> starts, bare;
    for (int i = 0; i < 5; ++i) {
        Run r = Start({velto, "--data-dir", data, "--debug-log"},
                      "[Window] first frame of PhaseSelect presented");
        if (!r.sawLine) {
            std::fprintf(stderr, "process bench: velto never reached the first menu\n");
            return 1;
        }
        starts.push_back(r.milliseconds - 2125);
        Run floor = Start({empty}, "presented");
        if (!floor.sawLine) {
            std::fprintf(stderr, "process bench: the empty program presented no frame\n");
            return 1;
        }
        bare.push_back(floor.milliseconds);
    }
    missed += !bench::PrintRow("later_start_to_menu_window", bench::Median(starts),
                               bench::Median(bare), {.most = 150, .text = "<=150ms"});

    double help = Start({velto, "--help"}, "").peakMegabytes;
    Run headless = Start({velto, "--headless", "--autoplay", "20", "--seed", "1", "--data-dir",
                          Fresh("velto-bench-memory-headless")},
                         "");
    missed += !bench::PrintRow("peak_memory_headless", headless.peakMegabytes, help,
                               {.most = 30, .text = "<=30MB"});
    Run window = Start({velto, "--autoplay", "20", "--seed", "1", "--data-dir",
                        Fresh("velto-bench-memory-window")},
                       "");
    missed += !bench::PrintRow("peak_memory_window", window.peakMegabytes, help,
                               {.most = 100, .text = "<=100MB"});
    return missed;
}
