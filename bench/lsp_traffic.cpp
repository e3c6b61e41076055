/*
 * Builds the script and the JSON-RPC messages of a language server session. Each message builder
 * returns framed bytes, so a session is their concatenation: initialize, open, change, shutdown.
 */
#include "bench/lsp_traffic.h"

#include "lsp/message_framing.h"
#include "lsp/protocol.h"

namespace vetrasc::bench {
namespace {

using lsp::Json;

// Takes the message by value because it adds the version member that the builders leave out.
std::string Frame(Json message) {
  message["jsonrpc"] = "2.0";
  return lsp::FrameMessage(lsp::Serialize(message));
}

}  // namespace

std::string TypicalScript() {
  std::string text =
      "# Water: two scrolling layers with a wobble.\n"
      "UserParams ScrollU, ScrollV, Wobble;\n"
      "Input UV;\n"
      "Output TexCoord2;\n"
      "BeginScript\n";
  for (int i = 0; i < 35; ++i) {
    text += "Mat3" + std::to_string(i % 2) + " = Time * ScrollU + Sin(Elapsed * 0." +
            std::to_string(i % 9 + 1) + ") * Wobble;\n";
  }
  return text + "EndScript\n";
}

std::string InitializeMessages() {
  return Frame({{"id", 1},
                {"method", "initialize"},
                {"params", {{"capabilities", Json::object()}}}}) +
         Frame({{"method", "initialized"}, {"params", Json::object()}});
}

std::string OpenMessage(const std::string& uri, const std::string& text) {
  return Frame({{"method", "textDocument/didOpen"},
                {"params",
                 {{"textDocument",
                   {{"uri", uri}, {"languageId", "vetrasc"}, {"version", 1}, {"text", text}}}}}});
}

std::string ChangeMessage(const std::string& uri, int version, int line, int character,
                          const std::string& replacement) {
  // The end is exclusive, so exactly one character is replaced: character 21 gives the range 21 to
  // 22.
  const Json range = {{"start", {{"line", line}, {"character", character}}},
                      {"end", {{"line", line}, {"character", character + 1}}}};
  return Frame({{"method", "textDocument/didChange"},
                {"params",
                 {{"textDocument", {{"uri", uri}, {"version", version}}},
                  {"contentChanges", {{{"range", range}, {"text", replacement}}}}}}});
}

std::string ShutdownMessages() {
  // shutdown is a request and needs an id other than the 1 of initialize; exit is a notification
  // and has none.
  return Frame({{"id", 2}, {"method", "shutdown"}}) + Frame({{"method", "exit"}});
}

}  // namespace vetrasc::bench
