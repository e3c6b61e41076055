// vetrasc-run's text: numbers as FormatFloat writes them, so that outputs
// compare exactly.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "format/lister.h"
#include "run/run_output.h"
#include "vocabulary/number_text.h"
#include "vocabulary/registers.h"

namespace vetrasc::run {
namespace {

constexpr char kGap[] = "  ";

// The separator goes only between values, so an empty span gives an empty string and one value
// stands alone.
std::string Joined(std::span<const float> values, const char* separator) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += separator;
    text += FormatFloat(values[i]);
  }
  return text;
}

// Four rows, each column right-aligned to its widest value.
std::string MatrixRows(const Matrix& matrix) {
  std::array<std::string, 16> texts;
  std::array<size_t, kMatrixColumns> widths{};
  // A column's width is known only after its last row, so all 16 texts are formatted before any
  // row is built.
  for (size_t i = 0; i < texts.size(); ++i) {
    texts[i] = FormatFloat(matrix[i]);
    widths[i % kMatrixColumns] = std::max(widths[i % kMatrixColumns], texts[i].size());
  }
  std::string rows;
  for (size_t i = 0; i < texts.size(); ++i) {
    const size_t column = i % kMatrixColumns;
    if (column > 0) rows += kGap;
    // Padding before the text aligns right: in a column 4 wide, "1" gets three spaces. The width
    // is the column's maximum, so the subtraction cannot wrap below zero.
    rows.append(widths[column] - texts[i].size(), ' ');
    rows += texts[i];
    if (column + 1 == kMatrixColumns) rows += '\n';
  }
  return rows;
}

// "2, 90 -> 180" for an operation, "2 -> 0.9092974" for one with one operand.
std::string Values(const TraceStep& step) {
  std::string text = FormatFloat(step.left);
  // A one-operand step never read a right operand, so printing that field would show a meaningless
  // 0.
  if (OperandCount(step) == 2) text += ", " + FormatFloat(step.right);
  return text + " -> " + FormatFloat(step.result);
}

class TextOutput final : public RunOutput {
 public:
  // Keeps references to what the subject refers to, not to the subject itself: the fields and
  // options must outlive this object, the RunSubject need not.
  TextOutput(const RunSubject& subject, FILE* stream)
      : fields(subject.fields), vertices(subject.options.vertices), out(stream) {}

  void Evaluation(std::span<const TraceStep> trace, const Matrix& matrix,
                  std::span<const float> coordinates) override {
    if (!trace.empty()) Write(TraceLines(trace) + "\n");
    Write(MatrixRows(matrix));
    // Also keeps the division below from dividing by zero.
    if (vertices.empty()) return;
    std::string lines = "\n";
    // Coordinates lie vertex after vertex: 6 values for 3 vertices give 2 each, so vertex 1 takes
    // values 2 and 3.
    const size_t size = coordinates.size() / vertices.size();
    for (size_t i = 0; i < vertices.size(); ++i) {
      lines += "(" + Joined(vertices[i], ", ") + ") -> (" +
               Joined(coordinates.subspan(i * size, size), ", ") + ")\n";
    }
    Write(lines);
  }

  void Frame(float time, const Matrix& matrix, std::span<const float> coordinates) override {
    std::string line = FormatFloat(time) + " " + Joined(matrix, " ");
    if (!coordinates.empty()) line += " " + Joined(coordinates, " ");
    Write(line + "\n");
  }

  // Each result was written as it came, so nothing is pending; the stream is left open.
  void Finish() override {}

 private:
  void Write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), out); }

  // Each instruction as the listing shows it, then its values in a column.
  std::string TraceLines(std::span<const TraceStep> trace) const {
    std::vector<std::string> heads;
    size_t width = 0;
    // Step i is taken as instruction i of the file, so the trace must start at the first
    // instruction and skip none.
    for (size_t i = 0; i < trace.size(); ++i) {
      const TraceStep& step = trace[i];
      // A ten-digit offset, two gaps of two and four two-digit bytes with their spaces make 25
      // characters, 26 with the terminator.
      char offset[32];
      std::snprintf(offset, sizeof offset, "%04u  %02x %02x %02x %02x  ",
                    static_cast<unsigned>(fields.InstructionOffset(i)), step.opcode, step.a, step.b,
                    step.dest);
      heads.push_back(offset + InstructionText(fields, {step.opcode, step.a, step.b, step.dest}));
      width = std::max(width, heads.back().size());
    }
    std::string lines;
    for (size_t i = 0; i < trace.size(); ++i) {
      lines +=
          heads[i] + std::string(width - heads[i].size(), ' ') + kGap + Values(trace[i]) + "\n";
    }
    return lines;
  }

  const CompiledFile& fields;
  const std::vector<std::array<float, 3>>& vertices;
  FILE* out;
};

}  // namespace

std::unique_ptr<RunOutput> MakeTextOutput(const RunSubject& subject, FILE* out) {
  return std::make_unique<TextOutput>(subject, out);
}

}  // namespace vetrasc::run
