/*
 * Selects a row and then starts editing its name in one of two ways, depending on whether the row
 * has a widget with a text field.
 */
#include "QvAppKitExtensions/itemviews/ItemViewEditing.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace vellumark {

void selectAndEditName(QAbstractItemView& view, const QModelIndex& index)
{
    if (!index.isValid())
        return;
    view.selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view.scrollTo(index);
    // The row widget may itself be the line edit, so it is tested before its children.
    if (QWidget* row = view.indexWidget(index)) {
        auto* field = qobject_cast<QLineEdit*>(row);
        if (!field)
            field = row->findChild<QLineEdit*>();
        if (field) {
            field->setFocus(Qt::OtherFocusReason);
            field->selectAll();
            return;
        }
    }
    view.setFocus(Qt::OtherFocusReason);
    view.edit(index);
}

} // namespace vellumark
