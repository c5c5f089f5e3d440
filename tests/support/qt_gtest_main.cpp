// SPDX-License-Identifier: GPL-3.0-or-later
// GoogleTest entry that owns a QApplication, so widget and timer tests can run in one process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>

// What CTest counts as "skipped" (SKIP_RETURN_CODE): the run failed nothing, passed nothing
// and skipped something, because what it needs is not here.
constexpr int kAllSkipped = 77;

// Tests write the options file, the recent list and the trash of whatever HOME says. CTest and
// the end-to-end scripts give them a throw-away home and say so; a program started by hand
// makes its own rather than working on the developer's files.
class PrivateHome {
 public:
  PrivateHome() {
    if (std::getenv("BRIMVALE_TEST_HOME")) return;
    char tmpl[] = "/tmp/brimvale-test-home.XXXXXX";
    if (!mkdtemp(tmpl)) {
      std::perror("no private home for the tests");
      std::exit(1);
    }
    root_ = tmpl;
    const std::string home = root_ + "/home", run = root_ + "/run";
    mkdir(home.c_str(), 0700);
    mkdir(run.c_str(), 0700);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    setenv("BRIMVALE_TEST_HOME", home.c_str(), 1);
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) unsetenv(v);
  }
  ~PrivateHome() {
    if (root_.empty()) return;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->is_directory(ec) && !it->is_symlink(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
  }

 private:
  std::string root_;
};

int main(int argc, char** argv) {
  const PrivateHome home;
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                  : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
  if (result == 0 && run.successful_test_count() == 0 && run.skipped_test_count() > 0)
    return kAllSkipped;
  return result;
}
