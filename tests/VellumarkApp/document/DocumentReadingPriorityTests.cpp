#include <VellumarkApp/files/DocumentFileIO.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

using namespace vellumark;

namespace VELLUMARK_FILE_SCOPE {

int nicenessOfThread(pid_t thread)
{
    errno = 0;
    return getpriority(PRIO_PROCESS, id_t(thread));
}

pid_t currentThread()
{
    return pid_t(syscall(SYS_gettid));
}

// A thread reading a document yields to the window's thread, which keeps
// its own priority.
TEST(DocumentReadingPriority, ReadingThreadRunsBelowTheMainThread)
{
    const int mainBefore = nicenessOfThread(getpid());
    bool lowered = false;
    int readerNiceness = 0;
    std::thread reader([&] {
        lowered = lowerPriorityOfReadingThread();
        readerNiceness = nicenessOfThread(currentThread());
        // Asked again (a pooled thread reads the next document), it stays as it is.
        EXPECT_TRUE(lowerPriorityOfReadingThread());
        EXPECT_EQ(nicenessOfThread(currentThread()), readerNiceness);
    });
    reader.join();
    ASSERT_TRUE(lowered);
    EXPECT_EQ(nicenessOfThread(getpid()), mainBefore);
    if (mainBefore < 19) {
        EXPECT_GT(readerNiceness, mainBefore);
    }
}

} // namespace
