#pragma once
// Runs a piece of a test on a thread with a small stack (1 MB by default, less than a host's
// main thread may give), so that a recursion the code does not bound shows up as a crash.
#include <gtest/gtest.h>

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace kovatest {

inline void runOnSmallStack(const std::function<void()>& work, size_t bytes = 1024 * 1024) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
    pthread_t thread;
    auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    const int created = pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work));
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(created, 0);
    pthread_join(thread, nullptr);
}

}  // namespace kovatest
