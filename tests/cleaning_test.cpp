// SPDX-License-Identifier: GPL-3.0-or-later
// The selected clean and the recycle-bin flags, through a recording shell.
#include "cleaning/cleaning.h"
#include "settings/settings.h"
#include "support/fake_shell.h"

#include <gtest/gtest.h>

using namespace brim;

// One row of the flag table: three option bytes go into the settings, and flags is the number the
// shell must then be handed. The options are bytes and not bools so that a row can hold a 2.
struct FlagCase {
  const char* name;
  uint8_t noSound, noConfirm, noProgress;
  uint32_t flags;
};

class RecycleFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(RecycleFlags, BuiltFromTheThreeOptionsComparedWithOne) {
  const FlagCase& c = GetParam();
  TSettings s;
  s.NoSound = c.noSound;
  s.NoConfirm = c.noConfirm;
  s.NoProgress = c.noProgress;
  FakeShell shell;
  Cleaner cleaner(shell, s);
  cleaner.EmptyRecycleBin();
  // This has to stop the test on failure, because the next line indexes the first call.
  ASSERT_EQ(shell.calls.size(), 1u);
  EXPECT_EQ(shell.calls[0], "SHEmptyRecycleBinA(\"\"," + std::to_string(c.flags) + ")");
}

// The rows fix the weights: no confirmation gives 1, with no progress it gives 3, so progress adds
// 2; sound gives 4 and all three give 7. A 2 adds nothing, so being non-zero is not enough.
INSTANTIATE_TEST_SUITE_P(
    Table, RecycleFlags,
    ::testing::Values(FlagCase{"none", 0, 0, 0, 0}, FlagCase{"sound_only", 1, 0, 0, 4},
                      FlagCase{"confirm_and_progress", 0, 1, 1, 3}, FlagCase{"all", 1, 1, 1, 7},
                      FlagCase{"two_is_off", 2, 2, 2, 0}, FlagCase{"no_confirm_only", 0, 1, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct SelectCase {
  const char* name;
  uint8_t recent, recycle;
  std::vector<std::string> calls;
};

class Selected : public ::testing::TestWithParam<SelectCase> {};

TEST_P(Selected, RunsDocumentsThenBinsByTheFlags) {
  const SelectCase& c = GetParam();
  TSettings s;
  s.RecentDocs = c.recent;
  s.RecycleBin = c.recycle;
  // With all three on, an empty shows up with 7 and only the two selectors vary from row to row.
  s.NoConfirm = s.NoProgress = s.NoSound = 1;
  FakeShell shell;
  Cleaner(shell, s).EmptySelected();
  EXPECT_EQ(shell.calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Selected,
    ::testing::Values(
        SelectCase{"both", 1, 1, {"SHAddToRecentDocs(2)", "SHEmptyRecycleBinA(\"\",7)"}},
        SelectCase{"documents_only", 1, 0, {"SHAddToRecentDocs(2)"}},
        SelectCase{"bins_only", 0, 1, {"SHEmptyRecycleBinA(\"\",7)"}},
        SelectCase{"neither", 0, 0, {}}, SelectCase{"two_counts_as_off", 2, 2, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecycleBinHasItems, AsksDriveCAndComparesTheCountWithZero) {
  TSettings s;
  FakeShell shell;
  Cleaner cleaner(shell, s);
  shell.binItems = 0;
  EXPECT_FALSE(cleaner.RecycleBinHasItems());
  shell.binItems = 3;
  EXPECT_TRUE(cleaner.RecycleBinHasItems());
  shell.binItems = -1;  // a nonsense count is not "holds something"
  EXPECT_FALSE(cleaner.RecycleBinHasItems());
  // The count goes back to 3 below, so the false answer can only come from the non-zero status.
  shell.queryStatus = 1;
  shell.binItems = 3;
  EXPECT_FALSE(cleaner.RecycleBinHasItems());
  EXPECT_EQ(shell.lastQueryRoot, "C:\\");
  EXPECT_EQ(shell.lastQuerySize, 20u);
}
