// SPDX-License-Identifier: GPL-3.0-or-later
// The .reg file store: registry-like reads, exact round trips, what it keeps of others' data,
// unreadable files, and saves from several processes (including one killed mid-save).
#include "store/reg_file.h"
#include "store/reg_format.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include <iostream>

#include <unistd.h>

using namespace brim;

namespace {

// The key as callers pass it to createKey and openKey, without the hive name. The raw file texts
// in the tests below spell the same path out, so a change here must be made there too.
constexpr char kKey[] = "Software\\Larchmoor\\Brimvale";
// The same key as it stands in a section header of the file, hive included, for looking up a
// section in a parsed document.
constexpr char kSection[] = "HKEY_CURRENT_USER\\Software\\Larchmoor\\Brimvale";
// As hex text a byte takes about three characters, so one blob adds roughly 768 KiB to the file.
// That makes a save long enough for a random kill to land inside it.
constexpr int kBlobSize = 256 * 1024;

using Bytes = std::vector<uint8_t>;

// Copies exactly the bytes the view covers. A plain literal stops at its first zero, so B("abc")
// gives three bytes with no terminator; cases that need the zero pass a view with an explicit
// length.
Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

// A file that can't be opened reads as empty, not as a failure, so comparisons against non-empty
// text also catch a missing file.
QByteArray ReadAll(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs that. A failed open ends only this helper, marks the test
// as failed, and lets the caller run on.
void WriteAll(const QString& file, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(file).path());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// One whole save: create the key, set a value, close. The result of close is returned because the
// file is written there, so a successful setValue alone does not mean that anything was stored.
int32_t Save(RegFileStore& store, const std::string& name, uint32_t type, const Bytes& bytes) {
  std::unique_ptr<RegistryKey> key;
  int32_t rc = store.createKey(kKey, &key);
  if (rc != kRegSuccess) return rc;
  rc = key->setValue(name, type, bytes.data(), uint32_t(bytes.size()));
  if (rc != kRegSuccess) return rc;
  return key->close();
}

// Reads a value the way the registry's callers do; a large buffer unless given.
int32_t Query(RegFileStore& store, const std::string& name, uint32_t* type, Bytes* bytes,
              uint32_t bufferSize = 1 << 21) {
  std::unique_ptr<RegistryKey> key;
  const int32_t rc = store.openKey(kKey, &key);
  if (rc != kRegSuccess) return rc;
  // The filler makes bytes that queryValue reports but never wrote show up as a mismatch.
  bytes->assign(bufferSize, 0xcc);
  // An in-out argument: the buffer's capacity going in, the value's length coming out.
  uint32_t size = bufferSize;
  const int32_t q = key->queryValue(name, type, bytes->data(), &size);
  // Trims the buffer to the value's length. On failure it is emptied, so no filler or stale data
  // can be mistaken for a value.
  bytes->resize(q == kRegSuccess ? size : 0);
  return q;
}

// Uses EXPECT because a function that returns a value can't use ASSERT. After a parse failure the
// test goes on with whatever the document holds, and the message shows the first 400 bytes of the
// text.
RegDocument Parse(const QByteArray& bytes) {
  RegDocument doc;
  EXPECT_EQ(ParseRegFile(bytes, &doc), 0) << bytes.left(400).toStdString();
  return doc;
}

// --- child processes --------------------------------------------------------------------------
// The multi-process tests start this binary again with BRIM_REG_CHILD set. The child's work runs
// from a static initialiser, before main, so it needs neither the test framework nor an
// application object, and exits without running any test.

int SaveCounterLoop(RegFileStore& store) {
  uint32_t type;
  Bytes last;
  // Counting resumes from the stored number, so a new child carries on where a killed one stopped.
  // The kill test relies on this when it waits for the counter to pass its last known value.
  uint32_t i = 0;
  if (Query(store, "Counter", &type, &last) == kRegSuccess && last.size() == 4)
    i = last[0] | (last[1] << 8) | (last[2] << 16) | (uint32_t(last[3]) << 24);
  // Ends only when a save fails or the process is killed; the parent treats a return from here as
  // an error.
  for (;;) {
    ++i;
    std::unique_ptr<RegistryKey> key;
    if (store.createKey(kKey, &key) != kRegSuccess) return 2;
    // Little-endian, as a dword's bytes are stored: 258 becomes 2, 1, 0, 0.
    const uint8_t n[4] = {uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16), uint8_t(i >> 24)};
    key->setValue("Counter", kRegDword, n, 4);
    // Every byte of the blob is the low byte of the counter, so a reader can tell whether the two
    // values belong to the same save.
    const Bytes blob(kBlobSize, uint8_t(i));
    key->setValue("Blob", kRegBinary, blob.data(), kBlobSize);
    // Both values go out in this one commit; closing between them would break the pairing that the
    // parent checks.
    if (key->close() != kRegSuccess) return 3;
  }
}

// The return value becomes the child's exit code: 0 when all saves are done, 1 for an unknown
// mode, 2 or 3 when a store call failed.
int RunChild(const QByteArray& mode) {
  RegFileStore store(qEnvironmentVariable("BRIM_REG_FILE"));
  if (mode == "writer") {
    const std::string prefix = qEnvironmentVariable("BRIM_REG_PREFIX").toStdString();
    const int count = qEnvironmentVariableIntValue("BRIM_REG_COUNT");
    // Each value is a separate create, set and close, so two writers running together get many
    // chances to overlap. The stored number is only the low byte of the index.
    for (int i = 0; i < count; ++i)
      if (Save(store, prefix + std::to_string(i), kRegDword, {uint8_t(i), 0, 0, 0}) != kRegSuccess)
        return 3;
    return 0;
  }
  if (mode == "loop") return SaveCounterLoop(store);
  return 1;
}

// In the parent the variable is unset and start-up simply continues. In a child this runs before
// the namespace-scope objects defined further down with dynamic initialisation, such as kHead, are
// constructed, so the child's code must not use them.
const int kChildRun = [] {
  const QByteArray mode = qgetenv("BRIM_REG_CHILD");
  // Leaves at once, without static destructors or atexit handlers, since the program is only
  // partly initialised here.
  if (!mode.isEmpty()) _exit(RunChild(mode));
  return 0;
}();

// The caller owns the returned process; the tests put it straight into a unique_ptr.
QProcess* StartChild(const QString& file, const QByteArray& mode,
                     const QList<QPair<QString, QString>>& vars = {}) {
  auto* p = new QProcess;
  // Starts from the parent's environment so that the child keeps settings such as library paths,
  // then adds the variables that select its work.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("BRIM_REG_CHILD", QString::fromLatin1(mode));
  env.insert("BRIM_REG_FILE", file);
  for (const auto& [k, v] : vars) env.insert(k, v);
  p->setProcessEnvironment(env);
  p->setProcessChannelMode(QProcess::ForwardedChannels);
  // The path of this binary comes from the application object, so the parent must have created one
  // before a test gets here.
  p->start(QCoreApplication::applicationFilePath(), {});
  EXPECT_TRUE(p->waitForStarted(10000));
  return p;
}

// Gives each test its own temporary directory and a store on a file inside it. Neither the file
// nor its parent directory exists at the start, so a first save has to create both.
class RegFile : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString path() const { return dir_.filePath("Larchmoor/Brimvale.reg"); }
  // Lists the files that a save has moved out of the way because it could not parse them. They are
  // looked for beside the options file.
  QStringList asideFiles() const {
    return QDir(dir_.filePath("Larchmoor")).entryList({"Brimvale.reg.bad-*"}, QDir::Files);
  }
  // Must be declared before store_, whose initialiser calls path() and so reads this member. The
  // directory is removed when the test ends.
  QTemporaryDir dir_;
  RegFileStore store_{path()};
};

}  // namespace

