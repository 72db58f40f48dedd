/*
 * Puts the exception in flight into words by rethrowing it and sorting it by type, for the debug
 * log.
 */
#include "framework/CaughtException.h"

#include <exception>

#include "framework/CVelmoException.h"
#include "framework/DebugLog.h"

std::string DescribeCaughtException() {
  const std::exception_ptr caught = std::current_exception();
  if (!caught) return "no exception";
  try {
    // Thrown again only to reach the typed handlers below; CVelmoException has no standard base,
    // so it needs its own.
    std::rethrow_exception(caught);
  } catch (const CVelmoException& e) {
    std::string text = "code " + std::to_string(unsigned(e.GetCode()));
    const char* meaning = e.GetErrorText();
    if (meaning && *meaning) text += std::string(" (") + meaning + ")";
    return text + " from " + e.GetMessage() + ":" + std::to_string(e.GetLine());
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

void LogCaughtException(const char* where) {
  DebugLog::Out("%s: %s\n", where ? where : "", DescribeCaughtException().c_str());
}
