/*
 * Builds the rows of a details stack as widgets without a parent, which the caller takes over by
 * adding them to a layout. Inside, baselineRow puts a caption beside its content, plainLabel makes
 * the labels and detailsBox draws the coloured bar. Some makers return null when there is nothing
 * to show, so a caller has to check before adding a row.
 */
#include "VellumarkCoreUI/details/DetailsPanelRows.h"

#include "VellumarkCoreUI/controls/CaptionFont.h"
#include "VellumarkCoreUI/controls/ColorBorderedView.h"
#include "VellumarkCoreUI/details/DetailsText.h"
#include "VellumarkCoreUI/details/LineLimitedLabel.h"

#include <ReZerere/localization/StringsBundle.h>

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vellumark {

namespace {

// Taller descriptions scroll.
constexpr int descriptionMaximumHeight = 320;

// The description at the popover's width, as tall as its text up to a
// limit; only a taller text scrolls, with a scroll bar of the full height.
// The height is measured again once the text has the font of the popover,
// which differs from the one it had when it was made.
class DescriptionScrollArea final : public QScrollArea {
public:
    // The area takes over the label through setWidget, so m_text stays valid as long as the area
    // keeps that widget. The call to fit() comes last because it sizes both the label and the
    // area.
    DescriptionScrollArea(LineLimitedLabel* text, int width)
        : m_text(text)
        , m_width(width)
    {
        // A frame would take pixels from the viewport, and text laid out at the full width would
        // no longer fit in it.
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(true);
        setWidget(text);
        setFixedWidth(width);
        viewport()->setAutoFillBackground(false);
        // Has to come after setWidget, which turns the label's background filling on.
        text->setAutoFillBackground(false);
        fit();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        QScrollArea::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            fit();
    }
    // Polish arrives before the area is first shown, when the inherited font and style are known.
    // The base class handles it first, so fit() measures with the result.
    bool event(QEvent* event) override
    {
        const bool handled = QScrollArea::event(event);
        if (event->type() == QEvent::Polish)
            fit();
        return handled;
    }

private:
    // Measures at the full width first, since a scroll bar is only needed if the text is too tall
    // without one. The limit is inclusive: a needed height of 320 shows no bar, while 321 turns it
    // on. With a width of 300 and a bar 14 wide, the text then wraps at 286 and the area stays 320
    // high.
    void fit()
    {
        const int needed = m_text->heightForWidth(m_width);
        if (needed <= descriptionMaximumHeight) {
            setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            m_text->setFixedWidth(m_width);
            setFixedHeight(needed);
            return;
        }
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Leaves room for the bar, which would otherwise cover the ends of the lines, as
        // horizontal scrolling is off.
        m_text->setFixedWidth(m_width - verticalScrollBar()->sizeHint().width());
        setFixedHeight(descriptionMaximumHeight);
    }

    LineLimitedLabel* m_text;
    int m_width;
};

// The row takes over both widgets. The stretch at the end takes the spare width, so that the two
// stay together at the leading edge.
QWidget* baselineRow(QWidget* label, QWidget* item)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Top-aligned, so that the label sits on the item's first line.
    layout->addWidget(label, 0, Qt::AlignTop);
    layout->addWidget(item, 0, Qt::AlignTop);
    layout->addStretch(1);
    return row;
}

// Without the plain format QLabel guesses, and a title such as "<b>x</b>" would be drawn as bold
// text instead of as typed.
QLabel* plainLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The bar's colour is worked out once from the application's palette, so a later palette change
// does not reach a box already built. The box carries the section's id as its object name.
QWidget* entryBox(const SectionPath::Entry& entry)
{
    auto* title = plainLabel(entry.title);
    ColorBorderedView* box
        = detailsBox(false, entryColor(entry.headerColor, QApplication::palette()), 0, title);
    box->setObjectName(entry.id.rawValue());
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return box;
}

} // namespace

// The 8 and the 6 make up the 14 that EventDetailsView.cpp subtracts as boxLeadingInset to size a
// box's content; change them together.
ColorBorderedView* detailsBox(
    bool leadingAndTop, const QColor& color, double verticalPadding, QWidget* content)
{
    return new ColorBorderedView(
        leadingAndTop ? ColorBorderedView::Style::leadingAndTop : ColorBorderedView::Style::leading, color, 8,
        verticalPadding, 6, 1, content);
}

