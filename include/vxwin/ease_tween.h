// A tween that animates one number over time (the install, software and
// backup pages slide and fade with it). Times are in the caller's units.
#pragma once

namespace ease_tween {

// change × elapsed / duration + start.
inline float Linear(float elapsed, float start, float change, float duration) {
    return change * elapsed / duration + start;
}

typedef float (*EasingFunction)(float elapsed, float start, float change, float duration);

template <EasingFunction Ease>
class DEaseTweenSimpleAnimateData {
public:
    DEaseTweenSimpleAnimateData() : m_elapsed(0), m_duration(0), m_start(0), m_change(0) {}
    virtual ~DEaseTweenSimpleAnimateData() {}

    virtual void Reset() {
        m_elapsed = 0;
        m_duration = 0;
        m_start = 0;
        m_change = 0;
    }
    // The elapsed time is left alone, so a running tween can be re-aimed.
    virtual void Set(float duration, float start, float change) {
        m_duration = duration;
        m_start = start;
        m_change = change;
    }

    // Answers the elapsed time before this step.
    float Step(float delta) {
        const float before = m_elapsed;
        m_elapsed += delta;
        if (m_elapsed > m_duration) m_elapsed = m_duration;
        return before;
    }

    float GetValue() const {
        // A tween without duration has nothing to animate: it sits at its end.
        if (m_duration <= 0) return m_start + m_change;
        return Ease(m_elapsed, m_start, m_change, m_duration);
    }

    bool IsFinished() const { return !(m_duration > m_elapsed); }

    float GetElapsed() const { return m_elapsed; }

private:
    float m_elapsed;
    float m_duration;
    float m_start;
    float m_change;
};

}  // namespace ease_tween
