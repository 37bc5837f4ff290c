#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace lapmon::testing {

// The real lapmon binary as a child whose standard output the test reads line by line, so that
// it can be killed at a point of its play.
class LapmonChild {
public:
    explicit LapmonChild(const std::vector<std::string>& arguments) {
        const char* binary = std::getenv("LAPMON_BINARY");
        int out[2];
        if (!binary || ::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            int devNull = ::open("/dev/null", O_RDWR);
            ::dup2(devNull, STDIN_FILENO);
            ::dup2(devNull, STDERR_FILENO);
            std::vector<char*> argv{const_cast<char*>(binary)};
            for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            ::execv(binary, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        out_ = out[0];
    }
    ~LapmonChild() {
        Kill();
        if (out_ >= 0) ::close(out_);
    }
    LapmonChild(const LapmonChild&) = delete;
    LapmonChild& operator=(const LapmonChild&) = delete;

    bool started() const { return pid_ > 0; }
    // True while the child has not ended; an ended child is reaped, and Kill() reports false.
    bool Running() {
        if (pid_ <= 0) return false;
        if (::waitpid(pid_, &status_, WNOHANG) == 0) return true;
        pid_ = -1;
        return false;
    }
    // False once the child's output has ended; the line read is lastLine().
    bool ReadLine() {
        lastLine_.clear();
        for (char c; ::read(out_, &c, 1) == 1; lastLine_ += c)
            if (c == '\n') return true;
        return false;
    }
    const std::string& lastLine() const { return lastLine_; }
    // Kills the child if it still runs and waits for it; true when the kill ended it.
    bool Kill() {
        if (pid_ <= 0) return false;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
        pid_ = -1;
        return WIFSIGNALED(status_) && WTERMSIG(status_) == SIGKILL;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int status_ = 0;
    std::string lastLine_;
};

}  // namespace lapmon::testing
