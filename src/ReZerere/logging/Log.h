#pragma once

// The log functions. Each builds one line "[File.cpp:12|TAG] message" from the
// caller's source location and hands it to the shared QvLogBuffer; none of
// them throws or waits for the buffer. Lines go only into the buffer, never
// to a system log.

#include <QString>

#include <exception>
#include <optional>
#include <source_location>
#include <utility>

namespace vellumark {

struct QvMonotonicRawClock;

void logError(const QString& message, std::source_location where = std::source_location::current());
void logErrorDescribing(
    const std::exception& error, std::source_location where = std::source_location::current());
void logSNO(const QString& message, std::source_location where = std::source_location::current());
void logSNOError(const std::exception& error, std::source_location where = std::source_location::current());
void logMessage(const QString& message, std::source_location where = std::source_location::current());

// A timing line "[File.cpp:12|TMG] name [main thread]: 37ms" (the mark only
// when called on the main thread). The line is quiet, entering the buffer
// only while elapsed-time logging is on, when fewer than thresholdMS
// milliseconds have passed since start.
void logTiming(const QString& name, const QvMonotonicRawClock& start, qint64 thresholdMS,
    std::source_location where = std::source_location::current());

// Prints "label (Module/area/File.cpp:12): 345ms" (the milliseconds since the
// process started) to standard output, and records the first such value for
// the report's header. Adds no line to the buffer.
void logLaunchTimer(const std::optional<QString>& label = std::nullopt,
    std::source_location where = std::source_location::current());

// Flips the elapsed-time switch and remembers it in the user defaults; the
// stored value is read again only when a buffer is made (the next launch).
void toggleElapsedTimeLogging();

// Logs with the error tag, then answers the fallback's result.
template <class Fallback>
auto logErrorAndReturn(
    Fallback&& fallback, const QString& message, std::source_location where = std::source_location::current())
{
    logError(message, where);
    return std::forward<Fallback>(fallback)();
}

// Logs with the should-not-happen tag, then answers the fallback's result.
template <class Fallback>
auto logSNOAndReturn(
    Fallback&& fallback, const QString& message, std::source_location where = std::source_location::current())
{
    logSNO(message, where);
    return std::forward<Fallback>(fallback)();
}

// The line a log call files: "[" + last path piece of fileIdentifier + ":" +
// line + tag + message. Tags are "|ERR] ", "|SNO] ", "|LOG] " and "|TMG] ".
QString logLine(const QString& fileIdentifier, int line, const QString& tag, const QString& message);

// A source file's identifier: its path from the source tree's "src/" folder
// on ("ReZerere/logging/Log.cpp"), or the path as given when it has none.
QString sourceFileIdentifier(const char* path);

} // namespace vellumark
