#pragma once
// The threads the grown-ups' pages are made on, at a lower priority than the saves coming in:
// a teacher reloading a big class's page over and over takes what the saves leave of the cores,
// not a share of their own. With cores to spare, a page is made as fast as on any thread.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velto::server::teacher {

class PageThreads {
  public:
    // How much lower than the service's other threads: each of these gets about a tenth of the
    // share of a core that a thread answering a save gets, when both want the same core.
    static constexpr int kNicer = 10;

    explicit PageThreads(unsigned threads);
    // Makes what is waiting, then stops.
    ~PageThreads();
    PageThreads(const PageThreads&) = delete;
    PageThreads& operator=(const PageThreads&) = delete;

    // Runs work on one of the threads and returns when it is done; what it throws is thrown here.
    void Run(const std::function<void()>& work);

  private:
    struct Job;
    void Loop();

    std::mutex mutex_;
    std::condition_variable waiting_;
    std::deque<Job*> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace velto::server::teacher
