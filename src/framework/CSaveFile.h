#pragma once
// A file saved to the computer. It is written under a new hidden name beside its destination,
// a name no file had (an existing file, whatever its name, is never opened), and takes the
// destination's place in one rename once it is whole (Commit). A save that fails, is cancelled
// or loses its unit leaves the destination as it was and no file of its own behind: a file not
// committed is removed when the object goes.
//
// A destination that is a symbolic link stays one: the file its chain of links ends at is the
// one replaced (or made, when the link names no file yet), and the new file is written beside
// that one. A chain of links that does not end fails the save.
//
// GetFilePath() names the destination, so what the user is shown (the busy popup, an error
// text) names the file they will find. Every failure keeps the system's reason (Error()).
#include <functional>
#include <string>

#include "framework/CFile.h"

class CSaveFile : public CFile {
 public:
  CSaveFile() = default;
  ~CSaveFile() override;

  // Makes the new file beside `destination`, open for reading and writing. False when it
  // cannot, with the system's reason in Error().
  bool Create(const std::string& destination);
  // Closes the file and puts it in the destination's place. False when closing or the rename
  // fails (Error() says why); the file is then removed and the destination left as it was.
  bool Commit();
  // Closes and removes the file; nothing once committed or when none was made. Never throws.
  void Discard() noexcept;

  // Writes as CFile does; a failure is kept as Error() too.
  void Write(const void* buffer, uint32_t count) override;

  // The system's text for the last failure ("Permission denied", "No space left on device");
  // empty when nothing failed.
  const std::string& Error() const { return mError; }
  // Where the file is written until Commit; empty when there is none.
  const std::string& TempPath() const { return mTemp; }

  // A hidden file name for a file on its way to `destinationName`: the name with a random
  // part, a fresh one at each call, never longer than a file name may be.
  static std::string TempNameFor(const std::string& destinationName);

  // Removes the file of every save not committed yet, for a process that ends without
  // unwinding to their owners (the exit removes them too).
  static void RemoveUnfinished() noexcept;

 private:
  std::string mTemp;
  std::string mTarget;  // the file the rename replaces: the destination, or its links' end
  std::string mError;
  bool mReplaces = false;  // a file stood at the destination when this one was made
};

// Saves into `destination` what `fill` writes into the file it is given; the file takes the
// destination's place only when `fill` answers true. False when the file could not be made,
// `fill` answered false or threw CFileException, or the file could not take its place: the
// system's reason, when there is one, is then put in *reason. Any other exception from `fill`
// removes the file and goes on up.
bool SaveWhole(const std::string& destination, const std::function<bool(CFile&)>& fill, std::string* reason = nullptr);

// SaveWhole for a transfer from a unit: a failure's reason is also noted for the failure report
// of the operation (COSConnect::NoteTransferError).
bool SaveThrough(const std::string& destination, const std::function<bool(CFile&)>& fill,
                 std::string* reason = nullptr);

class CNode;
// SaveThrough for one file of `node`'s transfer to the computer: a file that did not arrive
// whole is reported (CNode::ReportTransferFailure), except when the user cancelled, which goes
// on up as it came.
bool SaveThroughReported(CNode* node, const std::string& destination, const std::function<bool(CFile&)>& fill);
