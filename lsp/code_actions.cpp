/*
 * Turns the fixes of a document's current diagnostics into quick-fix actions for the editor.
 * CodeActionsFor stops early when the client's filter leaves quick fixes out, then collects the
 * diagnostics afresh and keeps those that Named or Meet selects. Each fix of a kept diagnostic
 * becomes one action with its own workspace edit.
 */
#include "lsp/code_actions.h"

#include <optional>
#include <string>

#include "lsp/diagnostics.h"
#include "lsp/workspace_edit.h"

namespace vetrasc::lsp {
namespace {

constexpr char kQuickFix[] = "quickfix";

bool Before(Position a, Position b) {
  return a.line != b.line ? a.line < b.line : a.character < b.character;
}

// Both ends count, so a bare cursor at character 5 meets a range from 2 to 5.
bool Meet(const Range& a, const Range& b) {
  return !Before(a.end, b.start) && !Before(b.end, a.start);
}

// params.context.only, if given, must take in quickfix or a kind above it.
bool QuickFixesWanted(const Json* context) {
  const Json* only = context ? Member(*context, "only") : nullptr;
  if (only == nullptr || !only->is_array()) return true;
  for (const Json& kind : *only) {
    if (!kind.is_string()) continue;
    const std::string& name = kind.get_ref<const std::string&>();
    // The empty kind is the root of all kinds; a narrower one such as "quickfix.x" does not match.
    if (name.empty() || name == kQuickFix) return true;
  }
  return false;
}

// The client's diagnostic is the one published now, unless the document
// changed since.
bool Named(const Json& diagnostic, const Json* context) {
  const Json* named = context ? Member(*context, "diagnostics") : nullptr;
  if (named == nullptr || !named->is_array()) return false;
  for (const Json& asked : *named) {
    // A missing field reads as null and so fails to match; the object check comes first because
    // value() throws on other types.
    if (asked.is_object() && asked.value("message", Json()) == diagnostic["message"] &&
        asked.value("range", Json()) == diagnostic["range"]) {
      return true;
    }
  }
  return false;
}

}  // namespace

Json CodeActionsFor(const ScriptView& script, const Json& params) {
  Json actions = Json::array();
  const Json* context = Member(params, "context");
  if (!QuickFixesWanted(context)) return actions;
  const std::optional<Range> range = ParseRange(Member(params, "range"));
  const CollectedDiagnostics collected =
      CollectDiagnostics(script.uri, script.text, script.encoding, &script.model);
  // fixes[i] belongs to published[i], so both lists must keep the same order.
  for (size_t i = 0; i < collected.fixes.size(); ++i) {
    const Json& diagnostic = collected.published[i];
    const std::optional<Range> at = ParseRange(&diagnostic["range"]);
    // Without a usable request range, only the named diagnostics are kept.
    if (!Named(diagnostic, context) && !(range && Meet(*range, *at))) continue;
    // Restarts for each diagnostic, so the first fix of each is the preferred one.
    bool first = true;
    for (const Fix& fix : collected.fixes[i]) {
      actions.push_back({{"title", fix.title},
                         {"kind", kQuickFix},
                         {"diagnostics", Json::array({diagnostic})},
                         {"isPreferred", first},
                         {"edit", WorkspaceEditJson(script, fix.edits)}});
      first = false;
    }
  }
  return actions;
}

}  // namespace vetrasc::lsp
