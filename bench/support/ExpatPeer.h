#pragma once

// expat configured as XMLParser configures it, with handlers that do
// nothing: the bare parse that our readers are measured against.

#include <QByteArray>

#include <expat.h>

#include <algorithm>

namespace expatpeer {

inline void XMLCALL start(void*, const char*, const char**)
{
}
inline void XMLCALL end(void*, const char*)
{
}
inline void XMLCALL characters(void*, const char*, int)
{
}

// Fed in the same pieces as XMLParser feeds it.
inline bool parseWithExpat(const QByteArray& data)
{
    XML_Parser parser = XML_ParserCreateNS(nullptr, '\x01');
    XML_SetReturnNSTriplet(parser, XML_TRUE);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetElementHandler(parser, start, end);
    XML_SetCharacterDataHandler(parser, characters);
    constexpr qsizetype pieceSize = 1 << 24;
    qsizetype offset = 0;
    XML_Status status = XML_STATUS_OK;
    do {
        const qsizetype length = std::min(pieceSize, data.size() - offset);
        const bool isFinal = offset + length == data.size();
        status = XML_Parse(parser, data.constData() + offset, int(length), isFinal ? XML_TRUE : XML_FALSE);
        offset += length;
    } while (status == XML_STATUS_OK && offset < data.size());
    XML_ParserFree(parser);
    return status == XML_STATUS_OK;
}

} // namespace expatpeer
