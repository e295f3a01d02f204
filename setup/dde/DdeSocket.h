#pragma once

#include "common/platform/IoStatus.h"
#include "common/platform/PeerCredentials.h"
#include "setup/dde/DdeTransport.h"

#include <string>
#include <string_view>

// The pieces that the client and the servers of a conversation share on this system: every
// server listens on a socket of its own (AF_UNIX, SOCK_SEQPACKET, so each message is one
// packet) in a folder of the user's own beside the instance locks; a client offers its
// conversation to each of them in turn. A message is its name and its fields, each ended by a
// NUL: "INITIATE" service topic, "ACK" "+"/"-" [service topic], "EXECUTE" command,
// "TERMINATE".

// The folder of the server sockets.
std::string DdeSocketFolder();
// Makes it (and its parent) with mode 0700; each must be a folder of this user's only.
IoStatus EnsureDdeSocketFolder(const std::string& folder);

std::string EncodeDdeMessage(const DdeMessage& message);
bool DecodeDdeMessage(std::string_view packet, DdeMessage* out);

// Sends one packet; false when the peer is gone.
bool SendDdePacket(int fd, const std::string& packet);
// Waits up to `timeoutMs` (-1: no limit) for one packet: 1 read, 0 time-out, -1 the peer is gone.
int ReceiveDdePacket(int fd, int timeoutMs, std::string* out);
