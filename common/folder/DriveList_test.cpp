/*
 * Checks the drive list at three levels: whole mount tables given as text, single calls of
 * GetDriveType, and the real table of the machine that runs the tests. The text tables need no
 * mounts or privileges, while the last test needs a readable /proc/self/mounts. Doubled
 * backslashes in the literals put the table's own octal escapes into the text.
 */
#include "common/folder/DriveList.h"

#include <gtest/gtest.h>

namespace {

// A desktop's mount table with a container's quirks: what shows, in what order, as what.
TEST(DriveList, MountTableGivesTheDrivesByPlaceAndType) {
    // Some rows hang on the order of the rules: the disc below /run/media is kept although /run is
    // a system place, and the overlay on "/" replaces the ext4 root yet stays fixed. "none /weird
    // somefs" drops out because neither its type nor its source speaks for a disk. "broken line"
    // has two fields, one too few.
    const char* table = "/dev/sda2 / ext4 rw,relatime 0 0\n"
                        "proc /proc proc rw 0 0\n"
                        "sysfs /sys sysfs rw 0 0\n"
                        "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
                        "devtmpfs /dev devtmpfs rw 0 0\n"
                        "tmpfs /dev/shm tmpfs rw 0 0\n"
                        "tmpfs /run tmpfs rw 0 0\n"
                        "portal /run/user/1000/doc fuse.portal rw 0 0\n"
                        "/dev/sda1 /boot/efi vfat rw 0 0\n"
                        "/dev/sda2 /etc/hosts ext4 rw 0 0\n"
                        "/dev/loop3 /snap/core/123 squashfs ro 0 0\n"
                        "tmpfs /tmp tmpfs rw 0 0\n"
                        "/dev/sda3 /home ext4 rw 0 0\n"
                        "/dev/sdb1 /media/user/USB\\040STICK vfat rw 0 0\n"
                        "/dev/sr0 /run/media/user/DISC iso9660 ro 0 0\n"
                        "/dev/sr1 /media/cdrom udf ro 0 0\n"
                        "server:/export /net/share nfs4 rw 0 0\n"
                        "//nas/photos /mnt/nas cifs rw 0 0\n"
                        "tmpfs /mnt/ram tmpfs rw 0 0\n"
                        "/dev/sdc1 /data xfs rw 0 0\n"
                        "tank/home /tank zfs rw 0 0\n"
                        "user@host: /home/u/remote fuse.sshfs rw 0 0\n"
                        "none /weird somefs rw 0 0\n"
                        "/dev/sdd1 /mnt/usb ext4 rw 0 0\n"
                        "/dev/sdd2 /mnt/usb vfat rw 0 0\n"  // mounted over the first: one drive, the last one
                        "overlay / overlay rw 0 0\n"
                        "broken line\n"
                        "\n";
    // The comparison covers order as well as path and type, so a new row must go in at its sorted
    // place: "/home/" comes before "/home/u/remote/" because it is a prefix of it.
    const std::vector<Drive> expected = {
        {"/", DRIVE_FIXED},
        {"/data/", DRIVE_FIXED},
        {"/home/", DRIVE_FIXED},
        {"/home/u/remote/", DRIVE_REMOTE},
        {"/media/cdrom/", DRIVE_CDROM},
        {"/media/user/USB STICK/", DRIVE_REMOVABLE},
        {"/mnt/nas/", DRIVE_REMOTE},
        {"/mnt/ram/", DRIVE_RAMDISK},
        {"/mnt/usb/", DRIVE_REMOVABLE},
        {"/net/share/", DRIVE_REMOTE},
        {"/run/media/user/DISC/", DRIVE_CDROM},
        {"/tank/", DRIVE_FIXED},
    };
    EXPECT_EQ(ParseMountTable(table), expected);
}

TEST(DriveList, TypeOfAMount) {
    struct Case {
        const char* mountPoint;
        const char* fsType;
        const char* source;
        int type;
    };
    // Several rows differ in one point to pin down one rule. The two unknownfs rows show the
    // source deciding: /dev/nvme0n1p4 makes a fixed drive, "server" makes none. /run/media/u/stick
    // and /run/lock show the exception within /run, and smb3 is matched by its prefix.
    const Case cases[] = {
        {"/", "tmpfs", "none", DRIVE_FIXED},
        {"/media", "vfat", "/dev/sdb1", DRIVE_REMOVABLE},
        {"/mediaplayer", "ext4", "/dev/sdb1", DRIVE_FIXED},  // not below /media
        {"/media/x", "proc", "proc", DRIVE_UNKNOWN},
        {"/media/x", "smb3", "//nas/x", DRIVE_REMOTE},
        {"/mnt/iso", "iso9660", "/dev/loop0", DRIVE_CDROM},
        {"/run/media/u/stick", "exfat", "/dev/sdc1", DRIVE_REMOVABLE},
        {"/run/lock", "tmpfs", "tmpfs", DRIVE_UNKNOWN},
        {"/var/lib/docker", "ext4", "/dev/sda2", DRIVE_UNKNOWN},
        {"/srv", "btrfs", "/dev/mapper/vg-srv", DRIVE_FIXED},
        {"/srv/nfs", "nfs", "host:/srv", DRIVE_REMOTE},
        {"/scratch", "tmpfs", "tmpfs", DRIVE_UNKNOWN},
        {"/opt", "unknownfs", "/dev/nvme0n1p4", DRIVE_FIXED},
        {"/opt/x", "unknownfs", "server", DRIVE_UNKNOWN},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message. As EXPECT_EQ does not stop the test, the remaining
        // rows are still checked.
        SCOPED_TRACE(c.mountPoint + std::string(" ") + c.fsType);
        EXPECT_EQ(GetDriveType(c.mountPoint, c.fsType, c.source), c.type);
    }
}

TEST(DriveList, EscapesInTheFieldsAreDecoded) {
    // \011 is 8 + 1 = 9, a tab; \134 is 64 + 24 + 4 = 92, a backslash; \012 is 10, a line end.
    // That line end does not break the row, because lines are split before fields are decoded.
    // "\04" has two digits before the field ends.
    const auto drives = ParseMountTable("/dev/sdb1 /media/a\\011b\\134c\\012d\\04 vfat rw 0 0\n");
    // Has to stop the test on failure, since the next line indexes the first element.
    ASSERT_EQ(drives.size(), 1u);
    EXPECT_EQ(drives[0].strRoot, "/media/a\tb\\c\nd\\04/");  // a cut escape stays as it is
}

TEST(DriveList, TheRootIsADriveWhereTheTableLacksIt) {
    // A chroot's table: its own /proc and a stick, no mount at its root.
    const auto drives = WithRootDrive(ParseMountTable("proc /proc proc rw 0 0\n/dev/sdb1 /media/s vfat rw 0 0\n"));
    // /proc yields no drive, so the parsed list starts with the stick and the root is put in front
    // of it.
    EXPECT_EQ(drives, (std::vector<Drive>{{"/", DRIVE_FIXED}, {"/media/s/", DRIVE_REMOVABLE}}));
    // Here the root is already at the front, and the list must come back unchanged.
    const auto listed = WithRootDrive(ParseMountTable("/dev/sda1 / ext4 rw 0 0\n"));
    EXPECT_EQ(listed, (std::vector<Drive>{{"/", DRIVE_FIXED}}));
}

// The other drives depend on the machine, so nothing is said about them. The two ASSERT lines
// guard the call of front(), which must not be made on an empty list.
TEST(DriveList, ThisMachineHasTheRootFirst) {
    std::vector<Drive> drives;
    ASSERT_TRUE(ListDrives(&drives).ok());
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives.front(), (Drive{"/", DRIVE_FIXED}));
}

}  // namespace
