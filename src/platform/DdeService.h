#pragma once
// Where DDE services meet their clients: each service is a local socket named
// after the service in lower case ("QEL" -> ".../qel"), in a folder that only
// the user may enter. The folder is the user's runtime folder, or the one
// named by TARNWICK_DDE_DIR (tests give each run its own).

#include <QString>

namespace vb::Dde {

// The folder of the services, as an absolute host path.
QString ServiceFolder();

// The socket path of a service; the service name is compared without regard to case.
QString ServicePath(const QString& service);

// Whether the folder exists, belongs to this user and grants nothing to anyone
// else; a client talks only to servers in such a folder.
bool IsPrivateFolder(const QString& folder);

// Whether the socket at the path belongs to this user.
bool IsOwnSocket(const QString& path);

// For a server: makes the folder when it is missing, granting rights to this
// user only. False when it exists but is not private (another user's, or open to others).
bool MakePrivateFolder(const QString& folder);

} // namespace vb::Dde
