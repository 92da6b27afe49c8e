#include <Platform/undo/DisableableUndoManager.h>

#include <QCoreApplication>
#include <QThread>

namespace vellumark {

namespace {

void assertUndoOnMainThread()
{
    Q_ASSERT(
        !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
}

} // namespace

DisableableUndoManager::DisableableUndoManager()
{
    assertUndoOnMainThread();
}

bool DisableableUndoManager::canUndo() const
{
    assertUndoOnMainThread();
    return !m_reasonsDisabled && UndoManager::canUndo();
}

bool DisableableUndoManager::canRedo() const
{
    assertUndoOnMainThread();
    return !m_reasonsDisabled && UndoManager::canRedo();
}

} // namespace vellumark
