/*
 * Turns an error code into its fixed English text by using the code as an index.
 */
#include "framework/CVelmoException.h"

const char* CVelmoException::GetErrorText(uint32_t code) {
  // Position is meaning here: entry 16 is the text of code 16, "A USB read command failed".
  static const char* const kTexts[] = {
      "No error",
      "Invalid message",
      "Unmapped message",
      "Unhandled message",
      "Run out of buffer space in message scheduler",
      "Can't create message",
      "Can't create device object",
      "Can't load resource",
      "Message to missing node",
      "Fatal error",
      "Couldn't create item",
      "Can't create device",
      "USB is not available on this machine",
      "USB version does not match required version",
      "Velmo cannot find a required USB driver",
      "A USB command timed out waiting for data",
      "A USB read command failed",
      "A USB write command failed",
      "A File transfer failed",
      "Unexpected message error",
      "Op cancelled",
      "File transfer error",
      "File not found",
  };
  // Stops the build when a code is added below eNVErrFirstUnknown without a text, which keeps the
  // lookup inside the table.
  static_assert(sizeof(kTexts) / sizeof(kTexts[0]) == eNVErrFirstUnknown);
  return code < eNVErrFirstUnknown ? kTexts[code] : "";
}
