/*
 * Builds a strip of four buttons from a constant table and turns a click into a relative scroll
 * request to the editing host. The table index ties the parts together: the constructor makes one
 * button per entry, and the click handler passes the same index to offsetForButton, which works
 * out the distance. No scroll position is kept here.
 */
#include <VellumarkCoreUI/controls/ControlSegmentScroll.h>

#include <VellumarkCoreUI/controls/FloatingCircleButton.h>
#include <VellumarkCoreUI/controls/FloatingControlGroup.h>

#include <VellumarkCore/editing/EditingHost.h>

#include <QvAppKitExtensions/declarative/Availability.h>

#include <ReZerere/localization/StringsBundle.h>

#include <QHBoxLayout>

namespace vellumark {

namespace {

struct ScrollButtonKind {
    const char* title;
    const char* symbol;
    const char* toolTip;
    double direction;
    bool halfPage;
};

// The order here is the order in the strip and in m_buttons, and the index offsetForButton
// expects, so reordering entries changes all three.
constexpr ScrollButtonKind scrollButtons[] = {
    { "Scroll Left More", "chevron.left.2", "Scroll a half page left", -1, true },
    { "Scroll Left", "chevron.left", "Scroll left", -1, false },
    { "Scroll Right", "chevron.right", "Scroll right", 1, false },
    { "Scroll Right More", "chevron.right.2", "Scroll a half page right", 1, true },
};

// Used when there is no host or the host reports no viewport.
constexpr double halfPageWithoutViewport = 500;

} // namespace

ControlSegmentScroll::ControlSegmentScroll(
    std::shared_ptr<EditingHost> host, double smallStepDX, QWidget* parent)
    : QWidget(parent)
    , m_host(std::move(host))
    , m_smallStepDX(smallStepDX)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* group = new FloatingControlGroup(QStringLiteral("scroll"), 4, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(group);
    for (int index = 0; index < int(std::size(scrollButtons)); ++index) {
        const ScrollButtonKind& kind = scrollButtons[index];
        auto* button = new FloatingCircleButton(localizedMainString(QString::fromUtf8(kind.title)),
            VkSymbol::systemSymbol(QString::fromUtf8(kind.symbol)));
        button->setToolTip(localizedMainString(QString::fromUtf8(kind.toolTip)));
        // Holding a button down repeats it.
        enableButtonRepeatBehaviorIfAvailable(button);
        connect(button, &QAbstractButton::clicked, this, [this, index] {
            if (m_host)
                m_host->scroll(
                    { ScrollRequest::XPlusOffset { offsetForButton(index) }, std::nullopt, true, false });
        });
        group->addControl(button);
        m_buttons.append(button);
    }
}

// The index must be 0 to 3; it is not checked. With a viewport 1200 wide, index 0 gives -600 and
// index 3 gives 600; with a small step of 40, index 1 gives -40 whatever the viewport.
double ControlSegmentScroll::offsetForButton(int index) const
{
    const ScrollButtonKind& kind = scrollButtons[index];
    if (!kind.halfPage)
        return kind.direction * m_smallStepDX;
    // Asked for when the button acts, so the half page follows the window.
    const std::optional<Rect> viewport = m_host ? m_host->documentViewport() : std::nullopt;
    return kind.direction * (viewport ? viewport->size.width / 2 : halfPageWithoutViewport);
}

} // namespace vellumark
