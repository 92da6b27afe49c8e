#pragma once

#include <VellumarkCore/icons/PointIconID.h>

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLineEdit;
class QListWidget;

namespace vellumark {

class IconCollection;
class TimelineDocument;

// Told when the user's selection in an icon grid becomes exactly one icon.
class PointShapePickingDelegate {
public:
    virtual ~PointShapePickingDelegate() = default;
    virtual void pickShape(const PointIconID& id) = 0;
};

// The icon picker: a search field over a grid of every icon of the
// collection, the current one selected. Picking one tells the delegate.
class IconPickingVC final : public QWidget {
    Q_OBJECT
public:
    IconPickingVC(std::shared_ptr<IconCollection> collection, const TimelineDocument& document,
        std::optional<PointIconID> current, QWidget* parent = nullptr);

    PointShapePickingDelegate* pickingDelegate = nullptr;
    QListWidget* iconsVC() const { return m_grid; }
    QLineEdit* searchField() const { return m_search; }

private:
    void filter(const QString& text);

    std::shared_ptr<IconCollection> m_collection;
    QLineEdit* m_search = nullptr;
    QListWidget* m_grid = nullptr;
};

} // namespace vellumark
