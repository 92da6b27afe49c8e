#include "VellumarkApp/pickers/IconPickingVC.h"

#include "VellumarkApp/icons/IconSearchField.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/icons/IconCollection.h>
#include <VellumarkCore/icons/IconCollectionViewModel.h>

#include <QFrame>
#include <QVBoxLayout>

namespace vellumark {

IconPickingVC::IconPickingVC(std::shared_ptr<IconCollection> collection,
    std::shared_ptr<const TimelineDocument> document, std::optional<PointIconID> current, QWidget* parent)
    : QWidget(parent)
    , m_viewModel(IconCollectionViewModel::make(std::move(collection), std::move(document), true,
          current ? QList<PointIconID> { *current } : QList<PointIconID> {}))
    , m_iconsVC(new PointShapesVC(PointShapesMode::shapePicking, m_viewModel, this))
    , m_searchField(new IconSearchField(QStringLiteral("Search"), this))
{
    setObjectName(QStringLiteral("iconPicker"));
    m_searchField->setObjectName(QStringLiteral("iconSearchField"));
    connect(m_searchField, &IconSearchField::searchFieldChanged, this,
        [this](const QString& text) { m_viewModel->setFilterString(text); });

    auto* searchBar = new QFrame(this);
    searchBar->setAutoFillBackground(true);
    searchBar->setBackgroundRole(QPalette::Window);
    auto* barLayout = new QVBoxLayout(searchBar);
    barLayout->setContentsMargins(4, 4, 4, 4);
    barLayout->addWidget(m_searchField);
    searchBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_iconsVC, 1);
    layout->addWidget(searchBar);
}

void IconPickingVC::setPickingDelegate(PointShapePickingDelegate* delegate)
{
    m_pickingDelegate = delegate;
    m_iconsVC->pickingDelegate = delegate;
}

} // namespace vellumark
