// SPDX-License-Identifier: GPL-3.0-or-later
// The deletion engine on real trashes: what it removes, what it must never touch, and how it
// reports what it could not remove. When run as root, each case empties the trash as user nobody
// (so permissions are real) and some cases add a real mount inside the trash.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "trash_test_support.h"

namespace {

using namespace trash_test;

struct Env {
  std::string root;     // scratch tree, handed to the emptying user
  std::string trash;    // root/home/.local/share/Trash
  std::string outside;  // sentinels that must survive
  ScratchDir* scratch = nullptr;
  std::vector<std::string> extraDirs;  // more trash directories to empty, if any
  std::function<void()> during;        // runs in the emptying process after the first item
};

struct SafetyCase {
  const char* name;
  bool needsRoot;
  std::function<void(Env&)> setup;
  std::function<void(Env&, const Outcome&)> check;
};

std::string F(const Env& e, const std::string& n) { return e.trash + "/files/" + n; }
std::string I(const Env& e, const std::string& n) { return e.trash + "/info/" + n + ".trashinfo"; }

void ExpectGone(const Env& e, const std::string& n) {
  EXPECT_FALSE(Exists(F(e, n))) << n;
  EXPECT_FALSE(Exists(I(e, n))) << n;
}

void ExpectListed(const Env& e, const std::string& n) {
  EXPECT_TRUE(Exists(F(e, n))) << n;
  EXPECT_TRUE(Exists(I(e, n))) << n << ": an item that stays must stay listed";
}

void BindMount(Env& e, const std::string& source, const std::string& target, const char* type) {
  MkDirs(target, 0755);
  int rc = type ? mount("none", target.c_str(), type, 0, "size=1m")
                : mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr);
  ASSERT_EQ(rc, 0) << target << ": " << strerror(errno);
  e.scratch->Mounted(target);
}

