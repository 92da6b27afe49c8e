/*
 * Builds the contents of two popovers, one for a section and one for an image attached to an
 * event. For a section, make() copies what is shown out of the document into a plain value, and
 * makeWidget() later turns that value into widgets without going back to the document. It does so
 * through firstFittingDetailsLayout, which calls makeLayout() for the wide width and, if that does
 * not fit, for the narrow one. The image view has a single layout sized by its content.
 */
#include "VellumarkCoreUI/details/SectionDetailsView.h"

#include "VellumarkCoreUI/controls/ColorBorderedView.h"
#include "VellumarkCoreUI/details/DetailsPanelRows.h"
#include "VellumarkCoreUI/details/DetailsText.h"
#include "VellumarkCoreUI/details/EventDetailsView.h"
#include "VellumarkCoreUI/details/LineLimitedLabel.h"

#include <ReZerere/localization/StringsBundle.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/EditingLayout.h>
#include <VellumarkCore/layout/axis/TimeLayout.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace vellumark {

namespace {

// By code point of the composed form: the same order in every locale.
bool codePointOrder(const QString& a, const QString& b)
{
    // UTF-16 units would misplace characters outside the basic plane: U+1F600 starts with the unit
    // D83D and would sort before U+FF01, while by code point it comes after. Composing first makes
    // an accented letter compare equal whether it is stored as one character or as two.
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.cbegin(), left.cend(), right.cbegin(), right.cend());
}

QString eventsClause(std::int64_t count)
{
    return localizedCountPhrase(
        QStringLiteral("%lld events"), count, QStringLiteral("%lld event"), QStringLiteral("%lld events"));
}

QString subsectionsClause(std::int64_t count)
{
    return localizedCountPhrase(QStringLiteral("%lld subsections"), count, QStringLiteral("%lld subsection"),
        QStringLiteral("%lld subsections"));
}

// Text from the document passes through here too, so the format is fixed to plain: by default
// QLabel guesses, and an alt text that looks like markup would be rendered as markup.
QLabel* plainText(const QString& text, const QString& name)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    return label;
}

QFont headline(QFont font)
{
    font.setBold(true);
    return font;
}

} // namespace

std::optional<SectionDetailsView> SectionDetailsView::make(
    const DocumentElementID<Section>& sectionID, const EditingContext& ec)
{
    const TimelineDocument& doc = ec.doc();
    const std::optional<Section> section = doc.sections().lookup(sectionID);
    if (!section)
        return std::nullopt;
    SectionDetailsView view;
    view.title = section->title.hyperlinkedText().attributedString();
    view.state = section->state;
    const ContentSummary summary = doc.summary().summary(sectionID);
    view.eventCount = summary.recursiveEventCount;
    view.subsectionCount = summary.recursiveSubsectionCount;
    if (!summary.dateRange.isNone())
        view.dateRangeStr = ec.layout().time().standaloneDVF().rangeString(summary.dateRange, QString());
    // Resolved against the palette of this moment, so a view made before a palette change keeps
    // its old colours.
    view.headerColor = entryColor(
        doc.theme().sectionStyle(sectionID).sectionHeaderBackgroundColor, QApplication::palette());
    if (!section->description.isEmpty()) {
        const QColor textColor = QApplication::palette().color(QPalette::Active, QPalette::Text);
        view.desc = section->description.attributedString(textColor, Font::systemFont(), true);
    }
    view.tags = QStringList(section->tags.cbegin(), section->tags.cend());
    // Stable, so tags that differ only in composition, which compare equal, keep the order the
    // section gives them.
    std::stable_sort(view.tags.begin(), view.tags.end(), codePointOrder);
    return view;
}

QString SectionDetailsView::informationLine(
    std::int64_t subsectionCount, std::int64_t eventCount, const std::optional<QString>& dateRangeStr)
{
    // Events are named only together with their dates: 2 subsections and 5 events without a range
    // give "Section with 2 subsections", and 5 events alone without a range give plain "Section".
    const bool events = eventCount > 0 && dateRangeStr.has_value();
    if (subsectionCount > 0 && events)
        return localizedMainFormat(QStringLiteral("Section with %1$@, %2$@, %3$@"),
            { subsectionsClause(subsectionCount), eventsClause(eventCount), *dateRangeStr });
    if (subsectionCount > 0)
        return localizedMainFormat(QStringLiteral("Section with %@"), { subsectionsClause(subsectionCount) });
    if (events)
        return localizedMainFormat(
            QStringLiteral("Section with %1$@, %2$@"), { eventsClause(eventCount), *dateRangeStr });
    return localizedMainString(QStringLiteral("Section"));
}

