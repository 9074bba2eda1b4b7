// SPDX-License-Identifier: GPL-3.0-or-later
// Runs one computation at a time on a thread of its own and hands what it
// reports to the user-interface thread, so a window stays responsive and can
// cancel it. The computation gets a stop token; its reports and its end are
// delivered to `receiver`'s thread by queued calls, so they are dropped
// when the receiver is gone.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>
#include <stop_token>
#include <thread>

namespace karvento {

class BackgroundTask {
public:
    explicit BackgroundTask(QObject* receiver) : receiver_(receiver) {}
    // Asks a running computation to stop and waits for it.
    ~BackgroundTask() = default;

    bool running() const { return running_; }

    // Starts `work` unless one runs; `work` calls `post` with what it wants
    // run on the receiver's thread; `finished` runs there after the last post.
    using Post = std::function<void(std::function<void()>)>;
    bool Start(std::function<void(std::stop_token, const Post&)> work, std::function<void()> finished)
    {
        if (running_) return false;
        if (thread_.joinable()) thread_.join();
        running_ = true;
        QObject* receiver = receiver_;
        thread_ = std::jthread([this, receiver, work = std::move(work), finished = std::move(finished)](std::stop_token stop) {
            const Post post = [receiver](std::function<void()> call) {
                QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
            };
            work(stop, post);
            post([this, finished] {
                running_ = false;
                if (finished) finished();
            });
        });
        return true;
    }

    void Cancel() { thread_.request_stop(); }

private:
    QObject* receiver_;
    bool running_ = false;  // read and written on the receiver's thread only
    std::jthread thread_;   // last: joined before the rest goes
};

}  // namespace karvento
