// Engine texts in the window, every widget's through this one conversion:
// UTF-8, a byte that is not part of a UTF-8 character shown as U+FFFD (as
// the program's JSON writes it; a store's data may hold such bytes), the
// system's carriage-return line breaks ("\r", "\r\n") shown as line breaks.
#ifndef HALHQ_APP_QT_TEXT_H_
#define HALHQ_APP_QT_TEXT_H_

#include <QString>
#include <string>

namespace halhq::app {

inline QString ToQt(const std::string& text) {
  QString out = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  out.replace("\r\n", "\n");
  out.replace('\r', '\n');
  return out;
}

}  // namespace halhq::app

#endif  // HALHQ_APP_QT_TEXT_H_
