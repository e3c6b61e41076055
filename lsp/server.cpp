/*
 * Runs one client's JSON-RPC session: each message is decoded, matched to a handler and answered
 * through the sink. HandleMessage tells requests from notifications by the presence of an id, and
 * both look their handler up in the table of FindMethod. The text handlers forget the cached
 * model, update the document store and publish diagnostics; the feature handlers go through About,
 * which finds the document, its model and the byte offset. `state` decides what is accepted, from
 * initialize through shutdown to exit. The encoding chosen in Initialize governs the positions in
 * everything that follows.
 */
#include "lsp/server.h"

#include <exception>
#include <iterator>
#include <optional>

#include "lsp/code_actions.h"
#include "lsp/completion.h"
#include "lsp/diagnostics.h"
#include "lsp/document_symbols.h"
#include "lsp/hover.h"
#include "lsp/navigation.h"
#include "lsp/rename.h"
#include "lsp/semantic_tokens.h"
#include "vetrasc/compiler.h"

namespace vetrasc::lsp {

// Requests have a `request` handler, notifications a `notification` one.
struct Server::Method {
  std::string_view name;
  // Each row of the table sets exactly one of the two pointers. The null one marks the wrong use:
  // a request under a notification's name is answered as unknown, and a notification under a
  // request's name is dropped.
  Reply (Server::*request)(const Json& params);
  void (Server::*notification)(const Json& params);
};

namespace {

using S = Server;

enum TextDocumentSyncKind : int { kSyncIncremental = 2 };

constexpr bool kAtPosition = true;
constexpr bool kWholeDocument = false;

// Leaves errorCode at 0, which SendResult takes as success, so even a null result goes out as a
// result.
Reply Answer(Json result) {
  Reply reply;
  reply.result = std::move(result);
  return reply;
}

// `code` must not be 0, or SendResult would send a success with a null result and lose the
// message.
Reply Fail(int code, std::string message) {
  Reply reply;
  reply.errorCode = code;
  reply.errorMessage = std::move(message);
  return reply;
}

// A rename's answer, or its refusal with the reason for the user.
Reply Answered(RenameAnswer answer) {
  if (!answer.refusal.empty()) return Fail(kRequestFailed, std::move(answer.refusal));
  return Answer(std::move(answer.result));
}

Reply InvalidParams(const char* what) {
  return Fail(kInvalidParams, what);
}

// 7 and "a" pass; 1.5, null and objects do not.
bool IsValidId(const Json& id) {
  return id.is_string() || id.is_number_integer();
}

// UTF-8 when the client offers it, so that columns are plain byte counts.
PositionEncoding NegotiateEncoding(const Json& params) {
  // Each level is optional. A missing one makes the rest null and leads to UTF-16, the protocol's
  // default.
  const Json* capabilities = Member(params, "capabilities");
  const Json* general = capabilities ? Member(*capabilities, "general") : nullptr;
  const Json* offered = general ? Member(*general, "positionEncodings") : nullptr;
  if (offered != nullptr && offered->is_array()) {
    for (const Json& name : *offered) {
      // UTF-8 wins wherever it stands in the list; the client's order of preference is not
      // followed.
      if (name == "utf-8") return PositionEncoding::Utf8;
    }
  }
  return PositionEncoding::Utf16;
}

// The changes of a didChange, or none when one of them is malformed.
std::optional<std::vector<TextChange>> ParseChanges(const Json& params) {
  const Json* changes = Member(params, "contentChanges");
  if (changes == nullptr || !changes->is_array()) return std::nullopt;
  std::vector<TextChange> parsed;
  for (const Json& change : *changes) {
    const std::string* text = StringMember(change, "text");
    if (text == nullptr) return std::nullopt;
    // The reference holds only until the next emplace_back, which may move the elements, so it
    // stays inside one round of the loop.
    TextChange& edit = parsed.emplace_back();
    edit.text = *text;
    if (const Json* range = Member(change, "range")) {
      edit.range = ParseRange(range);
      // A malformed range must not pass as an absent one: a change without a range replaces the
      // whole text.
      if (!edit.range) return std::nullopt;
    }
  }
  return parsed;
}

}  // namespace

// The result points into a static table, so it stays valid after the call; null means the name is
// unknown. Matching is exact, including case.
const Server::Method* Server::FindMethod(std::string_view name) {
  static constexpr Method kMethods[] = {
      {"initialize", &S::Initialize, nullptr},
      {"initialized", nullptr, &S::Initialized},
      {"shutdown", &S::Shutdown, nullptr},
      {"exit", nullptr, &S::Exit},
      {"$/cancelRequest", nullptr, &S::CancelRequest},
      {"textDocument/didOpen", nullptr, &S::DidOpen},
      {"textDocument/didChange", nullptr, &S::DidChange},
      {"textDocument/didClose", nullptr, &S::DidClose},
      {"textDocument/hover", &S::Hover, nullptr},
      {"textDocument/completion", &S::Completion, nullptr},
      {"textDocument/definition", &S::Definition, nullptr},
      {"textDocument/references", &S::References, nullptr},
      {"textDocument/documentSymbol", &S::DocumentSymbols, nullptr},
      {"textDocument/semanticTokens/full", &S::SemanticTokens, nullptr},
      {"textDocument/codeAction", &S::CodeAction, nullptr},
      {"textDocument/prepareRename", &S::PrepareRename, nullptr},
      {"textDocument/rename", &S::Rename, nullptr},
  };
  for (const Method& method : kMethods) {
    if (method.name == name) return &method;
  }
  return nullptr;
}

void Server::HandleFrame(const Frame& frame) {
  switch (frame.status) {
    case FrameStatus::Body:
      return HandleMessage(frame.body);
    // The errors from here on carry a null id, because no body was read that could have supplied
    // one.
    case FrameStatus::MissingLength:
      return SendError(nullptr, kParseError, "Message header without a valid Content-Length");
    case FrameStatus::HeaderTooLong:
      return SendError(nullptr, kParseError,
                       "Message header longer than " + std::to_string(kMaxHeaderBytes) + " bytes");
    case FrameStatus::BodyTooLarge:
      return SendError(nullptr, kParseError,
                       "Message body of " + std::to_string(frame.bodyLength) +
                           " bytes is larger than the limit of " + std::to_string(kMaxBodyBytes));
  }
}

void Server::HandleMessage(std::string_view body) {
  // Messages that still arrive after exit get no answer, not even an error.
  if (state == State::Exited) return;
  // Checked on the raw text before parsing, so a body past the limit is refused without a Json
  // tree of that depth being built.
  if (NestsDeeperThan(body, kMaxJsonNesting)) {
    return SendError(nullptr, kParseError,
                     "Message nests deeper than " + std::to_string(kMaxJsonNesting) + " levels");
  }
  // The last argument turns exceptions off: a malformed body comes back as a discarded value,
  // which the next line tests.
  const Json message = Json::parse(body, nullptr, false);
  if (message.is_discarded()) return SendError(nullptr, kParseError, "Message is not valid JSON");
  const Json* id = Member(message, "id");
  const std::string* method = StringMember(message, "method");
  if (method == nullptr) {
    // A response to a request of ours; the server sends none, so it is stale.
    if (id != nullptr && (Member(message, "result") || Member(message, "error"))) return;
    // The id is echoed if it is usable, so the client can match the error to its message;
    // otherwise the error carries null.
    return SendError(id && IsValidId(*id) ? *id : Json(), kInvalidRequest, "Message has no method");
  }
  if (id != nullptr && !IsValidId(*id)) {
    return SendError(nullptr, kInvalidRequest, "Request id must be a string or an integer");
  }
  // Static, so that `arguments` can refer to it without a copy. Handlers thus get a reference even
  // when the message has no params, and find their members missing there.
  static const Json kNoParams;
  const Json* params = Member(message, "params");
  const Json& arguments = params ? *params : kNoParams;
  if (id != nullptr) {
    HandleRequest(*id, *method, arguments);
  } else {
    HandleNotification(*method, arguments);
  }
}

void Server::HandleRequest(const Json& id, const std::string& method, const Json& params) {
  const Method* entry = FindMethod(method);
  // The state is tested before the table entry, so an unknown method sent too early is answered
  // with kServerNotInitialized and not with kMethodNotFound.
  if (state == State::Uninitialized && method != "initialize") {
    return SendError(id, kServerNotInitialized, "The server is not initialized");
  }
  // After shutdown every request is refused, a second shutdown or initialize included.
  if (state == State::ShuttingDown) {
    return SendError(id, kInvalidRequest, "The server is shutting down");
  }
  // A notification's name sent with an id ends here too, as its row has no request handler.
  if (entry == nullptr || entry->request == nullptr) {
    return SendError(id, kMethodNotFound, "Unknown method " + method);
  }
  SendResult(id, Dispatch(entry, params));
}

void Server::HandleNotification(const std::string& method, const Json& params) {
  const Method* entry = FindMethod(method);
  // A notification has no reply, so an unknown one is dropped without a word.
  if (entry == nullptr || entry->notification == nullptr) return;
  // Before initialize only exit counts; after shutdown, too.
  if (state != State::Running && method != "exit") return;
  // There is no reply to carry a failure, so it goes to the client's log instead. What the handler
  // did before it threw stays done.
  try {
    (this->*entry->notification)(params);
  } catch (const std::exception& error) {
    LogWarning(method + " failed: " + error.what());
  }
}

// A handler's failure of any kind, out of memory included, fails the request
// alone; the server reads on.
Reply Server::Dispatch(const Method* method, const Json& params) {
  try {
    return (this->*method->request)(params);
  } catch (const std::exception& error) {
    return Fail(kInternalError, std::string(method->name) + " failed: " + error.what());
  }
}

Reply Server::Initialize(const Json& params) {
  // A repeated initialize must not renegotiate: open documents and the client already count
  // columns in the first encoding.
  if (state != State::Uninitialized) return Fail(kInvalidRequest, "Already initialized");
  state = State::Running;
  // Has to come before the capabilities are put together, since they announce the chosen encoding
  // to the client.
  encoding = NegotiateEncoding(params);
  Json capabilities = {
      {"positionEncoding", encoding == PositionEncoding::Utf8 ? "utf-8" : "utf-16"},
      {"textDocumentSync", {{"openClose", true}, {"change", kSyncIncremental}}},
      {"hoverProvider", true},
      {"completionProvider", Json::object()},
      {"definitionProvider", true},
      {"referencesProvider", true},
      {"documentSymbolProvider", true},
      {"semanticTokensProvider", {{"legend", SemanticTokensLegend()}, {"full", true}}},
      {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
      {"renameProvider", {{"prepareProvider", true}}},
  };
  return Answer({{"capabilities", std::move(capabilities)},
                 {"serverInfo", {{"name", "vetrasc-lsp"}, {"version", Version()}}}});
}

Reply Server::Shutdown(const Json&) {
  state = State::ShuttingDown;
  // Kept apart from `state`, which Exit overwrites. With it ExitStatus gives 0 for shutdown
  // followed by exit, and 1 for exit alone.
  shutDown = true;
  return Answer(nullptr);
}

void Server::Initialized(const Json&) {}

// Only marks the end; the program's own loop has to ask Exited() and stop.
void Server::Exit(const Json&) {
  state = State::Exited;
}

// Every request is answered before the next message is read, so there is
// never one left to cancel.
void Server::CancelRequest(const Json&) {}

void Server::DidOpen(const Json& params) {
  const Json* document = Member(params, "textDocument");
  const std::string* uri = DocumentUri(params);
  const std::string* text = document ? StringMember(*document, "text") : nullptr;
  if (uri == nullptr || text == nullptr)
    return LogWarning("Malformed textDocument/didOpen ignored");
  // A missing version counts as 0 instead of making the message malformed.
  const int64_t version = IntegerMember(*document, "version").value_or(0);
  // Dropped before the new text comes in, and also when that text is then refused, so that no
  // later request is answered from a model of the old text, even if a version number is used
  // again.
  models.Forget(*uri);
  if (!documents.Open(*uri, *text, version)) {
    return LogWarning(*uri + " is larger than " + std::to_string(kMaxDocumentBytes) +
                      " bytes and is not checked");
  }
  Publish(*uri, documents.Find(*uri));
}

void Server::DidChange(const Json& params) {
  const std::string* uri = DocumentUri(params);
  std::optional<std::vector<TextChange>> changes = ParseChanges(params);
  if (uri == nullptr || !changes) return LogWarning("Malformed textDocument/didChange ignored");
  // The member can be dereferenced untested because a uri was found inside textDocument above.
  const int64_t version = IntegerMember(*Member(params, "textDocument"), "version").value_or(0);
  models.Forget(*uri);
  // The batch is applied in order, each range read in the text the changes before it left, so the
  // changes must not be reordered or merged here.
  switch (documents.Change(*uri, version, *changes, encoding)) {
    case ChangeResult::Applied:
      return Publish(*uri, documents.Find(*uri));
    case ChangeResult::NotOpen:
      return LogWarning("textDocument/didChange for " + *uri + ", which is not open");
    case ChangeResult::TooLarge:
      LogWarning(*uri + " grew larger than " + std::to_string(kMaxDocumentBytes) +
                 " bytes and is no longer checked");
      // The empty list clears the marks the client still shows from the last text that fitted.
      return Publish(*uri, nullptr);
  }
}

void Server::DidClose(const Json& params) {
  const std::string* uri = DocumentUri(params);
  if (uri == nullptr) return LogWarning("Malformed textDocument/didClose ignored");
  models.Forget(*uri);
  // A close for a document that was not open publishes nothing.
  if (documents.Close(*uri)) Publish(*uri, nullptr);
}

// The document's diagnostics, or an empty list for a document gone.
void Server::Publish(const std::string& uri, const Document* document) {
  Json params = {{"uri", uri}};
  uint64_t omitted = 0;
  if (document == nullptr) {
    params["diagnostics"] = Json::array();
  } else {
    CollectedDiagnostics diagnostics = CollectDiagnostics(uri, document->text, encoding);
    // Tells the client which text the diagnostics were computed for. A document that is gone has
    // no version to give.
    params["version"] = document->version;
    params["diagnostics"] = std::move(diagnostics.published);
    omitted = diagnostics.omitted;
  }
  SendNotification("textDocument/publishDiagnostics", std::move(params));
  if (omitted != 0) {
    LogWarning(uri + " has " + std::to_string(omitted) + " more diagnostics and notes than the " +
               std::to_string(kMaxPublishedDiagnostics) + " shown");
  }
}

// The common path of the feature requests. Nothing is asked of the model cache until the uri, the
// open document and the position have passed, so a bad request builds no model. `feature` is a
// plain function pointer, so the lambdas passed in capture nothing and get what else they need
// through `params`.
Reply Server::About(const Json& params, bool positioned, Feature feature) {
  const std::string* uri = DocumentUri(params);
  if (uri == nullptr) return InvalidParams("params.textDocument.uri is missing");
  const Document* document = documents.Find(*uri);
  if (document == nullptr) return InvalidParams("The document is not open");
  const std::optional<Position> position =
      positioned ? ParsePosition(Member(params, "position")) : Position{};
  if (!position) return InvalidParams("params.position is missing or malformed");
  const ScriptView script = models.Of(*uri, document->text, document->version, encoding);
  // A position beyond the text is no error: ToOffset moves it to the end of its line or of the
  // text.
  return feature(script, script.lines.ToOffset(*position, encoding), params);
}

Reply Server::Hover(const Json& params) {
  return About(params, kAtPosition, [](const ScriptView& script, size_t offset, const Json&) {
    return Answer(HoverAt(script, offset));
  });
}

Reply Server::Completion(const Json& params) {
  return About(params, kAtPosition, [](const ScriptView& script, size_t offset, const Json&) {
    return Answer(CompletionAt(script, offset));
  });
}

Reply Server::Definition(const Json& params) {
  return About(params, kAtPosition, [](const ScriptView& script, size_t offset, const Json&) {
    return Answer(DefinitionAt(script, offset));
  });
}

Reply Server::References(const Json& params) {
  return About(params, kAtPosition, [](const ScriptView& script, size_t offset, const Json& p) {
    const Json* context = Member(p, "context");
    const Json* declaration = context ? Member(*context, "includeDeclaration") : nullptr;
    // Only a JSON true counts. A missing context, a missing member, 1 or "true" all leave the
    // declaration out.
    return Answer(ReferencesAt(script, offset, declaration != nullptr && *declaration == true));
  });
}

Reply Server::DocumentSymbols(const Json& params) {
  return About(params, kWholeDocument, [](const ScriptView& script, size_t, const Json&) {
    return Answer(DocumentSymbolsOf(script));
  });
}

Reply Server::SemanticTokens(const Json& params) {
  return About(params, kWholeDocument, [](const ScriptView& script, size_t, const Json&) {
    return Answer(SemanticTokensOf(script));
  });
}

Reply Server::CodeAction(const Json& params) {
  // Not positioned, because a code action request carries a range in place of a position; the
  // params are handed on whole.
  return About(params, kWholeDocument, [](const ScriptView& script, size_t, const Json& p) {
    return Answer(CodeActionsFor(script, p));
  });
}

Reply Server::PrepareRename(const Json& params) {
  return About(params, kAtPosition, [](const ScriptView& script, size_t offset, const Json&) {
    return Answered(PrepareRenameAt(script, offset));
  });
}

Reply Server::Rename(const Json& params) {
  // Tested before About, since the lambda below dereferences the same member of the same params
  // without a test. A missing name is thus reported even when the document is not open.
  if (StringMember(params, "newName") == nullptr) return InvalidParams("params.newName is missing");
  return About(params, kAtPosition, [](const ScriptView& script, size_t offset, const Json& p) {
    return Answered(RenameAt(script, offset, *StringMember(p, "newName")));
  });
}

void Server::SendResult(const Json& id, const Reply& reply) {
  // The one place where a handler's Reply becomes a message, so a failed request gets an error and
  // no result, as JSON-RPC demands.
  if (reply.errorCode != 0) return SendError(id, reply.errorCode, reply.errorMessage);
  send(Serialize({{"jsonrpc", "2.0"}, {"id", id}, {"result", reply.result}}));
}

void Server::SendError(const Json& id, int code, const std::string& message) {
  send(Serialize(
      {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}}));
}

// Carries no id, which tells the client not to answer.
void Server::SendNotification(const char* method, Json params) {
  send(Serialize({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}}));
}

// Reports trouble that has no request to answer, such as a malformed didChange, through the
// client's log.
void Server::LogWarning(const std::string& message) {
  enum MessageType : int { kWarning = 2 };
  SendNotification("window/logMessage", {{"type", kWarning}, {"message", message}});
}

}  // namespace vetrasc::lsp
