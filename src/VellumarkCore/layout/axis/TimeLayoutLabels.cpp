/*
 * Fills the time index with text, one label between two neighbouring cell starts of each row that
 * has a labeler, and can write the result to the log. It reads the rows, labelers and grid that
 * earlier steps of the layout update leave behind, so it has to run after them. The previous
 * labels double as the store of measured lines and are replaced only once the new list is
 * complete. A label keeps its x range in the grid's normalized units.
 */
#include "VellumarkCore/layout/axis/LabelLine.h"

#include "VellumarkCore/layout/axis/TimeLayout.h"

#include <ReZerere/logging/Log.h>
#include <ReZerere/text/CLocaleNumber.h>

#include <QHash>
#include <QStringList>

namespace vellumark {

void TimeLayout::updateLabels()
{
    // Lines of the previous labels, so that a scroll measures only the texts
    // that newly appear. The update clears the labels when the font changes.
    QHash<RichTextCacheKey, TextLine> measured;
    for (const PositionedLabel& label : std::as_const(m_labels)) {
        const RichTextCacheKey key { label.text, label.textStyle };
        if (!measured.contains(key))
            measured.insert(key, label.textLine);
    }

    QList<PositionedLabel> labels;
    const qsizetype count = std::min(m_rows.size(), m_xgrid.size());
    for (qsizetype i = 0; i < count; ++i) {
        const Row& row = m_rows[i];
        // A row has no labeler when its style asks for no labels or when they could not be thinned
        // enough to fit; it then adds nothing.
        const TimeIndexLabeler* labeler = i < m_labelers.size() ? m_labelers[i].get() : nullptr;
        if (!labeler)
            continue;
        const TimeIndexStyle::RowTextStyle textStyle = row.config.textStyle;
        const Font& rowFont = font(textStyle);
        // The header's own alignment holds only while every unit of the row is labelled; from a
        // step of 2 on, texts are leading.
        const TimeIndexTextAlignment alignment
            = row.step < 2 ? m_timelineHeaderStyle.textAlignment : TimeIndexTextAlignment::leading;
        const QList<XEntry>& cells = m_xgrid[i];
        // The last cell only closes the one before it: three cell starts give two labels, and an
        // empty or single-cell row gives none.
        for (qsizetype k = 0; k + 1 < cells.size(); ++k) {
            const XEntry& a = cells[k];
            const XEntry& b = cells[k + 1];
            const QString text = labeler->label(a.date, !row.allowsFullLabels);
            const auto cached = measured.constFind(RichTextCacheKey { text, textStyle });
            const TextLine line = cached != measured.cend() ? *cached : makeLabelLine(text, rowFont);
            labels.append({ .rowNumber = i,
                .y = row.baseline,
                .date = a.date,
                .text = text,
                .textLine = line,
                .textStyle = textStyle,
                .alignment = alignment,
                .normalizedXRange = { a.normalizedX, b.normalizedX } });
        }
    }
    m_labels = labels;
}

void TimeLayout::logIndexLayout() const
{
    logMessage(QStringLiteral("--- Time Index Layout ---"));
    QStringList parts;
    parts.reserve(m_labels.size());
    for (const PositionedLabel& label : m_labels) {
        parts.append(QString::number(label.rowNumber) + QLatin1Char(':')
            + shortestDecimalText(label.normalizedXRange.lowerBound) + QStringLiteral("...")
            + shortestDecimalText(label.normalizedXRange.upperBound) + QLatin1Char(':') + label.text);
    }
    logMessage(parts.join(QLatin1Char(' ')));
}

} // namespace vellumark
