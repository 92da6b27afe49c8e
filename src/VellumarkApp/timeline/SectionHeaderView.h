#pragma once

#include <QvAppKitExtensions/views/CocoaView.h>

namespace vellumark {

// One section's header on the canvas. Headers are drawn by the renderer
// with the left panel until the header views are built; this one shows
// nothing and takes no clicks.
class SectionHeaderView final : public CocoaView {
    Q_OBJECT

public:
    SectionHeaderView() { setAttribute(Qt::WA_TransparentForMouseEvents); }
};

} // namespace vellumark
