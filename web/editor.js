// The playground's script editor: a transparent textarea over a layer that
// colours the language's tokens, underlines the tokens errors and warnings
// name and puts their messages at the ends of their lines, beside a gutter of
// line numbers. Only the lines in view and a margin around them are drawn, so a
// long script costs no more than a short one.
"use strict";

const vetrascEditor = (() => {
  // ---------------------------------------------------------------------------
  // Tokens, as the compiler's lexer reads them, for colouring only: the
  // compiler itself decides what a script means.

  const kWordClasses = new Map();
  const addWords = (cls, words) => words.forEach((w) => kWordClasses.set(w.toLowerCase(), cls));
  addWords("keyword", ["UserParams", "Input", "Output", "BeginScript", "EndScript"]);
  addWords("source", ["CSNormal", "CSPos", "CSReflection", "WSNormal", "WSPos", "WSReflection",
                      "UV", "TexCoord2", "TexCoord3", "TexCoord3Proj", "TexCoord4Proj"]);
  addWords("function", ["Sin", "Cos", "Tan", "SqrSin", "SqrCos", "DegToRad"]);
  addWords("register", ["Time", "Elapsed", "LevelOffsetX", "LevelOffsetY", "LevelOffsetZ"]);
  const kOperators = "+-*/%=<>;,()";

  const isSpace = (c) => c === 32 || (c >= 9 && c <= 13);
  const isDigit = (c) => c >= 48 && c <= 57;
  const isLetter = (c) => (c >= 65 && c <= 90) || (c >= 97 && c <= 122);

  // ASCII-only lower case, as the compiler folds.
  const foldCase = (word) => word.replace(/[A-Z]/g, (c) => String.fromCharCode(c.charCodeAt(0) + 32));

  function wordClass(word) {
    const folded = foldCase(word);
    return kWordClasses.get(folded) || (folded.startsWith("mat") ? "register" : "name");
  }

  // Calls emit(start, end, cls) for each token and comment, in order.
  function scanTokens(text, emit) {
    let i = 0;
    while (i < text.length) {
      const c = text.charCodeAt(i);
      const start = i;
      if (isSpace(c)) {
        ++i;
        continue;
      }
      if (c === 35) {  // "#" to the end of the line
        const end = text.indexOf("\n", i);
        i = end < 0 ? text.length : end;
        emit(start, i, "comment");
      } else if (isDigit(c)) {
        while (i < text.length && (isDigit(text.charCodeAt(i)) || text[i] === ".")) ++i;
        emit(start, i, "number");
      } else if (isLetter(c)) {
        while (i < text.length && (isLetter(text.charCodeAt(i)) || isDigit(text.charCodeAt(i)))) ++i;
        emit(start, i, wordClass(text.slice(start, i)));
      } else {
        ++i;
        emit(start, i, kOperators.includes(text[start]) ? "operator" : "stray");
      }
    }
  }

  // ---------------------------------------------------------------------------
  // Diagnostics in the text: each comes with its range as the library places
  // it for vetrasc-check and the language server too, a line and a column in
  // UTF-16 units. A textarea's value holds only line feeds (the browser turns
  // "\r\n" and "\r" into them), so its lines are the library's.

  // Each diagnostic with start and end as string indexes, and `severity`
  // ("error" or "warning").
  function placeDiagnostics(text, diagnostics, severity) {
    const starts = lineStartsOf(text);
    const indexOf = ({line, character}) =>
      Math.min(text.length, (line < starts.length ? starts[line] : text.length) + character);
    return diagnostics.map((d) => ({...d, severity, start: indexOf(d.range.start),
                                    end: indexOf(d.range.end)}));
  }

  const kSeverities = ["error", "warning"];
  // The gravest of the severities present: an error outranks a warning.
  const gravest = (present) => kSeverities.find(present) || "";

  // ---------------------------------------------------------------------------
  // The layer's pieces. No token spans a line feed, so each line is coloured
  // on its own.

  function span(cls, text) {
    const element = document.createElement("span");
    element.className = cls;
    element.textContent = text;
    return element;
  }

  // Tokens of one class in a row become one span, so a million "(" cost one.
  // Positions are in the whole text: the line starts at `base`.
  function colouredPieces(line, base) {
    const pieces = [];
    let covered = 0;
    scanTokens(line, (start, end, cls) => {
      const last = pieces[pieces.length - 1];
      if (last && last.cls === cls && last.end === base + start) {
        last.end = base + end;
      } else {
        if (start > covered) pieces.push({start: base + covered, end: base + start, cls: ""});
        pieces.push({start: base + start, end: base + end, cls});
      }
      covered = end;
    });
    if (covered < line.length) pieces.push({start: base + covered, end: base + line.length, cls: ""});
    return pieces;
  }

  // The pieces cut at every mark's edges, each part with the gravest
  // severity of the marks that cover it. Coverage changes only at the edges:
  // +1 at a start, -1 at an end, counted for each severity.
  function markPieces(pieces, marks) {
    const change = new Map();
    for (const mark of marks) {
      for (const [at, step] of [[mark.start, 1], [mark.end, -1]]) {
        if (!change.has(at)) change.set(at, {error: 0, warning: 0});
        change.get(at)[mark.severity] += step;
      }
    }
    const edges = [...change.keys()].sort((a, b) => a - b);
    const depth = {error: 0, warning: 0};
    const pass = (edge) => kSeverities.forEach((s) => { depth[s] += change.get(edge)[s]; });
    const severity = () => gravest((s) => depth[s] > 0);
    const parts = [];
    let e = 0;
    for (const piece of pieces) {
      let start = piece.start;
      while (e < edges.length && edges[e] <= start) pass(edges[e++]);
      while (e < edges.length && edges[e] < piece.end) {
        parts.push({start, end: edges[e], cls: piece.cls, severity: severity()});
        start = edges[e];
        pass(edges[e++]);
      }
      parts.push({start, end: piece.end, cls: piece.cls, severity: severity()});
    }
    return parts;
  }

  // Messages by the zero-based line their range starts on, each once, with
  // their severities.
  function messagesByLine(diagnostics) {
    const byLine = new Map();
    for (const d of diagnostics) {
      const line = d.range.start.line;
      if (!byLine.has(line)) byLine.set(line, []);
      const messages = byLine.get(line);
      if (!messages.some((m) => m.message === d.message && m.severity === d.severity)) {
        messages.push({message: d.message, severity: d.severity});
      }
    }
    return byLine;
  }

  function lineStartsOf(text) {
    const starts = [0];
    for (let i = text.indexOf("\n"); i >= 0; i = text.indexOf("\n", i + 1)) starts.push(i + 1);
    return starts;
  }

  // The line, counted from 0, that holds `offset`.
  function lineOf(lineStarts, offset) {
    let low = 0;
    let high = lineStarts.length - 1;
    while (low < high) {
      const middle = Math.ceil((low + high) / 2);
      if (lineStarts[middle] <= offset) low = middle; else high = middle - 1;
    }
    return low;
  }

  // How many lines beyond the view the layers hold.
  const kMarginLines = 100;
  // Room past the text, so that a typed character never scrolls the textarea
  // itself before it is sized again.
  const kSlackPixels = 32;
  // A browser that sizes a field to its content (playground.css) does so as
  // it lays the text out; in others the editor measures the text.
  const kFieldSizesItself = CSS.supports("field-sizing", "content");

  // Draws the layers under and beside the textarea: the lines in view and a
  // margin around them. The textarea is as large as its text and scrolls
  // with the layer in one scroller, whose scroll range also takes in the
  // messages past the ends of the lines.
  class ScriptEditor {
    constructor({script, highlight, gutter}) {
      this.script = script;
      this.scroller = script.parentElement;
      this.lines = document.createElement("div");
      this.numbers = document.createElement("div");
      highlight.append(this.lines);
      gutter.append(this.numbers);
      Object.assign(this, {text: "", lineStarts: [0], marks: [], points: new Map(),
                           byLine: new Map(), first: 0, last: -1, top: 0, height: 0});
      this.lineHeight = parseFloat(getComputedStyle(script).lineHeight) || 20;
      this.scroller.addEventListener("scroll", () => this.onScroll());
      script.addEventListener("keydown", (event) => this.onKeyDown(event));
      new ResizeObserver(() => {
        this.height = this.scroller.clientHeight;
        this.draw();
      }).observe(this.scroller);
    }

    // Shows `text` with `diagnostics` placed by placeDiagnostics. An empty
    // span is a point: a bar where the text ends too early.
    show(text, diagnostics) {
      const spans = new Map();
      for (const {start, end, severity} of diagnostics) {
        spans.set(`${start}:${end}:${severity}`, {start, end, severity});
      }
      const marks = [...spans.values()];
      const points = new Map();
      for (const m of marks.filter((m) => m.end === m.start)) {
        points.set(m.start, gravest((s) => s === m.severity || s === points.get(m.start)));
      }
      Object.assign(this, {
        text, lineStarts: lineStartsOf(text), byLine: messagesByLine(diagnostics),
        marks: marks.filter((m) => m.end > m.start), points,
      });
      this.fitTextarea();
      this.draw();
    }

    // Sizes the textarea to its text: the width it scrolls to when narrow, and
    // a line height per line (no line wraps). At least as large as the
    // scroller (its CSS minimum), so that a click anywhere in view lands in it.
    fitTextarea() {
      if (kFieldSizesItself) return;
      const style = this.script.style;
      style.minWidth = "0";
      style.width = "0";
      const width = this.script.scrollWidth + kSlackPixels;
      style.minWidth = "";
      style.width = `${width}px`;
      const padding = parseFloat(getComputedStyle(this.script).paddingTop) * 2;
      style.height = `${this.lineStarts.length * this.lineHeight + padding}px`;
    }

    // `marks`: those that may reach the line.
    appendLine(fragment, line, marks) {
      const start = this.lineStarts[line];
      const next = this.lineStarts[line + 1];
      const end = next === undefined ? this.text.length : next - 1;
      const onLine = marks.filter((m) => m.start < end && m.end > start);
      const point = (at) => {
        if (this.points.has(at)) fragment.append(span(this.points.get(at) + "-point", ""));
      };
      for (const part of markPieces(colouredPieces(this.text.slice(start, end), start), onLine)) {
        point(part.start);
        const cls = (part.cls + " " + part.severity).trim();
        const piece = this.text.slice(part.start, part.end);
        fragment.append(cls ? span(cls, piece) : piece);
      }
      point(end);
      const messages = this.byLine.get(line);
      if (messages) {
        const all = span("message", "");
        messages.forEach(({message, severity}, i) => {
          all.append(span(severity + "-message", (i === 0 ? "  " : " · ") + message));
        });
        fragment.append(all);
      }
      fragment.append("\n");
    }

    draw() {
      const topLine = Math.floor(this.top / this.lineHeight);
      const visible = Math.ceil(this.height / this.lineHeight) + 1;
      this.first = Math.max(0, topLine - kMarginLines);
      this.last = Math.min(this.lineStarts.length - 1, topLine + visible + kMarginLines);
      const lines = document.createDocumentFragment();
      const numbers = document.createDocumentFragment();
      const from = this.lineStarts[this.first];
      const to = this.lineStarts[this.last + 1] ?? this.text.length + 1;
      const drawnMarks = this.marks.filter((m) => m.start < to && m.end > from);
      for (let line = this.first; line <= this.last; ++line) {
        this.appendLine(lines, line, drawnMarks);
        const number = String(line + 1) + "\n";
        const messages = this.byLine.get(line) || [];
        const severity = gravest((s) => messages.some((m) => m.severity === s));
        numbers.append(severity ? span(severity + "-line", number) : number);
      }
      this.lines.replaceChildren(lines);
      this.numbers.replaceChildren(numbers);
      this.lines.style.transform = `translateY(${this.first * this.lineHeight}px)`;
      this.place();
    }

    // A textarea that does not scroll leaves Page Up and Page Down to the
    // page: they move the caret by the lines in view, as in any editor, and
    // with Shift the selection's end.
    onKeyDown(event) {
      if ((event.key !== "PageUp" && event.key !== "PageDown") || event.ctrlKey || event.altKey ||
          event.metaKey) {
        return;
      }
      event.preventDefault();
      const {selectionStart, selectionEnd, selectionDirection} = this.script;
      const backward = selectionDirection === "backward";
      const focus = backward ? selectionStart : selectionEnd;
      const anchor = backward ? selectionEnd : selectionStart;
      const page = Math.max(1, Math.floor(this.height / this.lineHeight) - 1);
      const target = this.offsetLinesAway(focus, event.key === "PageUp" ? -page : page);
      if (event.shiftKey) {
        this.script.setSelectionRange(Math.min(anchor, target), Math.max(anchor, target),
                                      target < anchor ? "backward" : "forward");
      } else {
        this.script.setSelectionRange(target, target);
      }
      this.scroller.scrollTop += (event.key === "PageUp" ? -page : page) * this.lineHeight;
    }

    // The offset `count` lines from `offset`, in the same column where the
    // line is long enough.
    offsetLinesAway(offset, count) {
      const starts = this.lineStarts;
      const line = lineOf(starts, offset);
      const target = Math.min(starts.length - 1, Math.max(0, line + count));
      const end = target + 1 < starts.length ? starts[target + 1] - 1 : this.text.length;
      return Math.min(starts[target] + offset - starts[line], end);
    }

    // The gutter is outside the scroller: it follows the scrolling by hand.
    place() {
      this.numbers.style.transform = `translateY(${this.first * this.lineHeight - this.top}px)`;
    }

    // Scrolling moves the gutter, and draws more lines near the window's edges.
    onScroll() {
      this.top = this.scroller.scrollTop;
      const topLine = Math.floor(this.top / this.lineHeight);
      const bottomLine = topLine + Math.ceil(this.height / this.lineHeight);
      const nearTop = this.first > 0 && topLine < this.first + kMarginLines / 2;
      const nearBottom = this.last < this.lineStarts.length - 1 &&
                         bottomLine > this.last - kMarginLines / 2;
      if (nearTop || nearBottom) this.draw(); else this.place();
    }
  }

  return {ScriptEditor, placeDiagnostics, span};
})();
