// The home trash's item count: what counts as an item, and that the cached answer never lags
// behind a change, even several changes within one tick of the file system's clock.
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

}  // namespace
