/*
 * Wraps threads, locks and condition variables, once over the Windows calls and once over POSIX
 * threads. A new thread enters through a static function that receives the Thread object and calls
 * the function stored in it, so the object must stay alive and in place until join returns. Join
 * is for a start that succeeded, and may be called once for it.
 */
#include "cli/thread.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <process.h>
#include <windows.h>

#include <cstdint>
#endif

namespace quilix {

namespace {
// The work of the threads started here needs little stack; the system's default is
// megabytes.
constexpr unsigned kStackSize = 256 * 1024;
}  // namespace

#ifdef _WIN32
// The header declares both as a void pointer, so the casts below hold only while the sizes agree.
static_assert(sizeof(SRWLOCK) == sizeof(void*) && sizeof(CONDITION_VARIABLE) == sizeof(void*));

unsigned __stdcall Thread::entry(void* self) {
  auto* thread = static_cast<Thread*>(self);
  thread->run_(thread->argument_);
  return 0;
}

bool Thread::start(void (*run)(void*), void* argument) {
  run_ = run;
  argument_ = argument;
  // _beginthreadex, not CreateThread, so that the C runtime serves the thread.
  const std::uintptr_t handle =
      _beginthreadex(nullptr, kStackSize, entry, this, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  handle_ = reinterpret_cast<void*>(handle);
  // _beginthreadex reports failure as 0, not as the -1 of _beginthread.
  return handle != 0;
}

void Thread::join() {
  WaitForSingleObject(static_cast<HANDLE>(handle_), INFINITE);
  // The handle outlives the thread, so it has to be closed once the wait is over.
  CloseHandle(static_cast<HANDLE>(handle_));
}

Mutex::~Mutex() = default;
void Mutex::lock() {
  AcquireSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&lock_));
}
void Mutex::unlock() {
  ReleaseSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&lock_));
}

Condition::~Condition() = default;
void Condition::wait(Mutex& mutex) {
  SleepConditionVariableSRW(reinterpret_cast<PCONDITION_VARIABLE>(&condition_),
                            reinterpret_cast<PSRWLOCK>(&mutex.lock_), INFINITE, 0);
}
void Condition::wakeAll() {
  WakeAllConditionVariable(reinterpret_cast<PCONDITION_VARIABLE>(&condition_));
}
#else
void* Thread::entry(void* self) {
  auto* thread = static_cast<Thread*>(self);
  thread->run_(thread->argument_);
  return nullptr;
}

bool Thread::start(void (*run)(void*), void* argument) {
  // Both fields are set before the thread is created, since entry may read them at once.
  run_ = run;
  argument_ = argument;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  // A stack size that the system refuses counts as a failed start, and no thread is created then.
  const bool started = pthread_attr_setstacksize(&attributes, kStackSize) == 0 &&
                       pthread_create(&thread_, &attributes, entry, this) == 0;
  pthread_attr_destroy(&attributes);
  return started;
}

void Thread::join() {
  pthread_join(thread_, nullptr);
}

Mutex::~Mutex() {
  pthread_mutex_destroy(&mutex_);
}
void Mutex::lock() {
  pthread_mutex_lock(&mutex_);
}
void Mutex::unlock() {
  pthread_mutex_unlock(&mutex_);
}

Condition::~Condition() {
  pthread_cond_destroy(&condition_);
}
void Condition::wait(Mutex& mutex) {
  // Unlocking and starting to wait are one step, so a wake sent under the mutex cannot slip in
  // between.
  pthread_cond_wait(&condition_, &mutex.mutex_);
}
void Condition::wakeAll() {
  pthread_cond_broadcast(&condition_);
}
#endif

}  // namespace quilix
