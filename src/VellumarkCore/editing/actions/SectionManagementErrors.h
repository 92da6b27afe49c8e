#pragma once

#include <Platform/errors/Error.h>

#include <QString>

namespace vellumark {

// Refusals of the section commands, shown as alerts: the description is the
// title, the recovery suggestion the message.

// Headers above the sections allow no subsections; `forceButtonText` names
// the choice that converts the document anyway.
class CannotSwitchNestedSectionsToDividerStyle : public Error {
public:
    explicit CannotSwitchNestedSectionsToDividerStyle(QString forceButtonText);
    const QString& forceButtonText() const { return m_forceButtonText; }

private:
    QString m_forceButtonText;
};

// Dividing existing sections or grouping sections while headers are above.
class CannotSubdivideDividerStyleSections : public Error {
public:
    CannotSubdivideDividerStyleSections();
};

} // namespace vellumark
