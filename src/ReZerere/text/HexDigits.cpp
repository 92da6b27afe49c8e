#include "ReZerere/text/HexDigits.h"

namespace vellumark {

std::optional<std::uint64_t> readUnsignedHex(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const QChar c : text) {
        const std::optional<int> digit = hexDigitValue(c);
        if (!digit || value > (UINT64_MAX >> 4))
            return std::nullopt;
        value = (value << 4) | std::uint64_t(*digit);
    }
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

} // namespace vellumark
