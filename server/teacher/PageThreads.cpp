#include "server/teacher/PageThreads.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <string>

#include "server/Log.h"

namespace velto::server::teacher {

struct PageThreads::Job {
    const std::function<void()>* work;
    std::exception_ptr error;
    bool done = false;
    std::condition_variable finished;
};

PageThreads::PageThreads(unsigned threads) {
    for (unsigned i = 0; i < std::max(threads, 1u); ++i)
        threads_.emplace_back([this] { Loop(); });
}

PageThreads::~PageThreads() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    waiting_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void PageThreads::Run(const std::function<void()>& work) {
    Job job{&work};
    {
        std::unique_lock lock(mutex_);
        jobs_.push_back(&job);
        waiting_.notify_one();
        job.finished.wait(lock, [&job] { return job.done; });
    }
    if (job.error) std::rethrow_exception(job.error);
}

void PageThreads::Loop() {
    // A thread's own nice value on Linux; lowering a priority needs no privilege, and these never
    // raise it again, so the service user's limits do not matter.
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    if (errno != 0 ||
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), nice + kNicer) != 0)
        LogLine(std::string("the teacher's pages run at the saves' priority: ") +
                std::strerror(errno));
    std::unique_lock lock(mutex_);
    for (;;) {
        waiting_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        Job* job = jobs_.front();
        jobs_.pop_front();
        lock.unlock();
        try {
            (*job->work)();
        } catch (...) {
            job->error = std::current_exception();
        }
        lock.lock();
        // Under the lock: the job lives on its caller's stack, which may unwind once done is set.
        job->done = true;
        job->finished.notify_one();
    }
}

}  // namespace velto::server::teacher
