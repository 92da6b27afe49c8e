/*
 * Lays out, draws and edits a section's title and drives its chevron. updateTitle fills the full
 * title document, cuts a copy when it is too tall, and collects link areas from whichever of the
 * two is shown; titleFrame and draw use that same document, so hit areas and pixels agree.
 * updateStyle compares a snapshot of the style with the last one and lays the title out again only
 * on a change. Renaming runs from beginTitleEditing through inlineEditingDidEnd to
 * inlineEditorDidEndEditing, which commits to the document. Toggling flips m_disclosureOn first,
 * then calls disclosureToggled.
 */
#include "VellumarkApp/timeline/SectionHeaderView.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/DataDrivenEditingHost.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/actions/SectionVisibilityActions.h>
#include <VellumarkCore/module/CoreLocalizedStrings.h>
#include <VellumarkCore/render/SectionTitleDocument.h>

#include <ReZerere/graphics/ColorUtilities.h>
#include <ReZerere/logging/Log.h>

#include <QAbstractTextDocumentLayout>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>

#include <algorithm>

namespace vellumark {

namespace {

// Used for the chevron only. The title's automatic colour is chosen without a bias, so the two can
// differ over the same background.
constexpr double chevronContrastBias = -0.22;
constexpr int chevronSize = 14;

Section placeholderSection()
{
    Section section;
    section.id = DocumentElementID<Section>(QStringLiteral("invalid"));
    return section;
}

// The rectangles of the document's link runs, one per line a run touches.
void collectLinkRects(const QTextDocument& document, Point origin, const DocumentElementID<Section>& owner,
    ActiveRegionMap& into)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const QPointF blockOrigin = document.documentLayout()->blockBoundingRect(block).topLeft();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isAnchor())
                continue;
            const QUrl url(fragment.charFormat().anchorHref());
            // Fragment positions count from the start of the document, line positions from the
            // start of the block. A link at 25 with length 10 in a block at 20 becomes 5 to 15;
            // with lines covering 0 to 12 and 12 to 30 it yields two rectangles, for 5 to 12 and
            // 12 to 15.
            const int start = fragment.position() - block.position();
            const int end = start + fragment.length();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const int lineStart = line.textStart();
                const int lineEnd = lineStart + line.textLength();
                const int from = std::max(start, lineStart);
                const int to = std::min(end, lineEnd);
                if (from >= to)
                    continue;
                const double x0 = line.cursorToX(from);
                const double x1 = line.cursorToX(to);
                // In right-to-left text the end of a run can lie left of its start, hence the
                // minimum and the absolute width. The line's position is relative to its block, so
                // block origin and title origin are both added.
                const Rect frame(origin.x + blockOrigin.x() + std::min(x0, x1),
                    origin.y + blockOrigin.y() + line.y(), std::abs(x1 - x0), line.height());
                into.addRegion(frame, ActiveRegionAction::externalLink(url), owner);
            }
        }
    }
}

// A copy of the laid-out title keeping the whole lines that fit in the
// height, the last of them ending in a marker; null when every line fits.
// At least the first line stays, as the header cannot be shorter than it.
std::unique_ptr<QTextDocument> titleTruncatedToHeight(const QTextDocument& title, double height)
{
    // Tolerance for fractional line heights: a header 40 high still takes a document 40.5 high
    // uncut.
    constexpr double slack = 0.5;
    QAbstractTextDocumentLayout* layout = title.documentLayout();
    if (layout->documentSize().height() <= height + slack)
        return nullptr;
    // The end of the last whole line within the height (the first line in any case).
    const int end = [&] {
        int last = -1;
        for (QTextBlock block = title.begin(); block.isValid(); block = block.next()) {
            const double top = layout->blockBoundingRect(block).top();
            const QTextLayout* lines = block.layout();
            for (int i = 0; i < lines->lineCount(); ++i) {
                const QTextLine line = lines->lineAt(i);
                if (last >= 0 && top + line.y() + line.height() > height + slack)
                    return last;
                last = block.position() + line.textStart() + line.textLength();
            }
        }
        return last;
    }();
    if (end < 0)
        return nullptr;
    // The cut is made on a clone, because the full title is needed again when the header grows.
    std::unique_ptr<QTextDocument> shown(title.clone());
    // Measured as the title is: the same device (resolution) and width.
    shown->documentLayout()->setPaintDevice(layout->paintDevice());
    shown->setTextWidth(title.textWidth());
    QTextCursor cursor(shown.get());
    cursor.setPosition(end);
    // Selects from the cut to the end of the document and drops it. Trailing spaces go next, so
    // that the marker directly follows a visible character.
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    while (cursor.position() > 0 && shown->characterAt(cursor.position() - 1).isSpace())
        cursor.deletePreviousChar();
    // The marker in the format of the text it follows.
    cursor.insertText(QStringLiteral("\u2026"));
    // Steps in front of the marker, so that the deletions below take characters of the title and
    // leave the marker standing.
    cursor.movePosition(QTextCursor::PreviousCharacter);
    const double fits = std::max(height, shown->documentLayout()->blockBoundingRect(shown->begin()).height());
    while (cursor.position() > 0 && shown->documentLayout()->documentSize().height() > fits + slack)
        cursor.deletePreviousChar();
    return shown;
}

} // namespace

