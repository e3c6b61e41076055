// Pictures as PNG files, through libpng: the builds without it leave
// vetrasc-run's --image out.
#ifndef VETRASC_RUN_PNG_FILE_H_
#define VETRASC_RUN_PNG_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace vetrasc::run {

/// Writes the `width` × `height` pixels of 4 bytes each (red, green, blue,
/// alpha; rows from the top) at `rgba` as the PNG file `path`, 8 bits a
/// channel, with no colour profile, so that a reader gets the bytes back. On
/// failure sets `error` and leaves any file at `path` as it was.
bool WritePngFile(const std::string& path, const uint8_t* rgba, size_t width, size_t height,
                  std::string& error);

}  // namespace vetrasc::run

#endif  // VETRASC_RUN_PNG_FILE_H_
