#pragma once

// Whether the process at the other end of the connected local socket `fd` runs as this user.
// A private folder keeps other users from the sockets in it; this holds even where it does not
// (a folder opened up, a socket passed on).
bool PeerIsSameUser(int fd);
