#pragma once

#include <QStringList>

#include <memory>

namespace vellumark {

class AppDelegate;

// How the application starts.
struct StartupOptions {
    // The files to open, as given on the command line.
    QStringList files;
    // Leave once the last document has closed (the program does; tests do not).
    bool quitWhenLastDocumentCloses = true;
    // Started by the message bus for automation: not active, so no welcome
    // window, no untitled document, no drafts and no recent documents noted;
    // the actions open what they need.
    bool automation = false;
};

// The program's start-up, in-process: the delegate's first step, the files
// given (or, with none, the drafts of the last run), the second step, and an
// untitled document when nothing else opened. Needs a QApplication.
std::unique_ptr<AppDelegate> startApplication(const StartupOptions& options);

// A person's start reached a program that so far only served automation:
// from now on it is the person's program. It opens the files in windows;
// without files, the drafts, else the welcome window or an untitled
// document as a fresh start would. Documents the actions opened stay as they are.
void takePersonStart(AppDelegate& delegate, const QStringList& files, bool quitWhenLastDocumentCloses = true);

// A later start without files reached the person's running program: it
// comes forward. The window in front is raised; with no window showing, the
// untitled-document rule decides, which after start-up opens a new document
// (nothing while the welcome window shows, and that one is raised).
void reactivate(AppDelegate& delegate);

// The program ("--automation": started by the message bus, see StartupOptions;
// it runs without windows when no display is reachable, and leaves ten
// seconds after its last automation call while it holds no document): a
// person's start hands its files to a running instance that takes them
// (any with files; without files, a person's program takes it as a
// reactivation, one serving automation only as the person's start); otherwise
// it starts the application and runs its event loop.
int runVellumark(int argc, char** argv);

} // namespace vellumark
