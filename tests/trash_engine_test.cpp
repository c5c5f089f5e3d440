// The deletion engine on real trashes: what it removes, what it must never touch, and how it
// reports what it could not remove. When run as root, each case empties the trash as user nobody
// (so permissions are real) and some cases add a real mount inside the trash.
#include <sys/mount.h>
#include <sys/stat.h>

#include <atomic>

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
       AddItem(e.trash, "link", [&](const std::string& p) { ASSERT_EQ(symlink(e.outside.c_str(), p.c_str()), 0); });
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
    {"UnremovableItemsStayListed", true,
     [](Env& e) {
       for (int i = 0; i < 30; ++i) AddItem(e.trash, "other" + std::to_string(i), [](const std::string& p) {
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

void PrintTo(const SafetyCase& c, std::ostream* os) { *os << c.name; }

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

TEST_F(TrashEngine, CancelStopsBetweenItemsAndLeavesTheRestListed) {
  for (int i = 0; i < 50; ++i) AddItem(trash_, "item" + std::to_string(i));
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
  for (int i = 0; i < 50; ++i) {
    std::string n = "item" + std::to_string(i);
    bool file = Exists(trash_ + "/files/" + n), info = Exists(trash_ + "/info/" + n + ".trashinfo");
    EXPECT_EQ(file, info) << n;
    left += file;
  }
  EXPECT_EQ(left, 40);
}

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

}  // namespace
