#include "analysis/script_printer.h"

namespace vetrasc {
namespace {

// A "-" after one of these is binary, anywhere else unary.
bool EndsOperand(TokenKind kind) {
  return kind == TokenKind::Identifier || kind == TokenKind::Number ||
         kind == TokenKind::RightParen;
}

// The line ends after a declaration's or a statement's ";" and after
// "BeginScript".
bool EndsLine(TokenKind kind) {
  return kind == TokenKind::Semicolon || kind == TokenKind::BeginScript;
}

}  // namespace

size_t ScriptPrinter::Token(TokenKind kind, std::string_view text) {
  if (lineEnds) {
    out += '\n';
    lineOpen = false;
  }
  if (lineOpen) {
    out.append(SpaceBefore(kind));
    blankLine = false;
  } else {
    StartLine();
  }
  return Append(kind, text);
}

size_t ScriptPrinter::Glued(TokenKind kind, std::string_view text) {
  return Append(kind, text);
}

void ScriptPrinter::Comment(std::string_view comment, bool trailing) {
  if (trailing && lineOpen) {
    out += ' ';
  } else {
    if (lineOpen) out += '\n';
    StartLine();
  }
  out.append(comment);
  out += '\n';
  lineOpen = false;
  lineEnds = false;
}

// No space goes before a closing token, after an opening one or a unary
// minus, or between a function's name and its "(": in a script that
// compiles, a name followed by "(" is always a call.
std::string_view ScriptPrinter::SpaceBefore(TokenKind kind) const {
  if (kind == TokenKind::Semicolon || kind == TokenKind::RightParen || kind == TokenKind::Comma) {
    return "";
  }
  if (previous == TokenKind::LeftParen || previousIsUnary) return "";
  if (kind == TokenKind::LeftParen && previous == TokenKind::Identifier) return "";
  return " ";
}

// A line starts here: after a blank one when asked for, but never at the top.
void ScriptPrinter::StartLine() {
  if (blankLine && !out.empty()) out += '\n';
  blankLine = false;
}

size_t ScriptPrinter::Append(TokenKind kind, std::string_view text) {
  const size_t start = out.size();
  out.append(text);
  previousIsUnary = kind == TokenKind::Minus && !EndsOperand(previous);
  previous = kind;
  lineOpen = true;
  lineEnds = EndsLine(kind);
  return start;
}

}  // namespace vetrasc