SectionHeaderView::SectionHeaderView(std::shared_ptr<EditingContext> editingContext)
    : section(placeholderSection())
    , m_ec(std::move(editingContext))
    , m_titleDocument(std::make_unique<QTextDocument>())
    , m_disclosureButton(new QToolButton(this))
{
    setOpaque(true);
    m_disclosureButton->setAutoRaise(true);
    m_disclosureButton->setFocusPolicy(Qt::NoFocus);
    m_disclosureButton->setArrowType(Qt::DownArrow);
    m_disclosureButton->setFixedSize(chevronSize, chevronSize);
    static const QString toolTip = tr("Expand or collapse section");
    m_disclosureButton->setToolTip(toolTip);
    m_disclosureButton->setAccessibleName(tr("Expanded"));
    m_disclosureButton->hide();
    // The button is not checkable, so its on/off state lives in m_disclosureOn and has to be
    // flipped before disclosureToggled reads it.
    connect(m_disclosureButton, &QToolButton::clicked, this, [this] {
        m_disclosureOn = !m_disclosureOn;
        disclosureToggled(m_disclosureButton);
    });
    setAccessibleDescription(QStringLiteral("Section Header"));
    // The first updateStyle finds no valid snapshot and therefore does not lay out the title
    // itself, so updateTitle has to follow.
    updateStyle();
    updateTitle();
}

SectionHeaderView::~SectionHeaderView() = default;

// Equal text held in separate storage also answers false, so false means "possibly changed", not
// "changed".
bool SectionHeaderView::showsTitleOf(const RichText& title) const
{
    // Identity of the implicitly shared text, not a deep comparison: an
    // unchanged section hands the same storage on from pass to pass.
    const AttributedString& a = m_renderedTitle.attributedStringUsingCGFillColor();
    const AttributedString& b = title.attributedStringUsingCGFillColor();
    return a.string().constData() == b.string().constData() && a.string().size() == b.string().size()
        && a.runs().constData() == b.runs().constData() && a.runs().size() == b.runs().size();
}

Color SectionHeaderView::backgroundColor() const
{
    return sectionStyle.sectionHeaderBackgroundColor.specificColor().value_or(Color::sRGB(1, 1, 1));
}

// When the text colour is automatic it follows the background, and an automatic background counts
// as white here.
Color SectionHeaderView::textColor() const
{
    return sectionStyle.baseTextColor.specificColor().value_or(contrastingBlackOrWhite(backgroundColor()));
}

Rect SectionHeaderView::titleFrame() const
{
    const QTextDocument& shown = shownTitleDocument();
    const QSizeF used = shown.documentLayout()->documentSize();
    const double width = std::min(shown.idealWidth(), std::max(0.0, bounds().width() - 2 * textInset));
    // Centred vertically, but never above the top edge: in bounds 30 high starting at 0, a title
    // 20 high starts at 5, while one 40 high would start at -5 and is held at 0.
    const double y = std::max(bounds().midY() - used.height() / 2, bounds().minY());
    return Rect(bounds().minX() + textInset, y, width, used.height());
}

MouseHit SectionHeaderView::mouseHit(Point at) const
{
    if (!bounds().contains(at))
        return MouseHit::None {};
    // Link areas are asked first, since they lie inside the header and would otherwise be hidden
    // by the general answer.
    if (std::optional<ActiveRegion> region = m_activeRegionMap.region(at))
        return MouseHit::SectionActiveRegion { section.id, *region };
    return MouseHit::SectionHeader { section.id };
}

