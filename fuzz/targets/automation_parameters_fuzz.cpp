/*
 * Feeds arbitrary values to the parameter readers of one action in the action table. The first
 * byte picks the action; then, while input remains, one byte picks a field and a tagged value is
 * read for it. The map goes through the bus conversion and back, is measured, and is then read
 * under each field's name by all the readers listed, whatever kind the field declares. An
 * IntentFailure from the date readers is an ordinary outcome; other exceptions are left to end the
 * run.
 */
#include "FuzzEnvironment.h"

#include <VellumarkApp/automation/IntentHandling.h>
#include <VellumarkApp/automation/ShortcutParameters.h>

#include <VellumarkCore/automation/ShortcutActions.h>
#include <VellumarkCore/automation/ShortcutAnswerSize.h>
#include <VellumarkCore/time/TimeBounds.h>

#include <Platform/automation/AutomationBus.h>

#include <cstring>

VELLUMARK_FUZZ_START_APPLICATION

namespace {

using namespace vellumark;

// Reads values of every kind the bus may carry from the bytes: a tag byte,
// then the value.
class ValueReader {
public:
    ValueReader(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool atEnd() const { return m_at >= m_size; }
    // Past the end this yields 0 instead of failing, so a cut-off input still decodes: tag 0 means
    // a text, whose length byte is then 0 as well, giving an empty text.
    uint8_t byte() { return atEnd() ? 0 : m_data[m_at++]; }
    template <class T> T number()
    {
        T value {};
        // Near the end fewer bytes than T needs are copied and the rest stay zero: with 3 bytes
        // left, an int takes those three and one zero byte. Advancing by the count copied keeps
        // m_at from passing m_size.
        const size_t count = std::min(sizeof(T), m_size - std::min(m_at, m_size));
        std::memcpy(&value, m_data + m_at, count);
        m_at += count;
        return value;
    }
    QString text()
    {
        // The length byte asks for at most 255 bytes and is cut to what is left: 200 asked with 10
        // remaining gives 10.
        const size_t length = std::min<size_t>(byte(), m_size - std::min(m_at, m_size));
        const QString result = QString::fromUtf8(reinterpret_cast<const char*>(m_data + m_at), qsizetype(length));
        m_at += length;
        return result;
    }
    QVariant value(int depth = 0)
    {
        switch (byte() % 9) {
        case 0:
            return text();
        case 1:
            return QVariant(qlonglong(number<qint64>()));
        case 2: {
            // Date components, each present or not; any int at all.
            QVariantMap date;
            const uint8_t present = byte();
            const char* keys[] = { "era", "year", "month", "day" };
            for (int index = 0; index < 4; ++index) {
                if (present & (1 << index))
                    date.insert(QString::fromLatin1(keys[index]), number<int>());
            }
            return date;
        }
        case 3:
            return QVariantMap { { QStringLiteral("path"), text() } };
        case 4:
            return QVariantMap { { QStringLiteral("identifier"), text() },
                { QStringLiteral("originFile"), QVariantMap { { QStringLiteral("path"), text() } } },
                { QStringLiteral("type"), QVariant(qlonglong(number<qint64>())) } };
        case 5: {
            QVariantList list;
            const int count = byte() % 8;
            // Bounds the recursion: a list read at depth 4 still consumes its count byte but stays
            // empty.
            for (int index = 0; index < count && depth < 4; ++index)
                list.append(value(depth + 1));
            return list;
        }
        case 6:
            return bool(byte() & 1);
        case 7:
            return number<double>();
        default:
            return QVariant(number<int>());
        }
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

} // namespace

// The program's side of the bus: parameter values of any kind and shape,
// given to one action's parameters, through the bus's conversions and every
// reader an action uses.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    registerAutomationBusTypes();
    ValueReader reader(data, size);
    const std::span<const ShortcutAction> actions = shortcutActions();
    const ShortcutAction& action = actions[reader.byte() % actions.size()];
    QVariantMap values;
    while (!reader.atEnd() && !action.parameters.empty()) {
        const ShortcutValueField& field = action.parameters[reader.byte() % action.parameters.size()];
        // A field picked twice keeps its later value, since insert replaces.
        values.insert(QString(field.name), reader.value());
    }
    values = plainAutomationMap(busAutomationMap(values));
    (void)shortcutAnswerSize(QVariant(values));

    const ShortcutParameters parameters(values);
    const TimeBounds bounds({ 1900, 2101 }, TimeBounds::defaultPrecisionMode);
    for (const ShortcutValueField& field : action.parameters) {
        const QString name(field.name);
        // One try block per field: a failure in date() skips storableDate() for that field, but
        // the readers below still run.
        try {
            (void)parameters.date(name);
            (void)parameters.storableDate(name, bounds);
        } catch (const IntentFailure&) {
        }
        (void)parameters.string(name);
        (void)parameters.filePath(name);
        (void)parameters.integer(name);
        (void)parameters.floatingPoint(name);
        (void)parameters.boolean(name);
        (void)parameters.enumerationRawValue(name);
        (void)parameters.events(name);
        (void)parameters.event(name);
        (void)parameters.strings(name);
    }
    return 0;
}
