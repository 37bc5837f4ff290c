#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace lapmon::testing {

// Makes a file or folder read-only for the test's life, for root too: mode bits alone do not
// stop root, so the file system's immutable flag is set when the test runs as root.
class ReadOnly {
public:
    explicit ReadOnly(std::string path) : path_(std::move(path)) {
        struct stat status;
        if (::stat(path_.c_str(), &status) != 0) return;
        mode_ = status.st_mode & 07777;
        ::chmod(path_.c_str(), mode_ & ~0222);
        ok_ = ::geteuid() != 0 || SetImmutable(true);
    }
    ~ReadOnly() {
        if (::geteuid() == 0) SetImmutable(false);
        ::chmod(path_.c_str(), mode_);
    }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;
    // False when the file system cannot make the file read-only for root.
    bool ok() const { return ok_; }

private:
    bool SetImmutable(bool on) {
        int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }

    std::string path_;
    mode_t mode_ = 0;
    bool ok_ = false;
};

}  // namespace lapmon::testing
