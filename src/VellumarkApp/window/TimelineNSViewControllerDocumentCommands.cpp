/*
 * Carries out document commands of the timeline's view controller. Several put up a sheet or a
 * file panel and return at once, and the edit happens later in a handler, if the user confirms.
 * Title positioning instead edits the selected events directly, and the PNG export hands the whole
 * layout on with a base name and the visible area. Because a handler can run after the controller
 * is gone, it captures shared pointers to the editing context and host, or a guarded pointer to
 * the controller, not a bare this.
 */
#include "VellumarkApp/window/TimelineNSViewController.h"

#include "VellumarkApp/window/WindowDocument.h"
#include "VellumarkApp/locale/LocaleChooserVC.h"
#include "VellumarkApp/print/PNGExportVC.h"
#include "VellumarkApp/sheets/AutomaticEventLayoutDialog.h"
#include "VellumarkApp/sheets/SheetPresentation.h"
#include "VellumarkApp/timeline/TimelineView.h"
#include "VellumarkApp/window/DocumentCommandSheets.h"
#include "VellumarkApp/window/InputBarViewController.h"
#include "VellumarkApp/window/TimelineNSWindowController.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/actions/InsertImageAction.h>
#include <VellumarkCore/editing/actions/TimeContextActions.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/trackmap/AutomaticEventLayout.h>

#include <ReZerereImages/BitmapImage.h>

#include <QFileDialog>
#include <QPointer>
#include <QUrl>

namespace vellumark {

namespace {

// The file filter of the image types the bitmap reader reads.
QString readableImageFilter()
{
    QStringList patterns;
    for (const UniformType& type : BitmapImage::readableTypes()) {
        for (const QString& extension : type.filenameExtensions)
            patterns.append(QStringLiteral("*.") + extension);
    }
    // Two types may list the same extension, which would then appear twice. The extensions png and
    // jpg give "Images (*.png *.jpg)", the form from which QFileDialog takes its patterns.
    patterns.removeDuplicates();
    return QStringLiteral("Images (%1)").arg(patterns.join(u' '));
}

// The new position of the selected events' titles for Left or Right: outside
// the graphic when a point event is among them or a title already sits at
// that inside edge, else at that inside edge.
EventTitlePositioning sidePosition(const TimelineDocument& doc, const Selection& selection,
    EventTitlePositioning inside, EventTitlePositioning outside)
{
    for (const Selection::EventID& id : selection.selectedEventIDs()) {
        // An id the document does not find has no say in the outcome.
        const Event* event = doc.events().byKey().find(id);
        if (!event)
            continue;
        // One such event decides for the whole selection. This makes the command alternate: Left
        // on a span event gives insideLeft, a second Left finds insideLeft in effect and gives
        // beforeGraphic, and a third gives insideLeft again.
        if (event->isPoint() || doc.effectiveEventStyle(*event).titlePositioning == inside)
            return outside;
    }
    return inside;
}

} // namespace

void TimelineNSViewController::beginAutolayoutDialog()
{
    // Checked before the dialog is created, so an early return leaves nothing to clean up.
    if (!isInShownWindow(this))
        return;
    auto* dialog = new AutomaticEventLayoutDialog;
    const std::shared_ptr<EditingContext> ec = m_ec;
    // With the dialog as context object, the connection ends with the dialog, so the captured raw
    // pointer is valid whenever the handler runs. Accepting without a chosen style changes
    // nothing.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, ec](int response) {
        if (response == QDialog::Accepted && dialog->selectedStyle)
            AutomaticEventLayout::arrange(*dialog->selectedStyle, ec->doc());
    });
    presentSheet(dialog, this);
}

void TimelineNSViewController::chooseDocumentLocale()
{
    const std::shared_ptr<EditingContext> ec = m_ec;
    // The chooser starts from the locale the theme holds now; the document is written only from
    // the handler.
    auto* chooser = new LocaleChooserVC(QStringLiteral("To format dates in this document:"),
        ec->doc().theme().documentStyle.locale, [ec](const LocaleChoice& choice) {
            ec->doc().update(
                QStringLiteral("Change Document Language"), [&](TimelineDocument::Mutation& mutation) {
                    mutation.updateTheme([&](DocumentTheme& theme) { theme.documentStyle.locale = choice; });
                });
        });
    presentSheet(chooser, this);
}

void TimelineNSViewController::showTimeBounds()
{
    const std::shared_ptr<EditingContext> ec = m_ec;
    const std::shared_ptr<EditingHost> host = this->host();
    auto* view
        = new TimeBoundsView(ec->doc().timeContext(), [ec, host](const std::optional<TimeBounds>& bounds) {
              // Without bounds the document stays as it is.
              if (bounds)
                  TimeContextActions(ec, host).changeTimelineBounds(*bounds);
          });
    // The sheet closes itself on either ending.
    view->setObjectName(QStringLiteral("timeBounds"));
    presentSheet(view, this);
}

