// The language server in process: from the bytes of a didChange of a 2 KB
// script to its publishDiagnostics framed and written.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/lsp_traffic.h"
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

}  // namespace
}  // namespace vetrasc::bench

BENCHMARK_MAIN();
