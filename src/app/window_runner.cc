/*
 * Runs the server with its window, from Qt start-up to the exit status. The command line, program
 * folder and instance lock are checked in that order, and a failure returns before any server
 * object exists. After that the operator, session, controller and window are built on each other,
 * and the event loop runs until the program ends.
 */
#include "app/window_runner.h"

#include <QApplication>
#include <QMessageBox>
#include <iostream>

#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/launch.h"
#include "app/main_window.h"
#include "app/qt_text.h"
#include "app/stop_signals.h"
#include "app/window_operator.h"

namespace halhq::app {

int RunWindowProgram(int& argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("halHQServer");
  // QApplication lowers argc and closes up argv as it takes its options, so both are read only
  // now.
  CommandLine cl = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!cl.error.empty()) {
    std::cerr << "halHQServer: " << cl.error << "\n\n" << UsageText();
    return kExitUsage;
  }
  StartOptions options = OptionsFrom(cl);
  std::string message;
  if (!CheckProgramFolder(options, &message)) {
    std::cerr << "halHQServer: " << message << std::endl;
    QMessageBox::critical(nullptr, "HALCYON : Head Office Server", ToQt(message));
    return kExitConfig;
  }
  InstanceLock lock;
  bool locked = TakeInstanceLock(lock, options, &message);
  if (!message.empty()) std::cerr << "halHQServer: " << message << std::endl;
  if (!locked) {
    QMessageBox::critical(nullptr, "HALCYON : Head Office Server", ToQt(message));
    return kExitOtherInstance;
  }
  SystemClock clock;
  // Locals are destroyed in reverse order, so the clock outlives the operator, which keeps a
  // reference to it.
  WindowOperator ui(clock);
  Session session(ui, clock);
  ServerController controller(session);
  // SIGTERM and SIGINT stop the window's server as its Stop button does.
  StopSignals stop_signals;
  TfrmMAIN000 window(controller, ui, options);
  window.show();
  int status = app.exec();
  // A failed start-up overrides the event loop's own status.
  if (!window.StartUpFailed()) return status;
  // As the headless server: a configuration that could not be read is 78.
  return session.env.ConfigFile.empty() ? kExitConfig : kExitStartUpFailed;
}

}  // namespace halhq::app
