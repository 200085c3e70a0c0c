/*
 * GetInstance takes the lock only while no instance is there. The acquire load pairs with the
 * release store, so a thread that sees the pointer also sees the finished object.
 */
#pragma once
// A process-wide instance created on first use from any thread and deleted at process exit.
#include <atomic>
#include <cstdlib>

#include "capture/CriticalLock.h"

template <typename T>
class CSingleton {
public:
    virtual ~CSingleton() = default;

    static T* GetInstance() {
        T* instance = instance_.load(std::memory_order_acquire);
        if (!instance) {
            CScopedLock guard(lock_);
            // Another thread may have created the instance while this one waited for the lock.
            instance = instance_.load(std::memory_order_relaxed);
            if (!instance) {
                instance = new T;
                instance_.store(instance, std::memory_order_release);
                std::atexit(&CSingleton::DestroyInstance);
            }
        }
        return instance;
    }

    static void DestroyInstance() {
        delete instance_.exchange(nullptr);
    }

protected:
    CSingleton() = default;

private:
    static inline std::atomic<T*> instance_{nullptr};
    static inline CCriticalLock lock_;
};
