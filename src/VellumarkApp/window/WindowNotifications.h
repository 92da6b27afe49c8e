#pragma once

#include <QString>

namespace vellumark {

// Notifications of document windows, on the default notification centre.
struct WindowNotifications {
    // Toolbars bring their items up to date: all of them when posted without
    // an object, else those of the window given as object (a QWidget*).
    static QString toolbarUpdate() { return QStringLiteral("com.marrowby.toolbar.update"); }
    // A document window's timeline view has been shown; posted without an object.
    static QString documentViewDidAppear()
    {
        return QStringLiteral("com.marrowby.vellumark.documentView.didAppear");
    }
    // A window's focus widget changed; posted without an object.
    static QString firstResponderChanged()
    {
        return QStringLiteral("com.marrowby.nswindow.firstResponder.changed");
    }
};

} // namespace vellumark
