#pragma once
// The caption of every message box the program shows, whichever part of it asks.
inline constexpr const char* kBoxCaption = "Velmo";
