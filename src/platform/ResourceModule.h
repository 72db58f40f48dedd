#pragma once
// A resource module: where a library's pictures, strings, cursors and icons come from, each
// type in its own id space. Every library has a built-in module; theme packs add modules.
// The "current" module is the one new nodes and dialogs load from; a plug-in switches it to
// its own while it works and restores it afterwards (ResourceModuleSwitch).
//
// Layout of a module's files (built-in modules under ":/velmo/<name>", theme packs at the root
// of their .rcc file or folder):
//   bitmap/<id>.png          pictures; a picture with an alpha channel is drawn through it,
//                            one without is opaque (or colour-keyed with magenta)
//   cursor/<id>.png          cursors; the PNG text keys "HotX" and "HotY" give the hot spot
//   icon/<id>-16.png, icon/<id>-32.png   icons in their two sizes (either may be missing)
//   strings.txt              one "id=text" per line; lines starting with '#' are comments
#include <QCursor>
#include <QIcon>
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

class ResourceModule {
 public:
  ResourceModule();
  virtual ~ResourceModule();
  ResourceModule(const ResourceModule&) = delete;
  ResourceModule& operator=(const ResourceModule&) = delete;

  // A short name that identifies the module (used in cache keys and logs).
  virtual std::string Name() const = 0;
  // A picture by id; a null image when the module has none.
  virtual QImage Image(int id) const = 0;
  // The size picture `id` has (what Image gives), read without decoding it where the module
  // can; an empty size when it has none.
  virtual QSize ImageSize(int id) const;
  // A string by id; empty when the module has none.
  virtual std::string String(int id) const = 0;
  // A cursor picture by id (its own id space); null when there is none. Its hot spot is kept
  // in the image's text keys "HotX" and "HotY".
  virtual QImage CursorImage(int id) const;
  // An icon picture by id and size (16 or 32); null when there is none.
  virtual QImage IconImage(int id, int size) const;
  // Whether the module has a string of that id at all (an empty string is a string too).
  virtual bool HasString(int id) const;

  // The cursor of that id, or nothing when the module has none.
  std::optional<QCursor> FindCursor(int id) const;
  // The cursor of that id; the arrow when the module has none.
  virtual QCursor Cursor(int id) const;
  // The icon of that id with every size the module has; a null icon when it has none.
  virtual QIcon Icon(int id) const;

  // A number no other module of this process ever gets, also after this one is gone: caches
  // keyed by it can never mistake a new module for a freed one at the same address.
  uint64_t Serial() const { return mSerial; }
  // Told the serial of every module as it goes, so that what was kept of it can go too (the
  // decoded pictures). One listener for the process; it may be called on any thread.
  static void SetGoneListener(void (*listener)(uint64_t serial));

 private:
  uint64_t mSerial;
};

// While a guard lives, the pictures that file modules decode on its thread give up (come out
// null) as soon as `*stop` is set: a worker that decodes ahead of time ends at once when the
// program does, however large the picture it is on.
class DecodeStopGuard {
 public:
  explicit DecodeStopGuard(const std::atomic<bool>* stop);
  ~DecodeStopGuard();
  DecodeStopGuard(const DecodeStopGuard&) = delete;
  DecodeStopGuard& operator=(const DecodeStopGuard&) = delete;
  // Whether decoding on the calling thread has been told to stop.
  static bool Stopped();

 private:
  const std::atomic<bool>* mPrevious;
};

// A module whose files live below a folder or a Qt resource root (":/..."), laid out as above.
// A picture, string, cursor or icon it lacks is taken from the fallback module when one is set.
class FileResourceModule : public ResourceModule {
 public:
  FileResourceModule(std::string name, std::string root, const ResourceModule* fallback = nullptr);
  std::string Name() const override { return mName; }
  QImage Image(int id) const override;
  QSize ImageSize(int id) const override;
  std::string String(int id) const override;
  bool HasString(int id) const override;
  QImage CursorImage(int id) const override;
  QImage IconImage(int id, int size) const override;
  const std::string& Root() const { return mRoot; }
  const ResourceModule* Fallback() const { return mFallback; }
  // The ids of the pictures in the module's own files (not its fallback's), ascending: the
  // files named "<id>.png" as Image reads them.
  std::vector<int> ImageIds() const;
  // How many pictures the file modules of this process have decoded so far (one asked for
  // twice counts twice): what shows that a cache, or decoding ahead of time, did its work.
  static uint64_t PicturesDecoded();

 private:
  const std::map<int, std::string>& Strings() const;
  std::string mName;
  std::string mRoot;
  const ResourceModule* mFallback;
  mutable std::once_flag mStringsOnce;
  mutable std::map<int, std::string> mStrings;
};

// The built-in module of a library by name ("NVComCtrls", "Velmo", "W26", "K34Device", and the
// default themes "W26Panel", "W26Program", "K34Panel", "K34Program"). It lives until the process
// ends; a name without pictures gives an empty module.
ResourceModule* BuiltinModule(const std::string& name);

// A theme pack: a Qt binary resource file (.rcc) or a folder laid out as above. What the pack
// lacks comes from `fallback`. A resource file is untrusted: its whole structure is checked
// first, and only a clean copy of it is registered, under a top folder of its own, so that no
// pack is ever read for a built-in picture or another pack's. Null when the file cannot be
// opened, is not a resource file or is damaged; a damaged file is reported once with a
// warning that names it. A pack is refused too when one of its pictures has more than
// kMaxPackGrowth times the pixels of the picture of the same id in `fallback` (the built-in
// theme it stands over): the windows are laid out for the built-in pictures, and decoded such
// a picture takes that much more memory. When the file is there but refused, `refused` (when given) gets why, in words
// for the user.
constexpr int kMaxPackGrowth = 4;
std::shared_ptr<ResourceModule> OpenThemeModule(const std::string& path, const ResourceModule* fallback,
                                                std::string* refused = nullptr);

// Checks the bytes of a Qt binary resource file: every offset, length and count against the
// bytes, every name and data entry, no node reached twice. On success returns the same tree
// rebuilt into fresh bytes whose root holds only the folder `top`, with the pack's own root
// below it; on failure an empty array and the reason in `why`. The fresh bytes hold the
// pack's bytes once, whatever its entries share, so they are never much larger than the pack.
QByteArray RebuildThemePack(const QByteArray& bytes, const std::string& top, std::string* why);

// Parses the "id=text" lines of a strings file (what a theme's strings.txt holds). Lines with
// an id that is not a plain decimal number are skipped.
std::map<int, std::string> ParseStringTable(const std::string& text);

ResourceModule* CurrentResourceModule();
void SetCurrentResourceModule(ResourceModule* module);

class ResourceModuleSwitch {
 public:
  explicit ResourceModuleSwitch(ResourceModule* module) : mPrevious(CurrentResourceModule()) {
    SetCurrentResourceModule(module);
  }
  ~ResourceModuleSwitch() { SetCurrentResourceModule(mPrevious); }
  ResourceModuleSwitch(const ResourceModuleSwitch&) = delete;
  ResourceModuleSwitch& operator=(const ResourceModuleSwitch&) = delete;

 private:
  ResourceModule* mPrevious;
};

}  // namespace velmo
