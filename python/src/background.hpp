// SPDX-License-Identifier: GPL-3.0-or-later
// A long call from Python: the work runs on a thread of its own, the GIL
// released, while the calling thread waits for it, looks for Ctrl+C every
// 20 ms and hands the progress to a Python callable (at most ten times a
// second). On Ctrl+C, or when the callable raises, the work is asked to stop
// through its stop token and the call raises at once; the work ends at its
// next check and its result is dropped (it writes nothing).
#pragma once

#include <pybind11/pybind11.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>

namespace karvento::python {

namespace py = pybind11;

// What the work has done so far: `done` of `total` (0: not known).
struct ProgressCount {
    std::atomic<int> done{0};
    std::atomic<int> total{0};
    void Set(int d, int t)
    {
        total.store(t);
        done.store(d);
    }
};

// Counts the work threads still running, so that the interpreter's exit can
// wait for those whose call was cancelled (they end at their next check).
void WorkStarted();
void WorkEnded();
void WaitForWork();

template <typename Result>
Result RunReleased(std::function<Result(std::stop_token, ProgressCount&)> work, const py::object& progress)
{
    struct Shared {
        std::mutex mutex;
        std::condition_variable finished_cv;
        bool finished = false;
        std::optional<Result> result;
        std::exception_ptr error;
        std::stop_source stop;
        ProgressCount count;
    };
    auto shared = std::make_shared<Shared>();
    WorkStarted();
    std::thread worker([shared, work = std::move(work)] {
        try {
            Result r = work(shared->stop.get_token(), shared->count);
            const std::lock_guard lock(shared->mutex);
            shared->result.emplace(std::move(r));
        } catch (...) {
            const std::lock_guard lock(shared->mutex);
            shared->error = std::current_exception();
        }
        {
            const std::lock_guard lock(shared->mutex);
            shared->finished = true;
        }
        shared->finished_cv.notify_all();
        WorkEnded();
    });
    const auto cancel = [&] {
        shared->stop.request_stop();
        worker.detach();
    };

    using Clock = std::chrono::steady_clock;
    const bool with_progress = !progress.is_none();
    std::optional<Clock::time_point> last_call;
    int last_done = -1;
    const auto call_progress = [&](bool final) {
        const int done = shared->count.done.load();
        const int total = shared->count.total.load();
        if (done == last_done && !(final && !last_call)) return;
        auto now = Clock::now();
        const auto next = last_call ? *last_call + std::chrono::milliseconds(100) : now;
        if (now < next) {
            // The last count is always handed over, a tenth of a second
            // after the call before it.
            if (!final) return;
            py::gil_scoped_release release;
            std::this_thread::sleep_until(next);
            now = Clock::now();
        }
        last_call = now;
        last_done = done;
        progress(done, total > 0 ? py::object(py::int_(total)) : py::object(py::none()));
    };
    for (;;) {
        bool finished;
        {
            py::gil_scoped_release release;
            std::unique_lock lock(shared->mutex);
            finished = shared->finished_cv.wait_for(lock, std::chrono::milliseconds(20), [&] { return shared->finished; });
        }
        if (finished) break;
        if (PyErr_CheckSignals() != 0) {
            cancel();
            throw py::error_already_set();
        }
        if (with_progress) {
            try {
                call_progress(false);
            } catch (...) {
                cancel();
                throw;
            }
        }
    }
    worker.join();
    if (shared->error) std::rethrow_exception(shared->error);
    if (with_progress) call_progress(true);
    return std::move(*shared->result);
}

}  // namespace karvento::python
