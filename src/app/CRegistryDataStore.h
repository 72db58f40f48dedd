#pragma once
// Two view settings of the main window ("View style", "File Watch") kept apart from the
// profile, so that the settings-version reset leaves them alone: 32-bit values in the section
// "Data" of the data store (velmo::Profile::Data()).
#include <cstdint>
#include <string>

class CRegistryDataStore {
 public:
  CRegistryDataStore();
  // Writes the value; false when the store cannot be written.
  bool SetDword(const std::string& name, uint32_t value);
  // Reads the value; false (and *out untouched) when it is missing or not a 32-bit number.
  bool GetDword(const std::string& name, uint32_t* out);

  static constexpr const char* kSection = "Data";

 private:
  std::string mProduct;
};
