/*
 * Wraps POSIX shutdown for both directions, ignoring negative descriptors.
 */
#include "platform/socketcut.h"

#include <sys/socket.h>

namespace platform {

void cutSocket(int fd) noexcept
{
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

} // namespace platform
