// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the user's trash directories: the mount table read defensively, the Trash
// specification's checks on per-volume trashes, and the home trash location.
#include <sys/mount.h>

#include <dirent.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "trash/mount_table.h"
#include "trash_test_support.h"

namespace {

using namespace trash_test;
using ::testing::ElementsAre;

// Ten lines go in and five entries come out, in table order. The proc line is one of them: the
// parser keeps pseudo file systems, and callers sort them out with IsPseudoFileSystem.
TEST(MountTable, DecodesEscapesAndSkipsMalformedLines) {
  const std::string text =
      "36 35 98:0 /mnt1 /mnt/with\\040space rw,noatime master:1 - ext3 /dev/root rw\n"
      "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
      "garbage\n"
      "\n"
      "1 2 3:4 / relative rw - ext4 /dev/x rw\n"           // mount point not absolute
      "1 2 3:4 / /no/separator rw shared:1 ext4 /dev/x\n"  // no " - "
      "1 2 3:4 / /nothing/after/separator rw -\n"
      "1 2 3:4 / /tab\\011and\\012newline\\134 rw - nfs4 srv:/x rw\n"
      "1 2 3:4 / /bad\\09escape\\ rw - tmpfs none rw\n"
      "  7  1 0:1 / /extra/blanks  rw   -  xfs  /dev/y rw";  // no final newline
  std::vector<brim::MountEntry> m = brim::ParseMountInfo(text);
  ASSERT_EQ(m.size(), 5u);
  // Escapes are a backslash and three octal digits: \040 is 32, a blank. In the third entry \011
  // is 9 (tab), \012 is 10 (newline) and \134 is 92 (the backslash itself).
  EXPECT_EQ(m[0].mountPoint, "/mnt/with space");
  EXPECT_EQ(m[0].fsType, "ext3");
  EXPECT_EQ(m[1].fsType, "proc");
  EXPECT_EQ(m[2].mountPoint, "/tab\tand\nnewline\\");
  // 9 is no octal digit, so "\09e" is not an escape and stays as written, as does the lone
  // backslash at the end of the field. A bad escape does not cost the line.
  EXPECT_EQ(m[3].mountPoint, "/bad\\09escape\\");
  EXPECT_EQ(m[4].mountPoint, "/extra/blanks");

  EXPECT_TRUE(brim::IsPseudoFileSystem("cgroup2"));
  // A tmpfs lives in memory but holds ordinary files, so it can carry a trash and must not be
  // skipped like cgroup2.
  EXPECT_FALSE(brim::IsPseudoFileSystem("tmpfs"));
  EXPECT_TRUE(brim::MayHang("nfs4"));
  EXPECT_TRUE(brim::MayHang("fuse.sshfs"));
  // fusectl begins with "fuse" too but is the kernel's own control file system, so a bare prefix
  // match would be wrong here.
  EXPECT_FALSE(brim::MayHang("fusectl"));
  EXPECT_FALSE(brim::MayHang("ext4"));
}

// The bytes come from a linear congruential generator with a fixed seed, so a failure repeats on
// the next run. The product wraps modulo 2^32, which is well defined for an unsigned type.
TEST(MountTable, SurvivesArbitraryBytes) {
  std::string junk;
  uint32_t x = 12345;
  for (int i = 0; i < 200000; ++i) {
    x = x * 1103515245 + 12345;
    // The literal is split after \xff because a hex escape takes every hex digit that follows, and
    // the "e" of "ext4" would be read as one. The array also holds a zero byte in its middle.
    const char alphabet[] =
        " \\-/0123456789\n\t\x00\xff"
        "ext4";
    // The upper bits are used because the low bits of such a generator repeat after short periods.
    // Subtracting 1 from sizeof drops the terminating zero but keeps the one inside the alphabet.
    junk.push_back(alphabet[(x >> 16) % (sizeof alphabet - 1)]);
  }
  // On an empty string, index 0 yields a zero character, so an entry with no mount point fails the
  // check instead of reading out of bounds.
  for (const auto& m : brim::ParseMountInfo(junk)) EXPECT_EQ(m.mountPoint[0], '/');
}

// One volume's top directory as the test builds it, and what must be found there.
struct VolumeCase {
  // Also becomes part of the test's name, so it must be unique in the table and made of letters
  // and digits.
  const char* name;
  bool needsRoot;
  // Only written into the made-up mount table. The folders themselves lie on whatever file system
  // holds the scratch directory, so "nfs4" or "proc" here mounts nothing.
  const char* fsType;
  std::function<void(const std::string& top, uid_t uid)> build;
  std::vector<std::string> expected;  // relative to the top directory
};

constexpr uid_t kUser = 4242;  // a user the checks compare against; root can own files as it

// Without root the uid is ignored and the folder belongs to whoever runs the test. A failed ASSERT
// leaves only this helper, so the caller has to check for fatal failures itself.
void OwnedDir(const std::string& p, uid_t uid, mode_t mode = 0700) {
  MkDirs(p, mode);
  if (IsRoot()) {
    ASSERT_EQ(lchown(p.c_str(), uid, uid), 0);
  }
  // The mode is set outright because one given to mkdir is cut by the umask: with 022, 01777 would
  // end up as 01755.
  chmod(p.c_str(), mode);
}

// Must stay above kVolumes, which copies this text while it is initialized: within one file, such
// objects are set up from top to bottom.
const std::string kUserText = std::to_string(kUser);

const VolumeCase kVolumes[] = {
    {"SharedStickyTrash",
     false,
     "ext4",
     [](const std::string& t, uid_t u) {
       OwnedDir(t + "/.Trash", 0, 01777);
       OwnedDir(t + "/.Trash/" + std::to_string(u), u);
     },
     {"/.Trash/" + kUserText}},
    {"SharedWithoutStickyBit",
     false,
     "ext4",
     [](const std::string& t, uid_t u) {
       // The same layout as the case before, less the sticky bit. Without that bit, any user who
       // can write to .Trash could rename or replace another user's folder in it, so the whole
       // shared trash is refused.
       OwnedDir(t + "/.Trash", 0, 0777);
       OwnedDir(t + "/.Trash/" + std::to_string(u), u);
     },
     {}},
    {"SharedIsALink",
     false,
     "ext4",
     [](const std::string& t, uid_t u) {
       OwnedDir(t + "/real", 0, 01777);
       OwnedDir(t + "/real/" + std::to_string(u), u);
       // The target is relative to the folder holding the link, so it leads to the "real" folder
       // beside it. That folder has the right owner and mode, which leaves the link as the one
       // reason to refuse.
       ASSERT_EQ(symlink("real", (t + "/.Trash").c_str()), 0);
     },
     {}},
    {"SharedUserFolderIsALink",
     false,
     "ext4",
     [](const std::string& t, uid_t u) {
       OwnedDir(t + "/.Trash", 0, 01777);
       OwnedDir(t + "/elsewhere", u);
       // Resolved from inside .Trash, so ".." is the top directory and the link leads to
       // "elsewhere", which the user does own.
       ASSERT_EQ(symlink("../elsewhere", (t + "/.Trash/" + std::to_string(u)).c_str()), 0);
     },
     {}},
    {"OwnTrash",
     false,
     "ext4",
     [](const std::string& t, uid_t u) { OwnedDir(t + "/.Trash-" + std::to_string(u), u); },
     {"/.Trash-" + kUserText}},
    {"OwnTrashIsALink",
     false,
     "ext4",
     [](const std::string& t, uid_t u) {
       OwnedDir(t + "/real", u);
       ASSERT_EQ(symlink("real", (t + "/.Trash-" + std::to_string(u)).c_str()), 0);
     },
     {}},
    {"OwnTrashOfAnotherUser",
     true,
     "ext4",
     [](const std::string& t, uid_t u) { OwnedDir(t + "/.Trash-" + std::to_string(u), u + 1); },
     {}},
    {"SharedTrashOfAnotherUser",
     true,
     "ext4",
     [](const std::string& t, uid_t u) {
       OwnedDir(t + "/.Trash", 0, 01777);
       // The shared folder itself is in order; only the owner of the user's folder inside it is
       // off by one.
       OwnedDir(t + "/.Trash/" + std::to_string(u), u + 1);
     },
     {}},
    {"BothKinds",
     false,
     "xfs",
     [](const std::string& t, uid_t u) {
       // With both present both are returned, the shared one first. The test compares whole lists,
       // so this order is part of what is checked.
       OwnedDir(t + "/.Trash", 0, 01777);
       OwnedDir(t + "/.Trash/" + std::to_string(u), u);
       OwnedDir(t + "/.Trash-" + std::to_string(u), u);
     },
     {"/.Trash/" + kUserText, "/.Trash-" + kUserText}},
    {"PseudoFileSystemIgnored",
     false,
     "proc",
     [](const std::string& t, uid_t u) { OwnedDir(t + "/.Trash-" + std::to_string(u), u); },
     {}},
    {"NetworkMountProbed",
     false,
     "nfs4",
     [](const std::string& t, uid_t u) { OwnedDir(t + "/.Trash-" + std::to_string(u), u); },
     {"/.Trash-" + kUserText}},
};

// The reverse of the parser's decoding, for blanks and backslashes only: "/vol with space" becomes
// "/vol\040with\040space". A tab or newline in the path would pass through and break the table's
// line.
std::string Escape(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ')
      out += "\\040";
    else if (c == '\\')
      out += "\\134";
    else
      out += c;
  }
  return out;
}

