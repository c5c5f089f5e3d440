// SPDX-License-Identifier: GPL-3.0-or-later
// Trashes filled by real peers: GLib's `gio trash` and trash-cli's `trash-put`. What they put in
// the trash is counted, and after emptying both peers' own listings agree that it is empty.
#include <sys/mount.h>

#include <cstdio>
#include <fstream>

#include "trash_test_support.h"

namespace {

using namespace trash_test;

bool Have(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

class TrashPeers : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Have("gio") || !Have("trash-put") || !Have("trash-list"))
      GTEST_SKIP() << "needs gio (libglib2.0-bin) and trash-cli";
    home_ = scratch_.path() + "/home";
    MkDirs(home_ + "/.local/share");
    trash_ = home_ + "/.local/share/Trash";
  }

  // Runs a shell command line as the peers' user would, in our scratch home. Output on stdout.
  std::string Peer(const std::string& cmd, int* status = nullptr) {
    std::string line = "cd " + Quote(home_) + " && HOME=" + Quote(home_) +
                       " XDG_DATA_HOME=" + Quote(home_ + "/.local/share") + " " + cmd +
                       (getenv("TRASH_TEST_VERBOSE") ? "" : " 2>/dev/null");
    std::string out;
    FILE* p = popen(line.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int rc = pclose(p);
    if (status) *status = rc;
    return out;
  }

  // The peers list every volume's trash, the machine's own too (and other tests' while they
  // run): only the lines of what was trashed from this test's home count.
  int OursListed(const std::string& out) const {
    int n = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
      n += line.find(home_ + "/") != std::string::npos;
    return n;
  }

  // gio's trash:// listing needs GVfs and a session bus; a private bus is started for it.
  int GioListCount(bool* available) {
    int status = 0;
    std::string out =
        Peer("timeout 60 dbus-run-session -- gio list -a trash::orig-path trash://", &status);
    *available = status == 0;
    return OursListed(out);
  }

  ScratchDir scratch_;
  std::string home_, trash_;
};

TEST_F(TrashPeers, WhatPeersTrashIsCountedAndGoneAfterEmptying) {
  WriteFile(home_ + "/by-gio.txt");
  MkDirs(home_ + "/gio folder/inner");
  WriteFile(home_ + "/gio folder/inner/x");
  WriteFile(home_ + "/by trash-put.txt");
  MkDirs(home_ + "/put-folder/deep/er");
  WriteFile(home_ + "/put-folder/deep/er/y");
  WriteFile(home_ + "/same-name");
  int st = 0;
  Peer("gio trash by-gio.txt 'gio folder' same-name", &st);
  ASSERT_EQ(st, 0);
  WriteFile(home_ + "/same-name");  // trashed twice: the peers keep both under different names
  Peer("trash-put 'by trash-put.txt' put-folder same-name", &st);
  ASSERT_EQ(st, 0);

  brim::TrashCounter counter(trash_);
  EXPECT_EQ(counter.count(), 6);
  EXPECT_EQ(OursListed(Peer("trash-list")), 6);
  bool gioList = false;
  int gioCount = GioListCount(&gioList);
  if (gioList) {
    EXPECT_EQ(gioCount, 6);
  }

  brim::TrashPaths paths;
  paths.uid = getuid();
  paths.homeTrash = trash_;
  paths.mountInfo = scratch_.path() + "/no-volumes";  // keep the machine's own trashes out
  brim::EmptyResult r = brim::EmptyTrashDirectories(brim::FindTrashDirectories(paths));
  EXPECT_EQ(r.itemsRemoved, 6u);
  EXPECT_TRUE(r.failures.empty());

  EXPECT_EQ(counter.count(), 0);
  EXPECT_EQ(OursListed(Peer("trash-list")), 0);
  if (gioList) {
    EXPECT_EQ(GioListCount(&gioList), 0);
  } else {
    std::printf("note: gio list trash:// unavailable (needs gvfs); checked trash-list only\n");
  }
}

TEST_F(TrashPeers, PerVolumeTrashOnARealMount) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to mount";
  const std::string vol = scratch_.path() + "/vol";
  MkDirs(vol);
  // GLib refuses tmpfs as a system-internal mount, so a small ext4 image it is.
  const std::string img = scratch_.path() + "/vol.img";
  if (!Have("mkfs.ext4")) GTEST_SKIP() << "needs mkfs.ext4";
  trash_test::Run("truncate -s 8M " + Quote(img) + " && mkfs.ext4 -q -F " + Quote(img));
  trash_test::Run("mount -o loop " + Quote(img) + " " + Quote(vol));
  scratch_.Mounted(vol);
  WriteFile(vol + "/on-volume.txt");
  WriteFile(vol + "/also.txt");
  MkDirs(vol + "/.Trash-0");  // gio only uses a volume trash that the user already has
  int st = 0;
  Peer("gio trash " + Quote(vol + "/on-volume.txt"), &st);
  ASSERT_EQ(st, 0);
  Peer("trash-put " + Quote(vol + "/also.txt"), &st);
  ASSERT_EQ(st, 0);

  std::ifstream real("/proc/self/mountinfo");
  std::ofstream table(scratch_.path() + "/mountinfo");
  for (std::string line; std::getline(real, line);)
    if (line.find(" " + vol + " ") != std::string::npos) table << line << "\n";
  table.close();
  brim::TrashPaths paths;
  paths.uid = 0;
  paths.homeTrash = trash_;
  paths.mountInfo = scratch_.path() + "/mountinfo";
  std::vector<std::string> dirs = brim::FindTrashDirectories(paths);
  ASSERT_FALSE(dirs.empty());
  EXPECT_EQ(dirs.back(), vol + "/.Trash-0");
  EXPECT_EQ(brim::CountTrashItems(dirs), 2);
  // trash-list looks at every mounted volume, ours included.
  std::string listed = Peer("trash-list");
  EXPECT_NE(listed.find(vol), std::string::npos) << listed;

  brim::EmptyResult r = brim::EmptyTrashDirectories(dirs);
  EXPECT_EQ(r.itemsRemoved, 2u);
  EXPECT_EQ(brim::CountTrashItems(dirs), 0);
  EXPECT_EQ(Peer("trash-list").find(vol), std::string::npos);
}

}  // namespace
