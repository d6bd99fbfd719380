/*
 * Replaces a file in one step: the text goes to a sibling ".new" file, is flushed to disk, and is
 * then renamed over the path, so a failure leaves the earlier content in place.
 */
#include "platform/sdk/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace tp::sdk {

bool WritePrivateFile(const std::string& path, const std::string& text) {
    const std::string temp = path + ".new";
    ::unlink(temp.c_str());
    // With O_EXCL the open fails if something took the name again after the unlink.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0600) == 0 &&
              ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
              ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace tp::sdk
