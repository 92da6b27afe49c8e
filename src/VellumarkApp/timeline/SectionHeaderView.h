#pragma once

#include "VellumarkApp/textviews/InlineTextView.h"
#include "VellumarkApp/timeline/MouseHit.h"

#include <VellumarkCore/elements/Section.h>
#include <VellumarkCore/layout/records/PositionedSection.h>
#include <VellumarkCore/layout/text/ActiveRegionMap.h>
#include <VellumarkCore/styles/ColorChoice.h>
#include <VellumarkCore/styles/SectionStyle.h>
#include <VellumarkCoreUI/overlays/SectionHeaderViewProtocol.h>

#include <QvAppKitExtensions/views/CocoaView.h>

#include <QPointer>

#include <memory>
#include <optional>

class QTextDocument;
class QToolButton;

namespace vellumark {

class EditingContext;

// Whether a header stands with its section or takes part in a section move;
// clicks toggle the section only in place.
enum class SectionHeaderMobility { inPlace, originOfMove, destinationOfMove };

// One section's header: its title (click to rename in edit mode), a chevron
// that collapses and expands the section, the header background of the
// section's style and the link areas of the title. The left panel, the
// across-top overlay and the pinned header share it: they set section,
// position, style and mobility, call updateStyle() always and updateTitle()
// when the title changed, and place the frame. Mouse presses travel on to
// the window's mouse handling, which finds the header through mouseHit.
class SectionHeaderView final : public CocoaView,
                                public SectionHeaderViewProtocol,
                                private InlineEditingDelegate {
    Q_OBJECT

public:
    struct StyleAndStatus {
        bool valid = false;
        ColorChoice sectionHeaderBackgroundColor = ColorChoice::automatic();
        ColorChoice baseTextColor = ColorChoice::automatic();
        Font baseFont = SectionStyle::standard().baseFont;
        bool operator==(const StyleAndStatus&) const = default;
    };

    static constexpr double textInset = 8.0;

    explicit SectionHeaderView(std::shared_ptr<EditingContext> editingContext);
    ~SectionHeaderView() override;

    DocumentElementID<Section> sectionID() const override { return section.id; }
    const CocoaView* headerView() const override { return this; }

    Section section;
    PositionedSection::HeaderPos position = PositionedSection::AcrossTop {};
    SectionStyle sectionStyle = SectionStyle::standard();
    SectionHeaderMobility mobility = SectionHeaderMobility::inPlace;

    const StyleAndStatus& lastStyleAndStatus() const { return m_lastStyleAndStatus; }
    const ActiveRegionMap& activeRegionMap() const { return m_activeRegionMap; }
    QToolButton* disclosureButton() const { return m_disclosureButton; }
    // The chevron's state: on (pointing down) while the section is expanded.
    bool isDisclosureOn() const { return m_disclosureOn; }
    // The shared text this view last rendered, to tell a changed title cheaply.
    bool showsTitleOf(const RichText& title) const;
    // How many times the title was rendered (benchmarks and tests).
    int titleRenderCount() const { return m_titleRenderCount; }
    // Whether the title is shown (hidden for a collapsed section on the left).
    bool isTitleVisible() const { return m_titleVisible; }
    // The title's area in bounds coordinates.
    Rect titleFrame() const;
    bool isEditingTitle() const { return m_editor != nullptr; }
    QvNSTextView* titleEditor() const { return m_editor ? m_editor->textView() : nullptr; }

    // none outside the bounds, a link area of the title, else the header.
    MouseHit mouseHit(Point at) const;
    // A click released on the header: begins title editing near the title
    // (edit mode only), toggles the section elsewhere unless it moves.
    void handleClick(Point at);
    void beginTitleEditing();
    // Commits the edited text as the section's new title when it changed.
    void inlineEditorDidEndEditing(const RichText& text);
    void updateStyle();
    void updateTitle();
    // Collapses the section when the chevron's state is off, expands it when on.
    void disclosureToggled(QObject* sender);
    void updateDisclosureVisibility(std::optional<bool> mouseInside);
    void updateDisclosureButton();

protected:
    void draw(QPainter& painter, const Rect& dirtyRect) override;
    void layoutView() override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void applyEditorColors();
    Color backgroundColor() const;
    Color textColor() const;
    void placeChildren();
    const QTextDocument& shownTitleDocument() const { return m_truncatedTitle ? *m_truncatedTitle : *m_titleDocument; }
    void inlineEditingDidEnd(InlineEditingTextViewController& editor) override;

    std::shared_ptr<EditingContext> m_ec;
    StyleAndStatus m_lastStyleAndStatus;
    ActiveRegionMap m_activeRegionMap;
    std::unique_ptr<QTextDocument> m_titleDocument;
    // The title cut to the whole lines that fit the header, when they do not all fit.
    std::unique_ptr<QTextDocument> m_truncatedTitle;
    Size m_truncatedForSize;
    RichText m_renderedTitle;
    int m_titleRenderCount = 0;
    bool m_titleVisible = true;
    QToolButton* m_disclosureButton;
    bool m_disclosureOn = true;
    std::unique_ptr<InlineEditingTextViewController> m_editor;
};

} // namespace vellumark
