#pragma once

#include "common/platform/IoStatus.h"

#include <string>
#include <string_view>
#include <vector>

// The kinds of drive the folder browser tells apart; the numbers are the drive types it
// was designed with. A mount point of no type is not a drive.
enum DriveType {
    DRIVE_UNKNOWN = 0,
    DRIVE_NO_ROOT_DIR = 1,
    DRIVE_REMOVABLE = 2,
    DRIVE_FIXED = 3,
    DRIVE_REMOTE = 4,
    DRIVE_CDROM = 5,
    DRIVE_RAMDISK = 6,
};

struct Drive {
    std::string strRoot;  // the mount point, ending with '/'
    int nType = DRIVE_UNKNOWN;

    bool operator==(const Drive&) const = default;
};

// The type of a mounted file system:
// - "/" is fixed, whatever it is mounted from;
// - at or below /media, /run/media and /mnt: optical file systems are CD-ROMs, tmpfs and ramfs
//   RAM disks, network file systems remote, pseudo file systems nothing, anything else removable;
// - elsewhere, network file systems are remote; below the system's own places (/proc, /sys,
//   /dev, /run, /boot, /efi, /etc, /usr, /var, /tmp, /snap) nothing is a drive; other disk file
//   systems (a known type, or mounted from a /dev device) are fixed, the rest nothing.
int GetDriveType(std::string_view mountPoint, std::string_view fsType, std::string_view source);

// The drives of a mount table in the format of /proc/self/mounts (octal escapes in the
// fields): each mount point once, with the type of its last mount (which hides the earlier
// ones), mount points of no type left out, sorted by path, so "/" comes first.
std::vector<Drive> ParseMountTable(std::string_view text);

// The root of the file system is a fixed drive even where the mount table does not show it (in a
// chroot, or a container whose root is no mount of its own): it comes first, once.
std::vector<Drive> WithRootDrive(std::vector<Drive> drives);

// The drives of this process's mount table, the root always among them.
IoStatus ListDrives(std::vector<Drive>* out);
