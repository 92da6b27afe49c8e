/*
 * Shows one document, example or template as a picture with a title, a note line, a selection look
 * and a context menu. Once thingToPreview is set, updateContents fills in the texts and
 * startPreviewGeneration takes the picture from the context's cache or has a worker make it. The
 * worker's result returns to the main thread, where it is accepted only if the item still shows
 * the same thing. Without a thing both calls do nothing, and generation needs a generationContext
 * as well. The item only signals clicks; its selection is set through setSelected.
 */
#include "VellumarkApp/welcome/PreviewCollectionItem.h"

#include "VellumarkApp/prompts/AppPrompts.h"
#include "VellumarkApp/desktop/RevealInFileManager.h"
#include "VellumarkApp/files/DisplayName.h"
#include "VellumarkApp/document/DocumentTemplateLibrary.h"
#include "VellumarkApp/welcome/AppImageAssets.h"
#include "VellumarkApp/welcome/DocumentPreviewImage.h"

#include <Platform/files/RegularFileReading.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>

#include <ReZerere/logging/Log.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QThreadPool>
#include <QVBoxLayout>

namespace vellumark {

using Thing = PreviewCollectionItem::ThingToPreview;

// MARK: The thing to preview

const QString* Thing::regularDocumentPath() const
{
    // The pointer leads into this thing's own value, so it holds only until the thing is assigned
    // again or destroyed. The two accessors below work the same way.
    const auto* document = std::get_if<RegularDocument>(&value);
    return document ? &document->path : nullptr;
}

const ExampleDocuments::ExampleDoc* Thing::example() const
{
    return std::get_if<ExampleDocuments::ExampleDoc>(&value);
}

const DocumentTemplate* Thing::documentTemplate() const
{
    return std::get_if<DocumentTemplate>(&value);
}

QString Thing::description() const
{
    if (const QString* path = regularDocumentPath())
        return QStringLiteral("regularDocument(") + *path + QLatin1Char(')');
    if (const auto* doc = example())
        return QStringLiteral("exampleDocument(") + doc->basename + QLatin1Char(')');
    // Neither a path nor an example, so the thing must hold a template. A further kind of value
    // would need its own branch here, in qHash and in the other places that take the template
    // last.
    const DocumentTemplate& t = *documentTemplate();
    return QStringLiteral("template(") + (t.kind == DocumentTemplate::Kind::builtIn ? "bundled " : "user ")
        + t.name + QLatin1Char(')');
}

size_t qHash(const Thing& thing, size_t seed)
{
    // The number after the seed keeps the three kinds apart even where their texts agree. Equal
    // things must give equal hashes, so only fields that the equality operator compares may go in.
    if (const QString* path = thing.regularDocumentPath())
        return qHashMulti(seed, 0, *path);
    if (const auto* doc = thing.example())
        return qHashMulti(seed, 1, doc->menuTag, doc->basename, doc->title, doc->url);
    const DocumentTemplate& t = *thing.documentTemplate();
    return qHashMulti(seed, 2, t.kind == DocumentTemplate::Kind::builtIn ? 0 : 1, t.name);
}

// The code is 1 for an encrypted document and 0 for an unreadable one. The worker in
// startPreviewGeneration reads isLocked to choose the status picture.
PreviewCollectionItem::PreviewLoadingError::PreviewLoadingError(bool locked, BasicFileMetadata metadata)
    : Error(QStringLiteral("PreviewLoadingError"), locked ? 1 : 0,
        locked ? QStringLiteral("The document is encrypted.")
               : QStringLiteral("The document could not be read."))
    , isLocked(locked)
    , meta(std::move(metadata))
{
}

// MARK: Views

// The preview with rounded corners and the selection's border.
class PreviewCollectionItem::ImageView final : public QWidget {
public:
    using QWidget::QWidget;
    // While this is null only the border is painted. Whoever changes a field must call update(),
    // since these are plain data.
    QImage image;
    QColor borderColor;
    double borderWidth = 1;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel, the clipped picture ends beneath the middle of the thinnest
        // border instead of showing outside it.
        const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath rounded;
        rounded.addRoundedRect(bounds, 8, 8);
        if (!image.isNull()) {
            painter.save();
            painter.setClipPath(rounded);
            // Measured in points, like the widget's own size: a picture 192 pixels wide at a ratio
            // of 2 counts as 96.
            const QSizeF imageSize = image.deviceIndependentSize();
            // Status pictures are square and small: centred, not stretched.
            if (imageSize.width() < width() && imageSize.height() < height())
                painter.drawImage(
                    QPointF((width() - imageSize.width()) / 2, (height() - imageSize.height()) / 2), image);
            else
                painter.drawImage(QRectF(rect()), image);
            // Drops the clip, which would otherwise cut off the outer edge of the border drawn
            // next.
            painter.restore();
        }
        QPainterPath border;
        // A pen paints half its width on either side of the path. With a width of 3 the path is
        // inset by 1.5, so the stroke covers 0 to 3 and stays inside the widget.
        const double inset = borderWidth / 2;
        border.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 8, 8);
        painter.setPen(QPen(borderColor, borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(border);
    }
};

class PreviewCollectionItem::TitleBackground final : public QWidget {
public:
    using QWidget::QWidget;
    // Fully transparent stands for an unselected title, and then nothing is painted.
    QColor color = Qt::transparent;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (color.alpha() == 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
    }
};

PreviewCollectionItem::PreviewCollectionItem(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("previewItem"));
    m_previewImageView = new ImageView(this);
    m_previewImageView->setFixedSize(int(previewSize.width), int(previewSize.height));
    m_titleBackground = new TitleBackground(this);
    // The label is a child of its background, so the coloured plate takes its size from the text
    // plus the margins of 4 set below.
    m_titleField = new QLabel(m_titleBackground);
    m_titleField->setAlignment(Qt::AlignCenter);
    // Without this the label would guess the format, and a title that looks like markup would be
    // shown as rich text.
    m_titleField->setTextFormat(Qt::PlainText);
    auto* titleLayout = new QVBoxLayout(m_titleBackground);
    titleLayout->setContentsMargins(4, 4, 4, 4);
    titleLayout->addWidget(m_titleField);
    m_noteField = new QLabel(this);
    m_noteField->setAlignment(Qt::AlignCenter);
    QFont small = m_noteField->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_noteField->setFont(small);
    m_noteField->setForegroundRole(QPalette::PlaceholderText);
    m_noteField->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(0);
    layout->addWidget(m_previewImageView, 0, Qt::AlignHCenter);
    layout->addSpacing(12);
    layout->addWidget(m_titleBackground, 0, Qt::AlignHCenter);
    layout->addSpacing(2);
    layout->addWidget(m_noteField, 0, Qt::AlignHCenter);
    // A hidden note keeps its line, so every item has the same height.
    QSizePolicy keep = m_noteField->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_noteField->setSizePolicy(keep);
    // A blank instead of an empty string gives the label some text to measure, so the kept line
    // has the height of real text.
    m_noteField->setText(QStringLiteral(" "));
    m_titleBackground->setMaximumWidth(int(previewSize.width));
    m_noteField->setMaximumWidth(int(previewSize.width));
    // The 24 are the layout's left and right margins of 12.
    setFixedWidth(int(previewSize.width) + 24);
    // Comes last because it colours the image view, the title background and the title label,
    // which must exist by then.
    setSelected(false);
}

