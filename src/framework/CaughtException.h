#pragma once
// Words for the exception being handled, for the places that catch everything: a catch-all
// keeps going, but the debug log still says what it caught. Call only inside a catch block.
#include <string>

// "code 16 (USB read failed) from USBManager:212", the text of a standard exception, or
// "unknown exception".
std::string DescribeCaughtException();
// Writes "<where>: <description>" to the debug log.
void LogCaughtException(const char* where);
