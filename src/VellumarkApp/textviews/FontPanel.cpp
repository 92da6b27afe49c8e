/*
 * Keeps one font dialog for the application and routes its choices to whoever opened it last.
 * orderFront replaces the sender, a choice in the dialog passes through chooseFont, and the
 * receiver gets its new fonts from convertFont.
 */
#include "VellumarkApp/textviews/FontPanel.h"

#include <VellumarkCore/editing/FontManager.h>

#include <QFontDialog>
#include <QSignalBlocker>

namespace vellumark {

FontPanel& FontPanel::shared()
{
    static FontPanel* panel = new FontPanel();
    return *panel;
}

void FontPanel::orderFront(QWidget* parent, const std::optional<Font>& current, ChangeFontSender send)
{
    m_send = std::move(send);
    // The dialog belongs to the first parent. If it is deleted with that parent, the QPointer
    // turns null and the next call makes a new one.
    if (!m_dialog) {
        m_dialog = new QFontDialog(parent);
        m_dialog->setObjectName(QStringLiteral("font-panel"));
        m_dialog->setWindowTitle(QStringLiteral("Fonts"));
        // Changes apply as they are chosen: the panel stays open beside the window.
        m_dialog->setOption(QFontDialog::NoButtons, true);
        m_dialog->setModal(false);
        connect(m_dialog, &QFontDialog::currentFontChanged, this,
            [this](const QFont& font) { chooseFont(font); });
    }
    if (current) {
        // Showing the current font is no choice: without the blocker, currentFontChanged would
        // send a font change back to the text.
        const QSignalBlocker blocker(m_dialog);
        m_dialog->setCurrentFont(current->toQFont());
    }
    m_dialog->show();
    m_dialog->raise();
}

QFontDialog* FontPanel::dialog() const
{
    return m_dialog;
}

bool FontPanel::isVisible() const
{
    return m_dialog && m_dialog->isVisible();
}

void FontPanel::chooseFont(const QFont& font)
{
    // Stored before sending, because the receiver may call convertFont at once.
    m_chosen = Font::fromQFont(font);
    if (m_send)
        m_send(this);
}

Font FontPanel::convertFont(const Font& font) const
{
    if (!m_chosen)
        return font;
    Font sized = font;
    sized.symbolicTraits = m_chosen->symbolicTraits;
    sized.pointSize = m_chosen->pointSize;
    return FontManager::shared()->convertFont(sized, m_chosen->familyName);
}

} // namespace vellumark
