#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

class QLabel;

namespace vellumark {

// The status line of an import sheet. The import's status texts begin with
// an emoji (✅ for a completed run, ⚠️ for a failure) that the fonts we
// ship lack, so a leading one is drawn as a symbol of its own in front of
// the words; any other text is shown as it is.
class CSVStatusLine final : public QWidget {
    Q_OBJECT
public:
    enum class Symbol : std::uint8_t { none, success, warning };

    explicit CSVStatusLine(QWidget* parent = nullptr);

    // The text as the status gives it, emoji included.
    void setText(const QString& text);
    const QString& text() const { return m_text; }
    Symbol symbol() const { return m_symbol; }
    // The words shown after the symbol.
    QLabel* label() const { return m_label; }

    struct Parts {
        Symbol symbol = Symbol::none;
        QString words;
        bool operator==(const Parts&) const = default;
    };
    static Parts split(const QString& text);

private:
    QString m_text;
    Symbol m_symbol = Symbol::none;
    QWidget* m_symbolView = nullptr;
    QLabel* m_label = nullptr;
};

} // namespace vellumark
