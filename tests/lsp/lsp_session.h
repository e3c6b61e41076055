// Driving the language server in process, for the tests: requests and
// notifications in, every message it writes out as JSON.
#ifndef VETRASC_TESTS_LSP_LSP_SESSION_H_
#define VETRASC_TESTS_LSP_LSP_SESSION_H_

#include <string>
#include <string_view>
#include <vector>

#include "lsp/protocol.h"
#include "lsp/server.h"

namespace vetrasc::lsp {

inline constexpr char kUri[] = "file:///work/script.txt";

/// A script with its cursor: the text with "@" taken out, and where it was.
struct Cursor {
  std::string text;
  Position position;
};
Cursor WithCursor(std::string_view marked);

/// The messages of a framed stream, as JSON.
std::vector<Json> ParseStream(std::string_view stream);

class LspSession {
 public:
  LspSession();

  /// Sends a body as it stands; returns what the server wrote for it.
  std::vector<Json> SendRaw(std::string_view body);
  /// A request's whole response (result or error).
  Json Request(const std::string& method, const Json& params = nullptr);
  /// A notification; returns what the server wrote for it.
  std::vector<Json> Notify(const std::string& method, const Json& params = nullptr);

  /// initialize, offering `encodings`, then initialized; returns the result.
  Json Initialize(const Json& encodings = Json::array());
  /// Opens kUri with `text`; returns the diagnostics published.
  Json Open(const std::string& text);
  /// A request at `position` in kUri; returns the result.
  Json At(const std::string& method, Position position, Json extra = Json::object());

  bool Exited() const { return server.Exited(); }
  int ExitStatus() const { return server.ExitStatus(); }
  size_t ModelsBuilt() const { return server.ModelsBuilt(); }

 private:
  std::vector<Json> written;
  Server server;
};

/// The "diagnostics" of the one publishDiagnostics among `messages`.
Json PublishedDiagnostics(const std::vector<Json>& messages);

}  // namespace vetrasc::lsp

#endif  // VETRASC_TESTS_LSP_LSP_SESSION_H_
