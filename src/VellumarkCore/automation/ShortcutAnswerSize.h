#pragma once

// How large an action's answer may grow. The bus drops a connection whose
// message passes its own limit (64 MiB) and the bus library aborts the
// program while building one, so every answer is measured before it is sent
// and the actions that build long answers stop at the limit.

#include <QString>
#include <QStringView>
#include <QVariant>
#include <QtGlobal>

namespace vellumark {

// The most an answer sent over the bus may hold: half the bus's own limit.
inline constexpr qint64 maximumShortcutAnswerBytes = qint64(32) * 1024 * 1024;
// The most a file an action writes to a path its caller named may hold: the
// file is built in memory before it is written.
inline constexpr qint64 maximumShortcutFileBytes = qint64(2) * 1024 * 1024 * 1024;

// The error text of an answer over the limit.
QString shortcutAnswerTooLargeText();

// The bytes the text takes as UTF-8.
qint64 shortcutUTF8Size(QStringView text);

// The bytes the value takes in a bus message, near enough to compare with
// the limit (never less than its texts and bytes take): plain values, maps,
// lists, and the event references of AutomationBus.h.
qint64 shortcutAnswerSize(const QVariant& value);

// A running count of the bytes an answer holds, for actions that build one
// piece by piece and must stop as soon as it passes the limit.
class ShortcutAnswerBudget {
public:
    explicit ShortcutAnswerBudget(qint64 limit = maximumShortcutAnswerBytes)
        : m_limit(limit)
    {
    }

    // Counts the bytes; false once the answer is over the limit.
    bool spend(qint64 bytes)
    {
        m_used += bytes;
        return m_used <= m_limit;
    }
    bool spendText(QStringView text) { return spend(shortcutUTF8Size(text) + 8); }
    qint64 used() const { return m_used; }
    qint64 limit() const { return m_limit; }

private:
    qint64 m_limit;
    qint64 m_used = 0;
};

} // namespace vellumark
