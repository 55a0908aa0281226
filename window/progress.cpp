#include "window/progress.h"

#include <utility>

namespace window {

ProgressThrottle::ProgressThrottle(std::function<void(int)> setPosition,
                                   std::function<void()> paint,
                                   std::function<Clock::time_point()> now)
    : m_setPosition(std::move(setPosition)), m_paint(std::move(paint)), m_now(std::move(now))
{
}

void ProgressThrottle::operator()(int position)
{
    // The position changes a hundred times in a write, not after every byte: only a change is
    // handed on, and only then is the clock read.
    if (position == m_position)
        return;
    m_position = position;
    m_setPosition(position);
    const Clock::time_point now = m_now();
    if (position >= 100 || m_painted < 0 || now - m_lastPaint >= kFrame) {
        m_paint();
        m_painted = position;
        m_lastPaint = now;
    }
}

void ProgressThrottle::finish()
{
    if (m_position != m_painted) {
        m_paint();
        m_painted = m_position;
    }
}

}  // namespace window
