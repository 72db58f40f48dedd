#pragma once
// A program's modulation matrix: a fixed number of rows, each routing one source to one
// destination with a source controller, and per keygroup an amount per row (the amounts live
// in the keygroups). How many rows, sources and destinations the unit has, and their names,
// form the unit's catalogue, read once when a device starts.
//
// Each device has its own catalogue, shared by reference with the matrices made while it was
// current: a second unit with other counts, a later re-read or a device that goes away never
// changes the sizes a matrix was built with. A matrix checks indexes against its own rows and
// the catalogue it holds.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace VELMO_NS {

class CProgram;
class CW26Device;
class CW26Msg;
struct SW26Value;

// The unit's catalogue: counts, and a name (at most 31 characters) per source and
// destination index, absent when the unit gave none.
struct SModCatalogue {
  static constexpr size_t kMaxNameLength = 31;
  uint8_t mNumRows = 0;
  uint16_t mNumSources = 0;
  uint16_t mNumDestinations = 0;
  std::vector<std::optional<std::string>> mSourceNames;
  std::vector<std::optional<std::string>> mDestinationNames;
};

class CModMatrixData {
 public:
  struct SRow {
    uint16_t mSource = 0;
    uint16_t mDestination = 0;
    uint16_t mController = 0;
  };

  // Reads the device's catalogue from the unit (the device's start); replaces what the
  // device had, keeping any counts the unit does not answer.
  static void ReadCatalogue(CW26Device* device);
  // Drops the device's catalogue (the device's end); matrices made from it keep their copy.
  static void FreeCatalogue(CW26Device* device);
  // The device's catalogue, or null before any was read.
  static std::shared_ptr<const SModCatalogue> GetCatalogue(CW26Device* device);
  // Gives the device a catalogue (what ReadCatalogue stores; for tests and fuzzers).
  static void SetCatalogue(CW26Device* device, std::shared_ptr<const SModCatalogue> catalogue);
  // A catalogue name from a reply value: its text cut to kMaxNameLength, a leading 0x1A
  // shown as "!" for sources; none without a text value.
  static std::optional<std::string> CatalogueName(const SW26Value* value, bool source);

  explicit CModMatrixData(CProgram* program);
  virtual ~CModMatrixData();
  CModMatrixData(const CModMatrixData&) = delete;
  CModMatrixData& operator=(const CModMatrixData&) = delete;

  CProgram* GetProgram() const { return mpProgram; }
  // Rows of this matrix (each keygroup keeps one amount per row).
  unsigned short GetNumRows() const { return static_cast<unsigned short>(mRows.size()); }
  unsigned short GetNumSources() const { return mpCatalogue ? mpCatalogue->mNumSources : 0; }
  unsigned short GetNumDestinations() const { return mpCatalogue ? mpCatalogue->mNumDestinations : 0; }
  // Catalogue names; null for an index without a name or out of range.
  const std::string* GetSourceName(unsigned short index) const;
  const std::string* GetDestinationName(unsigned short index) const;

  // The row's fields; 0 for a row out of range.
  unsigned short GetSource(unsigned char row) const { return row < mRows.size() ? mRows[row].mSource : 0; }
  unsigned short GetDestination(unsigned char row) const { return row < mRows.size() ? mRows[row].mDestination : 0; }
  unsigned short GetSourceController(unsigned char row) const {
    return row < mRows.size() ? mRows[row].mController : 0;
  }

  // Reads the routing of every row (the program's load).
  void ReadRouting();
  // Reads routing and amounts (keygroup 0: of every keygroup) and the source controllers.
  void ReadAll(unsigned char keygroup);

  // Stores source and destination when the row, source and destination are in range.
  bool SetRow(unsigned char row, unsigned short source, unsigned short destination);
  // The row's amount in the program's current keygroup; 0 without program data.
  short GetAmount(unsigned char row, unsigned char reserved) const;
  // Each sends the change and stores it when the unit answered 'D'.
  void SetSource(unsigned char row, unsigned short source);
  void SetDestination(unsigned char row, unsigned short destination);
  void SetSourceController(unsigned char row, unsigned value);
  void SetAmount(unsigned char row, unsigned char reserved, signed char amount);

  // Takes a row read's reply apart (public so that tests and fuzzers can drive it without a
  // link): source and destination into SetRow, then with `amounts` one amount per keygroup
  // from 1 on. False when the reply lacks the source or the destination (the walk stops).
  bool TakeRowReply(unsigned char row, CW26Msg& msg, bool amounts);

 private:
  void ReadRows(unsigned short keygroup, bool amounts);
  CW26Device* Sender() const;

  CProgram* mpProgram = nullptr;
  CW26Device* mpDevice = nullptr;
  std::shared_ptr<const SModCatalogue> mpCatalogue;
  std::vector<SRow> mRows;

  static std::map<const CW26Device*, std::shared_ptr<const SModCatalogue>> sCatalogues;
};

}  // namespace VELMO_NS