// GoogleTest finds this by argument lookup and uses it in its messages; otherwise it would dump
// the struct's raw bytes.
void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.name; }

class TrashVolumes : public ::testing::TestWithParam<VolumeCase> {};

// Builds one volume, names it in a table of its own and compares the full result, so a trash
// wrongly found fails as surely as one missed.
TEST_P(TrashVolumes, FoundOnlyWhenTheChecksPass) {
  const VolumeCase& c = GetParam();
  // Without root, files cannot belong to the test's made-up user; use our own uid then.
  const uid_t uid = IsRoot() ? kUser : getuid();
  if (c.needsRoot && !IsRoot()) GTEST_SKIP() << "needs root to give files to another user";
  ScratchDir scratch;
  const std::string top = scratch.path() + "/vol with space";
  const std::string home = scratch.path() + "/home/Trash";
  MkDirs(top);
  MkDirs(home);
  // Turns a fatal failure inside the builder into an end of this test; otherwise it would go on
  // with a half-built volume.
  ASSERT_NO_FATAL_FAILURE(c.build(top, uid));

  const std::string table = scratch.path() + "/mountinfo";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the table is read below.
  std::ofstream(table) << "25 23 0:23 / /dev/shm rw,relatime - tmpfs tmpfs rw\n"
                       << "26 1 0:99 / " << Escape(top) << " rw,relatime shared:7 - " << c.fsType
                       << " /dev/sdz1 rw\n";
  brim::TrashPaths paths;
  paths.homeTrash = home;
  paths.mountInfo = table;
  paths.uid = uid;
  std::vector<std::string> expected = {home};
  for (const std::string& rel : c.expected) {
    std::string p = top + rel;
    // The table spells its paths with 4242; as a plain user with uid 1000, "/.Trash/4242" becomes
    // "/.Trash/1000". The search runs from the end so that digits in the scratch directory's name
    // are not hit.
    if (!IsRoot()) p.replace(p.rfind(kUserText), kUserText.size(), std::to_string(uid));
    expected.push_back(p);
  }
  EXPECT_EQ(brim::FindTrashDirectories(paths), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrashVolumes, ::testing::ValuesIn(kVolumes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrashDiscovery, HomeFirstDuplicatesOnceMissingPiecesLeftOut) {
  ScratchDir scratch;
  const std::string top = scratch.path() + "/vol";
  const std::string own = top + "/.Trash-" + std::to_string(getuid());
  MkDirs(own);
  const std::string table = scratch.path() + "/mountinfo";
  // The same volume twice (a bind mount), and the home trash is that very folder.
  std::ofstream(table) << "1 1 8:1 / " << top << " rw - ext4 /dev/a rw\n"
                       << "2 1 8:1 /x " << top << " rw - ext4 /dev/a rw\n";
  brim::TrashPaths paths;
  paths.uid = getuid();
  paths.mountInfo = table;
  paths.homeTrash = own;
  // Three candidates name this folder, the home trash and both table rows, and it is listed once.
  EXPECT_THAT(brim::FindTrashDirectories(paths), ElementsAre(own));

  paths.homeTrash = scratch.path() + "/no/such/Trash";
  EXPECT_THAT(brim::FindTrashDirectories(paths), ElementsAre(own));
  // Now neither source exists: a table that cannot be read gives an empty list, not an error.
  paths.mountInfo = scratch.path() + "/missing-table";
  EXPECT_TRUE(brim::FindTrashDirectories(paths).empty());
}

TEST(TrashDiscovery, HomeTrashFollowsXdgDataHomeOnlyWhenAbsolute) {
  const std::string home = getenv("HOME") ? getenv("HOME") : "";
  // The XDG base directory rules tell programs to ignore a relative path, so the default below
  // HOME applies, just as when the variable is unset.
  setenv("XDG_DATA_HOME", "relative/data", 1);
  EXPECT_EQ(brim::TrashPaths::ForCurrentUser().homeTrash, home + "/.local/share/Trash");
  setenv("XDG_DATA_HOME", "/srv/data", 1);
  EXPECT_EQ(brim::TrashPaths::ForCurrentUser().homeTrash, "/srv/data/Trash");
  unsetenv("XDG_DATA_HOME");
  brim::TrashPaths p = brim::TrashPaths::ForCurrentUser();
  EXPECT_EQ(p.homeTrash, home + "/.local/share/Trash");
  EXPECT_EQ(p.mountInfo, "/proc/self/mountinfo");
  EXPECT_EQ(p.uid, getuid());
}

TEST(TrashDiscovery, RealTmpfsVolumeIsFoundAndEmptied) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to mount";
  ScratchDir scratch;
  const std::string vol = scratch.path() + "/vol";
  MkDirs(vol);
  ASSERT_EQ(mount("none", vol.c_str(), "tmpfs", 0, "size=4m"), 0) << strerror(errno);
  scratch.Mounted(vol);
  const std::string own = vol + "/.Trash-" + std::to_string(getuid());
  AddItem(own, "thing", [](const std::string& p) { MkDirs(p + "/inner"); });
  AddItem(own, "other");

  brim::TrashPaths paths;
  paths.uid = getuid();
  paths.homeTrash = scratch.path() + "/no-home-trash";
  // The real table, reduced to our volume so the machine's own trashes stay out of reach.
  std::ifstream real("/proc/self/mountinfo");
  std::ofstream table(scratch.path() + "/mountinfo");
  // The blanks around the path make it match a whole field, so a mount at "/vol2" would not be
  // taken for "/vol".
  for (std::string line; std::getline(real, line);)
    if (line.find(" " + vol + " ") != std::string::npos) table << line << "\n";
  // Closed by hand because the stream is still in scope: its buffered lines must be on disk before
  // the search reads the table.
  table.close();
  paths.mountInfo = scratch.path() + "/mountinfo";

  std::vector<std::string> dirs = brim::FindTrashDirectories(paths);
  ASSERT_THAT(dirs, ElementsAre(own));
  EXPECT_EQ(brim::CountTrashItems(dirs), 2);
  brim::EmptyResult r = brim::EmptyTrashDirectories(dirs);
  // Items are the entries directly in files/: "thing" counts once, whatever it holds.
  EXPECT_EQ(r.itemsRemoved, 2u);
  EXPECT_EQ(brim::CountTrashItems(dirs), 0);
}

TEST(TrashDiscovery, AMountThatNeverAnswersIsSkippedInTime) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to mount";
  ScratchDir scratch;
  const std::string dead = scratch.path() + "/dead";
  const std::string live = scratch.path() + "/live";
  MkDirs(dead);
  MkDirs(live + "/.Trash-" + std::to_string(getuid()));
  DeadFuse fuse(scratch, dead);
  if (!fuse.why.empty()) GTEST_SKIP() << fuse.why;
  const std::string table = scratch.path() + "/mountinfo";
  // The live volume comes last, so it is found only if the search carries on past the dead mount
  // and the missing one.
  std::ofstream(table) << "1 1 0:50 / " << dead << " rw - fuse.stale stale rw\n"
                       << "2 1 0:51 / " << scratch.path() << "/gone rw - nfs4 srv:/gone rw\n"
                       << "3 1 0:52 / " << live << " rw - ext4 /dev/b rw\n";
  brim::TrashPaths paths;
  paths.uid = getuid();
  paths.mountInfo = table;
  paths.probeTimeoutMs = 300;

  auto t0 = std::chrono::steady_clock::now();
  std::vector<std::string> dirs = brim::FindTrashDirectories(paths);
  auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
  EXPECT_THAT(dirs, ElementsAre(live + "/.Trash-" + std::to_string(getuid())));
  // Just under the 300 ms probe timeout: a shorter run means that nothing was waited for.
  EXPECT_GE(ms.count(), 250) << "the dead mount did not block: this test proves nothing here";
  EXPECT_LT(ms.count(), 2000);
  fuse.Abort();
}

