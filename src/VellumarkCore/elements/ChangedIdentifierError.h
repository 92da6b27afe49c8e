#pragma once

#include <QString>

#include <stdexcept>

namespace vellumark {

// A bulk modification's transform gave an element another identifier. The
// modification is refused as a whole: collection and theme stay as they were.
class ChangedIdentifierError : public std::logic_error {
public:
    ChangedIdentifierError(const QString& oldID, const QString& newID)
        : std::logic_error(
            QStringLiteral("a modification changed the identifier %1 to %2").arg(oldID, newID).toStdString())
        , m_oldID(oldID)
        , m_newID(newID)
    {
    }

    const QString& oldID() const noexcept { return m_oldID; }
    const QString& newID() const noexcept { return m_newID; }

private:
    QString m_oldID;
    QString m_newID;
};

} // namespace vellumark
