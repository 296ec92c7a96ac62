// The VST3 module's exported entry points: the edition's factory, every effect
// with its panel.
#include "plugin/panel_factory.h"
#include "plugin/vst3/vst3_factory.h"

#if defined(_WIN32)
#define QV3_EXPORT extern "C"  // exported through the module definition file
#else
#define QV3_EXPORT extern "C" __attribute__((visibility("default")))
#endif

QV3_EXPORT qv::vst3::IPluginFactory* QV3_CALL GetPluginFactory() { return qv::vst3ed::pluginFactory(panelFactory()); }

// Nothing to set up or tear down: the factory is static and instances own all they use.
#if defined(_WIN32)
QV3_EXPORT bool InitDll() { return true; }
QV3_EXPORT bool ExitDll() { return true; }
#else
QV3_EXPORT bool ModuleEntry(void*) { return true; }
QV3_EXPORT bool ModuleExit() { return true; }
#endif
