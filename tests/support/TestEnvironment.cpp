#include "support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <string>

namespace vellumark::test {

namespace {
QTemporaryDir& homeDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vellumark-test-XXXXXX"));
    return dir;
}
} // namespace

QString temporaryHome()
{
    return homeDir().path();
}

QString makeScratchFolder(const QString& prefix)
{
    const QString path = temporaryHome() + QLatin1Char('/') + prefix + QLatin1Char('-')
        + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(path);
    return path;
}

QString testDataPath(const QString& relativePath)
{
#ifdef VELLUMARK_TEST_DATA_DIR
    return QStringLiteral(VELLUMARK_TEST_DATA_DIR "/") + relativePath;
#else
    return relativePath;
#endif
}

bool runsTestsFrom(const char* folder)
{
    const std::string path = std::string("/tests/") + folder + '/';
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int suiteIndex = 0; suiteIndex < unit.total_test_suite_count(); ++suiteIndex) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(suiteIndex);
        for (int testIndex = 0; testIndex < suite.total_test_count(); ++testIndex) {
            const ::testing::TestInfo& test = *suite.GetTestInfo(testIndex);
            if (test.should_run() && std::string(test.file()).find(path) != std::string::npos)
                return true;
        }
    }
    return false;
}

} // namespace vellumark::test