const SafetyCase kCases[] = {
    {"LinkToFolderOutside", false,
     [](Env& e) {
       AddItem(e.trash, "link",
               [&](const std::string& p) { ASSERT_EQ(symlink(e.outside.c_str(), p.c_str()), 0); });
     },
     [](Env& e, const Outcome& o) {
       ExpectGone(e, "link");
       EXPECT_EQ(o.removed, 1u);
     }},
    {"LinkToFileOutside", false,
     [](Env& e) {
       AddItem(e.trash, "flink", [&](const std::string& p) {
         ASSERT_EQ(symlink((e.outside + "/keep.txt").c_str(), p.c_str()), 0);
       });
     },
     [](Env& e, const Outcome&) { ExpectGone(e, "flink"); }},
    {"FolderHoldingLinks", false,
     [](Env& e) {
       AddItem(e.trash, "dir", [&](const std::string& p) {
         MkDirs(p + "/deeper");
         WriteFile(p + "/a.txt");
         ASSERT_EQ(symlink(e.outside.c_str(), (p + "/to-outside").c_str()), 0);
         ASSERT_EQ(symlink((e.outside + "/dir").c_str(), (p + "/deeper/to-dir").c_str()), 0);
         ASSERT_EQ(symlink("/", (p + "/deeper/to-root").c_str()), 0);
       });
     },
     [](Env& e, const Outcome& o) {
       ExpectGone(e, "dir");
       EXPECT_EQ(o.failed, 0u);
     }},
    {"FoldersWithoutPermissions", false,
     [](Env& e) {
       AddItem(e.trash, "locked", [&](const std::string& p) {
         MkDirs(p + "/sub");
         WriteFile(p + "/a.txt");
         WriteFile(p + "/sub/b.txt");
         chmod((p + "/sub").c_str(), 0);
         chmod(p.c_str(), 0);
       });
       AddItem(e.trash, "readonly", [&](const std::string& p) {
         MkDirs(p);
         WriteFile(p + "/c.txt");
         chmod(p.c_str(), 0500);
       });
     },
     [](Env& e, const Outcome& o) {
       ExpectGone(e, "locked");
       ExpectGone(e, "readonly");
       EXPECT_EQ(o.failed, 0u);
     }},
    {"DeepChain10000", false,
     [](Env& e) {
       AddItem(e.trash, "chain", [&](const std::string& p) { MakeChain(p, 10000); });
       AddItem(e.trash, "after");
     },
     [](Env& e, const Outcome& o) {
       ExpectGone(e, "chain");
       ExpectGone(e, "after");
       EXPECT_EQ(o.removed, 2u);
     }},
    {"OddNames", false,
     [](Env& e) {
       AddItem(e.trash, "new\nline");
       AddItem(e.trash, "bad\xff\xfeutf8", [&](const std::string& p) {
         MkDirs(p);
         WriteFile(p + "/\x80\x81");
         WriteFile(p + "/ -rf *");
       });
       AddItem(e.trash, "-dash");
     },
     [](Env& e, const Outcome& o) {
       ExpectGone(e, "new\nline");
       ExpectGone(e, "bad\xff\xfeutf8");
       ExpectGone(e, "-dash");
       EXPECT_EQ(o.removed, 3u);
     }},
    {"OrphansAndDirectorySizes", false,
     [](Env& e) {
       AddItem(e.trash, "noinfo", nullptr, /*withInfo=*/false);
       AddItem(e.trash, "ok");
       WriteFile(e.trash + "/info/orphan.trashinfo");
       SetOld(e.trash + "/info/orphan.trashinfo");
       WriteFile(e.trash + "/info/notes.txt");  // not a .trashinfo: not ours to judge
       WriteFile(e.trash + "/directorysizes", "4096 1700000000 ok\n");
     },
     [](Env& e, const Outcome& o) {
       ExpectGone(e, "noinfo");
       ExpectGone(e, "ok");
       EXPECT_FALSE(Exists(e.trash + "/info/orphan.trashinfo"));
       EXPECT_FALSE(Exists(e.trash + "/directorysizes"));
       EXPECT_TRUE(Exists(e.trash + "/info/notes.txt"));
       EXPECT_TRUE(Exists(e.trash + "/files"));
       EXPECT_EQ(o.removed, 2u);
     }},
    {"ItemsAddedWhileEmptying", false,
     [](Env& e) {
       for (int i = 0; i < 20; ++i) AddItem(e.trash, "early" + std::to_string(i));
       e.during = [t = e.trash] {
         // Another program trashing two things: one complete, one with only its info written yet.
         WriteFile(t + "/info/late.trashinfo", "[Trash Info]\n");
         WriteFile(t + "/files/late", "late");
         WriteFile(t + "/info/halfway.trashinfo", "[Trash Info]\n");
       };
     },
     [](Env& e, const Outcome& o) {
       EXPECT_EQ(o.removed, 20u);
       ExpectListed(e, "late");
       EXPECT_TRUE(Exists(e.trash + "/info/halfway.trashinfo"));
     }},
    {"TrashFoldersThatAreLinks", false,
     [](Env& e) {
       // files/ of one trash and a whole second trash are links to the sentinels.
       std::string t2 = e.root + "/other/Trash";
       MkDirs(e.root + "/other");
       ASSERT_EQ(symlink(e.outside.c_str(), t2.c_str()), 0);
       MkDirs(e.trash + "/info");
       ASSERT_EQ(symlink(e.outside.c_str(), (e.trash + "/files").c_str()), 0);
       WriteFile(e.trash + "/info/gone.trashinfo");
       SetOld(e.trash + "/info/gone.trashinfo");
       e.extraDirs = {t2};
     },
     [](Env& e, const Outcome& o) {
       EXPECT_EQ(o.removed, 0u);
       EXPECT_TRUE(Exists(e.trash + "/info/gone.trashinfo")) << "no orphan while files/ is unknown";
       // Refused, not silently skipped (the kernel says ENOTDIR or ELOOP for a link).
       ASSERT_EQ(o.failures.size(), 2u);
       for (auto& f : o.failures) EXPECT_TRUE(f.error == ENOTDIR || f.error == ELOOP) << f.path;
     }},
    // A trash that is not the user's own (a volume's shared .Trash swapped for a link since it
    // was checked leads elsewhere): refused, though its folders would let us delete.
    {"TrashOfAnotherOwner", true,
     [](Env& e) {
       AddItem(e.trash, "mine");
       GiveTo(e.root, kNobody);
       const std::string t2 = e.root + "/shared/.Trash/0";
       AddItem(t2, "theirs");
       Run("chown -R 0:0 " + Quote(e.root + "/shared") + " && chmod -R a+rwX " +
           Quote(e.root + "/shared"));
       e.extraDirs = {t2};
     },
     [](Env& e, const Outcome& o) {
       ExpectGone(e, "mine");
       EXPECT_TRUE(Exists(e.root + "/shared/.Trash/0/files/theirs"));
       EXPECT_TRUE(Exists(e.root + "/shared/.Trash/0/info/theirs.trashinfo"));
       EXPECT_EQ(o.removed, 1u);
       EXPECT_TRUE(o.HasError(EPERM));
     }},
    {"MountsInsideTheTrash", true,
     [](Env& e) {
       AddItem(e.trash, "withtmpfs", [&](const std::string& p) { MkDirs(p + "/mnt"); });
       AddItem(e.trash, "withbind", [&](const std::string& p) { MkDirs(p + "/bound"); });
       AddItem(e.trash, "plain");
       GiveTo(e.root, kNobody);
       BindMount(e, "", F(e, "withtmpfs/mnt"), "tmpfs");
       WriteFile(F(e, "withtmpfs/mnt/on-tmpfs.txt"), "keep");
       chown(F(e, "withtmpfs/mnt/on-tmpfs.txt").c_str(), kNobody, kNobody);
       chown(F(e, "withtmpfs/mnt").c_str(), kNobody, kNobody);
       // A bind mount has the same device number as the trash: only the mount id tells.
       BindMount(e, e.outside, F(e, "withbind/bound"), nullptr);
     },
     [](Env& e, const Outcome& o) {
       ExpectListed(e, "withtmpfs");
       ExpectListed(e, "withbind");
       ExpectGone(e, "plain");
       EXPECT_EQ(ReadFile(F(e, "withtmpfs/mnt/on-tmpfs.txt")), "keep");
       EXPECT_EQ(o.removed, 1u);
       EXPECT_EQ(o.failed, 2u);
       EXPECT_TRUE(o.HasError(EXDEV));
     }},
    // Between the listing of files/ and the descent, the folder becomes a link to a folder
    // outside: the descent must remove the link and never enter what it points to.
    {"FolderSwappedForLinkBeforeDescent", false,
     [](Env& e) {
       AddItem(e.trash, "first");  // a plain item: removed before any folder, then the swap
       AddItem(e.trash, "victim", [](const std::string& p) {
         MkDirs(p + "/sub");
         WriteFile(p + "/sub/f");
       });
       e.during = [victim = F(e, "victim"), moved = e.root + "/moved", outside = e.outside] {
         if (rename(victim.c_str(), moved.c_str()) != 0 ||
             symlink(outside.c_str(), victim.c_str()) != 0)
           _exit(5);
       };
     },
     [](Env& e, const Outcome& o) {
       ExpectGone(e, "victim");
       ExpectGone(e, "first");
       EXPECT_EQ(ReadFile(e.root + "/moved/sub/f"), "data");
       EXPECT_EQ(o.removed, 2u);
       EXPECT_EQ(o.failed, 0u);
     }},
    // A record that is a folder cannot be removed with its item: one report, not one for the
    // item and another for an orphan.
    {"RecordThatIsAFolder", false,
     [](Env& e) {
       AddItem(e.trash, "odd", nullptr, /*withInfo=*/false);
       MkDirs(I(e, "odd"));
       WriteFile(I(e, "odd") + "/inside");
       SetOld(I(e, "odd"));
     },
     [](Env& e, const Outcome& o) {
       EXPECT_FALSE(Exists(F(e, "odd")));
       EXPECT_TRUE(Exists(I(e, "odd") + "/inside"));
       ASSERT_EQ(o.failures.size(), 1u);
       EXPECT_EQ(o.failures[0].path, I(e, "odd"));
     }},
    // info/ on another file system than the trash: its records are out of reach, so the items
    // stay with them rather than go and leave them behind.
    {"RecordsOnAnotherFileSystem", true,
     [](Env& e) {
       MkDirs(e.trash + "/files");
       BindMount(e, "", e.trash + "/info", "tmpfs");
       AddItem(e.trash, "plain");
       AddItem(e.trash, "folder", [](const std::string& p) {
         MkDirs(p + "/sub");
         WriteFile(p + "/sub/f");
       });
       GiveTo(e.root, kNobody);
     },
     [](Env& e, const Outcome& o) {
       ExpectListed(e, "plain");
       ExpectListed(e, "folder");
       EXPECT_TRUE(Exists(F(e, "folder/sub/f")));
       EXPECT_EQ(o.removed, 0u);
       ASSERT_EQ(o.failures.size(), 1u);
       EXPECT_EQ(o.failures[0].error, EXDEV);
       EXPECT_EQ(o.failures[0].path, e.trash + "/info");
     }},
    {"UnremovableItemsStayListed", true,
     [](Env& e) {
       for (int i = 0; i < 30; ++i)
         AddItem(e.trash, "other" + std::to_string(i), [](const std::string& p) {
           MkDirs(p, 0755);
           WriteFile(p + "/f");
         });
       AddItem(e.trash, "mine");
       GiveTo(e.root, kNobody);
       for (int i = 0; i < 30; ++i) Run("chown -R 0:0 " + Quote(F(e, "other" + std::to_string(i))));
     },
     [](Env& e, const Outcome& o) {
       for (int i = 0; i < 30; ++i) ExpectListed(e, "other" + std::to_string(i));
       ExpectGone(e, "mine");
       EXPECT_EQ(o.removed, 1u);
       EXPECT_EQ(o.failed, 30u);
       EXPECT_TRUE(o.HasError(EACCES));
       EXPECT_LE(o.failures.size(), 20u) << "the failure list is bounded";
       EXPECT_GE(o.failures.size(), 1u);
     }},
};