// --- reads and keys ----------------------------------------------------------------------------

TEST_F(RegFile, MissingFileOrKeyIsNotFound) {
  std::unique_ptr<RegistryKey> key;
  EXPECT_EQ(store_.openKey(kKey, &key), kRegFileNotFound);
  // A readable file without the wanted key gives the same answer as no file. The stored key shares
  // only the Software parent.
  WriteAll(path(),
           "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Other]\n");
  EXPECT_EQ(store_.openKey(kKey, &key), kRegFileNotFound);
  EXPECT_EQ(store_.openKey("Software", &key), kRegSuccess);  // a parent of a stored key exists
}

TEST_F(RegFile, ReadsBehaveLikeTheRegistry) {
  ASSERT_EQ(Save(store_, "Five", kRegBinary, {1, 2, 3, 4, 5}), kRegSuccess);
  ASSERT_EQ(Save(store_, "Empty", kRegSz, {}), kRegSuccess);
  std::unique_ptr<RegistryKey> key;
  ASSERT_EQ(store_.openKey(kKey, &key), kRegSuccess);

  uint8_t buf[8] = {};
  // Four bytes is one too few for the value: the call fails but reports the five bytes needed, so
  // a caller can retry with a larger buffer.
  uint32_t type = 0, size = 4;
  EXPECT_EQ(key->queryValue("Five", &type, buf, &size), kRegMoreData);
  EXPECT_EQ(size, 5u);
  size = 5;
  EXPECT_EQ(key->queryValue("five", &type, buf, &size), kRegSuccess);  // names ignore case
  EXPECT_EQ(Bytes(buf, buf + size), (Bytes{1, 2, 3, 4, 5}));
  EXPECT_EQ(type, uint32_t(kRegBinary));
  // With no data pointer the capacity of 0 does not matter; the call succeeds and only fills in
  // the length.
  size = 0;
  EXPECT_EQ(key->queryValue("Five", nullptr, nullptr, &size), kRegSuccess);  // size asked only
  EXPECT_EQ(size, 5u);
  // A zero-length value is found and sets the size to 0, which differs from the absent name below,
  // where the call itself fails.
  size = 4;
  EXPECT_EQ(key->queryValue("Empty", &type, buf, &size), kRegSuccess);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(type, uint32_t(kRegSz));
  size = 4;
  EXPECT_EQ(key->queryValue("Absent", &type, buf, &size), kRegFileNotFound);
  EXPECT_EQ(key->setValue("Five", kRegDword, buf, 4), kRegAccessDenied);  // opened for reading
}

