#include "support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <algorithm>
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

std::vector<const ::testing::TestInfo*> testsFrom(const std::string& folder)
{
    const std::string path = "/tests/" + folder + '/';
    std::vector<const ::testing::TestInfo*> found;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int suiteIndex = 0; suiteIndex < unit.total_test_suite_count(); ++suiteIndex) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(suiteIndex);
        for (int testIndex = 0; testIndex < suite.total_test_count(); ++testIndex) {
            const ::testing::TestInfo* test = suite.GetTestInfo(testIndex);
            if (std::string(test->file()).find(path) != std::string::npos)
                found.push_back(test);
        }
    }
    return found;
}

bool runsTestsFrom(const char* folder)
{
    const std::vector<const ::testing::TestInfo*> tests = testsFrom(folder);
    return std::any_of(tests.begin(), tests.end(), [](const ::testing::TestInfo* test) { return test->should_run(); });
}

} // namespace vellumark::test
