#include "lsp/formatting.h"

#include <cstdint>
#include <limits>

#include "analysis/formatter.h"

namespace vetrasc::lsp {
namespace {

// The diagnostics are published already; a script past the size limit has
// one per code byte that does not fit.
class Dropped final : public DiagnosticSink {
 public:
  void Report(int64_t, std::string_view, size_t, size_t) override {}
};

Json EditsWithin(const ScriptView& script, size_t start, size_t end) {
  Json edits = Json::array();
  Dropped dropped;
  for (const FormatEdit& edit : FormatScript(script.text, &dropped).edits) {
    if (edit.offset > end || edit.offset + edit.length < start) continue;
    edits.push_back(
        {{"range", RangeJson(script.lines.ToRange(edit.offset, edit.length, script.encoding))},
         {"newText", edit.text}});
  }
  return edits;
}

}  // namespace

Json FormattingOf(const ScriptView& script) {
  return EditsWithin(script, 0, script.text.size());
}

Json RangeFormattingOf(const ScriptView& script, const Range& range) {
  // A column past the end of the line stands for its end.
  const Position lineEnd{range.end.line, std::numeric_limits<uint64_t>::max()};
  return EditsWithin(script, script.lines.ToOffset({range.start.line, 0}, script.encoding),
                     script.lines.ToOffset(lineEnd, script.encoding));
}

}  // namespace vetrasc::lsp
