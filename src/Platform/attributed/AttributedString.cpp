#include <Platform/attributed/AttributedString.h>

#include <QHashFunctions>

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace vellumark {

namespace {

// Texts of one run mostly repeat a few lengths with one dictionary (the
// titles of a document's events): an equal one-run list made lately on this
// thread is shared instead of making another. The lists are copied on write.
QList<AttributedString::Run> sharedSingleRun(qsizetype length, const AttributeDictionary& attributes)
{
    using Run = AttributedString::Run;
    constexpr std::size_t recentCount = 16;
    thread_local std::array<QList<Run>, recentCount> recent;
    thread_local std::size_t next = 0;
    for (const QList<Run>& candidate : recent) {
        if (candidate.size() == 1 && candidate.front().length == length
            && candidate.front().attributes == attributes)
            return candidate;
    }
    // One run in a list of exactly its size.
    QList<Run> made(1, Run { length, attributes });
    recent[next] = made;
    next = (next + 1) % recentCount;
    return made;
}

bool sameValue(const AttributeValue* a, const AttributeValue* b)
{
    if (!a || !b)
        return a == b;
    return *a == *b;
}

bool isParagraphBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2029);
}

} // namespace

AttributedString::AttributedString(const QString& text, const AttributeDictionary& attributes)
    : m_text(text)
{
    if (!text.isEmpty())
        m_runs = sharedSingleRun(text.size(), attributes);
}

TextRange AttributedString::checked(TextRange range) const
{
    Q_ASSERT_X(range.start >= 0 && range.start <= range.end && range.end <= m_text.size(), "AttributedString",
        "range outside the text");
    const qsizetype start = std::clamp<qsizetype>(range.start, 0, m_text.size());
    return { start, std::clamp<qsizetype>(range.end, start, m_text.size()) };
}

const AttributeDictionary& AttributedString::attributes(qsizetype index, TextRange* effectiveRange) const
{
    Q_ASSERT_X(index >= 0 && index < m_text.size(), "AttributedString::attributes", "index outside the text");
    static const AttributeDictionary none;
    // Appending asks for the last character's attributes each time: answer
    // that from the last run, so that building a text stays linear.
    if (!m_runs.isEmpty() && index < m_text.size() && index >= m_text.size() - m_runs.last().length) {
        if (effectiveRange)
            *effectiveRange = { m_text.size() - m_runs.last().length, m_text.size() };
        return m_runs.last().attributes;
    }
    qsizetype position = 0;
    for (const Run& run : m_runs) {
        if (index < position + run.length) {
            if (effectiveRange)
                *effectiveRange = { position, position + run.length };
            return run.attributes;
        }
        position += run.length;
    }
    if (effectiveRange)
        *effectiveRange = { m_text.size(), m_text.size() };
    return none;
}

void AttributedString::enumerateAttribute(
    AttributeKey key, TextRange range, const AttributeVisitor& visitor) const
{
    // Runs that agree on this one attribute are handed over as one segment.
    const AttributeValue* current = nullptr;
    TextRange segment { checked(range).start, checked(range).start };
    bool stop = false;
    enumerateAttributes(range, [&](const AttributeDictionary& attributes, TextRange run, bool& stopRuns) {
        const AttributeValue* value = attributes.value(key);
        if (!segment.isEmpty() && !sameValue(current, value)) {
            visitor(current, segment, stop);
            if (stop) {
                stopRuns = true;
                return;
            }
            segment = { run.start, run.start };
        }
        current = value;
        segment.end = run.end;
    });
    if (!stop && !segment.isEmpty())
        visitor(current, segment, stop);
}

void AttributedString::enumerateAttributes(TextRange range, const RunVisitor& visitor) const
{
    range = checked(range);
    bool stop = false;
    qsizetype position = 0;
    for (const Run& run : m_runs) {
        const qsizetype runEnd = position + run.length;
        const qsizetype start = std::max(position, range.start);
        const qsizetype end = std::min(runEnd, range.end);
        position = runEnd;
        if (start >= end)
            continue;
        visitor(run.attributes, { start, end }, stop);
        if (stop)
            return;
    }
}

AttributedString AttributedString::substring(TextRange range) const
{
    range = checked(range);
    AttributedString result;
    result.m_text = m_text.mid(range.start, range.length());
    enumerateAttributes(range, [&](const AttributeDictionary& attributes, TextRange run, bool&) {
        result.m_runs.append(Run { run.length(), attributes });
    });
    return result;
}

void AttributedString::append(const AttributedString& other)
{
    // Readers build their text by appending: extending or pushing the last
    // run keeps that linear where a general replacement would walk every run.
    if (other.isEmpty())
        return;
    m_text.append(other.m_text);
    for (const Run& run : other.m_runs) {
        if (!m_runs.isEmpty() && m_runs.last().attributes == run.attributes)
            m_runs.last().length += run.length;
        else
            m_runs.append(run);
    }
}

