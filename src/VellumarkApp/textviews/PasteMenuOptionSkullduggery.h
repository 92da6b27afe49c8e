#pragma once

#include <Platform/publish/Subscription.h>

#include <QObject>
#include <QPointer>

#include <vector>

class QMenu;
class QMenuBar;
class QWidget;

namespace vellumark {

class Preferences;

// Keeps a menu bar offering the paste flavour that Paste does not give: with
// "pasteAsPlainText" on, the first "pasteAsRichText:" item shows and the
// first "pasteAsPlainText:" item hides (and is disabled); off, the opposite.
// Follows the preference from the start and on every change; lives as long
// as its menu bar.
class PasteMenuOptionSkullduggery final : public QObject {
    Q_OBJECT

public:
    PasteMenuOptionSkullduggery(QMenuBar* menuBar, Preferences& preferences);

    void update();

private:
    QPointer<QMenuBar> m_menuBar;
    Preferences& m_preferences;
    std::vector<Subscription> m_subs;
};

} // namespace vellumark