TEST_F(RegFile, WriteKeyCommitsOnCloseOrDestruction) {
  {
    std::unique_ptr<RegistryKey> key;
    ASSERT_EQ(store_.createKey(kKey, &key), kRegSuccess);
    // Creating a key leaves the disk alone; the file first appears at close.
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(key->close(), kRegSuccess);  // the key alone, no values
    // A second close is harmless and still reports success.
    EXPECT_EQ(key->close(), kRegSuccess);
  }
  std::unique_ptr<RegistryKey> key;
  EXPECT_EQ(store_.openKey(kKey, &key), kRegSuccess);
  {
    // This key is never closed explicitly. The end of the scope destroys it, and that must write
    // the value which the query below the block finds.
    std::unique_ptr<RegistryKey> w;
    ASSERT_EQ(store_.createKey(kKey, &w), kRegSuccess);
    const uint8_t one[4] = {1, 0, 0, 0};
    w->setValue("Later", kRegDword, one, 4);
    uint8_t buf[4];
    uint32_t size = 4;
    EXPECT_EQ(w->queryValue("Later", nullptr, buf, &size), kRegSuccess);  // own write visible
  }
  uint32_t type;
  Bytes bytes;
  EXPECT_EQ(Query(store_, "Later", &type, &bytes), kRegSuccess);
}

TEST_F(RegFile, RefusesWhatTheFileCouldNotHold) {
  std::unique_ptr<RegistryKey> key;
  // The literal holds two backslashes in a row, so one component of the path is empty.
  EXPECT_EQ(store_.createKey("Software\\\\Empty", &key), kRegAccessDenied);
  EXPECT_EQ(store_.createKey("Bad\nKey", &key), kRegAccessDenied);
  ASSERT_EQ(store_.createKey(kKey, &key), kRegSuccess);
  const uint8_t b[1] = {0};
  EXPECT_EQ(key->setValue("line\nbreak", kRegSz, b, 1), kRegInvalidData);
  // The byte 0xff never occurs in valid UTF-8, so this name could not be written as text.
  EXPECT_EQ(key->setValue(std::string("bad\xff"), kRegSz, b, 1), kRegInvalidData);
  // A null pointer with a length of 1 promises a byte that isn't there.
  EXPECT_EQ(key->setValue("null data", kRegSz, nullptr, 1), kRegInvalidData);
}

// --- exact round trips --------------------------------------------------------------------------

struct TypeCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique in the list.
  const char* label;
  std::string name;
  uint32_t type;
  Bytes bytes;
  // Null means that only the type and bytes are checked, not their spelling in the file.
  const char* line;  // how the value is written, when it matters
};

class RoundTrip : public RegFile, public ::testing::WithParamInterface<TypeCase> {};

// Checks the spelling after the first save, then lets a second store add a value. The case's value
// must come through that parse and rewrite with the same type and bytes, not just survive its own
// save.
TEST_P(RoundTrip, TypeAndBytesSurviveSaves) {
  const TypeCase& c = GetParam();
  ASSERT_EQ(Save(store_, c.name, c.type, c.bytes), kRegSuccess);
  if (c.line) {
    EXPECT_TRUE(ReadAll(path()).contains(QByteArray(c.line) + "\n"))
        << ReadAll(path()).toStdString();
  }
  // A later save by someone else re-reads and rewrites the file.
  RegFileStore other(path());
  ASSERT_EQ(Save(other, "Other", kRegDword, {1, 0, 0, 0}), kRegSuccess);
  uint32_t type = 0;
  Bytes bytes;
  ASSERT_EQ(Query(other, c.name, &type, &bytes), kRegSuccess);
  EXPECT_EQ(type, c.type);
  EXPECT_EQ(bytes, c.bytes);
}

