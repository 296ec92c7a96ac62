/*
 * Gives the host a COM-style factory through which it reads a description of one effect class and
 * creates instances of it. The host enters through pluginFactory, which stores the panel pointer
 * in a static object that createInstance later reads. The three class info calls describe the same
 * class in records of growing detail, filled from the same constants, so a changed constant
 * reaches each record that carries it. Index 0 is the one valid class index.
 */
#include "plugin/vst3/vst3_factory.h"

#include <atomic>
#include <cstring>
#include <new>

#include "engine/identity.h"
#include "plugin/vst3/vst3_effect.h"
#include "plugin/vst3/vst3_strings.h"

namespace qv::vst3ed {
namespace {

using namespace qv::vst3;

constexpr const char* kVendor = kIdentity.vendor;
constexpr const char* kClassName = kIdentity.name;
constexpr const char* kSubCategories = "Fx|Dynamics";
constexpr const char* kVersion = kIdentity.version;
constexpr const char* kSdkVersion = "VST 3.7.14";

// What the three class info records share: the rest of the record zeroed.
template <typename ClassInfo>
void fillClassIdentity(ClassInfo& info) {
  // Must come before any field is written, since it wipes the whole record; callers therefore add
  // their own fields only after this helper returns.
  std::memset(&info, 0, sizeof info);
  std::memcpy(info.cid, kEffectClassId.bytes, 16);
  info.cardinality = kManyInstances;
  copyField(info.category, kVstAudioEffectClass);
}

// One factory for the module's life; the references hosts take only count.
class Factory : public IPluginFactory3 {
 public:
  // One pointer answers all four interface ids, and a successful query adds a reference the caller
  // has to release. An unknown id leaves null in obj.
  tresult QV3_CALL queryInterface(const char8* iid, void** obj) override {
    if (!obj) return kInvalidArgument;
    if (FUnknown::iid.matches(iid) || IPluginFactory::iid.matches(iid) || IPluginFactory2::iid.matches(iid) ||
        IPluginFactory3::iid.matches(iid)) {
      *obj = static_cast<IPluginFactory3*>(this);
      addRef();
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  uint32 QV3_CALL addRef() override { return references.fetch_add(1, std::memory_order_relaxed) + 1; }
  // Reaching zero destroys nothing, because the object is static. That is why relaxed ordering is
  // enough: no cleanup depends on the count.
  uint32 QV3_CALL release() override { return references.fetch_sub(1, std::memory_order_relaxed) - 1; }

  tresult QV3_CALL getFactoryInfo(PFactoryInfo* info) override {
    if (!info) return kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    copyField(info->vendor, kVendor);
    info->flags = kUnicode;
    return kResultOk;
  }

  int32 QV3_CALL countClasses() override { return 1; }

  tresult QV3_CALL getClassInfo(int32 index, PClassInfo* info) override {
    if (!info || index != 0) return kInvalidArgument;
    fillClassIdentity(*info);
    copyField(info->name, kClassName);
    return kResultOk;
  }

  tresult QV3_CALL getClassInfo2(int32 index, PClassInfo2* info) override {
    if (!info || index != 0) return kInvalidArgument;
    fillClassIdentity(*info);
    copyField(info->name, kClassName);
    info->classFlags = 0;  // processor and controller share one object
    copyField(info->subCategories, kSubCategories);
    copyField(info->vendor, kVendor);
    copyField(info->version, kVersion);
    copyField(info->sdkVersion, kSdkVersion);
    return kResultOk;
  }

  tresult QV3_CALL getClassInfoUnicode(int32 index, PClassInfoW* info) override {
    if (!info || index != 0) return kInvalidArgument;
    fillClassIdentity(*info);
    toUtf16(kClassName, info->name, 64);
    info->classFlags = 0;
    copyField(info->subCategories, kSubCategories);
    toUtf16(kVendor, info->vendor, 64);
    toUtf16(kVersion, info->version, 64);
    toUtf16(kSdkVersion, info->sdkVersion, 64);
    return kResultOk;
  }

  tresult QV3_CALL createInstance(FIDString cid, FIDString iid, void** obj) override {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    if (!kEffectClassId.matches(cid)) return kNoInterface;
    // The nothrow form turns a failed allocation into a result code rather than an exception
    // crossing into the host.
    auto* instance = new (std::nothrow) Vst3Effect(panel);
    if (!instance) return kOutOfMemory;
    // The new instance starts with a count of 1. A successful query makes it 2 and the release
    // below brings it back to 1; after a failed query the same release gives up the only
    // reference, so instance must not be touched afterwards.
    const tresult result = instance->queryInterface(iid, obj);
    instance->release();  // the creation reference; the caller holds the one queryInterface added
    return result;
  }

  tresult QV3_CALL setHostContext(FUnknown*) override { return kResultOk; }

  // The module's panel for every instance (set before the factory is handed out).
  const PanelFactory* panel = nullptr;

 private:
  std::atomic<uint32> references{1};
};

Factory factory;

}  // namespace

vst3::IPluginFactory* pluginFactory(const PanelFactory* panel) {
  // Only the pointer is kept, so the panel factory must outlive the instances created with it. A
  // later call replaces it for instances made from then on.
  factory.panel = panel;
  factory.addRef();
  return &factory;
}

}  // namespace qv::vst3ed

