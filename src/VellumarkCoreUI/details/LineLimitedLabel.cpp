#include "VellumarkCoreUI/details/LineLimitedLabel.h"

#include "VellumarkCoreUI/details/DetailsText.h"

#include <QResizeEvent>
#include <QTextLayout>

#include <algorithm>

namespace vellumark {

namespace {

const QChar ellipsis(0x2026);

// QTextLayout breaks lines only at line separators.
QString measurable(QString plain)
{
    plain.replace(QStringLiteral("\r\n"), QChar(QChar::LineSeparator));
    plain.replace(u'\n', QChar::LineSeparator);
    plain.replace(u'\r', QChar::LineSeparator);
    return plain;
}

// The text a plain label draws: a plain label draws paragraph and line
// separators and an attachment's replacement character as glyphs, so they
// become line breaks or go; breaks at the very end would only add empty lines.
QString displayedPlain(QString plain)
{
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(u'\r', u'\n');
    plain.replace(QChar::LineSeparator, u'\n');
    plain.replace(QChar::ParagraphSeparator, u'\n');
    plain.remove(QChar::ObjectReplacementCharacter);
    // Frame marks of a rich text document's structure.
    plain.remove(QChar(0xfdd0));
    plain.remove(QChar(0xfdd1));
    while (plain.endsWith(u'\n'))
        plain.chop(1);
    return plain;
}

// Breaks at the very end would only add empty lines below the text.
QString displayedHTML(QString html)
{
    static const QString lineBreak = QStringLiteral("<br>");
    while (html.endsWith(lineBreak))
        html.chop(lineBreak.size());
    return html;
}

} // namespace

LineLimitedLabel::LineLimitedLabel(AttributedString text, int maxLines, QWidget* parent)
    : QLabel(parent)
    , m_text(std::move(text))
    , m_maxLines(maxLines)
{
    // Plain text skips the rich text document, which costs most of a label.
    m_rich = std::any_of(m_text.runs().cbegin(), m_text.runs().cend(),
        [](const AttributedString::Run& run) { return !run.attributes.isEmpty(); });
    setTextFormat(m_rich ? Qt::RichText : Qt::PlainText);
    setWordWrap(true);
    if (m_rich) {
        setOpenExternalLinks(true);
        setTextInteractionFlags(Qt::TextBrowserInteraction);
    }
    setAlignment(Qt::AlignLeading | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setText(m_rich ? displayedHTML(htmlOfAttributedString(m_text)) : displayedPlain(m_text.string()));
}

int LineLimitedLabel::lineCount(const QString& plain, int width) const
{
    QTextLayout layout(measurable(plain), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

qsizetype LineLimitedLabel::keptLength(int width) const
{
    const QString plain = m_text.string();
    if (m_maxLines <= 0 || width <= 0)
        return plain.size();
    // One short line fits without a layout.
    const bool oneLine = std::none_of(plain.cbegin(), plain.cend(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
    if (oneLine && fontMetrics().horizontalAdvance(plain) <= width)
        return plain.size();
    if (lineCount(plain, width) <= m_maxLines)
        return plain.size();
    // Where the last allowed line ends, then back until the ellipsis fits too.
    QTextLayout layout(measurable(plain), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qsizetype end = plain.size();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (++lines == m_maxLines) {
            end = line.textStart() + line.textLength();
            break;
        }
    }
    layout.endLayout();
    while (end > 0) {
        qsizetype kept = end;
        while (kept > 0 && (plain.at(kept - 1).isSpace() || plain.at(kept - 1).isLowSurrogate()))
            --kept;
        if (lineCount(plain.left(kept) + ellipsis, width) <= m_maxLines)
            return kept;
        end = kept - 1;
        if (end > 0 && plain.at(end).isLowSurrogate())
            --end;
    }
    return 0;
}

QString LineLimitedLabel::elidedText(int width) const
{
    if (width == m_memoWidth)
        return m_memoText;
    const qsizetype kept = keptLength(width);
    QString text;
    if (kept >= m_text.length())
        text = m_rich ? displayedHTML(htmlOfAttributedString(m_text)) : displayedPlain(m_text.string());
    else if (m_rich)
        text = htmlOfAttributedString(m_text.substring({ 0, kept })) + ellipsis;
    else
        text = displayedPlain(m_text.string().left(kept)) + ellipsis;
    m_memoWidth = width;
    m_memoText = text;
    return text;
}

int LineLimitedLabel::heightForWidth(int width) const
{
    const QString wanted = elidedText(width - contentsMargins().left() - contentsMargins().right());
    if (wanted == text())
        return QLabel::heightForWidth(width);
    // Measured on a twin holding the text this width will show.
    QLabel twin;
    twin.setFont(font());
    twin.setWordWrap(true);
    twin.setTextFormat(textFormat());
    twin.setContentsMargins(contentsMargins());
    twin.setText(wanted);
    return twin.heightForWidth(width);
}

void LineLimitedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    const QString wanted = elidedText(contentsRect().width());
    if (wanted != text())
        setText(wanted);
}

} // namespace vellumark