PreviewCollectionItem::~PreviewCollectionItem() = default;

void PreviewCollectionItem::setSelected(bool selected)
{
    m_selected = selected;
    updateSelectionAppearance();
}

void PreviewCollectionItem::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The colours are copied out of the palette, not looked up while painting, so they are taken
    // afresh whenever the item is shown.
    updateSelectionAppearance();
}

void PreviewCollectionItem::updateSelectionAppearance()
{
    const QPalette& colors = palette();
    m_previewImageView->borderColor
        = m_selected ? colors.color(QPalette::Highlight) : colors.color(QPalette::Mid);
    m_previewImageView->borderWidth = m_selected ? 3 : 1;
    m_titleBackground->color = m_selected ? colors.color(QPalette::Highlight) : QColor(Qt::transparent);
    // Starts from the label's own palette and replaces just WindowText, the role a QLabel draws
    // its text in.
    QPalette titleColors = m_titleField->palette();
    titleColors.setColor(QPalette::WindowText, m_selected ? QColor(Qt::white) : colors.color(QPalette::Text));
    m_titleField->setPalette(titleColors);
    // The border and background colours are plain fields, so these two widgets must be told to
    // repaint. The label does so by itself when its palette is set.
    m_previewImageView->update();
    m_titleBackground->update();
}

// Clears the selection, the picture and the opacity but leaves thingToPreview and the texts. The
// next use must therefore set the thing first, then call updateContents and
// startPreviewGeneration.
void PreviewCollectionItem::prepareForReuse()
{
    setSelected(false);
    setImage({});
    setWindowOpacity(1.0);
}