QString SectionDetailsView::stateMarker(Section::State state)
{
    switch (state) {
    case Section::State::normal:
        return {};
    case Section::State::collapsed:
        return localizedMainString(QStringLiteral("(collapsed)"));
    case Section::State::hidden:
        return localizedMainString(QStringLiteral("(hidden)"));
    }
    // Reached only by a value that is none of the enumerators; with no default case, the compiler
    // can warn when a new state is not handled above.
    return {};
}

QWidget* SectionDetailsView::makeLayout(int width) const
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("SectionDetailsView"));
    view->setProperty("layoutWidth", width);
    auto* stack = new QVBoxLayout(view);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(detailsRowSpacing);

    auto* boxContent = new QWidget;
    auto* boxStack = new QVBoxLayout(boxContent);
    boxStack->setContentsMargins(0, 0, 0, 0);
    auto* titleLabel = new LineLimitedLabel(title, 5);
    titleLabel->setObjectName(QStringLiteral("sectionTitle"));
    // The font must be set before the label is measured: LineLimitedLabel remembers the text for
    // the last width and does not drop it when the font changes.
    titleLabel->setFont(headline(titleLabel->font()));
    boxStack->addWidget(titleLabel);
    boxStack->addWidget(plainText(
        informationLine(subsectionCount, eventCount, dateRangeStr), QStringLiteral("sectionInformation")));
    ColorBorderedView* box = detailsBox(false, headerColor, 4, boxContent);
    box->setObjectName(QStringLiteral("sectionBox"));
    box->setFixedWidth(width);
    // The content is 14 points narrower than its box: 562 of 576 in the wide layout, 306 of 320 in
    // the narrow one. The two fixed widths must change together.
    boxContent->setFixedWidth(width - 14);

    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(box, 0, Qt::AlignVCenter);
    // The marker stands beside the box, which already takes the full width, so a collapsed or
    // hidden section comes out wider than width and may need the narrow layout sooner.
    if (const QString marker = stateMarker(state); !marker.isEmpty())
        headerRow->addWidget(plainText(marker, QStringLiteral("stateMarker")), 0, Qt::AlignVCenter);
    stack->addWidget(header, 0, Qt::AlignLeading);
    // A null widget means there is nothing to show; skipping it leaves no empty row in the stack.
    // The tags below work the same way.
    if (QWidget* description = detailsPanelDescriptionView(desc, width))
        stack->addWidget(description, 0, Qt::AlignLeading);
    if (QWidget* tagRow = detailsPanelTagsView(tags))
        stack->addWidget(tagRow, 0, Qt::AlignLeading);
    return view;
}

QWidget* SectionDetailsView::makeWidget(int room) const
{
    return firstFittingDetailsLayout(
        QStringLiteral("SectionDetailsView"), [this](int width) { return makeLayout(width); }, room);
}

QWidget* ImageDetailsView::makeWidget() const
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("ImageDetailsView"));
    auto* stack = new QVBoxLayout(view);
    const int margin = view->style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    stack->setContentsMargins(margin, margin, margin, margin);
    stack->setSpacing(detailsRowSpacing);
    // Keeps the view at the size its content asks for, so its container cannot stretch or squeeze
    // it.
    stack->setSizeConstraint(QLayout::SetFixedSize);
    // An empty alt text falls back to the word "Image", so there is always a heading; origin and
    // rights have no fallback, and their rows are left out.
    QLabel* heading = plainText(imageMeta.altText.isEmpty()
            ? localizedMainString(QStringLiteral("Image"))
            : localizedMainFormat(QStringLiteral("%@"), { imageMeta.altText }),
        QStringLiteral("imageHeading"));
    heading->setFont(headline(heading->font()));
    heading->setWordWrap(true);
    stack->addWidget(heading);
    if (!imageMeta.origin.isEmpty()) {
        QLabel* source = plainText(localizedMainFormat(QStringLiteral("Source: %@"), { imageMeta.origin }),
            QStringLiteral("imageSource"));
        source->setWordWrap(true);
        stack->addWidget(source);
    }
    if (!imageMeta.rights.isEmpty()) {
        QLabel* rights = plainText(localizedMainFormat(QStringLiteral("Copyright: %@"), { imageMeta.rights }),
            QStringLiteral("imageRights"));
        rights->setWordWrap(true);
        stack->addWidget(rights);
    }
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(
        plainText(localizedMainString(QStringLiteral("Attached to:")), QStringLiteral("attachedTo")), 0,
        Qt::AlignBaseline);
    rowLayout->addWidget(EventMiniSummaryView { attachedTo }.makeWidget(), 1, Qt::AlignBaseline);
    stack->addWidget(row);
    return view;
}

} // namespace vellumark