void AttributedString::append(const QString& text, const AttributeDictionary& attributes)
{
    append(AttributedString(text, attributes));
}

void AttributedString::insert(qsizetype index, const AttributedString& other)
{
    replaceCharacters({ index, index }, other);
}

void AttributedString::deleteCharacters(TextRange range)
{
    replaceCharacters(range, AttributedString());
}

void AttributedString::replaceCharacters(TextRange range, const AttributedString& replacement)
{
    range = checked(range);
    if (range.isEmpty() && replacement.isEmpty())
        return;
    const qsizetype first = splitRunAt(range.start);
    const qsizetype last = splitRunAt(range.end);
    m_runs.remove(first, last - first);
    for (qsizetype i = 0; i < replacement.m_runs.size(); ++i)
        m_runs.insert(first + i, replacement.m_runs[i]);
    m_text.replace(range.start, range.length(), replacement.m_text);
    normalize();
}

void AttributedString::replaceCharacters(TextRange range, const QString& replacement)
{
    range = checked(range);
    AttributeDictionary attributes;
    if (!range.isEmpty())
        attributes = this->attributes(range.start);
    else if (range.start > 0)
        attributes = this->attributes(range.start - 1);
    else if (!m_text.isEmpty())
        attributes = this->attributes(0);
    replaceCharacters(range, AttributedString(replacement, attributes));
}

template <class Edit> void AttributedString::editRuns(TextRange range, Edit edit)
{
    range = checked(range);
    if (range.isEmpty())
        return;
    const qsizetype first = splitRunAt(range.start);
    const qsizetype last = splitRunAt(range.end);
    for (qsizetype i = first; i < last; ++i)
        edit(m_runs[i].attributes);
    // A single run has no neighbour to merge with.
    if (m_runs.size() > 1)
        normalize();
    // A text restyled whole (a title given its style's font) shares its run
    // again.
    if (m_runs.size() == 1)
        m_runs = sharedSingleRun(m_runs.front().length, m_runs.front().attributes);
}

void AttributedString::setAttributes(const AttributeDictionary& attributes, TextRange range)
{
    editRuns(range, [&](AttributeDictionary& run) { run = attributes; });
}

void AttributedString::addAttribute(AttributeKey key, const AttributeValue& value, TextRange range)
{
    editRuns(range, [&](AttributeDictionary& run) { run.set(key, value); });
}

void AttributedString::addAttributes(const AttributeDictionary& attributes, TextRange range)
{
    editRuns(range, [&](AttributeDictionary& run) { run.merge(attributes); });
}

void AttributedString::removeAttribute(AttributeKey key, TextRange range)
{
    editRuns(range, [&](AttributeDictionary& run) { run.remove(key); });
}

void AttributedString::fixAttributes(TextRange range)
{
    range = checked(range);
    qsizetype start = range.start;
    while (start > 0 && !isParagraphBreak(m_text[start - 1]))
        --start;
    // An empty range still fixes the paragraph it lies in.
    do {
        if (start >= m_text.size())
            break;
        qsizetype end = start;
        while (end < m_text.size() && !isParagraphBreak(m_text[end]))
            ++end;
        if (end < m_text.size()) {
            // CR LF ends one paragraph.
            end += (m_text[end] == u'\r' && end + 1 < m_text.size() && m_text[end + 1] == u'\n') ? 2 : 1;
        }
        if (const AttributeValue* style = attributes(start).value(AttributeKey::paragraphStyle)) {
            const AttributeValue copy = *style;
            addAttribute(AttributeKey::paragraphStyle, copy, { start, end });
        } else {
            removeAttribute(AttributeKey::paragraphStyle, { start, end });
        }
        start = end;
    } while (start < range.end);
}

qsizetype AttributedString::splitRunAt(qsizetype offset)
{
    qsizetype position = 0;
    for (qsizetype i = 0; i < m_runs.size(); ++i) {
        if (position == offset)
            return i;
        // Read without writing: a list shared with other texts is copied
        // only where a run is split.
        const qsizetype runEnd = position + std::as_const(m_runs)[i].length;
        if (offset < runEnd) {
            Run tail { runEnd - offset, m_runs[i].attributes };
            m_runs[i].length = offset - position;
            m_runs.insert(i + 1, std::move(tail));
            return i + 1;
        }
        position = runEnd;
    }
    return m_runs.size();
}

void AttributedString::normalize()
{
    QList<Run> merged;
    merged.reserve(m_runs.size());
    for (Run& run : m_runs) {
        if (run.length <= 0)
            continue;
        if (!merged.isEmpty() && merged.last().attributes == run.attributes)
            merged.last().length += run.length;
        else
            merged.append(std::move(run));
    }
    m_runs = std::move(merged);
}

size_t qHash(const AttributedString& text, size_t seed)
{
    seed = ::qHash(text.string(), seed);
    for (const AttributedString::Run& run : text.runs())
        seed = qHash(run.attributes, qHashMulti(seed, run.length));
    return seed;
}

} // namespace vellumark