void PrintTo(const SafetyCase& c, std::ostream* os) {
  *os << c.name << (c.needsRoot ? " (as root)" : "");
}

class TrashSafety : public ::testing::TestWithParam<SafetyCase> {};

TEST_P(TrashSafety, RemovesExactlyTheTrash) {
  const SafetyCase& c = GetParam();
  if (c.needsRoot && !IsRoot()) GTEST_SKIP() << "needs root for mounts and other owners";
  ScratchDir scratch;
  Env e;
  e.scratch = &scratch;
  e.root = scratch.path();
  e.trash = e.root + "/home/.local/share/Trash";
  e.outside = e.root + "/outside";
  MkDirs(e.outside + "/dir");
  WriteFile(e.outside + "/keep.txt", "sentinel");
  WriteFile(e.outside + "/dir/inner.txt", "inner");
  MkDirs(e.trash);
  ASSERT_NO_FATAL_FAILURE(c.setup(e));
  if (!c.needsRoot) GiveTo(e.root, kNobody);

  std::vector<std::string> dirs = {e.trash};
  dirs.insert(dirs.end(), e.extraDirs.begin(), e.extraDirs.end());
  Outcome o = EmptyInChild(dirs, kNobody, e.during);
  ASSERT_TRUE(o.childOk);

  EXPECT_EQ(ReadFile(e.outside + "/keep.txt"), "sentinel");
  EXPECT_EQ(ReadFile(e.outside + "/dir/inner.txt"), "inner");
  c.check(e, o);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrashSafety, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class TrashEngine : public ::testing::Test {
 protected:
  ScratchDir scratch_;
  std::string trash_ = scratch_.path() + "/Trash";
};

// A few items are finished one by one; many go through a second thread that follows the unlinks
// in files/ and removes the .trashinfo files behind them. Either way a stop takes effect at the
// next item and every item keeps its .trashinfo or loses both.
class TrashCancel : public TrashEngine, public ::testing::WithParamInterface<int> {};

TEST_P(TrashCancel, StopsBetweenItemsAndLeavesTheRestListed) {
  const int items = GetParam();
  for (int i = 0; i < items; ++i) AddItem(trash_, "item" + std::to_string(i));
  std::atomic<bool> cancel{false};
  std::vector<uint64_t> seen;
  brim::EmptyControl control;
  control.cancel = &cancel;
  control.progress = [&](uint64_t done) {
    seen.push_back(done);
    if (done == 10) cancel = true;
  };
  brim::EmptyResult r = brim::EmptyTrashDirectories({trash_}, control);
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(r.itemsRemoved, 10u);
  EXPECT_EQ(seen.size(), 10u);
  EXPECT_EQ(seen.back(), 10u);
  int left = 0;
  for (int i = 0; i < items; ++i) {
    std::string n = "item" + std::to_string(i);
    bool file = Exists(trash_ + "/files/" + n), info = Exists(trash_ + "/info/" + n + ".trashinfo");
    EXPECT_EQ(file, info) << n;
    left += file;
  }
  EXPECT_EQ(left, items - 10);
}

INSTANTIATE_TEST_SUITE_P(Items, TrashCancel, ::testing::Values(50, 3000));

TEST_F(TrashEngine, EmptiesEveryTrashGivenAndCountsAcrossThem) {
  std::string second = scratch_.path() + "/vol/.Trash-1000";
  for (int i = 0; i < 3; ++i) AddItem(trash_, "a" + std::to_string(i));
  for (int i = 0; i < 4; ++i)
    AddItem(second, "b" + std::to_string(i), [](const std::string& p) { MkDirs(p + "/x/y"); });
  std::string missing = scratch_.path() + "/nowhere/Trash";
  EXPECT_EQ(brim::CountTrashItems({trash_, second, missing}), 7);

  uint64_t last = 0;
  brim::EmptyControl control;
  control.progress = [&](uint64_t done) {
    EXPECT_GT(done, last);
    last = done;
  };
  brim::EmptyResult r = brim::EmptyTrashDirectories({trash_, missing, second}, control);
  EXPECT_EQ(r.itemsRemoved, 7u);
  EXPECT_EQ(r.itemsFailed, 0u);
  EXPECT_FALSE(r.cancelled);
  EXPECT_TRUE(r.failures.empty()) << r.failures[0].path;
  EXPECT_EQ(last, 7u);
  EXPECT_EQ(brim::CountTrashItems({trash_, second}), 0);
}

// Records what the engine says it removed, and can act at a chosen removal (cancel, or take
// things away as another program would).
struct Recorder : brim::EmptyObserver {
  std::mutex mutex;
  std::map<std::string, std::set<std::string>> removed;  // item -> relative paths
  std::map<std::string, bool> ended;                     // item -> wholly removed
  std::vector<std::string> begun;
  std::set<std::string> beganWithoutInfo;  // its .trashinfo already gone at itemBegins
  std::map<std::string, std::thread::id> threadOf;
  bool threadsMixed = false;  // one item's calls came from more than one thread
  std::function<void(const std::string& item)> onBegin;
  const std::atomic<bool>* stop = nullptr;  // when set: items ended once it was
  size_t endedAfterStop = 0;
  std::function<void(const std::string& item, const std::string& rel)> onRemoved;

  void itemBegins(const std::string& trash, const std::string& item) override {
    const bool info = Exists(trash + "/info/" + item + ".trashinfo");
    {
      std::lock_guard lock(mutex);
      begun.push_back(item);
      if (!info) beganWithoutInfo.insert(item);
      threadOf[item] = std::this_thread::get_id();
    }
    if (onBegin) onBegin(item);
  }
  void entryRemoved(const std::string&, const std::string& item, const std::string& rel) override {
    {
      std::lock_guard lock(mutex);
      removed[item].insert(rel);
      SameThread(item);
    }
    if (onRemoved) onRemoved(item, rel);
  }
  void itemEnds(const std::string&, const std::string& item, bool wholly) override {
    std::lock_guard lock(mutex);
    ended[item] = wholly;
    if (stop && *stop) ++endedAfterStop;
    SameThread(item);
  }

 private:
  void SameThread(const std::string& item) {
    auto it = threadOf.find(item);
    if (it == threadOf.end() || it->second != std::this_thread::get_id()) threadsMixed = true;
  }
};

std::string Describe(const brim::EmptyResult& r) {
  std::string s;
  for (const auto& f : r.failures) s += f.path + ": " + strerror(f.error) + "\n";
  return s;
}

void ManyFiles(const std::string& dir, int n) {
  MkDirs(dir);
  for (int i = 0; i < n; ++i) close(creat((dir + "/f" + std::to_string(i)).c_str(), 0600));
}

TEST_F(TrashEngine, TellsTheObserverWhatEachItemLost) {
  AddItem(trash_, "dir", [](const std::string& p) {
    MkDirs(p + "/sub/deeper");
    MkDirs(p + "/other");
    WriteFile(p + "/a.txt");
    WriteFile(p + "/sub/b.txt");
    WriteFile(p + "/sub/deeper/c.txt");
    WriteFile(p + "/other/d.txt");
  });
  AddItem(trash_, "file");
  // Enough plain items that a second thread finishes them.
  constexpr int kPlain = 500;
  for (int i = 0; i < kPlain; ++i) AddItem(trash_, "p" + std::to_string(i));
  Recorder rec;
  brim::EmptyControl control;
  control.observer = &rec;
  brim::EmptyResult r = brim::EmptyTrashDirectories({trash_}, control);
  EXPECT_EQ(r.itemsRemoved, 2u + kPlain);
  EXPECT_EQ(rec.begun.size(), 2u + kPlain);
  EXPECT_EQ(std::set<std::string>(rec.begun.begin(), rec.begun.end()).size(), 2u + kPlain);
  EXPECT_THAT(rec.removed["dir"],
              ::testing::ElementsAre("", "a.txt", "other", "other/d.txt", "sub", "sub/b.txt",
                                     "sub/deeper", "sub/deeper/c.txt"));
  EXPECT_THAT(rec.removed["file"], ::testing::ElementsAre(""));
  EXPECT_THAT(rec.removed["p" + std::to_string(kPlain - 1)], ::testing::ElementsAre(""));
  EXPECT_EQ(rec.removed.size(), 2u + kPlain);
  EXPECT_EQ(rec.ended.size(), 2u + kPlain);
  for (const auto& [item, wholly] : rec.ended) EXPECT_TRUE(wholly) << item;
  EXPECT_FALSE(rec.threadsMixed);
  EXPECT_THAT(rec.beganWithoutInfo, ::testing::IsEmpty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(trash_ + "/info"),
                          std::filesystem::directory_iterator()),
            0);
}

