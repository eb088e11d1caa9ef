/*
 * Runs queued tasks on detached worker threads. Each worker holds its own shared pointer to the
 * queue, so the mutex and the task list stay alive after the TaskRuntime object is gone.
 */
#include "shell/task_runtime.h"

#include <cstdio>
#include <exception>

namespace keph::shell {

TaskRuntime::TaskRuntime(unsigned workers) : queue_(std::make_shared<Queue>()) {
  for (unsigned i = 0; i < workers; ++i) {
    std::thread([queue = queue_] {
      for (;;) {
        std::function<void()> task;
        {
          std::unique_lock lock(queue->mutex);
          queue->ready.wait(lock, [&] { return queue->stopping || !queue->tasks.empty(); });
          // Tasks queued before the stop still run: a worker leaves only once the queue is empty.
          if (queue->tasks.empty()) return;
          task = std::move(queue->tasks.front());
          queue->tasks.pop_front();
        }
        // An exception that escaped the thread function would end the whole program.
        try {
          task();
        } catch (const std::exception& error) {
          std::fprintf(stderr, "task failed: %s\n", error.what());
        } catch (...) {
          std::fprintf(stderr, "task failed\n");
        }
      }
    }).detach();
  }
}

TaskRuntime::~TaskRuntime() {
  {
    std::lock_guard lock(queue_->mutex);
    queue_->stopping = true;
  }
  queue_->ready.notify_all();
}

void TaskRuntime::spawn(std::function<void()> task) {
  {
    std::lock_guard lock(queue_->mutex);
    queue_->tasks.push_back(std::move(task));
  }
  queue_->ready.notify_one();
}

}  // namespace keph::shell
