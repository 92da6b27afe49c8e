/*
 * Fills a combo box with titled rows and translates between its selection and the tags stored on
 * those rows. fillPopUp writes each tag under tagRole and the other two functions look it up
 * there, so a choice is identified by its tag and not by its row number.
 */
#include <QvAppKitExtensions/menus/PopUpButtons.h>

#include <QComboBox>
#include <QStandardItemModel>

namespace vellumark {

namespace {

constexpr int tagRole = Qt::UserRole + 1;

} // namespace

void fillPopUp(QComboBox* popUp, const QList<PopUpRow>& rows, std::optional<int> selectedTag,
    const std::function<void(QStandardItem& item, qsizetype row)>& configure)
{
    auto* model = new QStandardItemModel(popUp);
    std::optional<int> selectedRow;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        auto* item = new QStandardItem(rows.at(row).title);
        item->setEditable(false);
        if (configure)
            configure(*item, row);
        // Set after configure has run, so the tag stands even if configure wrote to the same role.
        item->setData(rows.at(row).tag, tagRole);
        model->appendRow(item);
        if (selectedTag == rows.at(row).tag)
            selectedRow = int(row);
    }
    // The combo box deletes a model of its own that it replaces.
    popUp->setModel(model);
    // This must follow setModel, which can select a row of its own; -1 clears that selection.
    popUp->setCurrentIndex(selectedRow.value_or(-1));
}

bool selectPopUpRow(QComboBox* popUp, int tag)
{
    const int row = popUp->findData(tag, tagRole);
    if (row < 0)
        return false;
    popUp->setCurrentIndex(row);
    return true;
}

std::optional<int> selectedPopUpTag(const QComboBox* popUp)
{
    const int row = popUp->currentIndex();
    if (row < 0)
        return std::nullopt;
    const QVariant tag = popUp->itemData(row, tagRole);
    return tag.isValid() ? std::optional<int>(tag.toInt()) : std::nullopt;
}

} // namespace vellumark
