// The one QApplication of the window tests, on the platform the test
// command sets (offscreen: no display needed).
#ifndef HALHQ_TESTS_APP_WINDOW_TEST_APP_H_
#define HALHQ_TESTS_APP_WINDOW_TEST_APP_H_

#include <QApplication>
#include <QElapsedTimer>
#include <functional>

namespace halhq::app {

inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "app_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt must not be torn down after the tests' static data.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Runs the event loop until `done` holds or `limit_ms` have passed; the
// result of `done`.
inline bool RunEventsUntil(const std::function<bool()>& done, int limit_ms = 10000) {
  TestApplication();
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < limit_ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return done();
}

}  // namespace halhq::app

#endif  // HALHQ_TESTS_APP_WINDOW_TEST_APP_H_
