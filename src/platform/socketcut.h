#pragma once

namespace platform {

// Ends both directions of an open socket without closing it: a thread
// blocked reading or writing it returns at once with the connection lost,
// and the descriptor stays its owner's to close.
void cutSocket(int fd) noexcept;

} // namespace platform