void SectionHeaderView::handleClick(Point at)
{
    if (m_titleVisible) {
        const Rect title = titleFrame();
        // The title's click area reaches 15 further left and right and 5 further up and down. A
        // click within it never toggles the section, even when beginTitleEditing declines because
        // editing is off or an editor is already open.
        const Rect grown(title.minX() - 15, title.minY() - 5, title.width() + 30, title.height() + 10);
        if (grown.contains(at)) {
            beginTitleEditing();
            return;
        }
    }
    if (mobility != SectionHeaderMobility::inPlace)
        return;
    m_disclosureOn = !m_disclosureOn;
    disclosureToggled(m_disclosureButton);
}

void SectionHeaderView::beginTitleEditing()
{
    // Leaves an editor that is already open untouched, so a second click on the title does not
    // discard what was typed.
    if (!m_ec || !m_ec->isEditing() || m_editor)
        return;
    m_editor = std::make_unique<InlineEditingTextViewController>(m_ec, true, true);
    InlineEditingTextViewController& editor = *m_editor;
    editor.view()->setParent(this);
    editor.baseFont = sectionStyle.baseFont;
    editor.setDisplayedText(
        section.title.isEmpty() ? RichText::fromString(QString(), sectionStyle.baseFont) : section.title);
    applyEditorColors();
    // Comes after the font, text and colours are set, because placeChildren sizes the editor to
    // its content.
    placeChildren();
    editor.delegate = this;
    editor.view()->show();
    editor.view()->raise();
    editor.beginEditing();
    // While the editor is open, mouseHit must not report links of the covered title. updateTitle
    // collects them again once editing has ended.
    m_activeRegionMap.removeAllRegions();
    setNeedsDisplay();
}

void SectionHeaderView::inlineEditingDidEnd(InlineEditingTextViewController& editor)
{
    Q_UNUSED(editor);
    // Moving the editor out first makes a repeated end notification return at the check below, and
    // lets updateTitle see that no editor is open, so it restores the link areas.
    std::unique_ptr<InlineEditingTextViewController> ended = std::move(m_editor);
    if (!ended)
        return;
    // Cut off before the view is hidden, so that hiding it cannot report another end to this
    // header.
    ended->delegate = nullptr;
    RichText text = RichText::fromAttributedString(ended->textStorage(), false);
    ended->view()->hide();
    // The editor may be ending from inside its own key handling.
    ended.release()->deleteLater();
    inlineEditorDidEndEditing(text);
}

void SectionHeaderView::inlineEditorDidEndEditing(const RichText& text)
{
    // The title as the editor gives it back unchanged (its display colour dropped).
    const RichText unchanged = RichText::fromAttributedString(
        section.title.attributedString(textColor().toQColor(), std::nullopt, false), false);
    if (text == section.title || text == unchanged || (text.isEmpty() && section.title.isEmpty())) {
        // Nothing to commit; keeps the title's own styling as it was.
        m_lastStyleAndStatus.valid = false;
        updateStyle();
        updateTitle();
        return;
    }
    RichText title = text;
    title.trim();
    const DocumentElementID<Section> id = section.id;
    // The header's own copy takes the new title at once, so the updateTitle below shows it without
    // waiting for an owner to pass the changed section in.
    section = section.withTitle(title);
    // Only the title of the live section changes; a section deleted in the
    // meantime (undone creation, deleted elsewhere) is not brought back.
    if (m_ec && m_ec->doc().sections().contains(id)) {
        m_ec->doc().update(QStringLiteral("Rename Section"), [&](const TimelineDocument::Mutation& mutation) {
            mutation.updateSection(id, [&](Section& live) { live.title = title; });
        });
    }
    if (window())
        setFocus(Qt::OtherFocusReason);
    m_lastStyleAndStatus.valid = false;
    updateStyle();
    updateTitle();
}

void SectionHeaderView::applyEditorColors()
{
    if (!m_editor)
        return;
    // Over the header's own background: the text takes the header's text colour.
    m_editor->textColor = textColor().toQColor();
    m_editor->textView()->setQv_fixedColor(textColor().toQColor());
    m_editor->baseFont = sectionStyle.baseFont;
}

