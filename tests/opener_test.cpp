// SPDX-License-Identifier: GPL-3.0-or-later
// Opening links and files with the desktop's default handler. A stand-in xdg-open on PATH
// records the argument vector it was started with.
#include "platform/opener.h"
#include "base/error_text.h"
#include "platform/linux_shell.h"
#include "support/shell_peers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <cerrno>

using namespace brim;
using namespace peers;

namespace {

// The fixture's tests run in a throwaway current directory, with a second throwaway directory
// first on PATH, so that looking up xdg-open finds a script placed there. One table checks
// PrepareOpen alone, which gives a command or an errno code; other tests go through
// LinuxShell::ShellExecuteA and look at what the script recorded or how it exited. The handler is
// a separate process, so its effects are polled for with a time limit. The current directory and
// PATH belong to the whole process: SetUp changes them and TearDown puts them back.
class Opener : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(work_.isValid() && bin_.isValid());
    previousDir_ = QDir::currentPath();
    QDir::setCurrent(work_.path());
    previousPath_ = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin_.path()) + ":" + previousPath_);
    // A NUL ends each argument because no argument can contain one, so blanks and newlines
    // survive. The record gets its final name only by mv within one directory, so a reader that
    // polls for that name never sees a half-written list.
    WriteFile(bin_.path() + "/xdg-open",
              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0.args.tmp\"\n"
              "mv \"$0.args.tmp\" \"$0.args\"\n");
    QFile::setPermissions(bin_.path() + "/xdg-open",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  void TearDown() override {
    // Leaves the temporary directory before the fixture's members are destroyed and it is removed.
    QDir::setCurrent(previousDir_);
    qputenv("PATH", previousPath_);
  }
  // Read back from the process instead of taken from work_, as the two spellings can differ when
  // the temporary path goes through a symbolic link.
  QString cwd() const { return QDir::currentPath(); }
  QString handler() const { return bin_.path() + "/xdg-open"; }
  // The arguments the stand-in got, once it has run; empty when it never ran.
  QList<QByteArray> handlerArguments(int waitMs = 5000) const {
    const QString record = handler() + ".args";
    QElapsedTimer clock;
    // Returns as soon as the record exists, so the full wait is spent only when nothing runs;
    // tests that expect no start pass a short one.
    clock.start();
    while (!Exists(record) && clock.elapsed() < waitMs) QThread::msleep(20);
    QList<QByteArray> args = ReadFile(record).split('\0');
    // The last NUL leaves an empty piece after it: "a\0b\0" splits into "a", "b" and "". An empty
    // record splits into one empty piece, and so ends as an empty list.
    if (!args.isEmpty()) args.removeLast();
    return args;
  }

  QTemporaryDir work_, bin_;
  QString previousDir_;
  QByteArray previousPath_;
};

struct OpenCase {
  // Becomes part of the test's name, so it must be unique in its table and use only letters,
  // digits and underscores.
  const char* name;
  const char* target;
  const char* file;      // created in the current directory first, when set
  int error;             // 0: accepted
  const char* argument;  // what xdg-open gets; {cwd} stands for the current directory
};

// Takes the parameter through WithParamInterface because TestWithParam would bring in a second
// Test base beside the one from Opener.
class OpenTargets : public Opener, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenTargets, AcceptedOrRefusedWithACode) {
  const OpenCase& c = GetParam();
  // Must exist before PrepareOpen looks: the same target "readme.txt" is accepted with the file
  // and gives ENOENT without it.
  if (c.file) WriteFile(cwd() + "/" + c.file, "read me");
  OpenCommand command;
  EXPECT_EQ(PrepareOpen(QString::fromUtf8(c.target), &command), c.error);
  if (c.error == 0) {
    EXPECT_EQ(command.program, handler());
    // Stops the test here on a wrong count, as the next check indexes the list.
    ASSERT_EQ(command.arguments.size(), 1);
    EXPECT_EQ(command.arguments[0].toStdString(),
              QString::fromUtf8(c.argument).replace(QStringLiteral("{cwd}"), cwd()).toStdString());
  }
}

