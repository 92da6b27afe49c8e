/*
 * Estimates how many bytes an answer takes, by walking a QVariant recursively and adding fixed
 * allowances to the UTF-8 length of its texts. The result is meant for comparison with a limit and
 * is not an exact message size.
 */
#include <VellumarkCore/automation/ShortcutAnswerSize.h>

#include <Platform/automation/AutomationBus.h>

#include <QByteArray>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace vellumark {

namespace {

// A string's length word, its terminator and alignment.
constexpr qint64 textOverhead = 8;
// A variant's signature, a dictionary entry's alignment and the like.
constexpr qint64 itemOverhead = 16;

qint64 textSize(QStringView text) { return shortcutUTF8Size(text) + textOverhead; }

} // namespace

QString shortcutAnswerTooLargeText()
{
    return QStringLiteral("The result is too large to return; save it to a file instead.");
}

// Counts without converting, so no second copy of a long text is made. "aé€" gives 1 + 2 + 3 = 6.
qint64 shortcutUTF8Size(QStringView text)
{
    qint64 size = 0;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        // A surrogate pair makes four bytes, two for each half.
        size += unit < 0x80 ? 1 : unit < 0x800 || c.isSurrogate() ? 2 : 3;
    }
    return size;
}

// Branches on the exact stored type, and maps and lists call it again for their values. The string
// "abc" counts 3 + 8 = 11, and a QVariantList holding just that string 16 + 16 + 11 = 43.
qint64 shortcutAnswerSize(const QVariant& value)
{
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<QString>())
        return textSize(value.toString());
    if (type == QMetaType::fromType<QByteArray>())
        return value.toByteArray().size() + textOverhead;
    if (type == QMetaType::fromType<QVariantMap>()) {
        const QVariantMap map = value.toMap();
        qint64 size = itemOverhead;
        for (auto it = map.begin(); it != map.end(); ++it)
            size += textSize(it.key()) + itemOverhead + shortcutAnswerSize(it.value());
        return size;
    }
    if (type == QMetaType::fromType<QVariantList>()) {
        qint64 size = itemOverhead;
        for (const QVariant& item : value.toList())
            size += itemOverhead + shortcutAnswerSize(item);
        return size;
    }
    if (type == QMetaType::fromType<QStringList>()) {
        qint64 size = itemOverhead;
        for (const QString& item : value.toStringList())
            size += textSize(item);
        return size;
    }
    if (type == QMetaType::fromType<AutomationEventStructList>()) {
        qint64 size = itemOverhead;
        for (const AutomationEventStruct& event : value.value<AutomationEventStructList>()) {
            size += textSize(event.identifier) + textSize(event.displayString) + textSize(event.subtitle)
                + textSize(event.filePath) + textSize(event.fileName) + textSize(event.fileType) + itemOverhead;
        }
        return size;
    }
    // The same sum as for one element of the list above, so a field added to one must be added to
    // both. With all six texts empty it is 6 * 8 + 16 = 64.
    if (type == QMetaType::fromType<AutomationEventStruct>()) {
        const auto event = value.value<AutomationEventStruct>();
        return textSize(event.identifier) + textSize(event.displayString) + textSize(event.subtitle)
            + textSize(event.filePath) + textSize(event.fileName) + textSize(event.fileType) + itemOverhead;
    }
    // Numbers, booleans and other small values. A type that carries text or bytes needs a branch
    // of its own above, as here it would count as 16 whatever its length.
    return itemOverhead;
}

} // namespace vellumark
