// Pictures: resource modules and theme packs, the bitmap manager, transparency and colour
// keys, window regions, bitmap text and the drawing context.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <thread>

#include "controls/CBitmapManager.h"
#include "controls/CDIB.h"
#include "controls/CFontManager.h"
#include "controls/CPictureCache.h"
#include "controls/CPictureWarmer.h"
#include "controls/CSmallText.h"
#include "ControlsSupport.h"
#include "TestEnv.h"

namespace {

using ctltest::MessageCatcher;
using velmo::test::MemoryModule;

QImage Solid(int w, int h, QColor c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

// A theme folder with pictures 1 to `count`, picture n of them n pixels wide.
std::string NumberedPictures(const char* name, int count) {
  const std::string dir = velmo::test::MakeTempDir(name);
  QDir().mkpath(QString::fromStdString(dir + "/bitmap"));
  for (int id = 1; id <= count; ++id)
    if (!Solid(id, 2, Qt::gray).save(QString::fromStdString(dir + "/bitmap/" + std::to_string(id) + ".png")))
      ADD_FAILURE() << "picture " << id << " of " << name << " was not written";
  return dir;
}

// The program folder of the build: given by the test run, else beside the tests folder.
std::string BinDir() {
  if (const char* d = std::getenv("VELMO_BIN_DIR")) return d;
  return (QCoreApplication::applicationDirPath() + "/../bin").toStdString();
}

TEST(BuiltinPictures, EveryLibraryAndProgramPictureIsThere) {
  HINSTANCE lib = velmo::BuiltinModule("NVComCtrls");
  struct Pic {
    int id, w, h;
  };
  for (const Pic& p : {Pic{276, 64, 16}, Pic{171, 158, 5}, Pic{172, 214, 8}, Pic{173, 294, 10}, Pic{174, 252, 7},
                       Pic{11005, 216, 6}, Pic{176, 216, 11}, Pic{11007, 8, 8}}) {
    const QImage img = lib->Image(p.id);
    ASSERT_FALSE(img.isNull()) << p.id;
    EXPECT_EQ(img.size(), QSize(p.w, p.h)) << p.id;
  }
  EXPECT_GE(lib->Image(11009).width(), 462);  // the monospaced strip reaches "." at 455
  for (int id : {2000, 2001, 2002, 2004, 2005, 2008, 2011, 11012, 11014, 11015, 106})
    EXPECT_TRUE(lib->FindCursor(id).has_value()) << id;
  EXPECT_EQ(lib->FindCursor(2000)->hotSpot(), QPoint(8, 1));
  for (int id : {128, 11011, 11012, 11013}) EXPECT_FALSE(lib->Icon(id).isNull()) << id;

  HINSTANCE app = velmo::BuiltinModule("Velmo");
  EXPECT_EQ(app->Image(206).size(), QSize(254, 178));
  EXPECT_FALSE(app->Image(206).hasAlphaChannel());
  EXPECT_EQ(app->Image(273).size(), QSize(64, 16));
  EXPECT_EQ(app->Image(128).size(), QSize(144, 16));
  for (int id : {156, 11015, 128, 208, 249}) {
    EXPECT_EQ(app->IconImage(id, 16).size(), QSize(16, 16)) << id;
    EXPECT_EQ(app->IconImage(id, 32).size(), QSize(32, 32)) << id;
  }
  EXPECT_TRUE(app->FindCursor(111).has_value());
  // The plug-ins' node icons.
  for (int id : {10, 20039, 20006, 20037, 142, 143, 144, 145, 147, 20008, 20009, 20010, 20014, 20017, 3003, 20034})
    EXPECT_FALSE(velmo::BuiltinModule("W26")->IconImage(id, 16).isNull()) << id;
  for (int id : {10006, 10037, 10008, 10014, 10036, 3004, 10030})
    EXPECT_FALSE(velmo::BuiltinModule("K34Device")->IconImage(id, 32).isNull()) << id;
  // Id spaces are apart: 2000 is a cursor of the library, but no bitmap (11012 is all three:
  // cursor, icon and a keyboard highlight picture).
  EXPECT_TRUE(lib->Image(2000).isNull());
}

TEST(ThemePacks, DefaultThemeFilesOpenAndFallBackToTheBuiltinPictures) {
  const std::string panel = BinDir() + "/Themes/W26/Default.rcc";
  ASSERT_TRUE(QFile::exists(QString::fromStdString(panel))) << panel;
  // A fallback with a picture the theme lacks.
  MemoryModule fallback;
  fallback.images[424242] = Solid(3, 3, Qt::red);
  fallback.strings[777] = "from fallback";
  auto theme = velmo::OpenThemeModule(panel, &fallback);
  ASSERT_TRUE(theme);
  EXPECT_EQ(theme->Image(13570).width(), 89);  // the newer family's tab strip
  EXPECT_EQ(theme->Image(13571).size(), QSize(48, 23));
  EXPECT_EQ(theme->Image(13874).size(), QSize(76, 19));
  EXPECT_EQ(theme->Image(424242).size(), QSize(3, 3));
  EXPECT_EQ(theme->String(13601), "IDC(255176000)");
  EXPECT_EQ(theme->String(777), "from fallback");
  auto older = velmo::OpenThemeModule(BinDir() + "/Themes/K34/Default.rcc", nullptr);
  ASSERT_TRUE(older);
  EXPECT_EQ(older->Image(13570).width(), 94);
  for (const char* f : {"/ProgramThemes/w26/norv.wpt", "/ProgramThemes/norv.ntm"})
    EXPECT_TRUE(velmo::OpenThemeModule(BinDir() + f, nullptr)) << f;
  // A pack file opened again while it is open (a second unit of the theme) is the same module,
  // its pictures decoded once for both; over another fallback it is a module of its own.
  EXPECT_EQ(velmo::OpenThemeModule(panel, &fallback), theme);
  auto again = velmo::OpenThemeModule(panel, nullptr);
  ASSERT_TRUE(again);
  EXPECT_NE(again->Serial(), theme->Serial());
  theme.reset();
  EXPECT_EQ(again->Image(13570).width(), 89);
}

TEST(ThemePacks, FoldersWorkAndForeignFilesAreRefused) {
  const std::string dir = velmo::test::MakeTempDir("theme");
  QDir().mkpath(QString::fromStdString(dir + "/bitmap"));
  Solid(5, 4, Qt::blue).save(QString::fromStdString(dir + "/bitmap/13005.png"));
  velmo::test::WriteFile(dir + "/strings.txt",
                         "# colours\n13601=IDC(001002003)\nabc=skip\n=skip\n99999999999=skip\n5=x=y\r\n");
  auto folder = velmo::OpenThemeModule(dir, nullptr);
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->Image(13005).size(), QSize(5, 4));
  EXPECT_EQ(folder->String(13601), "IDC(001002003)");
  EXPECT_EQ(folder->String(5), "x=y");
  EXPECT_FALSE(folder->HasString(99));

  velmo::test::WriteFile(dir + "/fake.rcc", std::string("qrezzzzzzzzzzzzzzzzzzzzzzzzzzzzz"));
  EXPECT_FALSE(velmo::OpenThemeModule(dir + "/fake.rcc", nullptr));
  velmo::test::WriteFile(dir + "/tiny.rcc", "qres");
  EXPECT_FALSE(velmo::OpenThemeModule(dir + "/tiny.rcc", nullptr));
  EXPECT_FALSE(velmo::OpenThemeModule(dir + "/missing.rcc", nullptr));
}

TEST(PictureWarmer, PicturesDecodedAheadAreNotDecodedAgainAndALetGoThemeIsSkipped) {
  // A folder theme over a fallback folder: the pictures asked for are drawn from the theme
  // where it has them, else from the fallback; one not asked for is not decoded ahead.
  const std::string base = velmo::test::MakeTempDir("warm-base");
  const std::string theme = velmo::test::MakeTempDir("warm-theme");
  for (const std::string& d : {base, theme}) QDir().mkpath(QString::fromStdString(d + "/bitmap"));
  Solid(3, 3, Qt::red).save(QString::fromStdString(base + "/bitmap/1.png"));
  Solid(4, 4, Qt::green).save(QString::fromStdString(base + "/bitmap/2.png"));
  Solid(5, 5, Qt::blue).save(QString::fromStdString(theme + "/bitmap/2.png"));
  Solid(7, 2, Qt::yellow).save(QString::fromStdString(theme + "/bitmap/30.png"));
  velmo::FileResourceModule fallback("base", base);
  auto module = velmo::OpenThemeModule(theme, &fallback);
  ASSERT_TRUE(module);

  const uint64_t warmedBefore = CPictureWarmer::Decoded();
  auto gone = velmo::OpenThemeModule(theme, &fallback);
  // A unit installs a module wrapped for itself; a second unit's wrapping keeps it wanted when
  // the first lets go.
  auto first = std::shared_ptr<velmo::ResourceModule>(module.get(), [](velmo::ResourceModule*) {});
  CPictureWarmer::Warm(first, {1, 2});
  CPictureWarmer::Warm(module, {1, 2});
  CPictureWarmer::Warm(module, {2, 1});  // decoded once however often it is queued
  first.reset();
  CPictureWarmer::Warm(gone, {1, 2});
  gone.reset();  // let go before its turn: nothing of it is decoded
  CPictureWarmer::Start();
  ASSERT_TRUE(CPictureWarmer::WaitIdle(20000));
  EXPECT_EQ(CPictureWarmer::Decoded() - warmedBefore, 2u);

  const uint64_t decoded = velmo::FileResourceModule::PicturesDecoded();
  struct Case {
    UINT id;
    QSize size;
    uint64_t decodes;
  } cases[] = {{1, QSize(3, 3), 0}, {2, QSize(5, 5), 0}, {30, QSize(7, 2), 1}};
  for (const Case& c : cases) {
    CDIB dib(c.id, module.get(), 0);
    EXPECT_EQ(QSize(dib.GetWidth(), dib.GetHeight()), c.size) << c.id;
    EXPECT_EQ(velmo::FileResourceModule::PicturesDecoded() - decoded, c.decodes) << c.id;
  }
  CPictureWarmer::Stop();
}

// The pictures of a lower rank (the window most likely opened first) are taken first, even
// when queued after those of another window; of one rank, in the order they came. Lists with
// nothing in them, queued between, change nothing: every picture queued is still decoded.
TEST(PictureWarmer, LowerRanksAreTakenFirstWheneverTheyWereQueued) {
  CPictureWarmer::Stop();  // not running: the queue stays as it is made
  const std::string dir = NumberedPictures("warm-ranks", 7);
  auto module = std::make_shared<velmo::FileResourceModule>("ranks", dir);
  auto lasting = std::make_unique<velmo::FileResourceModule>("ranks-lasting", dir);
  CPictureWarmer::Warm(module, {1, 2}, 6);
  CPictureWarmer::Warm(module, {3}, 2);
  CPictureWarmer::Warm(module, {}, 0);
  CPictureWarmer::Warm(module, {4, 5}, 0);
  CPictureWarmer::Warm(module, {}, 1);
  CPictureWarmer::Warm(module, {6}, 2);
  CPictureWarmer::WarmBuiltin(lasting.get(), {7});  // rank 0 unless told
  CPictureWarmer::Warm(module, {}, 0);
  EXPECT_EQ(CPictureWarmer::Queued(), (std::vector<int>{4, 5, 7, 3, 6, 1, 2}));

  CPictureWarmer::Start();
  ASSERT_TRUE(CPictureWarmer::WaitIdle(20000));
  for (int id = 1; id <= 6; ++id) EXPECT_TRUE(CPictureCache::Instance().Has(module.get(), id)) << id;
  EXPECT_TRUE(CPictureCache::Instance().Has(lasting.get(), 7));
  CPictureWarmer::Stop();
  EXPECT_TRUE(CPictureWarmer::Queued().empty());
}

// Quitting while the workers decode large pictures returns at once: the picture each worker is
// on is given up half way, and nothing of it is kept.
// A window that must decode one of its pictures itself (the workers were elsewhere) has the
// rest of its pictures taken before every other window's; the one it decodes leaves the queue.
TEST(PictureWarmer, AWindowDecodingItsOwnPictureHurriesTheRestOfItsPictures) {
  CPictureWarmer::Stop();  // not running: the queue stays as it is made
  const std::string dir = NumberedPictures("warm-hurry", 8);
  auto theme = std::make_shared<velmo::FileResourceModule>("hurry", dir);
  auto library = std::make_unique<velmo::FileResourceModule>("hurry-library", dir);
  CPictureWarmer::Warm(theme, {1, 2}, 0);  // the window most likely opened first
  CPictureWarmer::Warm(theme, {3, 4, 5}, 1);
  CPictureWarmer::WarmBuiltin(library.get(), {6}, 1);  // the same window's, from another module
  CPictureWarmer::Warm(theme, {7, 8}, 2);
  ASSERT_EQ(CPictureWarmer::Queued(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

  struct Step {
    const velmo::ResourceModule* module;
    int id;
    std::vector<int> queued;
  } steps[] = {
      {theme.get(), 4, {3, 5, 6, 1, 2, 7, 8}},  // the window of rank 1 opens
      {theme.get(), 5, {3, 6, 1, 2, 7, 8}},     // already first: only the one decoded goes
      {library.get(), 7, {3, 6, 1, 2, 7, 8}},   // another module's picture 7: not the one queued
      {theme.get(), 8, {3, 6, 7, 1, 2}},        // a second window: after the first one's
  };
  for (const Step& s : steps) {
    EXPECT_EQ(CPictureCache::Instance().Get(s.module, s.id).image.width(), s.id);
    EXPECT_EQ(CPictureWarmer::Queued(), s.queued) << s.id;
  }
  // Pictures queued later for the first window still come after the hurried ones.
  CPictureWarmer::Warm(theme, {2}, 0);
  EXPECT_EQ(CPictureWarmer::Queued(), (std::vector<int>{3, 6, 7, 1, 2, 2}));

  CPictureWarmer::Start();
  ASSERT_TRUE(CPictureWarmer::WaitIdle(20000));
  for (int id : {1, 2, 3, 4, 5, 7, 8}) EXPECT_TRUE(CPictureCache::Instance().Has(theme.get(), id)) << id;
  EXPECT_TRUE(CPictureCache::Instance().Has(library.get(), 6));
  CPictureWarmer::Stop();
}

// With no thread to be had (the user's processes and threads all in use) the workers do not
// start and the program goes on: a window decodes its own pictures, and a start once threads
// are to be had again has its workers.
TEST(PictureWarmer, NoThreadToBeHadLeavesTheWindowsToDecodeTheirOwnPictures) {
  CPictureWarmer::Stop();
  const std::string dir = NumberedPictures("warm-no-thread", 3);
  auto theme = std::make_shared<velmo::FileResourceModule>("no-thread", dir);
  CPictureWarmer::Warm(theme, {1, 2});
  {
    velmo::test::ThreadsRefused refused;
    CPictureWarmer::Start();
  }
  EXPECT_FALSE(CPictureWarmer::WaitIdle(50)) << "nothing is decoded ahead";
  EXPECT_EQ(CPictureCache::Instance().Get(theme.get(), 1).image.width(), 1);
  CPictureWarmer::Stop();
  CPictureWarmer::Warm(theme, {3});
  CPictureWarmer::Start();
  ASSERT_TRUE(CPictureWarmer::WaitIdle(20000));
  EXPECT_TRUE(CPictureCache::Instance().Has(theme.get(), 3));
  CPictureWarmer::Stop();
}

TEST(PictureWarmer, StopsAtOnceWhileDecodingLargePictures) {
  // Noise does not pack: the decoder reads its bytes a block at a time to the end.
  constexpr int kSide = 2400;
  QImage noise(kSide, kSide, QImage::Format_RGB32);
  uint32_t seed = 12345;
  for (int y = 0; y < noise.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
    for (int x = 0; x < noise.width(); ++x) line[x] = (seed = seed * 1664525u + 1013904223u) >> 8;
  }
  const std::string dir = velmo::test::MakeTempDir("warm-large");
  QDir().mkpath(QString::fromStdString(dir + "/bitmap"));
  ASSERT_TRUE(noise.save(QString::fromStdString(dir + "/bitmap/1.png")));
  // How long a decode takes here, three at once as the workers decode (the shortest of them):
  // the workers must be ended before any of them could have finished its picture, the waits of
  // a busy machine included (a stop that let them finish would come a whole decode after the
  // start, or later).
  std::vector<qint64> took(3);
  {
    std::vector<std::thread> threads;
    for (qint64& ms : took)
      threads.emplace_back([&ms, &dir] {
        QElapsedTimer once;
        once.start();
        if (!velmo::FileResourceModule("once", dir).Image(1).isNull()) ms = once.elapsed();
      });
    for (std::thread& t : threads) t.join();
  }
  const qint64 decodeMs = std::max<qint64>(*std::min_element(took.begin(), took.end()), 1);

  // Each a module of its own: every one is decoded, none found in the cache, which has room
  // for all of them.
  CPictureCache& cache = CPictureCache::Instance();
  const size_t budget = cache.Budget();
  cache.SetBudget(cache.Bytes() + 6 * size_t{kSide * kSide * 4});
  std::vector<std::shared_ptr<velmo::ResourceModule>> modules;
  for (int i = 0; i < 6; ++i) {
    modules.push_back(std::make_shared<velmo::FileResourceModule>("large", dir));
    CPictureWarmer::Warm(modules.back(), {1});
  }
  const uint64_t decodedBefore = CPictureWarmer::Decoded();
  QElapsedTimer started;
  started.start();
  CPictureWarmer::Start();
  QThread::msleep(static_cast<unsigned long>(decodeMs / 8));
  const qint64 stopAt = started.elapsed();
  CPictureWarmer::Stop();
  const qint64 endedAt = started.elapsed();
  EXPECT_LT(endedAt, decodeMs) << "asked to stop " << stopAt << " ms after the start, the workers ended after "
                               << endedAt << " ms; one decode takes " << decodeMs << " ms";
  // The workers did not get through all of them, and what they gave up is not kept.
  EXPECT_LT(CPictureWarmer::Decoded() - decodedBefore, modules.size());
  size_t kept = 0;
  for (const auto& m : modules) kept += cache.Has(m.get(), 1) ? 1 : 0;
  EXPECT_EQ(kept, CPictureWarmer::Decoded() - decodedBefore);
  cache.SetBudget(budget);
}

// The decoded pictures are bounded by bytes: the least recently used one nobody holds goes
// first, one a window holds never; a picture decoded ahead never pushes one out, and a
// module's pictures go with the module.
TEST(PictureCache, BoundedByBytesLettingGoTheLeastRecentlyUsedThatNobodyHolds) {
  const std::string dir = velmo::test::MakeTempDir("cache");
  QDir().mkpath(QString::fromStdString(dir + "/bitmap"));
  for (int id = 1; id <= 5; ++id)
    Solid(16, 16, Qt::red).save(QString::fromStdString(dir + "/bitmap/" + std::to_string(id) + ".png"));
  const size_t one = 16 * 16 * 4;
  CPictureCache& cache = CPictureCache::Instance();
  const size_t budget = cache.Budget();
  auto module = std::make_shared<velmo::FileResourceModule>("cache", dir);
  // What other cases left in the cache goes first (a budget of nothing lets go of every picture
  // no window holds), so that only this case's pictures can go below.
  cache.SetBudget(0);
  cache.Get(module.get(), 1);
  cache.Forget(module->Serial());
  const size_t before = cache.Bytes();
  cache.SetBudget(before + 3 * one);
  auto kept = [&] {
    std::vector<int> ids;
    for (int id = 1; id <= 5; ++id)
      if (cache.Has(module.get(), id)) ids.push_back(id);
    return ids;
  };
  for (int id : {1, 2, 3}) cache.Get(module.get(), id);
  cache.Get(module.get(), 1);  // used again: 2 is now the least recently used
  cache.Get(module.get(), 4);
  EXPECT_EQ(kept(), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(cache.Bytes() - before, 3 * one);

  // Held by windows, 1 and 3 stay however old; of the others 4 goes.
  CDIB held1(1, module.get(), 0), held3(3, module.get(), 0);
  cache.Get(module.get(), 5);
  EXPECT_EQ(kept(), (std::vector<int>{1, 3, 5}));
  // Once nothing else can go, the budget gives way to what the windows hold.
  CDIB held5(5, module.get(), 0);
  cache.Get(module.get(), 2);
  EXPECT_EQ(kept(), (std::vector<int>{1, 2, 3, 5}));
  EXPECT_EQ(cache.Bytes() - before, 4 * one);
  // Decoding ahead finds no room and pushes nothing out.
  EXPECT_EQ(cache.DecodeAhead(module.get(), 4), CPictureCache::Ahead::NoRoom);
  EXPECT_EQ(cache.DecodeAhead(module.get(), 2), CPictureCache::Ahead::Had);
  EXPECT_EQ(kept(), (std::vector<int>{1, 2, 3, 5}));
  cache.SetBudget(before + 10 * one);
  EXPECT_EQ(cache.DecodeAhead(module.get(), 4), CPictureCache::Ahead::Decoded);

  // The module goes: so do its pictures (the windows keep their own).
  module.reset();
  EXPECT_EQ(cache.Bytes(), before);
  EXPECT_EQ(held5.GetWidth(), 16);
  cache.SetBudget(budget);
}

TEST(BitmapManager, SharesPerIdAndModuleAndFreesWithTheLastUse) {
  MemoryModule a, b;
  a.images[5] = Solid(4, 4, Qt::red);
  b.images[5] = Solid(6, 6, Qt::green);
  CBitmapManager bm;
  CDIB* first = bm.CreateBitmap(5, &a, false);
  CDIB* second = bm.CreateBitmap(5, &a, true);
  ASSERT_TRUE(first);
  EXPECT_EQ(first, second);
  EXPECT_EQ(bm.UseCount(5, &a), 2);
  CDIB* other = bm.CreateBitmap(5, &b, false);
  EXPECT_NE(other, first);
  EXPECT_EQ(other->GetWidth(), 6);
  EXPECT_TRUE(bm.DeleteBitmap(5, &a));
  EXPECT_EQ(bm.UseCount(5, &a), 1);
  EXPECT_TRUE(bm.DeleteBitmap(first));
  EXPECT_EQ(bm.UseCount(5, &a), 0);
  EXPECT_EQ(bm.SlotsInUse(), 1);
  EXPECT_EQ(bm.CreateBitmap(0, &a, false), nullptr);
  EXPECT_FALSE(bm.DeleteBitmap(0, &a));
  EXPECT_FALSE(bm.DeleteBitmap(nullptr));
  EXPECT_TRUE(bm.DeleteBitmap(99, &a));  // unknown: ignored
  // A picture the module lacks is an empty picture that draws nothing.
  CDIB* none = bm.CreateBitmap(6, &a, false);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->IsEmpty());
}

TEST(BitmapManager, ANewModuleIsNeverTakenForAFreedOne) {
  CBitmapManager bm;
  auto m1 = std::make_unique<MemoryModule>();
  m1->images[7] = Solid(2, 2, Qt::red);
  CDIB* d1 = bm.CreateBitmap(7, m1.get(), false);
  ASSERT_TRUE(d1);
  m1.reset();
  auto m2 = std::make_unique<MemoryModule>();  // may well get the same address
  m2->images[7] = Solid(9, 9, Qt::blue);
  CDIB* d2 = bm.CreateBitmap(7, m2.get(), false);
  ASSERT_TRUE(d2);
  EXPECT_NE(d1, d2);
  EXPECT_EQ(d2->GetWidth(), 9);
}

TEST(BitmapManager, The201stPictureIsRefusedWithAMessage) {
  MessageCatcher catcher;
  MemoryModule m;
  CBitmapManager bm;
  for (UINT id = 1; id <= 200; ++id) ASSERT_TRUE(bm.CreateBitmap(id, &m, false)) << id;
  EXPECT_EQ(bm.CreateBitmap(201, &m, false), nullptr);
  ASSERT_EQ(catcher.messages.size(), 1u);
  EXPECT_EQ(catcher.messages[0], "Run out of space in bitmap manager");
  EXPECT_TRUE(bm.CreateBitmap(200, &m, false));  // an existing one is still shared
}

TEST(DIB, TransparencyMixesAsThePicturesWereMade) {
  QImage pic(2, 1, QImage::Format_ARGB32);
  pic.setPixel(0, 0, qRgba(255, 255, 255, 127));  // transparency 128
  pic.setPixel(1, 0, qRgba(255, 0, 0, 255));      // opaque
  CDIB dib(pic);
  ASSERT_TRUE(dib.Is32Bit());
  QImage target = Solid(4, 1, Qt::black);
  {
    CDC dc(&target);
    dib.Draw(&dc, 1, 0, 0, 0, 2, 1);
  }
  EXPECT_EQ(QColor(target.pixel(1, 0)), QColor(126, 126, 126));
  EXPECT_EQ(QColor(target.pixel(2, 0)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(target.pixel(0, 0)), QColor(0, 0, 0));
  EXPECT_EQ(QColor(target.pixel(3, 0)), QColor(0, 0, 0));
}

TEST(DIB, ColourKeyLeavesMagentaOutOnlyWhenAsked) {
  QImage pic = Solid(2, 1, QColor(255, 0, 255));
  pic.setPixel(1, 0, qRgb(10, 20, 30));
  CDIB keyed(pic, 1), plain(pic, 0);
  QImage t1 = Solid(2, 1, Qt::green), t2 = Solid(2, 1, Qt::green);
  {
    CDC dc(&t1);
    keyed.Draw(&dc, 0, 0, 0, 0, 2, 1);
    CDC dc2(&t2);
    plain.Draw(&dc2, 0, 0, 0, 0, 2, 1);
  }
  EXPECT_EQ(QColor(t1.pixel(0, 0)), QColor(Qt::green));
  EXPECT_EQ(QColor(t1.pixel(1, 0)), QColor(10, 20, 30));
  EXPECT_EQ(QColor(t2.pixel(0, 0)), QColor(255, 0, 255));
}

TEST(DIB, DrawingPastThePictureOrOutsideTheTargetIsCut) {
  CDIB dib(Solid(3, 3, Qt::white));
  QImage t = Solid(4, 4, Qt::black);
  {
    CDC dc(&t);
    dib.Draw(&dc, 2, 2, 1, 1, 10, 10);  // the part beyond the picture is not there
    dib.Draw(&dc, -100, -100, 0, 0, 3, 3);
  }
  EXPECT_EQ(QColor(t.pixel(2, 2)), QColor(Qt::white));
  EXPECT_EQ(QColor(t.pixel(3, 3)), QColor(Qt::white));
  EXPECT_EQ(QColor(t.pixel(1, 1)), QColor(Qt::black));
  CDIB empty;
  CDC dc(&t);
  empty.Draw(&dc, 0, 0, 0, 0, 4, 4);
  empty.Draw(nullptr, 0, 0, 0, 0, 4, 4);
}

// A copy replaces what it covers, alpha included, and only what its part covers: an opaque
// picture lands opaque on a transparent target, and a picture with transparency loses its
// alpha in the part copied (its colours as they were before premultiplying).
TEST(DIB, CopiesAreOpaqueAndCoverOnlyTheirPart) {
  QImage clear(4, 3, QImage::Format_ARGB32_Premultiplied);
  clear.fill(Qt::transparent);

  QImage opaque = Solid(3, 3, QColor(10, 20, 30));
  opaque.setPixel(2, 1, qRgb(200, 100, 50));
  CDIB dib(opaque);
  ASSERT_FALSE(dib.Is32Bit());
  QImage t1 = clear;
  {
    CDC dc(&t1);
    dib.Draw(&dc, 0, 0, 1, 1, 2, 1);  // columns 1 and 2 of the middle row
  }
  EXPECT_EQ(t1.pixel(0, 0), qRgba(10, 20, 30, 255));
  EXPECT_EQ(t1.pixel(1, 0), qRgba(200, 100, 50, 255));
  EXPECT_EQ(t1.pixel(2, 0), 0u);
  EXPECT_EQ(t1.pixel(0, 1), 0u);

  QImage seeThrough(3, 2, QImage::Format_ARGB32);
  seeThrough.fill(qRgba(0, 0, 255, 255));
  seeThrough.setPixel(1, 1, qRgba(255, 0, 0, 128));
  const QImage painting = seeThrough.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QRgb asRgb = painting.convertToFormat(QImage::Format_RGB32).pixel(1, 1);
  ASSERT_EQ(qAlpha(asRgb), 255);
  QImage t2 = clear;
  {
    CDC dc(&t2);
    dc.CopyImage(2, 2, painting, CRect(1, 1, 2, 2));
  }
  EXPECT_EQ(t2.pixel(2, 2), asRgb);
  for (const QPoint p : {QPoint(1, 2), QPoint(3, 2), QPoint(2, 1), QPoint(0, 0)}) EXPECT_EQ(t2.pixel(p), 0u) << p.x();
}

TEST(DIB, RegionLeavesOutTheKeyAndItsTolerance) {
  QImage skin = Solid(6, 4, QColor(255, 0, 255));
  for (int y = 1; y < 3; ++y)
    for (int x = 1; x < 5; ++x) skin.setPixel(x, y, qRgb(40, 40, 40));
  skin.setPixel(2, 1, qRgb(255, 1, 255));  // within the tolerance: a hole
  skin.setPixel(0, 3, qRgb(255, 2, 255));  // beyond it: kept
  const QRegion r = CDIB::BitmapToRegion(skin, 0xFF00FF, 0x000100);
  EXPECT_FALSE(r.contains(QPoint(0, 0)));
  EXPECT_TRUE(r.contains(QPoint(1, 1)));
  EXPECT_FALSE(r.contains(QPoint(2, 1)));
  EXPECT_TRUE(r.contains(QPoint(3, 1)));
  EXPECT_TRUE(r.contains(QPoint(4, 2)));
  EXPECT_FALSE(r.contains(QPoint(5, 2)));
  EXPECT_TRUE(r.contains(QPoint(0, 3)));
  EXPECT_EQ(r.rectCount(), 4);
  EXPECT_TRUE(CDIB::BitmapToRegion(QImage(), 0xFF00FF, 0).isEmpty());
}

// A skin is read in place in the 32-bit layouts and converted in the others: in every layout the
// region is the one its RGB32 form gives, a premultiplied pixel that is not opaque included.
TEST(DIB, RegionIsTheSameInEveryLayoutOfThePicture) {
  QImage skin(9, 5, QImage::Format_ARGB32);
  for (int y = 0; y < skin.height(); ++y)
    for (int x = 0; x < skin.width(); ++x) skin.setPixel(x, y, qRgba(40 + 20 * x, 30 * y, 90, 255));
  for (int y = 0; y < 4; ++y) skin.setPixel(y * 2, y, qRgba(255, 0, 255, 255));  // the key
  skin.setPixel(8, 0, qRgba(255, 1, 255, 255));                                  // within the tolerance
  skin.setPixel(8, 4, qRgba(255, 0, 254, 255));                                  // beyond it
  skin.setPixel(3, 4, qRgba(255, 0, 255, 128));  // half see-through: its colour is still the key
  skin.setPixel(4, 4, qRgba(255, 0, 255, 0));    // wholly see-through: black once converted
  skin.setPixel(5, 4, qRgba(128, 0, 128, 128));  // premultiplied, the key's own values
  const QRegion expected = [&] {
    const QImage rgb = skin.convertToFormat(QImage::Format_ARGB32_Premultiplied).convertToFormat(QImage::Format_RGB32);
    QRegion r;
    for (int y = 0; y < rgb.height(); ++y)
      for (int x = 0; x < rgb.width(); ++x) {
        const QRgb p = rgb.pixel(x, y);
        if (!(qRed(p) == 255 && qGreen(p) <= 1 && qBlue(p) == 255)) r += QRect(x, y, 1, 1);
      }
    return r;
  }();
  ASSERT_FALSE(expected.contains(QPoint(0, 0)));
  ASSERT_TRUE(expected.contains(QPoint(4, 4)));
  for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32, QImage::Format_RGB32,
                                      QImage::Format_RGB888, QImage::Format_RGBA8888}) {
    const QImage picture = skin.convertToFormat(QImage::Format_ARGB32_Premultiplied).convertToFormat(format);
    EXPECT_EQ(CDIB::BitmapToRegion(picture, 0xFF00FF, 0x000100), expected) << "format " << int(format);
  }
}

// Each font is asked for by the installed family that draws it (asked for by a face the
// system lacks, it sent the font system through its whole list of fallbacks every time), and
// resolves to that family: the looks the substitutions gave stay.
TEST(Fonts, EachIsAskedForByTheInstalledFamilyThatDrawsIt) {
  const QStringList installed = QFontDatabase::families();
  if (!installed.contains("Liberation Sans") || !installed.contains("Liberation Mono"))
    GTEST_SKIP() << "the fonts the program installs with are missing";
  if (installed.contains("Tahoma")) GTEST_SKIP() << "the editors' own face is installed";
  CFontManager fonts;
  const QString sans = "Liberation Sans", mono = "Liberation Mono";
  const std::pair<CFont*, QString> cases[] = {
      {fonts.GetNormalFont(), sans}, {fonts.GetSmallFont(), sans},    {fonts.GetRotatedSmallFont(), sans},
      {fonts.GetBigArial(), sans},   {fonts.GetBigMono(), mono},      {fonts.GetSmallMono(), mono},
      {fonts.GetSmallArial(), sans}, {fonts.GetSmallCourier(), mono}, {fonts.Get9Point(), sans}};
  for (const auto& [font, family] : cases) {
    EXPECT_EQ(font->font.family(), family);
    EXPECT_EQ(QFontInfo(font->font).family(), family);
  }
  // Texts drawn in a named face without the manager's fonts look the same.
  EXPECT_EQ(QFontInfo(QFont("Tahoma")).family(), sans);
  EXPECT_EQ(QFontInfo(QFont("CourierNew")).family(), mono);
}

TEST(SmallText, GlyphWidthsFollowTheOffsetTables) {
  CSmallText st;
  EXPECT_EQ(st.TextWidth("AB", 0), 10);
  EXPECT_EQ(st.TextWidth("M", 1), 9);
  EXPECT_EQ(st.TextWidth("ab", 0), st.TextWidth("AB", 0));
  EXPECT_EQ(st.TextWidth("A B", 0), 15);  // a blank moves on by the last glyph's width
  EXPECT_EQ(st.TextWidth(" A", 0), 5);    // style 0 moves by 0 before any glyph
  EXPECT_EQ(st.TextWidth(" ", 3), 7);
  EXPECT_EQ(st.TextWidth("I", 0), 2);
  for (int s = 0; s < CSmallText::kStyles; ++s) EXPECT_TRUE(st.IsLoaded(s)) << s;
}

TEST(SmallText, TextIsDrawnThroughTheMaskAndMonoTextIsCentred) {
  CSmallText st;
  QImage t = Solid(60, 12, QColor(0, 0, 128));
  {
    CDC dc(&t);
    st.DrawText(&dc, "L", CRect(0, 0, 60, 12), 3);
    st.DrawMonoText(&dc, "ABC", CRect(10, 0, 51, 12));
  }
  // "L" in style 3: the glyph's left column is lit, the mask around it shows the ground.
  bool lit = false;
  for (int y = 0; y < 7; ++y) lit |= QColor(t.pixel(1, y)) != QColor(0, 0, 128);
  EXPECT_TRUE(lit);
  EXPECT_EQ(QColor(t.pixel(6, 0)), QColor(0, 0, 128));
  // Three mono glyphs (21 pixels) in 41: from 10 + 10; the cells are opaque.
  EXPECT_EQ(QColor(t.pixel(19, 0)), QColor(0, 0, 128));
  EXPECT_NE(QColor(t.pixel(20, 0)), QColor(0, 0, 128));
  EXPECT_NE(QColor(t.pixel(40, 8)), QColor(0, 0, 128));
  EXPECT_EQ(QColor(t.pixel(41, 8)), QColor(0, 0, 128));
}

TEST(DrawContext, LinesLeaveOutTheirEndPointAndOriginsShiftEverything) {
  QImage t = Solid(10, 10, Qt::black);
  {
    CDC dc(&t);
    dc.SetViewportOrg(CPoint(-100, -200));
    dc.SetPen(RGB(255, 255, 255));
    dc.MoveTo(100, 200);
    dc.LineTo(105, 200);
    dc.FillSolidRect(CRect(100, 205, 102, 207), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetClipBox(), CRect(100, 200, 110, 210));
    EXPECT_EQ(dc.GetPixel(100, 205), RGB(0, 0, 255));
  }
  EXPECT_EQ(QColor(t.pixel(4, 0)), QColor(Qt::white));
  EXPECT_EQ(QColor(t.pixel(5, 0)), QColor(Qt::black));
  EXPECT_EQ(QColor(t.pixel(1, 6)), QColor(0, 0, 255));
}

TEST(DrawContext, SmoothLineStaysInItsBox) {
  QImage t = Solid(40, 40, Qt::black);
  {
    CDC dc(&t);
    dc.SmoothLine(CPoint(10, 10), CPoint(30, 20), RGB(255, 255, 255), 2);
  }
  EXPECT_GT(QColor(t.pixel(20, 15)).red(), 60);
  EXPECT_EQ(QColor(t.pixel(5, 30)), QColor(Qt::black));
}

// A smoothed line comes out as the line drawn at twice the size in one go and each four pixels
// averaged, whichever its length, slope and width, on an opaque target and on one that is
// partly transparent, and where the line runs off the target's edge.
TEST(DrawContext, SmoothLinesOfEveryLengthAndSlopeMatchTheLineDrawnWhole) {
  auto reference = [](QImage& target, QPoint from, QPoint to, QColor colour, int width) {
    const QRect box = QRect(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                            QPoint(std::max(from.x(), to.x()), std::max(from.y(), to.y())))
                          .adjusted(-2, -2, 2, 2);
    const QImage under = target.copy(box).convertToFormat(QImage::Format_ARGB32);
    QImage big = under.scaled(under.width() * 2, under.height() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                     .convertToFormat(QImage::Format_RGB32);
    {
      QPainter p(&big);
      int w = std::max(width, 1);
      if ((from.x() == to.x() || from.y() == to.y()) && w < 3) ++w;
      p.setPen(QPen(colour, w, Qt::SolidLine, Qt::RoundCap));
      p.drawLine((from - box.topLeft()) * 2, (to - box.topLeft()) * 2);
    }
    QImage out(under.size(), QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
      for (int x = 0; x < out.width(); ++x) {
        int r = 0, g = 0, b = 0;
        for (QRgb q : {big.pixel(2 * x, 2 * y), big.pixel(2 * x + 1, 2 * y), big.pixel(2 * x, 2 * y + 1),
                       big.pixel(2 * x + 1, 2 * y + 1)}) {
          r += qRed(q);
          g += qGreen(q);
          b += qBlue(q);
        }
        out.setPixel(x, y, qRgb(r >> 2, g >> 2, b >> 2));
      }
    QPainter p(&target);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(box.topLeft(), out);
  };
  std::srand(7);
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
    QImage start(260, 240, format);
    start.fill(QColor(20, 40, 60));
    if (format != QImage::Format_RGB32) {
      QPainter p(&start);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.fillRect(0, 0, 130, 240, QColor(200, 10, 90, 100));
      p.fillRect(130, 120, 130, 120, Qt::transparent);
    }
    for (int i = 0; i < 120; ++i) {
      const QPoint from(std::rand() % 300 - 20, std::rand() % 280 - 20);
      QPoint to(std::rand() % 300 - 20, std::rand() % 280 - 20);
      if (i % 10 == 0) to.setX(from.x());  // upright
      if (i % 10 == 1) to.setY(from.y());  // level
      const int width = 1 + i % 4;
      const QColor colour(std::rand() % 256, std::rand() % 256, std::rand() % 256);
      QImage want = start.copy();
      reference(want, from, to, colour, width);
      QImage got = start.copy();
      {
        CDC dc(&got);
        dc.SmoothLine(CPoint(from.x(), from.y()), CPoint(to.x(), to.y()),
                      RGB(colour.red(), colour.green(), colour.blue()), width);
      }
      ASSERT_EQ(got, want) << "format " << format << ", from " << from.x() << "," << from.y() << " to " << to.x() << ","
                           << to.y() << ", width " << width;
    }
  }
}

TEST(ThemeColours, ParsedWithBounds) {
  struct Case {
    const char* text;
    bool ok;
    COLORREF colour;
  };
  const Case cases[] = {
      {"IDC(255128000)", true, RGB(255, 128, 0)},
      {"xIDC  (001002003) trailing", true, RGB(1, 2, 3)},
      {"IDC(255,128,0)", true, RGB(255, 128, 0)},
      {"IDC(999000300)", true, RGB(255, 0, 255)},
      {"IDC(12)", false, 0},
      {"IDC(", false, 0},
      {"IDC", false, 0},
      {"IDC(25512800", false, 0},
      {"IDC(1,2)", false, 0},
      {"(255128000)", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    COLORREF out = 0xABCDEF;
    EXPECT_EQ(CControl::ParseThemeColour(c.text, out), c.ok) << c.text;
    EXPECT_EQ(out, c.ok ? c.colour : 0xABCDEFu) << c.text;
  }
  COLORREF out = 0;
  EXPECT_FALSE(CControl::ParseColourAt("(123", 10, out));
}

}  // namespace
