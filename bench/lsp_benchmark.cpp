// The language server in process: from the bytes of a didChange of a 2 KB
// script to its publishDiagnostics framed and written, and a didChange of
// twenty thousand changes applied to a 1 MB document.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/lsp_traffic.h"
#include "lsp/document_store.h"
#include "lsp/message_framing.h"
#include "lsp/server.h"

namespace vetrasc::bench {
namespace {

constexpr char kUri[] = "file:///water.txt";

class ServerSession {
 public:
  ServerSession()
      : server([this](const std::string& body) { written += lsp::FrameMessage(body); }) {}

  void Feed(const std::string& bytes) {
    reader.Feed(bytes, frames);
    for (const lsp::Frame& frame : frames) server.HandleFrame(frame);
    frames.clear();
  }
  std::string written;

 private:
  lsp::Server server;
  lsp::FrameReader reader;
  std::vector<lsp::Frame> frames;
};

// Alternates a letter of a parameter's use so that every other change makes
// the script fail: the cost with diagnostics and without.
void BM_DidChangeToPublishDiagnostics(benchmark::State& state) {
  const std::string script = TypicalScript();
  ServerSession session;
  session.Feed(InitializeMessages() + OpenMessage(kUri, script));
  // Line 5: "Mat30 = Time * ScrollU + ...", the "U" of ScrollU.
  const std::string breaks = ChangeMessage(kUri, 2, 5, 21, "X");
  const std::string mends = ChangeMessage(kUri, 3, 5, 21, "U");
  session.Feed(breaks);
  if (session.written.find("Invalid variable found") == std::string::npos) {
    state.SkipWithError("the change did not break the script");
  }
  session.Feed(mends);
  bool broken = false;
  for (auto _ : state) {
    session.written.clear();
    session.Feed(broken ? mends : breaks);
    broken = !broken;
    benchmark::DoNotOptimize(session.written.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * script.size()));
  state.counters["script_bytes"] = static_cast<double>(script.size());
}
BENCHMARK(BM_DidChangeToPublishDiagnostics)->Unit(benchmark::kMicrosecond);

// One didChange of a change on every line of a 1 MB document, as a replace-all
// sends it: from the last line to the first (argument 0) or the other way (1).
void BM_ChangeOnEveryLine(benchmark::State& state) {
  constexpr char kLine[] = "Mat00 = Time * ScrollU + Sin(Elapsed * 0.5) * Wob;\n";
  constexpr size_t kLines = (1 << 20) / (sizeof kLine - 1);
  std::string text;
  for (size_t i = 0; i < kLines; ++i) text += kLine;
  lsp::DocumentStore store;
  store.Open(kUri, text, 1);
  const bool forwards = state.range(0) == 1;
  int64_t version = 1;
  for (auto _ : state) {
    std::vector<lsp::TextChange> changes;
    for (size_t i = 0; i < kLines; ++i) {
      const uint64_t line = forwards ? i : kLines - 1 - i;
      changes.push_back({lsp::Range{{line, 5}, {line, 6}}, version % 2 == 0 ? "0" : "1"});
    }
    store.Change(kUri, ++version, changes, lsp::PositionEncoding::Utf16);
    benchmark::DoNotOptimize(store.Find(kUri)->text.data());
  }
  state.counters["changes"] = static_cast<double>(kLines);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ChangeOnEveryLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vetrasc::bench

BENCHMARK_MAIN();
