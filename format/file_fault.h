// Why a compiled file is not well-formed, kept in fixed storage: the reader
// and the verifier word their reasons into it without allocating, so that a
// runtime can load files where memory may run out or exceptions are off.
#ifndef VETRASC_FORMAT_FILE_FAULT_H_
#define VETRASC_FORMAT_FILE_FAULT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace vetrasc {

/// A reason and the offset of the field at fault.
class FileFault {
 public:
  /// Room for the longest reason: an instruction's, with five numbers.
  static constexpr size_t kCapacity = 128;
  /// Room for what Describe writes: "offset ", 20 digits, ": ", the reason, a NUL.
  static constexpr size_t kDescriptionCapacity = kCapacity + 30;

  /// Words the reason from `pieces`, texts and unsigned numbers, in order.
  template <typename... Pieces>
  void Set(size_t at, const Pieces&... pieces) {
    offset = at;
    length = 0;
    (Append(pieces), ...);
  }

  std::string_view Reason() const { return {text, length}; }
  size_t Offset() const { return offset; }

  /// "offset N: REASON", as much as fits in `size` bytes with its NUL; with
  /// `size` 0 nothing is written. The length it would have.
  size_t Describe(char* out, size_t size) const;

 private:
  template <typename Piece>
  void Append(const Piece& piece) {
    if constexpr (std::is_integral_v<Piece>) {
      AppendNumber(static_cast<uint64_t>(piece));
    } else {
      AppendText(piece);
    }
  }
  void AppendText(std::string_view piece);
  void AppendNumber(uint64_t number);

  char text[kCapacity] = {};
  size_t length = 0;
  size_t offset = 0;
};

}  // namespace vetrasc

#endif  // VETRASC_FORMAT_FILE_FAULT_H_
