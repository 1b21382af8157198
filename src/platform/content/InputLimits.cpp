/*
 * Reads a file into a string through POSIX calls while holding it to a byte cap twice: the size
 * from fstat turns away an oversized regular file before any read, and a check on each chunk
 * covers devices, pipes and files that grow meanwhile.
 */
#include "platform/content/InputLimits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ry {
namespace {

std::string Size(std::size_t bytes) {
    // Whole multiples of 1 MiB print as MiB: 67108864 gives "64 MiB", while 1500 gives "1500
    // bytes".
    constexpr std::size_t kMiB = 1u << 20;
    if (bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string ReadFileCapped(const std::filesystem::path& file, std::string_view what,
                           std::size_t maxBytes) {
    const std::string named = "the " + std::string(what) + " " + file.string();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw InputError("cannot read " + named + ": " + std::strerror(errno));
    // Closes the descriptor on every way out, the throws below included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw InputError("cannot read " + named + ": " + std::strerror(errno));
    if (S_ISDIR(info.st_mode)) throw InputError(named + " is a directory");
    const bool regular = S_ISREG(info.st_mode);
    if (regular && static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        throw InputError(named + " is larger than " + Size(maxBytes));

    std::string text;
    if (regular) text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any data came; try again.
            if (errno == EINTR) continue;
            throw InputError("cannot read " + named + ": " + std::strerror(errno));
        }
        // Tested before the append, so text never grows past maxBytes; a file of exactly maxBytes
        // is accepted.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes)
            throw InputError(named + " is larger than " + Size(maxBytes));
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

}  // namespace ry