void PreviewCollectionItem::setImage(const QImage& image)
{
    m_image = image;
    m_previewImageView->image = image;
    m_previewImageView->update();
}

QString PreviewCollectionItem::title() const
{
    // This is the text as shown, so a long title comes back elided. The whole one is in the
    // label's "fullTitle" property, set by updateContents.
    return m_titleField->text();
}

QString PreviewCollectionItem::note() const
{
    // isHidden tells only whether the label itself was hidden, so the answer is right even while
    // the item or its window is not on screen yet. The blank that stands in for a missing note is
    // never returned.
    return m_noteField->isHidden() ? QString() : m_noteField->text();
}

bool PreviewCollectionItem::noteVisible() const
{
    return !m_noteField->isHidden();
}

bool PreviewCollectionItem::titleIsBold() const
{
    return m_titleField->font().bold();
}

void PreviewCollectionItem::updateContents()
{
    if (!thingToPreview)
        return;
    QString title;
    if (const QString* path = thingToPreview->regularDocumentPath())
        title = displayNameForPath(*path);
    else if (const auto* doc = thingToPreview->example())
        title = doc->title;
    else
        title = thingToPreview->documentTemplate()->name;

    const DocumentTemplate* documentTemplate = thingToPreview->documentTemplate();
    // The template new documents are made from, the fallback included.
    const bool isDefault
        = documentTemplate && DocumentTemplateLibrary::shared().defaultTemplate() == *documentTemplate;
    QFont font = m_titleField->font();
    font.setBold(isDefault);
    // The font must be set before the title is elided below, because the label's metrics follow it
    // and bold text is wider. The 8 taken off the width there are the title background's two
    // margins of 4.
    m_titleField->setFont(font);
    if (isDefault) {
        m_noteField->setText(QStringLiteral("Default for new documents"));
        m_noteField->show();
    } else {
        m_noteField->setText(QStringLiteral(" "));
        m_noteField->hide();
    }
    // Elided at the end; the whole title shows on hover.
    const QString elided
        = m_titleField->fontMetrics().elidedText(title, Qt::ElideRight, int(previewSize.width) - 8);
    m_titleField->setText(elided);
    m_titleField->setToolTip(elided == title ? QString() : title);
    m_titleField->setProperty("fullTitle", title);
}

QMenu* PreviewCollectionItem::makeContextMenu()
{
    // An example has no menu, and callers must expect the null. A regular document can only be
    // revealed, a built-in template only made the default, and a user template can also be
    // revealed and moved to the Trash.
    if (!thingToPreview || thingToPreview->example())
        return nullptr;
    auto* menu = new QMenu(this);
    if (thingToPreview->regularDocumentPath()) {
        connect(menu->addAction(QStringLiteral("Reveal in Finder")), &QAction::triggered, this,
            [this] { revealInFinder(); });
        return menu;
    }
    connect(menu->addAction(QStringLiteral("Make Default")), &QAction::triggered, this,
        [this] { makeDefault(); });
    if (thingToPreview->documentTemplate()->kind == DocumentTemplate::Kind::user) {
        menu->addSeparator();
        connect(menu->addAction(QStringLiteral("Reveal in Finder")), &QAction::triggered, this,
            [this] { revealInFinder(); });
        connect(menu->addAction(QStringLiteral("Move to Trash")), &QAction::triggered, this,
            [this] { moveToTrash(); });
    }
    return menu;
}

void PreviewCollectionItem::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeContextMenu();
    if (!menu)
        return;
    // popup returns at once, so the menu has to delete itself when it closes. Otherwise each right
    // click would leave one more menu attached to the item for the rest of its life.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void PreviewCollectionItem::mousePressEvent(QMouseEvent* event)
{
    // Taken here: a press that reached the grid would empty the selection.
    event->accept();
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked(this, event->modifiers());
}

void PreviewCollectionItem::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a press before the double click, so a listener gets clicked first and then
    // doubleClicked.
    event->accept();
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked(this);
}

void PreviewCollectionItem::revealInFinder()
{
    if (!thingToPreview)
        return;
    // An example matches neither branch, and a template for which the library gives no file URL is
    // passed over in silence.
    if (const QString* path = thingToPreview->regularDocumentPath()) {
        RevealInFileManager::desktop().reveal({ *path });
    } else if (const DocumentTemplate* documentTemplate = thingToPreview->documentTemplate()) {
        if (const std::optional<QUrl> url = DocumentTemplateLibrary::shared().fileURL(*documentTemplate))
            RevealInFileManager::desktop().reveal({ url->toLocalFile() });
    }
}

