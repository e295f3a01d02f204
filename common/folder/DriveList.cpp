/*
 * Turns the kernel's table of mounts into a sorted list of drives. ListDrives reads the table's
 * text, ParseMountTable cuts it into lines and decodes three fields of each, GetDriveType judges a
 * mount by its place, file system type and source, and WithRootDrive adds the root if it is
 * absent. Parsing and judging work on text alone, so they can run on a made-up table; ListDrives
 * is the one function here that makes system calls.
 */
#include "common/folder/DriveList.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// Whether `path` is `place` or lies below it.
bool IsAtOrBelow(std::string_view path, std::string_view place) {
    // substr stops at the path's end, so a path shorter than `place` fails here and the index on
    // the next line stays in bounds. The test for '/' there keeps "/mediaplayer" from counting as
    // below "/media".
    if (path.substr(0, place.size()) != place) return false;
    return path.size() == place.size() || path[place.size()] == '/';
}

bool IsAtOrBelowAny(std::string_view path, std::initializer_list<std::string_view> places) {
    return std::any_of(places.begin(), places.end(), [&](std::string_view p) { return IsAtOrBelow(path, p); });
}

bool IsOneOf(std::string_view type, std::initializer_list<std::string_view> types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

bool IsNetworkType(std::string_view type) {
    // The prefixes take in versioned names such as nfs4 and smb3. They match nfsd too, but at its
    // usual place, /proc/fs/nfsd, GetDriveType has already ruled the mount out by place.
    return type.starts_with("nfs") || type.starts_with("cifs") || type.starts_with("smb") ||
           IsOneOf(type, {"9p", "afs", "ceph", "glusterfs", "fuse.glusterfs", "ncpfs", "davfs", "fuse.davfs2", "sshfs",
                          "fuse.sshfs", "fuse.rclone", "fuse.s3fs"});
}

bool IsPseudoType(std::string_view type) {
    return IsOneOf(type, {"proc",        "sysfs",      "devtmpfs",  "devpts",      "cgroup",
                          "cgroup2",     "securityfs", "pstore",    "debugfs",     "tracefs",
                          "bpf",         "mqueue",     "hugetlbfs", "configfs",    "fusectl",
                          "binfmt_misc", "autofs",     "efivarfs",  "rpc_pipefs",  "nsfs",
                          "selinuxfs",   "overlay",    "squashfs",  "fuse.portal", "fuse.gvfsd-fuse"});
}

bool IsDiskType(std::string_view type, std::string_view source) {
    // A /dev source is enough by itself, even with an unlisted type. The list serves disk types
    // mounted from something else, such as a zfs data set named "tank/home".
    return source.starts_with("/dev/") ||
           IsOneOf(type, {"ext2", "ext3", "ext4", "xfs", "btrfs", "f2fs", "jfs", "reiserfs", "zfs", "bcachefs", "vfat",
                          "exfat", "ntfs", "ntfs3", "fuseblk", "hfsplus", "nilfs2"});
}

// A field of the mount table: "\040" stands for a space, "\011" a tab, "\012" a line end
// and "\134" a backslash.
std::string Unescape(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // An escape needs three octal digits after the backslash: "\040" gives 0*64 + 4*8 + 0 =
        // 32, a space. Anything shorter is copied unchanged. A decoded backslash is not read
        // again, so "\134040" ends as the four characters "\040".
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string_view digits = field.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                out += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// The first `n` blank-separated fields of a line; fewer when the line has fewer.
std::vector<std::string_view> Fields(std::string_view line, std::size_t n) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (fields.size() < n) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // Blanks at the end of a line give no empty field. The views point into `line`, so the
        // text behind it must outlive the result.
        if (i == line.size()) break;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

}  // namespace

int GetDriveType(std::string_view mountPoint, std::string_view fsType, std::string_view source) {
    // The tests below depend on their order. The root comes first because in a container it is
    // often an overlay, which IsPseudoType would turn away.
    if (mountPoint == "/") return DRIVE_FIXED;
    // Must precede the system places: /run/media lies below /run and would otherwise give no
    // drive.
    if (IsAtOrBelowAny(mountPoint, {"/run/media", "/media", "/mnt"})) {
        if (IsOneOf(fsType, {"iso9660", "udf"})) return DRIVE_CDROM;
        if (IsOneOf(fsType, {"tmpfs", "ramfs"})) return DRIVE_RAMDISK;
        if (IsNetworkType(fsType)) return DRIVE_REMOTE;
        if (IsPseudoType(fsType)) return DRIVE_UNKNOWN;
        return DRIVE_REMOVABLE;
    }
    if (IsAtOrBelowAny(mountPoint,
                       {"/proc", "/sys", "/dev", "/run", "/boot", "/efi", "/etc", "/usr", "/var", "/tmp", "/snap"}))
        return DRIVE_UNKNOWN;
    if (IsNetworkType(fsType)) return DRIVE_REMOTE;
    // Must precede IsDiskType: a squashfs image mounted from /dev/loop3 at /opt/x would otherwise
    // count as fixed because of its source.
    if (IsPseudoType(fsType) || IsOneOf(fsType, {"tmpfs", "ramfs"})) return DRIVE_UNKNOWN;
    return IsDiskType(fsType, source) ? DRIVE_FIXED : DRIVE_UNKNOWN;
}

std::vector<Drive> ParseMountTable(std::string_view text) {
    std::vector<Drive> drives;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // A last line without a line end gives npos: substr then takes all that is left, and
        // `text` becomes empty, which ends the loop.
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

        const std::vector<std::string_view> fields = Fields(line, 3);
        if (fields.size() < 3) continue;
        // Decoded after the split, since a decoded space or tab would cut the field in two.
        const std::string source = Unescape(fields[0]);
        std::string root = Unescape(fields[1]);
        const std::string type = Unescape(fields[2]);
        if (root.empty() || root[0] != '/') continue;
        const int nType = GetDriveType(root, type, source);
        // Added before the comparison below, because the stored roots already end with '/'. "/"
        // itself stays as it is.
        if (root.back() != '/') root += '/';
        // A later mount on the same place hides the earlier one.
        std::erase_if(drives, [&](const Drive& d) { return d.strRoot == root; });
        // The earlier mount is erased even if this one has no type: /data mounted as xfs and then
        // covered by an overlay is no drive at all.
        if (nType >= DRIVE_REMOVABLE && nType <= DRIVE_RAMDISK) drives.push_back({root, nType});
    }
    // "/" is a prefix of every other root, so it sorts first. WithRootDrive relies on this.
    std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) { return a.strRoot < b.strRoot; });
    return drives;
}

std::vector<Drive> WithRootDrive(std::vector<Drive> drives) {
    // Looks at the front alone, so the list must be sorted as ParseMountTable leaves it; otherwise
    // a root further back would be added twice.
    if (drives.empty() || drives.front().strRoot != "/") drives.insert(drives.begin(), Drive{"/", DRIVE_FIXED});
    return drives;
}

IoStatus ListDrives(std::vector<Drive>* out) {
    out->clear();
    // Read to its end: the kernel gives the table a size of 0, so ReadWholeFile would stop at once.
    const char* const path = "/proc/self/mounts";
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return IoStatus::Failure(errno, "open", path);
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved before close, which may change errno.
            const int code = errno;
            close(fd);
            return IoStatus::Failure(code, "read", path);
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    *out = WithRootDrive(ParseMountTable(text));
    return IoStatus::Success();
}
