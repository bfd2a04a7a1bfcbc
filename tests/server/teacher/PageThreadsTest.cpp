// The grown-ups' pages are made on threads that give way to the saves: work runs there at a lower
// priority than the thread that asked for it, comes back done, and what it throws comes back too.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/teacher/PageThreads.h"

namespace velto::server::teacher {
namespace {

int OwnNice() {
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
}

TEST(PageThreadsTest, PagesAreMadeAtALowerPriorityAndTheirFailuresComeBack) {
    PageThreads threads(2);
    const int asking = OwnNice();
    int making = asking;
    threads.Run([&] { making = OwnNice(); });
    // Linux's nice values stop at 19.
    EXPECT_EQ(making, std::min(asking + PageThreads::kNicer, 19));
    EXPECT_EQ(OwnNice(), asking) << "the asking thread was slowed too";
    EXPECT_THROW(threads.Run([] { throw std::runtime_error("the page failed"); }),
                 std::runtime_error);
}

TEST(PageThreadsTest, ManyPagesAtOnceAreEachMadeOnce) {
    std::atomic<int> made{0};
    {
        PageThreads threads(3);
        std::vector<std::thread> askers;
        for (int i = 0; i < 40; ++i)
            askers.emplace_back([&] { threads.Run([&] { ++made; }); });
        for (std::thread& t : askers)
            t.join();
    }
    EXPECT_EQ(made.load(), 40);
}

}  // namespace
}  // namespace velto::server::teacher
