#pragma once

#include <QvAppKitExtensions/views/CocoaView.h>

#include <QList>

#include <memory>

namespace vellumark {

class EditingContext;

// The outline of selected section headers over a canvas area. Until the
// selection overlays are built it outlines nothing; it never takes clicks.
class SelectionView final : public CocoaView {
    Q_OBJECT

public:
    explicit SelectionView(std::shared_ptr<EditingContext> editingContext = nullptr);

    using QWidget::update;

    // Outlines those of the header views whose sections are selected.
    void update(const QList<CocoaView*>& headerViews);

private:
    std::shared_ptr<EditingContext> m_ec;
};

// The rubber-band rectangle of a drag selection; empty until drag
// selection is built; it never takes clicks.
class RubberBandView final : public CocoaView {
    Q_OBJECT

public:
    RubberBandView();
};

} // namespace vellumark
