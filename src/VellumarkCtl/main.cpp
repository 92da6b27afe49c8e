/*
 * Runs the command-line client once on the session bus and exits with the code it returns.
 */
#include "VellumarkCtl/VellumarkCtl.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    // Must exist before arguments() is read.
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    return vellumark::runVellumarkCtl(arguments, QDBusConnection::sessionBus(), QDir::currentPath(), out, err);
}
