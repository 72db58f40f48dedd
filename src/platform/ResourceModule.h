#pragma once
// A resource module: where a library's pictures, strings, cursors and icons come from, each
// type in its own id space. Every library has a built-in module; theme packs add modules.
// The "current" module is the one new nodes and dialogs load from; a plug-in switches it to
// its own while it works and restores it afterwards (ResourceModuleSwitch).
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <string>

namespace velmo {

class ResourceModule {
 public:
  virtual ~ResourceModule() = default;
  // A short name that identifies the module (used in cache keys and logs).
  virtual std::string Name() const = 0;
  // A picture by id; a null image when the module has none.
  virtual QImage Image(int id) const = 0;
  // A string by id; empty when the module has none.
  virtual std::string String(int id) const = 0;
  virtual QCursor Cursor(int id) const;
  virtual QIcon Icon(int id) const;
};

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
