// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving the options record: what is read from which value, and the exact bytes
// and order written.
#include "settings/settings.h"
#include "store/reg_file.h"
#include "support/reg_fake.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace brim;

namespace {

// LoadSettings queries the flags in this order and reads Minutes after them, so the call-order
// test builds its expected list straight from this array. Saving uses another order, with Minutes
// between Minute Option and No Confirm, so the save tests spell their calls out instead.
const char* const kFlagNames[] = {"Recycle Bin", "Recent Docs", "Double click", "Minute Option",
                                  "No Confirm",  "No Progress", "No Sound"};
// Runs parallel to kFlagNames: FlagLoad stores bytes under the name at an index and expects the
// change in the field at the same index. A new flag has to go into both arrays at one position,
// and the Range(0, 7) below has to grow with them.
uint8_t TSettings::*const kFlagFields[] = {&TSettings::RecycleBin,  &TSettings::RecentDocs,
                                           &TSettings::DoubleClick, &TSettings::MinuteOption,
                                           &TSettings::NoConfirm,   &TSettings::NoProgress,
                                           &TSettings::NoSound};

// A record whose every field differs from what the store holds, to see what a load changes.
TSettings Prefilled() {
  TSettings s;
  // No case in the tables expects 9 for a flag or "prev" for Minutes, so a field that a load left
  // alone can't pass for one it filled.
  for (auto field : kFlagFields) s.*field = 9;
  s.Minutes = QStringLiteral("prev");
  return s;
}

}  // namespace

TEST(LoadSettings, MissingKeyLeavesTheRecordAsItWas) {
  FakeRegistry reg;
  TSettings fresh;
  LoadSettings(reg, fresh);
  EXPECT_EQ(fresh, TSettings{});
  TSettings held = Prefilled();
  LoadSettings(reg, held);
  EXPECT_EQ(held, Prefilled());
  // One open per load and nothing more: after a failed open there must be no query, and no close
  // of a key that was never opened.
  EXPECT_EQ(reg.calls, (std::vector<std::string>{"open Software\\Larchmoor\\Brimvale",
                                                 "open Software\\Larchmoor\\Brimvale"}));
}

TEST(LoadSettings, ReadsEveryValueThroughAFourByteBufferInOrderThenCloses) {
  FakeRegistry reg;
  // Indexing the map inserts the key with no values in it, so the open succeeds while every query
  // misses. The calls must still run through to the close.
  reg.keys[kBrimvaleKey];
  TSettings s;
  LoadSettings(reg, s);
  std::vector<std::string> expected{"open Software\\Larchmoor\\Brimvale"};
  for (const char* name : kFlagNames) expected.push_back(std::string("query ") + name + " size=4");
  expected.push_back("query Minutes size=4");
  expected.push_back("close");
  EXPECT_EQ(reg.calls, expected);
}

// The expected value is an int because a flag can hold any byte from 0 to 255, which leaves -1
// free to mean "unchanged".
struct FlagCase {
  const char* name;
  uint32_t type;
  std::vector<uint8_t> bytes;
  bool missing;
  int expected;  // -1: the flag keeps what it held
};

class FlagLoad : public ::testing::TestWithParam<std::tuple<int, FlagCase>> {};

TEST_P(FlagLoad, TakesTheLowByteOfWhatFitsAndLeavesTheRestAlone) {
  const int index = std::get<0>(GetParam());
  const FlagCase& c = std::get<1>(GetParam());
  FakeRegistry reg;
  reg.keys[kBrimvaleKey];
  // A missing value differs from an empty one: here nothing is stored under the name, while
  // "empty_value" stores an entry of zero bytes. Both must leave the flag at 9.
  if (!c.missing) reg.put(kBrimvaleKey, kFlagNames[index], c.type, c.bytes);
  TSettings s = Prefilled();
  LoadSettings(reg, s);
  TSettings expected = Prefilled();
  if (c.expected >= 0) expected.*kFlagFields[index] = uint8_t(c.expected);
  // Comparing whole records also catches a load that writes into a neighbouring flag or into
  // Minutes.
  EXPECT_EQ(s, expected);
}

// Seven flags times nine cases gives 63 tests. The bytes are little-endian, so {0x00, 0x01, 0, 0}
// is 256 yet loads as 0, because only the first byte counts. The text "1" loads as its character
// code, 49.
INSTANTIATE_TEST_SUITE_P(
    Table, FlagLoad,
    ::testing::Combine(
        ::testing::Range(0, 7),
        ::testing::Values(FlagCase{"x101_is_on", kRegDword, {0x01, 0x01, 0, 0}, false, 1},
                          FlagCase{"x100_is_off", kRegDword, {0x00, 0x01, 0, 0}, false, 0},
                          FlagCase{"low_byte_2_kept", kRegDword, {2, 0, 0, 0}, false, 2},
                          FlagCase{
                              "upper_bytes_ignored", kRegDword, {1, 0x20, 0x3a, 0x7f}, false, 1},
                          FlagCase{"one_byte_binary", kRegBinary, {1}, false, 1},
                          FlagCase{"text_read_as_bytes", kRegSz, {'1', 0}, false, '1'},
                          FlagCase{"empty_value", kRegDword, {}, false, -1},
                          FlagCase{"five_bytes_too_long", kRegBinary, {1, 0, 0, 0, 0}, false, -1},
                          FlagCase{"missing", kRegDword, {}, true, -1})),
    [](const auto& info) {
      std::string field = kFlagNames[std::get<0>(info.param)];
      // GoogleTest allows only letters, digits and underscores in these names, so the blanks go:
      // "Recycle Bin" with the first case becomes "RecycleBin_x101_is_on".
      field.erase(std::remove(field.begin(), field.end(), ' '), field.end());
      return field + "_" + std::get<1>(info.param).name;
    });