// The kernel keeps one entry per thread in this folder; the names starting with a dot are skipped.
// An unreadable folder gives 0, so callers compare two counts rather than trust one.
int Threads() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

// A dead mount costs one stuck probe thread in all, however often the trashes are looked for,
// and the home trash is found (and emptied) each time beside it.
// A home trash kept on another disk (a link) that is a network mount whose server is gone: the
// look for the trashes runs on the user-interface thread and must not wait on it for longer than
// any other mount, nor hold more than one blocked thread for it however often it looks.
TEST(TrashDiscovery, AHomeTrashLinkedIntoAMountThatNeverAnswersIsSkippedInTime) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to mount";
  ScratchDir scratch;
  const std::string dead = scratch.path() + "/dead";
  const std::string home = scratch.path() + "/home/Trash";
  MkDirs(dead);
  MkDirs(scratch.path() + "/home");
  DeadFuse fuse(scratch, dead);
  if (!fuse.why.empty()) GTEST_SKIP() << fuse.why;
  // A link just stores its target's text, so making it does not touch the dead mount and cannot
  // block.
  ASSERT_EQ(symlink((dead + "/Trash").c_str(), home.c_str()), 0);
  brim::TrashPaths paths;
  paths.uid = getuid();
  // No such file: with no volumes to probe, the home trash is the only path that can cost time or
  // a thread.
  paths.mountInfo = scratch.path() + "/no-mounts";
  paths.homeTrash = home;
  paths.probeTimeoutMs = 100;
  std::thread([] {}).join();
  const int before = Threads();
  // Should a look block, the mount goes after a while, which releases it.
  std::atomic<bool> done{false};
  // Between here and the join, use EXPECT and not ASSERT: an early return would destroy a thread
  // not yet joined, which ends the whole process.
  std::thread watchdog([&] {
    for (int waited = 0; !done && waited < 5000; waited += 10) usleep(10 * 1000);
    fuse.Abort();
  });
  const auto t0 = std::chrono::steady_clock::now();
  // Two calls a round at up to 100 ms each come to about 1000 ms over five rounds, half of the
  // limit checked below.
  for (int i = 0; i < 5; ++i) {
    EXPECT_THAT(brim::FindTrashDirectories(paths), ElementsAre()) << "look " << i;
    EXPECT_EQ(brim::HomeTrashDirectory(home, paths.probeTimeoutMs), "") << "look " << i;
  }
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
  // Counted before the watchdog is told to finish, as its Abort would release the stuck thread and
  // hide it from the count.
  const int threads = Threads();
  done = true;
  watchdog.join();
  EXPECT_LT(ms.count(), 2000) << "a look blocked on the dead mount";
  EXPECT_LE(threads, before + 2) << "the watchdog, and one stuck look at most";
}

