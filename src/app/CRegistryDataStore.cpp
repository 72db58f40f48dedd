/*
 * Keeps 32-bit numbers as decimal text in one section of the data store. A changed value is synced
 * at once, and success is judged by reading the text back.
 */
#include "app/CRegistryDataStore.h"

#include <charconv>

#include "platform/Profile.h"

CRegistryDataStore::CRegistryDataStore() : mProduct("Velmo") {}

bool CRegistryDataStore::SetDword(const std::string& name, uint32_t value) {
  velmo::Profile& store = velmo::Profile::Data();
  if (store.GetString(kSection, name, "") == std::to_string(value)) return true;  // no rewrite of the file
  store.WriteString(kSection, name, std::to_string(value));
  store.Sync();
  return store.GetString(kSection, name, "") == std::to_string(value);
}

bool CRegistryDataStore::GetDword(const std::string& name, uint32_t* out) {
  if (!out) return false;
  velmo::Profile& store = velmo::Profile::Data();
  if (!store.Has(kSection, name)) return false;
  const std::string text = store.GetString(kSection, name, "");
  uint32_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, value);
  // The whole text must be the number: "12x" stops before the end, while "-1" and "4294967296"
  // give an error code.
  if (ec != std::errc() || end != last || text.empty()) return false;
  *out = value;
  return true;
}
