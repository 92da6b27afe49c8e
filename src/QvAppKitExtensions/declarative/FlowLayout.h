#pragma once

#include <QLayout>
#include <QList>

#include <functional>
#include <optional>
#include <vector>

namespace vellumark {

// Places its items left to right in lines, starting a new line when the next
// item would not fit, like words in a paragraph; optionally spreads them over
// the whole width in equal columns. Every item keeps its own size hint.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(
        double spacing = 8, bool distributeHorizontalSpaceToFill = false, QWidget* parent = nullptr);
    ~FlowLayout() override;

    // The one arrangement pass behind sizing and placing. `place` receives an
    // item's index, the centre x of its cell and the top y of its line.
    static QSizeF arrange(std::optional<double> proposedWidth, const std::vector<QSizeF>& idealSizes,
        double spacing, bool distributeHorizontalSpaceToFill,
        const std::function<void(std::size_t, double centreX, double lineY)>& place = {});

    double flowSpacing() const { return m_spacing; }
    bool distributesHorizontalSpaceToFill() const { return m_distribute; }

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    std::vector<QSizeF> idealSizes() const;

    QList<QLayoutItem*> m_items;
    double m_spacing;
    bool m_distribute;
};

} // namespace vellumark
