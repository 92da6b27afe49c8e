#include "VellumarkApp/pickers/IconPickingVC.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/icons/IconCollection.h>

#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace vellumark {

namespace {

constexpr int iconIDRole = Qt::UserRole + 1;

} // namespace

IconPickingVC::IconPickingVC(std::shared_ptr<IconCollection> collection, const TimelineDocument&,
    std::optional<PointIconID> current, QWidget* parent)
    : QWidget(parent)
    , m_collection(std::move(collection))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("iconSearchField"));
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setClearButtonEnabled(true);
    layout->addWidget(m_search);
    m_grid = new QListWidget(this);
    m_grid->setObjectName(QStringLiteral("iconGrid"));
    m_grid->setViewMode(QListView::IconMode);
    m_grid->setIconSize(QSize(32, 32));
    m_grid->setGridSize(QSize(72, 64));
    m_grid->setResizeMode(QListView::Adjust);
    m_grid->setMovement(QListView::Static);
    m_grid->setUniformItemSizes(true);
    m_grid->setMinimumSize(400, 300);
    layout->addWidget(m_grid);

    QList<int> shown;
    if (m_collection) {
        for (const IconSet& set : m_collection->iconSets()) {
            for (const PointIcon& icon : set.entries) {
                auto* item = new QListWidgetItem(
                    icon.shape ? icon.shape->icon(Size { 32, 32 }) : QIcon(), icon.title, m_grid);
                item->setData(iconIDRole, QVariant::fromValue(icon.id.stringValue()));
                item->setToolTip(icon.title);
                if (current && icon.id == *current)
                    m_grid->setCurrentItem(item);
            }
        }
    }
    connect(m_search, &QLineEdit::textChanged, this, &IconPickingVC::filter);
    connect(m_grid, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (!pickingDelegate || m_grid->selectedItems().size() != 1)
            return;
        pickingDelegate->pickShape(PointIconID::fromStringValue(item->data(iconIDRole).toString()));
    });
}

void IconPickingVC::filter(const QString& text)
{
    for (int row = 0; row < m_grid->count(); ++row) {
        QListWidgetItem* item = m_grid->item(row);
        item->setHidden(!text.isEmpty() && !item->text().contains(text, Qt::CaseInsensitive));
    }
}

} // namespace vellumark
