#pragma once
// One thread of its own that runs jobs in the order they were posted, while the caller goes
// on. Jobs still queued when the worker is destroyed run before its thread ends.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

namespace keph {

class SerialWorker {
 public:
  // Join: the destructor waits for the queued jobs. Detach: it does not, for jobs that may
  // block for good (a keyring waiting for its prompt must never hold up the program's exit).
  enum class Ending { Join, Detach };

  explicit SerialWorker(Ending ending = Ending::Join,
                        std::size_t max_queued = std::numeric_limits<std::size_t>::max())
      : queue_(std::make_shared<Queue>()), max_queued_(max_queued) {
    std::thread thread([queue = queue_] { queue->run(); });
    if (ending == Ending::Detach) {
      thread.detach();
    } else {
      thread_ = std::move(thread);
    }
  }
  ~SerialWorker() {
    {
      std::lock_guard lock(queue_->mu);
      queue_->stopping = true;
    }
    queue_->ready.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  // False when the queue is full (the job is dropped).
  bool post(std::function<void()> job) {
    {
      std::lock_guard lock(queue_->mu);
      if (queue_->jobs.size() >= max_queued_) return false;
      queue_->jobs.push_back(std::move(job));
    }
    queue_->ready.notify_one();
    return true;
  }

 private:
  struct Queue {
    std::mutex mu;
    std::condition_variable ready;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;

    void run() {
      for (;;) {
        std::function<void()> job;
        {
          std::unique_lock lock(mu);
          ready.wait(lock, [this] { return stopping || !jobs.empty(); });
          if (jobs.empty()) return;
          job = std::move(jobs.front());
          jobs.pop_front();
        }
        job();
      }
    }
  };

  std::shared_ptr<Queue> queue_;
  std::size_t max_queued_;
  std::thread thread_;
};

}  // namespace keph
