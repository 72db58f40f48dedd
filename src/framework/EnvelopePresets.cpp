/*
 * Holds the preset rows for two kinds of envelope, as constant data. The two tables are indexed
 * separately: they agree up to BRASS at index 9, then BRASS SWELL in the second moves the later
 * shared names down by one. SHORT PERC is 10 in the first and 11 in the second.
 */
#include "framework/EnvelopePresets.h"

// Values run attack, decay, sustain, release. The size is fixed at 20, so a row too many fails to
// build and one too few leaves a blank row at the end.
const SADSRTemplate sADSRTemplate[20] = {
    {"USER", 9, 83, 81, 38},         {"PIANO", 0, 80, 0, 51},        {"CLAV/HARPSI", 0, 74, 0, 23},
    {"ELEC. ORGAN", 0, 17, 90, 23},  {"PIPE ORGAN", 44, 17, 90, 45}, {"STRING/VOX", 55, 80, 99, 53},
    {"SLOW STRING", 76, 80, 99, 71}, {"WOODWIND", 34, 85, 82, 37},   {"PANPIPE", 58, 72, 94, 38},
    {"BRASS", 9, 83, 81, 38},        {"SHORT PERC", 0, 40, 0, 40},   {"DRY DRUM", 0, 50, 0, 50},
    {"LONG DRUM", 0, 60, 0, 60},     {"AMBI DRUM", 0, 65, 0, 65},    {"CYMBAL/GONG", 0, 80, 0, 80},
    {"TUNED PERC", 0, 53, 0, 53},    {"GUITAR/BASS", 0, 81, 0, 47},  {"SYNTH BASS1", 0, 80, 99, 29},
    {"SYNTH BASS2", 0, 35, 83, 29},  {"SYNTH BASS3", 0, 87, 0, 35},
};

// Rates and levels alternate: PIPE ORGAN starts with rate 11 to level 99, then rate 24 to level
// 50. The last level is 0 except in INV FILTER, PYRAMIDS and RISE RELEASE, which end at 99.
const SFourStageEnvTemplate sFourStageEnvTemplate[26] = {
    {"USER", 0, 99, 10, 50, 92, 30, 68, 0},         {"PIANO", 0, 99, 10, 50, 92, 30, 68, 0},
    {"CLAV/HARPSI", 0, 99, 9, 43, 68, 0, 21, 0},    {"ELEC. ORGAN", 0, 99, 10, 50, 10, 30, 68, 0},
    {"PIPE ORGAN", 11, 99, 24, 50, 98, 30, 68, 0},  {"STRING/VOX", 12, 99, 40, 99, 41, 99, 45, 0},
    {"SLOW STRING", 12, 99, 50, 99, 70, 99, 60, 0}, {"WOODWIND", 30, 99, 38, 78, 89, 59, 60, 0},
    {"PANPIPE", 19, 99, 38, 75, 65, 48, 60, 0},     {"BRASS", 43, 99, 44, 75, 84, 48, 45, 0},
    {"BRASS SWELL", 43, 99, 55, 21, 74, 60, 51, 0}, {"SHORT PERC", 0, 99, 9, 75, 68, 0, 68, 0},
    {"DRY DRUM", 0, 99, 20, 75, 70, 0, 70, 0},      {"LONG DRUM", 0, 99, 20, 75, 80, 0, 80, 0},
    {"AMBI DRUM", 0, 99, 25, 75, 90, 0, 90, 0},     {"CYMBAL/GONG", 0, 99, 40, 75, 90, 0, 90, 0},
    {"TUNED PERC", 0, 99, 12, 58, 65, 0, 65, 0},    {"GUITAR/BASS", 0, 99, 10, 36, 92, 30, 69, 0},
    {"SYNTH BASS1", 0, 99, 10, 50, 63, 19, 50, 0},  {"SYNTH BASS2", 0, 99, 10, 31, 63, 19, 47, 0},
    {"SYNTH BASS3", 0, 99, 50, 50, 73, 0, 60, 0},   {"INV FILTER", 0, 0, 50, 31, 73, 73, 82, 99},
    {"PYRAMIDS", 75, 99, 75, 0, 75, 50, 75, 99},    {"PERC SWELL", 0, 99, 25, 34, 89, 75, 75, 0},
    {"SWELL ATTACK", 80, 25, 0, 99, 89, 64, 75, 0}, {"RISE RELEASE", 0, 99, 23, 73, 89, 30, 75, 99},
};
