#include "run/png_file.h"

#include <png.h>

#include <csetjmp>
#include <vector>

#include "common/output_file.h"

namespace vetrasc::run {
namespace {

// libpng hands the encoded bytes over piece by piece; they are kept until the
// whole file can be written at once, in room reserved beforehand, since no
// exception may cross libpng's C frames.
void Append(png_structp png, png_bytep data, size_t length) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  if (bytes->capacity() - bytes->size() < length) png_error(png, "the encoding outgrew its room");
  bytes->insert(bytes->end(), data, data + length);
}

// More than the file can take for the rows, each led by its filter byte:
// deflate adds less than 1/2048 of what it cannot compress, each IDAT chunk
// of 8 KiB 12 bytes, and the header and the end about 100.
size_t EncodedBound(size_t width, size_t height) {
  const size_t raw = height * (1 + width * 4);
  return raw + raw / 256 + 4096;
}

void Flush(png_structp) {}

// The PNG encoding of the picture; false when libpng fails (out of memory).
// libpng reports failure by longjmp to the setjmp here, so nothing with a
// destructor lives in this frame.
bool Encode(const uint8_t* rgba, size_t width, size_t height, std::vector<uint8_t>& bytes) {
  bytes.reserve(EncodedBound(width, height));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &bytes, Append, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (size_t row = 0; row < height; ++row) {
    png_write_row(png, rgba + row * width * 4);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePngFile(const std::string& path, const uint8_t* rgba, size_t width, size_t height,
                  std::string& error) {
  std::vector<uint8_t> bytes;
  if (!Encode(rgba, width, height, bytes)) {
    error = "cannot encode the picture";
    return false;
  }
  switch (WriteOutputFile(path.c_str(), bytes.data(), bytes.size())) {
    case OutputStatus::Written:
      return true;
    case OutputStatus::OpenFailed:
      error = "cannot open for writing";
      return false;
    case OutputStatus::WriteFailed:
      error = "cannot write";
      return false;
  }
  return false;
}

}  // namespace vetrasc::run
