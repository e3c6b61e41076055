// Feeds arbitrary bytes to the language server as its input stream, in
// process: the framing reader and the server must survive anything, and
// every message the server writes must be well-formed JSON-RPC.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/message_framing.h"
#include "lsp/protocol.h"
#include "lsp/server.h"

namespace {

using vetrasc::lsp::Json;

void Check(bool condition) {
  if (!condition) std::abort();
}

bool IsPosition(const Json& position) {
  return position.is_object() && position["line"].is_number_unsigned() &&
         position["character"].is_number_unsigned();
}

// A publishDiagnostics whose ranges run forwards.
void CheckDiagnostics(const Json& params) {
  for (const Json& diagnostic : params["diagnostics"]) {
    const Json& range = diagnostic["range"];
    Check(IsPosition(range["start"]) && IsPosition(range["end"]));
    const auto start = std::make_pair(range["start"]["line"].get<uint64_t>(),
                                      range["start"]["character"].get<uint64_t>());
    const auto end = std::make_pair(range["end"]["line"].get<uint64_t>(),
                                    range["end"]["character"].get<uint64_t>());
    Check(start <= end);
    Check(diagnostic["message"].is_string());
  }
}

void CheckMessage(const std::string& body) {
  const Json message = Json::parse(body, nullptr, false);
  Check(!message.is_discarded() && message.is_object());
  Check(message["jsonrpc"] == "2.0");
  if (message.contains("method")) {
    if (message["method"] == "textDocument/publishDiagnostics") CheckDiagnostics(message["params"]);
    return;
  }
  Check(message.contains("id"));
  Check(message.contains("result") != message.contains("error"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vetrasc::lsp::Server server([](const std::string& body) { CheckMessage(body); });
  vetrasc::lsp::FrameReader reader;
  std::vector<vetrasc::lsp::Frame> frames;
  // The first byte splits the rest in two feeds, as reads from a pipe would.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = size == 0 ? 0 : static_cast<unsigned char>(input[0]) % size;
  reader.Feed(input.substr(0, split), frames);
  reader.Feed(input.substr(split), frames);
  for (const vetrasc::lsp::Frame& frame : frames) {
    if (server.Exited()) break;
    server.HandleFrame(frame);
  }
  return 0;
}
