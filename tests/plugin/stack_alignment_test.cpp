// Windows hosts built with other compilers call a plug-in with the stack aligned
// to 4 bytes only (32-bit) or 16 bytes (64-bit, as the system's convention
// promises no more), while SSE2 code spills to 16-byte and the AVX2 kernel to
// 32-byte slots. The DLL must cope: every entry the host uses (the module entry,
// the dispatcher, setParameter, both process callbacks) and the engine's process
// call itself are called here with the stack pointer at every offset from a
// 32-byte boundary the convention allows (0, 4, ... 28 bytes in 32-bit code, 0 and
// 16 in 64-bit code), once for each kernel path, and the output must be the same
// bits each time. A module that assumes more alignment crashes this program.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/compressor_engine.h"
#include "tests/support/signals.h"
#include "tests/support/vst_host.h"

// qvCallWithSkew(function, words, count, skew): calls the function with `count`
// argument words in the platform's C convention, the stack pointer at the call
// being `skew` bytes below a 32-byte boundary; answers what the function returned.
extern "C" intptr_t qvCallWithSkew(const void* function, const uintptr_t* words, int count, int skew);
// The stack pointer at the instruction that called it.
extern "C" intptr_t qvStackAtCall();

#if defined(__i386__)
// cdecl: every word on the stack.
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
    andl  $-32, %esp
    subl  20(%ebp), %esp
    leal  31(,%ecx,4), %edx
    andl  $-32, %edx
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
constexpr int kSkews[] = {0, 4, 8, 12, 16, 20, 24, 28};
#elif defined(__x86_64__)
// Microsoft x64: the first four words in rcx, rdx, r8, r9 (and xmm0-3, for float
// arguments), the rest above the 32-byte home area; the stack 16-byte aligned.
asm(R"(
    .text
    .globl qvCallWithSkew
qvCallWithSkew:
    pushq %rbp
    movq  %rsp, %rbp
    pushq %rsi
    pushq %rdi
    movq  %rcx, %r10
    movq  %rdx, %rsi
    movslq %r8d, %rcx
    movslq %r9d, %r9
    andq  $-32, %rsp
    subq  %r9, %rsp
    movq  %rcx, %rax
    cmpq  $4, %rax
    jge   1f
    movq  $4, %rax
1:  leaq  31(,%rax,8), %rax
    andq  $-32, %rax
    subq  %rax, %rsp
    movq  %rsp, %rdi
    cld
    rep movsq
    movq  (%rsp), %rcx
    movq  8(%rsp), %rdx
    movq  16(%rsp), %r8
    movq  24(%rsp), %r9
    movq  %rcx, %xmm0
    movq  %rdx, %xmm1
    movq  %r8, %xmm2
    movq  %r9, %xmm3
    call  *%r10
    leaq  -16(%rbp), %rsp
    popq  %rdi
    popq  %rsi
    popq  %rbp
    ret

    .globl qvStackAtCall
qvStackAtCall:
    leaq  8(%rsp), %rax
    ret
)");
constexpr int kSkews[] = {0, 16};
#else
#error "x86 Windows only"
#endif

namespace qvtest {
namespace {

uintptr_t word(const void* p) { return reinterpret_cast<uintptr_t>(p); }
uintptr_t word(float f) {
  uint32_t w;
  std::memcpy(&w, &f, sizeof w);
  return w;
}
uintptr_t word(VstIntPtr v) { return static_cast<uintptr_t>(v); }

const qv::KernelPath kPaths[] = {qv::KernelPath::Sse2, qv::KernelPath::Avx2};

class SkewedHost {
 public:
  explicit SkewedHost(int skew) : skew(skew) {}

  AEffect* instantiate(TestHost& host) {
    const uintptr_t args[] = {word(reinterpret_cast<const void*>(TestHost::callback()))};
    host.beginDirect();
    auto* effect = reinterpret_cast<AEffect*>(qvCallWithSkew(host.entryAddress(), args, 1, skew));
    host.endDirect(effect);
    return effect;
  }
  intptr_t dispatch(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    const uintptr_t args[] = {word(e), word(VstIntPtr{opcode}), word(VstIntPtr{index}), word(value), word(ptr),
                              word(opt)};
    return qvCallWithSkew(reinterpret_cast<const void*>(e->dispatcher), args, 6, skew);
  }
  void setParameter(AEffect* e, VstInt32 index, float value) {
    const uintptr_t args[] = {word(e), word(VstIntPtr{index}), word(value)};
    qvCallWithSkew(reinterpret_cast<const void*>(e->setParameter), args, 3, skew);
  }
  template <typename Sample>
  void process(AEffect* e, Sample** in, Sample** out, VstInt32 frames) {
    const uintptr_t args[] = {word(e), word(in), word(out), word(VstIntPtr{frames})};
    const void* fn = sizeof(Sample) == 4 ? reinterpret_cast<const void*>(e->processReplacing)
                                         : reinterpret_cast<const void*>(e->processDoubleReplacing);
    qvCallWithSkew(fn, args, 4, skew);
  }

