// A bounded queue of jobs worked off by a pool of threads: the one way the
// recorder hands work to other threads, for compressing frames on several
// workers and for the serial stages that take pictures on one.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace recorder {

// Starts a thread running `body`, or throws std::system_error as
// std::thread does when the system starts none (a limit on processes, no
// address space for its stack). Tests give one that refuses.
using ThreadStarter = std::function<std::thread(std::function<void()>)>;
inline std::thread start_thread(std::function<void()> body) { return std::thread(std::move(body)); }

// How much may wait beyond one job per worker: at most `jobs` jobs, of at
// most `weight` together (each job weighs what its giver says, as bytes).
struct QueueBounds {
  std::size_t jobs = SIZE_MAX;
  std::size_t weight = SIZE_MAX;
};

// Jobs are taken in the order given. With one worker they are done in that
// order, so a serial stage keeps its order; with several, each job carries
// the place of its result (a frame in its list), so the output is put
// together in order whoever did the job. Every worker passes its own index
// to the handler, for state of its own (an encoder each).
//
// The workers start in the constructor; those the system refuses are done
// without, and with none at all push() does each job on the caller's
// thread, so the results are the same whatever could start. The handler
// usually reaches into its owner: the owner calls close() first in its
// destructor, so that no worker runs while the owner's members are
// destroyed, whatever order they are declared in.
template <class Job>
class WorkQueue {
 public:
  using Handler = std::function<void(std::size_t worker, Job& job)>;

  WorkQueue(std::size_t workers, QueueBounds bounds, Handler handler, const ThreadStarter& starter = start_thread)
      : bounds_(bounds), handler_(std::move(handler)) {
    threads_.reserve(workers);  // a thread started is always kept, to be joined
    for (std::size_t k = 0; k < workers; ++k) {
      try {
        threads_.push_back(starter([this, k] { work(k); }));
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  ~WorkQueue() { close(); }
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  // The workers that started (0: jobs are done by push()).
  std::size_t workers() const { return threads_.size(); }

  // Queues `job`, waiting while the queue is full, or does it here when no
  // worker started. A worker's failure is thrown here (and from drain());
  // the jobs after it are dropped undone.
  void push(Job job, std::size_t weight = 0) {
    if (closed_) throw std::logic_error("work queue closed");
    if (threads_.empty()) return handler_(0, job);
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] {
      return error_ || queue_.size() < threads_.size() ||
             (queue_.size() < bounds_.jobs && weight_ + weight <= bounds_.weight);
    });
    if (error_) std::rethrow_exception(error_);
    queue_.push_back({std::move(job), weight});
    weight_ += weight;
    more_.notify_one();
  }

  // Returns when every job given is done.
  void drain() {
    if (threads_.empty()) return;
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return error_ || (queue_.empty() && busy_ == 0); });
    if (error_) std::rethrow_exception(error_);
  }

  // Stops the workers once their jobs in hand are done and joins them;
  // jobs still queued are dropped. Nothing may be pushed after.
  void close() {
    if (closed_) return;
    closed_ = true;
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    more_.notify_all();
    for (std::thread& t : threads_) t.join();
    queue_.clear();
  }

 private:
  struct Entry {
    Job job;
    std::size_t weight;
  };

  void work(std::size_t worker) {
    std::unique_lock lock(mutex_);
    for (;;) {
      more_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      Entry entry = std::move(queue_.front());
      queue_.pop_front();
      weight_ -= entry.weight;
      ++busy_;
      const bool failed = error_ != nullptr;
      lock.unlock();
      std::exception_ptr error;
      if (!failed) {
        try {
          handler_(worker, entry.job);
        } catch (...) {
          error = std::current_exception();
        }
      }
      lock.lock();
      --busy_;
      if (error && !error_) error_ = error;
      room_.notify_all();
    }
  }

  QueueBounds bounds_;
  Handler handler_;
  std::mutex mutex_;
  std::condition_variable more_;  // a job queued, or stop
  std::condition_variable room_;  // a job done
  std::deque<Entry> queue_;
  std::size_t weight_ = 0;  // of the jobs in queue_
  std::size_t busy_ = 0;    // workers doing a job
  bool stop_ = false;
  bool closed_ = false;
  std::exception_ptr error_;  // the first failure
  std::vector<std::thread> threads_;
};

}  // namespace recorder