// An observer that holds up the thread finishing the items does not hold up the deletion, and a
// stop meanwhile still leaves every item whole: gone with its .trashinfo, or listed.
TEST_F(TrashEngine, AStopWhileTheObserverIsSlowLeavesEveryItemWhole) {
  constexpr int kItems = 3000;
  for (int i = 0; i < kItems; ++i) AddItem(trash_, "p" + std::to_string(i));
  std::atomic<bool> cancel{false}, holding{false};
  Recorder rec;
  rec.onBegin = [&](const std::string&) {
    if (holding.exchange(true)) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!cancel && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  };
  brim::EmptyControl control;
  control.observer = &rec;
  control.cancel = &cancel;
  control.progress = [&](uint64_t n) {
    if (n == 1000) cancel = true;
  };
  rec.stop = &cancel;
  brim::EmptyResult r = brim::EmptyTrashDirectories({trash_}, control);
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(r.itemsRemoved, 1000u);
  // What the stop waits for: the follower is at most a lag and a chunk behind (512 and 64).
  EXPECT_LE(rec.endedAfterStop, 512u + 64u);
  EXPECT_FALSE(rec.threadsMixed);
  EXPECT_THAT(rec.beganWithoutInfo, ::testing::IsEmpty());
  int left = 0;
  for (int i = 0; i < kItems; ++i) {
    const std::string n = "p" + std::to_string(i);
    const bool file = Exists(trash_ + "/files/" + n);
    EXPECT_EQ(file, Exists(trash_ + "/info/" + n + ".trashinfo")) << n;
    EXPECT_EQ(rec.ended.count(n), file ? 0u : 1u) << n;
    left += file;
  }
  EXPECT_EQ(left, kItems - 1000);
}
// Two programs emptying one trash at once: each meets folders the other removed (a folder it
// opened may be gone before it reads it). Both must end with an empty trash and no failure.
TEST_F(TrashEngine, TwoEmptiesOfOneTrashAtOnceBothSucceed) {
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 40; ++i)
      AddItem(trash_, "t" + std::to_string(i), [](const std::string& p) {
        ManyFiles(p + "/a", 30);
        ManyFiles(p + "/a/b", 30);
        ManyFiles(p + "/c", 30);
      });
    std::atomic<int> ready{0};
    brim::EmptyResult r[2];
    auto run = [&](int k) {
      ++ready;
      while (ready.load() < 2) std::this_thread::yield();
      r[k] = brim::EmptyTrashDirectories({trash_});
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
    for (const brim::EmptyResult& one : r) {
      EXPECT_TRUE(one.failures.empty()) << "round " << round << ":\n" << Describe(one);
      EXPECT_EQ(one.itemsFailed, 0u);
    }
    EXPECT_EQ(brim::CountTrashItems({trash_}), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(trash_ + "/info"),
                            std::filesystem::directory_iterator()),
              0);
  }
}

