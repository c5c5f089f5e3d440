// SPDX-License-Identifier: GPL-3.0-or-later
// The home trash's item count: what counts as an item, and that the cached answer never lags
// behind a change, even several changes within one tick of the file system's clock. And the
// reading of a folder in parts that emptying relies on.
#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include <map>

#include "platform/linux_shell.h"
#include "trash/trash_dir.h"
#include "trash_test_support.h"

namespace {

using namespace trash_test;

// The counter's reads are waited for this long here, so that a loaded machine never makes a
// late answer of what these tests check.
constexpr int kWait = 10000;

class TrashCounterTest : public ::testing::Test {
 protected:
  ScratchDir scratch_;
  std::string trash_ = scratch_.path() + "/Trash";
};

TEST_F(TrashCounterTest, CountsEntriesOfFilesWithOrWithoutInfo) {
  brim::TrashCounter counter(trash_, kWait);
  EXPECT_EQ(counter.count(), 0) << "no trash yet is an empty trash";
  AddItem(trash_, "a");
  AddItem(trash_, "b", [](const std::string& p) { MkDirs(p + "/x"); });
  AddItem(trash_, "no info", nullptr, /*withInfo=*/false);
  WriteFile(trash_ + "/info/orphan.trashinfo");
  EXPECT_EQ(counter.count(), 3);
  EXPECT_EQ(brim::CountTrashItems({trash_}), 3);
}

TEST_F(TrashCounterTest, UnreadableTrashIsMinusOne) {
  MkDirs(trash_);
  WriteFile(trash_ + "/files", "not a folder");
  brim::TrashCounter counter(trash_, kWait);
  EXPECT_EQ(counter.count(), -1);
  ASSERT_EQ(unlink((trash_ + "/files").c_str()), 0);
  ASSERT_EQ(symlink(scratch_.path().c_str(), (trash_ + "/files").c_str()), 0);
  EXPECT_EQ(counter.count(), -1) << "a link is not the trash's own folder";
}

TEST_F(TrashCounterTest, EveryChangeIsSeenAtOnce) {
  brim::TrashCounter counter(trash_, kWait);
  MkDirs(trash_ + "/files");
  EXPECT_EQ(counter.count(), 0);
  // Many changes in quick succession land within one timestamp tick; none may be missed.
  for (int i = 1; i <= 50; ++i) {
    WriteFile(trash_ + "/files/f" + std::to_string(i));
    ASSERT_EQ(counter.count(), i);
  }
  for (int i = 50; i >= 1; --i) {
    ASSERT_EQ(unlink((trash_ + "/files/f" + std::to_string(i)).c_str()), 0);
    ASSERT_EQ(counter.count(), i - 1);
  }
  // A folder swapped for another with the same number of entries.
  std::string files = trash_ + "/files", other = trash_ + "/other";
  MkDirs(other);
  WriteFile(other + "/x");
  ASSERT_EQ(rmdir(files.c_str()), 0);
  ASSERT_EQ(rename(other.c_str(), files.c_str()), 0);
  EXPECT_EQ(counter.count(), 1);
  ASSERT_EQ(rename(files.c_str(), other.c_str()), 0);
  EXPECT_EQ(counter.count(), 0);
}

TEST_F(TrashCounterTest, UnchangedTrashAfterAWhileStillRight) {
  for (int i = 0; i < 5; ++i) AddItem(trash_, "i" + std::to_string(i));
  brim::TrashCounter counter(trash_, kWait);
  EXPECT_EQ(counter.count(), 5);
  usleep(200 * 1000);  // old enough for the answer to be kept
  EXPECT_EQ(counter.count(), 5);
  EXPECT_EQ(counter.count(), 5);
  WriteFile(trash_ + "/files/new");
  EXPECT_EQ(counter.count(), 6);
}

// The poll reads only the first entries of a big trash: it answers that it holds items (the
// limit), never a wrong "empty", and counts exactly again once the trash is small.
TEST_F(TrashCounterTest, ABigTrashIsCountedUpToTheLimit) {
  const int64_t limit = brim::TrashCounter::kCountLimit;
  MkDirs(trash_ + "/files");
  for (int64_t i = 0; i < limit + 500; ++i) WriteFile(trash_ + "/files/f" + std::to_string(i));
  brim::TrashCounter counter(trash_, kWait);
  EXPECT_EQ(counter.count(), limit);
  EXPECT_EQ(brim::CountTrashItems({trash_}), limit + 500) << "the question's count is exact";
  for (int64_t i = 3; i < limit + 500; ++i)
    ASSERT_EQ(unlink((trash_ + "/files/f" + std::to_string(i)).c_str()), 0);
  EXPECT_EQ(counter.count(), 3);
}

// The home trash may be a link to another disk; when that is a network mount whose server is
// gone, every look at it blocks in the kernel. The poll runs on the user-interface thread and
// must still answer within its wait, with one blocked thread in all however often it asks.
TEST_F(TrashCounterTest, ATrashOnAMountThatNeverAnswersDoesNotHoldUpThePoll) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to mount";
  const std::string dead = scratch_.path() + "/dead";
  MkDirs(dead);
  DeadFuse fuse(scratch_, dead);
  if (!fuse.why.empty()) GTEST_SKIP() << fuse.why;
  ASSERT_EQ(symlink((dead + "/Trash").c_str(), trash_.c_str()), 0);
  brim::TrashCounter counter(trash_, 20);
  brim::LinuxShell::Environment env;
  env.trash.homeTrash = trash_;
  env.trash.mountInfo = scratch_.path() + "/no-mounts";
  env.thumbnailCache.clear();
  env.pollWaitMs = 20;
  const auto threads = [] {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
      while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
      closedir(d);
    }
    return n;
  };
  brim::LinuxShell shell(env);
  const int threadsBefore = threads();
  // Should a poll block, the mount goes after a while, which releases it.
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    for (int waited = 0; !done && waited < 5000; waited += 10) usleep(10 * 1000);
    fuse.Abort();
  });
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(counter.count(), -1);
    brim::SHQUERYRBINFO info{};
    info.cbSize = sizeof info;
    EXPECT_EQ(shell.SHQueryRecycleBinA("C:\\", &info), brim::E_FAIL);
  }
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
  const int threadsAfter = threads();
  done = true;
  watchdog.join();
  EXPECT_LT(ms.count(), 3000) << "the poll blocked on the dead mount";
  // The watchdog and one blocked read for each of the two counters, with room for the shell's
  // own look for leftovers at its start.
  EXPECT_LE(threadsAfter - threadsBefore, 4)
      << "blocked threads pile up: " << threadsAfter - threadsBefore;
}

