// SPDX-License-Identifier: MIT
// Frames drawn on several threads, handed on one at a time in their order.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>

namespace render {

// put() takes the frames in any order and calls `write` for each in frame
// order (0, 1, ...), on the thread that completed the run, never on two
// threads at once and without holding the others up while it writes.  At
// most `window` frames are drawn or waiting at a time: reserve() holds a
// thread back until its frame is that near.  A failure (abandon(), or a
// write that throws) makes every later reserve() throw, so that no thread
// waits for a frame that will not come.
template <typename Frame>
class FrameOrder {
public:
    FrameOrder(int window, std::function<void(Frame &)> write)
        : window_(window > 0 ? window : 1), write_(std::move(write)) {}

    void reserve(int frame) {
        std::unique_lock<std::mutex> lock(mutex_);
        room_.wait(lock, [&] { return abandoned_ || frame < next_ + window_; });
        if (abandoned_) throw std::runtime_error("abandoned after a failed frame");
    }

    void put(int frame, Frame item) {
        std::unique_lock<std::mutex> lock(mutex_);
        waiting_.emplace(frame, std::move(item));
        if (writing_) return;  // that thread writes this one too, in its turn
        writing_ = true;
        while (!abandoned_ && !waiting_.empty() && waiting_.begin()->first == next_) {
            auto ready = waiting_.extract(waiting_.begin());
            lock.unlock();
            try {
                write_(ready.mapped());
            } catch (...) {
                lock.lock();
                writing_ = false;
                abandoned_ = true;
                room_.notify_all();
                throw;
            }
            ready = {};  // its bytes go before the next frame's wait
            lock.lock();
            ++next_;
            room_.notify_all();
        }
        writing_ = false;
    }

    void abandon() {
        std::lock_guard<std::mutex> lock(mutex_);
        abandoned_ = true;
        room_.notify_all();
    }

private:
    const int window_;
    const std::function<void(Frame &)> write_;
    std::mutex mutex_;
    std::condition_variable room_;
    std::map<int, Frame> waiting_;
    int next_ = 0;
    bool writing_ = false;
    bool abandoned_ = false;
};

}  // namespace render
