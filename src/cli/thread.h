// A thread, a mutex and a condition of the platform's own, with no C++ runtime library
// under them. Starting a thread may fail where the system allows no more; the caller then
// does the work itself, so nothing here throws or ends the process.
#pragma once

#ifndef _WIN32
#include <pthread.h>
#endif

namespace quilix {

class Thread {
 public:
  Thread() = default;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Runs `run(argument)` on a new thread; false when none could be started.
  bool start(void (*run)(void*), void* argument);
  // Waits for the end of the thread that start started.
  void join();

 private:
#ifdef _WIN32
  static unsigned __stdcall entry(void* self);
  void* handle_ = nullptr;
#else
  static void* entry(void* self);
  pthread_t thread_{};
#endif
  void (*run_)(void*) = nullptr;
  void* argument_ = nullptr;
};

class Mutex {
 public:
  Mutex() = default;
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock();
  void unlock();

 private:
  friend class Condition;
#ifdef _WIN32
  void* lock_ = nullptr;  // an SRWLOCK, which is one pointer, initially null
#else
  pthread_mutex_t mutex_ = PTHREAD_MUTEX_INITIALIZER;
#endif
};

// Holds a mutex for its scope.
class MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) : mutex_(mutex) { mutex_.lock(); }
  ~MutexLock() { mutex_.unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& mutex_;
};

class Condition {
 public:
  Condition() = default;
  ~Condition();
  Condition(const Condition&) = delete;
  Condition& operator=(const Condition&) = delete;

  // Lets go of `mutex`, which the caller holds, until woken, and takes it again. A wait may
  // also end without a wake: the caller tests what it waits for, and waits again.
  void wait(Mutex& mutex);
  void wakeAll();

 private:
#ifdef _WIN32
  void* condition_ = nullptr;  // a CONDITION_VARIABLE, one pointer, initially null
#else
  pthread_cond_t condition_ = PTHREAD_COND_INITIALIZER;
#endif
};

}  // namespace quilix
