#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace vellumark {

// How a number field shows a number and reads the user's text back. The
// caller chooses the rules; text that does not parse gives nothing.
struct FloatingPointFormat {
    std::function<QString(double)> format;
    std::function<std::optional<double>(const QString&)> parse;

    // The current locale's shortest exact form, grouping accepted when read.
    static FloatingPointFormat localized();
};

} // namespace vellumark
