// How the code running for an object learns that a handler deleted it. A
// handler may delete the object whose message it handles (a window class
// dropping itself, or a host dropping the element or window in whose message
// the handler runs): the window procedure, the message map and the dialog
// host each keep a watch on their stack while they call out, and the object's
// destructor marks every watch still open, so that nothing of the object is
// touched after a call that deleted it.
#pragma once

#include <windows.h>

namespace ATL {

namespace detail {

// One watch, on the stack of the code that keeps it.
struct MessageFrame {
    MessageFrame* outer;
    bool objectGone;
};

}  // namespace detail

// The base that carries an object's open watches, innermost first.
class CObjectLife {
public:
    CObjectLife() : m_frames(NULL) {}
    ~CObjectLife() {
        for (detail::MessageFrame* frame = m_frames; frame; frame = frame->outer) frame->objectGone = true;
    }
    CObjectLife(const CObjectLife&) = delete;
    CObjectLife& operator=(const CObjectLife&) = delete;

    detail::MessageFrame* m_frames;
};

namespace detail {

// The watch list of an object that has one; null for any other object, whose
// watches then never report it gone.
inline MessageFrame** FramesOf(CObjectLife* object) { return object ? &object->m_frames : NULL; }
inline MessageFrame** FramesOf(const volatile void*) { return NULL; }

// Opened on an object's watch list while the object is alive; Gone tells
// afterwards whether the object was deleted meanwhile. Watches close in the
// order opposite to their opening, as stack objects do.
class ObjectWatch {
public:
    explicit ObjectWatch(MessageFrame** frames) : m_frames(frames) {
        m_frame.outer = frames ? *frames : NULL;
        m_frame.objectGone = false;
        // The object keeps this watch's address only until the destructor
        // below takes it out again, which GCC cannot see from here.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
        if (frames) *frames = &m_frame;
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif
    }
    ~ObjectWatch() {
        if (m_frames && !m_frame.objectGone) *m_frames = m_frame.outer;
    }
    ObjectWatch(const ObjectWatch&) = delete;
    ObjectWatch& operator=(const ObjectWatch&) = delete;

    bool Gone() const { return m_frame.objectGone; }

private:
    MessageFrame** m_frames;
    MessageFrame m_frame;
};

}  // namespace detail

}  // namespace ATL
