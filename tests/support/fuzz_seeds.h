#pragma once
// Seed corpora for the fuzz targets, made by the SWF writer so that every seed
// is a known, readable fixture.
#include <string>

// Writes a handful of small movies (plain, zlib, LZMA, odd rectangles, a
// truncated header, a body that is not zlib) into `dir`, creating it.
// Throws std::runtime_error when a file cannot be written.
void WriteSwfHeaderSeeds(const std::string& dir);
