#pragma once

#include "VellumarkApp/icons/PointShapesVC.h"

#include <VellumarkCore/icons/PointIconID.h>

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QScrollArea;

namespace vellumark {

class IconCollection;
class IconCollectionViewModel;
class IconSearchField;
class TimelineDocument;

// The icon picker of a popover: the icon grid in picking mode over a model
// of its own (sets without icons left out, the current icon selected), and
// a search bar along the bottom. The grid tells the picking delegate. Above
// the grid it says which pictures the collection's latest readings left out,
// when nobody has said so yet.
class IconPickingVC final : public QWidget {
    Q_OBJECT
public:
    IconPickingVC(std::shared_ptr<IconCollection> collection, std::shared_ptr<const TimelineDocument> document,
        std::optional<PointIconID> current, QWidget* parent = nullptr);

    const std::shared_ptr<IconCollectionViewModel>& viewModel() const { return m_viewModel; }
    PointShapesVC* iconsVC() const { return m_iconsVC; }
    IconSearchField* searchField() const { return m_searchField; }

    // Also the grid's delegate.
    void setPickingDelegate(PointShapePickingDelegate* delegate);
    PointShapePickingDelegate* pickingDelegate() const { return m_pickingDelegate; }

    // Hidden unless something was left out; its text is the warning and the list.
    QWidget* leftOutWarning() const { return m_leftOutWarning; }
    QString leftOutWarningText() const;

protected:
    // An alert would close the popover, so the warning is shown inside it.
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The warning's words as high as they need at the popover's width, up
    // to half of it.
    void fitLeftOutWarning();

    std::shared_ptr<IconCollectionViewModel> m_viewModel;
    PointShapePickingDelegate* m_pickingDelegate = nullptr;
    PointShapesVC* m_iconsVC;
    IconSearchField* m_searchField;
    QWidget* m_leftOutWarning;
    QLabel* m_leftOutMessage;
    QLabel* m_leftOutList;
    QScrollArea* m_leftOutScroller;
};

} // namespace vellumark