// Values wrap at 256: with n = 300, byte 255 is 255 and byte 256 is 0 again.
Bytes Counting(int n) {
  Bytes b(n);
  for (int i = 0; i < n; ++i) b[i] = uint8_t(i);
  return b;
}

// The readable forms are used only where they lose nothing. Text with exactly one terminator is
// quoted, and without it becomes hex(1). Four dword bytes 1, 2, 3, 4 read as 04030201, while three
// bytes fall back to hex(4). Views with a length, such as the 16 bytes of the first case, keep the
// final zero in the data.
INSTANTIATE_TEST_SUITE_P(
    Types, RoundTrip,
    ::testing::Values(
        TypeCase{"sz_text", "v", kRegSz, B(std::string_view("say \"hi\" C:\\dir\0", 16)),
                 R"("v"="say \"hi\" C:\\dir")"},
        TypeCase{"sz_utf8", "v", kRegSz, {'Z', 'o', 0xc3, 0xab, 0}, "\"v\"=\"Zo\xc3\xab\""},
        TypeCase{"sz_terminator_only", "v", kRegSz, {0}, R"("v"="")"},
        TypeCase{"sz_zero_length", "v", kRegSz, {}, R"("v"=hex(1):)"},
        TypeCase{"sz_no_terminator", "v", kRegSz, B("abc"), R"("v"=hex(1):61,62,63)"},
        TypeCase{"sz_embedded_zero", "v", kRegSz, {'a', 0, 'b', 0}, nullptr},
        TypeCase{"sz_two_terminators", "v", kRegSz, {'a', 0, 0}, nullptr},
        TypeCase{"sz_invalid_utf8", "v", kRegSz, {0xff, 0xfe, 0}, nullptr},
        TypeCase{"sz_newline", "v", kRegSz, {'a', '\n', 'b', 0}, nullptr},
        TypeCase{"expand_sz", "v", kRegExpandSz, B(std::string_view("%HOME%\0", 7)), nullptr},
        TypeCase{"binary_empty", "v", kRegBinary, {}, R"("v"=hex:)"},
        TypeCase{"binary_wrapped", "v", kRegBinary, Counting(300), nullptr},
        TypeCase{"dword", "v", kRegDword, {1, 2, 3, 4}, R"("v"=dword:04030201)"},
        TypeCase{"dword_three_bytes", "v", kRegDword, {1, 2, 3}, R"("v"=hex(4):01,02,03)"},
        TypeCase{"dword_five_bytes", "v", kRegDword, {1, 2, 3, 4, 5}, nullptr},
        TypeCase{"dword_big_endian", "v", kRegDwordBigEndian, {0, 0, 0, 1}, nullptr},
        TypeCase{"link", "v", kRegLink, {'\\', 0, 'x', 0}, nullptr},
        TypeCase{"multi_sz", "v", kRegMultiSz, {'a', 0, 'b', 0, 0}, R"("v"=hex(7):61,00,62,00,00)"},
        TypeCase{"qword", "v", kRegQword, {1, 0, 0, 0, 0, 0, 0, 0}, nullptr},
        TypeCase{"none", "v", kRegNone, {}, R"("v"=hex(0):)"},
        TypeCase{"unknown_type", "v", 0x12345678, {9}, R"("v"=hex(12345678):09)"},
        TypeCase{"default_value", "", kRegDword, {7, 0, 0, 0}, "@=dword:00000007"},
        TypeCase{"name_with_escapes",
                 "a\"b\\c",
                 kRegDword,
                 {1, 0, 0, 0},
                 R"("a\"b\\c"=dword:00000001)"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(RegFile, OthersValuesSectionsAndCommentsAreKept) {
  // Mixes what a save must carry through: another hive, comments, a wrapped hex value, a default
  // value, a deletion entry, a subkey and an upper-case DWORD.
  const QByteArray original =
      "Windows Registry Editor Version 5.00\r\n"
      "\r\n"
      "; exported by hand\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
      "\"Path\"=\"C:\\\\Program Files\\\\Other\"\r\n"
      "\"Blob\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\r\n"
      "  17,18,19\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER\\Software\\Larchmoor\\Brimvale]\r\n"
      "; the user's note\r\n"
      "\"Future Option\"=hex(b):01,00,00,00,00,00,00,00\r\n"
      "\"Recycle Bin\"=dword:00000000\r\n"
      "@=\"default\"\r\n"
      "\"Gone\"=-\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER\\Software\\Larchmoor\\Brimvale\\Sub]\r\n"
      "\"Deep\"=DWORD:0000002A\r\n";
  WriteAll(path(), original);
  ASSERT_EQ(Save(store_, "Recycle Bin", kRegDword, {1, 0, 0, 0}), kRegSuccess);

  // The expected result is the original with one value changed. Index 1 is the second section,
  // after the HKEY_LOCAL_MACHINE one.
  RegDocument expected = Parse(original);
  expected.sections[1].set(RegValue{"Recycle Bin", kRegDword, QByteArray("\1\0\0\0", 4)});
  const QByteArray saved = ReadAll(path());
  EXPECT_EQ(Parse(saved), expected);
  // The raw text shows what the parsed comparison may not: the value is replaced in place, its
  // neighbours keep their order, and CRLF line ends become LF.
  EXPECT_TRUE(
      saved.contains("; the user's note\n\"Future Option\"=hex(b):01,00,00,00,00,00,00,00\n"
                     "\"Recycle Bin\"=dword:00000001\n@=\"default\"\n\"Gone\"=-\n"));
  EXPECT_TRUE(asideFiles().isEmpty());
}

TEST_F(RegFile, ReadsAUtf16Export) {
  const QString text = QStringLiteral(
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Larchmoor\\Brimvale]\r\n"
      "\"Recycle Bin\"=dword:00000001\r\n"
      "\"Minutes\"=\"12\"\r\n"
      "\"Owner\"=\"Zo\u00eb\"\r\n"
      "\"List\"=hex(7):61,00,00,00,00,00\r\n\r\n");
  // The byte order mark for little-endian UTF-16; the loop then appends each unit low byte first,
  // so W becomes 57 00.
  QByteArray bytes("\xff\xfe");
  for (QChar c : text) bytes.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
  WriteAll(path(), bytes);

  struct Want {
    const char* name;
    uint32_t type;
    Bytes bytes;
  };
  // Quoted text comes back as UTF-8 with a terminator, so U+00EB is c3 ab. Hex data is not
  // converted: the six bytes of List stay as they were.
  const Want wants[] = {{"Recycle Bin", kRegDword, {1, 0, 0, 0}},
                        {"Minutes", kRegSz, {'1', '2', 0}},
                        {"Owner", kRegSz, {'Z', 'o', 0xc3, 0xab, 0}},
                        {"List", kRegMultiSz, {0x61, 0, 0, 0, 0, 0}}};
  for (int pass = 0; pass < 2; ++pass) {  // as imported, then after a save rewrote it as UTF-8
    for (const Want& w : wants) {
      uint32_t type = 0;
      Bytes got;
      ASSERT_EQ(Query(store_, w.name, &type, &got), kRegSuccess) << w.name;
      EXPECT_EQ(type, w.type) << w.name;
      EXPECT_EQ(got, w.bytes) << w.name;
    }
    ASSERT_EQ(Save(store_, "No Sound", kRegDword, {1, 0, 0, 0}), kRegSuccess);
  }
  // The save leaves plain UTF-8 with no byte order mark before the header.
  EXPECT_TRUE(ReadAll(path()).startsWith("Windows Registry Editor Version 5.00\n"));
}