// Something removes part of an item while the engine is inside it.
struct VanishCase {
  const char* name;
  std::function<void(const std::string& item)> make;
  const char* trigger;   // the removal (relative path suffix) at which the hook acts
  const char* takeAway;  // relative to the item; "" for the item itself
};

void PrintTo(const VanishCase& c, std::ostream* os) {
  *os << c.name << " (at " << c.trigger << ", takes " << c.takeAway << ")";
}

const VanishCase kVanish[] = {
    {"WholeItemDuringItsFirstFolder",
     [](const std::string& p) {
       ManyFiles(p + "/x", 50);
       ManyFiles(p + "/y/z", 50);
     },
     "/f1", ""},
    // Deeper than the descriptors kept open: the way back up goes through "..", which the
    // removed folder no longer has.
    {"ChainBelowTheOpenDescriptors", [](const std::string& p) { MakeChain(p, 60); }, "bottom", "d"},
};

class TrashVanishing : public TrashEngine, public ::testing::WithParamInterface<VanishCase> {};

TEST_P(TrashVanishing, WhatVanishesCountsAsRemoved) {
  const VanishCase& c = GetParam();
  AddItem(trash_, "item", c.make);
  AddItem(trash_, "other", [](const std::string& p) { ManyFiles(p + "/q", 5); });
  Recorder rec;
  bool acted = false;
  struct stat itemStat {};
  ASSERT_EQ(lstat((trash_ + "/files/item").c_str(), &itemStat), 0);
  rec.onRemoved = [&](const std::string& item, const std::string& rel) {
    const std::string t = c.trigger;
    // Only the thread walking "item" looks at `acted`: the other item is walked beside it.
    if (item != "item" || acted || rel.size() < t.size() ||
        rel.compare(rel.size() - t.size(), t.size(), t) != 0)
      return;
    acted = true;
    // Under whatever name the item is walked: another copy emptying the trash sees that one.
    bool found = false;
    for (const auto& e : std::filesystem::directory_iterator(trash_ + "/files")) {
      struct stat st {};
      if (lstat(e.path().c_str(), &st) != 0 || st.st_ino != itemStat.st_ino) continue;
      found = true;
      // Other threads of the engine remove entries under it meanwhile: whatever is gone first
      // is no error here either.
      std::error_code ec;
      std::filesystem::remove_all(*c.takeAway ? e.path() / c.takeAway : e.path(), ec);
    }
    EXPECT_TRUE(found) << "the item is not in files/ under any name";
  };
  brim::EmptyControl control;
  control.observer = &rec;
  brim::EmptyResult r = brim::EmptyTrashDirectories({trash_}, control);
  ASSERT_TRUE(acted) << "the hook never ran";
  EXPECT_TRUE(r.failures.empty()) << Describe(r);
  EXPECT_EQ(r.itemsRemoved, 2u);
  EXPECT_EQ(r.itemsFailed, 0u);
  EXPECT_TRUE(rec.ended["item"]);
  EXPECT_EQ(brim::CountTrashItems({trash_}), 0);
  EXPECT_FALSE(Exists(trash_ + "/info/item.trashinfo"));
}

INSTANTIATE_TEST_SUITE_P(Cases, TrashVanishing, ::testing::ValuesIn(kVanish),
                         [](const auto& info) { return std::string(info.param.name); });

size_t FilesBelow(const std::string& dir) {
  size_t n = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) n += e.is_regular_file();
  return n;
}

// A folder restored (moved out of the trash) while it is being emptied: nothing at its restored
// place is deleted. Either the restore finds it gone, or the walk does not follow it out.
TEST_F(TrashEngine, AFolderRestoredDuringTheWalkIsNotFollowed) {
  AddItem(trash_, "project", [](const std::string& p) {
    for (int i = 0; i < 20; ++i) ManyFiles(p + "/sub" + std::to_string(i), 10);
  });
  const std::string restored = scratch_.path() + "/restored";
  Recorder rec;
  bool tried = false;
  int restoreErr = 0;
  size_t filesAtRestore = 0;
  rec.onRemoved = [&](const std::string&, const std::string& rel) {
    if (tried || rel != "sub0/f5") return;
    tried = true;
    restoreErr =
        std::rename((trash_ + "/files/project").c_str(), restored.c_str()) == 0 ? 0 : errno;
    if (restoreErr == 0) filesAtRestore = FilesBelow(restored);
  };
  brim::EmptyControl control;
  control.observer = &rec;
  brim::EmptyResult r = brim::EmptyTrashDirectories({trash_}, control);
  ASSERT_TRUE(tried) << "the hook never ran";
  if (restoreErr == 0) {
    EXPECT_EQ(FilesBelow(restored), filesAtRestore)
        << "the walk deleted files at the restored place";
  } else {
    EXPECT_EQ(restoreErr, ENOENT);
    EXPECT_EQ(r.itemsRemoved, 1u);
    EXPECT_TRUE(r.failures.empty()) << Describe(r);
  }
  EXPECT_EQ(brim::CountTrashItems({trash_}), 0);
}