struct MinutesCase {
  const char* name;
  uint32_t type;
  std::vector<uint8_t> bytes;
  bool missing;
  // Null and "" are different outcomes: null expects "prev" to survive, "" expects Minutes to be
  // emptied.
  const char* expected;  // null: Minutes keeps what it held
};

class MinutesLoad : public ::testing::TestWithParam<MinutesCase> {};

TEST_P(MinutesLoad, TakesBytesUpToTheFirstZeroWhenTheyFitFourBytes) {
  const MinutesCase& c = GetParam();
  FakeRegistry reg;
  reg.keys[kBrimvaleKey];
  if (!c.missing) reg.put(kBrimvaleKey, "Minutes", c.type, c.bytes);
  TSettings s = Prefilled();
  LoadSettings(reg, s);
  TSettings expected = Prefilled();
  if (c.expected) expected.Minutes = QString::fromUtf8(c.expected);
  EXPECT_EQ(s, expected);
}

// The limit counts stored bytes, terminator included: "1234" with its zero is five bytes and is
// refused, while the same four characters without one fit, so the reader can't rely on finding a
// zero. A zero-length value empties Minutes, whereas a zero-length flag is left unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, MinutesLoad,
    ::testing::Values(
        MinutesCase{"two_digits", kRegSz, {'1', '5', 0}, false, "15"},
        MinutesCase{"three_digits", kRegSz, {'1', '2', '0', 0}, false, "120"},
        MinutesCase{"four_chars_do_not_fit", kRegSz, {'1', '2', '3', '4', 0}, false, nullptr},
        MinutesCase{"four_bytes_without_terminator", kRegSz, {'1', '2', '3', '4'}, false, "1234"},
        MinutesCase{"terminator_only", kRegSz, {0}, false, ""},
        MinutesCase{"zero_length", kRegSz, {}, false, ""},
        MinutesCase{"stops_at_first_zero", kRegSz, {'7', 0, 'x', 0}, false, "7"},
        MinutesCase{"dword_read_as_text", kRegDword, {'4', '2', 0, 0}, false, "42"},
        MinutesCase{"utf8_text", kRegSz, {0xc3, 0xa9, 0}, false, "\xc3\xa9"},
        MinutesCase{"missing", kRegSz, {}, true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveSettings, WritesTheEightValuesInOrderWithExactBytes) {
  FakeRegistry reg;
  TSettings s;
  s.RecycleBin = 1;
  // The 2 here and the 0xff below show that a flag's byte is written as it stands, not reduced to
  // 0 or 1.
  s.DoubleClick = 2;
  s.MinuteOption = 1;
  s.Minutes = QStringLiteral("15");
  s.NoProgress = 1;
  s.NoSound = 0xff;
  EXPECT_EQ(SaveSettings(reg, s), kRegSuccess);
  // Type 4 is a four-byte little-endian number, so 0xff becomes ff000000. Type 1 is text with its
  // terminator: "15" becomes 31 35 00.
  EXPECT_EQ(reg.calls, (std::vector<std::string>{
                           "create Software\\Larchmoor\\Brimvale",
                           "set Recycle Bin type=4 01000000",
                           "set Recent Docs type=4 00000000",
                           "set Double click type=4 02000000",
                           "set Minute Option type=4 01000000",
                           "set Minutes type=1 313500",
                           "set No Confirm type=4 00000000",
                           "set No Progress type=4 01000000",
                           "set No Sound type=4 ff000000",
                           "close",
                       }));
}

TEST(SaveSettings, EmptyMinutesIsTheTerminatorAlone) {
  FakeRegistry reg;
  SaveSettings(reg, TSettings{});
  // Index 5 because the create call is 0 and the four flags written before Minutes are 1 to 4.
  EXPECT_EQ(reg.calls[5], "set Minutes type=1 00");
}

TEST(SaveSettings, FailedCreateWritesNothingAndReportsIt) {
  FakeRegistry reg;
  reg.createStatus = kRegAccessDenied;
  EXPECT_EQ(SaveSettings(reg, Prefilled()), kRegAccessDenied);
  // With no key created there is nothing to close, so the create is the sole call.
  EXPECT_EQ(reg.calls, (std::vector<std::string>{"create Software\\Larchmoor\\Brimvale"}));
}

TEST(SaveSettings, FailedWritesAreReportedAfterEveryValueIsTried) {
  FakeRegistry reg;
  reg.setStatus = kRegAccessDenied;
  EXPECT_EQ(SaveSettings(reg, Prefilled()), kRegAccessDenied);
  // Ten calls are the create, eight sets and the close: the first refused write must not cut the
  // rest short.
  EXPECT_EQ(reg.calls.size(), 10u);
  EXPECT_EQ(reg.calls.back(), "close");
}

TEST(SaveSettings, AFailedCommitIsReported) {
  FakeRegistry reg;
  // Every set succeeds here, so the error can reach the caller only through the status of the
  // close.
  reg.closeStatus = kRegAccessDenied;
  EXPECT_EQ(SaveSettings(reg, Prefilled()), kRegAccessDenied);
  EXPECT_EQ(reg.calls.back(), "close");
}

// Through the real store: the key appears on the first save, as a file a user can read, and
// loads back to the same record.
TEST(SettingsFile, FirstSaveCreatesTheKeyAndLoadsBack) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  RegFileStore store(dir.filePath("Larchmoor/Brimvale.reg"));
  TSettings before;
  LoadSettings(store, before);
  EXPECT_EQ(before, TSettings{});

  TSettings s;
  s.RecycleBin = 1;
  s.RecentDocs = 1;
  s.MinuteOption = 2;
  s.Minutes = QStringLiteral("5");
  s.NoSound = 1;
  ASSERT_EQ(SaveSettings(store, s), kRegSuccess);

  QFile f(store.file());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toStdString(),
            "Windows Registry Editor Version 5.00\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Larchmoor\\Brimvale]\n"
            "\"Recycle Bin\"=dword:00000001\n"
            "\"Recent Docs\"=dword:00000001\n"
            "\"Double click\"=dword:00000000\n"
            "\"Minute Option\"=dword:00000002\n"
            "\"Minutes\"=\"5\"\n"
            "\"No Confirm\"=dword:00000000\n"
            "\"No Progress\"=dword:00000000\n"
            "\"No Sound\"=dword:00000001\n");

  // Starting from 9s and "prev" makes the comparison prove that every field was read back, zeros
  // included.
  TSettings loaded = Prefilled();
  LoadSettings(store, loaded);
  EXPECT_EQ(loaded, s);
}

