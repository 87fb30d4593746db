/*
 * Fills the buffer from getrandom, repeating until `size` reaches 0, because a call may return
 * fewer bytes or be interrupted by a signal.
 */
#include "system_random.h"

#include <cerrno>
#include <sys/random.h>

bool FillSystemRandom(void* buffer, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const ssize_t got = getrandom(bytes, size, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}