 private:
  int skew;
};

// The module's engines take the kernel path QUARN_KERNEL names when they are set up.
void forceKernelPath(qv::KernelPath path) { _putenv_s("QUARN_KERNEL", qv::kernelPathName(path)); }

// Both precisions, Clear and Valve, a ratio and a drive change between blocks.
std::vector<double> renderWithSkew(int skew, qv::KernelPath path) {
  TestHost host;
  EXPECT_TRUE(host.loadModule(QV_PLUGIN_PATH)) << QV_PLUGIN_PATH;
  SkewedHost call(skew);
  forceKernelPath(path);
  AEffect* e = call.instantiate(host);
  _putenv_s("QUARN_KERNEL", "");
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

bool hasSound(const std::vector<double>& v) {
  for (double x : v)
    if (x != 0.0) return true;
  return false;
}

TEST(StackAlignment, TheCallsReallyAreSkewed) {
  for (int skew : kSkews) {
    const intptr_t sp = qvCallWithSkew(reinterpret_cast<const void*>(&qvStackAtCall), nullptr, 0, skew);
    EXPECT_EQ(static_cast<int>(sp & 31), (32 - skew) & 31) << "skew " << skew;
  }
}

TEST(StackAlignment, EveryEntryWorksOnASkewedStackOnEachKernelPath) {
  for (qv::KernelPath path : kPaths) {
    SCOPED_TRACE(qv::kernelPathName(path));
    if (!qv::kernelPathAvailable(path)) {
      std::printf("note: this processor offers no %s; that path is not tried\n", qv::kernelPathName(path));
      continue;
    }
    const std::vector<double> aligned = renderWithSkew(0, path);
    ASSERT_FALSE(aligned.empty());
    ASSERT_TRUE(hasSound(aligned));
    for (int skew : kSkews) EXPECT_TRUE(renderWithSkew(skew, path) == aligned) << "skew " << skew;
  }
}

// The engine's process call, with the path set on the engine itself: the kernel's
// entry sees every offset the caller's stack had.
extern "C" void qvEngineProcessFloat(qv::CompressorEngine* e, const float* inL, const float* inR, float* outL,
                                     float* outR, int frames) {
  e->process(inL, inR, outL, outR, frames);
}
extern "C" void qvEngineProcessDouble(qv::CompressorEngine* e, const double* inL, const double* inR, double* outL,
                                      double* outR, int frames) {
  e->process(inL, inR, outL, outR, frames);
}

std::vector<double> engineWithSkew(int skew, qv::KernelPath path) {
  qv::CompressorEngine e;
  EXPECT_TRUE(e.setKernelPath(path));
  e.setParameter(qv::kProcess, 1.0f);
  e.setParameter(qv::kRatio, 0.5f);
  e.setParameter(qv::kCompression, 0.7f);
  e.suspend();
  e.resume(44100.0);
  const StereoSignal s = makeProgrammeSignal(44100, 44100.0, 3);
  std::vector<float> fl(s.left.begin(), s.left.end()), fr(s.right.begin(), s.right.end());
  std::vector<double> dl = s.left, dr = s.right;
  std::vector<double> out;
  for (int at = 0; at + 300 <= 44100; at += 300) {
    if (at % 6000 == 0) e.setParameter(qv::kProcess, at % 12000 == 0 ? 1.0f : 0.5f);
    const int n = 300 - at % 7;  // odd sizes: partial sub-blocks and vectors
    const uintptr_t f[] = {word(&e), word(fl.data() + at), word(fr.data() + at), word(fl.data() + at),
                           word(fr.data() + at), word(VstIntPtr{n})};
    qvCallWithSkew(reinterpret_cast<const void*>(&qvEngineProcessFloat), f, 6, skew);
    const uintptr_t d[] = {word(&e), word(dl.data() + at), word(dr.data() + at), word(dl.data() + at),
                           word(dr.data() + at), word(VstIntPtr{n})};
    qvCallWithSkew(reinterpret_cast<const void*>(&qvEngineProcessDouble), d, 6, skew);
  }
  out.insert(out.end(), fl.begin(), fl.end());
  out.insert(out.end(), fr.begin(), fr.end());
  out.insert(out.end(), dl.begin(), dl.end());
  out.insert(out.end(), dr.begin(), dr.end());
  out.push_back(e.getMeterGain());
  return out;
}

TEST(StackAlignment, EachKernelPathRunsOnASkewedStack) {
  for (qv::KernelPath path : kPaths) {
    SCOPED_TRACE(qv::kernelPathName(path));
    if (!qv::kernelPathAvailable(path)) {
      std::printf("note: this processor offers no %s; that path is not tried\n", qv::kernelPathName(path));
      continue;
    }
    const std::vector<double> aligned = engineWithSkew(0, path);
    ASSERT_TRUE(hasSound(aligned));
    for (int skew : kSkews) EXPECT_TRUE(engineWithSkew(skew, path) == aligned) << "skew " << skew;
  }
}

}  // namespace
}  // namespace qvtest
