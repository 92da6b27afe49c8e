// Shared main of every test executable: headless Qt, and HOME, the XDG folders
// and Qt's standard paths inside a temporary folder, so that no test reads or
// writes the user's real settings or data.
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cstring>
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#ifdef VELLUMARK_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

namespace {

// Whether a test's full name passes a GoogleTest filter ("a*:b-c*").
bool passesFilter(const std::string& name, const std::string& filter)
{
    const auto matchesAny = [&name](const std::string& patterns) {
        std::size_t start = 0;
        while (start <= patterns.size()) {
            const std::size_t end = std::min(patterns.find(':', start), patterns.size());
            const std::string pattern = patterns.substr(start, end - start);
            if (!pattern.empty() && fnmatch(pattern.c_str(), name.c_str(), 0) == 0)
                return true;
            start = end + 1;
        }
        return false;
    };
    const std::size_t dash = filter.find('-');
    const std::string positive = dash == std::string::npos ? filter : filter.substr(0, dash);
    const std::string negative = dash == std::string::npos ? std::string() : filter.substr(dash + 1);
    return (positive.empty() || matchesAny(positive)) && !matchesAny(negative);
}

// Each module's tests are one program; "--vellumark-area=<Module>/<folder>"
// narrows it to the tests defined in tests/<Module>/<folder>/, on top of any
// --gtest_filter. Returns false when the area has no tests.
bool selectArea(int& argc, char** argv)
{
    constexpr const char* flag = "--vellumark-area=";
    std::string area;
    int kept = 1;
    for (int index = 1; index < argc; ++index) {
        if (std::strncmp(argv[index], flag, std::strlen(flag)) == 0)
            area = argv[index] + std::strlen(flag);
        else
            argv[kept++] = argv[index];
    }
    argc = kept;
    argv[argc] = nullptr;
    if (area.empty())
        return true;
    const std::string filter = GTEST_FLAG_GET(filter);
    std::string selected;
    for (const ::testing::TestInfo* test : vellumark::test::testsFrom(area)) {
        const std::string name = std::string(test->test_suite_name()) + '.' + test->name();
        if (!passesFilter(name, filter))
            continue;
        if (!selected.empty())
            selected += ':';
        selected += name;
    }
    if (selected.empty()) {
        std::fprintf(stderr, "No tests in tests/%s match the filter.\n", area.c_str());
        return false;
    }
    GTEST_FLAG_SET(filter, selected);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray home = vellumark::test::temporaryHome().toUtf8();
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/config");
    qputenv("XDG_DATA_HOME", home + "/data");
    qputenv("XDG_CACHE_HOME", home + "/cache");
    qputenv("XDG_STATE_HOME", home + "/state");
    // Qt wants a private runtime folder; without one it warns in every test.
    QDir().mkpath(QString::fromUtf8(home + "/runtime"));
    QFile::setPermissions(QString::fromUtf8(home + "/runtime"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", home + "/runtime");
    QStandardPaths::setTestModeEnabled(true);

    // The application first: parameterised cases are made while GoogleTest
    // starts, and some make documents, fonts or images.
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!selectArea(argc, argv))
        return 1;
    return RUN_ALL_TESTS();
}
