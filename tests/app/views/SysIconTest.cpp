// Rows of nodes that show the desktop's picture for their file type (disk files): the icon
// theme's picture when it has one, else the node's own picture, else the plain file picture.
#include <algorithm>

#include "ViewFixture.h"

namespace {

constexpr uint32_t kOwnPicture = 20034;

class SysIconTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    CVelmoTreeViewIconCache::Instance().ResetForTests();
    saved = CVelmoTreeViewIconCache::ThemeIconHook();
    module.ids[kOwnPicture] = true;
    dev = Device("S1");
    disk = Folder(dev, "Disk");
    hub->SetFolderOpen(1);
    dev->SetFolderOpen(1);
    tree->AttachHub(hub.get());
    list->show();
  }
  void TearDown() override {
    CVelmoTreeViewIconCache::ThemeIconHook() = saved;
    CVelmoTreeViewIconCache::Instance().ResetForTests();
    ViewFixture::TearDown();
  }
  // A disk file: its icon id is the type code, its icon field its own picture.
  FakeNode* File(const char* name, uint32_t code, velmo::ResourceModule* m) {
    FakeNode* f = Item(disk, name);
    f->SetCapability(CNode::kCapShowSysIcon, true);
    f->SetModule(m);
    f->SetIconID(kOwnPicture);
    f->icon0 = f->icon1 = f->icon2 = code;
    return f;
  }
  std::function<QIcon(const QString&)> saved;
  FakeModule module{"disk"};
  FakeNode* dev = nullptr;
  FakeNode* disk = nullptr;
};

QIcon Square(QColor c) {
  QPixmap pm(16, 16);
  pm.fill(c);
  return QIcon(pm);
}

TEST_F(SysIconTest, TheThemesPictureElseTheNodesOwn) {
  auto& cache = CVelmoTreeViewIconCache::Instance();
  std::vector<QString> asked;
  CVelmoTreeViewIconCache::ThemeIconHook() = [&](const QString& ext) {
    asked.push_back(ext);
    return ext == ".wav" ? Square(Qt::red) : QIcon();
  };
  FakeModule bare("bare");
  File("Kick.WAV", FileTypeCode(".WAV"), &module);
  File("Bass.NVP", FileTypeCode(".NVP"), &module);
  File("Odd.NVP", FileTypeCode(".NVP"), &bare);  // no picture of its own: the plain file one
  tree->SelectNode(disk);
  ASSERT_EQ(list->RowCount(), 3);
  struct Row {
    const char* name;
    int image;
  };
  const Row rows[] = {
      {"Kick.WAV", cache.FindFileType(FileTypeCode(".WAV"))},
      {"Bass.NVP", cache.FindIcon(&module, kOwnPicture)},
      {"Odd.NVP", cache.IndexForPlainFile()},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    int row = -1;
    for (int i = 0; i < list->RowCount(); ++i)
      if (list->Model()->At(i).name == r.name) row = i;
    ASSERT_GE(row, 0);
    EXPECT_EQ(list->ImageOf(row), r.image);
  }
  EXPECT_GE(cache.FindFileType(FileTypeCode(".WAV")), 1);
  EXPECT_GE(cache.FindIcon(&module, kOwnPicture), 1);
  EXPECT_EQ(cache.FindFileType(FileTypeCode(".NVP")), -1);
  EXPECT_EQ(cache.Small(cache.FindFileType(FileTypeCode(".WAV"))).toImage().pixelColor(4, 4), QColor(Qt::red));

  // A type the theme has no picture for is asked of the theme once, however often it is shown.
  const int pictures = cache.Count();
  for (int i = 0; i < 3; ++i) {
    tree->SelectNode(dev);
    tree->SelectNode(disk);
  }
  EXPECT_EQ(std::count(asked.begin(), asked.end(), ".nvp"), 1);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), ".wav"), 1);
  EXPECT_EQ(cache.Count(), pictures);
}

}  // namespace