TEST(SettingsFile, UnreadableFileKeepsTheRecordAndIsMovedAsideOnSave) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  RegFileStore store(dir.filePath("Brimvale.reg"));
  {
    QFile f(store.file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The valid Recycle Bin line comes before the broken one on purpose: a reader that kept what
    // it had parsed so far would turn the 9 into 0.
    f.write(
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\Software\\Larchmoor\\Brimvale]\n"
        "\"Recycle Bin\"=dword:00000000\n"
        "garbage\n");
  }
  TSettings s = Prefilled();
  LoadSettings(store, s);
  EXPECT_EQ(s, Prefilled());

  s.Minutes = QStringLiteral("7");
  ASSERT_EQ(SaveSettings(store, s), kRegSuccess);
  EXPECT_EQ(QDir(dir.path()).entryList({"Brimvale.reg.bad-*"}, QDir::Files).size(), 1);
  TSettings loaded;
  LoadSettings(store, loaded);
  EXPECT_EQ(loaded, s);
}

// A save that runs out of room part-way (here a file-size limit, as a full disk would): the
// failure is reported and the file on disk is the old one, byte for byte, with nothing left over.
TEST(SettingsFile, ASaveThatFailsPartWayIsReportedAndKeepsTheOldFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  RegFileStore store(dir.filePath("Brimvale.reg"));
  TSettings s;
  s.Minutes = QStringLiteral("5");
  ASSERT_EQ(SaveSettings(store, s), kRegSuccess);
  QFile file(store.file());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray old = file.readAll();
  file.close();

  s.RecycleBin = 1;
  // 20000 digits push the new file far past the limit set below, which is the old size plus 4096
  // bytes.
  s.Minutes = QString(20000, u'7');
  // The size limit and the ignored signal apply to a whole process, so a child takes them and the
  // parent can go on writing files. The child leaves through _exit, which skips destructors;
  // otherwise its copy of the temporary directory would delete the folder the parent still has to
  // inspect.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Past the limit a write fails with EFBIG instead of killing the process.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlim_t limit = rlim_t(old.size()) + 4096;
    const rlimit fsize{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &fsize) != 0) ::_exit(3);
    const int32_t status = SaveSettings(store, s);
    ::_exit(status == kRegSuccess ? 1 : 0);
  }
  int wstatus = 0;
  // Exit code 0 means the save reported a failure, 1 that it claimed success, and 3 that the limit
  // could not be set.
  ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
  ASSERT_TRUE(WIFEXITED(wstatus));
  EXPECT_EQ(WEXITSTATUS(wstatus), 0) << "1: the failed save was reported as success";

  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), old);
  // Hidden entries are listed too, so a leftover temporary file would show up even under a dot
  // name.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"Brimvale.reg"});
  TSettings loaded;
  LoadSettings(store, loaded);
  EXPECT_EQ(loaded.Minutes, "5");
  EXPECT_EQ(loaded.RecycleBin, 0);
}
