/*
 * Hosts a panel in a floating tool window and remembers the window's frame in the user defaults.
 * Names in use are kept in one set shared by all these windows, so two of them never write to the
 * same key. Once a name is set, move and resize events save the frame while the window is visible.
 * A close request first goes through the callback given at construction, and takePanel hands the
 * panel back before the window is dropped. The placeholder row built at the end calls back when
 * its pin is clicked.
 */
#include "VellumarkApp/inspector/InspectorPopoutWindow.h"

#include "VellumarkApp/controls/BorderlessButton.h"

#include <Platform/defaults/UserDefaults.h>

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vellumark {

namespace {

// The autosave names held by open pop-out windows, across document windows.
QSet<QString>& autosaveNamesInUse()
{
    static QSet<QString> names;
    return names;
}

} // namespace

InspectorPopoutWindow::InspectorPopoutWindow(QWidget* panel, ShouldClose shouldClose, QWidget* parent)
    : QWidget(parent,
          Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_panel(panel)
    , m_shouldClose(std::move(shouldClose))
{
    setObjectName(QStringLiteral("InspectorPopoutWindow"));
    setMinimumSize(minimumWindowSize);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(12, 0, 12, 12);
    m_layout->setSpacing(6);
    m_layout->addSpacing(6);
    m_layout->addWidget(panel, 1);
    // A panel that was hidden explicitly, as takePanel does, stays hidden in its new parent until
    // it is shown.
    panel->show();
    // The application's state flickers while the focus moves between its
    // windows: the window acts on the state once the events settle.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this] {
        // The state is read again when the timer fires, not taken from the signal, so a brief
        // change that has already reverted hides nothing. With this as context, the call is
        // dropped if the window is gone by then.
        QTimer::singleShot(0, this, [this] { applicationStateDidChange(QGuiApplication::applicationState()); });
    });
}

InspectorPopoutWindow::~InspectorPopoutWindow()
{
    releaseFrameAutosaveName();
}

void InspectorPopoutWindow::releaseFrameAutosaveName()
{
    if (m_autosaveName)
        autosaveNamesInUse().remove(*m_autosaveName);
    m_autosaveName.reset();
}

// A refused name changes nothing, so a name taken earlier stays held. Asking for the name already
// held succeeds without moving the window.
bool InspectorPopoutWindow::setFrameAutosaveName(const QString& name)
{
    if (m_autosaveName == name)
        return true;
    if (autosaveNamesInUse().contains(name))
        return false;
    if (m_autosaveName)
        autosaveNamesInUse().remove(*m_autosaveName);
    autosaveNamesInUse().insert(name);
    m_autosaveName = name;
    const QVariantList stored = UserDefaults::standard().objectForKey(name).toList();
    // The stored list is x, y, width, height. A frame below the minimum is passed over: 60 by 300
    // fails because 60 is less than 80.
    if (stored.size() == 4) {
        const QRect frame(stored[0].toInt(), stored[1].toInt(), stored[2].toInt(), stored[3].toInt());
        if (frame.width() >= minimumWindowSize.width() && frame.height() >= minimumWindowSize.height()) {
            // The name is already set here, so the events that setGeometry causes would otherwise
            // save a frame that is only partly applied.
            m_restoringFrame = true;
            setGeometry(frame);
            m_restoringFrame = false;
        }
    }
    saveFrame();
    return true;
}

// Gives null when the panel was destroyed or already taken. The returned panel has no parent, so
// the caller must give it one or delete it.
QWidget* InspectorPopoutWindow::takePanel()
{
    QWidget* panel = m_panel;
    if (!panel)
        return nullptr;
    m_layout->removeWidget(panel);
    panel->hide();
    panel->setParent(nullptr);
    m_panel = nullptr;
    return panel;
}

void InspectorPopoutWindow::addTitlebarAccessory(QWidget* accessory)
{
    m_accessories.append(accessory);
    accessory->setParent(this);
    // The first accessory goes to index 0, above the top spacing, and the second to index 1, below
    // the first; the panel stays last.
    m_layout->insertWidget(int(m_accessories.size()) - 1, accessory);
    accessory->show();
}

// Only a window visible at deactivation is marked, so one that was already hidden is not brought
// up on return. A second inactive state finds the window hidden and leaves the mark alone.
void InspectorPopoutWindow::applicationStateDidChange(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive) {
        if (m_hiddenForDeactivation) {
            m_hiddenForDeactivation = false;
            show();
        }
    } else if (isVisible()) {
        m_hiddenForDeactivation = true;
        hide();
    }
}

// Without a callback the window simply closes.
void InspectorPopoutWindow::closeEvent(QCloseEvent* event)
{
    if (m_shouldClose && !m_shouldClose(*this)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void InspectorPopoutWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    saveFrame();
}

void InspectorPopoutWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    saveFrame();
}

// geometry() leaves out the title bar, as setGeometry expects, so a saved and restored window does
// not creep.
void InspectorPopoutWindow::saveFrame()
{
    if (!m_autosaveName || m_restoringFrame || !isVisible())
        return;
    const QRect frame = geometry();
    UserDefaults::standard().setObject(
        QVariantList { frame.x(), frame.y(), frame.width(), frame.height() }, *m_autosaveName);
}

QWidget* makePoppedOutPlaceholder(const QString& title, const QIcon& pinImage, std::function<void()> popin,
    QWidget* parent)
{
    auto* placeholder = new QWidget(parent);
    placeholder->setObjectName(QStringLiteral("PoppedOutPlaceholder"));
    auto* row = new QHBoxLayout(placeholder);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, placeholder);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.05);
    label->setFont(bold);
    // Markup characters in a title are shown as typed.
    label->setTextFormat(Qt::PlainText);
    // The width of the title is ignored, so a long one does not widen the column.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* pin = new BorderlessButton(placeholder);
    pin->setObjectName(QStringLiteral("PopinButton"));
    pin->setIcon(pinImage);
    if (pinImage.isNull())
        pin->setText(QStringLiteral("⇲"));
    pin->setToolTip(QStringLiteral("Bring separate window back into the main Inspector (here)"));
    // popin must be callable. The connection ends with the placeholder.
    QObject::connect(pin, &QToolButton::clicked, placeholder, [popin = std::move(popin)] { popin(); });
    row->addWidget(label, 1);
    row->addWidget(pin);
    return placeholder;
}

} // namespace vellumark