QWidget* sectionPathView(const SectionPath& path)
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("SectionPathView"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // An empty path gives an empty view, not null; last() below needs at least one entry.
    if (path.isEmpty())
        return view;
    layout->addWidget(entryBox(path.path.last()), 0, Qt::AlignLeading);
    // For the path A, B, C the box of C is already placed, and the loop adds "in:" B, then "in:"
    // A. With a single entry it starts at -1 and adds nothing, which relies on the index being
    // signed.
    for (qsizetype i = path.size() - 2; i >= 0; --i) {
        QLabel* in = plainLabel(localizedMainString(QStringLiteral("in:")));
        QPalette palette = in->palette();
        palette.setColor(QPalette::WindowText, secondaryLabelColor(palette));
        in->setPalette(palette);
        layout->addWidget(baselineRow(in, entryBox(path[i])), 0, Qt::AlignLeading);
    }
    return view;
}

// Only a missing path gives null; an empty one still gives the caption with nothing beside it.
QWidget* detailsPanelContainingSectionView(const std::optional<SectionPath>& sectionPath)
{
    if (!sectionPath)
        return nullptr;
    QWidget* row = baselineRow(
        plainLabel(localizedMainString(QStringLiteral("Section:"))), sectionPathView(*sectionPath));
    row->setObjectName(QStringLiteral("DetailsPanelContainingSectionView"));
    // Set on the row, from which the labels inside inherit it.
    row->setFont(captionFont(row->font()));
    return row;
}

QWidget* detailsPanelCustomPropertiesView(
    const QList<std::pair<CustomPropertyDef, CustomPropertyValue>>& props, int width)
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("DetailsPanelCustomPropertiesView"));
    view->setFixedWidth(width);
    auto* grid = new QGridLayout(view);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(6);
    // The value column gets the spare width, so the names take only what they need.
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const auto& [definition, value] : props) {
        QLabel* name = plainLabel(definition.name);
        name->setObjectName(definition.id.rawValue());
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        auto* shown = new LineLimitedLabel(AttributedString(definition.type.displayString(value)), 5);
        shown->setObjectName(QStringLiteral("propertyValue"));
        // Both cells from the top: the name beside the value's first line.
        grid->addWidget(name, row, 0, Qt::AlignLeading | Qt::AlignTop);
        grid->addWidget(shown, row, 1, Qt::AlignTop);
        ++row;
    }
    // No height, but still a widget: a stack that adds it also puts its spacing around it, unlike
    // with a null row.
    if (props.isEmpty())
        view->setFixedHeight(0);
    return view;
}

// A missing description and an empty one are treated alike. The first test guards the dereference
// in the second.
QWidget* detailsPanelDescriptionView(const std::optional<AttributedString>& desc, int width)
{
    if (!desc || desc->isEmpty())
        return nullptr;
    auto* text = new LineLimitedLabel(*desc, 0);
    text->setContentsMargins(0, 0, 0, 0);
    auto* area = new DescriptionScrollArea(text, width);
    area->setObjectName(QStringLiteral("DetailsPanelDescriptionView"));
    return area;
}

QWidget* detailsPanelTagsView(const QStringList& tags)
{
    if (tags.isEmpty())
        return nullptr;
    auto* chips = new QWidget;
    auto* chipsLayout = new QHBoxLayout(chips);
    chipsLayout->setContentsMargins(0, 0, 0, 0);
    const QColor fill = quaternaryFillColor(QApplication::palette());
    for (const QString& tag : tags) {
        QLabel* chip = plainLabel(tag);
        chip->setObjectName(QStringLiteral("tag"));
        // The colour is written with its alpha, as the fill is mostly transparent; a form without
        // it would paint the chips solid.
        chip->setStyleSheet(QStringLiteral("QLabel { padding: 2px 3px; border-radius: 4px; background: %1; }")
                                .arg(fill.name(QColor::HexArgb)));
        chipsLayout->addWidget(chip, 0, Qt::AlignVCenter);
    }
    QWidget* row = baselineRow(plainLabel(localizedMainString(QStringLiteral("Tags:"))), chips);
    row->setObjectName(QStringLiteral("DetailsPanelTagsView"));
    row->setFont(captionFont(row->font()));
    return row;
}

} // namespace vellumark
