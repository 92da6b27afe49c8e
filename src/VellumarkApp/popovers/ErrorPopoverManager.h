#pragma once

#include <QFrame>
#include <QHash>
#include <QObject>
#include <QPointer>

class QLabel;

namespace vellumark {

// The content of an error popover: the message, 8 points inside each edge.
class ErrorPopoverVC final : public QWidget {
public:
    explicit ErrorPopoverVC(QWidget* parent = nullptr);
    QString errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString& message);
    QLabel* label() const { return m_label; }

private:
    QString m_errorMessage;
    QLabel* m_label = nullptr;
};

// Refused input is shown in a small popover at the offending text, at most
// one per window: a new error in a window replaces the previous popover.
// The popover closes when the user clicks outside it; typing goes on in the
// field meanwhile, so it never takes the keyboard.
class ErrorPopoverManager final : public QObject {
    Q_OBJECT
public:
    static ErrorPopoverManager& shared();

    // Shows nothing for an anchor that is not on screen.
    void showError(QWidget* window, const QString& message, QWidget* anchor);

    // The popover last shown in the window (open or already dismissed).
    QFrame* popover(const QWidget* window) const;
    // Where the popover points, in the anchor's coordinates: the selected
    // text (or caret) grown by 5 when the anchor is a field being edited or a
    // text view, else the anchor's bounds.
    static QRect anchorRect(QWidget* anchor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ErrorPopoverManager() = default;

    QHash<const QWidget*, QPointer<QFrame>> m_errorPopovers;
};

} // namespace vellumark
