#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

#include <VellumarkCore/clipboard/ClipboardManager.h>

#include <Platform/errors/Error.h>
#include <Platform/geometry/Point.h>

#include <optional>

namespace vellumark {

class Layout;

// Cut, copy, paste and duplicate.
class CopyPasteDupeActions final : public DocumentActionHandlerOf<CopyPasteDupeActions> {
public:
    // Nothing on the clipboard that the paste can use.
    struct InvalidPasteError : Error {
        enum class Case { onlyEventsIntoSection, noClippingAvailable };
        explicit InvalidPasteError(Case which);
        Case which;
    };
    // Every section of the document is hidden.
    struct NoSectionsOpenError : Error {
        NoSectionsOpenError();
    };

    // With the shared clipboard manager.
    CopyPasteDupeActions(std::shared_ptr<EditingContext> ec, std::shared_ptr<EditingHost> host);

    static QString className() { return QStringLiteral("CopyPasteDupeActions"); }
    static QList<ActionSelector> handledActions();
    // Copying leaves the document alone; everything else changes it.
    static bool actionModifiesDocument(const ActionSelector& action);

    ActionAvailability availabilityForAction(const ActionSelector& action) const override;
    void performAction(const ActionSelector& action, QObject* sender) override;

    // Tells the user when part of the selection could not be copied.
    void copy();
    // Copies, then deletes what was copied; nothing is deleted when the copy
    // fails or leaves anything out.
    void cut();
    void copyAsPlainText();
    void paste();
    void pasteAtPoint();
    bool paste(std::optional<Point> point);
    // Pastes the manager's clipping: events placed at the point (without
    // one at their own dates and the default height), images attached to
    // the one selected event. One commit; the pasted elements become the
    // selection. False when nothing was pasted.
    bool pasteClipping(std::optional<Point> point, ClipboardManager& manager, bool isDuplicate);
    // Events as new tracks at the end of the selected section, or of the
    // innermost section under the invocation point.
    void pasteIntoSection();
    void duplicateEvent();
    void duplicateSelectedItem();

    // The top of the topmost selected item as laid out, else of the viewport, else 0.
    double defaultPasteY() const;
    // "Paste Event", "Paste 2 Images", "Duplicate 3 Events", ...
    static QString intentText(bool isDuplicate, bool isImages, qsizetype count);

private:
    Layout* layout() const;
    // Copies the selection and tells the user what failed or was left out;
    // true when everything selected is on the clipboard.
    bool copyTellingWhatFailed(bool cutting);
    bool pasteImages(const ImageClipping& clipping, bool isDuplicate);
    void finishPaste(const Selection::Items& pasted, bool scrollAndFocus);
    // Says how many custom property values the paste left out, when any.
    void tellValuesLeftOut(qsizetype count) const;

    ClipboardManager& m_clipboardManager;
};

} // namespace vellumark
