#pragma once
// A resource module made in memory: the pictures and strings a test puts in its maps.
#include <QImage>
#include <map>
#include <string>
#include <utility>

#include "platform/ResourceModule.h"

namespace velmo::test {

class MemoryModule : public velmo::ResourceModule {
 public:
  explicit MemoryModule(std::string name = "test") : mName(std::move(name)) {}
  std::string Name() const override { return mName; }
  QImage Image(int id) const override {
    auto it = images.find(id);
    return it == images.end() ? QImage() : it->second;
  }
  std::string String(int id) const override {
    auto it = strings.find(id);
    return it == strings.end() ? std::string() : it->second;
  }
  bool HasString(int id) const override { return strings.count(id) != 0; }
  std::map<int, QImage> images;
  std::map<int, std::string> strings;

 private:
  std::string mName;
};

}  // namespace velmo::test
