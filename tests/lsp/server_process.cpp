/*
 * Builds framed JSON-RPC messages as strings, which a test joins into one session, and runs the
 * server executable with that session as its whole input. The input is fixed before the process
 * starts, so no message can depend on a reply; a test picks its request ids beforehand and looks
 * the answers up afterwards. The output is parsed into messages once the run is over, and the
 * Session methods search that list in the order it was written.
 */
#include "tests/lsp/server_process.h"

#include <gtest/gtest.h>

#include "lsp/message_framing.h"

namespace vetrasc::lsp {

std::string Message(const Json& message) {
  Json full = message;
  full["jsonrpc"] = "2.0";
  return FrameMessage(Serialize(full));
}

std::string Request(int id, const std::string& method, const Json& params) {
  return Message({{"id", id}, {"method", method}, {"params", params}});
}

std::string Notification(const std::string& method, const Json& params) {
  return Message({{"method", method}, {"params", params}});
}

std::string Initialize() {
  return Request(1, "initialize", {{"capabilities", Json::object()}}) + Notification("initialized");
}

std::string Open(const std::string& text) {
  return Notification(
      "textDocument/didOpen",
      {{"textDocument",
        {{"uri", kUri}, {"languageId", "vetrasc"}, {"version", 1}, {"text", text}}}});
}

std::string Append(const std::string& text, int version) {
  // A line far past the end stands for the end of the text, so the caller need not know how long
  // it is. Start and end are equal, so nothing is replaced.
  const Json end = {{"line", 1u << 30}, {"character", 0}};
  return Notification(
      "textDocument/didChange",
      {{"textDocument", {{"uri", kUri}, {"version", version}}},
       {"contentChanges", {{{"range", {{"start", end}, {"end", end}}}, {"text", text}}}}});
}

Json At(Position position) {
  return {{"textDocument", {{"uri", kUri}}}, {"position", PositionJson(position)}};
}

std::string ShutdownAndExit() {
  return Request(1000, "shutdown") + Notification("exit");
}

Json Session::Response(int id) const {
  for (const Json& message : messages) {
    if (message.contains("id") && message["id"] == id) return message;
  }
  // This marks the test as failed but does not stop it: the caller goes on with a null Json.
  ADD_FAILURE() << "no response to " << id;
  return nullptr;
}

std::vector<int> Session::StreamErrors() const {
  std::vector<int> codes;
  for (const Json& message : messages) {
    // JSON-RPC answers with id null when the id of the request could not be read.
    if (message.contains("error") && message["id"].is_null()) {
      codes.push_back(message["error"]["code"]);
    }
  }
  return codes;
}

std::vector<Json> Session::Published() const {
  std::vector<Json> published;
  for (const Json& message : messages) {
    if (message.value("method", "") == "textDocument/publishDiagnostics") {
      published.push_back(message["params"]["diagnostics"]);
    }
  }
  return published;
}

Session RunServer(const std::string& input, std::vector<std::string> args) {
  Session session;
  session.run = RunCompanion({.program = VETRASC_LSP_EXECUTABLE,
                              .args = std::move(args),
                              .input = input,
                              .deadline = std::chrono::seconds(240)});
  session.messages = ParseStream(session.run.out);
  return session;
}

}  // namespace vetrasc::lsp
