#pragma once

#include <QString>

#include <string>
#include <vector>

namespace testing {
class TestInfo;
}

namespace vellumark::test {

// The temporary folder that stands in for HOME and the XDG folders of this
// test process; removed when the process ends.
QString temporaryHome();

// A fresh empty folder inside temporaryHome(), for one test's files.
QString makeScratchFolder(const QString& prefix = QStringLiteral("scratch"));

// The registered tests defined under tests/<folder>/ (for example
// "VellumarkCore/icons"), by their source file.
std::vector<const ::testing::TestInfo*> testsFrom(const std::string& folder);

// Whether this run includes a test defined under tests/<folder>/ (for
// example "VellumarkCore/icons"): a global environment that only one folder
// needs sets itself up only then. Valid from the environments' SetUp on.
bool runsTestsFrom(const char* folder);

// Absolute path of a file in tests/data.
QString testDataPath(const QString& relativePath);

} // namespace vellumark::test
