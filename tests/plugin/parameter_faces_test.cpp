// The parameters as every edition shows them, against one table: the VST2
// module (setParameter, then the display), the VST3 bundle's controller (texts
// both ways, plain values both ways), the LV2 edition's control ports (port value
// to normalised and back) and the renderer's --set. A row holds a parameter, a
// plain value, the normalised value it means and the text that value shows; each
// face answers what it offers. A further edition joins by adding its face to
// faces() below.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/parameters.h"
#include "tests/support/clap_host.h"
#include "tests/support/vst3_host.h"
#include "tests/support/vst_host.h"
#if QV_TEST_LV2_FACE
#include "plugin/lv2/lv2_ports.h"
#endif
#if QV_TEST_RENDERER_FACE
#include "tools/render/panel_values.h"
#endif

namespace {

constexpr double kClose = 1e-6;

// One edition's parameter calls; an empty function is a call the edition does not have.
struct Face {
  std::string name;
  std::function<std::string(int index, double v)> text;                       // normalised -> shown text
  std::function<bool(int index, const std::string& text, double& v)> parse;  // typed text -> normalised
  std::function<double(int index, double v)> plain;                          // normalised -> plain
  std::function<double(int index, double plain)> normalised;                 // plain -> normalised
};

// ---- the editions --------------------------------------------------------------

Face vst2Face() {
  static qvtest::TestHost host;
  static AEffect* effect = [] {
    EXPECT_TRUE(host.loadModule(QV_PLUGIN_PATH));
    return host.instantiate();
  }();
  Face f{"VST2", {}, {}, {}, {}};
  if (!effect) return f;
  f.text = [](int index, double v) {
    effect->setParameter(effect, index, static_cast<float>(v));
    return host.dispatchString(effGetParamDisplay, index);
  };
  return f;
}

Face vst3Face() {
  using namespace qvtest::vst3;
  static Module module;
  static Instance* instance = [] {
    const bool loaded = module.load(QV_VST3_PATH);
    EXPECT_TRUE(loaded) << module.error;
    return loaded ? new Instance(module, 48000.0, 512, false) : nullptr;
  }();
  Face f{"VST3", {}, {}, {}, {}};
  if (!instance || !instance->ok()) return f;
  IEditController* c = instance->controller;
  f.text = [c](int index, double v) {
    String128 text{};
    if (c->getParamStringByValue(static_cast<ParamID>(index), v, text) != kResultOk) return std::string("<refused>");
    std::string out;
    for (int i = 0; i < 128 && text[i]; ++i) out += static_cast<char>(text[i]);
    return out;
  };
  f.parse = [c](int index, const std::string& text, double& v) {
    std::vector<char16> wide(text.begin(), text.end());
    wide.push_back(0);
    return c->getParamValueByString(static_cast<ParamID>(index), wide.data(), v) == kResultOk;
  };
  f.plain = [c](int index, double v) { return c->normalizedParamToPlain(static_cast<ParamID>(index), v); };
  f.normalised = [c](int index, double plain) {
    return c->plainParamToNormalized(static_cast<ParamID>(index), plain);
  };
  return f;
}

// The CLAP edition speaks plain values only: Process and Ratio by their choice
// number, the numbers in their units. A face's normalised value goes in as that.
double clapPlain(int index, double v) {
  if (index == qv::kProcess) return qv::processModeFrom(float(v));
  if (index == qv::kRatio) return qv::ratioIndexFrom(float(v));
  return qv::plainFromNormalised(index, v);
}

qvtest::clap::Instance* clapInstance() {
  using namespace qvtest::clap;
  static Module module;
  static Host host;
  static Instance* instance = [] {
    const bool loaded = module.load(QV_CLAP_PATH);
    EXPECT_TRUE(loaded) << module.error;
    return loaded ? new Instance(module, host, "com.quarnsound.velmoor") : nullptr;
  }();
  return instance && instance->ok() ? instance : nullptr;
}

Face clapFace() {
  Face f{"CLAP", {}, {}, {}, {}};
  qvtest::clap::Instance* fx = clapInstance();
  if (!fx) return f;
  f.text = [fx](int index, double v) {
    std::string text;
    if (!fx->valueToText(qv::clap::clap_id(index), clapPlain(index, v), text)) return std::string("<refused>");
    return text;
  };
  f.parse = [fx](int index, const std::string& text, double& v) {
    double plain = 0.0;
    if (!fx->textToValue(qv::clap::clap_id(index), text, plain)) return false;
    v = index == qv::kRatio ? qv::stepValue(index, int(plain)) : qv::normalisedFromPlain(index, plain);
    return true;
  };
  return f;
}

#if QV_TEST_LV2_FACE
Face lv2Face() {
  Face f{"LV2", {}, {}, {}, {}};
  f.plain = [](int index, double v) {
    return double(qv::lv2::portFromNormalised(static_cast<qv::ParameterIndex>(index), static_cast<float>(v)));
  };
  f.normalised = [](int index, double plain) {
    return double(qv::lv2::normalisedFromPort(static_cast<qv::ParameterIndex>(index), static_cast<float>(plain)));
  };
  return f;
}
#endif

#if QV_TEST_RENDERER_FACE
Face rendererFace() {
  Face f{"renderer --set", {}, {}, {}, {}};
  f.parse = [](int index, const std::string& text, double& v) {
    qvrender::ParameterSetting setting;
    std::string error;
    const std::string setText = std::string(qv::kParameterTable[index].name) + "=" + text;
    if (!qvrender::parseSetting(setText, setting, error)) return false;
    EXPECT_EQ(setting.index, index);
    v = setting.normalised;
    return true;
  };
  return f;
}
#endif

const std::vector<Face>& faces() {
  static const std::vector<Face> all = {
      vst2Face(),
      vst3Face(),
      clapFace(),
#if QV_TEST_LV2_FACE
      lv2Face(),
#endif
#if QV_TEST_RENDERER_FACE
      rendererFace(),
#endif
  };
  return all;
}

// ---- the rows -----------------------------------------------------------------

struct Row {
  int index;
  double plain;
  double normalised;  // what the plain value means
  const char* text;   // what the normalised value shows
  // On a step: the normalised value gives the plain value back, and the text typed gives the normalised value.
  bool onStep;
};

const Row kRows[] = {
    //  parameter        plain   normalised   text     on a step
    {qv::kProcess,      0.0,    0.0,         "Off",    true},
    {qv::kProcess,      1.0,    0.5,         "Clear",  true},
    {qv::kProcess,      2.0,    1.0,         "Valve",  true},
    {qv::kProcess,      1.2,    0.5,         "Clear",  false},  // the nearest step, not 1.2 / 2
    {qv::kProcess,      0.5,    0.5,         "Clear",  false},  // a half rounds up
    {qv::kProcess,      0.49,   0.0,         "Off",    false},
    {qv::kProcess,      1.5,    1.0,         "Valve",  false},
    {qv::kProcess,      -1.0,   0.0,         "Off",    false},
    {qv::kProcess,      7.0,    1.0,         "Valve",  false},
    {qv::kRatio,        1.2,    0.0,         "1.2:1",  true},
    {qv::kRatio,        1.5,    1.0 / 6,     "1.5:1",  true},
    {qv::kRatio,        3.0,    0.5,         "3:1",    true},
    {qv::kRatio,        6.0,    5.0 / 6,     "6:1",    true},
    {qv::kRatio,        10.0,   1.0,         "10:1",   true},
    {qv::kRatio,        2.4,    2.0 / 6,     "2:1",    false},  // nearer 2 than 3
    {qv::kRatio,        8.0,    5.0 / 6,     "6:1",    false},  // as near 6 as 10: the lower
    {qv::kRatio,        0.5,    0.0,         "1.2:1",  false},
    {qv::kRatio,        40.0,   1.0,         "10:1",   false},
    {qv::kTime,         0.0,    0.0,         "0.00",   true},
    {qv::kTime,         3.5,    0.35,        "3.50",   true},
    {qv::kTime,         10.0,   1.0,         "10.00",  true},
    {qv::kTime,         5.2,    0.52,        "5.00",   false},  // unstepped, shown on the grid
    {qv::kTime,         12.0,   1.0,         "10.00",  false},
    {qv::kTime,         -1.0,   0.0,         "0.00",   false},
    {qv::kCompression,  2.25,   0.225,       "2.25",   true},
    {qv::kCompression,  7.75,   0.775,       "7.75",   true},
    {qv::kOutput,       0.0,    0.0,         "0.00",   true},
    {qv::kOutput,       4.5,    0.15,        "4.50",   true},
    {qv::kOutput,       30.0,   1.0,         "30.00",  true},
    {qv::kOutput,       4.6,    4.6 / 30,    "4.50",   false},
};

std::string rowName(const Row& r) {
  return std::string(qv::kParameterTable[r.index].name) + " plain " + std::to_string(r.plain);
}

TEST(ParameterFaces, EveryEditionMapsAndShowsTheSameValues) {
  for (const Face& face : faces()) {
    SCOPED_TRACE(face.name);
    for (const Row& r : kRows) {
      SCOPED_TRACE(rowName(r));
      if (face.normalised) {
        EXPECT_NEAR(face.normalised(r.index, r.plain), r.normalised, kClose);
      }
      if (face.text) {
        EXPECT_EQ(face.text(r.index, r.normalised), r.text);
      }
      if (!r.onStep) continue;
      if (face.plain) {
        EXPECT_NEAR(face.plain(r.index, r.normalised), r.plain, 1e-5);
      }
      double v = -1.0;
      if (face.parse) {
        EXPECT_TRUE(face.parse(r.index, r.text, v));
        EXPECT_NEAR(v, r.normalised, kClose);
      }
    }
  }
}

// What a user types: with or without the unit, in any case, with spaces.
struct Typed {
  int index;
  const char* text;
  double normalised;  // < 0: refused
};

const Typed kTyped[] = {
    {qv::kProcess,     "valve",      1.0},   {qv::kProcess,     " Clear ",   0.5},
    {qv::kProcess,     "OFF",        0.0},   {qv::kProcess,     "Loud",      -1},
    {qv::kProcess,     "1",          -1},    {qv::kRatio,       "3",         0.5},
    {qv::kRatio,       "3:1",        0.5},   {qv::kRatio,       "10 :1",     1.0},
    {qv::kRatio,       "1.2",        0.0},   {qv::kRatio,       "5:1",       -1},
    {qv::kRatio,       ":1",         -1},    {qv::kTime,        "3.5",       0.35},
    {qv::kTime,        " 7.5 ",      0.75},  {qv::kTime,        "4.5 dB",    -1},
    {qv::kTime,        "",           -1},    {qv::kCompression, "6.25",      0.625},
    {qv::kCompression, "abc",        -1},    {qv::kOutput,      "4.5 dB",    0.15},
    {qv::kOutput,      "4.5",        0.15},  {qv::kOutput,      "4.5dB",     0.15},
    {qv::kOutput,      "30.00 DB",   1.0},   {qv::kOutput,      "4.5 volts", -1},
    {qv::kOutput,      "dB",         -1},
};

TEST(ParameterFaces, EveryEditionTakesTheSameTypedTexts) {
  for (const Face& face : faces()) {
    if (!face.parse) continue;
    SCOPED_TRACE(face.name);
    for (const Typed& t : kTyped) {
      SCOPED_TRACE(std::string(qv::kParameterTable[t.index].name) + " '" + t.text + "'");
      double v = -1.0;
      const bool taken = face.parse(t.index, t.text, v);
      EXPECT_EQ(taken, t.normalised >= 0.0);
      if (taken && t.normalised >= 0.0) {
        EXPECT_NEAR(v, t.normalised, kClose);
      }
    }
  }
}

// Every step of every published parameter: shown alike by the editions that show
// texts, and each text typed back lands on its own step.
TEST(ParameterFaces, EveryStepShowsAlikeAndTypesBack) {
  for (qv::ParameterIndex index : qv::kPublishedParameters.at) {
    const int steps = qv::kParameterTable[index].steps;
    for (int k = 0; k <= steps; ++k) {
      const double v = static_cast<double>(k) / steps;
      std::string shown;
      for (const Face& face : faces()) {
        if (!face.text) continue;
        const std::string text = face.text(index, v);
        if (shown.empty()) shown = text;
        ASSERT_EQ(text, shown) << face.name << ", " << qv::kParameterTable[index].name << " step " << k;
      }
      ASSERT_FALSE(shown.empty());
      for (const Face& face : faces()) {
        double back = -1.0;
        if (face.parse) {
          ASSERT_TRUE(face.parse(index, shown, back)) << face.name << " '" << shown << "'";
          ASSERT_NEAR(back, v, kClose) << face.name << " '" << shown << "'";
        }
        if (face.normalised && face.plain) {
          ASSERT_NEAR(face.normalised(index, face.plain(index, v)), v, kClose) << face.name << " step " << k;
        }
      }
    }
  }
}

// The CLAP edition's texts read back exactly: every plain value a step stands
// for (every choice, every grid point of the numbers, both bypass states) gives
// its text, and the text gives the very same value.
TEST(ParameterFaces, ClapTextsTypeBackToTheSameValueAtEveryStep) {
  qvtest::clap::Instance* fx = clapInstance();
  ASSERT_NE(fx, nullptr);
  int checked = 0;
  for (uint32_t i = 0; i < fx->paramCount(); ++i) {
    qv::clap::clap_param_info_t info{};
    ASSERT_TRUE(fx->paramInfo(i, info));
    if (info.flags & qv::clap::CLAP_PARAM_IS_READONLY) continue;  // the reading is not typed
    std::vector<double> values;
    if (info.flags & qv::clap::CLAP_PARAM_IS_STEPPED) {
      for (double k = info.min_value; k <= info.max_value; k += 1.0) values.push_back(k);
    } else {
      const int index = int(info.id);
      ASSERT_LT(index, qv::kNumParameters);
      const int steps = qv::kParameterTable[index].steps;
      for (int k = 0; k <= steps; ++k) values.push_back(qv::plainFromNormalised(index, qv::stepValue(index, k)));
    }
    ASSERT_GE(values.size(), 2u) << info.name;
    for (double v : values) {
      std::string text;
      ASSERT_TRUE(fx->valueToText(info.id, v, text)) << info.name << " " << v;
      double back = -1.0;
      ASSERT_TRUE(fx->textToValue(info.id, text, back)) << info.name << " '" << text << "'";
      ASSERT_EQ(back, v) << info.name << " '" << text << "'";
      ++checked;
    }
  }
  EXPECT_EQ(checked, 3 + 7 + 21 + 41 + 61 + 2) << "every step of the six parameters a host sets";
}

}  // namespace
