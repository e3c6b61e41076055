// Running the real vetrasc-lsp over pipes with a whole session as its input,
// and the framed messages that make such a session.
#ifndef VETRASC_TESTS_LSP_SERVER_PROCESS_H_
#define VETRASC_TESTS_LSP_SERVER_PROCESS_H_

#include <string>
#include <vector>

#include "tests/lsp/lsp_session.h"
#include "tests/support/run_program.h"

namespace vetrasc::lsp {

/// One framed message, with its "jsonrpc".
std::string Message(const Json& message);
std::string Request(int id, const std::string& method, const Json& params = Json::object());
std::string Notification(const std::string& method, const Json& params = Json::object());
/// initialize and initialized.
std::string Initialize();
/// didOpen of kUri.
std::string Open(const std::string& text);
/// didChange of kUri that appends `text`.
std::string Append(const std::string& text, int version);
/// The params of a request at `position` in kUri.
Json At(Position position);
/// shutdown (id 1000) and exit.
std::string ShutdownAndExit();

/// What one run of the server wrote.
struct Session {
  RunResult run;
  std::vector<Json> messages;

  /// The response to request `id`.
  Json Response(int id) const;
  /// The codes of the errors answered with id null.
  std::vector<int> StreamErrors() const;
  /// The diagnostics of each publishDiagnostics, in order.
  std::vector<Json> Published() const;
};

/// Runs the server on `input` to its end; a signal or a missed deadline
/// fails the test.
Session RunServer(const std::string& input, std::vector<std::string> args = {});

}  // namespace vetrasc::lsp

#endif  // VETRASC_TESTS_LSP_SERVER_PROCESS_H_
