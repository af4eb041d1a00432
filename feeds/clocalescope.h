// CClocaleScope: while it lives, the calling thread reads and writes numbers in the C
// locale, whatever locale the process runs under.
//
// The feeds' peers always write a decimal point. The window toolkit adopts the
// operator's locale at start-up, and under a locale with a decimal comma "%lf" would
// read "101.97" as 101. Scans of peer text therefore run inside one of these.
#pragma once

#include <locale.h>

class CClocaleScope {
public:
    CClocaleScope();
    ~CClocaleScope();  // restores the thread's previous locale
    CClocaleScope(const CClocaleScope&) = delete;
    CClocaleScope& operator=(const CClocaleScope&) = delete;

private:
    locale_t m_previous;
};