void PreviewCollectionItem::makeDefault()
{
    const DocumentTemplate* documentTemplate = thingToPreview ? thingToPreview->documentTemplate() : nullptr;
    if (!documentTemplate)
        return;
    DocumentTemplateLibrary& library = DocumentTemplateLibrary::shared();
    // The setter runs only for a real change, not when the template is already the default in
    // effect.
    if (!(library.defaultTemplate() == *documentTemplate))
        library.setDefaultTemplate(*documentTemplate);
}

void PreviewCollectionItem::moveToTrash()
{
    const DocumentTemplate* found = thingToPreview ? thingToPreview->documentTemplate() : nullptr;
    if (!found || found->kind != DocumentTemplate::Kind::user)
        return;
    // Copied because found points into thingToPreview, and the item may be given another thing
    // while the question is open. What gets deleted is then still the template the user was asked
    // about.
    const DocumentTemplate documentTemplate = *found;
    QWidget* const host = isWindow() ? this : window();
    // A template that may not go is refused before anyone is asked to confirm.
    if (const std::optional<InputError> refusal
        = DocumentTemplateLibrary::shared().deletionRefusal(documentTemplate)) {
        AppPrompts::current().presentError(
            Error(QStringLiteral("DocumentTemplateLibrary"), 0, localizedDescriptionOf(*refusal)), host);
        return;
    }
    const int answer = AppPrompts::current().runAlert(
        { AlertRequest::Style::warning,
            QStringLiteral("Move template ") + documentTemplate.name + QStringLiteral(" to the Trash?"),
            QString(), { QStringLiteral("Move to Trash"), QStringLiteral("Cancel") } },
        host);
    // The answer is compared with 0, the place of "Move to Trash" in the button list above, so the
    // order of those two texts matters. Any other answer leaves the template alone.
    if (answer != 0)
        return;
    // Qt does not carry exceptions through its event loop, so a failed deletion is caught here and
    // shown in the same window.
    try {
        DocumentTemplateLibrary::shared().deleteTemplate(documentTemplate);
    } catch (const std::exception& error) {
        AppPrompts::current().presentError(
            Error(QStringLiteral("DocumentTemplateLibrary"), 0, localizedDescriptionOf(error)), host);
    }
}

void PreviewCollectionItem::startPreviewGeneration()
{
    if (!thingToPreview || !generationContext)
        return;
    // The worker gets a copy of its own, which also travels back with the result so that the apply
    // methods can tell whether the item has moved on.
    const ThingToPreview thing = *thingToPreview;
    // The worker never touches the cache: it is read here and filled in applyGeneratedPreview.
    // There is no lock around it, so both have to stay on the main thread.
    const auto cached = generationContext->cache->constFind(thing);
    if (cached != generationContext->cache->cend()) {
        setImage(cached->previewImage);
        return;
    }
    const QPointer<PreviewCollectionItem> weak(this);
    // The pointer is read on the main thread only; the lifetime token tells
    // the worker early that the item is gone.
    const std::weak_ptr<int> alive = m_lifetime;
    generationContext->queue->start([weak, alive, thing] {
        // A job whose item went away while it waited in the queue ends before the costly load.
        // This is asked only once; after the load the guarded pointer decides.
        if (alive.expired())
            return;
        try {
            const PreviewInfo info = makePreview(thing, previewSize);
            // With qApp as the context the inner function runs on the main thread. The worker
            // waits until it has run, so the main thread must not in turn wait for this queue
            // without serving events, or each would wait for the other.
            QMetaObject::invokeMethod(
                qApp,
                [weak, thing, info] {
                    if (weak)
                        weak->applyGeneratedPreview(thing, info);
                },
                Qt::BlockingQueuedConnection);
        } catch (const std::exception& error) {
            // Only a PreviewLoadingError can report a locked document. Every other exception, such
            // as a file that cannot be opened, leads to the picture for a bad document.
            const auto* loading = dynamic_cast<const PreviewLoadingError*>(&error);
            const bool locked = loading && loading->isLocked;
            logError(QStringLiteral("failed to load preview for ") + thing.description()
                + QStringLiteral(": ") + localizedDescriptionOf(error));
            QMetaObject::invokeMethod(
                qApp,
                [weak, thing, locked] {
                    if (weak)
                        weak->applyPreviewFailure(thing, locked);
                },
                Qt::BlockingQueuedConnection);
        }
    });
}