// A pid that no process has: a child's, once it has ended and been reaped.
pid_t DeadPid() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  int status = 0;
  waitpid(pid, &status, 0);
  return pid;
}

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
        names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A folder that an empty left under its temporary name when its process ended mid-walk: it
// gets its own name back where that is certain, a listed name otherwise, and never takes the
// place of anything.
TEST_F(TrashCounterTest, ALeftoverOfAnEndedEmptyIsListedAgain) {
  const std::string dead = std::to_string(DeadPid());
  const std::string staged = ".brimvale-emptying-" + dead + "-0";
  const auto folder = [](const std::string& p) {
    MkDirs(p + "/deep");
    WriteFile(p + "/deep/kept.txt", "kept");
  };
  struct Case {
    const char* what;
    std::function<void(const std::string& trash)> make;
    std::vector<std::string> files;  // files/ afterwards
  } cases[] = {
      {"one leftover, one record without an item: its own name",
       [&](const std::string& t) {
         AddItem(t, "project");
         ASSERT_EQ(rename((t + "/files/project").c_str(), (t + "/files/" + staged).c_str()), 0);
         AddItem(t, "other");
       },
       {"other", "project"}},
      {"the listed name taken: nothing replaced, the leftover stays",
       [&](const std::string& t) {
         AddItem(t, staged, folder, /*withInfo=*/false);
         // A user's own empty folder with that name: a plain rename would replace it.
         AddItem(t, staged.substr(1), [](const std::string& p) { MkDirs(p); });
       },
       {staged, staged.substr(1)}},
      {"two leftovers, two records: which is which is unknown, both listed",
       [&](const std::string& t) {
         AddItem(t, "a", folder);
         AddItem(t, "b", folder);
         ASSERT_EQ(rename((t + "/files/a").c_str(), (t + "/files/" + staged).c_str()), 0);
         ASSERT_EQ(rename((t + "/files/b").c_str(),
                          (t + "/files/.brimvale-emptying-" + dead + "-1").c_str()),
                   0);
       },
       {"brimvale-emptying-" + dead + "-0", "brimvale-emptying-" + dead + "-1"}},
      {"no record left: listed",
       [&](const std::string& t) { AddItem(t, staged, folder, /*withInfo=*/false); },
       {staged.substr(1)}},
      {"no info folder at all: listed",
       [&](const std::string& t) {
         AddItem(t, staged, folder, /*withInfo=*/false);
         ASSERT_EQ(rmdir((t + "/info").c_str()), 0);
       },
       {staged.substr(1)}},
      {"of a process that runs, or not of our form: untouched",
       [&](const std::string& t) {
         AddItem(t, ".brimvale-emptying-" + std::to_string(getpid()) + "-3", folder, false);
         AddItem(t, ".brimvale-emptying-1-3", folder, false);  // init always runs
         AddItem(t, ".brimvale-emptying-" + dead + "-", folder, false);
         AddItem(t, ".brimvale-emptying-x" + dead + "-2", folder, false);
         AddItem(t, "lost");
         ASSERT_EQ(unlink((t + "/files/lost").c_str()), 0);
       },
       {".brimvale-emptying-" + dead + "-", ".brimvale-emptying-" + std::to_string(getpid()) + "-3",
        ".brimvale-emptying-1-3", ".brimvale-emptying-x" + dead + "-2"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string trash = scratch_.path() + "/T" + std::to_string(n++);
    c.make(trash);
    const int64_t before = static_cast<int64_t>(Names(trash + "/files").size());
    // The question's count finds them, gives them back, and counts them as items.
    EXPECT_EQ(brim::CountTrashItems({trash}), before);
    std::vector<std::string> want = c.files;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Names(trash + "/files"), want);
    if (n == 2) {
      EXPECT_FALSE(Exists(trash + "/files/" + staged.substr(1) + "/deep")) << "replaced";
    }
    for (const std::string& name : want) {
      if (Exists(trash + "/files/" + name + "/deep")) {
        EXPECT_EQ(ReadFile(trash + "/files/" + name + "/deep/kept.txt"), "kept") << name;
      }
    }
  }
}

// At start the shell gives back what an earlier copy left, off the user-interface thread.
TEST_F(TrashCounterTest, LeftoversAreListedAgainAtStart) {
  AddItem(trash_, "photos", [](const std::string& p) { MkDirs(p + "/2024"); });
  const std::string staged =
      trash_ + "/files/.brimvale-emptying-" + std::to_string(DeadPid()) + "-7";
  ASSERT_EQ(rename((trash_ + "/files/photos").c_str(), staged.c_str()), 0);
  WriteFile(scratch_.path() + "/mountinfo", "");
  brim::LinuxShell::Environment env;
  env.trash.homeTrash = trash_;
  env.trash.mountInfo = scratch_.path() + "/mountinfo";
  brim::LinuxShell shell(env);
  for (int i = 0; i < 500 && !Exists(trash_ + "/files/photos"); ++i) usleep(10 * 1000);
  EXPECT_TRUE(Exists(trash_ + "/files/photos/2024"));
  EXPECT_FALSE(Exists(staged));
}

// A folder read a few entries at a time while each entry read is removed, as an empty does:
// every entry comes exactly once, and a rewind finds only what is left.
TEST(DirStream, ReadsInPartsWhileEmptying) {
  ScratchDir scratch;
  const std::string dir = scratch.path() + "/d";
  MkDirs(dir);
  std::map<std::string, int> seen;
  for (int i = 0; i < 500; ++i) {
    // Long names too: fewer of them fit in one read of the folder.
    const std::string name = (i % 3 ? "f" : std::string(200, 'n')) + std::to_string(i);
    WriteFile(dir + "/" + name);
    seen[name] = 0;
  }
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  brim::trash_detail::DirStream stream(fd);
  std::vector<brim::trash_detail::DirEntry> part;
  int kept = 0;
  while (!stream.ended()) {
    ASSERT_EQ(stream.Next(part, 7), 0);
    EXPECT_LE(part.size(), 7u);
    for (const auto& e : part) {
      ASSERT_TRUE(seen.count(e.name)) << e.name;
      ++seen[e.name];
      // Every 50th stays, as an entry that could not be removed.
      if (++kept % 50) {
        ASSERT_EQ(unlinkat(fd, e.name.c_str(), 0), 0) << e.name;
      }
    }
  }
  for (const auto& [name, times] : seen) EXPECT_EQ(times, 1) << name;
  ASSERT_EQ(stream.Next(part, 7), 0);
  EXPECT_TRUE(part.empty());
  ASSERT_EQ(stream.Rewind(), 0);
  ASSERT_EQ(stream.Next(part, 1000), 0);
  EXPECT_EQ(part.size(), 10u) << "the ones left";
  std::atomic<bool> stop{true};
  ASSERT_EQ(stream.Rewind(), 0);
  EXPECT_EQ(stream.Next(part, 1000, &stop), ECANCELED);
  close(fd);
}

}  // namespace
