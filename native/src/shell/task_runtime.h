#pragma once
// The shell's asynchronous runtime: a few workers for tasks, and a thread per job for
// blocking work (a job that waits on the user must not hold up a task worker).
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

namespace keph::shell {

class TaskRuntime {
 public:
  explicit TaskRuntime(unsigned workers = 2);
  // Workers are detached: a task still running when the program ends ends with it.
  ~TaskRuntime();
  TaskRuntime(const TaskRuntime&) = delete;
  TaskRuntime& operator=(const TaskRuntime&) = delete;

  void spawn(std::function<void()> task);

  // Runs the job on a thread of its own; its result or exception arrives through the future.
  template <typename F>
  auto spawn_blocking(F job) -> std::future<std::invoke_result_t<F>> {
    using Result = std::invoke_result_t<F>;
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(job));
    auto future = task->get_future();
    std::thread([task] { (*task)(); }).detach();
    return future;
  }

 private:
  struct Queue {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::function<void()>> tasks;
    bool stopping = false;
  };
  std::shared_ptr<Queue> queue_;
};

}  // namespace keph::shell
