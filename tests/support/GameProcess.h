#pragma once
// The game binary as a process of its own, for the tests that run it end to end: its output
// read as it comes, killed or waited for.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace ry::test {

struct Result {
    int status = -1;  // exit code, or -signal
    std::string out, err;
};

// A running game (or another program: `program`, looked up on PATH) with its stdout and
// stderr on pipes.
class GameProcess {
public:
    explicit GameProcess(const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {},
                         const std::string& program = RAMYARD_BIN) {
        int outPipe[2], errPipe[2];
        if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
        std::vector<std::string> argStore{program};
        argStore.insert(argStore.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : argStore) argv.push_back(a.data());
        argv.push_back(nullptr);
        // getenv returns the first match: the overrides go in front.
        std::vector<std::string> envStore = env;
        for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& e : envStore) envp.push_back(e.data());
        envp.push_back(nullptr);
        int rc = posix_spawnp(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(outPipe[1]);
        close(errPipe[1]);
        out_ = outPipe[0];
        err_ = errPipe[0];
        if (rc != 0) throw std::runtime_error("cannot start " + program);
    }
    ~GameProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
        if (out_ >= 0) close(out_);
        if (err_ >= 0) close(err_);
    }

    // Reads until stdout holds `line` as a whole line; false on EOF or after a generous limit
    // that only a broken build reaches.
    bool ReadUntilLine(const std::string& line) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (result_.out.find(line + "\n") == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (!Pump(200)) return result_.out.find(line + "\n") != std::string::npos;
        }
        return true;
    }

    // The next whole line of stdout not read by ReadLine yet; empty on EOF or after the limit.
    std::string ReadLine() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::size_t end;
        while ((end = result_.out.find('\n', lineStart_)) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline || !Pump(200)) return "";
        }
        std::string line = result_.out.substr(lineStart_, end - lineStart_);
        lineStart_ = end + 1;
        return line;
    }

    Result Finish() {
        while (Pump(-1)) {
        }
        Wait();
        return result_;
    }

    // Whether the game has ended, without waiting; once it has, its output is all read.
    bool Ended() {
        if (pid_ <= 0) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        result_.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        pid_ = -1;
        while (Pump(-1)) {
        }
        return true;
    }
    const Result& result() const { return result_; }

    Result Kill() {
        kill(pid_, SIGKILL);
        Wait();
        return result_;
    }

private:
    // One poll round over both pipes; false once both are at EOF.
    bool Pump(int timeoutMs) {
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        int open = (out_ >= 0) + (err_ >= 0);
        if (open == 0) return false;
        if (poll(fds, 2, timeoutMs) < 0 && errno != EINTR) return false;
        std::string* sinks[2] = {&result_.out, &result_.err};
        int* fdsOwned[2] = {&out_, &err_};
        for (int i = 0; i < 2; ++i) {
            if (*fdsOwned[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            ssize_t n = read(*fdsOwned[i], buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(*fdsOwned[i]);
                *fdsOwned[i] = -1;
            }
        }
        return out_ >= 0 || err_ >= 0;
    }

    void Wait() {
        if (pid_ <= 0) return;
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        result_.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        pid_ = -1;
    }

    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    std::size_t lineStart_ = 0;
    Result result_;
};

}  // namespace ry::test
