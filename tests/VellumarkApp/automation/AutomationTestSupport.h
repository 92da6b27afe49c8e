#pragma once

// Shared by the automation tests: a document controller with the automation
// service beside it, and actions run in process until they answer.

#include "VellumarkApp/AppTestSupport.h"

#include <VellumarkApp/automation/AutomationService.h>
#include <VellumarkApp/files/DocumentEncryptionCache.h>
#include <VellumarkApp/files/DocumentFileIO.h>
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/document/TimelineNSDocument.h>

#include <VellumarkCore/automation/ShortcutResponse.h>

#include "support/TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

namespace vellumark::test {

// The event titles of the file as it is on disk.
inline QStringList storedEventTitles(const QString& path)
{
    DocumentReadResult read = readDocumentFile(path, DocumentEncryptionCache::shared());
    return read.loaded ? eventTitles(*read.loaded->document) : QStringList();
}

inline QVariantMap fileValue(const QString& path) { return { { QStringLiteral("path"), path } }; }

inline QVariantMap dateValue(int year, int month, int day)
{
    return { { QStringLiteral("year"), year }, { QStringLiteral("month"), month }, { QStringLiteral("day"), day } };
}

class AutomationTest : public ::testing::Test {
protected:
    void SetUp() override { folder = makeScratchFolder(QStringLiteral("automation")); }

    QString path(const QString& name) const { return QDir(folder).filePath(name); }

    // Runs the action and waits for its answer.
    ShortcutResponse perform(const QString& action, const QVariantMap& parameters)
    {
        std::optional<ShortcutResponse> answer;
        const std::optional<QString> refused
            = service.perform(action, parameters, [&answer](const ShortcutResponse& response) { answer = response; });
        EXPECT_FALSE(refused) << refused.value_or(QString()).toStdString();
        if (refused)
            return {};
        EXPECT_TRUE(runUntil([&] { return answer.has_value(); }));
        return answer.value_or(ShortcutResponse());
    }

    QString errorString(const ShortcutResponse& response) const
    {
        return response.outputs.value(QStringLiteral("errorString")).toString();
    }

    QString folder;
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    AutomationService service { controller };
};

} // namespace vellumark::test