void SectionHeaderView::updateStyle()
{
    // Runs before the early return below, because the snapshot holds neither the collapsed state
    // nor the position, and a change in either moves or turns the chevron.
    updateDisclosureButton();
    const bool titleVisible = !(std::holds_alternative<PositionedSection::OnLeft>(position)
        && section.state == Section::State::collapsed);
    if (titleVisible != m_titleVisible) {
        m_titleVisible = titleVisible;
        setToolTip(m_titleVisible ? QString() : section.title.string());
        setNeedsDisplay();
    }
    const StyleAndStatus now { true, sectionStyle.sectionHeaderBackgroundColor, sectionStyle.baseTextColor,
        sectionStyle.baseFont };
    if (m_lastStyleAndStatus == now)
        return;
    // False on the first pass and after an edit reset the snapshot; in both cases the caller lays
    // out the title itself.
    const bool restyled = m_lastStyleAndStatus.valid;
    m_lastStyleAndStatus = now;
    // The laid-out title carries the text colour (which follows the
    // background when automatic) and, untitled, the font: it is laid out
    // again, not only redrawn.
    if (restyled)
        updateTitle();
    setNeedsDisplay();
    applyEditorColors();
    // An explicit text colour wins, then a contrast to an explicit background; black remains when
    // both are automatic.
    Color tint = Color::sRGB(0, 0, 0);
    if (const std::optional<Color>& text = sectionStyle.baseTextColor.specificColor())
        tint = *text;
    else if (const std::optional<Color>& bg = sectionStyle.sectionHeaderBackgroundColor.specificColor())
        tint = contrastingBlackOrWhite(*bg, chevronContrastBias);
    else
        logMessage(QStringLiteral("auto foreground over auto background"));
    QPalette palette = m_disclosureButton->palette();
    palette.setColor(QPalette::ButtonText, tint.toQColor());
    palette.setColor(QPalette::WindowText, tint.toQColor());
    palette.setColor(QPalette::Button, backgroundColor().toQColor());
    m_disclosureButton->setPalette(palette);
}

void SectionHeaderView::updateTitle()
{
    m_renderedTitle = section.title;
    ++m_titleRenderCount;
    const RichText shown = section.title.isEmpty()
        ? RichText::fromString(CoreLocalizedStrings::shared().unnamedSectionTitle, sectionStyle.baseFont)
        : section.title;
    m_titleDocument->clear();
    fillSectionTitleDocument(
        *m_titleDocument, shown, textColor(), true, std::max(0.0, bounds().width() - 2 * textInset));
    // The order matters: the cut needs the filled document, and the link areas further down need
    // to know whether the cut copy is the one shown.
    m_truncatedTitle = titleTruncatedToHeight(*m_titleDocument, bounds().height());
    applyEditorColors();
    setToolTip(m_titleVisible ? QString() : section.title.string());
    setAccessibleName(section.title.string());
    m_activeRegionMap.removeAllRegions();
    setNeedsDisplay();
    if (m_editor)
        return;
    if (section.title.containsAnyHyperlinks())
        collectLinkRects(shownTitleDocument(), titleFrame().origin, section.id, m_activeRegionMap);
}

void SectionHeaderView::disclosureToggled(QObject* sender)
{
    auto* button = qobject_cast<QToolButton*>(sender);
    if (!button || !m_ec)
        return;
    SectionVisibilityActions actions(m_ec, std::make_shared<DataDrivenEditingHost>());
    if (button != m_disclosureButton)
        return;
    // The flag already holds the wanted state, so "on" means expand.
    if (m_disclosureOn)
        actions.expandSection({ section.id });
    else
        actions.collapseSection({ section.id });
    // Nothing changed (not editing): the button shows the section's state again.
    const std::optional<Section> now = m_ec->doc().sections().lookup(section.id);
    // Also covers a section no longer in the document. If an owner has already passed in the
    // toggled section, the states match as well, and the refresh simply shows the new one.
    if (!now || now->state == section.state)
        updateDisclosureButton();
}

void SectionHeaderView::updateDisclosureButton()
{
    const bool collapsed = section.state == Section::State::collapsed;
    m_disclosureOn = !collapsed;
    m_disclosureButton->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    m_disclosureButton->setAccessibleName(collapsed ? tr("Collapsed") : tr("Expanded"));
    placeChildren();
    updateDisclosureVisibility(std::nullopt);
}

