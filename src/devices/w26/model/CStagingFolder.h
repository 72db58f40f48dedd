#pragma once
// A private folder beside a destination file, in which the file is written before it takes
// the destination's place (rename): a transfer that fails leaves neither a partial file nor
// a lost earlier copy. The folder and anything left in it go when the object does.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace VELMO_NS {

class CStagingFolder {
 public:
  explicit CStagingFolder(const std::string& destination) {
    const size_t slash = destination.find_last_of('/');
    const std::string pattern =
        (slash == std::string::npos ? std::string() : destination.substr(0, slash + 1)) + ".velmo-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) mDir = buffer.data();
  }
  ~CStagingFolder() {
    if (mDir.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(mDir, ec);
  }
  CStagingFolder(const CStagingFolder&) = delete;
  CStagingFolder& operator=(const CStagingFolder&) = delete;

  // The destination's file name inside the folder; empty when the folder could not be made.
  std::string Path(const std::string& destination) const {
    if (mDir.empty()) return std::string();
    const size_t slash = destination.find_last_of('/');
    return mDir + "/" + (slash == std::string::npos ? destination : destination.substr(slash + 1));
  }

 private:
  std::string mDir;
};

}  // namespace VELMO_NS
