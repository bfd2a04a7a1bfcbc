#pragma once
// Runs velto-service as its own process, for the tests of its command line.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "harness/BrokenPipes.h"

namespace velto::test {

struct ProcessResult {
    int status = -1;
    std::string out;
    std::string err;
};

class Process {
  public:
    // Starts the program with args; input is written to its standard input, which then closes.
    Process(const std::string& program, const std::vector<std::string>& args,
            const std::string& input = "") {
        int in[2], out[2], err[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // A test that dies (a timeout, a crash) must not leave its service or balancer
            // holding ports and folders: the child goes with it.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
                ::close(fd);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        if (!input.empty()) {
            // The program may end before it reads (a command that takes no input): the write then
            // fails and the program's result tells, instead of SIGPIPE ending the test binary.
            IgnoreBrokenPipes();
            [[maybe_unused]] const ssize_t written = ::write(in[1], input.data(), input.size());
        }
        ::close(in[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~Process() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
        if (err_ >= 0) ::close(err_);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Reads standard output until a line containing text arrives (true) or the output ends or
    // timeoutMs passes (false). Everything read is kept in out.
    bool WaitForLine(const std::string& text, int timeoutMs = 20000) {
        for (int waited = 0; waited < timeoutMs; waited += 50) {
            if (out.find(text) != std::string::npos &&
                out.find('\n', out.find(text)) != std::string::npos)
                return true;
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                char buffer[4096];
                ssize_t n = ::read(out_, buffer, sizeof buffer);
                if (n <= 0) return false;
                out.append(buffer, static_cast<size_t>(n));
            }
        }
        return false;
    }

    void Signal(int signal) { ::kill(pid_, signal); }

    // Reads what is left and waits for the end.
    ProcessResult Finish() {
        ProcessResult r;
        std::string rest = Drain(out_), errors = Drain(err_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        waited_ = true;
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.out = out + rest;
        r.err = errors;
        return r;
    }

    std::string out;

  private:
    static std::string Drain(int fd) {
        std::string text;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<size_t>(n));
        return text;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    bool waited_ = false;
};

inline ProcessResult RunService(const std::vector<std::string>& args,
                                const std::string& input = "") {
    Process p(VELTO_SERVICE_BINARY, args, input);
    return p.Finish();
}

}  // namespace velto::test