// Enter and leave events pass their answer in; without one, the pointer's position is looked up,
// and a header that is not on screen counts as not hovered.
void SectionHeaderView::updateDisclosureVisibility(std::optional<bool> mouseInside)
{
    bool inside = false;
    if (mouseInside)
        inside = *mouseInside;
    else if (window() && isVisible())
        inside = rect().contains(mapFromGlobal(QCursor::pos()));
    // A collapsed section keeps its chevron at all times, while an expanded one shows it only
    // under the pointer.
    const bool shown = inside || section.state == Section::State::collapsed;
    // isVisibleTo gives the button's own setting even while the header itself is hidden, where
    // isVisible would be false.
    if (m_disclosureButton->isVisibleTo(this) != shown)
        m_disclosureButton->setVisible(shown);
}

void SectionHeaderView::placeChildren()
{
    // Children are plain widgets, placed in this widget's own pixels.
    const bool corner = std::holds_alternative<PositionedSection::OnLeft>(position)
        && section.state != Section::State::collapsed;
    const int x = width() - 2 - chevronSize;
    const int y = corner ? 4 : (height() - chevronSize) / 2;
    m_disclosureButton->move(std::max(0, x), std::max(0, y));
    if (m_editor) {
        const QRectF title = boundsToWidget().mapRect(titleFrame().toQRectF());
        QWidget* view = m_editor->view();
        // Leaves room for the chevron: 200 wide with the title at 8 gives 200 - 8 - 14 - 4 = 174,
        // and never less than 40. The width is set before sizeToFit, whose resulting height is
        // read back below and raised to the title's if smaller.
        view->resize(std::max(40, width() - int(title.left()) - chevronSize - 4), view->height());
        m_editor->sizeToFit();
        const int editorHeight = std::max(view->height(), int(std::ceil(title.height())));
        view->setGeometry(
            int(title.left()), int(title.center().y() - editorHeight / 2.0), view->width(), editorHeight);
    }
}

void SectionHeaderView::layoutView()
{
    placeChildren();
}

void SectionHeaderView::resizeEvent(QResizeEvent* event)
{
    CocoaView::resizeEvent(event);
    const double wanted = std::max(0.0, bounds().width() - 2 * textInset);
    const bool rewrap = std::abs(m_titleDocument->textWidth() - wanted) > 0.01;
    if (rewrap)
        m_titleDocument->setTextWidth(wanted);
    // A change of height alone keeps the line breaks but alters how many lines fit and where the
    // centred title starts, so the cut and the link areas are redone for it too.
    if (rewrap || m_truncatedForSize != bounds().size) {
        m_truncatedForSize = bounds().size;
        m_truncatedTitle = titleTruncatedToHeight(*m_titleDocument, bounds().height());
        m_activeRegionMap.removeAllRegions();
        if (!m_editor && section.title.containsAnyHyperlinks())
            collectLinkRects(shownTitleDocument(), titleFrame().origin, section.id, m_activeRegionMap);
    }
    placeChildren();
}

void SectionHeaderView::enterEvent(QEnterEvent* event)
{
    CocoaView::enterEvent(event);
    updateDisclosureVisibility(true);
}

void SectionHeaderView::leaveEvent(QEvent* event)
{
    CocoaView::leaveEvent(event);
    updateDisclosureVisibility(false);
}

void SectionHeaderView::draw(QPainter& painter, const Rect& dirtyRect)
{
    // Opaque: every pixel of the widget is ours, including the part of a row
    // that a fractional frame rounds out beyond the bounds.
    painter.fillRect(dirtyRect.toQRectF(), backgroundColor().toQColor());
    if (dirtyRect.intersection(bounds()).isEmpty() || !m_titleVisible || m_editor)
        return;
    const Rect title = titleFrame();
    painter.save();
    // The first line is kept even when it is taller than the header, so drawing has to be clipped.
    painter.setClipRect(bounds().toQRectF());
    // The document draws from its own origin; this moves it to the titleFrame origin that the link
    // areas were also computed from.
    painter.translate(title.minX(), title.minY());
    QAbstractTextDocumentLayout::PaintContext paint;
    paint.palette.setColor(QPalette::Text, textColor().toQColor());
    shownTitleDocument().documentLayout()->draw(&painter, paint);
    painter.restore();
}

} // namespace vellumark
