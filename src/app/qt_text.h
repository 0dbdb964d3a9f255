// Engine texts in the window: UTF-8, with the system's carriage-return line
// breaks ("\r", "\r\n") shown as line breaks.
#ifndef HALHQ_APP_QT_TEXT_H_
#define HALHQ_APP_QT_TEXT_H_

#include <QString>
#include <string>

namespace halhq::app {

inline QString ToQt(const std::string& text) {
  QString out = QString::fromStdString(text);
  out.replace("\r\n", "\n");
  out.replace('\r', '\n');
  return out;
}

}  // namespace halhq::app

#endif  // HALHQ_APP_QT_TEXT_H_