// --- files that can't be parsed
// -------------------------------------------------------------------

struct BadCase {
  const char* label;
  QByteArray bytes;
};

class Unparseable : public RegFile, public ::testing::WithParamInterface<BadCase> {};

// Reading and saving treat a bad file differently: a read fails and leaves it alone, while a save
// keeps it under a new name and starts a fresh file.
TEST_P(Unparseable, LoadRefusesAndSaveMovesItAside) {
  const QByteArray& original = GetParam().bytes;
  WriteAll(path(), original);
  std::unique_ptr<RegistryKey> key;
  EXPECT_EQ(store_.openKey(kKey, &key), kRegInvalidData);
  EXPECT_EQ(ReadAll(path()), original);  // reading changes nothing

  ASSERT_EQ(Save(store_, "Recycle Bin", kRegDword, {1, 0, 0, 0}), kRegSuccess);
  const QStringList aside = asideFiles();
  ASSERT_EQ(aside.size(), 1);
  EXPECT_TRUE(aside[0].contains(QRegularExpression("^Brimvale\\.reg\\.bad-\\d{8}T\\d{6}Z$")))
      << aside[0].toStdString();
  EXPECT_EQ(ReadAll(QFileInfo(path()).dir().filePath(aside[0])), original);
  const RegDocument doc = Parse(ReadAll(path()));
  // Only the value just saved is in the new file; nothing is salvaged from the bad one.
  ASSERT_EQ(doc.sections.size(), 1);
  EXPECT_EQ(doc.sections[0].entries.size(), 1);

  // A second bad file moved aside in the same second does not replace the first.
  WriteAll(path(), original);
  ASSERT_EQ(Save(store_, "Recycle Bin", kRegDword, {1, 0, 0, 0}), kRegSuccess);
  EXPECT_EQ(asideFiles().size(), 2);
}

