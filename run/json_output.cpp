// vetrasc-run's JSON: one document, written as the run goes so that a million
// frames cost no more memory than one:
//   {"file":"rotate.kvb","parameters":[...],"time":{...},...,"matrix":{...},"vertices":[...]}
//   {"file":...,"frames":[
//   {"time":{...},"matrix":{...},"vertices":[...]}
//   ]}
// A number is {"value":V,"text":T} and a list {"values":[V...],"texts":[T...]}:
// V is the number, or null for an infinity or a NaN, which JSON lacks (as in
// vetrasc-dump); T is its FormatFloat text, which reads back to the same float.
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "format/lister.h"
#include "run/run_output.h"
#include "vocabulary/number_text.h"

namespace vetrasc::run {
namespace {

using Json = nlohmann::ordered_json;

// The shortest text's number: the double nearest to it, which JSON prints as
// that text (or shorter) and which reads back to the same float.
Json Number(float value) {
  if (!std::isfinite(value)) return nullptr;
  const std::string text = FormatFloat(value);
  double number = 0;
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

Json Value(float value) {
  return {{"value", Number(value)}, {"text", FormatFloat(value)}};
}

Json Values(std::span<const float> values) {
  Json numbers = Json::array();
  Json texts = Json::array();
  for (const float value : values) {
    numbers.push_back(Number(value));
    texts.push_back(FormatFloat(value));
  }
  return {{"values", numbers}, {"texts", texts}};
}

// Text that is not UTF-8 (a file name can be any bytes) gets U+FFFD for
// each bad byte instead of making the document invalid.
std::string Dump(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

class JsonOutput final : public RunOutput {
 public:
  JsonOutput(const RunSubject& subject, FILE* stream) : run(subject), out(stream) {}

  void Evaluation(std::span<const TraceStep> trace, const Matrix& matrix,
                  std::span<const float> coordinates) override {
    Json document = Head();
    if (run.options.trace) document["trace"] = Trace(trace);
    document["matrix"] = Values(matrix);
    document["vertices"] = Vertices(coordinates);
    Write(Dump(document) + "\n");
  }

  void Frame(float time, const Matrix& matrix, std::span<const float> coordinates) override {
    if (frames == 0) {
      // The head without its closing brace, then the list.
      const std::string head = Dump(Head());
      Write(head.substr(0, head.size() - 1) + ",\"frames\":[\n");
    } else {
      Write(",\n");
    }
    ++frames;
    Write(Dump(
        {{"time", Value(time)}, {"matrix", Values(matrix)}, {"vertices", Vertices(coordinates)}}));
  }

  void Finish() override {
    if (!run.options.frames) return;
    if (frames == 0) {
      Json document = Head();
      document["frames"] = Json::array();
      Write(Dump(document) + "\n");
    } else {
      Write("\n]}\n");
    }
  }

 private:
  void Write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), out); }

  // What every document starts with: the file and the inputs.
  Json Head() const {
    Json params = Json::array();
    for (size_t i = 0; i < run.program.ParameterCount(); ++i) {
      params.push_back({{"name", Printable(run.program.ParameterName(i))},
                        {"value", Value(run.inputs.parameters[i])}});
    }
    return {{"file", run.options.file},
            {"parameters", params},
            {"time", Value(run.inputs.time)},
            {"elapsed", Value(run.inputs.elapsed)},
            {"levelOffset", Values(run.inputs.levelOffset)}};
  }

  Json Vertices(std::span<const float> coordinates) const {
    Json vertices = Json::array();
    const size_t size = run.program.OutputSize();
    for (size_t i = 0; i < run.options.vertices.size(); ++i) {
      vertices.push_back({{"input", Values(run.options.vertices[i])},
                          {"output", Values(coordinates.subspan(i * size, size))}});
    }
    return vertices;
  }

  Json Trace(std::span<const TraceStep> trace) const {
    Json steps = Json::array();
    for (size_t i = 0; i < trace.size(); ++i) {
      const TraceStep& step = trace[i];
      const float operands[] = {step.left, step.right};
      steps.push_back(
          {{"offset", run.fields.InstructionOffset(i)},
           {"text", InstructionText(run.fields, {step.opcode, step.a, step.b, step.dest})},
           {"operands", Values(std::span(operands, OperandCount(step)))},
           {"result", Value(step.result)}});
    }
    return steps;
  }

  const RunSubject run;
  FILE* out;
  uint64_t frames = 0;
};

}  // namespace

std::unique_ptr<RunOutput> MakeJsonOutput(const RunSubject& subject, FILE* out) {
  return std::make_unique<JsonOutput>(subject, out);
}

}  // namespace vetrasc::run
