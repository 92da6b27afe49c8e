#pragma once

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;
class QToolButton;

namespace vellumark {

class ToolbarItem;

// The row of a document toolbar. Items before the tracking separator share
// the space up to the divider it follows, the others the rest; flexible
// spaces take what is left in their part, and the centred items get one
// more flexible space on each side. Items that do not fit leave the row for
// its overflow menu, where their menu forms stand for them.
class DocumentToolbarRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 6;
    static constexpr int margin = 6;
    static constexpr int fixedSpaceWidth = 16;

    explicit DocumentToolbarRow(QWidget* parent = nullptr);

    // The items, in order; the row shows their views but does not own them.
    void setItems(const QList<ToolbarItem*>& items, const QSet<QString>& centeredIdentifiers);
    // Where the tracked divider is, in the row's coordinates.
    std::function<std::optional<int>()> trackedX;

    // Items whose views did not fit, in order.
    QList<ToolbarItem*> overflowItems() const { return m_overflow; }
    QToolButton* overflowButton() const { return m_overflowButton; }
    // The overflow menu as it shows: the menu forms of the items left out.
    void fillOverflowMenu(QMenu& menu) const;

    void relayout();

    // The width that shows every item without flexible space.
    int naturalWidth() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Entry {
        ToolbarItem* item = nullptr;
        bool flexible = false;
        int width = 0;
        // One of the centred items.
        bool centred = false;
    };
    QList<Entry> entries() const;
    int rowHeight() const;

    QList<QPointer<ToolbarItem>> m_items;
    QSet<QString> m_centered;
    QList<ToolbarItem*> m_overflow;
    QToolButton* m_overflowButton = nullptr;
    QMenu* m_overflowMenu = nullptr;
};

} // namespace vellumark
