#pragma once

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

namespace vellumark::test {

// Dates, counts and numbers in US English: the system locale is read from
// the environment on first use, before the application starts.
inline const bool usEnglishDialogs = [] {
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("LANG", "en_US.UTF-8");
    qputenv("LANGUAGE", "en_US");
    return true;
}();

// Focus moves as the window system would report them; an offscreen window
// need not be active to get them.
inline void sendFocus(QWidget* widget, QEvent::Type type)
{
    QFocusEvent event(type, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &event);
}

} // namespace vellumark::test
