#include "FuzzEnvironment.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>

namespace vellumark::fuzz {

void startApplication()
{
    static QTemporaryDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    static int argc = 1;
    static char name[] = "vellumark-fuzz";
    static char* argv[] = { name, nullptr };
    // Kept to the end of the process, never destroyed: destroyed among the
    // statics at exit, it would run after Qt's per-thread font and FreeType
    // storages have gone, and the main thread's caches would be dropped
    // unfreed (a leak report at every exit, however clean the run).
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    Q_UNUSED(application);
}

} // namespace vellumark::fuzz
