/*
 * Reads a whole file or stream into a string, up to kMaxInputBytes, and reports refusals as
 * InputFileError. A file's kind and size are checked on the open descriptor before reading, while
 * a stream has no known size and is measured as it grows.
 */
#include "platform/session/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/session/message.h"

namespace lapmon {
namespace {

// `shown` is the input as the message names it.
[[noreturn]] void Refuse(const std::string& shown, const std::string& reason) {
    throw InputFileError(shown + " " + reason);
}

std::string TooLarge() { return "is larger than " + std::to_string(kMaxInputBytes >> 20) + " MB"; }

}  // namespace

std::string ReadInputFile(const std::string& path) {
    // Non-blocking, so that naming a pipe with no writer cannot hang the start.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // The reason is built first, before another call can change errno.
        std::string reason = std::string("cannot be read: ") + std::strerror(errno);
        Refuse(Echo(path), reason);
    }
    struct stat status;
    bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (!regular) {
        ::close(fd);
        Refuse(Echo(path), "is not a regular file");
    }
    if (static_cast<size_t>(status.st_size) > kMaxInputBytes) {
        ::close(fd);
        Refuse(Echo(path), TooLarge());
    }
    std::string text(static_cast<size_t>(status.st_size), '\0');
    size_t done = 0;
    while (done < text.size()) {
        // A read may return fewer bytes than asked for, so each one continues at done.
        ssize_t got = ::read(fd, text.data() + done, text.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    // Saved because close may overwrite errno.
    int error = errno;
    ::close(fd);
    if (done < text.size()) Refuse(Echo(path), std::string("cannot be read: ") + std::strerror(error));
    return text;
}

std::string ReadInputStream(std::istream& in, const std::string& name) {
    std::string text;
    char buffer[65536];
    // The last, shorter block makes read fail, yet gcount still reports its bytes; without that
    // test the end of the input would be lost.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxInputBytes) Refuse(name, TooLarge());
    }
    return text;
}

}  // namespace lapmon
