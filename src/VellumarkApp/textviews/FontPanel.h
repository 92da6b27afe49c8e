#pragma once

#include <Platform/attributed/Font.h>

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QFont;
class QFontDialog;
class QWidget;

namespace vellumark {

// The application's font panel: one non-modal font dialog. Choosing a font
// in it sends "changeFont:" (with the panel as sender) to whoever opened it
// last; the receiver rewrites fonts through convertFont.
class FontPanel final : public QObject {
public:
    using ChangeFontSender = std::function<void(QObject* sender)>;

    static FontPanel& shared();

    // Shows the panel with the font, sending its changes through send.
    void orderFront(QWidget* parent, const std::optional<Font>& current, ChangeFontSender send);
    bool isVisible() const;
    QFontDialog* dialog() const;

    // As choosing a font in the panel does: remembers it and sends the change.
    void chooseFont(const QFont& font);
    // The font with the chosen family, size and traits.
    Font convertFont(const Font& font) const;
    std::optional<Font> chosenFont() const { return m_chosen; }

private:
    FontPanel() = default;

    QPointer<QFontDialog> m_dialog;
    ChangeFontSender m_send;
    std::optional<Font> m_chosen;
};

} // namespace vellumark
