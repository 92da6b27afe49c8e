/*
 * Builds two stand-alone test windows, each made by its present(), centred on the primary screen
 * and deleted when closed. The colour tester lays out one sample box per palette colour and
 * recolours the sample texts whenever the number in its field is accepted as the new bias. The
 * image tester reads a clipboard on request, draws the first image found and fills four labels
 * with its metadata. Both keep their state in their own widgets, so two open windows of a kind do
 * not affect each other.
 */
#include "VellumarkApp/developer/DeveloperWindows.h"

#include <VellumarkCore/clipboard/CocoaPasteboard.h>
#include <VellumarkCore/clipboard/PasteboardIO.h>
#include <VellumarkCore/theme/DocumentTheme.h>

#include <QvAppKitExtensions/containers/QvBox.h>

#include <ReZerere/graphics/ColorUtilities.h>
#include <ReZerere/numberentry/BlockingNumberFormatter.h>
#include <ReZerereImages/ImageCache.h>
#include <ReZerereImages/LoadedImage.h>
#include <ReZerereImages/LoadedImageWithMetadata.h>

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

namespace vellumark {

namespace {

// Converts to RGB first, so a colour given in another model such as HSV is passed on by its red,
// green and blue parts, each from 0 to 1.
Color colorOf(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return Color::sRGB(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

// Moves the window before showing it, so it does not jump. The available geometry leaves out
// panels and docks; without a primary screen the window is shown where it is.
void showCentred(QWidget* window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
    window->raise();
    window->activateWindow();
}

// The label has no parent yet; the caller must put it into a layout, which gives it one. The
// dashes are the same text refresh() puts back when there is no image.
QLabel* metadataLabel(const char* name)
{
    auto* label = new QLabel(QStringLiteral("--"));
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Long texts are clipped rather than widening the window.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMinimumWidth(1);
    return label;
}

} // namespace

// --- automatic colours

AutoColorTesterVC::AutoColorTesterVC(QWidget* parent)
    : QWidget(parent)
    , m_biasField(new QLineEdit(this))
{
    auto* grid = new QGridLayout;
    const QList<QColor>& palette = DocumentTheme::themeColorPalette();
    for (qsizetype i = 0; i < palette.size(); ++i) {
        auto* label = new QLabel(QStringLiteral("abcde"));
        auto* box = new QvBox(this);
        box->setInsets({ 8, 10, 8, 10 });
        box->setContentView(label);
        box->setBackgroundColor(AppearanceColor(palette[i]));
        // Box and label are appended together, so index i names a matching pair in both lists;
        // updateTextColors() relies on that.
        m_boxes.append(box);
        m_textses.append(label);
        // Six boxes to a row: the box with index 7 lands in row 1, column 1.
        grid->addWidget(box, int(i / 6), int(i % 6));
    }
    // This first colouring uses the bias the member starts with; the field is not read before an
    // edit ends.
    updateTextColors();

    auto* formatter = new BlockingNumberFormatter(-10, 10, 3, m_biasField);
    m_biasField->setObjectName(QStringLiteral("bias"));
    // adjustBias() gets this formatter back through validator() to read the number, so a validator
    // of another type would leave the bias unchangeable.
    m_biasField->setValidator(formatter);
    m_biasField->setText(formatter->stringFromNumber(0));
    m_biasField->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_biasField, &QLineEdit::returnPressed, this, [this] { adjustBias(); });
    // Return sends both signals, so adjustBias() then runs twice; the second run sets the same
    // bias again.
    connect(m_biasField, &QLineEdit::editingFinished, this, [this] { adjustBias(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_biasField);
}

// The window deletes itself on closing, so the returned pointer must not be used after that.
AutoColorTesterVC* AutoColorTesterVC::present()
{
    auto* tester = new AutoColorTesterVC;
    tester->setAttribute(Qt::WA_DeleteOnClose);
    tester->setWindowTitle(QStringLiteral("Autocolor Tester"));
    showCentred(tester);
    return tester;
}

// Text that does not read as a number leaves both the bias and the colours as they were.
void AutoColorTesterVC::adjustBias()
{
    const auto* formatter = qobject_cast<const BlockingNumberFormatter*>(m_biasField->validator());
    if (!formatter)
        return;
    const std::optional<double> number = formatter->numberFromString(m_biasField->text());
    if (!number)
        return;
    m_lightnessBias = *number;
    updateTextColors();
}

// Takes each background back from its box and picks the text colour for it with the current bias.
// A box without a background, or with one that is not a plain QColor, keeps its text colour.
void AutoColorTesterVC::updateTextColors()
{
    for (qsizetype i = 0; i < m_boxes.size(); ++i) {
        const std::optional<AppearanceColor> background = m_boxes[i]->backgroundColor();
        const auto* color = background ? std::get_if<QColor>(&background->value) : nullptr;
        if (!color)
            continue;
        const QColor text = contrastingBlackOrWhite(colorOf(*color), m_lightnessBias).toQColor();
        // Starts from the label's own palette so that only the text role changes.
        QPalette palette = m_textses[i]->palette();
        palette.setColor(QPalette::WindowText, text);
        m_textses[i]->setPalette(palette);
    }
}

// --- clipboard images

PasteboardImageInspectorVC::PasteboardImageInspectorVC(QWidget* parent)
    : QWidget(parent)
    , m_imageView(new QLabel(this))
    , m_sourceURLField(metadataLabel("origin"))
    , m_altTextField(metadataLabel("altText"))
    , m_typeField(metadataLabel("type"))
    , m_hashField(metadataLabel("imageID"))
{
    m_imageView->setObjectName(QStringLiteral("image"));
    m_imageView->setAlignment(Qt::AlignCenter);
    m_imageView->setFrameShape(QFrame::StyledPanel);
    // The icon stands in until the first refresh; a refresh that finds no image clears the view
    // instead of bringing it back.
    m_imageView->setPixmap(style()->standardIcon(QStyle::SP_TrashIcon).pixmap(128, 128));
    auto* paste = new QPushButton(QStringLiteral("Paste"), this);
    paste->setObjectName(QStringLiteral("paste"));
    connect(paste, &QPushButton::clicked, this, [this] { refresh(); });
    auto* shortcut = new QShortcut(QKeySequence::Paste, this);
    connect(shortcut, &QShortcut::activated, this, [this] { refresh(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    // The stretch of 1 gives the image the height left over when the window grows.
    layout->addWidget(m_imageView, 1);
    for (QLabel* label : { m_altTextField, m_sourceURLField, m_typeField, m_hashField })
        layout->addWidget(label);
    layout->addWidget(paste);
}

PasteboardImageInspectorVC* PasteboardImageInspectorVC::present()
{
    auto* inspector = new PasteboardImageInspectorVC;
    inspector->setAttribute(Qt::WA_DeleteOnClose);
    inspector->setWindowTitle(QStringLiteral("Image-Pasting Tester"));
    inspector->resize(300, 400);
    showCentred(inspector);
    return inspector;
}

void PasteboardImageInspectorVC::refresh()
{
    refresh(CocoaPasteboard::general());
}

// Only the first image read is shown, even when the clipboard holds several.
void PasteboardImageInspectorVC::refresh(const CocoaPasteboard& pasteboard)
{
    const QList<LoadedImageWithMetadata> images
        = PasteboardIO::readPasteboardImages(true, pasteboard, *ImageCache::shared());
    if (images.isEmpty()) {
        m_imageView->clear();
        for (QLabel* label : { m_sourceURLField, m_altTextField, m_typeField, m_hashField })
            label->setText(QStringLiteral("--"));
        return;
    }
    const LoadedImageWithMetadata& first = images.first();
    QImage drawn(256, 256, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before an image with transparent parts
    // is drawn on it.
    drawn.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the picture is converted to a pixmap.
        QPainter painter(&drawn);
        first.image->draw(painter, Rect { 0, 0, 256, 256 });
    }
    m_imageView->setPixmap(QPixmap::fromImage(drawn));
    m_sourceURLField->setText(first.meta.origin);
    m_altTextField->setText(first.meta.altText);
    m_hashField->setText(first.id().name);
    // Vector is asked first, then bitmap; an image that is neither shows a question mark.
    m_typeField->setText(first.image->isVector() ? QStringLiteral("svg")
            : first.image->isBitmap()            ? QStringLiteral("bitmap")
                                                 : QStringLiteral("?"));
}

} // namespace vellumark
