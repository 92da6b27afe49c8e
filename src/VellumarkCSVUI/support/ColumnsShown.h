#pragma once

#include <QString>

#include <cstdint>

namespace vellumark {

// The import sheet lists and previews a bounded number of a file's columns:
// a file of a million fields in a row would otherwise make a million controls
// and keep the sheet from opening for minutes.
struct ColumnsShown {
    // The columns of the specification form and of the preview.
    static constexpr std::int64_t formLimit = 100;
    static constexpr std::int64_t previewLimit = 50;

    // "Only the first 50 of 1,000,000 columns are shown.", or "" when every
    // one of `count` columns is shown.
    static QString note(std::int64_t limit, std::int64_t count);
};

} // namespace vellumark
