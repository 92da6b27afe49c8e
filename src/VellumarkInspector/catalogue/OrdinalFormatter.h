#pragma once

#include <QString>

#include <memory>

namespace vellumark {

// Numbers in the ordinal style of the current locale ("1st", "2nd").
class OrdinalFormatter {
public:
    OrdinalFormatter();
    QString format(long long number) const;

private:
    struct Impl;
    std::shared_ptr<const Impl> m_impl;
};

} // namespace vellumark
