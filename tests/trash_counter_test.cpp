// The home trash's item count: what counts as an item, and that the cached answer never lags
// behind a change, even several changes within one tick of the file system's clock. And the
// reading of a folder in parts that emptying relies on.
#include <fcntl.h>

#include <map>

#include "trash/trash_dir.h"
#include "trash_test_support.h"

namespace {

using namespace trash_test;

class TrashCounterTest : public ::testing::Test {
 protected:
  ScratchDir scratch_;
  std::string trash_ = scratch_.path() + "/Trash";
};

TEST_F(TrashCounterTest, CountsEntriesOfFilesWithOrWithoutInfo) {
  brim::TrashCounter counter(trash_);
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
  brim::TrashCounter counter(trash_);
  EXPECT_EQ(counter.count(), -1);
  ASSERT_EQ(unlink((trash_ + "/files").c_str()), 0);
  ASSERT_EQ(symlink(scratch_.path().c_str(), (trash_ + "/files").c_str()), 0);
  EXPECT_EQ(counter.count(), -1) << "a link is not the trash's own folder";
}

TEST_F(TrashCounterTest, EveryChangeIsSeenAtOnce) {
  brim::TrashCounter counter(trash_);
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
  brim::TrashCounter counter(trash_);
  EXPECT_EQ(counter.count(), 5);
  usleep(200 * 1000);  // old enough for the answer to be kept
  EXPECT_EQ(counter.count(), 5);
  EXPECT_EQ(counter.count(), 5);
  WriteFile(trash_ + "/files/new");
  EXPECT_EQ(counter.count(), 6);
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
