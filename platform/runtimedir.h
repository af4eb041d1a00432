// A private runtime folder for a process whose session gave it none.
//
// The window library keeps per-user runtime files in XDG_RUNTIME_DIR. A login session
// sets it; su, sudo, cron, a container or a service without a session do not, and the
// library then warns on every start and makes a folder of its own. The console gives it
// one instead, before the library starts: /tmp/tarvel-runtime-<uid>.
//
// The folder is another user's to plant in a shared /tmp, so it is used only when it is
// a real folder (a symbolic link is never followed), owned by this process's user; access
// for others is taken away. No other checks, no lock: several consoles of one user share
// it, as the programs of one session share theirs.
#pragma once

#include <sys/types.h>

#include <string>

// /tmp/tarvel-runtime-<uid>.
std::string PrivateRuntimeDirPath(uid_t uid);

// When XDG_RUNTIME_DIR is unset or empty: makes `folder` (mode 0700) or checks the one
// there as above, and sets XDG_RUNTIME_DIR to it. Returns an empty string when
// XDG_RUNTIME_DIR is set on return; else why `folder` cannot be used, e.g. "runtime folder
// /tmp/tarvel-runtime-0 is not owned by this user" (the variable is then left unset).
std::string ProvideRuntimeDir(const std::string& folder);
