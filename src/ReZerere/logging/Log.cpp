#include "ReZerere/logging/Log.h"

#include "ReZerere/logging/QvLogBuffer.h"
#include "ReZerere/time/QvMonotonicRawClock.h"

#include <Platform/errors/Error.h>
#include <Platform/executors/MainThread.h>

#include <cstdio>
#include <memory>

namespace vellumark {

namespace {
void file(const QString& tag, const QString& message, const std::source_location& where)
{
    QvLogBuffer::shared().queue(
        logLine(sourceFileIdentifier(where.file_name()), int(where.line()), tag, message), false);
}
} // namespace

QString logLine(const QString& fileIdentifier, int line, const QString& tag, const QString& message)
{
    const QString lastPiece = fileIdentifier.section(QLatin1Char('/'), -1);
    return QLatin1Char('[') + lastPiece + QLatin1Char(':') + QString::number(line) + tag + message;
}

QString sourceFileIdentifier(const char* path)
{
    const QString full = QString::fromUtf8(path);
    const qsizetype src = full.lastIndexOf(QLatin1String("/src/"));
    return src < 0 ? full : full.mid(src + 5);
}

void logError(const QString& message, std::source_location where)
{
    file(QStringLiteral("|ERR] "), message, where);
}

void logErrorDescribing(const std::exception& error, std::source_location where)
{
    const auto* ours = dynamic_cast<const Error*>(&error);
    file(QStringLiteral("|ERR] "), ours ? ours->description() : QString::fromUtf8(error.what()), where);
}

void logSNO(const QString& message, std::source_location where)
{
    file(QStringLiteral("|SNO] "), message, where);
}

void logSNOError(const std::exception& error, std::source_location where)
{
    file(QStringLiteral("|SNO] "), QString::fromUtf8(error.what()), where);
}

void logMessage(const QString& message, std::source_location where)
{
    file(QStringLiteral("|LOG] "), message, where);
}

void logTiming(
    const QString& name, const QvMonotonicRawClock& start, qint64 thresholdMS, std::source_location where)
{
    const qint64 elapsed = start.elapsedMilliseconds();
    QString message = name;
    if (isMainThread())
        message += QStringLiteral(" [main thread]");
    message += QStringLiteral(": ") + QString::number(elapsed) + QStringLiteral("ms");
    QvLogBuffer::shared().queue(logLine(sourceFileIdentifier(where.file_name()), int(where.line()),
                                    QStringLiteral("|TMG] "), message),
        elapsed < thresholdMS);
}

void logLaunchTimer(const std::optional<QString>& label, std::source_location where)
{
    const qint64 ms = millisecondsSinceProcessStart();
    const QString line = label.value_or(QStringLiteral("launch timer")) + QStringLiteral(" (")
        + sourceFileIdentifier(where.file_name()) + u':' + QString::number(where.line())
        + QStringLiteral("): ") + QString::number(ms) + QStringLiteral("ms\n");
    std::fputs(line.toUtf8().constData(), stdout);
    std::fflush(stdout);
    QvLogBuffer::shared().recordStartupMS(ms);
}

void toggleElapsedTimeLogging()
{
    QvLogBuffer::shared().toggleLogElapsedTimes();
}

std::future<QString> logBufferReport()
{
    auto promise = std::make_shared<std::promise<QString>>();
    std::future<QString> report = promise->get_future();
    QvLogBuffer::shared().post([promise](QvLogBuffer& buffer) { promise->set_value(buffer.report()); });
    return report;
}

} // namespace vellumark
