// SPDX-License-Identifier: GPL-3.0-or-later
#include "background.hpp"

namespace karvento::python {

namespace {

// The work threads of the process (of every call, every interpreter thread).
struct Running {
    std::mutex mutex;
    std::condition_variable none_left;
    int count = 0;
};

Running& TheRunning()
{
    static Running running;
    return running;
}

}  // namespace

void WorkStarted()
{
    const std::lock_guard lock(TheRunning().mutex);
    ++TheRunning().count;
}

void WorkEnded()
{
    Running& r = TheRunning();
    const std::lock_guard lock(r.mutex);
    if (--r.count == 0) r.none_left.notify_all();
}

void WaitForWork()
{
    Running& r = TheRunning();
    py::gil_scoped_release release;
    std::unique_lock lock(r.mutex);
    r.none_left.wait(lock, [&] { return r.count == 0; });
}

}  // namespace karvento::python
