#include "VellumarkCore/editing/actions/TimeIndexActions.h"

#include "VellumarkCore/editing/DisplayStateUndo.h"
#include "VellumarkCore/editing/EditingContext.h"
#include "VellumarkCore/editing/EditingHost.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/elements/InputError.h>
#include <VellumarkCore/layout/Layout.h>

#include <ReZerere/logging/Log.h>
#include <ReZerere/text/LocalizedComparison.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace vellumark {

namespace {

const QString toggleDatesHiddenSelector = QStringLiteral("qv_toggleDatesHidden:");

bool sameTitleIgnoringCase(const QString& a, const QString& b)
{
    return localizedCaseInsensitiveCompare(a, b) == 0;
}

bool anyTitleIgnoringCase(const QStringList& titles, const QString& title)
{
    return std::any_of(titles.begin(), titles.end(),
        [&](const QString& other) { return sameTitleIgnoringCase(other, title); });
}

QStringList titlesExcept(
    const DocumentElementCollection<TimeIndexStyle>& styles, const TimeIndexStyle::ID& id)
{
    QStringList titles;
    for (const TimeIndexStyle& style : styles) {
        if (style.id != id)
            titles.append(style.title);
    }
    return titles;
}

// The whole text as a decimal integer with an optional sign.
std::optional<std::int64_t> wholeInteger(const QString& text)
{
    std::string digits = text.toStdString();
    // from_chars takes a minus sign but no plus sign.
    if (!digits.empty() && digits.front() == '+')
        digits.erase(0, 1);
    if (digits.empty() || digits.front() == '+')
        return std::nullopt;
    std::int64_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value, 10);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace

QList<ActionSelector> TimeIndexActions::handledActions()
{
    return { toggleDatesHiddenSelector };
}

bool TimeIndexActions::actionModifiesDocument(const ActionSelector& action)
{
    return handledActions().contains(action);
}

DocumentActionHandler::ToggleActionState TimeIndexActions::toggleStateForAction(
    const ActionSelector& action, int tag) const
{
    if (action == toggleDatesHiddenSelector)
        return ec()->doc().theme().documentStyle.hideAllDates ? ToggleActionState::on
                                                              : ToggleActionState::off;
    return DocumentActionHandler::toggleStateForAction(action, tag);
}

void TimeIndexActions::performAction(const ActionSelector& action, QObject*)
{
    if (action == toggleDatesHiddenSelector)
        toggleDatesHidden();
}

void TimeIndexActions::toggleDatesHidden()
{
    TimelineDocument& doc = ec()->doc();
    const bool hidden = doc.theme().documentStyle.hideAllDates;
    doc.update(hidden ? QStringLiteral("Show Dates") : QStringLiteral("Hide Dates"),
        [&](const TimelineDocument::Mutation& mutation) {
            mutation.updateTheme([&](DocumentTheme& theme) { theme.documentStyle.hideAllDates = !hidden; });
        });
}

std::optional<TimeIndexStyle> TimeIndexActions::shownConfig() const
{
    const std::shared_ptr<Layout> layout = ec()->wholeLayout();
    return layout ? std::optional<TimeIndexStyle>(layout->time().config()) : std::nullopt;
}

void TimeIndexActions::recenter(const std::optional<DateValue>& centre) const
{
    if (centre)
        host()->scroll(ScrollRequest { ScrollRequest::DateToCenter { *centre }, std::nullopt, false, false });
}

void TimeIndexActions::setTimeIndexConfig(const TimeIndexStyle::ID& id)
{
    const std::optional<TimeIndexStyle> style = ec()->doc().theme().timeIndexStyle(id);
    const std::shared_ptr<Layout> layout = ec()->wholeLayout();
    if (!style || !layout)
        return;
    const std::optional<DateValue> centre = host()->centerDate();
    layout->modifyTime([&](TimeLayout& time) { time.setIndexConfig(*style, true); });
    recenter(centre);
    host()->invalidateRestorableState();
}

void TimeIndexActions::setBuiltInTimeIndexConfig(TimeUnit unit)
{
    setTimeIndexConfig(TimeIndexStyle::builtInID(unit));
}

void TimeIndexActions::setTimeScale(double points)
{
    const std::shared_ptr<Layout> layout = ec()->wholeLayout();
    if (!layout)
        return;
    const std::optional<DateValue> centre = host()->centerDate();
    layout->modifyTime([&](TimeLayout& time) { time.setTimeScalePoints(points); });
    recenter(centre);
}

void TimeIndexActions::applyEditedTimeIndexConfig(const TimeIndexStyle& edited)
{
    const std::shared_ptr<Layout> layout = ec()->wholeLayout();
    if (!layout)
        return;
    TimelineDocument& doc = ec()->doc();
    const TimeIndexStyle shown = layout->time().config();
    const std::optional<TimeIndexStyle> stored = doc.theme().timeIndexStyle(shown.id);
    if (!stored)
        return;
    if (stored->id == edited.id && stored->title == edited.title && stored->rows == edited.rows)
        return;
    if (!edited.hasValidRowCount())
        return;
    const std::optional<DateValue> centre = host()->centerDate();

    // The scale at which a stretch of time keeps its width on screen
    // although the finest unit may change.
    const TimeLayout& time = layout->time();
    const DateValue zero = time.zeroDate();
    const DateValue later = time.timeContext().add(200, TimeIndexStyle::finestUnit(edited.rows), zero);
    const double oldUnits = time.timeContext().fractionalUnitsBetween(shown.finestUnit(), zero, later);
    const double scale = time.clampedTimeScalePoints(oldUnits * time.timeScalePoints() / 200.0);

    // One undo step brings back the rows and the scale they were shown at.
    performWithUndoableDisplayState(host(), ec()->layoutPointer(), [&] {
        doc.update(
            QStringLiteral("Change Units & Headings"), [&](const TimelineDocument::Mutation& mutation) {
                mutation.updateTheme([&](DocumentTheme& theme) {
                    if (!theme.timeIndexStyles.contains(shown.id))
                        return;
                    TimeIndexStyle replacement = edited;
                    replacement.id = shown.id;
                    theme.timeIndexStyles.insertOrReplace(replacement);
                });
            });
        // The commit has given the layout the stored design, and with it a new valid range.
        layout->modifyTime([&](TimeLayout& axis) { axis.setTimeScalePoints(scale); });
    });
    recenter(centre);
}

QString TimeIndexActions::nextCustomTitle(const QStringList& titles)
{
    static const QString prefix = QStringLiteral("Custom ");
    std::int64_t highest = 0;
    for (const QString& title : titles) {
        if (!title.startsWith(prefix))
            continue;
        if (const std::optional<std::int64_t> number = wholeInteger(title.mid(prefix.size())))
            highest = std::max(highest, *number);
    }
    return prefix
        + QString::number(highest < std::numeric_limits<std::int64_t>::max() ? highest + 1 : highest);
}

void TimeIndexActions::createCustomCalendarDesign()
{
    const std::shared_ptr<Layout> layout = ec()->wholeLayout();
    if (!layout)
        return;
    TimelineDocument& doc = ec()->doc();
    QStringList titles;
    for (const TimeIndexStyle& style : doc.theme().timeIndexStyles)
        titles.append(style.title);
    TimeIndexStyle design;
    design.rows = layout->time().config().rows;
    design.title = nextCustomTitle(titles);
    design.id = doc.allocateFreshTimeIndexStyleID();
    doc.update(
        QStringLiteral("Create Custom Calendar Design"), [&](const TimelineDocument::Mutation& mutation) {
            mutation.updateTheme(
                [&](DocumentTheme& theme) { theme.timeIndexStyles.insertOrReplace(design); });
        });
    layout->modifyTime([&](TimeLayout& time) { time.setIndexConfig(design, false); });
    // The window's saved display state names the shown design: keep it current.
    host()->invalidateRestorableState();
}

std::optional<TimeIndexStyle> TimeIndexActions::adjacentTimeIndexStyle(
    const TimeIndexStyle::ID& id, const DocumentElementCollection<TimeIndexStyle>& styles)
{
    return styles.neighborOf(id);
}

void TimeIndexActions::deleteCurrentCalendarDesign()
{
    const std::shared_ptr<Layout> layout = ec()->wholeLayout();
    if (!layout)
        return;
    const TimeIndexStyle::ID id = layout->time().config().id;
    const std::optional<TimeIndexStyle> neighbour = deletableDesignNeighbour(id);
    if (!neighbour)
        return;
    const QString title = ec()->doc().theme().timeIndexStyle(id).value_or(layout->time().config()).title;
    // The question may outlive this handler: its answer uses a handler of its own.
    const auto deleting = sharingContextOf<TimeIndexActions>(*this);
    host()->presentAlert(QStringLiteral("Delete the custom configuration “%1”?").arg(title),
        QStringLiteral("The timeline will show “%1” instead.").arg(neighbour->title),
        { { QStringLiteral("Delete"), [deleting, id] { deleting->deleteCalendarDesign(id); } } }, {});
}

std::optional<TimeIndexStyle> TimeIndexActions::deletableDesignNeighbour(const TimeIndexStyle::ID& id) const
{
    if (id.rawValue().startsWith(u'#')) {
        logError(QStringLiteral("attempted to delete built-in time-index config ") + id.rawValue());
        return std::nullopt;
    }
    const std::optional<TimeIndexStyle> neighbour
        = adjacentTimeIndexStyle(id, ec()->doc().theme().timeIndexStyles);
    if (!neighbour)
        logError(QStringLiteral("tried to delete last remaining time-index config ") + id.rawValue());
    return neighbour;
}

void TimeIndexActions::deleteCalendarDesign(const TimeIndexStyle::ID& id)
{
    const std::shared_ptr<Layout> layout = ec()->wholeLayout();
    if (!layout || !ec()->doc().theme().timeIndexStyle(id))
        return;
    const std::optional<TimeIndexStyle> neighbour = deletableDesignNeighbour(id);
    if (!neighbour)
        return;
    // The neighbour measures time in units of its own: the date in the
    // middle of the view stays there.
    const std::optional<DateValue> centre = host()->centerDate();
    // One undo step brings back the design and the window showing it.
    performWithUndoableDisplayState(host(), ec()->layoutPointer(), [&] {
        if (layout->time().config().id == id)
            layout->modifyTime([&](TimeLayout& time) { time.setIndexConfig(*neighbour, true); });
        ec()->doc().update(
            QStringLiteral("Delete Custom Calendar Design"), [&](const TimelineDocument::Mutation& mutation) {
                mutation.updateTheme([&](DocumentTheme& theme) {
                    theme.timeIndexStyles.removeIDs(QList<TimeIndexStyle::ID> { id });
                });
            });
    });
    recenter(centre);
    host()->invalidateRestorableState();
}

void TimeIndexActions::promptRenameCalendarDesign(const TimeIndexStyle::ID& id)
{
    const DocumentTheme& theme = ec()->doc().theme();
    const std::optional<TimeIndexStyle> design = theme.timeIndexStyle(id);
    if (!design)
        return;
    const QStringList otherTitles = titlesExcept(theme.timeIndexStyles, id);
    // The prompt may outlive this handler: its answers use a handler of their own.
    const auto renaming = sharingContextOf<TimeIndexActions>(*this);
    host()->promptForNewName(
        QStringLiteral("Time Unit Style"), design->title,
        [otherTitles](const QString& title) { return validateDesignName(title, otherTitles); },
        [renaming, id](const QString& title) { return renaming->renameCalendarDesign(id, title); });
}

std::pair<bool, QString> TimeIndexActions::validateDesignName(
    const QString& title, const QStringList& otherTitles)
{
    if (title.isEmpty())
        return { false, QString() };
    if (anyTitleIgnoringCase(otherTitles, title))
        return { false, QStringLiteral("This name is already in use") };
    return { true, QStringLiteral("Name OK") };
}

bool TimeIndexActions::renameCalendarDesign(const TimeIndexStyle::ID& id, const QString& title)
{
    return ec()->doc().update(
        QStringLiteral("Rename Timeline View"), [&](const TimelineDocument::Mutation& mutation) {
            const DocumentTheme& theme = mutation.doc().theme();
            if (title.isEmpty()) {
                host()->presentError(InputError(InputError::ErrorType::Case::emptyConfigName));
                return false;
            }
            if (anyTitleIgnoringCase(titlesExcept(theme.timeIndexStyles, id), title)) {
                host()->presentError(InputError(InputError::ErrorType::duplicateConfigName(title)));
                return false;
            }
            mutation.updateTheme([&](DocumentTheme& changed) {
                changed.modifyTimeIndexStyle(id, [&](TimeIndexStyle& design) { design.title = title; });
            });
            return true;
        });
}

} // namespace vellumark
