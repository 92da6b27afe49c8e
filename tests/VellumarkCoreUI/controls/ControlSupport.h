#pragma once

#include <VellumarkCoreUI/controls/FloatingControlWrapper.h>

#include <VellumarkCore/editing/DataDrivenEditingHost.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>

#include "support/EventLoop.h"

#include <memory>

namespace vellumark::test {

// A document's editing context with a headless host, as the controls get them.
struct ControlDocument {
    std::shared_ptr<EditingContext> ec = EditingContext::create(true);
    std::shared_ptr<DataDrivenEditingHost> host = std::make_shared<DataDrivenEditingHost>();

    Layout& layout() { return dynamic_cast<Layout&>(ec->layout()); }
    // Changes the time scale as the window would and lays out, which tells
    // the controls.
    void setTimeScale(double scale)
    {
        layout().modifyTime([scale](TimeLayout& time) { time.setTimeScalePoints(scale); });
        layout().performLayout();
    }
};

// Shows a control inside a wrapper and waits until the floating button size is known.
inline bool showWrapped(FloatingControlWrapper& wrapper)
{
    wrapper.show();
    return processEventsUntil([&] { return wrapper.computedButtonSize().height() > 0; });
}

} // namespace vellumark::test