// The options file is the user's link to a file kept elsewhere: the link stays, the bad text is
// kept beside it, and the new file is written where the link leads.
TEST_F(RegFile, AnUnparseableFileBehindALinkKeepsTheLink) {
  // The link and its target sit in different directories, so the checks can tell which of the two
  // the aside file lands in.
  const QString real = dir_.filePath("dotfiles/Brimvale.reg");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(real).path()));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path()).path()));
  WriteAll(real, "not a registry file\n");
  ASSERT_TRUE(QFile::link(real, path()));
  ASSERT_EQ(Save(store_, "Recycle Bin", kRegDword, {1, 0, 0, 0}), kRegSuccess);
  EXPECT_TRUE(QFileInfo(path()).isSymLink());
  // Searches the link's directory, not the target's.
  const QStringList aside = asideFiles();
  ASSERT_EQ(aside.size(), 1);
  EXPECT_EQ(ReadAll(QFileInfo(path()).dir().filePath(aside[0])), "not a registry file\n");
  EXPECT_EQ(Parse(ReadAll(real)).sections.size(), 1);
}

// A valid beginning, so that a case built on it fails only because of the line it adds.
const QByteArray kHead =
    "Windows Registry Editor Version 5.00\n\n"
    "[HKEY_CURRENT_USER\\Software\\Larchmoor\\Brimvale]\n";

// Every added line is a valid comment of 1003 bytes, so size is the only reason to refuse the
// result. It exceeds the limit by at most one such line.
QByteArray Oversized() {
  QByteArray b = kHead;
  const QByteArray comment = "; " + QByteArray(1000, 'x') + "\n";
  while (b.size() <= kRegMaxFileSize) b += comment;
  return b;
}

