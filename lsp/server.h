// The language server: takes one framed message at a time, answers through
// a sink, and keeps the open documents. Single-threaded and synchronous, so
// every request is answered before the next message is read.
#ifndef VETRASC_LSP_SERVER_H_
#define VETRASC_LSP_SERVER_H_

#include <functional>
#include <string>
#include <string_view>

#include "lsp/document_store.h"
#include "lsp/message_framing.h"
#include "lsp/protocol.h"
#include "lsp/script_model_cache.h"
#include "lsp/text_positions.h"

namespace vetrasc::lsp {

/// A request's answer: its result, or an error when `errorCode` is not 0.
struct Reply {
  Json result;
  int errorCode = 0;
  std::string errorMessage;
};

class Server {
 public:
  /// `send` receives the body of every message the server writes.
  explicit Server(std::function<void(const std::string& body)> sink) : send(std::move(sink)) {}

  /// Handles one message, or the reader's report of one it had to drop.
  void HandleFrame(const Frame& frame);
  /// Handles one message body.
  void HandleMessage(std::string_view body);
  /// True once "exit" arrived: the program ends with ExitStatus().
  bool Exited() const { return state == State::Exited; }
  /// 0 when "shutdown" came before the end, 1 otherwise.
  int ExitStatus() const { return shutDown ? 0 : 1; }
  /// How many script models the requests so far have needed: one for each
  /// version of a document that a request is about.
  size_t ModelsBuilt() const { return models.Builds(); }

 private:
  enum class State { Uninitialized, Running, ShuttingDown, Exited };
  struct Method;
  static const Method* FindMethod(std::string_view name);

  void HandleRequest(const Json& id, const std::string& method, const Json& params);
  void HandleNotification(const std::string& method, const Json& params);
  Reply Dispatch(const Method* method, const Json& params);

  // Lifecycle.
  Reply Initialize(const Json& params);
  Reply Shutdown(const Json& params);
  void Initialized(const Json& params);
  void Exit(const Json& params);
  void CancelRequest(const Json& params);

  // Text synchronisation.
  void DidOpen(const Json& params);
  void DidChange(const Json& params);
  void DidClose(const Json& params);
  void Publish(const std::string& uri, const Document* document);

  // Language features.
  Reply Hover(const Json& params);
  Reply Completion(const Json& params);
  Reply Definition(const Json& params);
  Reply References(const Json& params);
  Reply DocumentSymbols(const Json& params);
  Reply SemanticTokens(const Json& params);
  Reply CodeAction(const Json& params);
  Reply PrepareRename(const Json& params);
  Reply Rename(const Json& params);
  /// What a feature answers from the document params.textDocument names,
  /// and the byte offset of params.position where it takes one.
  using Feature = Reply (*)(const ScriptView& script, size_t offset, const Json& params);
  /// The feature's answer, or an error when the params name no open
  /// document, or no position for a feature `positioned` in the text.
  Reply About(const Json& params, bool positioned, Feature feature);

  void SendResult(const Json& id, const Reply& reply);
  void SendError(const Json& id, int code, const std::string& message);
  void SendNotification(const char* method, Json params);
  void LogWarning(const std::string& message);

  std::function<void(const std::string&)> send;
  State state = State::Uninitialized;
  bool shutDown = false;
  PositionEncoding encoding = PositionEncoding::Utf16;
  DocumentStore documents;
  ScriptModelCache models;
};

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_SERVER_H_