void TimelineNSViewController::setTitlePosition(TitlePositionCommand command)
{
    const TimelineDocument& doc = m_ec->doc();
    const Selection selection = m_ec->sel();
    // Center has no outside counterpart, so it keeps this value however often it is repeated.
    EventTitlePositioning position = EventTitlePositioning::insideCentered;
    switch (command) {
    case TitlePositionCommand::left:
        position = sidePosition(
            doc, selection, EventTitlePositioning::insideLeft, EventTitlePositioning::beforeGraphic);
        break;
    case TitlePositionCommand::right:
        position = sidePosition(
            doc, selection, EventTitlePositioning::insideRight, EventTitlePositioning::afterGraphic);
        break;
    case TitlePositionCommand::center:
        break;
    }
    // The same position goes to the selection as a whole: with a point event and a span selected,
    // Left asks for beforeGraphic for both.
    m_ec->changeEventStyle(
        position, WritableKeyPath<EventStyle, EventTitlePositioning>(&EventStyle::titlePositioning));
}

void TimelineNSViewController::editCustomProperties()
{
    const std::shared_ptr<EditingContext> ec = m_ec;
    // The handler needs the view, but is itself an argument of the view's constructor. The shared
    // box is captured empty and filled once the view exists; the QPointer in it turns null if the
    // view is destroyed.
    auto sheet = std::make_shared<QPointer<CustomPropertiesSchemaView>>();
    auto* view = new CustomPropertiesSchemaView(
        ec, [ec, sheet](const std::optional<CustomPropertySchemaChange>& change) {
            // A missing change and an empty one are treated alike, so neither adds an update to
            // the document.
            if (change && !change->isEmpty()) {
                ec->doc().update(
                    QStringLiteral("Update Custom Properties"), [&](TimelineDocument::Mutation& mutation) {
                        mutation.updateCustomPropertySchema(*change);
                    });
            }
            // The sheet is ending already; a handler called otherwise ends it.
            if (*sheet && (*sheet)->isVisible())
                (*sheet)->close();
        });
    *sheet = view;
    presentSheet(view, this);
}

QString TimelineNSViewController::exportBaseName() const
{
    // The cast gives null when the window is of another class; the name is then derived without a
    // file URL.
    const auto* windowController = qobject_cast<const TimelineNSWindowController*>(window());
    return exportDocumentName(windowController ? windowController->document().fileURL() : std::nullopt);
}

void TimelineNSViewController::startPNGExport()
{
    // Without a whole layout there is nothing to draw, and the command ends silently.
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    presentPNGExport(*layout, exportBaseName(), m_timelineView->visibleBodyRect(), window());
}

TimelineNSViewController::ImageFileChooser& TimelineNSViewController::imageFileChooser()
{
    // Made on the first call and shared by all controllers. It is returned by reference, so
    // assigning to the result replaces the chooser for each later use. A replacement has to keep
    // the contract: call the function with a path, or with nullopt when nothing was chosen.
    static ImageFileChooser chooser = [](QWidget* window, std::function<void(std::optional<QString>)> then) {
        auto* panel = new QFileDialog(window);
        // open() returns while the panel is still up, so nobody is left to delete it; it has to
        // delete itself.
        panel->setAttribute(Qt::WA_DeleteOnClose);
        panel->setFileMode(QFileDialog::ExistingFile);
        panel->setAcceptMode(QFileDialog::AcceptOpen);
        panel->setLabelText(QFileDialog::Accept, QStringLiteral("Insert Image"));
        panel->setNameFilter(readableImageFilter());
        panel->setWindowModality(Qt::WindowModal);
        // finished is emitted for accepting and cancelling alike, so the caller gets an answer
        // either way.
        QObject::connect(panel, &QFileDialog::finished, panel, [panel, then = std::move(then)](int result) {
            const QStringList files = panel->selectedFiles();
            if (result == QDialog::Accepted && !files.isEmpty())
                then(files.first());
            else
                then(std::nullopt);
        });
        panel->open();
    };
    return chooser;
}

void TimelineNSViewController::attachImageToEvent()
{
    // Checked first because the panel is opened on window().
    if (!isInShownWindow(this))
        return;
    const std::shared_ptr<EditingContext> ec = m_ec;
    const std::shared_ptr<EditingHost> host = this->host();
    imageFileChooser()(window(), [ec, host](const std::optional<QString>& file) {
        // The panel yields a plain path; fromLocalFile turns it into a file URL and takes care of
        // characters with a meaning in URLs.
        if (file)
            InsertImageAction(ec, host).attachImage(QUrl::fromLocalFile(*file));
    });
}

void TimelineNSViewController::manageSections()
{
    // The sheet's callback may come after this controller is destroyed; it then does nothing.
    QPointer<TimelineNSViewController> self(this);
    presentSheet(new SectionManagementVC(m_ec,
                     [self](const DocumentElementID<Section>& id) {
                         if (self)
                             self->selectAndReveal(id);
                     }),
        this);
}

} // namespace vellumark
