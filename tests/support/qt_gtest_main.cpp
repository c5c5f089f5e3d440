// GoogleTest entry that owns a QApplication, so widget and timer tests can run in one process.
#include <QApplication>
#include <gtest/gtest.h>

// What CTest counts as "skipped" (SKIP_RETURN_CODE): the run failed nothing, passed nothing
// and skipped something, because what it needs is not here.
constexpr int kAllSkipped = 77;

int main(int argc, char** argv) {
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