// Cases with zero bytes give an explicit length, as a plain literal would be cut at the first one.
// The odd UTF-16 case has 7 bytes: a 2-byte mark and then 5, which leaves half a unit.
INSTANTIATE_TEST_SUITE_P(
    Files, Unparseable,
    ::testing::Values(
        BadCase{"empty_file", ""},
        BadCase{"missing_header", "[HKEY_CURRENT_USER\\Software\\Larchmoor\\Brimvale]\n"},
        BadCase{"other_header", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Larchmoor\\Brimvale]\n"},
        BadCase{"garbage_line", kHead + "this is not a value\n"},
        BadCase{"value_before_section",
                "Windows Registry Editor Version 5.00\n\"Minutes\"=\"5\"\n"},
        BadCase{"unclosed_section", kHead + "[HKEY_CURRENT_USER\\Software\n"},
        BadCase{"dword_too_long", kHead + "\"a\"=dword:000000001\n"},
        BadCase{"bad_hex_digit", kHead + "\"a\"=hex:0g\n"},
        BadCase{"unterminated_string", kHead + "\"a\"=\"abc\n"},
        BadCase{"unknown_escape", kHead + "\"a\"=\"a\\nb\"\n"},
        BadCase{"text_after_string", kHead + "\"a\"=\"abc\" x\n"},
        BadCase{"truncated_continuation", kHead + "\"a\"=hex:00,01,\\\n"},
        BadCase{"invalid_utf8", kHead + "\"a\"=\"\xff\"\n"},
        BadCase{"nul_byte", kHead + QByteArray("\"a\"=\"\0\"\n", 7)},
        BadCase{"odd_utf16_length", QByteArray("\xff\xfeW\0i\0n", 7)},
        BadCase{"over_size_limit", Oversized()}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(RegFile, SaveThatWouldNotLoadBackIsRefused) {
  ASSERT_EQ(Save(store_, "Keep", kRegDword, {1, 0, 0, 0}), kRegSuccess);
  const QByteArray before = ReadAll(path());
  std::unique_ptr<RegistryKey> key;
  ASSERT_EQ(store_.createKey(kKey, &key), kRegSuccess);
  // One MiB is accepted as a single value and one byte more is refused. Two such values pass
  // setValue, but as hex they come to about 6 MiB of text, so the refusal only comes at close.
  const Bytes big(1024 * 1024, 0xab);
  for (const char* name : {"a", "b"})
    ASSERT_EQ(key->setValue(name, kRegBinary, big.data(), uint32_t(big.size())), kRegSuccess);
  EXPECT_EQ(key->setValue("c", kRegBinary, big.data(), uint32_t(big.size()) + 1), kRegInvalidData);
  EXPECT_EQ(key->close(), kRegInvalidData);
  // The refused save must leave the earlier file byte for byte as it was.
  EXPECT_EQ(ReadAll(path()), before);
}

// --- file system
// -------------------------------------------------------------------------------------

TEST_F(RegFile, PrivateDirectoriesAndFile) {
  RegFileStore deep(dir_.filePath("a/b/Brimvale.reg"));
  ASSERT_EQ(Save(deep, "x", kRegDword, {1, 0, 0, 0}), kRegSuccess);
  // The mask 0x7077 keeps the owner, group and other bits and drops Qt's user bits, which describe
  // the current user's access and would upset an exact comparison.
  const auto owner = QFile::ReadOwner | QFile::WriteOwner;
  for (const char* d : {"a", "a/b"})
    EXPECT_EQ(QFileInfo(dir_.filePath(d)).permissions() & 0x7077, owner | QFile::ExeOwner) << d;
  EXPECT_EQ(QFileInfo(deep.file()).permissions() & 0x7077, owner);

  // Loosens the file's mode to show that the next save makes it private again instead of copying
  // the old permissions.
  QFile::setPermissions(deep.file(), owner | QFile::ReadGroup | QFile::ReadOther);
  ASSERT_EQ(Save(deep, "y", kRegDword, {1, 0, 0, 0}), kRegSuccess);
  EXPECT_EQ(QFileInfo(deep.file()).permissions() & 0x7077, owner);
}

TEST_F(RegFile, SomethingOtherThanAFileIsNeitherReadNorReplaced) {
  // A FIFO in the file's place must not block start-up, and a save must not swap it for a file.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path()).path()));
  ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
  std::unique_ptr<RegistryKey> key;
  EXPECT_EQ(store_.openKey(kKey, &key), kRegAccessDenied);
  EXPECT_NE(Save(store_, "x", kRegDword, {1, 0, 0, 0}), kRegSuccess);
  // lstat looks at the path itself without opening it, so the check can't block on the FIFO.
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(path()).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(asideFiles().isEmpty());
}

TEST(RegFileDefault, FollowsXdgConfigHome) {
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", "/tmp/cfg");
  EXPECT_EQ(RegFileStore::DefaultFile(), "/tmp/cfg/Larchmoor/Brimvale.reg");
  // The XDG rules say a relative path is to be ignored, so the result is the same as with the
  // variable unset.
  qputenv("XDG_CONFIG_HOME", "relative");
  EXPECT_EQ(RegFileStore::DefaultFile(), QDir::homePath() + "/.config/Larchmoor/Brimvale.reg");
  qunsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(RegFileStore::DefaultFile(), QDir::homePath() + "/.config/Larchmoor/Brimvale.reg");
  // Puts the caller's setting back for later tests in this process; if it was unset or empty, it
  // stays unset.
  if (!saved.isEmpty()) qputenv("XDG_CONFIG_HOME", saved);
}

// --- concurrent saves
// --------------------------------------------------------------------------------

TEST_F(RegFile, OverlappingWriteKeysKeepEachOthersValues) {
  // Both keys are open before either is closed, so neither has seen the other's value. The second
  // close must merge its change into the file as the first one left it, not write out an older
  // copy.
  std::unique_ptr<RegistryKey> a, b;
  ASSERT_EQ(store_.createKey(kKey, &a), kRegSuccess);
  ASSERT_EQ(store_.createKey(kKey, &b), kRegSuccess);
  const uint8_t one[4] = {1, 0, 0, 0};
  a->setValue("From A", kRegDword, one, 4);
  b->setValue("From B", kRegDword, one, 4);
  ASSERT_EQ(a->close(), kRegSuccess);
  ASSERT_EQ(b->close(), kRegSuccess);
  uint32_t type;
  Bytes bytes;
  EXPECT_EQ(Query(store_, "From A", &type, &bytes), kRegSuccess);
  EXPECT_EQ(Query(store_, "From B", &type, &bytes), kRegSuccess);
}

// A saver killed between creating the lock file and writing its id into it leaves an empty lock
// that no process id can clear; it is taken over once it is a few seconds old.
TEST_F(RegFile, EmptyLockLeftByACrashIsTakenOver) {
  // Also creates the directory that the lock file below goes into.
  ASSERT_EQ(Save(store_, "Before", kRegDword, {1, 0, 0, 0}), kRegSuccess);
  QFile lock(path() + ".lock");
  ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
  // Backdates the lock by 4 seconds, past the age at which an empty one counts as abandoned. The
  // file has to be open for its time to be set.
  ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTimeUtc().addMSecs(-4000),
                               QFileDevice::FileModificationTime));
  lock.close();
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(Save(store_, "After", kRegDword, {1, 0, 0, 0}), kRegSuccess);
  EXPECT_LT(t.elapsed(), 4000);
}

