#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace vellumark::fuzz {

// Starts Qt once per process (offscreen, settings and caches in a temporary
// folder), as the readers expect to run inside the application.
void startApplication();

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Text readers get the bytes as UTF-8, as a pasted or stored text reaches them.
inline QString text(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace vellumark::fuzz

// Every harness starts Qt before its first input.
#define VELLUMARK_FUZZ_START_APPLICATION                                                                     \
    extern "C" int LLVMFuzzerInitialize(int*, char***)                                                       \
    {                                                                                                        \
        vellumark::fuzz::startApplication();                                                                 \
        return 0;                                                                                            \
    }
