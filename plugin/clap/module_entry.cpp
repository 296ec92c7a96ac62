// The CLAP module's one exported symbol: the entry record, every effect with its panel.
#include "plugin/panel_factory.h"
#include "plugin/clap/clap_entry.h"

namespace {
bool QVC_ABI entryInit(const char* path) { return qv::claped::moduleInit(path, panelFactory()); }
void QVC_ABI entryDeinit() { qv::claped::moduleDeinit(); }
const void* QVC_ABI entryFactory(const char* id) { return qv::claped::moduleFactory(id); }
}  // namespace

// Windows exports it through the module definition file the module helper writes.
extern "C" __attribute__((visibility("default"))) const qv::clap::clap_plugin_entry_t clap_entry = {
    qv::clap::CLAP_VERSION, entryInit, entryDeinit, entryFactory};
