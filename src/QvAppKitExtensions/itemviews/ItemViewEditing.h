#pragma once

class QAbstractItemView;
class QModelIndex;

namespace vellumark {

// Makes the row of `index` the view's only selected and current row, scrolls
// it into view and hands the keys to its name: the first text field of the
// row's own widget when it has one, else the view's editor for the index.
// The name's text is selected, so typing replaces it; the keys no longer
// reach the view, which would jump to a row starting with them.
void selectAndEditName(QAbstractItemView& view, const QModelIndex& index);

} // namespace vellumark
