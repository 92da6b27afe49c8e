#pragma once

#include "VellumarkApp/sheets/BasicSheet.h"

#include <ReZerere/richtext/RichText.h>

namespace vellumark {

// A read-only text report with a single "Close" button, at least 500 by 400.
class RichTextReportSheet final : public BasicSheet {
public:
    explicit RichTextReportSheet(RichText content)
        : content(std::move(content))
    {
    }

    QWidget* makeContentView() override;
    QSizeF minimumContentSize() const override { return { 500, 400 }; }

    RichText content;
};

} // namespace vellumark
