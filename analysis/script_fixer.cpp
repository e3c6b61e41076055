#include "analysis/script_fixer.h"

#include "analysis/fixes.h"
#include "analysis/script_model.h"
#include "analysis/shown_diagnostics.h"
#include "analysis/text_edit.h"
#include "analysis/warnings.h"

namespace vetrasc {
namespace {

// One compilation of the text being fixed: its errors and warnings.
struct Checked {
  DiagnosticGroups errors;
  CheckResult result;
};

Checked Check(std::string_view text) {
  Checked checked;
  checked.result = CheckScript(text, &checked.errors);
  return checked;
}

// Where the first error's token is; past every offset when there is none.
size_t FirstError(const Checked& checked) {
  if (checked.errors.Groups().empty()) return std::string_view::npos;
  return checked.errors.Groups().front().error.token.offset;
}

// Automatic fixes only insert: an offset of the text after them, in the text
// before.
class InsertionHistory {
 public:
  void Add(const std::vector<TextEdit>& edits) {
    size_t shift = 0;
    for (const TextEdit& edit : edits) {
      insertions.push_back({edit.offset + shift, edit.text.size()});
      shift += edit.text.size();
    }
  }

  size_t Original(size_t offset) const {
    for (auto insertion = insertions.rbegin(); insertion != insertions.rend(); ++insertion) {
      if (offset >= insertion->at + insertion->length) {
        offset -= insertion->length;
      } else if (offset > insertion->at) {
        offset = insertion->at;
      }
    }
    return offset;
  }

 private:
  struct Insertion {
    size_t at;  // in the text it was made in
    size_t length;
  };
  std::vector<Insertion> insertions;
};

size_t Inserted(const Fix& fix, size_t before) {
  size_t length = 0;
  for (const TextEdit& edit : fix.edits) {
    if (edit.offset <= before) length += edit.text.size();
  }
  return length;
}

class Fixer {
 public:
  explicit Fixer(std::string_view text) : script(text) {}

  FixedScript Run() {
    while (fixed.applied.size() < kMaxFixesPerScript && Step()) {
    }
    fixed.text = script;
    return std::move(fixed);
  }

 private:
  // Makes one fix that holds; false when there is none left.
  bool Step() {
    const Checked checked = Check(script);
    if (!checked.result.compile.succeeded) return FixFirstError(checked);
    const ScriptModel model(script);
    size_t candidate = 0;
    for (const Warning& warning : checked.result.warnings) {
      for (const Fix& fix : WarningFixes(warning, script, model)) {
        if (!fix.automatic || candidate++ < refused) continue;
        const std::string next = ApplyEdits(script, fix.edits);
        const Checked after = Check(next);
        if (after.result.compile.bytes == checked.result.compile.bytes) return Keep(fix, next);
        ++refused;
      }
    }
    return false;
  }

  // Only the first error is sure to be one: the parser stops at it.
  bool FixFirstError(const Checked& checked) {
    if (checked.errors.Groups().empty()) return false;
    for (const Fix& fix : ErrorFixes(checked.errors.Groups().front())) {
      if (!fix.automatic) continue;
      const size_t before = FirstError(checked);
      const std::string next = ApplyEdits(script, fix.edits);
      const Checked after = Check(next);
      const size_t now = FirstError(after);
      if (after.result.compile.succeeded ||
          (now != std::string_view::npos && now > before + Inserted(fix, before))) {
        return Keep(fix, next);
      }
    }
    return false;
  }

  bool Keep(const Fix& fix, const std::string& next) {
    fixed.applied.push_back({fix.title, history.Original(fix.edits.front().offset)});
    history.Add(fix.edits);
    script = next;
    return true;
  }

  std::string script;
  FixedScript fixed;
  InsertionHistory history;
  size_t refused = 0;  // automatic fixes of warnings that did not keep the bytes
};

}  // namespace

FixedScript FixScript(std::string_view text) {
  const size_t end = text.find('\0');
  FixedScript fixed = Fixer(text.substr(0, end)).Run();
  if (end != std::string_view::npos) fixed.text.append(text.substr(end));
  return fixed;
}

}  // namespace vetrasc
