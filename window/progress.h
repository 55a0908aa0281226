#pragma once

#include <chrono>
#include <functional>

namespace window {

// Moves a progress bar as an image is written. Every new position is handed on as it comes, so
// the bar (and a screen reader reading it) always holds the current one; but painting the bar
// takes far longer than writing a byte, so it is painted at most once a display frame, when the
// position changes, and always once it reaches 100 or finish() is called.
class ProgressThrottle {
public:
    using Clock = std::chrono::steady_clock;
    // A display frame at 60 Hz.
    static constexpr Clock::duration kFrame = std::chrono::microseconds(16667);

    ProgressThrottle(std::function<void(int position)> setPosition, std::function<void()> paint,
                     std::function<Clock::time_point()> now = Clock::now);

    // Takes the position after a byte was written.
    void operator()(int position);

    // Paints the last position if it has not been painted yet.
    void finish();

private:
    std::function<void(int)> m_setPosition;
    std::function<void()> m_paint;
    std::function<Clock::time_point()> m_now;
    int m_position = -1;
    int m_painted = -1;
    Clock::time_point m_lastPaint;
};

}  // namespace window
