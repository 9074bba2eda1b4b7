// SPDX-License-Identifier: GPL-3.0-or-later
#include "fpu.hpp"

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#endif

namespace karvento {

bool EnsureExtendedPrecision()
{
#if defined(__x86_64__) || defined(__i386__)
    fpu_control_t cw;
    _FPU_GETCW(cw);
    // _FPU_EXTENDED covers both precision-control bits, so this equality means 64-bit significands
    // are already selected and the control word is not written.
    if ((cw & _FPU_EXTENDED) == _FPU_EXTENDED) return false;
    cw = static_cast<fpu_control_t>((cw & ~_FPU_EXTENDED) | _FPU_EXTENDED);
    _FPU_SETCW(cw);
    return true;
#else
    // Other architectures have no x87 control word here, so nothing is set and the result is
    // false.
    return false;
#endif
}

}  // namespace karvento
