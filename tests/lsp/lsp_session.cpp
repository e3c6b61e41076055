/*
 * Runs a Server inside the test process and turns its output into JSON. Request and Notify build a
 * message and pass it to SendRaw, which hands the body to the server and returns what the server's
 * callback collected in `written` during that call. Initialize, Open and At build on those two; a
 * test calls Initialize first, then Open, then At.
 */
#include "tests/lsp/lsp_session.h"

#include <gtest/gtest.h>

#include "lsp/message_framing.h"

namespace vetrasc::lsp {

Cursor WithCursor(std::string_view marked) {
  const size_t at = marked.find('@');
  Cursor cursor{std::string(marked), {}};
  if (at == std::string_view::npos) return cursor;
  cursor.text.erase(at, 1);
  // The text before the "@" is unchanged, so its byte offset still holds after the erase: "Inp@"
  // gives "Inp" and position {0, 3}.
  cursor.position = LineIndex(cursor.text).ToPosition(at, PositionEncoding::Utf16);
  return cursor;
}

std::vector<Json> ParseStream(std::string_view stream) {
  FrameReader reader;
  std::vector<Frame> frames;
  reader.Feed(stream, frames);
  std::vector<Json> messages;
  for (const Frame& frame : frames) {
    EXPECT_EQ(frame.status, FrameStatus::Body);
    // Parsing without exceptions yields a discarded value for bad JSON, so the failure can show
    // the body.
    messages.push_back(Json::parse(frame.body, nullptr, false));
    EXPECT_FALSE(messages.back().is_discarded()) << frame.body;
  }
  return messages;
}

LspSession::LspSession()
    : server([this](const std::string& body) {
        written.push_back(Json::parse(body, nullptr, false));
        EXPECT_FALSE(written.back().is_discarded()) << body;
      }) {}

std::vector<Json> LspSession::SendRaw(std::string_view body) {
  // The vector was moved from by the last call, which leaves its contents unspecified until it is
  // cleared.
  written.clear();
  server.HandleMessage(body);
  return std::move(written);
}

Json LspSession::Request(const std::string& method, const Json& params) {
  Json message = {{"jsonrpc", "2.0"}, {"id", 1}, {"method", method}};
  if (!params.is_null()) message["params"] = params;
  std::vector<Json> replies = SendRaw(Serialize(message));
  // A request must bring exactly one message; a notification sent along with the response fails
  // here.
  EXPECT_EQ(replies.size(), 1u) << method;
  return replies.empty() ? Json() : replies.back();
}

std::vector<Json> LspSession::Notify(const std::string& method, const Json& params) {
  Json message = {{"jsonrpc", "2.0"}, {"method", method}};
  if (!params.is_null()) message["params"] = params;
  return SendRaw(Serialize(message));
}

Json LspSession::Initialize(const Json& encodings) {
  const Json reply =
      Request("initialize", {{"capabilities", {{"general", {{"positionEncodings", encodings}}}}}});
  Notify("initialized", Json::object());
  return reply["result"];
}

Json LspSession::Open(const std::string& text) {
  return PublishedDiagnostics(
      Notify("textDocument/didOpen",
             {{"textDocument",
               {{"uri", kUri}, {"languageId", "vetrasc"}, {"version", 1}, {"text", text}}}}));
}

Json LspSession::At(const std::string& method, Position position, Json extra) {
  // Set after the caller's extras, so these two keys win over any given there.
  extra["textDocument"] = {{"uri", kUri}};
  extra["position"] = PositionJson(position);
  return Request(method, extra)["result"];
}

Json PublishedDiagnostics(const std::vector<Json>& messages) {
  for (const Json& message : messages) {
    if (message.value("method", "") == "textDocument/publishDiagnostics") {
      return message["params"]["diagnostics"];
    }
  }
  ADD_FAILURE() << "no diagnostics published";
  return nullptr;
}

}  // namespace vetrasc::lsp
