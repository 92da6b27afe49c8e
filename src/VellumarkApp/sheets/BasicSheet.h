#pragma once

#include <QSizeF>
#include <QString>

#include <optional>

class QWidget;

namespace vellumark {

class EditingHost;

// A small sheet of one content view above a row of buttons, built by
// BasicSheetVC. The sheet decides what its buttons do; a perform operation
// answers true when the sheet is to close.
class BasicSheet {
public:
    virtual ~BasicSheet() = default;

    // The content; the sheet view controller takes ownership.
    virtual QWidget* makeContentView() = 0;
    // None: no primary button, and the dismiss button reads "Close".
    virtual std::optional<QString> primaryActionTitle() const { return std::nullopt; }
    virtual bool primaryActionIsDefault() const { return true; }
    virtual bool performPrimaryAction(EditingHost& host);
    virtual std::optional<QString> secondaryActionTitle() const { return std::nullopt; }
    virtual bool performSecondaryAction(EditingHost& host);
    virtual void sheetDidDisappear() { }
    // A dimension of 0 (or less) sets no minimum.
    virtual QSizeF minimumContentSize() const = 0;
};

} // namespace vellumark