void PreviewCollectionItem::applyGeneratedPreview(const ThingToPreview& thing, const PreviewInfo& info)
{
    // The item may have been given another thing while the worker ran. The late result is then
    // dropped and does not enter the cache either.
    if (!thingToPreview || *thingToPreview != thing)
        return;
    setImage(info.previewImage);
    if (generationContext)
        generationContext->cache->insert(thing, info);
}

void PreviewCollectionItem::applyPreviewFailure(const ThingToPreview& thing, bool locked)
{
    if (!thingToPreview || *thingToPreview != thing)
        return;
    // At the default ratio of 2 these 96 points are 192 pixels. The failure is not cached, so the
    // next startPreviewGeneration for the same thing tries the file again.
    setImage(appImageAsset(
        locked ? QStringLiteral("Icon-Locked-Document") : QStringLiteral("Icon-Bad-Document"), 96));
}

namespace {

LoadedDocumentContents loadPreviewFile(const QString& path)
{
    // A recent document replaced by a named pipe or a device would hold the
    // preview thread for good (and the program's end, which waits for it).
    QFile file;
    QString why;
    // On refusal the reason in why becomes part of the message, which the worker logs.
    if (!openRegularFileForReading(file, path, &why))
        throw Error(Error::fileDomain(), Error::fileReadCorruptFileCode,
            QStringLiteral("The file “%1” could not be read: %2").arg(displayNameForPath(path), why));
    const QByteArray data = file.readAll();
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeDefault();
    // Loading without a password means nobody is asked for one from a worker thread: an encrypted
    // file comes back as needsPassword and ends as the locked picture.
    DocumentLoadResult<LoadedDocumentContents> loaded = loadDocumentWithoutPassword(data, problems);
    switch (loaded.kind) {
    case DocumentLoadResult<LoadedDocumentContents>::Kind::success:
        // The value is moved out, as the result is not used again; the kind must be checked first,
        // because the dereference relies on a successful load.
        return std::move(*loaded.value);
    case DocumentLoadResult<LoadedDocumentContents>::Kind::needsPassword:
        throw PreviewCollectionItem::PreviewLoadingError(true, {});
    case DocumentLoadResult<LoadedDocumentContents>::Kind::documentError:
        break;
    }
    // Reached only from documentError. Whatever metadata the loader could give goes along with the
    // error.
    throw PreviewCollectionItem::PreviewLoadingError(false, loaded.metadata);
}

} // namespace

// Runs on the queue's worker thread, so it must not touch the item or its widgets. It reports
// failure by throwing, and startPreviewGeneration turns the exception into a status picture.
PreviewCollectionItem::PreviewInfo PreviewCollectionItem::makePreview(const ThingToPreview& thing, Size size)
{
    LoadedDocumentContents loaded;
    // An example opens showing all of itself, a new document from a
    // template as its template keeps it; their previews show the same.
    PreviewFraming framing = PreviewFraming::storedDisplayState;
    if (const QString* path = thing.regularDocumentPath()) {
        loaded = loadPreviewFile(*path);
    } else if (const auto* doc = thing.example()) {
        loaded = loadPreviewFile(doc->url);
        framing = PreviewFraming::wholeContent;
    } else {
        // The same care for a user template's file.
        const std::optional<QUrl> url = DocumentTemplateLibrary::shared().fileURL(*thing.documentTemplate());
        // An empty kind means a regular file; otherwise the text names what was found and goes
        // into the message. The check comes before the load, which would be the first to open the
        // file. A template without a local file skips it.
        if (url && url->isLocalFile())
            if (const QString kind = kindOfNonRegularFile(url->toLocalFile()); !kind.isEmpty())
                throw Error(Error::fileDomain(), Error::fileReadCorruptFileCode,
                    QStringLiteral("The template “%1” could not be read: it is %2, not a regular file.")
                        .arg(thing.documentTemplate()->name, kind));
        loaded = DocumentTemplateLibrary::shared().loadTemplateDocument(*thing.documentTemplate());
        framing = PreviewFraming::templateView;
    }
    // At a magnification of 0.5 a canvas 200 points wide takes in 400 points of the layout, and
    // the pixel scale of 2 makes the picture 400 pixels wide.
    return { renderDocumentPreview(
                 std::move(loaded), size, 0.5, 2, Colors::BackgroundColorMode::automatic(), framing),
        false };
}

} // namespace vellumark
