// 32-bit Windows hosts built with other compilers call a plug-in with the stack
// aligned to 4 bytes only, while SSE2 code spills to 16-byte aligned slots. The
// DLL must realign where it needs to: every entry the host uses (the module entry,
// the dispatcher, setParameter, both process callbacks) is called here with the
// stack pointer 0, 4, 8 and 12 bytes off 16-byte alignment, and the output must be
// the same bits each time. A DLL that assumes alignment crashes this program.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/support/signals.h"
#include "tests/support/vst_host.h"

// qvCallWithSkew(function, words, count, skew): calls the cdecl function with
// `count` 32-bit argument words, the stack pointer at the call being `skew` bytes
// below a 16-byte boundary; answers what the function returned in eax.
extern "C" intptr_t qvCallWithSkew(const void* function, const uint32_t* words, int count, int skew);
asm(R"(
    .text
    .globl _qvCallWithSkew
_qvCallWithSkew:
    pushl %ebp
    movl  %esp, %ebp
    pushl %esi
    pushl %edi
    movl  12(%ebp), %esi
    movl  16(%ebp), %ecx
    andl  $-16, %esp
    subl  20(%ebp), %esp
    leal  15(,%ecx,4), %edx
    andl  $-16, %edx
    subl  %edx, %esp
    movl  %esp, %edi
    cld
    rep movsl
    call  *8(%ebp)
    leal  -8(%ebp), %esp
    popl  %edi
    popl  %esi
    popl  %ebp
    ret

    .globl _qvStackAtCall
_qvStackAtCall:
    leal  4(%esp), %eax
    ret
)");
// The stack pointer at the instruction that called it.
extern "C" intptr_t qvStackAtCall();

namespace qvtest {
namespace {

static_assert(sizeof(void*) == 4, "only 32-bit hosts hand over a 4-byte aligned stack");

uint32_t word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
uint32_t word(float f) {
  uint32_t w;
  std::memcpy(&w, &f, sizeof w);
  return w;
}

class SkewedHost {
 public:
  explicit SkewedHost(int skew) : skew(skew) {}

  AEffect* instantiate(TestHost& host) {
    const uint32_t args[] = {word(reinterpret_cast<const void*>(TestHost::callback()))};
    host.beginDirect();
    auto* effect = reinterpret_cast<AEffect*>(qvCallWithSkew(host.entryAddress(), args, 1, skew));
    host.endDirect(effect);
    return effect;
  }
  intptr_t dispatch(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    const uint32_t args[] = {word(e), static_cast<uint32_t>(opcode), static_cast<uint32_t>(index),
                             static_cast<uint32_t>(value), word(ptr), word(opt)};
    return qvCallWithSkew(reinterpret_cast<const void*>(e->dispatcher), args, 6, skew);
  }
  void setParameter(AEffect* e, VstInt32 index, float value) {
    const uint32_t args[] = {word(e), static_cast<uint32_t>(index), word(value)};
    qvCallWithSkew(reinterpret_cast<const void*>(e->setParameter), args, 3, skew);
  }
  template <typename Sample>
  void process(AEffect* e, Sample** in, Sample** out, VstInt32 frames) {
    const uint32_t args[] = {word(e), word(in), word(out), static_cast<uint32_t>(frames)};
    const void* fn = sizeof(Sample) == 4 ? reinterpret_cast<const void*>(e->processReplacing)
                                         : reinterpret_cast<const void*>(e->processDoubleReplacing);
    qvCallWithSkew(fn, args, 4, skew);
  }

 private:
  int skew;
};

// Both precisions, Clear and Valve, a ratio and a drive change between blocks.
std::vector<double> renderWithSkew(int skew) {
  TestHost host;
  EXPECT_TRUE(host.loadModule(QV_PLUGIN_PATH)) << QV_PLUGIN_PATH;
  SkewedHost call(skew);
  AEffect* e = call.instantiate(host);
  EXPECT_NE(e, nullptr);
  if (!e) return {};
  call.dispatch(e, effOpen, 0, 0, nullptr, 0.0f);
  call.dispatch(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
  call.dispatch(e, effSetBlockSize, 0, 256, nullptr, 0.0f);
  call.dispatch(e, effMainsChanged, 0, 1, nullptr, 0.0f);
  char name[64] = {};
  call.dispatch(e, effGetEffectName, 0, 0, name, 0.0f);
  EXPECT_STREQ(name, "Quarn Velmoor") << "skew " << skew;

  const StereoSignal s = makeProgrammeSignal(48000, 48000.0, 7);
  std::vector<double> out;
  std::vector<float> fl(256), fr(256), fol(256), forr(256);
  std::vector<double> dl(256), dr(256), dol(256), dor(256);
  for (int block = 0; block * 256 + 256 <= 48000; ++block) {
    if (block % 40 == 0) {
      call.setParameter(e, 0, block % 80 == 0 ? 1.0f : 0.5f);  // Valve, Clear
      call.setParameter(e, 2, static_cast<float>(block % 7) / 6.0f);
      call.setParameter(e, 5, 0.25f + 0.1f * static_cast<float>(block % 5));
    }
    const int at = block * 256;
    if (block % 2 == 0) {
      for (int i = 0; i < 256; ++i) {
        fl[i] = static_cast<float>(s.left[at + i]);
        fr[i] = static_cast<float>(s.right[at + i]);
      }
      float* in[2] = {fl.data(), fr.data()};
      float* o[2] = {fol.data(), forr.data()};
      call.process(e, in, o, 256);
      for (int i = 0; i < 256; ++i) out.insert(out.end(), {fol[i], forr[i]});
    } else {
      for (int i = 0; i < 256; ++i) {
        dl[i] = s.left[at + i];
        dr[i] = s.right[at + i];
      }
      double* in[2] = {dl.data(), dr.data()};
      double* o[2] = {dol.data(), dor.data()};
      call.process(e, in, o, 256);
      for (int i = 0; i < 256; ++i) out.insert(out.end(), {dol[i], dor[i]});
    }
  }
  call.dispatch(e, effMainsChanged, 0, 0, nullptr, 0.0f);
  return out;
}

TEST(StackAlignment, TheCallsReallyAreSkewed) {
  for (int skew : {0, 4, 8, 12}) {
    const intptr_t sp = qvCallWithSkew(reinterpret_cast<const void*>(&qvStackAtCall), nullptr, 0, skew);
    EXPECT_EQ(static_cast<int>(sp & 15), (16 - skew) & 15) << "skew " << skew;
  }
}

TEST(StackAlignment, EveryEntryWorksOnAFourByteAlignedStack) {
  const std::vector<double> aligned = renderWithSkew(0);
  ASSERT_FALSE(aligned.empty());
  bool anySound = false;
  for (double x : aligned) anySound = anySound || x != 0.0;
  ASSERT_TRUE(anySound);
  for (int skew : {4, 8, 12}) EXPECT_TRUE(renderWithSkew(skew) == aligned) << "skew " << skew;
}

}  // namespace
}  // namespace qvtest