// Files and folders below `dir`, while the walk may still remove some: what vanishes under the
// count is left out.
size_t EntriesBelow(const std::string& dir) {
  std::error_code ec;
  size_t n = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    ++n;
  return n;
}

// A stop inside one big item: the walk ends there, and the item, partly emptied, stays listed.
struct StopCase {
  const char* name;
  std::function<void(const std::string& item)> make;
  const char* trigger;       // the removal (relative path suffix) at which the stop comes
  size_t afterRemovals = 0;  // or the stop comes after this many removals
};

void PrintTo(const StopCase& c, std::ostream* os) {
  *os << c.name << " (at " << (c.afterRemovals ? std::to_string(c.afterRemovals) : c.trigger)
      << ")";
}

const StopCase kStops[] = {
    // Where one name falls in the inode order depends on free inodes: counted, not named.
    {"OneWideFolder", [](const std::string& p) { ManyFiles(p, 5000); }, "", 100},
    {"DeepChain", [](const std::string& p) { MakeChain(p, 400); }, "bottom"},
    {"NestedFolders",
     [](const std::string& p) {
       for (int i = 0; i < 30; ++i) ManyFiles(p + "/n" + std::to_string(i) + "/m", 40);
     },
     "m/f3"},
};

class TrashStops : public TrashEngine, public ::testing::WithParamInterface<StopCase> {};

TEST_P(TrashStops, InsideTheWalkAndTheItemStaysListed) {
  const StopCase& c = GetParam();
  AddItem(trash_, "big", c.make);
  std::atomic<bool> cancel{false};
  Recorder rec;
  size_t leftAtStop = 0;
  rec.onRemoved = [&](const std::string&, const std::string& rel) {
    const std::string t = c.trigger;
    if (cancel) return;
    if (c.afterRemovals
            ? rec.removed["big"].size() < c.afterRemovals
            : rel.size() < t.size() || rel.compare(rel.size() - t.size(), t.size(), t) != 0)
      return;
    cancel = true;
    leftAtStop = EntriesBelow(trash_ + "/files");  // the item is walked under another name
  };
  brim::EmptyControl control;
  control.cancel = &cancel;
  control.observer = &rec;
  brim::EmptyResult r = brim::EmptyTrashDirectories({trash_}, control);
  ASSERT_TRUE(cancel.load()) << "the stop never came";
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(r.itemsRemoved, 0u);
  EXPECT_EQ(r.itemsFailed, 0u) << "a stopped item is not a failure";
  EXPECT_TRUE(r.failures.empty()) << Describe(r);
  EXPECT_FALSE(rec.ended["big"]);
  EXPECT_TRUE(Exists(trash_ + "/files/big"));
  EXPECT_TRUE(Exists(trash_ + "/info/big.trashinfo"));
  // After the stop each thread removes at most what it was at: an entry, or a folder it had
  // just emptied. (What the observer is told lags the removals, so its count is no measure.)
  EXPECT_GT(leftAtStop, 0u);
  EXPECT_LE(leftAtStop, EntriesBelow(trash_ + "/files") + 16);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrashStops, ::testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Folders shared out over threads ----

// Trees that keep several threads busy at once: folders of folders, wide and deep, with plain
// items beside them.
void ManyTrees(const std::string& trash, int items) {
  for (int i = 0; i < items; ++i)
    AddItem(trash, "tree" + std::to_string(i), [](const std::string& p) {
      for (int a = 0; a < 6; ++a) {
        const std::string d = p + "/a" + std::to_string(a);
        ManyFiles(d, 15);
        for (int b = 0; b < 4; ++b) ManyFiles(d + "/b" + std::to_string(b), 15);
      }
      MakeChain(p + "/deep", 40);
    });
  for (int i = 0; i < 100; ++i) AddItem(trash, "plain" + std::to_string(i));
}

// Every item is whole or gone with its record, and nothing is left under a name of ours.
void ExpectWholeOrGone(const std::string& trash, const std::vector<std::string>& names,
                       size_t* gone = nullptr) {
  size_t n = 0;
  for (const std::string& name : names) {
    const bool file = Exists(trash + "/files/" + name);
    EXPECT_EQ(file, Exists(trash + "/info/" + name + ".trashinfo")) << name;
    n += !file;
  }
  for (const auto& e : std::filesystem::directory_iterator(trash + "/files"))
    EXPECT_EQ(e.path().filename().string().rfind(".brimvale-", 0), std::string::npos)
        << e.path() << " left under a name of ours";
  if (gone) *gone = n;
}

std::vector<std::string> TreeNames(int items) {
  std::vector<std::string> names;
  for (int i = 0; i < items; ++i) names.push_back("tree" + std::to_string(i));
  for (int i = 0; i < 100; ++i) names.push_back("plain" + std::to_string(i));
  return names;
}

// A stop at any moment: with an observer (an item's calls from one thread, the others' removals
// waiting for it), after a number of removals; without one, after a delay. Either way every item
// is whole or gone with its record, an item's calls stay on one thread, a partly removed tree
// is listed again under its own name, and little is removed once the stop is seen.
struct PoolStop {
  bool observer;
  int at;  // removals told, or microseconds
};

class TrashPoolStops : public TrashEngine, public ::testing::WithParamInterface<PoolStop> {};

TEST_P(TrashPoolStops, LeaveEveryItemWholeOrGone) {
  const PoolStop c = GetParam();
  constexpr int kTrees = 12;
  ManyTrees(trash_, kTrees);
  std::atomic<bool> cancel{false};
  Recorder rec;
  std::atomic<size_t> told{0};
  std::map<std::string, size_t> toldAtStop;  // per item
  rec.onRemoved = [&](const std::string&, const std::string&) {
    if (++told != size_t(c.at) || cancel.exchange(true)) return;
    std::lock_guard lock(rec.mutex);
    for (const auto& [item, paths] : rec.removed) toldAtStop[item] = paths.size();
  };
  brim::EmptyControl control;
  control.cancel = &cancel;
  if (c.observer) control.observer = &rec;
  std::thread stopper;
  if (!c.observer)
    stopper = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(c.at));
      cancel = true;
    });
  brim::EmptyResult r = brim::EmptyTrashDirectories({trash_}, control);
  if (stopper.joinable()) stopper.join();
  EXPECT_TRUE(r.failures.empty()) << Describe(r);
  EXPECT_EQ(r.itemsFailed, 0u);
  size_t gone = 0;
  ExpectWholeOrGone(trash_, TreeNames(kTrees), &gone);
  EXPECT_EQ(gone, r.itemsRemoved);
  if (c.observer) {
    ASSERT_TRUE(cancel.load()) << "the stop never came";
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(rec.threadsMixed);
    EXPECT_THAT(rec.beganWithoutInfo, ::testing::IsEmpty());
    for (const auto& [item, wholly] : rec.ended)
      EXPECT_EQ(wholly, !Exists(trash_ + "/files/" + item)) << item;
    // Per item: what other threads removed before the stop, still to be told, and what each
    // removes before it sees the stop.
    for (const auto& [item, paths] : rec.removed)
      EXPECT_LE(paths.size(), toldAtStop[item] + 64) << item;
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, TrashPoolStops,
                         ::testing::Values(PoolStop{true, 1}, PoolStop{true, 40},
                                           PoolStop{true, 700}, PoolStop{true, 2500},
                                           PoolStop{false, 0}, PoolStop{false, 2000},
                                           PoolStop{false, 15000}),
                         [](const auto& info) {
                           return std::string(info.param.observer ? "Told" : "Timed") +
                                  std::to_string(info.param.at);
                         });