// Scheme and host come out in lower case while path and query keep theirs, and blanks in a mail
// subject are percent-encoded. A file becomes an absolute path, so "--help" cannot reach xdg-open
// as an option. An unsupported scheme gives EPROTONOSUPPORT; a supported one without its host or
// address gives EINVAL.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenTargets,
    ::testing::Values(
        OpenCase{"web", "http://www.example.com/support.html", nullptr, 0,
                 "http://www.example.com/support.html"},
        OpenCase{"secure_web_upper_case", "HTTPS://Example.com/a?b=c", nullptr, 0,
                 "https://example.com/a?b=c"},
        OpenCase{"mail_with_subject",
                 "mailto:help@example.com?Subject=Brimvale question or comment", nullptr, 0,
                 "mailto:help@example.com?Subject=Brimvale%20question%20or%20comment"},
        OpenCase{"relative_file", "readme.txt", "readme.txt", 0, "{cwd}/readme.txt"},
        OpenCase{"file_named_like_an_option", "--help", "--help", 0, "{cwd}/--help"},
        OpenCase{"file_with_shell_characters", "a;b $(c) `d`.txt", "a;b $(c) `d`.txt", 0,
                 "{cwd}/a;b $(c) `d`.txt"},
        OpenCase{"missing_file", "readme.txt", nullptr, ENOENT, ""},
        OpenCase{"below_a_file", "readme.txt/x", "readme.txt", ENOTDIR, ""},
        OpenCase{"empty", "", nullptr, ENOENT, ""},
        OpenCase{"file_url", "file:///etc/passwd", nullptr, EPROTONOSUPPORT, ""},
        OpenCase{"ftp", "ftp://example.com/x", nullptr, EPROTONOSUPPORT, ""},
        OpenCase{"script", "javascript:alert(1)", nullptr, EPROTONOSUPPORT, ""},
        OpenCase{"desktop_entry", "applications:foo.desktop", nullptr, EPROTONOSUPPORT, ""},
        OpenCase{"web_without_host", "http://", nullptr, EINVAL, ""},
        OpenCase{"mail_without_address", "mailto:", nullptr, EINVAL, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST_F(Opener, ShellExecuteStartsTheHandlerDetachedWithOneArgument) {
  // A shell would expand or split this name at the quote, $HOME and semicolon; it must arrive as
  // one untouched argument.
  WriteFile(cwd() + "/it's $HOME; rm -rf x.txt", "x");
  LinuxShell shell;
  const intptr_t r = shell.ShellExecuteA(nullptr, "open", "it's $HOME; rm -rf x.txt", nullptr,
                                         nullptr, SW_SHOWNORMAL);
  // ShellExecute's convention: above 32 means started, anything up to 32 is a failure.
  EXPECT_GT(r, 32);
  EXPECT_EQ(handlerArguments(),
            QList<QByteArray>{QFile::encodeName(cwd()) + "/it's $HOME; rm -rf x.txt"});
}

TEST_F(Opener, AMissingReadmeFailsBeforeAnythingStartsWithTheFileNotFoundCode) {
  LinuxShell shell;
  const intptr_t r =
      shell.ShellExecuteA(nullptr, "open", "readme.txt", nullptr, nullptr, SW_SHOWNORMAL);
  EXPECT_EQ(r, 2);
  EXPECT_EQ(shell.lastError(), 2);
  EXPECT_EQ(SystemErrorText(shell.lastError()), "No such file or directory");
  EXPECT_TRUE(handlerArguments(300).isEmpty());
}

struct RefusalCase {
  const char* name;
  const char* verb;
  const char* target;
  int error;
};

class Refusals : public Opener, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, FailWithACodeAndStartNothing) {
  const RefusalCase& c = GetParam();
  LinuxShell shell;
  const intptr_t r = shell.ShellExecuteA(nullptr, c.verb, c.target, nullptr, nullptr, 1);
  // EPROTONOSUPPORT is 93 on Linux, which as a return value would read as success, so the result
  // need only lie within 0 to 32 and lastError carries the real code.
  EXPECT_LE(r, 32);
  EXPECT_GE(r, 0);
  EXPECT_EQ(shell.lastError(), c.error);
  EXPECT_FALSE(SystemErrorText(c.error).isEmpty());
  EXPECT_TRUE(handlerArguments(300).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Refusals,
    ::testing::Values(RefusalCase{"other_scheme", "open", "smb://host/share", EPROTONOSUPPORT},
                      RefusalCase{"other_verb", "print", "http://example.com/", EINVAL},
                      RefusalCase{"no_target", "open", nullptr, ENOENT}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Opener, WithoutXdgOpenInstalledTheCodeSaysSo) {
  qputenv("PATH", QFile::encodeName(work_.path()));
  LinuxShell shell;
  EXPECT_LE(shell.ShellExecuteA(nullptr, "open", "http://example.com/", nullptr, nullptr, 1), 32);
  EXPECT_EQ(shell.lastError(), ENOPKG);
}

TEST_F(Opener, ALauncherThatCannotStartIsAFailure) {
  EXPECT_EQ(OpenWithDefaultHandler("http://example.com/", [](const OpenCommand&) { return false; }),
            EIO);
  OpenCommand broken{work_.path() + "/missing-program", {"x"}};
  EXPECT_FALSE(StartDetached(broken));
}

TEST(SystemErrorText, TheSystemsTextWithoutTrailingBlanksOrPeriods) {
  EXPECT_EQ(SystemErrorText(ENOENT), "No such file or directory");
  EXPECT_EQ(SystemErrorText(EACCES), "Permission denied");
  for (int code = 1; code < 134; ++code) {
    const QString text = SystemErrorText(code);
    // Codes without a text are skipped, since back() needs a non-empty string.
    if (text.isEmpty()) continue;
    EXPECT_FALSE(text.endsWith('.') || text.back().unicode() <= 32) << code;
  }
  EXPECT_EQ(SystemErrorText(99999), "");  // no system text: an empty message
  EXPECT_EQ(SystemErrorText(-3), "");
}

// The handler's own failure comes after the call has returned: xdg-open exits non-zero when no
// program is set up for the link (3) and the like. It is reported once, with the window that
// asked, as an error the message box can say; a handler that succeeds reports nothing.
TEST_F(Opener, AHandlerThatFailsLaterIsReportedWithItsOwner) {
  struct Case {
    int exitCode;
    int error;  // 0: no report
  } cases[] = {{3, ENOPKG}, {2, ENOENT}, {4, EIO}, {0, 0}};
  for (const Case& c : cases) {
    // Replaces the recording script; the execute permission from SetUp has to survive, as it is
    // not set again.
    WriteFile(handler(), "#!/bin/sh\nexit " + QByteArray::number(c.exitCode) + "\n");
    // Declared before the shell so that it outlives the callback holding a reference to it.
    std::vector<std::pair<QWidget*, int>> reports;
    LinuxShell::Environment env;
    env.openFailed = [&reports](QWidget* owner, int error) { reports.emplace_back(owner, error); };
    LinuxShell shell(std::move(env));
    QWidget owner;
    EXPECT_GT(shell.ShellExecuteA(&owner, "open", "http://example.com/", nullptr, nullptr, 1), 32);
    QElapsedTimer clock;
    clock.start();
    // The report arrives through the event loop, so the wait has to process events instead of
    // sleeping. For exit code 0 the whole 500 ms pass, as only waiting can show that no report
    // comes.
    while (reports.empty() && clock.elapsed() < (c.error ? 5000 : 500))
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (c.error == 0) {
      EXPECT_TRUE(reports.empty()) << c.exitCode;
      continue;
    }
    ASSERT_EQ(reports.size(), 1u) << c.exitCode;
    EXPECT_EQ(reports[0].first, &owner);
    EXPECT_EQ(reports[0].second, c.error);
    // The call itself succeeded, so this code was stored later, when the handler exited.
    EXPECT_EQ(shell.lastError(), c.error);
    EXPECT_FALSE(SystemErrorText(c.error).isEmpty());
  }
}
