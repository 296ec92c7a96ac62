/*
 * One process-wide atomic pointer, null by default, decides whose dialogs callers get.
 */
#include "platform/system/dialogs.h"

#include <atomic>

namespace qv::system {

Dialogs& platformDialogs();  // in the platform's own source file

namespace {
std::atomic<Dialogs*> installed{nullptr};
}

Dialogs& dialogs() {
  Dialogs* d = installed.load();
  return d ? *d : platformDialogs();
}

// Keeps the outer override, so nested scopes must end in reverse order.
ScopedDialogs::ScopedDialogs(Dialogs& d) : previous(installed.exchange(&d)) {}
ScopedDialogs::~ScopedDialogs() { installed.store(previous); }

}  // namespace qv::system
