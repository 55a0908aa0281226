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
    m_setPosition(position);
    m_position = position;
    if (position == m_painted)
        return;
    // The clock is read only while a new position waits to be painted.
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
