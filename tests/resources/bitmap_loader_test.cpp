// Every bitmap of the catalogue loads by id with its exact size; ids the module
// does not have fail without touching the output. On Windows the bitmaps come
// from the plug-in DLL's resources, found through the stored module handle.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "resources/bitmap_catalog.h"
#include "resources/bitmap_resources.h"

namespace {

using qv::resources::BitmapEntry;
using qv::resources::Pixels;

}  // namespace

namespace qv::resources {
void PrintTo(const BitmapEntry& bitmap, std::ostream* os) { *os << bitmap.id << " (" << bitmap.use << ")"; }
}  // namespace qv::resources

namespace {

class BitmapLoader : public ::testing::TestWithParam<BitmapEntry> {
 protected:
  static void SetUpTestSuite() {
#if defined(_WIN32)
    // The same handle the DLL's entry stores for itself on process attach.
    module_ = LoadLibraryA(QV_PLUGIN_PATH);
    ASSERT_NE(module_, nullptr) << QV_PLUGIN_PATH;
    qv::resources::setModuleHandle(module_);
#endif
  }
  static void TearDownTestSuite() {
#if defined(_WIN32)
    qv::resources::setModuleHandle(nullptr);
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
#endif
  }
#if defined(_WIN32)
  static inline HMODULE module_ = nullptr;
#endif
};

TEST_P(BitmapLoader, LoadsWithTheListedSizeAndFrameLayout) {
  const BitmapEntry bitmap = GetParam();
  Pixels pixels;
  ASSERT_TRUE(qv::resources::loadBitmapResource(bitmap.id, pixels)) << bitmap.use;
  EXPECT_EQ(pixels.width, bitmap.width) << bitmap.use;
  EXPECT_EQ(pixels.height, bitmap.height) << bitmap.use;
  ASSERT_EQ(pixels.rgb.size(), static_cast<size_t>(bitmap.width) * bitmap.height * 3);
  // Frames are whole rows: the editor divides the height by the frame count.
  EXPECT_EQ(bitmap.height % bitmap.frames, 0) << bitmap.use;
}

TEST_P(BitmapLoader, IsNotBlank) {
  const BitmapEntry bitmap = GetParam();
  Pixels pixels;
  ASSERT_TRUE(qv::resources::loadBitmapResource(bitmap.id, pixels));
  const uint8_t first = pixels.rgb[0];
  bool varies = false;
  for (uint8_t v : pixels.rgb) varies = varies || v != first;
  EXPECT_TRUE(varies) << bitmap.use << " is a single flat colour";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, BitmapLoader, ::testing::ValuesIn(qv::resources::kBitmapCatalog),
                         [](const ::testing::TestParamInfo<BitmapEntry>& info) {
                           return "id" + std::to_string(info.param.id);
                         });

TEST(BitmapLoaderIds, UnknownIdsFailAndLeaveTheOutputAlone) {
#if defined(_WIN32)
  HMODULE module = LoadLibraryA(QV_PLUGIN_PATH);
  ASSERT_NE(module, nullptr);
  qv::resources::setModuleHandle(module);
#endif
  // Neighbours of real ids, nothing, negative, and beyond the 16-bit id range
  // (whose low half would alias a real id).
  for (int id : {0, -1, 12127, 12130, 12201, 19990, 20000, 12128 + 65536, 1 << 30}) {
    Pixels pixels;
    pixels.width = 7;
    pixels.height = 5;
    pixels.rgb.assign(3, 0xAB);
    EXPECT_FALSE(qv::resources::loadBitmapResource(id, pixels)) << id;
    EXPECT_EQ(pixels.width, 7) << id;
    EXPECT_EQ(pixels.height, 5) << id;
    EXPECT_EQ(pixels.rgb.size(), 3u) << id;
  }
#if defined(_WIN32)
  qv::resources::setModuleHandle(nullptr);
  FreeLibrary(module);
#endif
}

TEST(BitmapLoaderIds, CatalogueHasEveryPanelAndBarId) {
  for (int id : {12128, 12129, 12151, 12152, 12171, 12173, 12177, 12181, 12200, 19991, 19992, 19993, 19994, 19995,
                 19996, 19997, 19998, 19999})
    EXPECT_NE(qv::resources::findBitmapEntry(id), nullptr) << id;
  EXPECT_EQ(qv::resources::kBitmapCount, 18);
}

#if defined(_WIN32)
// The executable itself carries no bitmaps: with no handle stored the loader
// reads its own module, and with the DLL's handle it finds them.
TEST(BitmapLoaderModule, ReadsTheModuleWhoseHandleIsStored) {
  qv::resources::setModuleHandle(nullptr);
  Pixels pixels;
  EXPECT_FALSE(qv::resources::loadBitmapResource(qv::resources::kPanelBackground, pixels));
  HMODULE module = LoadLibraryA(QV_PLUGIN_PATH);
  ASSERT_NE(module, nullptr);
  qv::resources::setModuleHandle(module);
  EXPECT_EQ(qv::resources::getModuleHandle(), static_cast<void*>(module));
  EXPECT_TRUE(qv::resources::loadBitmapResource(qv::resources::kPanelBackground, pixels));
  EXPECT_EQ(pixels.width, 400);
  qv::resources::setModuleHandle(nullptr);
  FreeLibrary(module);
}
#endif

}  // namespace
