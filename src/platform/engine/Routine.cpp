/*
 * Records in the coroutine's promise which clock a timed wait runs on and the absolute time at
 * which it ends.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/Time.h"

namespace ry {

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::Scaled;
    h.promise().until = Time::time() + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::Realtime;
    h.promise().until = Time::unscaledTime() + seconds;
}

}  // namespace ry
