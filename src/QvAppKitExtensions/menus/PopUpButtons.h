#pragma once

#include <ReZerere/values/UserPickableEnum.h>

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QStandardItem;

namespace vellumark {

// Pop-up buttons (combo boxes) filled from the choices of a pickable type.
// Each row carries its choice's tag (position in the full list + 100), so
// tags keep their meaning when choices are left out.

struct PopUpRow {
    QString title;
    int tag = 0;
};

// Replaces the rows; selects the row with the tag, or none when no row has it.
void fillPopUp(QComboBox* popUp, const QList<PopUpRow>& rows, std::optional<int> selectedTag,
    const std::function<void(QStandardItem& item, qsizetype row)>& configure = {});
// Selects the first row with the tag; leaves the selection alone when none has it.
bool selectPopUpRow(QComboBox* popUp, int tag);
// The tag of the selected row; none without a selection.
std::optional<int> selectedPopUpTag(const QComboBox* popUp);

// Fills the pop-up with every choice not excluded and selects `selecting`,
// else the type's default (nothing when that one is excluded). `configure`
// sees each new row's item with its choice before the tag is set.
template <UserPickableEnum E>
void qv_configureForEnum(QComboBox* popUp, const QList<E>& excluding = {},
    std::optional<E> selecting = std::nullopt,
    const std::function<void(QStandardItem& item, const E& choice)>& configure = {})
{
    const E selected = selecting.value_or(defaultChoice<E>());
    QList<PopUpRow> rows;
    QList<E> shown;
    std::optional<int> selectedTag;
    for (const E& choice : UserPickable<E>::allChoices()) {
        if (excluding.contains(choice))
            continue;
        rows.append({ UserPickable<E>::title(choice), viewTag(choice) });
        shown.append(choice);
        if (choice == selected)
            selectedTag = viewTag(choice);
    }
    fillPopUp(popUp, rows, selectedTag,
        configure ? std::function<void(QStandardItem&, qsizetype)>(
            [&](QStandardItem& item, qsizetype row) { configure(item, shown.at(row)); })
                  : std::function<void(QStandardItem&, qsizetype)>());
}

template <UserPickableEnum E> void qv_setSelectedEnumValue(QComboBox* popUp, const E& choice)
{
    selectPopUpRow(popUp, viewTag(choice));
}

template <UserPickableEnum E> std::optional<E> qv_selectedEnumValue(const QComboBox* popUp)
{
    const std::optional<int> tag = selectedPopUpTag(popUp);
    return tag ? fromViewTag<E>(*tag) : std::nullopt;
}

} // namespace vellumark