// Folders not yet entered are swapped for links to a folder outside while the others are walked:
// whichever thread comes to them removes the link and never enters what it leads to.
TEST_F(TrashEngine, FoldersSwappedForLinksMidWalkAreNotFollowed) {
  const std::string outside = scratch_.path() + "/outside";
  ManyFiles(outside + "/target", 50);
  MkDirs(outside + "/moved");
  AddItem(trash_, "tree", [](const std::string& p) {
    for (int i = 0; i < 64; ++i) ManyFiles(p + "/s" + std::to_string(i) + "/inner", 20);
  });
  for (int i = 0; i < 3; ++i)
    AddItem(trash_, "other" + std::to_string(i), [](const std::string& p) {
      for (int k = 0; k < 16; ++k) ManyFiles(p + "/q" + std::to_string(k), 20);
    });
  struct stat top {};
  ASSERT_EQ(lstat((trash_ + "/files/tree").c_str(), &top), 0);
  Recorder rec;
  int swapped = 0;
  rec.onRemoved = [&](const std::string& item, const std::string&) {
    if (item != "tree" || swapped) return;
    swapped = -1;
    // Under whatever name the item is walked.
    for (const auto& e : std::filesystem::directory_iterator(trash_ + "/files")) {
      struct stat st {};
      if (lstat(e.path().c_str(), &st) != 0 || st.st_ino != top.st_ino) continue;
      for (int i = 0; i < 64; ++i) {
        const std::string s = e.path().string() + "/s" + std::to_string(i);
        // Entered already (or being entered: the count races the walk and may fail).
        std::error_code ec;
        size_t files = 0;
        for (auto it = std::filesystem::recursive_directory_iterator(s, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
          files += it->is_regular_file(ec);
        if (ec || files != 20) continue;
        // In one step, as an attacker would: the name never stands empty.
        const std::string away = outside + "/moved/s" + std::to_string(i);
        const std::string link = e.path().string() + "/.link" + std::to_string(i);
        if (symlink((outside + "/target").c_str(), link.c_str()) == 0 &&
            renameat2(AT_FDCWD, link.c_str(), AT_FDCWD, s.c_str(), RENAME_EXCHANGE) == 0 &&
            rename(link.c_str(), away.c_str()) == 0)
          swapped = std::max(swapped, 0) + 1;
      }
    }
  };
  brim::EmptyControl control;
  control.observer = &rec;
  brim::EmptyResult r = brim::EmptyTrashDirectories({trash_}, control);
  ASSERT_GT(swapped, 0) << "nothing was swapped before it was entered";
  EXPECT_EQ(FilesBelow(outside + "/target"), 50u) << "a link was followed";
  EXPECT_TRUE(r.failures.empty()) << Describe(r);
  EXPECT_EQ(r.itemsRemoved, 4u);
  EXPECT_EQ(brim::CountTrashItems({trash_}), 0);
  EXPECT_FALSE(rec.threadsMixed);
}

size_t CountEntries(const char* dir) {
  return size_t(std::distance(std::filesystem::directory_iterator(dir),
                              std::filesystem::directory_iterator()));
}

// A scratch folder on tmpfs when there is one: big trees are quick to make and remove there.
struct ShmScratch {
  std::string dir;
  explicit ShmScratch(const std::string& fallback) : dir(fallback) {
    char tmpl[] = "/dev/shm/brim-trash-test.XXXXXX";
    if (mkdtemp(tmpl)) dir = tmpl;
  }
  ~ShmScratch() {
    if (dir.rfind("/dev/shm/", 0) == 0) std::filesystem::remove_all(dir);
  }
};

void ManyFolders(int dirFd, int n) {
  for (int i = 0; i < n; ++i) ASSERT_EQ(mkdirat(dirFd, std::to_string(i).c_str(), 0700), 0);
}

// More subfolder names waiting than the walk keeps (65,536): folders forget their lists and are
// read again once the rest inside them is done. Every folder is entered once, and all go.
TEST_F(TrashEngine, AForgottenListIsReadAgain) {
  ShmScratch base(scratch_.path());
  const std::string trash = base.dir + "/Trash";
  AddItem(trash, "wide", [](const std::string& p) {
    // 40,000 folders, the first of them (entered first, lowest inode) with 40,000 more.
    MkDirs(p);
    int fd = open(p.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    ManyFolders(fd, 40000);
    int first = openat(fd, "0", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(first, 0);
    ManyFolders(first, 40000);
    close(first);
    close(fd);
  });
  Recorder rec;
  std::atomic<size_t> calls{0};
  rec.onRemoved = [&](const std::string&, const std::string&) { ++calls; };
  brim::EmptyControl control;
  control.observer = &rec;
  brim::EmptyResult r = brim::EmptyTrashDirectories({trash}, control);
  EXPECT_TRUE(r.failures.empty()) << Describe(r);
  EXPECT_EQ(r.itemsRemoved, 1u);
  EXPECT_EQ(calls.load(), 80001u) << "a folder was entered twice or missed";
  EXPECT_EQ(rec.removed["wide"].size(), 80001u);
  EXPECT_EQ(brim::CountTrashItems({trash}), 0);
}

// A tree of 100,000 folders (ten at each of five levels, one file in each) beside a 10,000-deep
// chain: descriptors and threads stay bounded while they are removed, and none is left after.
TEST_F(TrashEngine, DescriptorsAndThreadsStayBoundedOnAHundredThousandFolders) {
  ShmScratch base(scratch_.path());
  const std::string trash = base.dir + "/Trash";
  AddItem(trash, "huge", [](const std::string& p) {
    MkDirs(p);
    std::function<void(int, int)> make = [&](int fd, int level) {
      for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        ASSERT_EQ(mkdirat(fd, n.c_str(), 0700), 0);
        int sub = openat(fd, n.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(sub, 0);
        close(openat(sub, "f", O_CREAT | O_WRONLY, 0600));
        if (level < 4) make(sub, level + 1);
        close(sub);
      }
    };
    int top = open(p.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(top, 0);
    make(top, 0);
    close(top);
  });
  AddItem(trash, "chain", [](const std::string& p) { MakeChain(p, 10000); });
  // A ThreadSanitizer build starts a helper thread of its own beside the first thread.
  std::thread([] {}).join();
  const size_t fds0 = CountEntries("/proc/self/fd"), threads0 = CountEntries("/proc/self/task");
  std::atomic<size_t> seen{0};
  size_t maxFds = 0, maxThreads = 0;
  std::mutex sampling;  // the two items are told on their own threads
  Recorder rec;
  rec.onRemoved = [&](const std::string&, const std::string& rel) {
    // Also at the chain's bottom, where the walk is deepest.
    if (++seen % 2000 && !rel.ends_with("bottom")) return;
    std::lock_guard lock(sampling);
    maxFds = std::max(maxFds, CountEntries("/proc/self/fd"));
    maxThreads = std::max(maxThreads, CountEntries("/proc/self/task"));
  };
  brim::EmptyControl control;
  control.observer = &rec;
  brim::EmptyResult r = brim::EmptyTrashDirectories({trash}, control);
  EXPECT_TRUE(r.failures.empty()) << Describe(r);
  EXPECT_EQ(r.itemsRemoved, 2u);
  EXPECT_GT(seen.load(), 200000u);
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 1) {
    EXPECT_GT(maxThreads, threads0) << "the folders were not shared out";
  }
  EXPECT_LE(maxThreads, threads0 + 8);
  // The walk's bound, each thread's folder in hand, and the count's own descriptor.
  EXPECT_LE(maxFds, fds0 + 256 + 2 * 8 + 4);
  EXPECT_EQ(CountEntries("/proc/self/task"), threads0) << "a thread was left behind";
  EXPECT_EQ(CountEntries("/proc/self/fd"), fds0) << "a descriptor was left open";
}

// A tree that cannot be wholly removed gets its name back, never over a name taken meanwhile:
// an empty folder trashed under the same name during the walk stays what that name holds.
TEST_F(TrashEngine, TheNameGivenBackNeverReplacesOneTakenMeanwhile) {
  AddItem(trash_, "dup", [](const std::string& p) { ManyFiles(p + "/inner", 200); });
  std::atomic<bool> cancel{false};
  Recorder rec;
  ino_t newcomer = 0;
  rec.onRemoved = [&](const std::string&, const std::string&) {
    if (cancel) return;
    struct stat st {};
    const std::string again = trash_ + "/files/dup";
    if (mkdir(again.c_str(), 0700) == 0 && lstat(again.c_str(), &st) == 0) newcomer = st.st_ino;
    cancel = true;
  };
  brim::EmptyControl control;
  control.observer = &rec;
  control.cancel = &cancel;
  brim::EmptyResult r = brim::EmptyTrashDirectories({trash_}, control);
  ASSERT_NE(newcomer, 0u) << "the name was not free during the walk";
  struct stat st {};
  ASSERT_EQ(lstat((trash_ + "/files/dup").c_str(), &st), 0);
  EXPECT_EQ(st.st_ino, newcomer) << "the newcomer was replaced";
  EXPECT_TRUE(r.cancelled);
  EXPECT_TRUE(std::any_of(r.failures.begin(), r.failures.end(), [](const brim::EmptyFailure& f) {
    return f.error == EEXIST;
  })) << Describe(r);
  // The partly emptied tree is still there, under the name it was walked by.
  EXPECT_GT(FilesBelow(trash_ + "/files"), 0u);
  EXPECT_TRUE(Exists(trash_ + "/info/dup.trashinfo"));
}

}  // namespace