TEST(TrashDiscovery, ADeadMountHoldsOneProbeThreadAcrossManyLooks) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to mount";
  ScratchDir scratch;
  const std::string dead = scratch.path() + "/dead";
  const std::string home = scratch.path() + "/home/Trash";
  MkDirs(dead);
  DeadFuse fuse(scratch, dead);
  if (!fuse.why.empty()) GTEST_SKIP() << fuse.why;
  const std::string table = scratch.path() + "/mountinfo";
  std::ofstream(table) << "1 1 0:50 / " << dead << " rw - fuse.stale stale rw\n";
  brim::TrashPaths paths;
  paths.uid = getuid();
  paths.mountInfo = table;
  paths.homeTrash = home;
  paths.probeTimeoutMs = 100;

  // A thread started first, so a helper thread that a runtime starts with the first one (the
  // thread sanitizer's) is counted in `before`.
  std::thread([] {}).join();
  const int before = Threads();
  for (int i = 0; i < 10; ++i) {
    // A new item each round, so that exactly one is removed each time and a look that lost the
    // home trash would show.
    AddItem(home, "item" + std::to_string(i), [](const std::string& p) { MkDirs(p + "/x"); });
    std::vector<std::string> dirs = brim::FindTrashDirectories(paths);
    EXPECT_THAT(dirs, ElementsAre(home)) << "look " << i;
    brim::EmptyResult r = brim::EmptyTrashDirectories(dirs);
    EXPECT_EQ(r.itemsRemoved, 1u);
  }
  // A new probe for each look would leave ten stuck threads here. There is no watchdog in this
  // test, so the allowance is one.
  EXPECT_LE(Threads(), before + 1) << "one stuck probe at most for the dead mount";
  // Comes after the count, since it frees the stuck probe.
  fuse.Abort();
}

}  // namespace
