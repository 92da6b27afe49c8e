/*
 * A tool bar that toggles bold, italic and underline and edits links in a text view. A click goes
 * through toggleStyle to the view that target picks, and syncWithTextView then reads the outcome
 * back into the check marks. The three m_is flags hold what the last sync saw, and the next bold
 * or italic toggle decides from them whether to add or remove the trait.
 */
#include "VellumarkApp/inspector/NoteFormattingTitlebarAccessoryVC.h"

#include "VellumarkApp/textviews/QvNSTextView.h"

#include <VellumarkCore/editing/SelectionHyperlinkState.h>

#include <QAction>
#include <QIcon>

namespace vellumark {

namespace {

QAction* addFormattingAction(QToolBar& bar, const QString& themeIcon, const QString& fallback, const QString& name)
{
    QAction* action = bar.addAction(QIcon::fromTheme(themeIcon), fallback);
    // A theme that lacks the icon yields a null one, and the short text then stands in for it.
    if (action->icon().isNull())
        action->setIconText(fallback);
    action->setToolTip(name);
    action->setObjectName(name);
    return action;
}

} // namespace

NoteFormattingTitlebarAccessoryVC::NoteFormattingTitlebarAccessoryVC(QvNSTextView* textView, QWidget* parent)
    : QToolBar(parent)
    , m_textView(textView)
{
    setObjectName(QStringLiteral("NoteFormattingBar"));
    setMovable(false);
    setFloatable(false);
    setContentsMargins(4, 0, 4, 0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_bold = addFormattingAction(*this, QStringLiteral("format-text-bold"), QStringLiteral("B"), QStringLiteral("Bold"));
    m_italic
        = addFormattingAction(*this, QStringLiteral("format-text-italic"), QStringLiteral("I"), QStringLiteral("Italic"));
    m_underline = addFormattingAction(
        *this, QStringLiteral("format-text-underline"), QStringLiteral("U"), QStringLiteral("Underline"));
    for (QAction* action : { m_bold, m_italic, m_underline })
        action->setCheckable(true);
    addSeparator();
    m_link = addFormattingAction(
        *this, QStringLiteral("insert-link"), QStringLiteral("Link"), QStringLiteral("Add or Edit Link"));
    // The link button stays off until a sync finds an editable view that offers a link action.
    m_link->setEnabled(false);

    connect(m_bold, &QAction::triggered, this, [this] { toggleStyle(Style::bold); });
    connect(m_italic, &QAction::triggered, this, [this] { toggleStyle(Style::italic); });
    connect(m_underline, &QAction::triggered, this, [this] { toggleStyle(Style::underline); });
    connect(m_link, &QAction::triggered, this, [this] {
        if (QvNSTextView* view = target())
            view->qv_addOrEditHyperlink();
    });
}

QvNSTextView* NoteFormattingTitlebarAccessoryVC::target() const
{
    // Focus wins over the view given at construction. That one is held by a QPointer, so the
    // result is null once it has been destroyed.
    if (QvNSTextView* focused = QvNSTextView::focusedTextView(this))
        return focused;
    return m_textView;
}

void NoteFormattingTitlebarAccessoryVC::syncWithTextView(const QvNSTextView& view)
{
    const AttributeDictionary typing = attributesForCharFormat(view.currentCharFormat(), view.fontScale());
    if (const Font* font = typing.get<Font>(AttributeKey::font)) {
        m_isBold = font->isBold();
        m_isItalic = font->isItalic();
        m_italic->setChecked(m_isItalic);
        const qint64* underline = typing.get<qint64>(AttributeKey::underlineStyle);
        // A missing attribute and a stored 0 both count as no underline.
        m_isUnderlined = underline && *underline != 0;
        m_underline->setChecked(m_isUnderlined);
    } else {
        // Without a font only the bold state is known to be off.
        m_isBold = false;
    }
    // setChecked does not emit triggered, so a sync cannot start another toggle.
    m_bold->setChecked(m_isBold);
    m_link->setEnabled(
        !view.isReadOnly() && SelectionHyperlinkState::addOrEditAction(view.hyperlinkState()).has_value());
}

void NoteFormattingTitlebarAccessoryVC::toggleStyle(Style style)
{
    QvNSTextView* view = target();
    if (!view || view->isReadOnly()) {
        // The click has already flipped the check mark, so a refused toggle puts all three back to
        // the last synced state.
        m_bold->setChecked(m_isBold);
        m_italic->setChecked(m_isItalic);
        m_underline->setChecked(m_isUnderlined);
        return;
    }
    if (style == Style::underline) {
        view->toggleUnderlineOfSelection();
    } else {
        const quint32 trait = style == Style::bold ? boldTrait : italicTrait;
        // Read from the flag, because the action's own check mark has already flipped by now.
        const bool removing = style == Style::bold ? m_isBold : m_isItalic;
        view->applyFontChange(style == Style::bold ? QStringLiteral("Bold") : QStringLiteral("Italic"),
            [trait, removing](const Font& font) {
                // Only the one bit changes: removing bold from a bold italic font leaves italic
                // set.
                const quint32 traits = removing ? font.symbolicTraits & ~trait : font.symbolicTraits | trait;
                if (std::optional<Font> face = font.withSymbolicTraits(traits))
                    return *face;
                // With no face for these traits, the font keeps its other fields and carries the
                // new traits under a synthesized name, so the style is still recorded.
                Font changed = font;
                changed.symbolicTraits = traits;
                changed.postScriptName = Font::synthesizedPostScriptName(font.familyName, traits);
                return changed;
            });
    }
    syncWithTextView(*view);
}

} // namespace vellumark
