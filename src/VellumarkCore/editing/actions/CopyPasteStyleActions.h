#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/Selection.h>

#include <Platform/errors/Error.h>
#include <Platform/geometry/Color.h>

namespace vellumark {

class StylePasteboard;

// Copying and pasting styles and colours.
class CopyPasteStyleActions final : public DocumentActionHandlerOf<CopyPasteStyleActions> {
public:
    // The pasteboard text was no hexadecimal colour.
    struct NoHexColor : Error {
        NoHexColor();
    };

    CopyPasteStyleActions(std::shared_ptr<EditingContext> ec, std::shared_ptr<EditingHost> host);

    static QString className() { return QStringLiteral("CopyPasteStyleActions"); }
    static QList<ActionSelector> handledActions();
    // Pasting a style or colour changes the document; copying does not.
    static bool actionModifiesDocument(const ActionSelector& action);

    ActionAvailability availabilityForAction(const ActionSelector& action) const override;
    void performAction(const ActionSelector& action, QObject* sender) override;

    void copyStyle();
    void pasteStyle();
    void copySectionStyle();
    void pasteSectionStyle();
    // Colours the selection from the general pasteboard's text.
    void pasteHexColor();
    // The copied style onto the one item, in one commit.
    void pasteStyle(const Selection::SelectedItem& item);

    // Event time boxes and section header backgrounds take the colour.
    void applyHexColor(const Color& color, const TimelineDocument::Mutation& workingCopy) const;

private:
    StylePasteboard& m_stylePasteboard;
};

} // namespace vellumark
