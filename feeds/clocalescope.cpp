#include "feeds/clocalescope.h"

namespace {

// Created once and kept for the life of the process; "C" always exists.
locale_t ClassicLocale() {
    static const locale_t s_classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return s_classic;
}

}  // namespace

CClocaleScope::CClocaleScope() : m_previous(uselocale(ClassicLocale())) {}

CClocaleScope::~CClocaleScope() {
    uselocale(m_previous);
}