TEST_F(RegFile, TwoProcessesSavingAtOnceLoseNothing) {
  constexpr int kCount = 40;
  // The prefixes differ, so the two writers never set the same name and any missing value is a
  // lost update.
  std::unique_ptr<QProcess> a(StartChild(
      path(), "writer", {{"BRIM_REG_PREFIX", "A"}, {"BRIM_REG_COUNT", QString::number(kCount)}}));
  std::unique_ptr<QProcess> b(StartChild(
      path(), "writer", {{"BRIM_REG_PREFIX", "B"}, {"BRIM_REG_COUNT", QString::number(kCount)}}));
  for (QProcess* p : {a.get(), b.get()}) {
    ASSERT_TRUE(p->waitForFinished(120000));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);
  }
  const RegDocument doc = Parse(ReadAll(path()));
  const RegSection* s = doc.find(kSection);
  ASSERT_TRUE(s);
  // The exact total, 80, also rules out stray or duplicate entries; the loop below then checks
  // each name.
  EXPECT_EQ(s->entries.size(), 2 * kCount);
  for (const char* prefix : {"A", "B"})
    for (int i = 0; i < kCount; ++i)
      EXPECT_TRUE(s->find(prefix + QString::number(i))) << prefix << i;
  EXPECT_TRUE(asideFiles().isEmpty());
}

TEST_F(RegFile, KillDuringSavesLeavesTheOldOrTheNewFile) {
  // False until a complete counter can be read, which lets the polling loop start before the first
  // child has saved anything.
  auto counterNow = [&](uint32_t* n) {
    uint32_t type;
    Bytes counter;
    if (Query(store_, "Counter", &type, &counter) != kRegSuccess || counter.size() != 4)
      return false;
    *n = counter[0] | (counter[1] << 8) | (counter[2] << 16) | (uint32_t(counter[3]) << 24);
    return true;
  };
  // Carried across rounds, so each child must get at least one new save onto the disk before it is
  // killed.
  uint32_t lastCounter = 0;
  auto* rng = QRandomGenerator::global();
  constexpr int kRounds = 12;
  for (int round = 0; round < kRounds; ++round) {
    std::unique_ptr<QProcess> child(StartChild(path(), "loop"));
    // Once the saver has saved at least once, kill it at a random point of a later save.
    QElapsedTimer t;
    t.start();
    uint32_t n = 0;
    while ((!counterNow(&n) || n <= lastCounter) && t.elapsed() < 20000) QThread::msleep(1);
    // A delay of 0 to 79 ms; the upper bound is not included.
    QThread::msleep(rng->bounded(0, 80));
    child->kill();  // SIGKILL
    ASSERT_TRUE(child->waitForFinished(10000));
    // A kill counts as a crash exit. A normal exit would mean that the loop returned 2 or 3
    // because a save failed.
    ASSERT_EQ(child->exitStatus(), QProcess::CrashExit) << "the saver stopped on its own";

    uint32_t type;
    Bytes blob;
    ASSERT_TRUE(counterNow(&n)) << "round " << round;
    ASSERT_EQ(Query(store_, "Blob", &type, &blob), kRegSuccess);
    EXPECT_GT(n, lastCounter);
    lastCounter = n;
    // Both values come from the same save.
    ASSERT_EQ(blob.size(), size_t(kBlobSize));
    // Only the counter's low byte fills the blob: at 258 every byte must be 2. A mix of two saves
    // would give another count.
    EXPECT_EQ(std::count(blob.begin(), blob.end(), uint8_t(n)), kBlobSize) << "round " << round;
  }
  // A later child's save would have moved a half-written file aside, so an empty list shows that
  // no round left one behind.
  EXPECT_TRUE(asideFiles().isEmpty());
  std::cout << "saves: " << lastCounter << " across " << kRounds << " killed savers\n";
  // The lock a killed saver left behind does not stop the next save (at worst it waits for the
  // lock to turn stale, when the saver died before writing its id into it).
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(Save(store_, "After", kRegDword, {1, 0, 0, 0}), kRegSuccess);
  EXPECT_LT(t.elapsed(), 8000);
}
