#pragma once

#include <Platform/attributed/AttributedString.h>

#include <QLabel>

namespace vellumark {

// Wrapped rich text shown on at most a number of lines: past them the text
// is cut at the end of the last line and ends in an ellipsis, and the links
// of what is kept keep working. Zero lines means no limit.
class LineLimitedLabel : public QLabel {
public:
    LineLimitedLabel(AttributedString text, int maxLines, QWidget* parent = nullptr);

    const AttributedString& fullText() const { return m_text; }
    int maxLines() const { return m_maxLines; }
    // The label text for a width (rich text when the text has links or
    // styles, else plain): the whole text when it fits the lines.
    QString elidedText(int width) const;
    // The characters kept for a width, or the whole length when it fits.
    qsizetype keptLength(int width) const;

    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int lineCount(const QString& plain, int width) const;

    AttributedString m_text;
    int m_maxLines;
    bool m_rich = false;
    // The last width asked for and its text: layouts ask again and again.
    mutable int m_memoWidth = -1;
    mutable QString m_memoText;
};

} // namespace vellumark
